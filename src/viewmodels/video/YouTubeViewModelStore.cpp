/*
 * Owns the video mode's root page models and the one navigation path they share. Pages are built
 * in the constructor and built anew on an account change, each replacement being announced by its
 * own signal. Search and playlists come from optional hooks and may be null; the other held pages
 * are made here directly. Running tasks can keep a model alive after the store has let go of it,
 * which is why loads are cancelled and clients detached explicitly.
 */
#include "YouTubeViewModelStore.h"

#include "YouTubeExploreViewModel.h"
#include "YouTubeHistoryViewModel.h"
#include "YouTubeHomeViewModel.h"
#include "YouTubeShortsViewModel.h"
#include "YouTubeSubscriptionsViewModel.h"

#include "models/video/YouTubeRoute.h"

#include <QPointer>
#include <QQmlEngine>

namespace tamro {

namespace {

// QML reads the models through properties; they stay the store's.
template<class T>
std::shared_ptr<T> keptByCpp(std::shared_ptr<T> model)
{
    // CppOwnership keeps QML's garbage collector from deleting an object whose lifetime the
    // shared_ptr counts. Null, as an unset hook gives, passes through.
    if (model)
        QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    return model;
}

// Replaces a held model; the same object notifies nobody.
template<class T, class Store>
void replace(std::shared_ptr<T> &held, std::shared_ptr<T> fresh, Store *store, void (Store::*changed)())
{
    if (held == fresh)
        return;
    // The member is changed before the signal goes out, so a handler that reads the property gets
    // the new model. The store's reference to the old one is already gone by then.
    held = std::move(fresh);
    emit(store->*changed)();
}

} // namespace

// With the empty hooks passed here, the search and playlists pages stay null.
YouTubeViewModelStore::YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages,
                                             QObject *parent)
    : YouTubeViewModelStore(client, pages, PageHooks(), parent)
{
}

YouTubeViewModelStore::YouTubeViewModelStore(YouTubeClientProtocol *client, PageViewModelFactory *pages,
                                             PageHooks hooks, QObject *parent)
    : VideoStorePort(parent)
    , m_client(client)
    , m_hooks(std::move(hooks))
    , m_pages(pages)
    , m_resolver(DestinationResolver::Context{pages, {}, {}})
    , m_path(m_resolver)
{
    // Runs in the body because it hands out the hooks, the client and the address of m_path, which
    // must all be initialised by then.
    makePages();
}

YouTubeViewModelStore::~YouTubeViewModelStore()
{
    // The app's client goes right after the store, but a model a running
    // task holds outlives both: none of them keeps the client.
    QObject *const models[] = {m_home.get(), m_search.get(), m_explore.get(), m_shorts.get(),
                               m_subscriptions.get(), m_history.get(), m_playlists.get()};
    // qobject_cast gives null both for a null entry and for a model of another class, so absent
    // pages and those that are not feed models are skipped.
    for (QObject *model : models) {
        if (auto *feed = qobject_cast<YouTubeFeedModel *>(model))
            feed->detachClient();
    }
}

// Makes a complete new set of pages. Each model made here gets the path before replace announces
// it, so a handler never meets a page that cannot navigate; the two hooks receive the path as an
// argument instead. The path is a member of the store, so its address stays the same across
// resets.
void YouTubeViewModelStore::makePages()
{
    auto home = keptByCpp(YouTubeFeedModel::makeShared<YouTubeHomeViewModel>(m_client, m_hooks.clock));
    home->setNavigationPath(&m_path);
    replace(m_home, std::move(home), this, &YouTubeViewModelStore::homeChanged);
    // An unset hook gives null. On the first call the member is null as well, so replace returns
    // without a signal.
    replace(m_search, keptByCpp(m_hooks.makeSearch ? m_hooks.makeSearch(m_client, &m_path) : nullptr), this,
            &YouTubeViewModelStore::searchChanged);
    auto explore = keptByCpp(YouTubeFeedModel::makeShared<YouTubeExploreViewModel>(m_client));
    explore->setNavigationPath(&m_path);
    replace(m_explore, std::move(explore), this, &YouTubeViewModelStore::exploreChanged);
    auto shorts = keptByCpp(YouTubeFeedModel::makeShared<YouTubeShortsViewModel>(m_client));
    shorts->setNavigationPath(&m_path);
    replace(m_shorts, std::move(shorts), this, &YouTubeViewModelStore::shortsChanged);
    auto subscriptions = keptByCpp(YouTubeFeedModel::makeShared<YouTubeSubscriptionsViewModel>(m_client));
    subscriptions->setNavigationPath(&m_path);
    replace(m_subscriptions, std::move(subscriptions), this, &YouTubeViewModelStore::subscriptionsChanged);
    auto history = keptByCpp(YouTubeFeedModel::makeShared<YouTubeHistoryViewModel>(m_client));
    history->setNavigationPath(&m_path);
    replace(m_history, std::move(history), this, &YouTubeViewModelStore::historyChanged);
    replace(m_playlists, keptByCpp(m_hooks.makePlaylists ? m_hooks.makePlaylists(m_client, &m_path) : nullptr), this,
            &YouTubeViewModelStore::playlistsChanged);
}

void YouTubeViewModelStore::setNavigationPath(const QList<NavigationDestination> &values)
{
    m_path.replace(values);
}

// Most items return the model the store already holds, which may be null for search and playlists.
// Liked videos and Watch Later are not held: every call makes a new page, and only that result has
// true as its third field.
YouTubeViewModelStore::RootPage YouTubeViewModelStore::rootPage(YouTubeNavigationItem item)
{
    switch (item) {
    case YouTubeNavigationItem::home:
        return {PageKind::VideoHome, home()};
    case YouTubeNavigationItem::search:
        return {PageKind::VideoSearch, search()};
    case YouTubeNavigationItem::subscriptions:
        return {PageKind::VideoSubscriptions, subscriptions()};
    case YouTubeNavigationItem::explore:
        return {PageKind::VideoExplore, explore()};
    case YouTubeNavigationItem::shorts:
        return {PageKind::VideoShorts, shorts()};
    case YouTubeNavigationItem::playlists:
        return {PageKind::VideoPlaylists, playlists()};
    case YouTubeNavigationItem::history:
        return {PageKind::VideoHistory, history()};
    case YouTubeNavigationItem::likedVideos:
    case YouTubeNavigationItem::watchLater: {
        // The site's own playlists, built like a pushed playlist page.
        if (!m_pages)
            break;
        // The ID is the only difference between the two items: likedVideos opens the playlist
        // "LL", watchLater the playlist "WL".
        const QString id = item == YouTubeNavigationItem::likedVideos ? QStringLiteral("LL") : QStringLiteral("WL");
        PageModel *page = m_pages->makeDestination(PageKind::VideoPlaylist, YouTubeRoute::playlist(id), nullptr,
                                                   PlayerBarNavigationAction::appending(&m_path), nullptr);
        if (!page)
            break;
        page->setNavigationPath(&m_path);
        return {PageKind::VideoPlaylist, page, true};
    }
    }
    // Reached when there is no page factory or it returned no page; the caller then gets an empty
    // RootPage.
    return {};
}

void YouTubeViewModelStore::clearNavigationPath()
{
    m_path.clear();
}

// Empties the path, stops the old loads, then builds new pages. The cancels must come before
// makePages: afterwards the members point to the new models, and an old one still held by its task
// would go on loading for the previous account.
void YouTubeViewModelStore::resetForAccountChange()
{
    m_path.clear();
    m_home->cancelLoad();
    // Without a reset hook the old search model is simply replaced.
    if (m_search && m_hooks.resetSearch)
        m_hooks.resetSearch(m_search.get());
    m_explore->cancelLoad();
    m_shorts->cancelLoad();
    m_subscriptions->cancelLoad();
    m_history->cancelLoad();
    if (m_playlists && m_hooks.cancelPlaylistsLoad)
        m_hooks.cancelPlaylistsLoad(m_playlists.get());
    makePages();
    // Sent last, when every page is new. During makePages the pages change one by one, so a
    // handler of a single page's signal may still see old models beside it.
    emit pagesReplaced();
}

// Loads home, Explore and Shorts strictly one after another. The store may be destroyed during any
// wait, so members are reached through self, and only after it has been tested.
Task<void> YouTubeViewModelStore::refreshGuestContent()
{
    // Each step reads the store's model when it begins: a reset while an
    // earlier step waits makes the later steps load the new models. The
    // models were made for the guest: a load the shown page began is
    // joined, not asked for again.
    const QPointer<YouTubeViewModelStore> self(this);
    {
        // The local reference keeps this model alive through the wait even if a reset replaces
        // m_home; the block drops it before the next step begins.
        const std::shared_ptr<YouTubeHomeViewModel> home = m_home;
        co_await home->loadAsync(false);
    }
    if (!self)
        co_return;
    {
        const std::shared_ptr<YouTubeExploreViewModel> explore = self->m_explore;
        co_await explore->loadAsync();
    }
    if (!self)
        co_return;
    {
        const std::shared_ptr<YouTubeShortsViewModel> shorts = self->m_shorts;
        co_await shorts->loadAsync();
    }
}

Task<void> YouTubeViewModelStore::refreshHome()
{
    // The local reference carries the model through the wait. No member is touched afterwards, so
    // no check that the store still exists is needed.
    const std::shared_ptr<YouTubeHomeViewModel> home = m_home;
    co_await home->refreshAsync();
}

} // namespace tamro
