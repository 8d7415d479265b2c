#pragma once

// The values a page pushes onto a navigation stack, and the pinned
// sidebar items whose pages hold such stacks.

#include "models/Album.h"
#include "models/Artist.h"
#include "models/MoodCategory.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/ShelfMoreEndpoint.h"
#include "models/Song.h"
#include "models/video/YouTubeRoute.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tamro {

// An artist's full list of top songs.
struct TopSongsDestination
{
    QString artistId;
    QString artistName;
    QString title;
    QList<Song> songs;
    std::optional<QString> songsBrowseId;
    std::optional<QString> songsParams;

    friend bool operator==(const TopSongsDestination &, const TopSongsDestination &) = default;
};

// The page behind an artist shelf's "See all".
struct ArtistSeeAllDestination
{
    QString artistName;
    QString sectionTitle;
    ShelfMoreEndpoint endpoint;

    friend bool operator==(const ArtistSeeAllDestination &, const ArtistSeeAllDestination &) = default;
};

// The video mode's routes share the path with the music pages.
using NavigationDestination = std::variant<Playlist, MoodCategory, Artist, TopSongsDestination, PodcastShow,
                                           ArtistSeeAllDestination, YouTubeRoute>;

// A pinned album or playlist of the sidebar.
struct SidebarPinnedItem
{
    std::variant<Album, Playlist> item;

    // The album's or playlist's id: the key of the pin's stack.
    QString id() const;
    // The playlist the pin opens; an album becomes a playlist of its own id.
    Playlist playlistRoute() const;

    friend bool operator==(const SidebarPinnedItem &, const SidebarPinnedItem &) = default;
};

} // namespace tamro
