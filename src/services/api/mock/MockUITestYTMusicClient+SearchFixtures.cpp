// The reader of "MOCK_SEARCH_RESULTS": a JSON object with either one "items"
// list of typed entries or one list per result kind. Lenient by design: a
// malformed entry is skipped, a field of the wrong type counts as absent.

#include "services/api/mock/MockFixtureSupport.h"
#include "services/api/mock/MockUITestYTMusicClient.h"

#include "models/ModelJson.h"
#include "models/readers/StrictInteger.h"

#include <charconv>
#include <cmath>

namespace tamro {

// Gives no value when the variable is absent or its root is no object, and the constructor then
// takes the default results. An object with none of the known keys still counts as a fixture, one
// with empty results.
std::optional<SearchResponse> MockUITestYTMusicClient::parseSearchResults(const Environment &environment)
{
    const std::optional<QString> text = environment(QStringLiteral("MOCK_SEARCH_RESULTS"));
    if (!text)
        return std::nullopt;
    const JsonDocument document = JsonDocument::parse(text->toUtf8());
    const JsonValue root = document.root();
    if (!root.isObject())
        return std::nullopt;

    // Read ahead of the choice between the two shapes, since both carry it. Just one of the two
    // returns below moves it out.
    std::optional<QString> token = mockfixture::string(root, "continuationToken");

    const JsonValue items = root["items"];
    // A usable "items" list wins outright: "songs", "videos" and the other keys are then not
    // looked at, even if each entry of "items" gets skipped. Any other value of "items" leads on
    // to the typed lists.
    if (mockfixture::isArrayOfObjects(items)) {
        SearchResponse response;
        for (const JsonValue item : items.elements()) {
            // Entries are appended in the order of the fixture, so a test can mix the kinds as it
            // likes. An unknown type or a missing required field skips the entry.
            if (std::optional<SearchResultItem> parsed = parseSearchItem(item))
                response.items.append(std::move(*parsed));
        }
        response.continuationToken = std::move(token);
        return response;
    }

    // One typed list; a key that is not an array of objects reads as empty.
    const auto list = [&root]<class Parse>(std::string_view key, Parse parse) {
        using Value = typename std::invoke_result_t<Parse, JsonValue>::value_type;
        // The element type is taken from the parser's return type: a parser giving
        // `std::optional<Album>` makes this a `QList<Album>`.
        QList<Value> values;
        const JsonValue array = root[key];
        if (!mockfixture::isArrayOfObjects(array))
            return values;
        for (const JsonValue element : array.elements()) {
            if (std::optional<Value> value = parse(element))
                values.append(std::move(*value));
        }
        return values;
    };
    // Songs and videos share one reader. The default video type passed for "videos" is also what
    // makes that reader mark an entry as having video.
    const auto song = [](const JsonValue &v) { return parseSearchSong(v, std::nullopt); };
    const auto video = [](const JsonValue &v) { return parseSearchSong(v, MusicVideoType::omv); };
    const auto artist = [](const JsonValue &v) { return parseSearchArtist(v, ArtistProfileKind::artist); };
    const auto profile = [](const JsonValue &v) { return parseSearchArtist(v, ArtistProfileKind::profile); };
    // Albums and audiobooks are read alike; the position of the list in this call is what tells
    // them apart, so the order of the arguments matters.
    return SearchResponse::fromLists(list("songs", song), list("videos", video), list("albums", &parseSearchAlbum),
                                     list("audiobooks", &parseSearchAlbum), list("artists", artist),
                                     list("profiles", profile), list("playlists", &parseSearchPlaylist),
                                     list("podcastShows", &parseSearchPodcastShow),
                                     list("podcastEpisodes", &parseSearchPodcastEpisode), std::move(token));
}

// Reads one entry of "items": its "type" selects the parser and the kind of result the parsed
// value is wrapped as.
std::optional<SearchResultItem> MockUITestYTMusicClient::parseSearchItem(const JsonValue &object)
{
    const std::optional<QString> rawType = mockfixture::string(object, "type");
    if (!rawType)
        return std::nullopt;
    // "Podcast Episode", "podcast_episode" and "podcast-episode" are one type.
    QString type;
    // Lower case comes first, then everything but letters and digits is dropped, so the names
    // compared below must be written in that reduced form. A type made of punctuation alone ends
    // up empty and matches none of them.
    for (const QChar c : rawType->toLower()) {
        if (c.isLetterOrNumber())
            type.append(c);
    }
    // Compares the whole reduced name, so "songbook" is not taken for "song". Singular and plural
    // have to be listed separately.
    const auto is = [&type](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (type == QLatin1String(name))
                return true;
        }
        return false;
    };

    // Passes a parser's rejection on as no value, so for the caller a broken entry looks the same
    // as one of unknown type and is skipped in the same way.
    const auto wrap = [](auto parsed, auto make) -> std::optional<SearchResultItem> {
        if (!parsed)
            return std::nullopt;
        return make(std::move(*parsed));
    };
    if (is({"song", "songs"}))
        return wrap(parseSearchSong(object, std::nullopt), &SearchResultItem::song);
    if (is({"video", "videos"}))
        return wrap(parseSearchSong(object, MusicVideoType::omv), &SearchResultItem::video);
    if (is({"album", "albums"}))
        return wrap(parseSearchAlbum(object), &SearchResultItem::album);
    // Same reader as for albums; only the wrapping makes the result an audiobook.
    if (is({"audiobook", "audiobooks"}))
        return wrap(parseSearchAlbum(object), &SearchResultItem::audiobook);
    if (is({"artist", "artists"}))
        return wrap(parseSearchArtist(object, ArtistProfileKind::artist), &SearchResultItem::artist);
    if (is({"profile", "profiles"}))
        return wrap(parseSearchArtist(object, ArtistProfileKind::profile), &SearchResultItem::profile);
    if (is({"playlist", "playlists"}))
        return wrap(parseSearchPlaylist(object), &SearchResultItem::playlist);
    // A bare "podcast" or "show" means the show. An episode has to say "episode" in its type.
    if (is({"podcast", "podcastshow", "podcastshows", "show"}))
        return wrap(parseSearchPodcastShow(object), &SearchResultItem::podcastShow);
    if (is({"episode", "podcastepisode", "podcastepisodes"}))
        return wrap(parseSearchPodcastEpisode(object), &SearchResultItem::podcastEpisode);
    return std::nullopt;
}

// Reads a song or a video, which differ only in `defaultMusicVideoType`: it is empty for songs and
// set for videos. Id, title and videoId are required, and the rest has fallbacks or stays unset.
std::optional<Song> MockUITestYTMusicClient::parseSearchSong(const JsonValue &object,
                                                             std::optional<MusicVideoType> defaultMusicVideoType)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    std::optional<QString> videoId = mockfixture::string(object, "videoId");
    if (!id || !title || !videoId)
        return std::nullopt;

    Song song;
    song.id = std::move(*id);
    song.title = std::move(*title);
    song.videoId = std::move(*videoId);

    const QStringList names = parseArtistNames(object);
    // Artist ids count the position within this song, starting at 0. The first artists of two
    // songs therefore get the same id even when their names differ.
    for (qsizetype k = 0; k < names.size(); ++k)
        song.artists.append(mockfixture::artist(mockfixture::numbered("mock-search-artist-", k), names[k]));
    // Keeps the artist list from being empty. `names` itself stays empty, and the album made below
    // relies on that for its own fallback.
    if (song.artists.isEmpty())
        song.artists.append(mockfixture::artist(QStringLiteral("mock"), QStringLiteral("Unknown")));

    const JsonValue album = object["album"];
    // A nested album object rules out the flat keys, even when it is rejected: with `{"album":
    // {"id": "x"}}` the song has no album, though "albumId" and "albumTitle" may stand beside it.
    if (album.isObject()) {
        song.album = parseSearchAlbum(album);
    } else {
        std::optional<QString> albumId = mockfixture::string(object, "albumId");
        std::optional<QString> albumTitle = mockfixture::string(object, "albumTitle");
        // Both flat keys are needed; one alone makes no album.
        if (albumId && albumTitle) {
            Album made;
            made.id = std::move(*albumId);
            made.title = std::move(*albumTitle);
            // The album gets the first artist only, so a song by A and B ends up on an album by A.
            const QString artistName = names.isEmpty() ? QStringLiteral("Unknown") : names.first();
            made.artists = QList<Artist>{mockfixture::inlineArtist(artistName, QStringLiteral("mock-search-album"))};
            song.album = std::move(made);
        }
    }

    // The default stays in place unless the object names a type that is recognised. An unknown
    // name does not clear it.
    song.musicVideoType = defaultMusicVideoType;
    if (const std::optional<QString> raw = mockfixture::string(object, "musicVideoType")) {
        if (const std::optional<MusicVideoType> type = fromRawValue<MusicVideoType>(*raw))
            song.musicVideoType = type;
    }
    // A number and a numeric text are both accepted, so 215.5 and "215.5" give the same duration.
    song.duration = parseDouble(object["duration"]);
    song.thumbnailURL = parseURL(object["thumbnailURL"]);
    // A song is playable unless the fixture says otherwise.
    song.isPlayable = mockfixture::boolean(object, "isPlayable").value_or(true);
    // Only the caller's default marks a video, never the parsed video type.
    song.hasVideo = mockfixture::boolean(object, "hasVideo");
    // This tests whether a value is present, not whether it is true. An explicit `"hasVideo":
    // false` in the "videos" list stays false, an absent one becomes true there, and in the
    // "songs" list it stays unset.
    if (!song.hasVideo && defaultMusicVideoType)
        song.hasVideo = true;
    song.isExplicit = mockfixture::boolean(object, "isExplicit");
    return song;
}

// Reads albums, audiobooks and the album nested in a song. Id and title are required.
std::optional<Album> MockUITestYTMusicClient::parseSearchAlbum(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    Album album;
    album.id = std::move(*id);
    album.title = std::move(*title);
    const QStringList names = parseArtistNames(object);
    // Without names the artists stay unset, which the model keeps apart from an empty list.
    if (!names.isEmpty()) {
        QList<Artist> artists;
        for (const QString &name : names)
            artists.append(mockfixture::inlineArtist(name, QStringLiteral("mock-search-album")));
        album.artists = std::move(artists);
    }
    album.thumbnailURL = parseURL(object["thumbnailURL"]);
    // The year is read as text, so "2024" is taken and the number 2024 counts as absent, whereas
    // the track count below may be either.
    album.year = mockfixture::string(object, "year");
    album.trackCount = parseInt(object["trackCount"]);
    return album;
}

// Reads an artist or a profile. The kind comes from the caller, that is from the list or type the
// entry stood under, and not from a field of the object.
std::optional<Artist> MockUITestYTMusicClient::parseSearchArtist(const JsonValue &object, ArtistProfileKind profileKind)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> name = mockfixture::string(object, "name");
    // "title" stands in only when there is no "name" text; where both are given, "name" wins.
    if (!name)
        name = mockfixture::string(object, "title");
    if (!id || !name)
        return std::nullopt;
    Artist artist = mockfixture::artist(std::move(*id), std::move(*name));
    artist.thumbnailURL = parseURL(object["thumbnailURL"]);
    artist.subtitle = mockfixture::string(object, "subtitle");
    artist.profileKind = profileKind;
    return artist;
}

// Reads a playlist found by a search. Id and title are required; unlike the library reader it also
// takes a description, a thumbnail and the right to delete.
std::optional<Playlist> MockUITestYTMusicClient::parseSearchPlaylist(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    Playlist playlist;
    playlist.id = std::move(*id);
    playlist.title = std::move(*title);
    playlist.description = mockfixture::string(object, "description");
    playlist.thumbnailURL = parseURL(object["thumbnailURL"]);
    playlist.trackCount = parseInt(object["trackCount"]);
    if (const std::optional<QString> author = mockfixture::string(object, "author"))
        playlist.author = mockfixture::inlineArtist(*author, QStringLiteral("mock-search-playlist-author"));
    // Not deletable unless the fixture says so.
    playlist.canDelete = mockfixture::boolean(object, "canDelete").value_or(false);
    return playlist;
}

// Id and title are required. The author is kept as plain text here, not made into an artist as it
// is for a playlist.
std::optional<PodcastShow> MockUITestYTMusicClient::parseSearchPodcastShow(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    PodcastShow show;
    show.id = std::move(*id);
    show.title = std::move(*title);
    show.author = mockfixture::string(object, "author");
    show.description = mockfixture::string(object, "description");
    show.thumbnailURL = parseURL(object["thumbnailURL"]);
    show.episodeCount = parseInt(object["episodeCount"]);
    return show;
}

// Id and title are required; the other texts stay unset when absent.
std::optional<PodcastEpisode> MockUITestYTMusicClient::parseSearchPodcastEpisode(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    PodcastEpisode episode;
    episode.id = std::move(*id);
    episode.title = std::move(*title);
    episode.showTitle = mockfixture::string(object, "showTitle");
    episode.showBrowseId = mockfixture::string(object, "showBrowseId");
    episode.description = mockfixture::string(object, "description");
    episode.publishedDate = mockfixture::string(object, "publishedDate");
    // The display text of the length and the seconds below are separate fields. Neither is worked
    // out from the other, so a fixture that needs both has to give both.
    episode.duration = mockfixture::string(object, "duration");
    episode.thumbnailURL = parseURL(object["thumbnailURL"]);
    episode.durationSeconds = parseInt(object["durationSeconds"]);
    // Progress and played state have no unset form here: an episode that mentions neither is
    // unplayed, at 0.
    episode.playbackProgress = parseDouble(object["playbackProgress"]).value_or(0);
    episode.isPlayed = mockfixture::boolean(object, "isPlayed").value_or(false);
    return episode;
}

// Takes the names from an "artists" list of texts, from an "artists" list of objects with "name",
// or from the single "artist" text, in this order.
QStringList MockUITestYTMusicClient::parseArtistNames(const JsonValue &object)
{
    const JsonValue artists = object["artists"];
    if (artists.isArray()) {
        // An empty array passes as all texts, so `"artists": []` yields no names and "artist" is
        // not consulted.
        bool allStrings = true;
        for (const JsonValue element : artists.elements())
            allStrings = allStrings && element.isString();
        if (allStrings) {
            QStringList names;
            for (const JsonValue element : artists.elements())
                names.append(element.toString());
            return names;
        }
        // Objects without a "name" text are left out. If none has one the result is empty, again
        // without a look at "artist".
        if (mockfixture::isArrayOfObjects(artists)) {
            QStringList names;
            for (const JsonValue element : artists.elements()) {
                if (std::optional<QString> name = mockfixture::string(element, "name"))
                    names.append(std::move(*name));
            }
            return names;
        }
    }
    // Reached when "artists" is absent, is no array, or mixes texts with objects.
    if (std::optional<QString> single = mockfixture::string(object, "artist"))
        return {std::move(*single)};
    return {};
}

// Anything but text counts as absent. The text goes through the conversion the models use for
// stored URLs.
std::optional<QUrl> MockUITestYTMusicClient::parseURL(const JsonValue &value)
{
    const std::optional<QString> text = value.string();
    if (!text)
        return std::nullopt;
    return modeljson::urlFromStoredText(*text);
}

// Accepts a JSON number or a text. Fractions of a number are cut towards zero, so 12.9 gives 12
// and -1.5 gives -1. A text goes to the strict reader and is not cut here.
std::optional<qint64> MockUITestYTMusicClient::parseInt(const JsonValue &value)
{
    if (value.isNumber()) {
        // The exact value is tried first because a double can't hold each integer above 2^53;
        // going through one could change a large count.
        if (const std::optional<qint64> exact = value.integer())
            return exact;
        const std::optional<double> number = value.number();
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        const double truncated = std::trunc(*number);
        // 2^63 itself is out of range; -2^63 is not.
        constexpr double limit = 9223372036854775808.0;
        if (truncated < -limit || truncated >= limit)
            return std::nullopt;
        // The cast comes after the range check, since converting a double that does not fit the
        // integer type is undefined behaviour.
        return qint64(truncated);
    }
    if (const std::optional<QString> text = value.string())
        return parseStrictInteger(QStringView(*text));
    return std::nullopt;
}

// Accepts a JSON number or a text that is a number from its first to its last character. Empty
// text gives no value, which also makes the look at the first character below valid.
std::optional<double> MockUITestYTMusicClient::parseDouble(const JsonValue &value)
{
    if (value.isNumber())
        return value.number();
    const std::optional<QString> text = value.string();
    if (!text || text->isEmpty())
        return std::nullopt;
    // Has to stay a named variable: `begin`, `end` and `stop` point into its bytes.
    const QByteArray bytes = text->toUtf8();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes no leading "+"; a floating-point text may have one.
    if (*begin == '+') {
        // "+5" is read as 5. A lone "+" and "+-5" are refused here; without the test for "-", the
        // latter would pass as -5.
        ++begin;
        if (begin == end || *begin == '-')
            return std::nullopt;
    }
    double result = 0;
    const auto [stop, error] = std::from_chars(begin, end, result);
    // Requiring `stop` to reach the end refuses trailing text, as in "3.5s". The finite check is
    // needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || stop != end || !std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace tamro
