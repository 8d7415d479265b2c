/*
 * Drives a feed page through first load, paging and card clicks, while a subclass supplies load()
 * and loadMore(). Requests from QML become tracked tasks, and the two protected loaders fetch
 * through client member pointers and publish through setters that signal only on a change. The
 * loaders share a generation number: starting a first page advances it, and a result carrying an
 * older number is dropped. Both hold a QPointer to the page and test it after the fetch, before
 * touching members. Card methods look their item up by index and do nothing when it is out of
 * range.
 */
#include "FeedPageModel.h"
#include "async/TaskHold.h"

#include "FeedItemPresentation.h"
#include "FeedSectionsModel.h"
#include "ItemMenuBuilder.h"
#include "NavigationPath.h"
#include "async/DiagnosticsLogger.h"
#include "platform/NetworkMonitor.h"
#include "services/api/YTMusicError.h"

namespace tamro {

FeedPageModel::FeedPageModel(FeedServices services, QObject *parent)
    : RefreshablePageModel(parent)
    , m_s(services)
    , m_shelves(new FeedSectionsModel(this))
    , m_loadMore(new LoadMoreController(this))
    , m_pull(new PullToRefreshController(this))
    , m_nextPageFailure(new NextPageFailure([this] { m_loadMore->loadMore(); }, this))
{
    m_shelves->setAccount(m_s.account);
    m_loadMore->setAutoLoad(true);
    // The lambdas call the virtual loadMore() and refresh() later, when a controller runs them, so
    // the subclass's versions are reached although this is the base constructor.
    m_loadMore->setAction([this] { return loadMore(); });
    m_loadMore->setFailure(m_nextPageFailure);
    m_pull->setAction([this] { return refresh(); });
    // The footer depends on both the state and the section count, so one function serves both
    // signals and refreshes both values.
    const auto footerFollows = [this] {
        m_loadMore->setIsLoading(m_loadingState.kind() == LoadingState::Case::loadingMore);
        m_loadMore->setAutoLoadTrigger(int(m_sections.size()));
    };
    connect(this, &FeedPageModel::loadingStateChanged, this, footerFollows);
    connect(this, &FeedPageModel::sectionsChanged, this, footerFollows);
    if (m_s.network)
        connect(m_s.network, &NetworkMonitor::isConnectedChanged, this, &FeedPageModel::isConnectedChanged);
}

FeedPageModel::~FeedPageModel()
{
    // Cancelling does not mean a task has ended by the time the members go, which is why the
    // loaders test their QPointer after waiting.
    for (const TaskHandle<void> &task : std::as_const(m_tasks))
        task.cancel();
}

int pageLoadStateValue(const LoadingState &state)
{
    switch (state.kind()) {
    case LoadingState::Case::idle: return PageLoadState::Idle;
    case LoadingState::Case::loading: return PageLoadState::Loading;
    case LoadingState::Case::loaded: return PageLoadState::Loaded;
    case LoadingState::Case::loadingMore: return PageLoadState::LoadingMore;
    case LoadingState::Case::error: return PageLoadState::Failed;
    }
    return PageLoadState::Idle;
}

int FeedPageModel::loadingStateValue() const
{
    return pageLoadStateValue(m_loadingState);
}

QString FeedPageModel::errorTitle() const
{
    return PageChrome::errorTitle(m_loadingState);
}

QString FeedPageModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool FeedPageModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

bool FeedPageModel::isConnected() const
{
    return !m_s.network || m_s.network->isConnected();
}

void FeedPageModel::setNavigationPath(NavigationPath *path)
{
    m_chrome.setNavigationPath(path);
}

void FeedPageModel::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

void FeedPageModel::setLoadingState(const LoadingState &state)
{
    // The kind is compared as well, so a change of kind is signalled even if the states compare
    // equal.
    if (m_loadingState == state && m_loadingState.kind() == state.kind())
        return;
    m_loadingState = state;
    emit loadingStateChanged();
}

void FeedPageModel::setSections(const QList<HomeSection> &sections)
{
    // A page arrived, or the feed starts again.
    m_nextPageFailure->clear();
    // The failure line is cleared before this test, so it also goes when the arriving sections
    // equal the ones shown.
    if (m_sections == sections)
        return;
    m_sections = sections;
    // The shelves are updated before the signal, so its listeners find them matching sections().
    m_shelves->apply(m_sections);
    emit sectionsChanged();
}

void FeedPageModel::setHasMoreSections(bool value)
{
    if (m_hasMoreSections == value)
        return;
    m_hasMoreSections = value;
    emit hasMoreSectionsChanged();
}

void FeedPageModel::track(TaskHandle<void> task)
{
    // Finished handles are dropped on each call, which keeps the list from growing with every
    // request.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    m_tasks.append(std::move(task));
}

void FeedPageModel::appeared()
{
    if (m_loadingState.kind() == LoadingState::Case::idle)
        track(spawnHeld(*this, [this] { return load(); }));
}

Task<void> FeedPageModel::loadFirstContent()
{
    if (m_loadingState.kind() == LoadingState::Case::idle)
        co_await load();
}

void FeedPageModel::requestLoadMore()
{
    track(spawnHeld(*this, [this] { return loadMore(); }));
}

void FeedPageModel::requestRefresh()
{
    track(spawnHeld(*this, [this] { return refresh(); }));
}

void FeedPageModel::setRightToLeft(bool rightToLeft)
{
    m_shelves->setRightToLeft(rightToLeft);
}

// The pointer refers into m_sections and must not be kept beyond the next setSections(); an index
// that is negative or past the end gives null.
const HomeSectionItem *FeedPageModel::itemAt(int section, int item) const
{
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    const QList<HomeSectionItem> &items = m_sections[section].items;
    return item >= 0 && item < items.size() ? &items[item] : nullptr;
}

void FeedPageModel::open(const NavigationDestination &value)
{
    if (NavigationPath *path = m_chrome.path())
        path->push(value);
}

void FeedPageModel::activate(int section, int item)
{
    const HomeSectionItem *target = itemAt(section, item);
    if (!target)
        return;
    if (const Song *song = target->asSong()) {
        if (m_s.actions)
            m_s.actions->playSongWithRadio(*song);
    } else if (const Album *album = target->asAlbum()) {
        // An album is opened as a playlist built from its own fields, because the page it leads to
        // takes that form.
        open(FeedItemPresentation::albumPlaylist(*album));
    } else if (const Playlist *playlist = target->asPlaylist()) {
        open(*playlist);
    } else if (const Artist *artist = target->asArtist()) {
        open(*artist);
    }
}

QObject *FeedPageModel::itemMenu(int section, int item)
{
    const HomeSectionItem *target = itemAt(section, item);
    if (!target || !m_s.menus)
        return nullptr;
    MenuContext context;
    context.environment = m_s.menus;
    context.client = m_s.client;
    context.path = navigationPath();
    if (const Song *song = target->asSong()) {
        FeedActionsPort *actions = m_s.actions;
        // The menu's action can run after the sections have been replaced, so it captures a copy
        // of the song and not the pointer into the list.
        const Song played = *song;
        if (actions)
            context.play = [actions, played] { actions->playSongWithRadio(played); };
    }
    return ItemMenuBuilder::homeItemMenu(*target, context, this);
}

void FeedPageModel::playPlaylist(int section, int item)
{
    const HomeSectionItem *target = itemAt(section, item);
    // Both the page and the item must allow direct play; the check on the item also ensures that
    // asPlaylist() below is not null.
    if (!m_offersPlayActions || !target || !FeedItemPresentation::hasPlaylistPlayAction(*target) || !m_s.actions)
        return;
    m_s.actions->playPlaylist(*target->asPlaylist());
}

void FeedPageModel::toggleLike(int section, int item)
{
    const HomeSectionItem *target = itemAt(section, item);
    const Song *song = target ? target->asSong() : nullptr;
    if (!song || !m_s.actions || !m_s.account || !m_s.account->allowsPersonalActions())
        return;
    // The current like status is passed along, so a liked song loses its like and another gains
    // one.
    m_s.actions->toggleLike(*song, m_s.account->isLiked(*song));
}

Task<void> FeedPageModel::loadMoreSections(Continuation continuation)
{
    // The flag is tested besides the state because a first-page load can bring the state back to
    // loaded while an older continuation is still waiting for its reply.
    if (!hasMoreSections() || isLoadingMoreSections() || loadingState().kind() != LoadingState::Case::loaded
        || !m_s.client)
        co_return;
    QPointer<FeedPageModel> self(this);
    YTMusicClientProtocol *client = m_s.client;
    // The number is read here, not advanced. If it is 3 and a first-page load makes it 4 during
    // the fetch, this page is dropped and not appended to the new feed.
    const qint64 generation = loadGeneration();
    setLoadingMoreSections(true);
    setLoadingState(LoadingState::loadingMore());

    // The outer optional is empty when the fetch threw; the inner one is empty when the client had
    // no further page, which ends paging.
    std::optional<std::optional<QList<HomeSection>>> page;
    std::exception_ptr failure;
    try {
        page = co_await (client->*continuation.fetch)();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (page && generation == loadGeneration()) {
        if (*page) {
            const QList<HomeSection> appended = continuation.keep ? continuation.keep(**page) : **page;
            setSections(sections() + appended);
            setHasMoreSections((client->*continuation.hasMore)());
            qCInfo(lcAPI, "Loaded %ld more %s sections on demand", long(appended.size()), continuation.name);
        } else {
            m_nextPageFailure->clear();
            setHasMoreSections(false);
        }
    } else if (failure && isCancellationError(failure)) {
        qCDebug(lcAPI, "%s continuation load cancelled", continuation.title);
    } else if (failure) {
        // The failed request's line says so, and what it was for.
        if (generation == loadGeneration())
            m_nextPageFailure->report(failure);
    }
    setLoadingMoreSections(false);
    // A first-page load begun meanwhile has set its own state, which must stand. The flag and
    // state are settled before the waiters resume, since clearAndReload() goes on to clear the
    // page.
    if (loadingState().kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
    m_continuationWaiters.resumeAll();
}

void FeedPageModel::setPresentation(bool numbersCharts, bool offersPlayActions)
{
    // The flag is kept here too, so playPlaylist() refuses by the same rule the shelves are given.
    m_offersPlayActions = offersPlayActions;
    m_shelves->setPresentation(numbersCharts, offersPlayActions);
}

Task<void> FeedPageModel::loadFirstPage(FirstPage page)
{
    if (loadingState().kind() == LoadingState::Case::loading)
        co_return;
    QPointer<FeedPageModel> self(this);
    YTMusicClientProtocol *client = m_s.client;
    const qint64 generation = startLoadGeneration();
    setLoadingState(LoadingState::loading());
    qCInfo(lcAPI, "Loading %s content", page.name);

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!client) {
        // Without a client the load counts as cancelled, so the page returns to idle and shows no
        // error.
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await (client->*page.fetch)();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || generation != loadGeneration())
        co_return;
    if (response) {
        // Sections and the has-more flag are set before the loaded state, so whoever reacts to
        // that state sees the new page's content.
        setSections(page.keep ? page.keep(response->sections) : response->sections);
        setHasMoreSections((client->*page.hasMore)());
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "%s content loaded: %ld sections", page.title, long(sections().size()));
    } else if (failure && isCancellationError(failure)) {
        qCDebug(lcAPI, "%s load cancelled", page.title);
        // Idle lets appeared() or loadFirstContent() try again later.
        setLoadingState(LoadingState::idle());
    } else {
        logLoadFailure(lcAPI(), qUtf8Printable(QStringLiteral("Failed to load %1: ").arg(QLatin1String(page.name))), failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
}

Task<void> FeedPageModel::clearAndReload()
{
    QPointer<FeedPageModel> self(this);
    // The continuation's last steps write the flag and state, so it must finish before they are
    // reset here; the page may be destroyed during the wait.
    if (isLoadingMoreSections()) {
        co_await m_continuationWaiters.wait();
        if (!self)
            co_return;
    }
    setSections({});
    // Paging may have ended in the old feed, so the flag returns to its initial value until the
    // first page reports its own.
    setHasMoreSections(true);
    setLoadingMoreSections(false);
    co_await load();
}

} // namespace tamro
