/*
 * Gives search results of different kinds one common interface and builds, filters and
 * deduplicates lists of them. An item pairs a kind with a payload, and several kinds share a
 * payload type: songs and videos are both Song, albums and audiobooks both Album, artists and
 * profiles both Artist. Code that must tell these apart therefore switches on the kind, while code
 * that needs only the payload visits it or tries the typed accessors. SearchResponse flattens
 * lists by kind into one item list, and its getters split that list again.
 */
#include "models/SearchResponse.h"

#include "models/ModelHash.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace tamro {

namespace {

// Turns an empty text into an absent subtitle, so callers have one case for "nothing to show".
std::optional<QString> nonEmptySubtitle(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// " \t" only: the author line is trimmed of spaces and tabs, not line breaks.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Copies out the payloads of one kind, in item order. The kind has to be tested and not just the
// pointer, because asSong serves videos as well as songs. The accessor must fit the kind passed
// with it, since its result is dereferenced unchecked.
template<class T>
QList<T> searchPayloadsOf(const QList<SearchResultItem> &items, SearchResultItem::Kind kind,
                    const T *(SearchResultItem::*payload)() const)
{
    QList<T> result;
    for (const SearchResultItem &item : items) {
        if (item.kind() == kind)
            result.append(*(item.*payload)());
    }
    return result;
}

} // namespace

// The prefix keeps kinds apart, so a song and a video with the same raw id get different ids here,
// though contentIdentity may treat them as one.
QString SearchResultItem::id() const
{
    switch (m_kind) {
    case Kind::song:
        return QStringLiteral("song-") + asSong()->id;
    case Kind::video:
        return QStringLiteral("video-") + asSong()->id;
    case Kind::album:
        return QStringLiteral("album-") + asAlbum()->id;
    case Kind::audiobook:
        return QStringLiteral("audiobook-") + asAlbum()->id;
    case Kind::artist:
        return QStringLiteral("artist-") + asArtist()->id;
    case Kind::profile:
        return QStringLiteral("profile-") + asArtist()->id;
    case Kind::playlist:
        return QStringLiteral("playlist-") + asPlaylist()->id;
    case Kind::podcastShow:
        return QStringLiteral("podcast-") + asPodcastShow()->id;
    case Kind::podcastEpisode:
        // Episodes leave the switch for the return at the end. There is no default label, so a
        // kind added without a case of its own would also end there and be read as an episode.
        break;
    }
    return QStringLiteral("episode-") + asPodcastEpisode()->id;
}

// Names the content behind an item regardless of how it is presented. A song, a video and an
// episode that play the same video id "abc" all yield "video:abc", and an audiobook matches the
// album with its id.
QString SearchResultItem::contentIdentity() const
{
    switch (m_kind) {
    case Kind::song:
    case Kind::video:
        return QStringLiteral("video:") + asSong()->videoId;
    case Kind::album:
    case Kind::audiobook:
        return QStringLiteral("album:") + asAlbum()->id;
    case Kind::artist:
    case Kind::profile:
        return QStringLiteral("artist:") + asArtist()->id;
    case Kind::playlist: {
        const QString &id = asPlaylist()->id;
        // The same playlist can come with or without the "VL" prefix; "VLPL1" and "PL1" both give
        // "playlist:PL1".
        return QStringLiteral("playlist:") + (id.startsWith(u"VL") ? id.mid(2) : id);
    }
    case Kind::podcastShow:
        return QStringLiteral("podcast:") + asPodcastShow()->id;
    case Kind::podcastEpisode:
        break;
    }
    return QStringLiteral("video:") + asPodcastEpisode()->id;
}

QString SearchResultItem::title() const
{
    // Picks the itemTitle overload for the payload's type, so each type the variant can hold needs
    // one.
    return std::visit([](const auto &payload) { return itemTitle(payload); }, m_payload);
}

std::optional<QString> SearchResultItem::subtitle() const
{
    switch (m_kind) {
    case Kind::song:
    case Kind::video:
        return nonEmptySubtitle(asSong()->artistsDisplay());
    case Kind::album:
    case Kind::audiobook:
        return nonEmptySubtitle(asAlbum()->artistsDisplay());
    case Kind::artist:
    case Kind::profile:
        return asArtist()->subtitle;
    case Kind::playlist: {
        const std::optional<Artist> &author = asPlaylist()->author;
        if (!author)
            return std::nullopt;
        QString name = author->name;
        // The author text may carry the type label in front: "Playlist • Jazz Club" becomes "Jazz
        // Club". If only blanks remain after the cut, the subtitle is absent.
        name.remove(QStringLiteral("Playlist \u2022 "));
        return nonEmptySubtitle(trimmedSpacesAndTabs(name));
    }
    case Kind::podcastShow:
        return asPodcastShow()->author;
    case Kind::podcastEpisode:
        break;
    }
    const PodcastEpisode *episode = asPodcastEpisode();
    QStringList parts;
    // The date comes before the show title, and missing or blank parts are left out so that no
    // separator dangles: "2 days ago • Tech Talk", or just "Tech Talk" without a date.
    for (const std::optional<QString> &part : {episode->publishedDate, episode->showTitle}) {
        if (part) {
            const QString trimmed = part->trimmed();
            if (!trimmed.isEmpty())
                parts.append(trimmed);
        }
    }
    return nonEmptySubtitle(parts.join(QStringLiteral(" \u2022 ")));
}

std::optional<QUrl> SearchResultItem::thumbnailURL() const
{
    // Every payload type must have a thumbnailURL member of the same type, because std::visit
    // needs one return type for all alternatives.
    return std::visit([](const auto &payload) { return payload.thumbnailURL; }, m_payload);
}

QString SearchResultItem::resultType() const
{
    // The label is looked up on each call and so follows the installed translation. The context
    // and the English words are the lookup keys; changing either loses the existing translations.
    switch (m_kind) {
    case Kind::song:
        return QCoreApplication::translate("SearchResultItem", "Song");
    case Kind::video:
        return QCoreApplication::translate("SearchResultItem", "Video");
    case Kind::album:
        return QCoreApplication::translate("SearchResultItem", "Album");
    case Kind::audiobook:
        return QCoreApplication::translate("SearchResultItem", "Audiobook");
    case Kind::artist:
        return QCoreApplication::translate("SearchResultItem", "Artist");
    case Kind::profile:
        return QCoreApplication::translate("SearchResultItem", "Profile");
    case Kind::playlist:
        return QCoreApplication::translate("SearchResultItem", "Playlist");
    case Kind::podcastShow:
        return QCoreApplication::translate("SearchResultItem", "Podcast");
    case Kind::podcastEpisode:
        break;
    }
    return QCoreApplication::translate("SearchResultItem", "Episode");
}

// An episode's id is its video id. Albums, artists, playlists and shows have nothing to play
// directly and give no value.
std::optional<QString> SearchResultItem::videoId() const
{
    if (const Song *song = asSong())
        return song->videoId;
    if (const PodcastEpisode *episode = asPodcastEpisode())
        return episode->id;
    return std::nullopt;
}

size_t qHash(const SearchResultItem &item, size_t seed)
{
    HashFeeder feeder(seed);
    // The kind goes in first because a song and a video can hold identical Song payloads and would
    // otherwise hash alike.
    feeder.add(int(item.kind()));
    if (const Song *song = item.asSong())
        feeder.add(*song);
    else if (const Album *album = item.asAlbum())
        feeder.add(*album);
    else if (const Artist *artist = item.asArtist())
        feeder.add(*artist);
    else if (const Playlist *playlist = item.asPlaylist())
        feeder.add(*playlist);
    else if (const PodcastShow *show = item.asPodcastShow())
        feeder.add(*show);
    else if (const PodcastEpisode *episode = item.asPodcastEpisode())
        feeder.add(*episode);
    return feeder.result();
}

// The set is both input and output: passing the same one for each page also drops items that
// earlier pages showed, while an empty one removes repeats only within this list. The first item
// of an identity wins and order is kept, so a song followed by a video with the same video id
// leaves just the song.
QList<SearchResultItem> deduplicatedSearchResults(const QList<SearchResultItem> &items, QSet<QString> &seen)
{
    QList<SearchResultItem> kept;
    kept.reserve(items.size());
    for (const SearchResultItem &item : items) {
        const QString identity = item.contentIdentity();
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        kept.append(item);
    }
    return kept;
}

SearchResponse SearchResponse::fromLists(const QList<Song> &songs, const QList<Song> &videos, const QList<Album> &albums,
                                         const QList<Album> &audiobooks, const QList<Artist> &artists,
                                         const QList<Artist> &profiles, const QList<Playlist> &playlists,
                                         const QList<PodcastShow> &podcastShows,
                                         const QList<PodcastEpisode> &podcastEpisodes,
                                         std::optional<QString> continuationToken)
{
    // Items are grouped by kind in the order of the parameters, and nothing is deduplicated here.
    // That order matters to a later deduplication: a song comes before a video of the same
    // identity and so is the one kept.
    SearchResponse response;
    response.items.reserve(songs.size() + videos.size() + albums.size() + audiobooks.size() + artists.size()
                           + profiles.size() + playlists.size() + podcastShows.size() + podcastEpisodes.size());
    for (const Song &song : songs)
        response.items.append(SearchResultItem::song(song));
    for (const Song &video : videos)
        response.items.append(SearchResultItem::video(video));
    for (const Album &album : albums)
        response.items.append(SearchResultItem::album(album));
    for (const Album &audiobook : audiobooks)
        response.items.append(SearchResultItem::audiobook(audiobook));
    for (const Artist &artist : artists)
        response.items.append(SearchResultItem::artist(artist));
    for (const Artist &profile : profiles)
        response.items.append(SearchResultItem::profile(profile));
    for (const Playlist &playlist : playlists)
        response.items.append(SearchResultItem::playlist(playlist));
    for (const PodcastShow &show : podcastShows)
        response.items.append(SearchResultItem::podcastShow(show));
    for (const PodcastEpisode &episode : podcastEpisodes)
        response.items.append(SearchResultItem::podcastEpisode(episode));
    response.continuationToken = std::move(continuationToken);
    return response;
}

QList<Song> SearchResponse::songs() const
{
    // Songs only; videos use the same accessor but have their own kind. Like the getters below,
    // this scans all items and builds a new list on every call, so keep the result when it is
    // needed repeatedly.
    return searchPayloadsOf(items, SearchResultItem::Kind::song, &SearchResultItem::asSong);
}

QList<Song> SearchResponse::videos() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::video, &SearchResultItem::asSong);
}

QList<Album> SearchResponse::albums() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::album, &SearchResultItem::asAlbum);
}

QList<Album> SearchResponse::audiobooks() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::audiobook, &SearchResultItem::asAlbum);
}

QList<Artist> SearchResponse::artists() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::artist, &SearchResultItem::asArtist);
}

QList<Artist> SearchResponse::profiles() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::profile, &SearchResultItem::asArtist);
}

QList<Playlist> SearchResponse::playlists() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::playlist, &SearchResultItem::asPlaylist);
}

QList<PodcastShow> SearchResponse::podcastShows() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::podcastShow, &SearchResultItem::asPodcastShow);
}

QList<PodcastEpisode> SearchResponse::podcastEpisodes() const
{
    return searchPayloadsOf(items, SearchResultItem::Kind::podcastEpisode, &SearchResultItem::asPodcastEpisode);
}

size_t qHash(const SearchSuggestion &suggestion, size_t seed)
{
    // Depends on id and query alone, so suggestions that agree in both hash alike under the same
    // seed.
    return HashFeeder(seed).add(suggestion.id).add(suggestion.query).result();
}

} // namespace tamro
