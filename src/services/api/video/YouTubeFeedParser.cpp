/*
 * Walks the JSON of a browse answer and builds feed pages, home shelves, chips and playlists,
 * leaving the reading of single items to YouTubeItemParser. Feeds go through collect, which
 * recurses with walkItems and appends to lists owned by the caller; feedFrom then removes
 * duplicates. Shelves and chips start at the rich grid and follow fixed paths instead, though a
 * shelf's contents go through collect again. Playlists have a recursion of their own. No state
 * outlives a call.
 */
#include "services/api/video/YouTubeFeedParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeItemParser.h"

#include <QSet>

#include <algorithm>

namespace tamro::YouTubeFeedParser {

using namespace tamro::videoparse;

namespace {

// Takes the first tab that holds a rich grid and passes over tabs without one. Otherwise a missing
// value comes back, which richGridContents and chipBarContents hand on in the same way.
JsonValue richGridRenderer(const JsonValue &response)
{
    const JsonValue tabs = response.path("contents", "twoColumnBrowseResultsRenderer", "tabs");
    if (!isObjectList(tabs))
        return {};
    for (const JsonValue tab : tabs.elements()) {
        const JsonValue grid = tab.path("tabRenderer", "content", "richGridRenderer");
        if (grid.isObject())
            return grid;
    }
    return {};
}

JsonValue richGridContents(const JsonValue &grid)
{
    const JsonValue contents = grid["contents"];
    return isObjectList(contents) ? contents : JsonValue();
}

JsonValue chipBarContents(const JsonValue &grid)
{
    const JsonValue contents = grid.path("header", "feedFilterChipBarRenderer", "contents");
    return isObjectList(contents) ? contents : JsonValue();
}

// An object holding a lockup ends the descent there, even when the lockup is no playlist, so
// nothing nested beside or inside it is looked at. Duplicates stay in the list until
// collectPlaylists removes them.
void collectPlaylistsIn(const JsonValue &value, QList<YouTubePlaylist> &playlists)
{
    if (value.isObject()) {
        const JsonValue lockup = value["lockupViewModel"];
        if (lockup.isObject()) {
            if (auto playlist = YouTubeItemParser::playlistFromLockup(lockup))
                playlists.append(std::move(*playlist));
            return;
        }
        for (const JsonMember member : value.members())
            collectPlaylistsIn(member.value, playlists);
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements())
            collectPlaylistsIn(element, playlists);
    }
}

// Videos and shorts are de-duplicated separately, so an id found in both lists stays in both.
YouTubeFeed feedFrom(const QList<YouTubeVideo> &videos, const QList<YouTubeVideo> &shorts,
                     std::optional<QString> continuation)
{
    return YouTubeFeed{deduplicate(videos), deduplicate(shorts), std::move(continuation)};
}

} // namespace

namespace {

// State shared by one walk. The references are the caller's lists and token. The vector is one
// stack for all depths: each level works on its own tail and cuts it off before returning, which
// spares a new vector per node.
struct ItemWalk
{
    QList<YouTubeVideo> &videos;
    QList<YouTubeVideo> &shorts;
    std::optional<QString> &continuation;
    std::vector<JsonValue> children;
};

// Positions in both kItemKeys and the found array, so the two orders must match. The plain
// renderers must also stay contiguous from kVideoRenderer to kPlaylistVideoRenderer, because
// videoFromFoundKeys loops over that range.
enum ItemKey : std::size_t {
    kShortsLockup,
    kVideoRenderer,
    kGridVideoRenderer,
    kCompactVideoRenderer,
    kVideoCardRenderer,
    kPlaylistVideoRenderer,
    kRichItemRenderer,
    kLockupViewModel,
    kContinuationItem,
    kItemKeyCount
};

constexpr std::array<std::string_view, kItemKeyCount> kItemKeys = {
    "shortsLockupViewModel", "videoRenderer",     "gridVideoRenderer", "compactVideoRenderer",    "videoCardRenderer",
    "playlistVideoRenderer", "richItemRenderer", "lockupViewModel",   "continuationItemRenderer",
};

// Applies to walkItems only; collectPlaylistsIn does not use this list and enters every member.
constexpr std::array<std::string_view, 2> kNeverWalked = {"engagementPanels", "playerOverlays"};

// The item dispatch of YouTubeItemParser::videoFromAnyItem over keys already found.
std::optional<YouTubeVideo> videoFromFoundKeys(const std::array<JsonValue, kItemKeyCount> &found)
{
    // The first renderer that is an object decides, even when it gives no video; later keys are
    // not tried then. The order matches the key list in videoFromAnyItem, so a key added to one
    // belongs in the other too.
    for (std::size_t key = kVideoRenderer; key <= kPlaylistVideoRenderer; ++key) {
        if (found[key].isObject())
            return YouTubeItemParser::videoFromVideoRenderer(found[key]);
    }
    const JsonValue content = found[kRichItemRenderer]["content"];
    if (content.isObject())
        return YouTubeItemParser::videoFromAnyItem(content);
    if (found[kLockupViewModel].isObject())
        return YouTubeItemParser::videoFromLockup(found[kLockupViewModel]);
    return std::nullopt;
}

// An object is tried as a short, then as a video, then as a continuation, and its children are
// walked only when none of these ends the visit. A renderer without a title gives no video, for
// example, so the walk carries on to the children.
void walkItems(const JsonValue &value, ItemWalk &walk)
{
    const NodeKind kind = kindOf(value);
    if (kind == NodeKind::array) {
        const std::size_t start = appendContainerElements(value, walk.children);
        const std::size_t end = walk.children.size();
        for (std::size_t i = start; i < end; ++i) {
            // Copied rather than referenced: the recursion appends to the same vector, which may
            // reallocate and leave a reference dangling.
            const JsonValue element = walk.children[i];
            walkItems(element, walk);
        }
        walk.children.resize(start);
        return;
    }
    if (kind != NodeKind::object)
        return;
    std::array<JsonValue, kItemKeyCount> found;
    const std::size_t start = scanMembers(value, kItemKeys, found, walk.children, kNeverWalked);
    const std::size_t end = walk.children.size();
    // Each return from here on runs this, so the stack is back at the length the calling level
    // saw.
    const auto done = [&] { walk.children.resize(start); };

    // A shorts lockup ends the visit even when no short can be read from it.
    if (found[kShortsLockup].isObject()) {
        if (auto shortVideo = YouTubeItemParser::shortFromShortsLockup(found[kShortsLockup]))
            walk.shorts.append(std::move(*shortVideo));
        return done();
    }
    if (auto video = videoFromFoundKeys(found)) {
        (video->isShort ? walk.shorts : walk.videos).append(std::move(*video));
        return done();
    }
    // Once a token is held, later continuation items are not read. An item without a token leaves
    // the slot empty, so a later one can still fill it.
    if (!walk.continuation && found[kContinuationItem].isObject()) {
        walk.continuation = tokenFromContinuationItem(found[kContinuationItem]);
        return done();
    }
    for (std::size_t i = start; i < end; ++i) {
        const JsonValue child = walk.children[i];
        walkItems(child, walk);
    }
    done();
}

} // namespace

// Appends to whatever the lists already hold and keeps a token that is already set, so calls can
// be chained, as collectContinuationItems does for each item. Duplicates are left in.
void collect(const JsonValue &value, QList<YouTubeVideo> &videos, QList<YouTubeVideo> &shorts,
             std::optional<QString> &continuation)
{
    ItemWalk walk{videos, shorts, continuation, {}};
    walk.children.reserve(256);
    walkItems(value, walk);
}

QList<YouTubeVideo> deduplicate(const QList<YouTubeVideo> &videos)
{
    QList<YouTubeVideo> kept;
    kept.reserve(videos.size());
    QSet<QString> seen;
    seen.reserve(videos.size());
    for (const YouTubeVideo &video : videos) {
        if (!seen.contains(video.videoId)) {
            seen.insert(video.videoId);
            kept.append(video);
        }
    }
    return kept;
}

void collectContinuationItems(const JsonValue &response, QList<YouTubeVideo> &videos, QList<YouTubeVideo> &shorts,
                              std::optional<QString> &continuation)
{
    const JsonValue actions = response["onResponseReceivedActions"];
    if (!isObjectList(actions))
        return;
    for (const JsonValue action : actions.elements()) {
        // The reload shape is read only when the append shape has no item list; an action with
        // neither is skipped.
        JsonValue items = action.path("appendContinuationItemsAction", "continuationItems");
        if (!isObjectList(items)) {
            items = action.path("reloadContinuationItemsCommand", "continuationItems");
            if (!isObjectList(items))
                continue;
        }
        for (const JsonValue item : items.elements())
            collect(item, videos, shorts, continuation);
    }
}

std::optional<QString> tokenFromContinuationItem(const JsonValue &item)
{
    return stringOf(item.path("continuationEndpoint", "continuationCommand", "token"));
}

YouTubeFeed parse(const JsonValue &response)
{
    QList<YouTubeVideo> videos;
    QList<YouTubeVideo> shorts;
    std::optional<QString> continuation;
    collect(response, videos, shorts, continuation);
    return feedFrom(videos, shorts, std::move(continuation));
}

YouTubeFeed parseContinuation(const JsonValue &response)
{
    QList<YouTubeVideo> videos;
    QList<YouTubeVideo> shorts;
    std::optional<QString> continuation;
    collectContinuationItems(response, videos, shorts, continuation);
    // Another shape: read the whole answer, keeping the shorts found so far.
    if (videos.isEmpty() && !continuation)
        collect(response, videos, shorts, continuation);
    // When the second pass ran, it may have added shorts that the first had already found; the
    // de-duplication here drops the repeats.
    return feedFrom(videos, shorts, std::move(continuation));
}

QList<YouTubeHomeSection> parseHomeShelves(const JsonValue &response)
{
    QList<YouTubeHomeSection> sections;
    const JsonValue contents = richGridContents(richGridRenderer(response));
    // Counts only the shelves that are kept, so a skipped first shelf leaves number 1 to the next.
    // The number also keeps the ids of two shelves with the same title apart.
    int counter = 0;
    for (const JsonValue element : contents.elements()) {
        const JsonValue shelf = element.path("richSectionRenderer", "content", "richShelfRenderer");
        if (!shelf.isObject())
            continue;
        std::optional<QString> title = YouTubeItemParser::text(shelf["title"]);
        if (!title)
            continue;
        QList<YouTubeVideo> videos;
        // These two only satisfy collect's signature. A shelf holding nothing but shorts therefore
        // ends up without videos and is skipped.
        QList<YouTubeVideo> ignoredShorts;
        std::optional<QString> ignoredToken;
        collect(shelf["contents"], videos, ignoredShorts, ignoredToken);
        videos = deduplicate(videos);
        if (videos.isEmpty())
            continue;
        ++counter;
        // Initialisers run in the order written, so the id reads the title before the next member
        // moves it away.
        sections.append(YouTubeHomeSection{
            .id = QStringLiteral("shelf-") + QString::number(counter) + u'-' + *title,
            .title = std::move(*title),
            .videos = std::move(videos),
            .kind = YouTubeHomeSection::Kind::shelf,
        });
    }
    return sections;
}

QList<YouTubeHomeChip> parseChips(const JsonValue &response)
{
    QList<YouTubeHomeChip> chips;
    const JsonValue contents = chipBarContents(richGridRenderer(response));
    for (const JsonValue element : contents.elements()) {
        const JsonValue chip = element["chipCloudChipRenderer"];
        if (!chip.isObject())
            continue;
        // The chip of the feed already shown.
        if (chip["isSelected"].boolean() == true)
            continue;
        std::optional<QString> title = YouTubeItemParser::text(chip["text"]);
        if (!title)
            continue;
        const JsonValue token = chip.path("navigationEndpoint", "continuationCommand", "token");
        if (!token.isString() || token.stringView().empty())
            continue;
        // Compares with the chips kept so far, so one skipped for lack of a token does not block a
        // later one of the same title.
        const bool seen = std::any_of(chips.cbegin(), chips.cend(),
                                      [&](const YouTubeHomeChip &earlier) { return earlier.title == *title; });
        if (seen)
            continue;
        chips.append(YouTubeHomeChip{std::move(*title), toQString(token.stringView())});
    }
    return chips;
}

QList<YouTubePlaylist> collectPlaylists(const JsonValue &response)
{
    QList<YouTubePlaylist> found;
    collectPlaylistsIn(response, found);
    QList<YouTubePlaylist> kept;
    QSet<QString> seen;
    for (YouTubePlaylist &playlist : found) {
        if (seen.contains(playlist.playlistId))
            continue;
        // The id has to be stored before the playlist is moved from.
        seen.insert(playlist.playlistId);
        kept.append(std::move(playlist));
    }
    return kept;
}

} // namespace tamro::YouTubeFeedParser
