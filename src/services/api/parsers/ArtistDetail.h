#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/ShelfMoreEndpoint.h"
#include "models/Song.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace tamro {

// What one titled shelf of an artist page holds.
class ArtistDetailSectionContent
{
public:
    enum class Kind { albums, playlists, artists };

    static ArtistDetailSectionContent albums(QList<Album> albums) { return ArtistDetailSectionContent(std::move(albums)); }
    static ArtistDetailSectionContent playlists(QList<Playlist> playlists)
    {
        return ArtistDetailSectionContent(std::move(playlists));
    }
    static ArtistDetailSectionContent artists(QList<Artist> artists)
    {
        return ArtistDetailSectionContent(std::move(artists));
    }

    Kind kind() const { return Kind(m_payload.index()); }
    const QList<Album> *asAlbums() const { return std::get_if<QList<Album>>(&m_payload); }
    const QList<Playlist> *asPlaylists() const { return std::get_if<QList<Playlist>>(&m_payload); }
    const QList<Artist> *asArtists() const { return std::get_if<QList<Artist>>(&m_payload); }

    // "albums", "playlists" or "artists".
    QString caseName() const;
    // The first item's id; none when the shelf is empty.
    std::optional<QString> firstItemId() const;

    friend bool operator==(const ArtistDetailSectionContent &, const ArtistDetailSectionContent &) = default;

private:
    using Payload = std::variant<QList<Album>, QList<Playlist>, QList<Artist>>;
    explicit ArtistDetailSectionContent(Payload payload) : m_payload(std::move(payload)) {}
    Payload m_payload;
};

// The case's position, then the items: their count and each one's hash.
size_t qHash(const ArtistDetailSectionContent &content, size_t seed = 0);

// One titled shelf of an artist page, in page order.
struct ArtistDetailSection
{
    QString title;
    ArtistDetailSectionContent content = ArtistDetailSectionContent::albums({});

    // "<case>:<title>:<first item id>", "empty" for an empty shelf: the key
    // the page lists its shelves by.
    QString id() const;

    friend bool operator==(const ArtistDetailSection &, const ArtistDetailSection &) = default;
};

size_t qHash(const ArtistDetailSection &section, size_t seed = 0);

// A loaded artist or user-channel page.
struct ArtistDetail
{
    Artist artist;
    std::optional<QString> description;
    // The top songs, in page order.
    QList<Song> songs;
    std::optional<QString> songsSectionTitle;
    // The album, playlist and artist shelves as the page orders them.
    QList<ArtistDetailSection> orderedSections;
    QList<Album> albums;
    QList<Album> singles;
    QList<ArtistEpisode> episodes;
    QList<Playlist> playlistsByArtist;
    QList<Artist> relatedArtists;
    QList<PodcastShow> podcasts;
    // Where each shelf's "See all" leads.
    QHash<ArtistShelfKind, ShelfMoreEndpoint> moreEndpoints;
    std::optional<QUrl> thumbnailURL;
    // The channel to subscribe to or unsubscribe from.
    std::optional<QString> channelId;
    bool isSubscribed = false;
    // As the service words them.
    std::optional<QString> subscriberCount;
    std::optional<QString> subscribedButtonText;
    std::optional<QString> unsubscribedButtonText;
    std::optional<QString> monthlyAudience;
    // The page lists more songs than it shows.
    bool hasMoreSongs = false;
    // The browse request of the all-songs page.
    std::optional<QString> songsBrowseId;
    std::optional<QString> songsParams;
    // What starts the artist's radio.
    std::optional<QString> mixPlaylistId;
    std::optional<QString> mixVideoId;
};

} // namespace tamro
