#pragma once

#include "models/ModelJson.h"

#include <QList>
#include <QString>

#include <optional>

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

// The English name ("Liked Videos"): the identity, never translated.
QString rawValue(YouTubeNavigationItem item);
// Exact match of a whole raw value; anything else is none.
template<>
std::optional<YouTubeNavigationItem> fromRawValue<YouTubeNavigationItem>(QStringView raw);
// In declaration order.
QList<YouTubeNavigationItem> allYouTubeNavigationItems();
// The name in the in-app language.
QString displayName(YouTubeNavigationItem item);

inline size_t qHash(YouTubeNavigationItem item, size_t seed = 0) noexcept
{
    return ::qHash(int(item), seed);
}

} // namespace tamro
