/*
 * Turns the playlist panel of a radio response into songs plus the token of the next portion. Both
 * entry points differ only in where they find the panel; from there the same two helpers read its
 * entries and its continuation data. A panel whose contents are not an array of objects gives a
 * result with no songs and no token, so a caller sees an empty portion instead of an error.
 */
#include "services/api/parsers/RadioQueueParser.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/SongMetadataParser.h"

namespace tamro::RadioQueueParser {

using namespace parser_support;

namespace radio_detail {

// Skips entries that give no video id, so the result can be shorter than `entries`. Songs that
// occur twice are kept twice.
QList<Song> parseSongs(const JsonValue &entries)
{
    QList<Song> songs;
    songs.reserve(entries.size());
    for (const JsonValue entry : entries.elements()) {
        const JsonValue renderer = SongMetadataParser::panelVideoRenderer(entry);
        const auto videoId = textOf(renderer["videoId"]);
        if (!videoId)
            continue;
        Song song;
        // The video id doubles as the song's id, which is why an entry without one cannot become a
        // song.
        song.id = *videoId;
        song.videoId = *videoId;
        song.title = SongMetadataParser::parseTitle(renderer);
        song.artists = SongMetadataParser::parseArtists(renderer);
        song.duration = SongMetadataParser::parseDuration(renderer);
        song.thumbnailURL = SongMetadataParser::parseThumbnail(renderer);
        // Set for each song without looking at the renderer.
        song.isPlayable = true;
        song.likeStatus = SongMetadataParser::parseLikeStatus(renderer);
        song.isExplicit = ParsingHelpers::extractIsExplicit(renderer);
        songs.append(std::move(song));
    }
    return songs;
}

// Only the radio form of continuation data carries a token here.
std::optional<QString> radioContinuation(const JsonValue &panel)
{
    const JsonValue continuations = panel["continuations"];
    if (!isObjectArray(continuations) || continuations.size() == 0)
        return std::nullopt;
    // Only the first continuation entry is read; a token in a later one is not found.
    return textOf(continuations[0]["nextRadioContinuationData"]["continuation"]);
}

} // namespace radio_detail

using namespace radio_detail;

RadioQueueResult parse(const JsonValue &response)
{
    const JsonValue panel = SongMetadataParser::watchNextQueuePanel(response);
    const JsonValue contents = panel["contents"];
    if (!isObjectArray(contents)) {
        qCDebug(lcAPI, "RadioQueueParser: Failed to parse radio queue structure. Top keys: %s",
                qUtf8Printable(sortedKeyList(response)));
        return {};
    }
    return RadioQueueResult{parseSongs(contents), radioContinuation(panel)};
}

RadioQueueResult parseContinuation(const JsonValue &response)
{
    const JsonValue panel = response["continuationContents"]["playlistPanelContinuation"];
    const JsonValue contents = panel["contents"];
    if (!isObjectArray(contents))
        return {};
    return RadioQueueResult{parseSongs(contents), radioContinuation(panel)};
}

} // namespace tamro::RadioQueueParser
