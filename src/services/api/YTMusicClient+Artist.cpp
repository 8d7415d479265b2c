/*
 * Loads artist pages and the full lists behind them, sending requests through the client's
 * request() and leaving the reading of most answers to ArtistParser. getArtist() may need a second
 * request: songs that arrive without a duration are looked up together through
 * fetchSongDurations() and completed in place. That lookup is optional, so its failure leaves gaps
 * but does not fail the page, while cancellation ends the whole call. The song, discography and
 * episode lists share requestArtistList() and differ in the parser they apply.
 */
#include "services/api/YTMusicClient.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ArtistDetail.h"
#include "services/api/parsers/ArtistParser.h"

#include <QJsonArray>

namespace tamro {

namespace {

// Gives key names without their values, for example "[contents, header]", so the log shows the
// shape of an answer and not its content. A value without keys gives "[]".
QString topLevelKeysText(const JsonValue &value)
{
    QStringList keys;
    for (const std::string_view key : value.keys())
        keys.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

Task<ArtistDetail> YTMusicClient::getArtist(QString id)
{
    apilog::debug("Fetching artist: %s", qUtf8Printable(id));
    const QJsonObject body{{QStringLiteral("browseId"), id}};
    RequestOptions options;
    options.ttl = 3600.0;
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);
    const JsonValue root = response->root();
    apilog::debug("Artist response top-level keys: %s", qUtf8Printable(topLevelKeysText(root)));
    // The requested id is passed along because the parser works on the answer alone otherwise.
    ArtistDetail detail = ArtistParser::parseArtistDetail(root, id);

    // Gathers the ids first, so that one request can cover every song without a duration.
    QStringList missing;
    for (const Song &song : std::as_const(detail.songs)) {
        if (!song.duration)
            missing.append(song.videoId);
    }
    // When no duration is missing, the second request is skipped.
    if (!missing.isEmpty()) {
        QMap<QString, double> durations;
        std::exception_ptr failure;
        try {
            durations = co_await fetchSongDurations(missing);
        } catch (const CancellationError &) {
            // Must come before the general handler, which would otherwise take cancellation for a
            // failed lookup and let the call continue.
            throw;
        } catch (...) {
            // Kept as a value: the page is still returned, with these songs left without a
            // duration.
            failure = std::current_exception();
        }
        if (failure) {
            apilog::debug("Best-effort duration fetch failed: %s", qUtf8Printable(localizedDescription(failure)));
        } else {
            // Iterates by non-const reference because the songs are changed inside detail.
            // Durations the page already gave are not overwritten, two entries with the same
            // videoId both get the value found, and an id absent from the answer stays unset.
            for (Song &song : detail.songs) {
                if (!song.duration) {
                    const auto it = durations.constFind(song.videoId);
                    if (it != durations.constEnd())
                        song.duration = *it;
                }
            }
        }
    }

    // These totals serve the log line below. They are qint64 to match its %lld placeholders;
    // passing another width through variable arguments would be undefined.
    qint64 albums = 0, albumSections = 0, playlists = 0, playlistSections = 0, artists = 0, artistSections = 0;
    // A section is counted under the first list type it yields; one that holds none of the three
    // types adds to no total.
    for (const ArtistDetailSection &section : std::as_const(detail.orderedSections)) {
        if (const QList<Album> *list = section.content.asAlbums()) {
            ++albumSections;
            albums += list->size();
        } else if (const QList<Playlist> *list = section.content.asPlaylists()) {
            ++playlistSections;
            playlists += list->size();
        } else if (const QList<Artist> *list = section.content.asArtists()) {
            ++artistSections;
            artists += list->size();
        }
    }
    apilog::info("Parsed artist '%s' with %lld songs, %lld albums across %lld album sections, %lld playlists across "
                 "%lld playlist sections and %lld related artists across %lld artist sections",
                 qUtf8Printable(detail.artist.name), qint64(detail.songs.size()), albums, albumSections, playlists,
                 playlistSections, artists, artistSections);
    co_return detail;
}

// Returns a map from videoId to seconds that may be incomplete: an id is missing when the answer
// has no usable entry for it, so callers must look up and not assume presence.
Task<QMap<QString, double>> YTMusicClient::fetchSongDurations(QStringList videoIds)
{
    QMap<QString, double> durations;
    // An empty list needs no request and gives an empty map.
    if (videoIds.isEmpty())
        co_return durations;
    const QJsonObject body{{QStringLiteral("videoIds"), QJsonArray::fromStringList(videoIds)}};
    RequestOptions options;
    options.ttl = 3600.0;
    const SharedJson response = co_await request(QStringLiteral("music/get_queue"), body, options);
    for (const JsonValue element : response->root()["queueDatas"].elements()) {
        const JsonValue content = element["content"];
        // An entry holds its renderer either directly or inside a wrapper's primaryRenderer; the
        // direct place is tried first, and both lead to the same fields.
        JsonValue renderer = content["playlistPanelVideoRenderer"];
        if (!renderer.isObject())
            renderer = content.path("playlistPanelVideoWrapperRenderer", "primaryRenderer", "playlistPanelVideoRenderer");
        const std::optional<QString> videoId = renderer["videoId"].string();
        const std::optional<QString> text = renderer.path("lengthText", "runs", 0, "text").string();
        // Without an id there is no key for the map, and without a length text there is nothing to
        // parse.
        if (!videoId || !text)
            continue;
        // Text that does not parse as a duration is left out rather than stored as zero. If an id
        // comes twice, the later entry replaces the earlier one.
        if (const std::optional<double> seconds = ParsingHelpers::parseDuration(*text))
            durations.insert(*videoId, *seconds);
    }
    // The left number counts distinct ids and the right one the ids asked for, so a repeated id
    // counts once on the left and twice on the right.
    apilog::debug("Fetched durations for %lld/%lld songs", qint64(durations.size()), qint64(videoIds.size()));
    co_return durations;
}

Task<SharedJson> YTMusicClient::requestArtistList(QString browseId, std::optional<QString> params)
{
    QJsonObject body{{QStringLiteral("browseId"), browseId}};
    // The field is left out when params is absent, not sent as null; a present but empty string is
    // still sent.
    if (params)
        body.insert(QStringLiteral("params"), *params);
    RequestOptions options;
    options.ttl = 3600.0;
    co_return co_await request(QStringLiteral("browse"), body, options);
}

Task<QList<Song>> YTMusicClient::getArtistSongs(QString browseId, std::optional<QString> params)
{
    apilog::debug("Fetching artist songs: %s", qUtf8Printable(browseId));
    const SharedJson response = co_await requestArtistList(browseId, params);
    // An empty list is a normal result here and is returned like any other.
    QList<Song> songs = ArtistParser::parseArtistSongs(response->root());
    apilog::info("Parsed %lld artist songs", qint64(songs.size()));
    co_return songs;
}

Task<QList<Album>> YTMusicClient::getArtistDiscography(QString browseId, std::optional<QString> params)
{
    apilog::debug("Fetching artist discography: %s", qUtf8Printable(browseId));
    // Takes the same path as getArtistSongs(); what makes the answer a list of albums is the
    // parser applied to it.
    const SharedJson response = co_await requestArtistList(browseId, params);
    QList<Album> albums = ArtistParser::parseArtistDiscography(response->root());
    apilog::info("Parsed %lld discography albums", qint64(albums.size()));
    co_return albums;
}

Task<QList<ArtistEpisode>> YTMusicClient::getArtistEpisodesList(QString browseId, std::optional<QString> params)
{
    apilog::debug("Fetching artist episodes list: %s", qUtf8Printable(browseId));
    const SharedJson response = co_await requestArtistList(browseId, params);
    // The episodes are read from a grid layout, hence a parser of their own.
    QList<ArtistEpisode> episodes = ArtistParser::parseArtistEpisodesGrid(response->root());
    apilog::info("Parsed %lld episodes", qint64(episodes.size()));
    co_return episodes;
}

} // namespace tamro
