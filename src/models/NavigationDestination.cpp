#include "models/NavigationDestination.h"

namespace tamro {

QString SidebarPinnedItem::id() const
{
    return std::visit([](const auto &value) { return value.id; }, item);
}

Playlist SidebarPinnedItem::playlistRoute() const
{
    if (const auto *playlist = std::get_if<Playlist>(&item))
        return *playlist;
    const Album &album = std::get<Album>(item);
    Playlist route;
    route.id = album.id;
    route.title = album.title;
    route.thumbnailURL = album.thumbnailURL;
    route.trackCount = album.trackCount;
    if (album.artists && !album.artists->isEmpty())
        route.author = album.artists->first();
    route.canDelete = false;
    return route;
}

} // namespace tamro
