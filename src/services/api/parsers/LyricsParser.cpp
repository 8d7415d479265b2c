/*
 * Turns response trees into plain or timed lyrics. Plain lyrics take two steps:
 * extractLyricsBrowseId takes a page id from the "next" response, and parse reads the text from
 * the response browsed with that id. Timed lines need just the "next" response. Tabs and shelves
 * are reached by fixed paths, while the timed model is searched for through the whole tree. The
 * functions share no state, and a missing or wrongly typed part gives an empty result instead of
 * an error.
 */
#include "services/api/parsers/LyricsParser.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/StrictInteger.h"
#include "services/api/parsers/ParserSupport.h"

namespace tamro::LyricsParser {

using namespace parser_support;

namespace lyrics_detail {

Lyrics parseLyricsFromShelf(const JsonValue &shelf)
{
    Lyrics lyrics;
    if (const JsonValue runs = shelf["description"]["runs"]; isObjectArray(runs))
        lyrics.text = ParsingHelpers::joinedRunText(runs);
    // A source without text is no lyrics.
    if (lyrics.text.isEmpty())
        return {};
    if (const JsonValue footerRuns = shelf["footer"]["runs"]; isObjectArray(footerRuns))
        lyrics.source = ParsingHelpers::joinedRunText(footerRuns);
    return lyrics;
}

// Depth first: an object's own "timedLyricsModel" before anything below it.
JsonValue findTimedLyricsModel(const JsonValue &value)
{
    if (value.isObject()) {
        if (const JsonValue model = value["timedLyricsModel"]; model.isObject())
            return model;
        // A "timedLyricsModel" that is not an object is no match, but it is still searched here
        // like any other member.
        for (const auto &member : value.members()) {
            if (const JsonValue found = findTimedLyricsModel(member.value); found.exists())
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (const JsonValue found = findTimedLyricsModel(element); found.exists())
                return found;
        }
    }
    return {};
}

// Whole milliseconds sent as text; numbers sent as JSON numbers do not count.
std::optional<qint64> millisecondsText(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return parseStrictInteger(value.stringView());
}

} // namespace lyrics_detail

using namespace lyrics_detail;

std::optional<QString> extractLyricsBrowseId(const JsonValue &nextResponse)
{
    const JsonValue tabs = nextResponse.path("contents", "singleColumnMusicWatchNextResultsRenderer", "tabbedRenderer",
                                             "watchNextTabbedResultsRenderer", "tabs");
    if (!isObjectArray(tabs)) {
        qCDebug(lcAPI, "LyricsParser: Failed to extract lyrics browse ID structure");
        return std::nullopt;
    }
    for (const JsonValue tab : tabs.elements()) {
        // A tab without a readable id is passed over, so a lyrics tab is found by its id prefix
        // and not by its position.
        auto browseId = textOf(tab.path("tabRenderer", "endpoint", "browseEndpoint", "browseId"));
        if (browseId && browseId->startsWith(u"MPLYt"))
            return browseId;
    }
    return std::nullopt;
}

Lyrics parse(const JsonValue &browseResponse)
{
    const JsonValue sections = browseResponse.path("contents", "sectionListRenderer", "contents");
    if (!isObjectArray(sections))
        return {};
    // The first description shelf decides: if it has no text the result is empty lyrics, and later
    // shelves are not looked at.
    for (const JsonValue section : sections.elements()) {
        if (const JsonValue shelf = section["musicDescriptionShelfRenderer"]; shelf.isObject())
            return parseLyricsFromShelf(shelf);
    }
    return {};
}

std::optional<SyncedLyrics> extractTimedLyrics(const JsonValue &nextResponse)
{
    // A tree without a model ends at the check below too, as an absent value is no array.
    const JsonValue entries = findTimedLyricsModel(nextResponse)["lyricsData"];
    if (!isObjectArray(entries))
        return std::nullopt;
    SyncedLyrics lyrics;
    lyrics.source = QStringLiteral("YTMusic");
    lyrics.lines.reserve(entries.size());
    for (const JsonValue entry : entries.elements()) {
        const auto text = textOf(entry["lyricLine"]);
        const auto start = millisecondsText(entry["startTimeMs"]);
        // Text and start time are required, the duration is not: "startTimeMs" of "1200" without
        // "durationMs" gives time 1200 and duration 0, while a start sent as the JSON number 1200
        // drops the entry. Lines keep the response's order and are not sorted by time.
        if (!text || !start)
            continue;
        SyncedLyricLine line;
        // The id is new on each parse, so the same line parsed twice cannot be matched by it.
        line.id = QUuid::createUuid();
        line.timeInMs = *start;
        line.duration = millisecondsText(entry["durationMs"]).value_or(0);
        line.text = *text;
        lyrics.lines.append(std::move(line));
    }
    if (lyrics.lines.isEmpty())
        return std::nullopt;
    return lyrics;
}

} // namespace tamro::LyricsParser
