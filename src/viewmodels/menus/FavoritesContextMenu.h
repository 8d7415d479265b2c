#pragma once

// The favorites entry of the item menus: "Add to Favorites" or "Remove from
// Favorites" for a song, album, playlist, artist or podcast show, or no
// entry at all while the favorites cannot be edited (signed out, guest
// mode, no store, an unresolved or read-only scope). The label is the state
// when the menu was built; the action asks the store again, so a stale menu
// never pins twice nor removes a pin it did not show.

#include "ContextMenuModel.h"

#include "models/FavoriteItem.h"

#include <optional>

namespace tamro {

class ItemMenuEnvironment;

namespace FavoritesContextMenu {

std::optional<MenuEntry> menuItem(const FavoriteItem::ItemType &item, ItemMenuEnvironment *environment);
inline std::optional<MenuEntry> menuItem(const Song &song, ItemMenuEnvironment *environment)
{
    return menuItem(FavoriteItem::ItemType::song(song), environment);
}
inline std::optional<MenuEntry> menuItem(const Album &album, ItemMenuEnvironment *environment)
{
    return menuItem(FavoriteItem::ItemType::album(album), environment);
}
inline std::optional<MenuEntry> menuItem(const Playlist &playlist, ItemMenuEnvironment *environment)
{
    return menuItem(FavoriteItem::ItemType::playlist(playlist), environment);
}
inline std::optional<MenuEntry> menuItem(const Artist &artist, ItemMenuEnvironment *environment)
{
    return menuItem(FavoriteItem::ItemType::artist(artist), environment);
}
inline std::optional<MenuEntry> menuItem(const PodcastShow &show, ItemMenuEnvironment *environment)
{
    return menuItem(FavoriteItem::ItemType::podcastShow(show), environment);
}

} // namespace FavoritesContextMenu

} // namespace tamro
