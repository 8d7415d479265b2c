#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Playlist.h"
#include "models/Podcast.h"
#include "models/Song.h"

#include <QList>
#include <QSet>

#include <variant>

namespace tamro {

// One search result of any of nine kinds. Songs and videos both carry a Song,
// albums and audiobooks an Album, artists and profiles an Artist.
class SearchResultItem
{
public:
    // The order is part of the hash.
    enum class Kind { song, video, album, audiobook, artist, profile, playlist, podcastShow, podcastEpisode };

    static SearchResultItem song(Song song) { return SearchResultItem(Kind::song, std::move(song)); }
    static SearchResultItem video(Song song) { return SearchResultItem(Kind::video, std::move(song)); }
    static SearchResultItem album(Album album) { return SearchResultItem(Kind::album, std::move(album)); }
    static SearchResultItem audiobook(Album album) { return SearchResultItem(Kind::audiobook, std::move(album)); }
    static SearchResultItem artist(Artist artist) { return SearchResultItem(Kind::artist, std::move(artist)); }
    static SearchResultItem profile(Artist artist) { return SearchResultItem(Kind::profile, std::move(artist)); }
    static SearchResultItem playlist(Playlist playlist) { return SearchResultItem(Kind::playlist, std::move(playlist)); }
    static SearchResultItem podcastShow(PodcastShow show) { return SearchResultItem(Kind::podcastShow, std::move(show)); }
    static SearchResultItem podcastEpisode(PodcastEpisode episode)
    {
        return SearchResultItem(Kind::podcastEpisode, std::move(episode));
    }

    Kind kind() const { return m_kind; }
    // The payload, for both kinds that carry its type.
    const Song *asSong() const { return std::get_if<Song>(&m_payload); }
    const Album *asAlbum() const { return std::get_if<Album>(&m_payload); }
    const Artist *asArtist() const { return std::get_if<Artist>(&m_payload); }
    const Playlist *asPlaylist() const { return std::get_if<Playlist>(&m_payload); }
    const PodcastShow *asPodcastShow() const { return std::get_if<PodcastShow>(&m_payload); }
    const PodcastEpisode *asPodcastEpisode() const { return std::get_if<PodcastEpisode>(&m_payload); }

    // Kind prefix and payload id: keeps the kinds apart in one list.
    QString id() const;
    // What the result names, so the same content found twice (a song and its
    // video, a playlist with and without "VL") is shown once.
    QString contentIdentity() const;
    QString title() const;
    std::optional<QString> subtitle() const;
    std::optional<QUrl> thumbnailURL() const;
    // The kind word, translated.
    QString resultType() const;
    // What to play: songs, videos and episodes only.
    std::optional<QString> videoId() const;

    friend bool operator==(const SearchResultItem &, const SearchResultItem &) = default;

private:
    using Payload = std::variant<Song, Album, Artist, Playlist, PodcastShow, PodcastEpisode>;
    SearchResultItem(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind = Kind::song;
    Payload m_payload;
};

size_t qHash(const SearchResultItem &item, size_t seed = 0);

// Keeps the first result of each content identity, in order; `seen` carries
// the identities of results already shown (and is updated).
QList<SearchResultItem> deduplicatedSearchResults(const QList<SearchResultItem> &items, QSet<QString> &seen);

// One page of search results.
struct SearchResponse
{
    QList<SearchResultItem> items;
    // Fetches the next page; absent when there is none.
    std::optional<QString> continuationToken;

    static SearchResponse empty() { return {}; }
    // The lists one after another, kind by kind, each in its own order.
    static SearchResponse fromLists(const QList<Song> &songs, const QList<Song> &videos, const QList<Album> &albums,
                                    const QList<Album> &audiobooks, const QList<Artist> &artists,
                                    const QList<Artist> &profiles, const QList<Playlist> &playlists,
                                    const QList<PodcastShow> &podcastShows,
                                    const QList<PodcastEpisode> &podcastEpisodes,
                                    std::optional<QString> continuationToken);

    // The payloads of one kind, in item order.
    QList<Song> songs() const;
    QList<Song> videos() const;
    QList<Album> albums() const;
    QList<Album> audiobooks() const;
    QList<Artist> artists() const;
    QList<Artist> profiles() const;
    QList<Playlist> playlists() const;
    QList<PodcastShow> podcastShows() const;
    QList<PodcastEpisode> podcastEpisodes() const;
};

// A typed-ahead suggestion. Each fetch gives fresh ids, so the same text from
// two fetches is two suggestions.
struct SearchSuggestion
{
    QString id;
    QString query;

    friend bool operator==(const SearchSuggestion &, const SearchSuggestion &) = default;
};

size_t qHash(const SearchSuggestion &suggestion, size_t seed = 0);

} // namespace tamro
