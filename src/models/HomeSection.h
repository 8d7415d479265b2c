#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Song.h"

#include <QList>
#include <QStringList>

#include <variant>

namespace tamro {

// One card of a feed shelf.
class HomeSectionItem
{
public:
    // The order is part of the hash.
    enum class Kind { song, album, playlist, artist };

    static HomeSectionItem song(Song song) { return HomeSectionItem(std::move(song)); }
    static HomeSectionItem album(Album album) { return HomeSectionItem(std::move(album)); }
    static HomeSectionItem playlist(Playlist playlist) { return HomeSectionItem(std::move(playlist)); }
    static HomeSectionItem artist(Artist artist) { return HomeSectionItem(std::move(artist)); }

    Kind kind() const { return Kind(m_payload.index()); }
    const Song *asSong() const { return std::get_if<Song>(&m_payload); }
    const Album *asAlbum() const { return std::get_if<Album>(&m_payload); }
    const Playlist *asPlaylist() const { return std::get_if<Playlist>(&m_payload); }
    const Artist *asArtist() const { return std::get_if<Artist>(&m_payload); }

    // Kind prefix and the payload's id ("song-", "album-", "playlist-",
    // "artist-"), so different kinds sharing a content id never collide.
    QString id() const;
    QString title() const;
    std::optional<QString> subtitle() const;
    std::optional<QUrl> thumbnailURL() const;
    bool isVideoSong() const;
    // Equal, and for songs every stored field equal too: whether a shelf can
    // keep the card it already drew.
    bool hasSameCardContent(const HomeSectionItem &other) const;
    // The subtitle as a card shows it: view counts and a leading media type
    // moved to the end after " - ".
    std::optional<QString> cardSubtitle() const;

    friend bool operator==(const HomeSectionItem &, const HomeSectionItem &) = default;

private:
    explicit HomeSectionItem(std::variant<Song, Album, Playlist, Artist> payload) : m_payload(std::move(payload)) {}
    std::variant<Song, Album, Playlist, Artist> m_payload;
};

size_t qHash(const HomeSectionItem &item, size_t seed = 0);

// One titled shelf of a browse feed.
struct HomeSection
{
    QString id;
    QString title;
    QList<HomeSectionItem> items;
    bool isChart = false;

    friend bool operator==(const HomeSection &, const HomeSection &) = default;
};

size_t qHash(const HomeSection &section, size_t seed = 0);

// A feed's sections as its further pages' rule counts them (PageTokens):
// one equal to a section shown before is nothing new.
QStringList sectionKeys(const QList<HomeSection> &sections);

// The sections of a feed's first page, or of a mood or genre category page.
struct HomeResponse
{
    QList<HomeSection> sections;
};

} // namespace tamro
