/*
 * Home content is fetched in coroutines and published as sections, a loading state and a has-more
 * flag through the base page model. load() and every refresh cycle end in performLoad(), which
 * applies a result only if no newer load has begun. Calls to refresh() share one task running a
 * loop, and each cycle waits for a running first page or continuation before it empties the page
 * and reloads. The model can be destroyed while a coroutine is suspended, so the coroutines hold a
 * QPointer to it and check that before touching members again. Artwork prefetches are held by
 * section id and cancelled when their shelf hides or leaves the feed.
 */
#include "HomeViewModel.h"

#include "async/DiagnosticsLogger.h"
#include "models/Thumbnails.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

namespace tamro {

HomeViewModel::HomeViewModel(FeedServices services, QObject *parent)
    : FeedPageModel(services, parent)
{
    if (m_s.account)
        connect(m_s.account, &FeedAccountPort::changed, this, &HomeViewModel::showsFavoritesChanged);
    // A shelf that left the feed (a refresh empties it) stops warming its
    // artwork: its delegate's report by index comes too late to name it.
    connect(this, &FeedPageModel::sectionsChanged, this, &HomeViewModel::dropLeftShelfPrefetches);
}

void HomeViewModel::dropLeftShelfPrefetches()
{
    // Matched by id and not by row, so a shelf that merely moved keeps its prefetch.
    QSet<QString> shown;
    for (const HomeSection &shelf : sections())
        shown.insert(shelf.id);
    m_prefetches.removeIf([&shown](const auto &entry) {
        if (shown.contains(entry.key()))
            return false;
        entry.value().cancel();
        return true;
    });
}

HomeViewModel::~HomeViewModel()
{
    m_refreshTask.cancel();
    for (const TaskHandle<void> &prefetch : std::as_const(m_prefetches))
        prefetch.cancel();
    // Whoever waits on us checks that we are gone when it resumes.
    m_loadWaiters.resumeAll();
    m_continuationWaiters.resumeAll();
}

void HomeViewModel::setFavoritesShelf(QObject *shelf)
{
    // Without this, passing the current shelf again would delete it and then store the dead
    // pointer.
    if (shelf == m_favoritesShelf)
        return;
    delete m_favoritesShelf;
    m_favoritesShelf = shelf;
    if (shelf)
        shelf->setParent(this);
    emit favoritesShelfChanged();
}

bool HomeViewModel::showsFavorites() const
{
    return m_s.account && m_s.account->allowsPersonalActions() && m_s.account->hasFavorites();
}

Task<void> HomeViewModel::load()
{
    if (m_isLoadingHome || isLoadingMoreSections())
        co_return;
    co_await performLoad(false);
}

Task<void> HomeViewModel::performLoad(bool forceRefresh)
{
    QPointer<HomeViewModel> self(this);
    // Compared with the model's current number after the request; a different one by then means
    // that this answer is outdated.
    const qint64 generation = startLoadGeneration();
    setLoadingHome(true);
    setLoadingState(LoadingState::loading());
    qCInfo(lcAPI, "Loading home content");

    std::optional<HomeResponse> response;
    std::exception_ptr failure;
    if (!m_s.client) {
        // With no client the load counts as cancelled: the state returns to idle and no error is
        // shown.
        failure = std::make_exception_ptr(CancellationError());
    } else {
        try {
            response = co_await m_s.client->getHome(forceRefresh);
        } catch (...) {
            // Held until the model is known to be alive, since handling the failure touches its
            // members.
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;

    const bool current = generation == loadGeneration();
    if (current && response) {
        setSections(response->sections);
        setHasMoreSections(m_s.client->hasMoreHomeSections());
        setLoadingState(LoadingState::loaded());
        qCInfo(lcAPI, "Home content loaded: %ld sections", long(response->sections.size()));
        QStringList summary;
        for (const HomeSection &section : std::as_const(response->sections))
            summary.append(QStringLiteral("%1 (%2)").arg(section.title).arg(section.items.size()));
        qCDebug(lcAPI, "Home sections: [%s]", qUtf8Printable(summary.join(QStringLiteral(", "))));
    } else if (current && isCancellationError(failure)) {
        qCDebug(lcAPI, "Home load cancelled");
        setLoadingState(LoadingState::idle());
    } else if (current && failure) {
        logLoadFailure(lcAPI(), "Failed to load home: ", failure);
        setLoadingState(LoadingState::error(LoadingError::from(failure)));
    }
    // Reached by success, failure and outdated results alike, so a refresh cycle waiting for this
    // load is resumed whatever the outcome.
    setLoadingHome(false);
    m_loadWaiters.resumeAll();
}

void HomeViewModel::setLoadingHome(bool value)
{
    if (m_isLoadingHome == value)
        return;
    m_isLoadingHome = value;
    emit isLoadingHomeChanged();
}

Task<void> HomeViewModel::loadMore()
{
    // The base model does the paging; it is only told here which client calls to use and how to
    // name the feed.
    return loadMoreSections({&YTMusicClientProtocol::getHomeContinuation, &YTMusicClientProtocol::hasMoreHomeSections,
                             nullptr, "home", "Home"});
}

Task<void> HomeViewModel::refresh()
{
    // A first call starts the loop. A call that comes before the cycle has issued its reload
    // simply joins, as that reload will serve it too. A later call asks for one more cycle: if B
    // and C both arrive after A's reload was issued, they share a single second reload.
    if (!m_refreshTask.isValid()) {
        m_refreshTask = spawn(runRefreshLoop(QPointer<HomeViewModel>(this)));
    } else if (m_refreshRequestIssued) {
        m_refreshNeedsFollowUp = true;
    }
    // A copy, because the loop clears m_refreshTask before it ends.
    const TaskHandle<void> running = m_refreshTask;
    try {
        co_await running;
    } catch (const CancellationError &) {
        // The model went away mid-refresh.
    }
}

Task<void> HomeViewModel::runRefreshLoop(QPointer<HomeViewModel> self)
{
    do {
        if (!self)
            co_return;
        // Cleared before the cycle and not after it, so that a follow-up asked for during the
        // cycle survives until the loop condition reads it.
        self->m_refreshRequestIssued = false;
        self->m_refreshNeedsFollowUp = false;
        co_await self->performRefreshCycle();
    } while (self && self->m_refreshNeedsFollowUp);
    if (!self)
        co_return;
    // Forgetting the task makes isRefreshing() false and lets the next refresh() start a new loop.
    self->m_refreshTask = {};
    self->m_refreshRequestIssued = false;
    self->m_refreshNeedsFollowUp = false;
}

Task<void> HomeViewModel::performRefreshCycle()
{
    QPointer<HomeViewModel> self(this);
    if (m_isLoadingHome) {
        co_await m_loadWaiters.wait();
        if (!self)
            co_return;
    }
    // Tested only after the first wait, since a continuation may have started while this cycle was
    // suspended.
    if (isLoadingMoreSections()) {
        co_await m_continuationWaiters.wait();
        if (!self)
            co_return;
    }
    setSections({});
    setHasMoreSections(true);
    setLoadingMoreSections(false);
    // From here on a new refresh() is too late for this cycle and requests a follow-up. Nothing
    // suspends between emptying the page and this line.
    m_refreshRequestIssued = true;
    co_await performLoad(true);
}

void HomeViewModel::setShelfVisible(int section, bool visible)
{
    if (section < 0 || section >= sections().size())
        return;
    const HomeSection &shelf = sections()[section];
    if (!visible) {
        // take() returns a default handle for a shelf that has no prefetch, so hiding such a shelf
        // needs no check of its own.
        m_prefetches.take(shelf.id).cancel();
        return;
    }
    if (!m_s.actions || m_prefetches.contains(shelf.id))
        return;
    QList<QUrl> urls;
    // At most the first six cards; mid() accepts a shorter shelf. Cards without a usable URL are
    // skipped, not replaced by later ones: if two of the six have none, four images are requested.
    for (const HomeSectionItem &item : shelf.items.mid(0, 6)) {
        const std::optional<QUrl> thumbnail = item.thumbnailURL();
        if (!thumbnail)
            continue;
        const std::optional<QUrl> highQuality = highQualityThumbnailURL(*thumbnail);
        if (highQuality && highQuality->isValid())
            urls.append(*highQuality);
    }
    if (urls.isEmpty())
        return;
    // Finished entries go before a new one is added, which keeps the map small and lets their
    // shelves be warmed again when next reported visible.
    m_prefetches.removeIf([](const auto &entry) { return entry.value().isFinished(); });
    m_prefetches.insert(shelf.id, spawn(m_s.actions->prefetchImages(urls, QSizeF(160, 160), 2)));
}

} // namespace tamro
