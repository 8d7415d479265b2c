/*
 * Loads the podcast feed page by page for one account and turns taps on its cards into navigation,
 * playback or menus. load() fetches the first page, loadMore() runs each further one in the
 * continuation slot, and refresh() ends a running continuation, empties the page and calls load().
 * They share a load generation: a newer load, a refresh or an account switch raises it, and a
 * result that comes back under an older number is dropped. Sections reach the shelves through
 * setSections(), and the footer follows the section count and loading state by signals.
 */
#include "PodcastsViewModel.h"
#include "async/TaskHold.h"

#include "async/DiagnosticsLogger.h"
#include "menus/ItemMenuBuilder.h"
#include "models/YTMusicClientProtocol.h"
#include "platform/NetworkMonitor.h"
#include "services/api/YTMusicError.h"

namespace tamro {

namespace {

// Order counts: the same sections in another order are not the same list. Two empty lists are
// equal.
bool sameSections(const QList<PodcastSection> &a, const QList<PodcastSection> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].items.size() != b[i].items.size())
            return false;
        for (qsizetype j = 0; j < a[i].items.size(); ++j) {
            const PodcastSectionItem &x = a[i].items[j];
            const PodcastSectionItem &y = b[i].items[j];
            // Equal kinds make the next test sound: when x holds a show so does y, and otherwise
            // both hold an episode, so no null pointer is dereferenced.
            if (x.kind() != y.kind())
                return false;
            if (x.asShow() ? !(*x.asShow() == *y.asShow()) : !(*x.asEpisode() == *y.asEpisode()))
                return false;
        }
    }
    return true;
}

// The exception has to be rethrown to learn its type. The pointer must not be null; load() asks
// only when it has no sections, and then a failure is set. Errors of other types give false.
bool is404(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const YTMusicError &error) {
        return error.kind() == YTMusicError::Kind::apiError && error.code() == 404;
    } catch (...) {
    }
    return false;
}

} // namespace

PodcastsViewModel::PodcastsViewModel(YTMusicClientProtocol *client, NetworkMonitor *network,
                                     std::function<void(const Song &)> playAlone, QObject *parent)
    : PodcastsPageModel(parent)
    , m_client(client)
    , m_network(network)
    , m_playAlone(std::move(playAlone))
    , m_shelves(new PodcastShelvesModel(this))
    , m_loadMore(new LoadMoreController(this))
    , m_pull(new PullToRefreshController(this))
    , m_nextPageFailure(new NextPageFailure([this] { m_loadMore->loadMore(); }, this))
{
    m_loadMore->setAutoLoad(true);
    m_loadMore->setAction([this] { return loadMore(); });
    m_loadMore->setFailure(m_nextPageFailure);
    m_pull->setAction([this] { return refresh(); });
    // The footer controller holds copies of this state, so they are renewed on both signals. A
    // feed growing from 10 to 15 sections moves the trigger from 10 to 15.
    const auto footerFollows = [this] {
        m_loadMore->setIsLoading(m_loadingState.kind() == LoadingState::Case::loadingMore);
        m_loadMore->setAutoLoadTrigger(int(m_sections.size()));
    };
    connect(this, &PodcastsViewModel::loadingStateChanged, this, footerFollows);
    connect(this, &PodcastsViewModel::sectionsUpdated, this, footerFollows);
    if (m_network)
        connect(m_network, &NetworkMonitor::isConnectedChanged, this, &PodcastsViewModel::isConnectedChanged);
}

PodcastsViewModel::~PodcastsViewModel()
{
    // Covers the tasks started by appeared() and requestRefresh(); one that still resumes later
    // stops at its own QPointer test.
    for (const TaskHandle<void> &task : std::as_const(m_tasks))
        task.cancel();
}

bool PodcastsViewModel::isConnected() const
{
    // Without a monitor the page counts as connected.
    return !m_network || m_network->isConnected();
}

void PodcastsViewModel::setNavigationPath(NavigationPath *path)
{
    m_chrome.setNavigationPath(path);
}

void PodcastsViewModel::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

void PodcastsViewModel::setLoadingState(const LoadingState &state)
{
    if (m_loadingState == state && m_loadingState.kind() == state.kind())
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void PodcastsViewModel::setSections(const QList<PodcastSection> &sections, bool extends)
{
    // A page arrived, or the feed starts again.
    m_nextPageFailure->clear();
    // The failure is cleared before this return, because a further page may add nothing: the list
    // is then equal, yet the page did arrive.
    if (sameSections(m_sections, sections))
        return;
    // Stored before the signal, since the footer reads the size of m_sections when sectionsUpdated
    // is emitted.
    m_sections = sections;
    m_shelves->apply(m_sections, extends);
    emit sectionsUpdated();
}

void PodcastsViewModel::setHasMoreSections(bool value)
{
    if (m_hasMoreSections == value)
        return;
    m_hasMoreSections = value;
    emit hasMoreSectionsChanged();
}

bool PodcastsViewModel::isCurrentLoad(qint64 generation, const std::optional<QString> &accountId) const
{
    return generation == m_loadGeneration && accountId == m_accountId;
}

void PodcastsViewModel::configure(PodcastsAvailabilityPort *availability, std::optional<QString> accountId)
{
    // Compared before the id is overwritten. The same account again only replaces the availability
    // port and keeps the content.
    const bool switched = accountId != m_accountId;
    m_availability = availability;
    m_accountId = std::move(accountId);
    if (switched)
        resetContentForAccountSwitch();
}

void PodcastsViewModel::resetContentForAccountSwitch()
{
    m_continuation.cancel();
    if (m_client)
        m_client->resetSessionStateForAccountSwitch();
    // Raised so that a first page or continuation still under way for the old account finds itself
    // stale. Such a task no longer resets the flag or the state, so both are reset below.
    ++m_loadGeneration;
    setSections({});
    setHasMoreSections(true);
    m_isLoadingMoreSections = false;
    setLoadingState(LoadingState::idle());
}

Task<void> PodcastsViewModel::load()
{
    const LoadingState::Case state = m_loadingState.kind();
    // Idle, loaded and error all let a load start; only a fetch under way refuses it.
    if (state == LoadingState::Case::loading || state == LoadingState::Case::loadingMore)
        co_return;
    QPointer<PodcastsViewModel> self(this);
    YTMusicClientProtocol *client = m_client;
    // If this makes the generation 4 and a refresh raises it while the fetch runs, the result of
    // load 4 is ignored.
    const qint64 generation = ++m_loadGeneration;
    const std::optional<QString> accountId = m_accountId;
    setLoadingState(LoadingState::loading());
    qCInfo(lcAPI, "Loading podcasts content");

    std::optional<QList<PodcastSection>> sections;
    std::exception_ptr failure;
    if (!client) {
        // A missing client is handled as a cancellation, so the page returns to idle and shows no
        // error.
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            sections = co_await client->getPodcasts();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // One check serves all the branches below, as none of them awaits again.
    const bool current = isCurrentLoad(generation, accountId);
    if (sections) {
        if (!current) {
            qCDebug(lcAPI, "Ignoring stale podcasts load result");
            co_return;
        }
        // Sections and the more-pages flag come before the loaded state, so whoever reacts to that
        // state finds both up to date.
        setSections(*sections);
        setHasMoreSections(client->hasMorePodcastsSections());
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Podcasts content loaded: %ld sections", long(m_sections.size()));
        if (m_availability) {
            // An empty first page counts as unavailable, just like a 404. The id is the one the
            // load began with.
            if (m_sections.isEmpty())
                m_availability->markUnavailable(accountId);
            else
                m_availability->markAvailable(accountId);
        }
    } else if (isCancellationError(failure)) {
        // A stale load leaves the state alone, because it now belongs to whatever replaced that
        // load.
        if (current) {
            qCDebug(lcAPI, "Podcasts load cancelled");
            setLoadingState(LoadingState::idle());
        }
    } else if (is404(failure)) {
        if (!current) {
            qCDebug(lcAPI, "Ignoring stale podcasts 404");
            co_return;
        }
        qCInfo(lcAPI, "Podcasts endpoint returned 404; marking region unavailable");
        setSections({});
        // With this false, loadMore() returns at once and asks for no page after a 404.
        setHasMoreSections(false);
        setLoadingState(LoadingState::loaded());
        if (m_availability)
            m_availability->markUnavailable(accountId);
    } else if (current) {
        logLoadFailure(lcAPI(), "Failed to load podcasts: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    } else {
        qCDebug(lcAPI, "Ignoring stale podcasts load failure");
    }
}

Task<void> PodcastsViewModel::loadMore()
{
    if (!m_hasMoreSections || m_continuation.isRunning() || m_loadingState.kind() != LoadingState::Case::loaded
        || !m_client)
        co_return;
    QPointer<PodcastsViewModel> self(this);
    // Taken before the task starts, so a change between its creation and its first step is noticed
    // too.
    const qint64 generation = m_loadGeneration;
    const std::optional<QString> accountId = m_accountId;
    // Its own task, so a refresh or an account switch can cancel it.
    // Made outside the co_await: its temporaries are not to live in it.
    Task<void> running = m_continuation.run(QPointer<QObject>(this), [self, generation, accountId](QUuid id) -> Task<void> {
        if (self)
            co_await self->performLoadMore(generation, accountId, id);
    });
    co_await running;
}

Task<void> PodcastsViewModel::performLoadMore(qint64 generation, std::optional<QString> accountId, QUuid taskID)
{
    if (!isCurrentLoad(generation, accountId) || isCancelled())
        co_return;
    QPointer<PodcastsViewModel> self(this);
    YTMusicClientProtocol *client = m_client;
    m_isLoadingMoreSections = true;
    // While this state lasts, load() and loadMore() both return at once, and the footer shows as
    // loading.
    setLoadingState(LoadingState::loadingMore());
    std::exception_ptr failure;
    try {
        // Three outcomes: a list is the next page, an empty optional is the end of the feed, and
        // an exception leaves the more-pages flag as it was, so the page can be asked for again.
        const std::optional<QList<PodcastSection>> page = co_await client->getPodcastsContinuation();
        if (!self)
            co_return;
        if (isCurrentLoad(generation, accountId)) {
            if (page) {
                setSections(m_sections + *page, true);
                setHasMoreSections(client->hasMorePodcastsSections());
                qCInfo(lcAPI, "Loaded %ld more podcast sections on demand", long(page->size()));
            } else {
                // setSections(), which clears the failure when a page arrives, is not called on
                // this path.
                m_nextPageFailure->clear();
                setHasMoreSections(false);
            }
        }
    } catch (...) {
        failure = std::current_exception();
        if (isCancellationError(failure))
            qCDebug(lcAPI, "Podcast continuation load cancelled");
        else
            logLoadFailure(lcAPI(), "Podcast continuation load failed: ", failure);
    }
    // A stale task leaves the flag, the slot and the state to whoever raised the generation.
    if (!self || !isCurrentLoad(generation, accountId))
        co_return;
    m_nextPageFailure->report(failure);
    m_isLoadingMoreSections = false;
    m_continuation.clearIfCurrent(taskID);
    // A failed page also ends in loaded: the sections already shown stay, and the failure goes to
    // m_nextPageFailure instead of the page's error state.
    if (m_loadingState.kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
}

Task<void> PodcastsViewModel::cancelInFlightContinuation()
{
    if (!m_continuation.isRunning())
        co_return;
    QPointer<PodcastsViewModel> self(this);
    // Raised before the cancel, so a page that arrives while this waits is not appended.
    ++m_loadGeneration;
    Task<bool> cancelling = m_continuation.cancelAndWait(QPointer<QObject>(this));
    if (co_await cancelling)
        m_isLoadingMoreSections = false;
}

Task<void> PodcastsViewModel::refresh()
{
    QPointer<PodcastsViewModel> self(this);
    co_await cancelInFlightContinuation();
    if (!self)
        co_return;
    ++m_loadGeneration;
    setSections({});
    setHasMoreSections(true);
    m_isLoadingMoreSections = false;
    // load() refuses to start from loading or loadingMore, so the state has to leave them first.
    setLoadingState(LoadingState::idle());
    co_await load();
}

void PodcastsViewModel::appeared()
{
    if (m_loadingState.kind() != LoadingState::Case::idle)
        return;
    // Finished handles are dropped here, so the list does not grow with each visit.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(spawnHeld(*this, [this] { return load(); }));
}

void PodcastsViewModel::requestRefresh()
{
    // No state is tested, unlike in appeared(): refresh() resets whatever it finds.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(spawnHeld(*this, [this] { return refresh(); }));
}

Song PodcastsViewModel::episodeCardSong(const PodcastEpisode &episode)
{
    Song song;
    song.id = episode.id;
    song.title = episode.title;
    // An episode without a show title gets no artist entry, and one without a duration keeps the
    // default of Song.
    if (episode.showTitle)
        song.artists.append(
            Artist{QStringLiteral("podcast"), *episode.showTitle, std::nullopt, std::nullopt, ArtistProfileKind::unknown});
    if (episode.durationSeconds)
        song.duration = double(*episode.durationSeconds);
    song.thumbnailURL = episode.thumbnailURL;
    song.videoId = episode.id;
    song.isPlayable = true;
    return song;
}

void PodcastsViewModel::activate(int section, int item)
{
    // The indexes come from the view and are checked against the current list: with three
    // sections, 0 to 2 pass and anything else does nothing.
    if (section < 0 || section >= m_sections.size())
        return;
    const QList<PodcastSectionItem> &items = m_sections[section].items;
    if (item < 0 || item >= items.size())
        return;
    if (const PodcastShow *show = items[item].asShow()) {
        if (NavigationPath *path = m_chrome.path())
            path->push(*show);
    } else if (const PodcastEpisode *episode = items[item].asEpisode()) {
        if (m_playAlone)
            m_playAlone(episodeCardSong(*episode));
    }
}

QObject *PodcastsViewModel::itemMenu(int section, int item)
{
    if (!m_menus || section < 0 || section >= m_sections.size())
        return nullptr;
    const QList<PodcastSectionItem> &items = m_sections[section].items;
    if (item < 0 || item >= items.size())
        return nullptr;
    MenuContext context;
    context.environment = m_menus;
    context.client = m_client;
    context.path = m_chrome.path();
    if (const PodcastShow *show = items[item].asShow())
        return ItemMenuBuilder::showMenu(*show, context, this);
    // An item that is not a show is taken to be an episode. It is copied because the play action
    // below may run after a refresh has replaced m_sections.
    const PodcastEpisode episode = *items[item].asEpisode();
    if (m_playAlone) {
        // The action holds its own copy of the function, so it does not reach back into this
        // model.
        auto playAlone = m_playAlone;
        context.play = [playAlone, episode] { playAlone(episodeCardSong(episode)); };
    }
    return ItemMenuBuilder::episodeMenu(episode, true, context, this);
}

} // namespace tamro
