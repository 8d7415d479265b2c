// Track rows of playlist and album pages, their next-page tokens and the
// replies to next-page requests.

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/api/parsers/PlaylistParserInternal.h"

namespace tamro::PlaylistParser {

namespace playlist_tracks_detail {

using parser_support::isObjectArray;
using parser_support::keyList;
using parser_support::textOf;

// The deep search looks at ten levels below the page's contents, 0 to 9.
constexpr int kMaxTrackSearchDepth = 9;

// Gives the printf-style log calls a C string for %s; the literals live for the whole run, so the
// pointer stays valid.
const char *boolText(bool value)
{
    return value ? "true" : "false";
}

bool isObject(const JsonValue &value)
{
    return value.isObject();
}

// A list of objects, else absent.
JsonValue objectList(const JsonValue &value)
{
    return isObjectArray(value) ? value : JsonValue();
}

// Serves both the single-column and the two-column renderer, since each keeps its page under
// "tabs". Only the first tab is read. A missing step gives an absent value, so callers can go on
// reading from it without a check of their own.
JsonValue firstTabSectionList(const JsonValue &renderer)
{
    const JsonValue tabs = renderer["tabs"];
    if (!isObjectArray(tabs) || tabs.size() == 0)
        return {};
    const JsonValue list = tabs[0].path("tabRenderer", "content", "sectionListRenderer");
    return isObject(list) ? list : JsonValue();
}

// A row that is not a track gives nothing. That includes the trailing "continuationItemRenderer"
// row carrying the next-page token, which is why one row list can be handed to both this reader
// and extractTokenFromContents.
std::optional<Song> parseTrackItem(const JsonValue &row, const std::optional<QUrl> &fallbackThumbnailURL)
{
    const JsonValue renderer = row["musicResponsiveListItemRenderer"];
    if (!isObject(renderer))
        return std::nullopt;
    auto videoId = ParsingHelpers::extractVideoId(renderer);
    if (!videoId)
        return std::nullopt;

    Song song;
    song.id = *videoId;
    song.videoId = *videoId;
    song.title = ParsingHelpers::extractTitleFromFlexColumns(renderer).value_or(QStringLiteral("Unknown"));
    song.artists = ParsingHelpers::extractArtistsFromFlexColumns(renderer);
    song.album = ParsingHelpers::extractAlbumFromFlexColumns(renderer);
    song.duration = ParsingHelpers::extractDurationFromFlexColumns(renderer);
    song.thumbnailURL = parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
    // The fallback is supplied for first pages only; rows of further pages pass none and may end
    // up without artwork.
    if (!song.thumbnailURL)
        song.thumbnailURL = fallbackThumbnailURL;
    song.isPlayable = ParsingHelpers::isPlayableMusicItem(renderer);
    song.musicVideoType = ParsingHelpers::extractMusicVideoType(renderer);
    song.isExplicit = ParsingHelpers::extractIsExplicit(renderer);
    song.playlistSetVideoId = ParsingHelpers::extractPlaylistSetVideoId(renderer);
    auto creditsVideoId = ParsingHelpers::extractTrackCreditsVideoId(renderer);
    // Stored only when the credits name a different video: row id "a" with credits id "b" stores
    // "b", while "a" with "a" leaves the field unset. An unset field therefore covers both no
    // credits id and the same id.
    if (creditsVideoId && *creditsVideoId != *videoId)
        song.audioTrackVideoId = std::move(creditsVideoId);
    return song;
}

// Adds to the list it is given and does not clear it, so callers can gather several shelves into
// one list in page order.
void appendTrackRows(const JsonValue &rows, const std::optional<QUrl> &fallbackThumbnailURL, QList<Song> &tracks)
{
    for (const JsonValue row : rows.elements()) {
        if (auto song = parseTrackItem(row, fallbackThumbnailURL))
            tracks.append(std::move(*song));
    }
}

// Used for further pages, where no page artwork is at hand to fill in for rows that lack their
// own.
QList<Song> parseTracksFromContents(const JsonValue &rows)
{
    QList<Song> tracks;
    if (isObjectArray(rows))
        appendTrackRows(rows, std::nullopt, tracks);
    return tracks;
}

// Recognises a suggestion shelf by its visible text, ignoring case. "Suggestions for you" matches
// through the substring test, but "suggested" must be the whole text, so "Suggested by friends"
// does not match. A shelf without readable text counts as an ordinary one.
bool isSuggestedShelfRenderer(const JsonValue &shelf)
{
    const std::optional<QString> texts[] = {
        internal::extractText(shelf["title"]),
        internal::extractText(shelf["header"]),
        internal::extractFirstText(shelf["strapline"]),
    };
    for (const auto &text : texts) {
        if (!text)
            continue;
        const QString folded = text->trimmed().toLower();
        if (folded == u"suggestions" || folded == u"suggested" || folded.contains(u"suggestion"))
            return true;
    }
    return false;
}

// Tests for the key alone: a playlist shelf with no rows still counts. Token lookup relies on this
// to notice a playlist whose shelf has ended.
bool containsPlaylistShelf(const JsonValue &sections)
{
    for (const JsonValue section : sections.elements()) {
        if (section.contains("musicPlaylistShelfRenderer"))
            return true;
    }
    return false;
}

// Rows of several playlist shelves are joined in section order. An empty result tells
// parsePlaylistTracks to try the next page layout.
QList<Song> parseTracksFromSections(const JsonValue &sections, const std::optional<QUrl> &fallbackThumbnailURL)
{
    QList<Song> tracks;
    for (const JsonValue section : sections.elements()) {
        const JsonValue shelf = section["musicPlaylistShelfRenderer"];
        if (isObject(shelf))
            appendTrackRows(objectList(shelf["contents"]), fallbackThumbnailURL, tracks);
    }
    if (!tracks.isEmpty())
        return tracks;
    // Plain shelves count only when there is no playlist shelf with rows; the
    // service appends suggestion shelves that are not part of the playlist.
    for (const JsonValue section : sections.elements()) {
        const JsonValue shelf = section["musicShelfRenderer"];
        if (isObject(shelf) && !isSuggestedShelfRenderer(shelf))
            appendTrackRows(objectList(shelf["contents"]), fallbackThumbnailURL, tracks);
    }
    return tracks;
}

// Last resort of parsePlaylistTracks for pages in an unfamiliar layout. An object's own "contents"
// is tried before its members, and the first member that yields tracks ends the search, so rows
// from unrelated branches are not mixed. Past the depth limit the result is empty, which bounds
// the recursion.
QList<Song> findTracksRecursively(const JsonValue &object, int depth, const std::optional<QUrl> &fallbackThumbnailURL)
{
    QList<Song> tracks;
    if (depth > kMaxTrackSearchDepth)
        return tracks;
    const JsonValue rows = object["contents"];
    if (isObjectArray(rows)) {
        appendTrackRows(rows, fallbackThumbnailURL, tracks);
        if (!tracks.isEmpty())
            return tracks;
    }
    // When "contents" held no track rows, this loop visits it again as an ordinary member and so
    // reaches rows nested inside its sections.
    for (const auto &[key, value] : object.members()) {
        Q_UNUSED(key);
        if (value.isObject()) {
            tracks = findTracksRecursively(value, depth + 1, fallbackThumbnailURL);
        } else if (isObjectArray(value)) {
            // Elements of one array are siblings, such as the sections of a page, so their tracks
            // are added together; the stop at the first hit applies between members, not between
            // elements.
            for (const JsonValue element : value.elements())
                tracks += findTracksRecursively(element, depth + 1, fallbackThumbnailURL);
        }
        if (!tracks.isEmpty())
            return tracks;
    }
    return tracks;
}

// --- tokens ----------------------------------------------------------------

std::optional<QString> extractTokenFromRenderer(const JsonValue &renderer)
{
    // The token hangs on the renderer itself, in the first entry of its "continuations". An empty
    // list has to be turned away before entry 0 is read.
    const JsonValue continuations = renderer["continuations"];
    if (!isObjectArray(continuations) || continuations.size() == 0)
        return std::nullopt;
    return textOf(continuations[0].path("nextContinuationData", "continuation"));
}

// In this format the token is a row of its own at the end of the list. With 101 rows, only index
// 100 is examined; if that is an ordinary track there is no token, which means the list is
// complete.
std::optional<QString> extractTokenFromContents(const JsonValue &rows)
{
    if (!isObjectArray(rows) || rows.size() == 0)
        return std::nullopt;
    auto token = textOf(rows[rows.size() - 1].path("continuationItemRenderer", "continuationEndpoint",
                                                  "continuationCommand", "token"));
    if (token)
        qCDebug(lcAPI, "Found continuation token in continuationItemRenderer (2025 format)");
    return token;
}

// Follows the same priority as parseTracksFromSections: all playlist shelves are tried before any
// plain shelf. Within a shelf, the token on the shelf goes before the one in its last row.
std::optional<QString> extractTokenFromSectionContents(const JsonValue &sections)
{
    for (const JsonValue section : sections.elements()) {
        const JsonValue shelf = section["musicPlaylistShelfRenderer"];
        if (!isObject(shelf))
            continue;
        qCDebug(lcAPI, "Found musicPlaylistShelfRenderer, has continuations: %s",
                boolText(shelf.contains("continuations")));
        if (auto token = extractTokenFromRenderer(shelf)) {
            qCDebug(lcAPI, "Found continuation token in musicPlaylistShelfRenderer (legacy format)");
            return token;
        }
        if (auto token = extractTokenFromContents(shelf["contents"]))
            return token;
    }
    for (const JsonValue section : sections.elements()) {
        const JsonValue shelf = section["musicShelfRenderer"];
        // A suggestion shelf can have a token too, but following it would load more suggestions
        // and not more of the playlist.
        if (!isObject(shelf) || isSuggestedShelfRenderer(shelf))
            continue;
        qCDebug(lcAPI, "Found musicShelfRenderer, has continuations: %s", boolText(shelf.contains("continuations")));
        if (auto token = extractTokenFromRenderer(shelf)) {
            qCDebug(lcAPI, "Found continuation token in musicShelfRenderer");
            return token;
        }
        if (auto token = extractTokenFromContents(shelf["contents"]))
            return token;
    }
    return std::nullopt;
}

// The token of a section list: its shelves first. A playlist shelf that has
// ended its list is the authority, so the list's own token is then ignored.
std::optional<QString> tokenOfSectionList(const JsonValue &sectionList, const char *listLevelMessage)
{
    const JsonValue sections = sectionList["contents"];
    if (isObjectArray(sections)) {
        if (auto token = extractTokenFromSectionContents(sections))
            return token;
        if (containsPlaylistShelf(sections))
            return std::nullopt;
    }
    // Reached when no shelf gave a token and no section is a playlist shelf. With plain shelves
    // alone, a token in the section list's own "continuations" is therefore used; with one
    // playlist shelf among them the function has already returned nothing.
    auto token = extractTokenFromRenderer(sectionList);
    if (token)
        qCDebug(lcAPI, "%s", listLevelMessage);
    return token;
}

std::optional<QString> extractTokenFromSingleColumnRenderer(const JsonValue &contents)
{
    const JsonValue sectionList = internal::singleColumnSectionList(contents);
    if (!sectionList.exists())
        return std::nullopt;
    return tokenOfSectionList(sectionList, "Found continuation token at sectionListRenderer level");
}

std::optional<QString> extractTokenFromSecondaryContents(const JsonValue &twoColumn)
{
    const JsonValue sectionList = twoColumn.path("secondaryContents", "sectionListRenderer");
    if (!isObject(sectionList))
        return std::nullopt;
    const JsonValue sections = sectionList["contents"];
    if (isObjectArray(sections))
        qCDebug(lcAPI, "Found secondaryContents with %lld sections", qint64(sections.size()));
    return tokenOfSectionList(sectionList,
                              "Found continuation token at secondaryContents sectionListRenderer level (section-level)");
}

// Goes section by section and accepts tokens held in a shelf's own "continuations"; the first one
// found wins. It runs only after the secondary column gave no token.
std::optional<QString> extractTokenFromTabs(const JsonValue &twoColumn)
{
    const JsonValue sections = objectList(firstTabSectionList(twoColumn)["contents"]);
    if (!sections.exists())
        return std::nullopt;
    qCDebug(lcAPI, "Found twoColumnBrowseResultsRenderer tabs with %lld sections", qint64(sections.size()));
    for (const JsonValue section : sections.elements()) {
        const JsonValue shelf = section["musicShelfRenderer"];
        if (isObject(shelf)) {
            if (auto token = extractTokenFromRenderer(shelf)) {
                qCDebug(lcAPI, "Found continuation token in tabs musicShelfRenderer");
                return token;
            }
        }
        const JsonValue playlistShelf = section["musicPlaylistShelfRenderer"];
        if (isObject(playlistShelf)) {
            if (auto token = extractTokenFromRenderer(playlistShelf)) {
                qCDebug(lcAPI, "Found continuation token in tabs musicPlaylistShelfRenderer");
                return token;
            }
        }
    }
    return std::nullopt;
}

// The secondary column comes first, in step with parsePlaylistTracks, which also reads that column
// before the tabs. Changing one order without the other could pair the tracks of one column with
// the token of another.
std::optional<QString> extractTokenFromTwoColumnRenderer(const JsonValue &contents)
{
    const JsonValue twoColumn = contents["twoColumnBrowseResultsRenderer"];
    if (!isObject(twoColumn))
        return std::nullopt;
    qCDebug(lcAPI, "Found twoColumnBrowseResultsRenderer, keys: %s", qUtf8Printable(keyList(twoColumn.keys())));
    if (auto token = extractTokenFromSecondaryContents(twoColumn))
        return token;
    return extractTokenFromTabs(twoColumn);
}

// --- next-page replies -------------------------------------------------------

enum class ShelfPlace { continuationContents, sectionList };

// Reads one shelf stored under `key`. Nothing is returned when the shelf or its row list is
// missing; a row list in which no row is a track still gives a result, with empty tracks. `place`
// changes only the log text.
std::optional<PlaylistContinuationResponse> parseShelfContinuation(const JsonValue &object, std::string_view key,
                                                                   ShelfPlace place = ShelfPlace::continuationContents)
{
    const JsonValue shelf = object[key];
    const JsonValue rows = shelf["contents"];
    if (!isObject(shelf) || !isObjectArray(rows))
        return std::nullopt;
    // A string_view need not end in a null character, which %s requires; the QByteArray copy adds
    // one.
    const QByteArray keyText(key.data(), qsizetype(key.size()));
    if (place == ShelfPlace::sectionList)
        qCDebug(lcAPI, "Found %s in sectionListContinuation with %lld items", keyText.constData(), qint64(rows.size()));
    else
        qCDebug(lcAPI, "Found %s with %lld items", keyText.constData(), qint64(rows.size()));
    PlaylistContinuationResponse result;
    result.tracks = parseTracksFromContents(rows);
    result.continuationToken = extractTokenFromRenderer(shelf);
    if (!result.continuationToken)
        result.continuationToken = extractTokenFromContents(rows);
    return result;
}

// Merges all matching shelves of the reply into one page. Plain shelves are read only if the
// playlist shelves gave no tracks, as on a first page.
std::optional<PlaylistContinuationResponse> parseSectionListContinuation(const JsonValue &continuationContents)
{
    const JsonValue sectionList = continuationContents["sectionListContinuation"];
    const JsonValue sections = sectionList["contents"];
    if (!isObject(sectionList) || !isObjectArray(sections))
        return std::nullopt;
    qCDebug(lcAPI, "Found sectionListContinuation with %lld sections", qint64(sections.size()));

    PlaylistContinuationResponse result;
    auto collect = [&result](const PlaylistContinuationResponse &part) {
        result.tracks += part.tracks;
        // The first token wins: shelves with tokens none, "x", "y" give "x", while the tracks of
        // all three are kept.
        if (!result.continuationToken)
            result.continuationToken = part.continuationToken;
    };
    for (const JsonValue section : sections.elements()) {
        if (auto part = parseShelfContinuation(section, "musicPlaylistShelfRenderer", ShelfPlace::sectionList))
            collect(*part);
    }
    if (result.tracks.isEmpty()) {
        for (const JsonValue section : sections.elements()) {
            const JsonValue shelf = section["musicShelfRenderer"];
            if (!isObject(shelf) || isSuggestedShelfRenderer(shelf))
                continue;
            if (auto part = parseShelfContinuation(section, "musicShelfRenderer", ShelfPlace::sectionList))
                collect(*part);
        }
    }
    // As in tokenOfSectionList, the list's own token counts only when no playlist shelf is
    // present, since such a shelf without a token marks the end of the playlist.
    if (!result.continuationToken && !containsPlaylistShelf(sections))
        result.continuationToken = extractTokenFromRenderer(sectionList);
    // Without tracks the reply counts as unread, even if a token was found, and
    // parsePlaylistContinuation goes on to the append-action form.
    if (result.tracks.isEmpty())
        return std::nullopt;
    return result;
}

// The first form that is present wins, even with no tracks in it: a "musicShelfContinuation" with
// an empty row list ends the search here. An empty response tells the caller to try the other
// format.
PlaylistContinuationResponse parseContinuationContentsFormat(const JsonValue &response)
{
    const JsonValue continuationContents = response["continuationContents"];
    if (!isObject(continuationContents))
        return {};
    qCDebug(lcAPI, "Found continuationContents, keys: %s", qUtf8Printable(keyList(continuationContents.keys())));
    if (auto result = parseShelfContinuation(continuationContents, "musicShelfContinuation"))
        return *result;
    if (auto result = parseShelfContinuation(continuationContents, "musicPlaylistShelfContinuation"))
        return *result;
    if (auto result = parseSectionListContinuation(continuationContents))
        return *result;
    return {};
}

// Reads the first action alone; an append action further down the list is not looked at.
PlaylistContinuationResponse parse2025ContinuationFormat(const JsonValue &response)
{
    const JsonValue actions = response["onResponseReceivedActions"];
    if (!isObjectArray(actions) || actions.size() == 0)
        return {};
    const JsonValue items = actions[0].path("appendContinuationItemsAction", "continuationItems");
    if (!isObjectArray(items))
        return {};
    qCDebug(lcAPI, "Using 2025 format continuation response with %lld items", qint64(items.size()));
    // Tracks and token come from the same list: the trailing token row is skipped by the track
    // reader and picked up by the token reader.
    return PlaylistContinuationResponse{parseTracksFromContents(items), extractTokenFromContents(items)};
}

} // namespace playlist_tracks_detail

using namespace playlist_tracks_detail;

namespace internal {

JsonValue singleColumnSectionList(const JsonValue &contents)
{
    return firstTabSectionList(contents["singleColumnBrowseResultsRenderer"]);
}

JsonValue secondarySectionList(const JsonValue &contents)
{
    const JsonValue list = contents.path("twoColumnBrowseResultsRenderer", "secondaryContents", "sectionListRenderer");
    return isObject(list) ? list : JsonValue();
}

JsonValue twoColumnTabSectionList(const JsonValue &contents)
{
    return firstTabSectionList(contents["twoColumnBrowseResultsRenderer"]);
}

// The forms are tried in a fixed order, so an object with both "simpleText" and "runs" gives the
// simple text. Anything but an object has no text, and runs that join to an empty string count as
// absent, which lets callers move on to their next source.
std::optional<QString> extractText(const JsonValue &object)
{
    if (!isObject(object))
        return std::nullopt;
    if (auto text = textOf(object["simpleText"]))
        return text;
    if (auto text = textOf(object["content"]))
        return text;
    const JsonValue runs = object["runs"];
    if (isObjectArray(runs)) {
        QString joined = ParsingHelpers::joinedRunText(runs);
        if (!joined.isEmpty())
            return joined;
    }
    return std::nullopt;
}

// An object's own text goes before that of its members, and the first hit ends the walk. Bare
// strings do not count, as text is taken only from objects: ["Mix"] gives nothing,
// [{"simpleText":"Mix"}] gives "Mix".
std::optional<QString> extractFirstText(const JsonValue &value)
{
    if (value.isObject()) {
        if (auto text = extractText(value))
            return text;
        for (const auto &[key, member] : value.members()) {
            Q_UNUSED(key);
            if (auto text = extractFirstText(member))
                return text;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto text = extractFirstText(element))
                return text;
        }
    }
    return std::nullopt;
}

// Tries the known layouts in turn and takes the first that yields tracks, so a page with rows in
// two layouts is not counted twice. Only when all of them are empty does the deep search run.
QList<Song> parsePlaylistTracks(const JsonValue &response, const std::optional<QUrl> &fallbackThumbnailURL)
{
    const JsonValue contents = response["contents"];
    const JsonValue sectionLists[] = {singleColumnSectionList(contents), secondarySectionList(contents),
                                      twoColumnTabSectionList(contents)};
    for (const JsonValue &sectionList : sectionLists) {
        const JsonValue sections = sectionList["contents"];
        if (!isObjectArray(sections))
            continue;
        QList<Song> tracks = parseTracksFromSections(sections, fallbackThumbnailURL);
        if (!tracks.isEmpty())
            return tracks;
    }
    if (!isObject(contents))
        return {};
    for (const auto &[key, value] : contents.members()) {
        Q_UNUSED(key);
        if (!value.isObject())
            continue;
        // Each member of "contents" starts its own search at depth 0, so the depth limit counts
        // from the member and not from the response.
        QList<Song> tracks = findTracksRecursively(value, 0, fallbackThumbnailURL);
        if (!tracks.isEmpty())
            return tracks;
    }
    return {};
}

// Works from the response alone, independently of parsePlaylistTracks, with the single-column
// layout tried first. No token from either layout means that the first page is also the last.
std::optional<QString> extractPlaylistContinuationToken(const JsonValue &response)
{
    const JsonValue contents = response["contents"];
    if (!isObject(contents)) {
        qCDebug(lcAPI, "No contents key found in playlist response. Top keys: %s",
                qUtf8Printable(keyList(response.keys())));
        return std::nullopt;
    }
    qCDebug(lcAPI, "Contents keys: %s", qUtf8Printable(keyList(contents.keys())));
    if (auto token = extractTokenFromSingleColumnRenderer(contents))
        return token;
    return extractTokenFromTwoColumnRenderer(contents);
}

} // namespace internal

// A reply in neither format gives no tracks and no token, which a caller sees in the same way as
// an empty last page.
PlaylistContinuationResponse parsePlaylistContinuation(const JsonValue &response)
{
    qCDebug(lcAPI, "Parsing playlist continuation. Top-level keys: %s", qUtf8Printable(keyList(response.keys())));
    PlaylistContinuationResponse result = parseContinuationContentsFormat(response);
    // The whole result is replaced, token included, so the tracks and the token returned come from
    // the same format.
    if (result.tracks.isEmpty())
        result = parse2025ContinuationFormat(response);
    qCDebug(lcAPI, "Playlist continuation parsed: %lld tracks, has next token: %s", qint64(result.tracks.size()),
            boolText(result.continuationToken.has_value()));
    return result;
}

} // namespace tamro::PlaylistParser
