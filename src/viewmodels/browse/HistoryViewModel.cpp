/*
 * Loads the listening history, pages further sections in, and refreshes it on request or after the
 * playing video changes. Sections go through setSections to the row model, while the loading state
 * and flags drive the footer. m_loadGeneration ties the work together: load, reset and the
 * cancelling of a page raise it, and a coroutine that resumes with an older number drops its
 * result. A refresh that finds the first page unchanged keeps the pages already loaded and has the
 * next loadMore skip them. Playback changes reach refresh through a delayed task that a newer
 * video replaces.
 */
#include "HistoryViewModel.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"
#include "platform/localization/FollowLanguage.h"
#include "feed/FeedPorts.h"
#include "likes/LikeButtonModel.h"
#include "menus/ItemMenuBuilder.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/NetworkMonitor.h"
#include "services/api/YTMusicError.h"

namespace tamro {

HistoryViewModel::HistoryViewModel(HistoryServices services, QObject *parent)
    : HistoryPageModel(parent)
    , m_s(std::move(services))
    , m_rows(new HistoryRowsModel(this))
    , m_loadMore(new LoadMoreController(this))
    , m_pull(new PullToRefreshController(this))
    , m_nextPageFailure(new NextPageFailure([this] { m_loadMore->loadMore(); }, this))
{
    followLanguage(this, &HistoryViewModel::sectionsUpdated);
    m_loadMore->setAutoLoad(true);
    m_loadMore->setAction([this] { return loadMore(); });
    m_loadMore->setFailure(m_nextPageFailure);
    m_pull->setAction([this] { return performRefresh(); });
    const auto footerFollows = [this] {
        // A refresh counts as loading for the footer too, because loadMore refuses to run during
        // one.
        m_loadMore->setIsLoading(m_loadingState.kind() == LoadingState::Case::loadingMore || m_isRefreshingHistory);
        // The section count serves as the trigger value, so it changes when a page has been added.
        m_loadMore->setAutoLoadTrigger(int(m_sections.size()));
    };
    connect(this, &HistoryViewModel::loadingStateChanged, this, footerFollows);
    connect(this, &HistoryViewModel::sectionsUpdated, this, footerFollows);
    connect(this, &HistoryViewModel::isRefreshingHistoryChanged, this, footerFollows);
    if (m_s.network)
        connect(m_s.network, &NetworkMonitor::isConnectedChanged, this, &HistoryViewModel::isConnectedChanged);
}

HistoryViewModel::~HistoryViewModel()
{
    // Cancels the tasks held here, so that pending delays and requests do not run on after the
    // page.
    m_playbackRefreshTask.cancel();
    m_appearTask.cancel();
    for (const TaskHandle<void> &task : std::as_const(m_tasks))
        task.cancel();
}

Clock &HistoryViewModel::clock() const
{
    return m_s.clock ? *m_s.clock : Clock::system();
}

int HistoryViewModel::loadingStateValue() const
{
    return pageLoadStateValue(m_loadingState);
}

bool HistoryViewModel::isConnected() const
{
    // Without a monitor the page counts as connected.
    return !m_s.network || m_s.network->isConnected();
}

QString HistoryViewModel::countText() const
{
    // Every item of the first section, whatever its kind.
    const int count = m_sections.isEmpty() ? 0 : int(m_sections.first().items.size());
    return tr("%n songs listened today", "", count);
}

void HistoryViewModel::setNavigationPath(NavigationPath *path)
{
    m_chrome.setNavigationPath(path);
}

void HistoryViewModel::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

void HistoryViewModel::setLoadingState(const LoadingState &state)
{
    if (m_loadingState == state && m_loadingState.kind() == state.kind())
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

// Every change of the list goes through here, which keeps m_sections and the row model in step.
// The rows are updated before the signal, so listeners see both in the same state.
void HistoryViewModel::setSections(const QList<HomeSection> &sections)
{
    // A page arrived, or the list starts again.
    m_nextPageFailure->clear();
    if (m_sections == sections)
        return;
    m_sections = sections;
    m_rows->apply(m_sections);
    emit sectionsUpdated();
}

void HistoryViewModel::setHasMoreSections(bool value)
{
    if (m_hasMoreSections == value)
        return;
    m_hasMoreSections = value;
    emit hasMoreSectionsChanged();
}

void HistoryViewModel::setIsRefreshingHistory(bool value)
{
    if (m_isRefreshingHistory == value)
        return;
    m_isRefreshingHistory = value;
    emit isRefreshingHistoryChanged();
}

// Lowers the refreshing flag unless a reset came in between. Say a refresh starts at m_resets 3
// and a reset makes it 4 and lowers the flag: a second refresh may have raised it again, and the
// first, ending with 3, must leave it alone.
void HistoryViewModel::endRefresh(quint64 resetsAtStart)
{
    if (m_resets == resetsAtStart)
        setIsRefreshingHistory(false);
}

// Fetches the first page and starts paging over. It does nothing while a load or a further page is
// under way; from loaded or error it fetches again.
Task<void> HistoryViewModel::load()
{
    const LoadingState::Case state = m_loadingState.kind();
    if (state == LoadingState::Case::loading || state == LoadingState::Case::loadingMore)
        co_return;
    QPointer<HistoryViewModel> self(this);
    YTMusicClientProtocol *client = m_s.client;
    // Raised before the request, so a refresh already awaiting its answer finds its own number old
    // and discards the result.
    const qint64 generation = ++m_loadGeneration;
    setLoadingState(LoadingState::loading());
    qCInfo(lcHistory, "Loading history content");

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!client) {
        // A missing client is treated as a cancellation, so the page returns to idle and shows no
        // error.
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await client->getHistory();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Also reached after a reset, which has already set the state; nothing may be written then.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (response) {
        // The first page alone is kept as the baseline for later refreshes, as m_sections grows
        // with each page.
        m_initialSections = response->sections;
        setSections(response->sections);
        setHasMoreSections(client->hasMoreHistorySections());
        setLoadingState(LoadingState::loaded());
        m_continuationsLoaded = 0;
        m_pendingContinuationSkips = 0;
        qCInfo(lcHistory, "History content loaded: %ld sections", long(m_sections.size()));
    } else if (failure && isCancellationError(failure)) {
        qCDebug(lcHistory, "History load cancelled");
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcHistory(), "Failed to load history: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

// Adds the next page when the list is loaded, more is known to exist and neither a page nor a
// refresh is running.
Task<void> HistoryViewModel::loadMore()
{
    if (!m_hasMoreSections || m_continuation.isRunning() || m_isRefreshingHistory
        || m_loadingState.kind() != LoadingState::Case::loaded || !m_s.client)
        co_return;
    QPointer<HistoryViewModel> self(this);
    // The number is taken before the task starts, so a reset or a new load in between makes
    // performLoadMore return at its first check.
    const qint64 generation = m_loadGeneration;
    // Its own task: cancelling this caller does not end the page.
    // Made outside the co_await: its temporaries are not to live in it.
    Task<void> running = m_continuation.run(QPointer<QObject>(this), [self, generation](QUuid id) -> Task<void> {
        if (self)
            co_await self->performLoadMore(generation, id);
    });
    co_await running;
}

// Fetches one new page and appends it, after first fetching and dropping the pages that a refresh
// left to be skipped.
Task<void> HistoryViewModel::performLoadMore(qint64 generation, QUuid taskID)
{
    if (generation != m_loadGeneration || isCancelled())
        co_return;
    QPointer<HistoryViewModel> self(this);
    YTMusicClientProtocol *client = m_s.client;
    m_isLoadingMoreSections = true;
    setLoadingState(LoadingState::loadingMore());

    std::exception_ptr failure;
    try {
        bool fetchNew = true;
        // After a refresh that kept the list, the client's continuations start again after the
        // first page. With 2 pages already held, the loop drops two answers and the fetch below it
        // brings the third page, which is the first one not yet in the list.
        qint64 skips = m_pendingContinuationSkips;
        while (skips >= 1) {
            const std::optional<QList<HomeSection>> page = co_await client->getHistoryContinuation();
            if (!self)
                co_return;
            if (!page) {
                if (generation == m_loadGeneration) {
                    // The continuations ran out before the held pages were passed, so there is
                    // nothing left to skip or to fetch.
                    m_pendingContinuationSkips = 0;
                    setHasMoreSections(false);
                }
                fetchNew = false;
                break;
            }
            if (generation != m_loadGeneration) {
                fetchNew = false;
                break;
            }
            // Stored after each dropped page, so an interrupted run resumes at the right place: if
            // the second of 2 skips fails, 1 remains for the next attempt.
            m_pendingContinuationSkips = skips - 1;
            setHasMoreSections(client->hasMoreHistorySections());
            qCDebug(lcHistory, "Skipped %ld preserved history sections", long(page->size()));
            if (skips == 1)
                break;
            --skips;
            if (generation != m_loadGeneration || isCancelled()) {
                fetchNew = false;
                break;
            }
        }
        if (fetchNew) {
            const std::optional<QList<HomeSection>> page = co_await client->getHistoryContinuation();
            if (!self)
                co_return;
            // The answer may arrive after a reset or a new load; appending it then would mix two
            // histories.
            if (generation == m_loadGeneration) {
                if (page) {
                    // The appended list starts with the sections already held, so the row model
                    // can insert the new rows without a reset.
                    setSections(m_sections + *page);
                    ++m_continuationsLoaded;
                    setHasMoreSections(client->hasMoreHistorySections());
                    qCInfo(lcHistory, "Loaded %ld more history sections on demand", long(page->size()));
                } else {
                    m_nextPageFailure->clear();
                    setHasMoreSections(false);
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
        if (isCancellationError(failure))
            qCDebug(lcHistory, "History continuation load cancelled");
        else
            logLoadFailure(lcHistory(), "History continuation load failed: ", failure);
    }
    // A stale run leaves the state alone, since whatever raised the number has taken over the
    // clean-up.
    if (!self || generation != m_loadGeneration)
        co_return;
    // Reached after success as well, with a null failure. The state returns to loaded either way,
    // so a failed page keeps the list and can be asked for again.
    m_nextPageFailure->report(failure);
    m_isLoadingMoreSections = false;
    m_continuation.clearIfCurrent(taskID);
    if (m_loadingState.kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
}

// Ends a running page and waits for it, so that a refresh does not use the client's continuation
// at the same time. Because the cancelled run skips its own exit step, the flag and the state are
// put back here.
Task<void> HistoryViewModel::cancelInFlightContinuation()
{
    if (!m_continuation.isRunning())
        co_return;
    QPointer<HistoryViewModel> self(this);
    // Makes the running page's results and its exit step stale.
    ++m_loadGeneration;
    Task<bool> cancelling = m_continuation.cancelAndWait(QPointer<QObject>(this));
    if (!co_await cancelling)
        co_return;
    m_isLoadingMoreSections = false;
    if (m_loadingState.kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
}

// Fetches the first page again without showing the loading state. Returns true when the list was
// replaced because the first page differs; false covers no change, failure, cancellation and a
// refresh already running. A failure leaves the list and its state as they were.
Task<bool> HistoryViewModel::refresh()
{
    if (m_isRefreshingHistory)
        co_return false;
    setIsRefreshingHistory(true);
    QPointer<HistoryViewModel> self(this);
    const quint64 resets = m_resets;
    co_await cancelInFlightContinuation();
    if (!self)
        co_return false;
    YTMusicClientProtocol *client = m_s.client;
    // Read after the running page was cancelled, because cancelling raises the number and an
    // earlier copy would make this refresh discard its own result.
    const qint64 generation = m_loadGeneration;

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!client) {
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await client->getHistory();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return false;
    if (!response) {
        if (isCancellationError(failure))
            qCDebug(lcHistory, "History refresh cancelled");
        else if (generation == m_loadGeneration)
            logLoadFailure(lcHistory(), "History refresh failed: ", failure);
        endRefresh(resets);
        co_return false;
    }
    // A load or reset started during the request owns the list now, so this answer is dropped.
    if (generation != m_loadGeneration) {
        endRefresh(resets);
        co_return false;
    }
    const QList<HomeSection> &fresh = response->sections;
    // True when further pages are loaded and replacing the list would shorten it. With a first
    // page of 3 sections and 2 more pages making 9 in all, a fresh 3 gives true.
    const bool keep = m_continuationsLoaded > 0 && fresh.size() < m_sections.size();
    // A changed first page makes the pages after it unreliable, so the list goes back to the first
    // page and paging starts over.
    if (sectionsChanged(m_initialSections, fresh)) {
        m_initialSections = fresh;
        setSections(fresh);
        setHasMoreSections(client->hasMoreHistorySections());
        setLoadingState(LoadingState::loaded());
        m_continuationsLoaded = 0;
        m_pendingContinuationSkips = 0;
        qCInfo(lcHistory, "History refreshed: %ld sections", long(fresh.size()));
        endRefresh(resets);
        co_return true;
    }
    m_initialSections = fresh;
    setHasMoreSections(client->hasMoreHistorySections());
    setLoadingState(LoadingState::loaded());
    if (keep) {
        qCDebug(lcHistory, "History first page unchanged, preserving paginated sections");
        // Every page loaded so far has to be passed again, as the request above restarted the
        // client's paging. This replaces any skips left from an earlier refresh.
        m_pendingContinuationSkips = m_continuationsLoaded;
    } else {
        // The ids match, yet details the comparison does not look at may differ, so the fresh
        // sections are still stored.
        setSections(fresh);
        m_continuationsLoaded = 0;
        m_pendingContinuationSkips = 0;
        qCDebug(lcHistory, "History unchanged, skipping update");
    }
    endRefresh(resets);
    co_return false;
}

// Compares by order, section ids, titles, chart flags and item ids. Two items that swap places
// count as a change; an item with the same id but other details does not.
bool HistoryViewModel::sectionsChanged(const QList<HomeSection> &old, const QList<HomeSection> &fresh)
{
    if (old.size() != fresh.size())
        return true;
    for (qsizetype i = 0; i < old.size(); ++i) {
        const HomeSection &a = old[i];
        const HomeSection &b = fresh[i];
        if (a.id != b.id || a.title != b.title || a.isChart != b.isChart || a.items.size() != b.items.size())
            return true;
        for (qsizetype j = 0; j < a.items.size(); ++j) {
            if (a.items[j].id() != b.items[j].id())
                return true;
        }
    }
    return false;
}

// Returns to the state before the first load and makes requests in flight stale.
void HistoryViewModel::reset()
{
    m_continuation.cancel();
    m_playbackRefreshTask.cancel();
    m_playbackRefreshTask = {};
    ++m_loadGeneration;
    // Counted apart from m_loadGeneration, which also rises for a load or a cancelled page;
    // endRefresh must tell a reset from those.
    ++m_resets;
    setLoadingState(LoadingState::idle());
    m_initialSections.clear();
    setSections({});
    // This is the starting value, not a finding: loadMore still waits for the loaded state, and
    // the next load sets the real one.
    setHasMoreSections(true);
    m_continuationsLoaded = 0;
    m_pendingContinuationSkips = 0;
    m_isLoadingMoreSections = false;
    setIsRefreshingHistory(false);
    m_lastSeenPlaybackVideoId.reset();
}

// Records the video as already seen, so it does not set off a refresh by itself.
void HistoryViewModel::syncObservedPlayback(std::optional<QString> videoId)
{
    m_lastSeenPlaybackVideoId = std::move(videoId);
}

// Schedules a delayed refresh when the video differs from the last one seen and the list is
// loaded. In other states it just remembers the video.
void HistoryViewModel::schedulePlaybackRefreshIfNeeded(std::optional<QString> videoId)
{
    if (!videoId) {
        // Forgetting the id when playback ends means that the same video started again counts as
        // new.
        m_lastSeenPlaybackVideoId.reset();
        return;
    }
    if (m_loadingState.kind() != LoadingState::Case::loaded) {
        m_lastSeenPlaybackVideoId = videoId;
        return;
    }
    if (m_lastSeenPlaybackVideoId == videoId)
        return;
    m_lastSeenPlaybackVideoId = videoId;
    // A newer video restarts the wait: going from A to B to C within the delay leads to one
    // refresh, for C.
    m_playbackRefreshTask.cancel();
    QPointer<HistoryViewModel> self(this);
    m_playbackRefreshTask = spawn([self]() -> Task<void> {
        if (self)
            co_await self->refreshAfterPlaybackChange();
    });
}

// Waits, refreshes, and tries once more after a second wait if the first refresh did not change
// the list. A failed first refresh, or one turned away because another was running, gets that
// second try too.
Task<void> HistoryViewModel::refreshAfterPlaybackChange()
{
    QPointer<HistoryViewModel> self(this);
    ClockRef delays(clock());
    try {
        co_await delays->sleep(playbackRefreshDelay);
    } catch (...) {
        // The sleep throws when the task is cancelled, which ends the attempt quietly.
        co_return;
    }
    if (!self || isCancelled())
        co_return;
    const bool changed = co_await refresh();
    if (!self || isCancelled() || changed)
        co_return;
    try {
        co_await delays->sleep(playbackRefreshRetryDelay);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    co_await refresh();
}

// Wraps refresh in the isRefreshing flag for refreshes the user asks for. Those started by
// playback call refresh directly and raise m_isRefreshingHistory alone.
Task<void> HistoryViewModel::performRefresh()
{
    QPointer<HistoryViewModel> self(this);
    if (!m_isRefreshing) {
        m_isRefreshing = true;
        emit isRefreshingChanged();
    }
    co_await refresh();
    if (self && m_isRefreshing) {
        m_isRefreshing = false;
        emit isRefreshingChanged();
    }
}

void HistoryViewModel::appeared()
{
    m_shown = true;
    const std::optional<QString> current = m_s.currentVideoId ? m_s.currentVideoId() : std::nullopt;
    // Called before the idle check, so a page that is already loaded catches up with a video that
    // changed while it was hidden. From idle this just records the id.
    schedulePlaybackRefreshIfNeeded(current);
    if (m_loadingState.kind() != LoadingState::Case::idle)
        return;
    m_appearTask.cancel();
    QPointer<HistoryViewModel> self(this);
    m_appearTask = spawn([self]() -> Task<void> {
        if (!self)
            co_return;
        co_await self->load();
        // The video may have changed during the load. Marking the current one as seen keeps the
        // list just fetched from being refreshed for it.
        if (self)
            self->syncObservedPlayback(self->m_s.currentVideoId ? self->m_s.currentVideoId() : std::nullopt);
    });
}

// Cancels the first load but not a playback refresh that is already scheduled. Later video changes
// are ignored until the page appears again.
void HistoryViewModel::disappeared()
{
    m_shown = false;
    m_appearTask.cancel();
    m_appearTask = {};
}

void HistoryViewModel::playbackChanged()
{
    if (!m_shown)
        return;
    schedulePlaybackRefreshIfNeeded(m_s.currentVideoId ? m_s.currentVideoId() : std::nullopt);
}

void HistoryViewModel::requestRefresh()
{
    // Finished handles are dropped first, so the list does not grow with each request; the rest
    // are kept for the destructor to cancel.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(spawnHeld(*this, [this] { return performRefresh(); }));
}

void HistoryViewModel::requestLoadMore()
{
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(spawnHeld(*this, [this] { return loadMore(); }));
}

// Plays the section's songs as the queue from the one chosen. The song index counts songs, as the
// row model does, so other kinds of items do not shift it. Indexes out of range are ignored, which
// covers a title row's -1.
void HistoryViewModel::play(int section, int song)
{
    if (section < 0 || section >= m_sections.size() || !m_s.playQueue)
        return;
    const QList<Song> songs = HistoryRowsModel::songsOf(m_sections[section]);
    if (song < 0 || song >= songs.size())
        return;
    m_s.playQueue(songs, song);
}

QObject *HistoryViewModel::itemMenu(int section, int song)
{
    if (!m_menus || section < 0 || section >= m_sections.size())
        return nullptr;
    const QList<Song> songs = HistoryRowsModel::songsOf(m_sections[section]);
    if (song < 0 || song >= songs.size())
        return nullptr;
    MenuContext context;
    context.environment = m_menus;
    context.client = m_s.client;
    context.path = m_chrome.path();
    QPointer<HistoryViewModel> self(this);
    // The menu can outlive a change of the list, so the choice goes through play, which checks
    // both indexes again.
    context.play = [self, section, song] {
        if (self)
            self->play(section, song);
    };
    return ItemMenuBuilder::songMenu(songs[song], SongMenuOptions{}, context, this);
}

QObject *HistoryViewModel::likeButton(int section, int song)
{
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    const QList<Song> songs = HistoryRowsModel::songsOf(m_sections[section]);
    if (song < 0 || song >= songs.size())
        return nullptr;
    // Unlike itemMenu, this passes on a null m_menus, and the result may be null.
    LikeButtonModel *model = LikeButtonModel::create(songs[song], m_menus, true);
    if (model)
        model->setNestedInButton(true);
    return model;
}

} // namespace tamro
