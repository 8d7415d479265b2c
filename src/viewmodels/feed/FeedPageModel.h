#pragma once

// What the Home and Explore view models share: the observable feed state,
// the card actions (play, or push onto the section's stack), the shelves'
// models and the tasks the page starts through QML. The loading rules are
// each subclass's own.

#include "FeedPorts.h"
#include "FeedSectionsModel.h"
#include "PageChrome.h"
#include "NavigationPath.h"
#include "PageModels.h"
#include "async/WaiterList.h"
#include "models/HomeSection.h"
#include "models/YTMusicClientProtocol.h"
#include "models/LoadingState.h"
#include "playerbar/PlayerBarModel.h"
#include "widgets/LoadMoreController.h"
#include "widgets/NextPageFailure.h"
#include "widgets/PullToRefreshState.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {


class FeedPageModel : public RefreshablePageModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int loadingState READ loadingStateValue NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY loadingStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadingStateChanged)
    Q_PROPERTY(bool errorRetryable READ errorRetryable NOTIFY loadingStateChanged)
    Q_PROPERTY(bool hasMoreSections READ hasMoreSections NOTIFY hasMoreSectionsChanged)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY sectionsChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(tamro::FeedSectionsModel *shelves READ shelves CONSTANT)
    // The footer's and the pull's controllers, running loadMore() and refresh().
    Q_PROPERTY(tamro::LoadMoreController *loadMoreController READ loadMoreController CONSTANT)
    Q_PROPERTY(tamro::PullToRefreshController *pullToRefresh READ pullToRefresh CONSTANT)
    // The footer's failed next page; its Retry loads as the footer's button does.
    Q_PROPERTY(tamro::NextPageFailure *nextPageFailure READ nextPageFailure CONSTANT)
    // The bar at the page's bottom and its audio-output menu's outputs; null
    // without a player.
    Q_PROPERTY(tamro::PlayerBarModel *playerBar READ playerBar NOTIFY playerBarChanged)
    Q_PROPERTY(QObject *audioOutputs READ audioOutputs NOTIFY playerBarChanged)

public:
    FeedPageModel(FeedServices services, QObject *parent);
    ~FeedPageModel() override;

    virtual Task<void> load() = 0;
    virtual Task<void> loadMore() = 0;

    const LoadingState &loadingState() const { return m_loadingState; }
    int loadingStateValue() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorRetryable() const;
    const QList<HomeSection> &sections() const { return m_sections; }
    int sectionCount() const { return int(m_sections.size()); }
    bool hasMoreSections() const { return m_hasMoreSections; }
    bool isConnected() const;
    FeedSectionsModel *shelves() const { return m_shelves; }
    LoadMoreController *loadMoreController() const { return m_loadMore; }
    PullToRefreshController *pullToRefresh() const { return m_pull; }
    NextPageFailure *nextPageFailure() const { return m_nextPageFailure; }
    const FeedServices &services() const { return m_s; }
    qint64 loadGeneration() const { return m_loadGeneration; }
    bool isLoadingMoreSections() const { return m_isLoadingMoreSections; }

    void setNavigationPath(NavigationPath *path) override;
    // Takes `bar` (made for this page); it opens pages on this page's stack.
    void setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs);
    PlayerBarModel *playerBar() const { return m_chrome.playerBar(); }
    QObject *audioOutputs() const { return m_chrome.audioOutputs(); }
    NavigationPath *navigationPath() const { return m_chrome.path(); }

    // The page's requests; each runs in a task this model owns and cancels
    // when it goes.
    // On appearance: loads only from the idle state.
    Q_INVOKABLE void appeared();
    // Also only from the idle state: the page's own load is its first content.
    Task<void> loadFirstContent() override;
    Q_INVOKABLE void requestLoadMore();
    Q_INVOKABLE void requestRefresh();
    // A click on card `item` of shelf `section`: plays a song, opens the rest.
    Q_INVOKABLE virtual void activate(int section, int item);
    // The card's item menu, owned by the caller's presentation; null when
    // the item has none.
    Q_INVOKABLE QObject *itemMenu(int section, int item);
    // The direct play action of a playlist card, when it has one.
    Q_INVOKABLE void playPlaylist(int section, int item);
    // A song card's thumb, when the account may change likes.
    Q_INVOKABLE void toggleLike(int section, int item);
    // Pushes onto the section's stack.
    void open(const NavigationDestination &value);
    Q_INVOKABLE void setRightToLeft(bool rightToLeft);

signals:
    void loadingStateChanged();
    void sectionsChanged();
    void hasMoreSectionsChanged();
    void isConnectedChanged();
    void playerBarChanged();

protected:
    void setLoadingState(const LoadingState &state);
    void setSections(const QList<HomeSection> &sections);
    void setHasMoreSections(bool value);
    void setLoadingMoreSections(bool value) { m_isLoadingMoreSections = value; }
    qint64 startLoadGeneration() { return ++m_loadGeneration; }
    void track(TaskHandle<void> task);
    const HomeSectionItem *itemAt(int section, int item) const;

    // Where a feed's next page comes from, what it shows of it, and the
    // feed's name in log lines ("home", "Home").
    struct Continuation
    {
        Task<std::optional<QList<HomeSection>>> (YTMusicClientProtocol::*fetch)();
        bool (YTMusicClientProtocol::*hasMore)() const;
        QList<HomeSection> (*keep)(const QList<HomeSection> &) = nullptr;
        const char *name;
        const char *title;
    };
    // The footer's step: appends the next page while the feed is loaded; a
    // failed or cancelled page keeps what shows (a failed one says so at the
    // end); waiters resume at the end.
    Task<void> loadMoreSections(Continuation continuation);

    // Where a feed's first page comes from, what it shows of it, and the
    // feed's name in log lines ("charts", "Charts").
    struct FirstPage
    {
        Task<HomeResponse> (YTMusicClientProtocol::*fetch)();
        bool (YTMusicClientProtocol::*hasMore)() const;
        QList<HomeSection> (*keep)(const QList<HomeSection> &) = nullptr;
        const char *name;
        const char *title;
    };
    // A first-page load: refused while one runs; a later load's start drops
    // this one's result; cancelled goes back to idle, failed to the error
    // state, both keeping the shelves shown.
    Task<void> loadFirstPage(FirstPage page);
    // Waits for the continuation in flight, clears the page, then loads
    // through `load()`.
    Task<void> clearAndReload();

    // Moods & Genres numbers no chart; a category page offers no direct play.
    void setPresentation(bool numbersCharts, bool offersPlayActions);

    FeedServices m_s;
    WaiterList m_continuationWaiters;

private:
    LoadingState m_loadingState = LoadingState::idle();
    QList<HomeSection> m_sections;
    bool m_hasMoreSections = true;
    bool m_isLoadingMoreSections = false;
    qint64 m_loadGeneration = 0;
    FeedSectionsModel *m_shelves = nullptr;
    bool m_offersPlayActions = true;
    LoadMoreController *m_loadMore = nullptr;
    PullToRefreshController *m_pull = nullptr;
    NextPageFailure *m_nextPageFailure = nullptr;
    PageChrome m_chrome;
    QList<TaskHandle<void>> m_tasks;
};

} // namespace tamro
