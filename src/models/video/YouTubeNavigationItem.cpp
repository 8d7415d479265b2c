/*
 * Maps the video mode's sections to their names and back through one table indexed by the enum's
 * value. The same English string is the raw value, returned as it stands, and the key that
 * displayName() translates at each call.
 */
#include "models/video/YouTubeNavigationItem.h"

#include <QCoreApplication>

#include <array>

namespace tamro {

namespace {

// The names are the translation keys, in declaration order.
const std::array<const char *, 9> names{{
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Home"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Search"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Subscriptions"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Explore"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Shorts"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Liked Videos"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Watch Later"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "Playlists"),
    QT_TRANSLATE_NOOP("YouTubeNavigationItem", "History"),
}};

} // namespace

QString rawValue(YouTubeNavigationItem item)
{
    // The index is not checked, so the item has to be one of the nine enumerators. likedVideos is
    // 5 and reads names[5], "Liked Videos".
    return QString::fromUtf8(names[std::size_t(item)]);
}

template<>
std::optional<YouTubeNavigationItem> fromRawValue<YouTubeNavigationItem>(QStringView raw)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The position of the match is the enum value, so reordering either list alone would
        // return the wrong section.
        if (raw == QLatin1StringView(names[i]))
            return YouTubeNavigationItem(i);
    }
    return std::nullopt;
}

QList<YouTubeNavigationItem> allYouTubeNavigationItems()
{
    QList<YouTubeNavigationItem> items;
    for (std::size_t i = 0; i < names.size(); ++i)
        items.append(YouTubeNavigationItem(i));
    return items;
}

QString displayName(YouTubeNavigationItem item)
{
    return QCoreApplication::translate("YouTubeNavigationItem", names[std::size_t(item)]);
}

} // namespace tamro
