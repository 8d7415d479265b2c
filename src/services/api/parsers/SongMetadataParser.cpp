/*
 * Reads one song out of a watch-next response. parse goes to the queue panel of the first tab,
 * unwraps its first entry and hands that renderer to small field readers, which can also be used
 * on their own. Library state, feedback tokens and like status all come from the entry's menu,
 * collected in one MenuParseResult. A missing field falls back to a default or to nothing; only a
 * missing renderer is an error.
 */
#include "services/api/parsers/SongMetadataParser.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/ParserSupport.h"

namespace tamro::SongMetadataParser {

using namespace parser_support;

namespace songmeta_detail {

// Names the action that the icon offers, not the current state: an icon offering removal means the
// song is already in the library.
enum class LibraryIcon { add, remove, other };

LibraryIcon libraryIcon(const JsonValue &iconType)
{
    // A value that isn't a string becomes an empty view, matches no name and ends as "other".
    const std::string_view icon = iconType.isString() ? iconType.stringView() : std::string_view();
    if (icon == "LIBRARY_ADD" || icon == "BOOKMARK_BORDER")
        return LibraryIcon::add;
    if (icon == "LIBRARY_REMOVE" || icon == "BOOKMARK")
        return LibraryIcon::remove;
    return LibraryIcon::other;
}

std::optional<QString> extractFeedbackToken(const JsonValue &object, std::string_view endpointKey)
{
    return textOf(object[endpointKey]["feedbackEndpoint"]["feedbackToken"]);
}

// Handles a plain menu entry, which knows one action and so supplies one token. In FeedbackTokens
// the first slot adds to the library and the second removes from it.
void parseMenuServiceItem(const JsonValue &item, MenuParseResult &result)
{
    const JsonValue serviceItem = item["menuServiceItemRenderer"];
    const JsonValue iconType = serviceItem["icon"]["iconType"];
    if (!iconType.isString())
        return;
    const auto token = extractFeedbackToken(serviceItem, "serviceEndpoint");
    switch (libraryIcon(iconType)) {
    case LibraryIcon::add:
        if (token)
            result.feedbackTokens = FeedbackTokens{token, std::nullopt};
        break;
    // The icon alone proves membership, so the flag is set even if the entry has no token. No
    // branch here sets it back to false.
    case LibraryIcon::remove:
        result.isInLibrary = true;
        if (token)
            result.feedbackTokens = FeedbackTokens{std::nullopt, token};
        break;
    case LibraryIcon::other:
        break;
    }
}

// Checks both states, because a like toggle may carry its like endpoint in either one.
bool containsLikeEndpoint(const JsonValue &toggle)
{
    return toggle["defaultServiceEndpoint"]["likeEndpoint"].isObject()
        || toggle["toggledServiceEndpoint"]["likeEndpoint"].isObject();
}

// A toggle carries two actions and so can supply both tokens. Like toggles share this renderer
// type and are left to parseToggleLikeStatus.
void parseToggleMenuItem(const JsonValue &item, MenuParseResult &result)
{
    const JsonValue toggle = item["toggleMenuServiceItemRenderer"];
    if (!toggle.isObject() || containsLikeEndpoint(toggle))
        return;
    const JsonValue iconType = toggle["defaultIcon"]["iconType"];
    if (!iconType.isString())
        return;
    const auto defaultToken = extractFeedbackToken(toggle, "defaultServiceEndpoint");
    const auto toggledToken = extractFeedbackToken(toggle, "toggledServiceEndpoint");
    switch (libraryIcon(iconType)) {
    case LibraryIcon::add:
        result.feedbackTokens = FeedbackTokens{defaultToken, toggledToken};
        break;
    // The default action is now the removal, so the tokens swap places to keep the add token in
    // the first slot.
    case LibraryIcon::remove:
        result.isInLibrary = true;
        result.feedbackTokens = FeedbackTokens{toggledToken, defaultToken};
        break;
    case LibraryIcon::other:
        break;
    }
}

// Returns the first status that can be read; a button with an unknown status does not stop the
// search.
std::optional<LikeStatus> parseDirectLikeStatus(const JsonValue &menuRenderer)
{
    const JsonValue buttons = menuRenderer["topLevelButtons"];
    if (!isObjectArray(buttons))
        return std::nullopt;
    for (const JsonValue button : buttons.elements()) {
        const auto status = textOf(button["likeButtonRenderer"]["likeStatus"]);
        if (!status)
            continue;
        if (auto parsed = fromRawValue<LikeStatus>(*status))
            return parsed;
    }
    return std::nullopt;
}

// Infers the rating from what a tap would do. If the active endpoint would send "INDIFFERENT", the
// tap clears a rating, so one must be set, and the endpoint of the other state tells which.
// Example: isToggled is true, the toggled endpoint has "INDIFFERENT" and the default one
// "DISLIKE", so the result is dislike.
std::optional<LikeStatus> parseToggleLikeStatus(const JsonValue &menuRenderer, const std::optional<QString> &videoId)
{
    const JsonValue items = menuRenderer["items"];
    if (!isObjectArray(items))
        return std::nullopt;
    for (const JsonValue item : items.elements()) {
        const JsonValue toggle = item["toggleMenuServiceItemRenderer"];
        if (!toggle.isObject())
            continue;
        const bool isToggled = toggle["isToggled"].toBool(false);
        const std::string_view currentKey = isToggled ? "toggledServiceEndpoint" : "defaultServiceEndpoint";
        const std::string_view otherKey = isToggled ? "defaultServiceEndpoint" : "toggledServiceEndpoint";
        const JsonValue current = toggle[currentKey]["likeEndpoint"];
        const JsonValue status = current["status"];
        // A tap that would set a rating proves nothing about the present one, so the entry is
        // skipped and the next toggle is tried.
        if (!status.isString() || status.stringView() != "INDIFFERENT")
            continue;
        // Skips a toggle that acts on another video. If either id is unknown there is nothing to
        // compare, and the entry is accepted.
        if (const auto target = textOf(current["target"]["videoId"]); target && videoId && *target != *videoId)
            continue;
        const JsonValue other = toggle[otherKey]["likeEndpoint"]["status"];
        if (other.isString() && other.stringView() == "DISLIKE")
            return LikeStatus::dislike;
        return LikeStatus::like;
    }
    return std::nullopt;
}

} // namespace songmeta_detail

using namespace songmeta_detail;

JsonValue watchNextQueuePanel(const JsonValue &response)
{
    const JsonValue tabs = response.path("contents", "singleColumnMusicWatchNextResultsRenderer", "tabbedRenderer",
                                         "watchNextTabbedResultsRenderer", "tabs");
    // The size check guards the access to the first tab, the only one that is read.
    if (!isObjectArray(tabs) || tabs.size() == 0)
        return {};
    const JsonValue panel =
        tabs[0].path("tabRenderer", "content", "musicQueueRenderer", "content", "playlistPanelRenderer");
    return panel.isObject() ? panel : JsonValue();
}

// An entry is either the video renderer itself or a wrapper around a primary one. The plain form
// is tried first; an entry that is neither gives an empty value.
JsonValue panelVideoRenderer(const JsonValue &entry)
{
    if (const JsonValue plain = entry["playlistPanelVideoRenderer"]; plain.isObject())
        return plain;
    const JsonValue wrapped = entry.path("playlistPanelVideoWrapperRenderer", "primaryRenderer", "playlistPanelVideoRenderer");
    return wrapped.isObject() ? wrapped : JsonValue();
}

QString parseTitle(const JsonValue &renderer)
{
    return textOf(renderer["title"]["runs"][0]["text"]).value_or(QStringLiteral("Unknown"));
}

// Reads the byline up to the first bullet. The runs "A", " & ", "B", " • ", "C" give the artists A
// and B, while C is never reached.
QList<Artist> parseArtists(const JsonValue &renderer)
{
    QList<Artist> artists;
    const JsonValue runs = renderer["longBylineText"]["runs"];
    if (!isObjectArray(runs))
        return artists;
    for (const JsonValue run : runs.elements()) {
        const JsonValue textValue = run["text"];
        if (!textValue.isString())
            continue;
        const std::string_view text = textValue.stringView();
        // What follows the first bullet is album, year or duration text.
        if (text == " \u2022 " || text == " \u00B7 ")
            break;
        // Separators are runs of their own and must match exactly, spaces included. An ampersand
        // inside a name such as "A & B" is therefore kept.
        if (text == " & " || text == ", ")
            continue;
        Artist artist;
        artist.name = QString::fromUtf8(text.data(), qsizetype(text.size()));
        // An artist without a link gets an id derived from the name, so the field is filled either
        // way.
        artist.id = textOf(run["navigationEndpoint"]["browseEndpoint"]["browseId"])
                        .value_or(ParsingHelpers::stableId(QStringLiteral("artist"), {artist.name}));
        artist.profileKind = ArtistProfileKind::unknown;
        artists.append(std::move(artist));
    }
    return artists;
}

std::optional<QUrl> parseThumbnail(const JsonValue &renderer)
{
    return lastThumbnailURL(renderer["thumbnail"]["thumbnails"]);
}

std::optional<double> parseDuration(const JsonValue &renderer)
{
    const auto text = textOf(renderer["lengthText"]["runs"][0]["text"]);
    if (!text)
        return std::nullopt;
    return ParsingHelpers::parseDuration(*text);
}

std::optional<MusicVideoType> parseMusicVideoType(const JsonValue &renderer)
{
    const auto raw = textOf(renderer.path("navigationEndpoint", "watchEndpoint", "watchEndpointMusicSupportedConfigs",
                                          "watchEndpointMusicConfig", "musicVideoType"));
    if (!raw)
        return std::nullopt;
    return fromRawValue<MusicVideoType>(*raw);
}

// A status stated by the like button beats one inferred from the toggles. The video id goes along
// so that toggles for other videos can be ruled out.
std::optional<LikeStatus> parseLikeStatus(const JsonValue &renderer)
{
    const JsonValue menuRenderer = renderer["menu"]["menuRenderer"];
    if (!menuRenderer.isObject())
        return std::nullopt;
    if (auto direct = parseDirectLikeStatus(menuRenderer))
        return direct;
    return parseToggleLikeStatus(menuRenderer, textOf(renderer["videoId"]));
}

MenuParseResult parseMenuData(const JsonValue &renderer)
{
    MenuParseResult result;
    const JsonValue menuRenderer = renderer["menu"]["menuRenderer"];
    if (!menuRenderer.isObject())
        return result;
    if (const JsonValue items = menuRenderer["items"]; isObjectArray(items)) {
        for (const JsonValue item : items.elements()) {
            // Both readers see every entry, and each returns without touching the result if the
            // entry isn't of its type. Entries are applied in menu order, so tokens from a later
            // one replace earlier ones.
            parseMenuServiceItem(item, result);
            parseToggleMenuItem(item, result);
        }
    }
    result.likeStatus = parseLikeStatus(renderer);
    return result;
}

Song parse(const JsonValue &response, const QString &videoId)
{
    const JsonValue contents = watchNextQueuePanel(response)["contents"];
    const JsonValue renderer =
        isObjectArray(contents) && contents.size() > 0 ? panelVideoRenderer(contents[0]) : JsonValue();
    // Covers every earlier miss at once: no tabs, no panel, no entries, or a first entry of
    // unknown form all arrive here as a value that isn't an object.
    if (!renderer.isObject())
        throw YTMusicError::parseError(QStringLiteral("Failed to parse song metadata for ") + videoId);

    const MenuParseResult menu = parseMenuData(renderer);
    Song song;
    // The id is the one the caller asked for, not the one in the renderer.
    song.id = videoId;
    song.videoId = videoId;
    song.title = parseTitle(renderer);
    song.artists = parseArtists(renderer);
    song.duration = parseDuration(renderer);
    song.thumbnailURL = parseThumbnail(renderer);
    song.isPlayable = true;
    song.musicVideoType = parseMusicVideoType(renderer);
    song.likeStatus = menu.likeStatus;
    song.isInLibrary = menu.isInLibrary;
    song.feedbackTokens = menu.feedbackTokens;
    song.isExplicit = ParsingHelpers::extractIsExplicit(renderer);
    return song;
}

} // namespace tamro::SongMetadataParser
