/*
 * Fills the hooks through which the store makes, resets and cancels its search and playlists pages
 * while handling them only as QObject.
 */
#include "YouTubeStorePageHooks.h"

#include "YouTubePlaylistsViewModel.h"
#include "YouTubeSearchViewModel.h"

namespace tamro {

YouTubeViewModelStore::PageHooks youtubeStorePageHooks()
{
    YouTubeViewModelStore::PageHooks hooks;
    hooks.makeSearch = [](YouTubeClientProtocol *client, NavigationPath *path) -> std::shared_ptr<QObject> {
        // The deleter leaves destruction to the event loop, so a last reference dropped inside one
        // of the model's own calls does not destroy it under that call.
        std::shared_ptr<YouTubeSearchViewModel> search(new YouTubeSearchViewModel(client),
                                                       [](QObject *model) { model->deleteLater(); });
        search->setNavigationPath(path);
        return search;
    };
    hooks.resetSearch = [](QObject *model) {
        // The cast is unchecked. It holds because the store passes in only the object that
        // makeSearch returned; the playlists hook below relies on makePlaylists in the same way.
        auto *search = static_cast<YouTubeSearchViewModel *>(model);
        search->invalidateInFlightSearch();
        search->resetForEmptyQuery();
    };
    // Made like the feed models: let go, it keeps no client.
    hooks.makePlaylists = [](YouTubeClientProtocol *client, NavigationPath *path) -> std::shared_ptr<QObject> {
        std::shared_ptr<YouTubePlaylistsViewModel> playlists =
            YouTubeFeedModel::makeShared<YouTubePlaylistsViewModel>(client);
        playlists->setNavigationPath(path);
        return playlists;
    };
    hooks.cancelPlaylistsLoad = [](QObject *model) {
        static_cast<YouTubePlaylistsViewModel *>(model)->cancelLoad();
    };
    return hooks;
}

} // namespace tamro
