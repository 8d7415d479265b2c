#pragma once

// The Podcasts page's state for one account: the feed's first page, further
// pages on demand, and after each first page a word to the availability
// service (a 404 is an empty, loaded page: no podcasts here). Every result
// is checked against the load generation and the account it was asked for.

#include "NavigationPath.h"
#include "PodcastShelvesModel.h"
#include "PageModels.h"
#include "feed/PageChrome.h"
#include "feed/FeedPorts.h"
#include "models/LoadingState.h"
#include "models/Podcast.h"
#include "playerbar/PlayerBarModel.h"
#include "widgets/LoadMoreController.h"
#include "widgets/NextPageFailure.h"
#include "widgets/PullToRefreshState.h"

#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class ItemMenuEnvironment;
class NetworkMonitor;
class YTMusicClientProtocol;

class PodcastsViewModel final : public PodcastsPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool hasMoreSections READ hasMoreSections NOTIFY hasMoreSectionsChanged)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY sectionsUpdated)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(tamro::PodcastShelvesModel *shelves READ shelves CONSTANT)
    Q_PROPERTY(tamro::LoadMoreController *loadMoreController READ loadMoreController CONSTANT)
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    // `playAlone` starts one song at once, as the current track.
    PodcastsViewModel(YTMusicClientProtocol *client, NetworkMonitor *network,
                      std::function<void(const Song &)> playAlone = {}, QObject *parent = nullptr);
    ~PodcastsViewModel() override;

    // Binds the model to an account; another account empties the page.
    void configure(PodcastsAvailabilityPort *availability, std::optional<QString> accountId) override;
    Task<void> load();
    // Returns when the page it started has ended.
    Task<void> loadMore();
    Task<void> refresh() override;

    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const { return pageLoadStateValue(m_loadingState); }
    QString errorTitle() const { return PageChrome::errorTitle(m_loadingState); }
    QString errorMessage() const { return PageChrome::errorMessage(m_loadingState); }
    bool errorRetryable() const { return PageChrome::errorRetryable(m_loadingState); }
    const QList<PodcastSection> &sections() const { return m_sections; }
    int sectionCount() const { return int(m_sections.size()); }
    bool hasMoreSections() const { return m_hasMoreSections; }
    bool isConnected() const;
    const std::optional<QString> &accountId() const { return m_accountId; }
    qint64 loadGeneration() const { return m_loadGeneration; }
    bool hasContinuationTask() const { return m_continuation.isRunning(); }
    PodcastShelvesModel *shelves() const { return m_shelves; }
    LoadMoreController *loadMoreController() const { return m_loadMore; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    PullToRefreshController *pullToRefresh() const { return m_pull; }
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }

    void setNavigationPath(NavigationPath *path) override;
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void requestRefresh();
    // A card: a show opens its page on this stack, an episode plays alone.
    Q_INVOKABLE void activate(int section, int item);
    // The card's menu, owned by this model; null without menus.
    Q_INVOKABLE QObject *itemMenu(int section, int item);
    void setItemMenus(ItemMenuEnvironment *menus) { m_menus = menus; }

    // The song an episode card plays: the show as an artist "podcast", no
    // video type (the show page's queue uses PodcastEpisode::playbackSong).
    static Song episodeCardSong(const PodcastEpisode &episode);

signals:
    void loadingStateChanged();
    void sectionsUpdated();
    void hasMoreSectionsChanged();
    void isConnectedChanged();
    void playerBarChanged();

private:
    bool isCurrentLoad(qint64 generation, const std::optional<QString> &accountId) const;
    void resetContentForAccountSwitch();
    Task<void> performLoadMore(qint64 generation, std::optional<QString> accountId, QUuid taskID);
    Task<void> cancelInFlightContinuation();
    void setLoadingState(const LoadingState &state);
    void setSections(const QList<PodcastSection> &sections, bool extends = false);
    void setHasMoreSections(bool value);

    YTMusicClientProtocol *m_client;
    NetworkMonitor *m_network;
    std::function<void(const Song &)> m_playAlone;
    ItemMenuEnvironment *m_menus = nullptr;
    PodcastShelvesModel *m_shelves = nullptr;
    LoadingState m_loadingState = LoadingState::idle();
    QList<PodcastSection> m_sections;
    bool m_hasMoreSections = true;
    QPointer<PodcastsAvailabilityPort> m_availability;
    std::optional<QString> m_accountId;
    bool m_isLoadingMoreSections = false;
    ContinuationSlot m_continuation;
    qint64 m_loadGeneration = 0;

    QList<TaskHandle<void>> m_tasks;
    LoadMoreController *m_loadMore = nullptr;
    PullToRefreshController *m_pull = nullptr;
    NextPageFailure *m_nextPageFailure = nullptr;
    PageChrome m_chrome;
};

} // namespace tamro
