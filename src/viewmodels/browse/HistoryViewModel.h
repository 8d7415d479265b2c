#pragma once

// The Listening History page's state. The first page is never served from
// the cache; further pages come from the continuation the client keeps; a
// refresh compares the new first page with the last one by identities and
// keeps the pages appended since when nothing changed. A change of the
// playing track refreshes 3 s later, and once more 2 s after that when the
// first refresh found nothing new.

#include "HistoryRowsModel.h"
#include "NavigationPath.h"
#include "PageModels.h"
#include "feed/PageChrome.h"
#include "async/Clock.h"
#include "models/LoadingState.h"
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

struct HistoryServices
{
    YTMusicClientProtocol *client = nullptr;
    NetworkMonitor *network = nullptr;
    // The delays' clock; the system clock when null.
    Clock *clock = nullptr;
    // Plays `songs` as the queue from `index`.
    std::function<void(QList<Song> songs, int index)> playQueue;
    // The playing track's video id, none when nothing plays.
    std::function<std::optional<QString>()> currentVideoId;
};

class HistoryViewModel final : public HistoryPageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool hasMoreSections READ hasMoreSections NOTIFY hasMoreSectionsChanged)
    Q_PROPERTY(bool isRefreshingHistory READ isRefreshingHistory NOTIFY isRefreshingHistoryChanged)
    // A refresh the page started (button, pull, retry) is under way.
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY sectionsUpdated)
    Q_PROPERTY(tamro::HistoryRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(tamro::LoadMoreController *loadMoreController READ loadMoreController CONSTANT)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    static constexpr Duration playbackRefreshDelay = std::chrono::seconds(3);
    static constexpr Duration playbackRefreshRetryDelay = std::chrono::seconds(2);

    explicit HistoryViewModel(HistoryServices services, QObject *parent = nullptr);
    ~HistoryViewModel() override;

    Task<void> load() override;
    // Returns when the page it started has ended.
    Task<void> loadMore();
    // True exactly when the first page's identities changed and the list
    // was replaced by it.
    Task<bool> refresh();
    void reset() override;
    void syncObservedPlayback(std::optional<QString> videoId);
    void schedulePlaybackRefreshIfNeeded(std::optional<QString> videoId);
    Task<void> refreshAfterPlaybackChange();

    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const;
    QString errorTitle() const { return PageChrome::errorTitle(m_loadingState); }
    QString errorMessage() const { return PageChrome::errorMessage(m_loadingState); }
    bool errorRetryable() const { return PageChrome::errorRetryable(m_loadingState); }
    const QList<HomeSection> &sections() const { return m_sections; }
    bool hasMoreSections() const { return m_hasMoreSections; }
    bool isRefreshingHistory() const { return m_isRefreshingHistory; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isConnected() const;
    QString countText() const;
    HistoryRowsModel *rows() const { return m_rows; }
    LoadMoreController *loadMoreController() const { return m_loadMore; }
    PullToRefreshController *pullToRefresh() const { return m_pull; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }
    qint64 loadGeneration() const { return m_loadGeneration; }
    qint64 continuationsLoaded() const { return m_continuationsLoaded; }
    qint64 pendingContinuationSkips() const { return m_pendingContinuationSkips; }
    bool hasContinuationTask() const { return m_continuation.isRunning(); }

    void setNavigationPath(NavigationPath *path) override;
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);

    // Whether two lists differ in what the page identifies: section ids,
    // titles and chart flags, and each section's item ids, in order.
    static bool sectionsChanged(const QList<HomeSection> &old, const QList<HomeSection> &fresh);

    // The page's requests.
    // On appearance: reports the playing track, and loads from idle (ended
    // by disappeared()), then takes the track as the baseline.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The playing track changed; heeded while the page shows.
    Q_INVOKABLE void playbackChanged();
    // Button, pull and retries: a refresh that spins the button.
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestLoadMore();
    // A song row: its section's songs become the queue from it.
    Q_INVOKABLE void play(int section, int song);
    // The row's song menu, owned by this model; its Play plays as the row
    // does. Null without menus.
    Q_INVOKABLE QObject *itemMenu(int section, int song);
    // The row's like control, owned by the caller; null without a like
    // store.
    Q_INVOKABLE QObject *likeButton(int section, int song);
    void setItemMenus(ItemMenuEnvironment *menus) { m_menus = menus; }

signals:
    void loadingStateChanged();
    void sectionsUpdated();
    void hasMoreSectionsChanged();
    void isRefreshingHistoryChanged();
    void isRefreshingChanged();
    void isConnectedChanged();
    void playerBarChanged();

private:
    Task<void> performLoadMore(qint64 generation, QUuid taskID);
    Task<void> cancelInFlightContinuation();
    Task<void> performRefresh();
    Clock &clock() const;

    void setLoadingState(const LoadingState &state);
    void setSections(const QList<HomeSection> &sections);
    void setHasMoreSections(bool value);
    void setIsRefreshingHistory(bool value);
    // Clears the flag unless a reset ran since the refresh began.
    void endRefresh(quint64 resetsAtStart);

    HistoryServices m_s;
    ItemMenuEnvironment *m_menus = nullptr;
    LoadingState m_loadingState = LoadingState::idle();
    QList<HomeSection> m_sections;
    bool m_hasMoreSections = true;
    ContinuationSlot m_continuation;
    TaskHandle<void> m_playbackRefreshTask;
    qint64 m_continuationsLoaded = 0;
    qint64 m_pendingContinuationSkips = 0;
    bool m_isLoadingMoreSections = false;
    bool m_isRefreshingHistory = false;
    qint64 m_loadGeneration = 0;
    QList<HomeSection> m_initialSections;
    std::optional<QString> m_lastSeenPlaybackVideoId;
    quint64 m_resets = 0;

    bool m_isRefreshing = false;
    bool m_shown = false;
    TaskHandle<void> m_appearTask;
    QList<TaskHandle<void>> m_tasks;
    HistoryRowsModel *m_rows = nullptr;
    LoadMoreController *m_loadMore = nullptr;
    PullToRefreshController *m_pull = nullptr;
    NextPageFailure *m_nextPageFailure = nullptr;
    PageChrome m_chrome;
};

} // namespace tamro
