#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/ModelJson.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/Song.h"

#include <QJsonArray>
#include <QUuid>

#include <variant>

namespace tamro {

// One pin of the favorites shelf. Stored in the favorites files, so its JSON
// form must keep reading across versions. Two pins of the same content are
// equal, whatever their ids and times.
struct FavoriteItem
{
    // The pinned content with its display data.
    class ItemType
    {
    public:
        enum class Kind { song, album, playlist, artist, podcastShow };

        static ItemType song(Song song) { return ItemType(std::move(song)); }
        static ItemType album(Album album) { return ItemType(std::move(album)); }
        static ItemType playlist(Playlist playlist) { return ItemType(std::move(playlist)); }
        static ItemType artist(Artist artist) { return ItemType(std::move(artist)); }
        static ItemType podcastShow(PodcastShow show) { return ItemType(std::move(show)); }

        Kind kind() const { return Kind(m_payload.index()); }
        const Song *asSong() const { return std::get_if<Song>(&m_payload); }
        const Album *asAlbum() const { return std::get_if<Album>(&m_payload); }
        const Playlist *asPlaylist() const { return std::get_if<Playlist>(&m_payload); }
        const Artist *asArtist() const { return std::get_if<Artist>(&m_payload); }
        const PodcastShow *asPodcastShow() const { return std::get_if<PodcastShow>(&m_payload); }

        // {"<case>": {"_0": <payload>}}
        QJsonObject toJson() const;
        static ItemType fromJson(const JsonValue &value, const JsonPath &at = {});

    private:
        using Payload = std::variant<Song, Album, Playlist, Artist, PodcastShow>;
        explicit ItemType(Payload payload) : m_payload(std::move(payload)) {}
        Payload m_payload;
    };

    QUuid id;
    Timestamp pinnedAt;
    ItemType itemType;

    // A new pin: fresh id, pinned now.
    static FavoriteItem make(ItemType itemType);

    QString title() const;
    std::optional<QString> subtitle() const;
    std::optional<QUrl> thumbnailURL() const;
    // The pinned content's id (a song's video id), by which the favorites
    // list finds, removes and moves a pin.
    QString contentId() const;

    QJsonObject toJson() const;
    static FavoriteItem fromJson(const JsonValue &value, const JsonPath &at = {});

    // A favorites file: the items in list order; one bad item fails the whole list.
    static QJsonArray listToJson(const QList<FavoriteItem> &items);
    static QList<FavoriteItem> listFromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const FavoriteItem &a, const FavoriteItem &b) { return a.contentId() == b.contentId(); }
};

size_t qHash(const FavoriteItem &item, size_t seed = 0);

} // namespace tamro
