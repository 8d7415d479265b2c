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

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

namespace tamro {

// An artist's full list of top songs. Songs compare by video id, so two
// destinations differing only in a song's title are the same page.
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

size_t qHash(const TopSongsDestination &destination, size_t seed = 0);

// The page behind an artist shelf's "See all".
struct ArtistSeeAllDestination
{
    QString artistName;
    QString sectionTitle;
    ShelfMoreEndpoint endpoint;

    friend bool operator==(const ArtistSeeAllDestination &, const ArtistSeeAllDestination &) = default;
};

// An absent and an empty params hash apart, as they compare.
size_t qHash(const ArtistSeeAllDestination &destination, size_t seed = 0);

// A show's full episode list, opened with what its show page holds.
struct AllEpisodesDestination
{
    PodcastShow show;
    QList<PodcastEpisode> episodes;
    // The next page after `episodes`; none at the end.
    std::optional<QString> continuationToken;

    friend bool operator==(const AllEpisodesDestination &, const AllEpisodesDestination &) = default;
};

size_t qHash(const AllEpisodesDestination &destination, size_t seed = 0);

// The video mode's routes share the path with the music pages.
using NavigationDestination = std::variant<Playlist, MoodCategory, Artist, TopSongsDestination, PodcastShow,
                                           ArtistSeeAllDestination, YouTubeRoute, AllEpisodesDestination>;

// A pinned album or playlist of the sidebar. Equality compares every field;
// whether two pins stand for the same content is isSameContent().
struct SidebarPinnedItem
{
    std::variant<Album, Playlist> item;

    // The album's or playlist's id as stored: the key of the pin's stack.
    QString id() const;
    QString title() const;
    const Album *album() const { return std::get_if<Album>(&item); }
    const Playlist *playlist() const { return std::get_if<Playlist>(&item); }
    // The icon name: "music.note.list", "music.note" (a one-track album) or
    // "square.stack".
    QString systemImage() const;
    // The playlist the pin opens; an album becomes a playlist of its own id.
    Playlist playlistRoute() const;
    // Albums by exact id; playlists by id without one leading "VL"; never
    // across kinds.
    bool isSameContent(const SidebarPinnedItem &other) const;
    // The pin a loaded playlist or album page offers; none for the uploads page.
    static std::optional<SidebarPinnedItem> from(const PlaylistDetail &detail);
    // `id` without one leading "VL".
    static QString playlistKey(const QString &id);

    // {"itemType": {"album"|"playlist": {"_0": record}}}
    QJsonObject toJson() const;
    static SidebarPinnedItem fromJson(const JsonValue &value, const JsonPath &at = {});
    // The pins file: an array of pins in sidebar order. Strict: one bad pin
    // fails the whole list.
    static QJsonArray listToJson(const QList<SidebarPinnedItem> &items);
    static QList<SidebarPinnedItem> listFromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const SidebarPinnedItem &, const SidebarPinnedItem &) = default;
};

size_t qHash(const SidebarPinnedItem &pin, size_t seed = 0);

} // namespace tamro

Q_DECLARE_METATYPE(tamro::SidebarPinnedItem)
