// The add-to-playlist menu, a created playlist's id and the whole-playlist
// queue.

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/ResponseTreeSearch.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/api/parsers/PlaylistParserInternal.h"
#include "services/api/parsers/SongMetadataParser.h"

#include <QSet>

#include <array>

namespace tamro::PlaylistParser {

namespace playlist_actions_detail {

// Renderers that stand for one playlist of the menu.
constexpr std::array<std::string_view, 4> kAddToPlaylistOptionRendererKeys{
    "playlistAddToOptionRenderer", "addToPlaylistItemRenderer", "musicResponsiveListItemRenderer",
    "musicTwoRowItemRenderer"};

// Text made of nothing but whitespace counts as absent, so callers can chain these reads and let a
// blank id fall through to the next source. "  PL1 " comes back as "PL1".
std::optional<QString> trimmedNonEmptyText(const JsonValue &value)
{
    auto text = parser_support::textOf(value);
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Depth-first search in which an object's own ids beat anything nested in it. For
// {"browseId":"UC1","menu":{"playlistId":"PL2"}} the browse id fails the prefix test, so the walk
// goes into "menu" and returns PL2. The recursion has no depth limit, and the first hit ends it.
std::optional<QString> extractPlaylistId(const JsonValue &value)
{
    if (value.isObject()) {
        if (auto id = trimmedNonEmptyText(value["playlistId"]))
            return id;
        // Browse ids name other kinds of page as well, so only the two playlist prefixes are
        // accepted. The id is returned with its prefix still on: "VLPL1" stays "VLPL1".
        if (auto browseId = trimmedNonEmptyText(value["browseId"]);
            browseId && (browseId->startsWith(u"VL") || browseId->startsWith(u"PL")))
            return browseId;
        for (const auto &[key, member] : value.members()) {
            Q_UNUSED(key);
            if (auto id = extractPlaylistId(member))
                return id;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto id = extractPlaylistId(element))
                return id;
        }
    }
    return std::nullopt;
}

// The first source that is present decides, even when it says false: "selected": false ends the
// search although "checkStatus" might say otherwise. Boolean flags come first, then the status
// text, then "toggled"; a renderer with none of them counts as not selected.
bool extractSelectedState(const JsonValue &renderer)
{
    for (const std::string_view key : {"selected", "isSelected", "checked"}) {
        if (auto flag = renderer[key].boolean())
            return *flag;
    }
    if (auto status = parser_support::textOf(renderer["checkStatus"])) {
        const QString upper = status->toUpper();
        // The negative forms contain the positive words, so they are tested first.
        if (upper.contains(u"UNCHECK") || upper.contains(u"UNSELECTED") || upper.contains(u"NOT_SELECTED"))
            return false;
        if (upper.contains(u"CHECKBOX_STATE_CHECKED") || upper.contains(u"CHECKED"))
            return true;
        // Any readable status text settles the answer here, so "toggled" is consulted only when
        // "checkStatus" gives no text.
        return upper.contains(u"SELECTED");
    }
    if (auto toggled = renderer["toggled"].boolean())
        return *toggled;
    return false;
}

// Searches the joined text of three sources for a keyword, so the order of the tests sets the
// priority, not the order of the sources. With privacy "PUBLIC" and subtitle "Private", the joined
// "PUBLIC PRIVATE" yields private. No keyword leaves the status unset and does not default to
// public.
std::optional<PlaylistPrivacyStatus> extractPrivacyStatus(const JsonValue &renderer)
{
    QStringList texts;
    // Elements of a braced list are const, so the loop variable is a copy by value; that copy is
    // what gets moved into the list below.
    for (auto text : {parser_support::textOf(renderer["privacy"]), parser_support::textOf(renderer["privacyStatus"]),
                      internal::extractText(renderer["subtitle"])}) {
        if (text)
            texts.append(std::move(*text));
    }
    const QString joined = texts.join(u' ').toUpper();
    if (joined.contains(u"PRIVATE"))
        return PlaylistPrivacyStatus::private_;
    if (joined.contains(u"UNLISTED"))
        return PlaylistPrivacyStatus::unlisted;
    if (joined.contains(u"PUBLIC"))
        return PlaylistPrivacyStatus::public_;
    return std::nullopt;
}

// Tries the named text fields in the listed order, then the nested columns, and ends with a
// placeholder, so an option that has an id is not lost for want of a title.
QString optionTitle(const JsonValue &renderer)
{
    for (const std::string_view key : {"title", "text", "label", "primaryText", "header"}) {
        if (auto text = internal::extractText(renderer[key]))
            return *text;
    }
    // extractText accepts nothing but an object; the recursive reader also walks arrays, which
    // lets it reach text inside the columns.
    if (auto text = internal::extractFirstText(renderer["flexColumns"]))
        return *text;
    if (auto text = internal::extractFirstText(renderer["runs"]))
        return *text;
    return QStringLiteral("Unknown Playlist");
}

// The id may sit anywhere inside the renderer, for instance in a nested endpoint, and a renderer
// without one gives no option. Title, subtitle, artwork and privacy may all be missing without the
// option being rejected.
std::optional<AddToPlaylistOption> parseAddToPlaylistOption(const JsonValue &renderer)
{
    auto playlistId = extractPlaylistId(renderer);
    if (!playlistId)
        return std::nullopt;
    QString title = optionTitle(renderer);
    // That row is the menu's create action, not a playlist.
    if (title == u"Create new playlist" || title == u"New playlist")
        return std::nullopt;

    AddToPlaylistOption option;
    option.playlistId = std::move(*playlistId);
    option.title = std::move(title);
    option.subtitle = internal::extractText(renderer["subtitle"]);
    if (!option.subtitle)
        option.subtitle = internal::extractText(renderer["secondaryText"]);
    option.thumbnailURL = parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
    option.isSelected = extractSelectedState(renderer);
    option.privacyStatus = extractPrivacyStatus(renderer);
    return option;
}

// Appends in discovery order: an object's own option renderers first, in table order, then
// whatever lies deeper. The same playlist can be appended more than once; parseAddToPlaylistMenu
// removes the repeats.
void collectAddToPlaylistOptions(const JsonValue &value, QList<AddToPlaylistOption> &options)
{
    if (value.isObject()) {
        for (const std::string_view key : kAddToPlaylistOptionRendererKeys) {
            const JsonValue renderer = value[key];
            if (!renderer.isObject())
                continue;
            if (auto option = parseAddToPlaylistOption(renderer))
                options.append(std::move(*option));
        }
        // This walk also enters the renderers just read, so an option nested inside another one,
        // or inside one that was rejected, is still found.
        for (const auto &[key, member] : value.members()) {
            Q_UNUSED(key);
            collectAddToPlaylistOptions(member, options);
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements())
            collectAddToPlaylistOptions(element, options);
    }
}

// Reads "playlistId" alone. Browse ids are left to the broad search in extractPlaylistId, which
// parseCreatedPlaylistId runs last.
std::optional<QString> extractPlaylistIdFromBrowseEndpoint(const JsonValue &endpoint)
{
    return trimmedNonEmptyText(endpoint["playlistId"]);
}

// Checks the places where an id points at the new playlist, from the toast to the command. The
// toast pass covers all actions before the second pass starts, so a toast link in the second
// action beats a plain navigation link in the first.
std::optional<QString> extractCreatedPlaylistIdFromKnownPaths(const JsonValue &response)
{
    const JsonValue actions = response["actions"];
    if (parser_support::isObjectArray(actions)) {
        for (const JsonValue action : actions.elements()) {
            if (auto id = extractPlaylistIdFromBrowseEndpoint(action.path(
                    "addToToastAction", "item", "notificationTextRenderer", "navigationEndpoint", "browseEndpoint")))
                return id;
        }
        for (const JsonValue action : actions.elements()) {
            if (auto id = extractPlaylistIdFromBrowseEndpoint(action.path("navigationEndpoint", "browseEndpoint")))
                return id;
        }
    }
    if (auto id = extractPlaylistIdFromBrowseEndpoint(response.path("command", "browseEndpoint")))
        return id;
    // The command may carry the id itself, without a browse endpoint around it:
    // {"command":{"playlistId":"PL1"}} gives PL1.
    return extractPlaylistIdFromBrowseEndpoint(response["command"]);
}

// Queue entries hold the video renderer either directly or inside a wrapper. When neither is there
// the result is an absent value, whose "videoId" cannot be read, and parseQueueItem then skips the
// entry.
JsonValue extractQueueRenderer(const JsonValue &content)
{
    const JsonValue plain = content["playlistPanelVideoRenderer"];
    if (plain.isObject())
        return plain;
    const JsonValue wrapped =
        content.path("playlistPanelVideoWrapperRenderer", "primaryRenderer", "playlistPanelVideoRenderer");
    return wrapped.isObject() ? wrapped : JsonValue();
}

// The video id is the one required field; a missing title or artist gets a placeholder. Title and
// length are taken from their first run alone.
std::optional<Song> parseQueueItem(const JsonValue &element)
{
    const JsonValue content = element["content"];
    if (!content.isObject())
        return std::nullopt;
    const JsonValue renderer = extractQueueRenderer(content);
    auto videoId = parser_support::textOf(renderer["videoId"]);
    if (!videoId)
        return std::nullopt;

    Song song;
    song.id = *videoId;
    song.videoId = *videoId;
    song.title = parser_support::textOf(renderer.path("title", "runs", 0, "text")).value_or(QStringLiteral("Unknown"));
    song.artists = SongMetadataParser::parseArtists(renderer);
    // Falls back to the first byline run when no artist was parsed, so a queue track has at least
    // one artist. Without a browse id the artist's id is an empty string, and its kind stays
    // unknown.
    if (song.artists.isEmpty()) {
        const JsonValue firstRun = renderer.path("shortBylineText", "runs", 0);
        Artist artist;
        artist.id = parser_support::textOf(firstRun.path("navigationEndpoint", "browseEndpoint", "browseId"))
                        .value_or(QString());
        artist.name = parser_support::textOf(firstRun["text"]).value_or(QStringLiteral("Unknown Artist"));
        artist.profileKind = ArtistProfileKind::unknown;
        song.artists.append(std::move(artist));
    }
    if (auto length = parser_support::textOf(renderer.path("lengthText", "runs", 0, "text")))
        song.duration = ParsingHelpers::parseDuration(*length);
    const JsonValue thumbnails = renderer.path("thumbnail", "thumbnails");
    // The size test must come before the read: an empty list would otherwise be indexed at -1. The
    // last listed thumbnail is used.
    if (parser_support::isObjectArray(thumbnails) && thumbnails.size() > 0)
        song.thumbnailURL = parser_support::urlFromText(parser_support::textOf(thumbnails[thumbnails.size() - 1]["url"]));
    song.isPlayable = true;
    song.isExplicit = ParsingHelpers::extractIsExplicit(renderer);
    return song;
}

} // namespace playlist_actions_detail

AddToPlaylistMenu parseAddToPlaylistMenu(const JsonValue &response)
{
    using namespace playlist_actions_detail;

    // Narrows the search to the menu when it can be found, else the whole response is treated as
    // the menu.
    const JsonValue renderer = ResponseTreeSearch::firstDictionary("addToPlaylistRenderer", response).value_or(response);
    AddToPlaylistMenu menu;
    menu.title = internal::extractText(renderer["title"]);
    // Looks for the endpoint key anywhere in the menu, so the create row that the options leave
    // out still counts here.
    menu.canCreatePlaylist = ResponseTreeSearch::containsKey("createPlaylistEndpoint", renderer);

    QList<AddToPlaylistOption> options;
    collectAddToPlaylistOptions(renderer, options);
    // The first option with an id wins and keeps its place: ids A, B, A give A, B, with the title
    // and selection state of the first A.
    QSet<QString> seenIds;
    for (AddToPlaylistOption &option : options) {
        if (seenIds.contains(option.playlistId))
            continue;
        // The id has to be recorded before the option is moved from on the next line.
        seenIds.insert(option.playlistId);
        menu.options.append(std::move(option));
    }
    return menu;
}

// Goes from the most specific source to the broadest. The final search takes the first playlist id
// found anywhere in the response, so it must stay last, or it could pick an unrelated id over the
// one in a known place.
std::optional<QString> parseCreatedPlaylistId(const JsonValue &response)
{
    using namespace playlist_actions_detail;

    if (auto id = trimmedNonEmptyText(response["playlistId"]))
        return id;
    if (auto id = extractCreatedPlaylistIdFromKnownPaths(response))
        return id;
    return extractPlaylistId(response);
}

// A response without "queueDatas" and one whose entries are all unreadable both give an empty
// list; callers cannot tell them apart from the result.
QList<Song> parseQueueTracks(const JsonValue &response)
{
    const JsonValue queueDatas = response["queueDatas"];
    if (!parser_support::isObjectArray(queueDatas)) {
        qCDebug(lcAPI, "No queueDatas found in queue response");
        return {};
    }
    // The cast matches the %lld format on platforms where Qt's size type is narrower than 64 bits.
    qCDebug(lcAPI, "Parsing queue response with %lld items", qint64(queueDatas.size()));
    QList<Song> songs;
    songs.reserve(queueDatas.size());
    for (const JsonValue element : queueDatas.elements()) {
        if (auto song = playlist_actions_detail::parseQueueItem(element))
            songs.append(std::move(*song));
    }
    qCDebug(lcAPI, "Parsed %lld tracks from queue response", qint64(songs.size()));
    return songs;
}

} // namespace tamro::PlaylistParser
