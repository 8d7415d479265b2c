#pragma once

namespace tamro {

// The sections of the video mode.
enum class YouTubeNavigationItem {
    home,
    search,
    subscriptions,
    explore,
    shorts,
    likedVideos,
    watchLater,
    playlists,
    history,
};

// The sections that show the signed-in user's own data.
constexpr bool needsAccount(YouTubeNavigationItem item)
{
    switch (item) {
    case YouTubeNavigationItem::subscriptions:
    case YouTubeNavigationItem::likedVideos:
    case YouTubeNavigationItem::watchLater:
    case YouTubeNavigationItem::playlists:
    case YouTubeNavigationItem::history:
        return true;
    default:
        return false;
    }
}

} // namespace tamro
