/*
 * Builds the watch page's data from a watch-next answer: title, counts, description, channel,
 * related videos, chapters and the comments token. Fixed paths give the primary and secondary
 * info, YouTubeFeedParser gives the related videos, and one walk over the whole answer gives what
 * can sit at varying depths. That walk collects into a WatchWalk, from which the chapters are then
 * deduplicated, sorted and merged. The walk's description is applied after the fixed-path one and
 * so takes precedence. Asking for chapters alone runs the same walk and uses only that part.
 */
#include "services/api/video/WatchNextParser.h"

#include "models/readers/StrictInteger.h"
#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeItemParser.h"

#include <QHash>

#include <algorithm>

namespace tamro::WatchNextParser {

using namespace tamro::videoparse;
using YouTubeItemParser::text;

namespace {

// A channel needs both a title and a browse id; handle, subscriber text and thumbnail may be
// absent.
std::optional<YouTubeChannel> channelFromVideoOwner(const JsonValue &owner)
{
    const JsonValue browse = owner.path("navigationEndpoint", "browseEndpoint");
    std::optional<QString> name = text(owner["title"]);
    if (!name)
        return std::nullopt;
    std::optional<QString> channelId = stringOf(browse["browseId"]);
    if (!channelId)
        return std::nullopt;
    // "/@name" or "/c/name": the last path piece.
    std::optional<QString> handle;
    if (const auto baseUrl = stringOf(browse["canonicalBaseUrl"])) {
        // Empty parts are skipped, so "/@name" and "/@name/" both give "@name", and a path of
        // slashes alone gives no handle. Unlike on the channel page, the piece need not start with
        // "@": "/c/name" gives "name".
        const QStringList pieces = baseUrl->split(u'/', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            handle = pieces.last();
    }
    return YouTubeChannel{
        .channelId = std::move(*channelId),
        .name = std::move(*name),
        .handle = std::move(handle),
        .subscriberCountText = text(owner["subscriberCountText"]),
        .descriptionSnippet = std::nullopt,
        .thumbnailURL = YouTubeItemParser::thumbnailURLFromThumbnail(owner["thumbnail"]),
    };
}

std::optional<QString> nonBlank(const std::optional<std::string_view> &utf8)
{
    if (!utf8 || isBlank(*utf8))
        return std::nullopt;
    return toQString(*utf8);
}

// Depth-first search where a mapping's own "continuationCommand" comes before its values. A
// command without a string token does not end the search. The result is a view into the document,
// so it has to be copied before the document goes away.
std::optional<std::string_view> firstContinuationToken(const JsonValue &value)
{
    if (value.isObject()) {
        const JsonValue command = value["continuationCommand"];
        if (command.isObject()) {
            if (auto token = utf8Of(command["token"]))
                return token;
        }
        for (const JsonMember member : value.members()) {
            if (auto found = firstContinuationToken(member.value))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstContinuationToken(element))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> currentVideoId(const JsonValue &response)
{
    const JsonValue videoId = response.path("currentVideoEndpoint", "watchEndpoint", "videoId");
    // An empty id counts as absent. Kept as a value, it would differ from the id of each macro
    // marker that names a video, and those markers would all be dropped.
    if (!videoId.isString() || videoId.stringView().empty())
        return std::nullopt;
    return toQString(videoId.stringView());
}

// A whole number: an integer, a double truncated within 64 bits, or a text of
// an optional sign and digits only.
std::optional<qint64> intValue(const JsonValue &value)
{
    if (value.isNumber())
        return truncatedInteger(value);
    if (value.isString())
        return parseStrictInteger(value.stringView());
    return std::nullopt;
}

// "h:m:s" or "m:s"; any other shape, or an overflow, is no value.
std::optional<qint64> millisecondsFromTimeText(const QString &timeText)
{
    // Because empty parts are skipped, ":4:05" reads the same as "4:05".
    const QList<QStringView> pieces = QStringView(timeText).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    static constexpr qint64 kScales[] = {3600, 60, 1};
    // Aligns the pieces with the end of the scale table. "1:02:03" starts at 3600 and gives 3723
    // seconds, or 3723000 ms; "4:05" starts at 60 and gives 245 seconds, or 245000 ms. Pieces are
    // not held to 59, so "90:00" gives 5400 seconds.
    const qsizetype firstScale = 3 - pieces.size();
    std::optional<qint64> seconds = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::optional<qint64> value = parseStrictInteger(pieces[i]);
        if (!value)
            return std::nullopt;
        const std::optional<qint64> scaled = checkedMultiply(*value, kScales[firstScale + i]);
        if (!scaled)
            return std::nullopt;
        seconds = checkedAdd(*seconds, *scaled);
        if (!seconds)
            return std::nullopt;
    }
    return checkedMultiply(*seconds, 1000);
}

// Title and start time are required. These renderers carry no end time here; one may be lent later
// by a matching macro marker, which is matched on video, start and title.
std::optional<YouTubeChapter> chapterFromChapterRenderer(const JsonValue &renderer,
                                                         const std::optional<QString> &videoId)
{
    std::optional<QString> title = text(renderer["title"]);
    if (!title)
        return std::nullopt;
    const std::optional<qint64> ms = intValue(renderer["timeRangeStartMillis"]);
    if (!ms)
        return std::nullopt;
    return YouTubeChapter{
        .videoId = videoId,
        .title = std::move(*title),
        .startTime = double(*ms) / 1000.0,
        .endTime = std::nullopt,
        .timeText = std::nullopt,
        .thumbnailURL = YouTubeItemParser::thumbnailURLFromThumbnail(renderer["thumbnail"]),
    };
}

// The command's depth inside the repeat button is not fixed, so the button is searched depth-first
// and the first object under that key is taken. An absent button simply yields an absent command,
// and its fields then read as absent too.
JsonValue findRepeatChapterCommand(const JsonValue &value)
{
    if (value.isObject()) {
        const JsonValue command = value["repeatChapterCommand"];
        if (command.isObject())
            return command;
        for (const JsonMember member : value.members()) {
            if (JsonValue found = findRepeatChapterCommand(member.value))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (JsonValue found = findRepeatChapterCommand(element))
                return found;
        }
    }
    return {};
}

std::optional<YouTubeChapter> chapterFromMacroMarkerRenderer(const JsonValue &renderer,
                                                             const std::optional<QString> &fallbackVideoId)
{
    std::optional<QString> title = text(renderer["title"]);
    if (!title)
        return std::nullopt;
    const JsonValue command = findRepeatChapterCommand(renderer["repeatButton"]);
    const JsonValue endpoint = renderer.path("onTap", "watchEndpoint");

    std::optional<QString> videoId;
    if (auto endpointVideoId = stringOf(endpoint["videoId"])) {
        // A marker of another video.
        if (fallbackVideoId && *fallbackVideoId != *endpointVideoId)
            return std::nullopt;
        videoId = std::move(endpointVideoId);
    }
    std::optional<QString> timeText = text(renderer["timeDescription"]);

    // Sources of the start time, most precise first: the repeat command in milliseconds, the tap
    // endpoint in whole seconds, then the visible time label. A value that cannot be read, or
    // seconds that overflow when scaled, moves on to the next source. Without any start the marker
    // is dropped.
    std::optional<qint64> start = intValue(command["startTimeMs"]);
    if (!start) {
        if (const auto seconds = intValue(endpoint["startTimeSeconds"]))
            start = checkedMultiply(*seconds, 1000);
    }
    if (!start && timeText)
        start = millisecondsFromTimeText(*timeText);
    if (!start)
        return std::nullopt;
    if (!videoId)
        videoId = fallbackVideoId;

    std::optional<double> endTime;
    // Only the repeat command gives an end. For example, 90500 becomes 90.5 seconds.
    if (const auto endMs = intValue(command["endTimeMs"]))
        endTime = double(*endMs) / 1000.0;

    return YouTubeChapter{
        .videoId = std::move(videoId),
        .title = std::move(*title),
        .startTime = double(*start) / 1000.0,
        .endTime = endTime,
        .timeText = std::move(timeText),
        .thumbnailURL = YouTubeItemParser::thumbnailURLFromThumbnail(renderer["thumbnail"]),
    };
}

// The whole-tree searches of one parse in a single pass, each giving what its
// own walk would (every one visits in document order, a mapping before its
// values): the chapter renderers and macro markers; the first comments
// section, which ends that search whether or not it holds a token; and the
// first description text under the answer's "engagementPanels".
struct WatchWalk
{
    // Set before the walk begins, because chapters are built during it and take this id as their
    // own or as their fallback.
    std::optional<QString> videoId;
    QList<YouTubeChapter> renderers;
    QList<YouTubeChapter> markers;
    // Cleared at the first comments section, after which later sections are ignored even if that
    // one held no token.
    bool findSection = true;
    std::optional<std::string_view> commentsToken;
    bool findDescription = true;
    std::optional<QString> description;
    // One stack for the whole recursion. Each level appends its children, walks them and shrinks
    // the vector back to where it began, which avoids an allocation per node.
    std::vector<JsonValue> children;
};

// The values index both kWatchKeys and the `found` arrays, so the two lists must keep the same
// order. The count has to stay last, since it sizes the arrays.
enum WatchKey : std::size_t {
    kChapterRenderer,
    kMacroMarker,
    kItemSection,
    kAttributedDescriptionBody,
    kDescriptionBody,
    kWatchKeyCount
};

constexpr std::array<std::string_view, kWatchKeyCount> kWatchKeys = {
    "chapterRenderer", "macroMarkersListItemRenderer", "itemSectionRenderer", "attributedDescriptionBodyText",
    "descriptionBodyText",
};

std::optional<QString> descriptionAt(const std::array<JsonValue, kWatchKeyCount> &found)
{
    // The attributed text is preferred over the older body within one mapping. Blank text counts
    // as missing, so a blank first choice falls through to the second, and two blank ones let the
    // search go on to later mappings.
    if (auto body = nonBlank(utf8Of(found[kAttributedDescriptionBody]["content"])))
        return body;
    if (found[kDescriptionBody].isObject()) {
        std::optional<QString> legacyText = text(found[kDescriptionBody]);
        if (legacyText && !legacyText->trimmed().isEmpty())
            return legacyText;
    }
    return std::nullopt;
}

// What one mapping itself contributes, before its values are walked.
void visitMapping(const std::array<JsonValue, kWatchKeyCount> &found, WatchWalk &walk, bool inPanels)
{
    if (found[kChapterRenderer].isObject()) {
        if (auto chapter = chapterFromChapterRenderer(found[kChapterRenderer], walk.videoId))
            walk.renderers.append(std::move(*chapter));
    }
    if (found[kMacroMarker].isObject()) {
        if (auto chapter = chapterFromMacroMarkerRenderer(found[kMacroMarker], walk.videoId))
            walk.markers.append(std::move(*chapter));
    }
    const JsonValue section = found[kItemSection];
    // The test on `findSection` comes first, so once the section is found no later mapping pays
    // for the lookup.
    if (walk.findSection && section.isObject() && stringEquals(section["sectionIdentifier"], "comment-item-section")) {
        walk.findSection = false;
        walk.commentsToken = firstContinuationToken(section);
    }
    if (inPanels && walk.findDescription) {
        // The assignment doubles as the test: a mapping without a description leaves the field
        // empty and the search open.
        if ((walk.description = descriptionAt(found)))
            walk.findDescription = false;
    }
}

// Visits a mapping before its children, and children in document order, which is what makes
// "first" mean the same here as in a separate search. `inPanels` is handed down unchanged, so
// everything under the panels counts as inside them.
void walkWatch(const JsonValue &value, WatchWalk &walk, bool inPanels)
{
    const NodeKind kind = kindOf(value);
    if (kind == NodeKind::array) {
        const std::size_t start = appendContainerElements(value, walk.children);
        const std::size_t end = walk.children.size();
        for (std::size_t i = start; i < end; ++i) {
            // Copied out of the vector, since the recursive call appends to it and may move its
            // storage, leaving a reference dangling. The indices stay valid because each call
            // shrinks the vector back to the size it found.
            const JsonValue element = walk.children[i];
            walkWatch(element, walk, inPanels);
        }
        walk.children.resize(start);
        return;
    }
    if (kind != NodeKind::object)
        return;
    std::array<JsonValue, kWatchKeyCount> found;
    const std::size_t start = scanMembers(value, kWatchKeys, found, walk.children);
    const std::size_t end = walk.children.size();
    // `found` belongs to this call alone and is used before the children are walked, so nested
    // mappings cannot mix their values into it.
    visitMapping(found, walk, inPanels);
    for (std::size_t i = start; i < end; ++i) {
        const JsonValue child = walk.children[i];
        walkWatch(child, walk, inPanels);
    }
    walk.children.resize(start);
}

WatchWalk walkAnswer(const JsonValue &response)
{
    WatchWalk walk;
    walk.videoId = currentVideoId(response);
    walk.children.reserve(256);
    if (!response.isObject()) {
        // An answer that is no object has no "engagementPanels" member of its own, so no
        // description is looked for.
        walkWatch(response, walk, false);
        return walk;
    }
    // The answer's own first "engagementPanels", when it is an array, is
    // where the description is looked for.
    std::array<JsonValue, kWatchKeyCount> found;
    scanMembers(response, kWatchKeys, found, walk.children);
    // The scan is needed only for the wanted keys at the top. Its children are discarded because
    // they come without their names, and the loop below needs the names to recognize the panels.
    walk.children.clear();
    visitMapping(found, walk, false);
    bool panelsSeen = false;
    for (const JsonMember member : response.members()) {
        bool panels = false;
        if (member.key == "engagementPanels" && !panelsSeen) {
            // Set even when the value is no array, so a repeated key later in the answer is walked
            // as ordinary content.
            panelsSeen = true;
            panels = member.value.isArray();
        }
        walkWatch(member.value, walk, panels);
    }
    return walk;
}

// Used only here, for duplicates and end-time merging; joined with "|", unlike
// the chapter's id.
QString chapterKey(const YouTubeChapter &chapter)
{
    // A chapter "Intro" of video "abc" whose start gives 90500 ms has the key "abc|90500|Intro". A
    // missing video id or millisecond value leaves its place empty, with the separators kept.
    const std::optional<qint64> ms = wholeMilliseconds(chapter.startTime);
    return chapter.videoId.value_or(QString()) + u'|' + (ms ? QString::number(*ms) : QString()) + u'|'
           + chapter.title;
}

QList<YouTubeChapter> deduplicateChapters(const QList<YouTubeChapter> &chapters)
{
    QList<YouTubeChapter> result;
    // Maps each key to its index in `result`. The indices hold because the list only grows in this
    // loop and is sorted after it.
    QHash<QString, qsizetype> positions;
    for (const YouTubeChapter &chapter : chapters) {
        const QString key = chapterKey(chapter);
        const auto known = positions.constFind(key);
        if (known == positions.cend()) {
            positions.insert(key, result.size());
            result.append(chapter);
            continue;
        }
        YouTubeChapter &kept = result[*known];
        // The first copy is kept, and a later duplicate can only fill in a missing end time. Its
        // other fields, such as the thumbnail, are dropped.
        if (!kept.endTime && chapter.endTime)
            kept.endTime = chapter.endTime;
    }
    // Orders by start time, then title. Chapters equal in both keep the order in which they were
    // found, because the sort is stable.
    std::stable_sort(result.begin(), result.end(), [](const YouTubeChapter &a, const YouTubeChapter &b) {
        if (a.startTime != b.startTime)
            return a.startTime < b.startTime;
        return a.title < b.title;
    });
    return result;
}

// An end time already present in `primary` stays. Chapters found only in `source` are not added,
// and the order of `primary` is unchanged.
QList<YouTubeChapter> mergingEndTimes(QList<YouTubeChapter> primary, const QList<YouTubeChapter> &source)
{
    QHash<QString, std::optional<double>> endTimes;
    for (const YouTubeChapter &chapter : source)
        endTimes.insert(chapterKey(chapter), chapter.endTime);
    for (YouTubeChapter &chapter : primary) {
        if (chapter.endTime)
            continue;
        const auto match = endTimes.constFind(chapterKey(chapter));
        // The matched marker may itself have no end time, in which case the chapter stays without
        // one.
        if (match != endTimes.cend())
            chapter.endTime = *match;
    }
    return primary;
}

} // namespace

namespace {

QList<YouTubeChapter> chaptersFrom(WatchWalk &walk)
{
    // Each list is deduplicated separately, before merging, so a marker's end time can already
    // have been completed from its own duplicates. Keys are then unique in the marker list, and
    // the lookup built from it has one entry per key.
    QList<YouTubeChapter> renderers = deduplicateChapters(walk.renderers);
    QList<YouTubeChapter> markers = deduplicateChapters(walk.markers);
    if (renderers.isEmpty())
        return markers;
    // Markers then only lend their end times.
    return mergingEndTimes(std::move(renderers), markers);
}

} // namespace

QList<YouTubeChapter> chapters(const JsonValue &response)
{
    // The walk also finds the comments token and description, which are simply not used here.
    WatchWalk walk = walkAnswer(response);
    return chaptersFrom(walk);
}

WatchNextData parse(const JsonValue &response)
{
    WatchNextData data = WatchNextData::empty;
    const JsonValue twoColumn = response.path("contents", "twoColumnWatchNextResults");
    const JsonValue items = twoColumn.path("results", "results", "contents");
    // One element that is no object makes the whole list count as absent. The fields read in this
    // loop then keep their values from WatchNextData::empty, while the related videos and the walk
    // below still run.
    if (twoColumn.isObject() && isObjectList(items)) {
        for (const JsonValue item : items.elements()) {
            const JsonValue primary = item["videoPrimaryInfoRenderer"];
            if (primary.isObject()) {
                // A later primary renderer replaces all three, absent ones included.
                data.videoTitle = text(primary["title"]);
                data.publishedText = text(primary["relativeDateText"]);
                data.viewCountText = text(primary.path("viewCount", "videoViewCountRenderer", "viewCount"));
            }
            const JsonValue secondary = item["videoSecondaryInfoRenderer"];
            if (!secondary.isObject())
                continue;
            // A blank or missing description leaves an earlier one in place, so of several
            // secondary renderers the last with real text wins. The channel below works
            // differently: a later owner object replaces it even when it yields no channel.
            if (auto description = nonBlank(utf8Of(secondary.path("attributedDescription", "content"))))
                data.descriptionText = std::move(description);
            const JsonValue owner = secondary.path("owner", "videoOwnerRenderer");
            if (owner.isObject())
                data.channel = channelFromVideoOwner(owner);
            const JsonValue subscribe = secondary.path("subscribeButton", "subscribeButtonRenderer");
            if (subscribe.isObject())
                data.isSubscribed = subscribe["subscribed"].boolean();
        }
    }

    if (twoColumn.isObject() && twoColumn.contains("secondaryResults")) {
        QList<YouTubeVideo> related;
        QList<YouTubeVideo> ignoredShorts;
        std::optional<QString> ignoredToken;
        // Only the videos are kept; the shorts and the continuation token found along the way are
        // discarded.
        YouTubeFeedParser::collect(twoColumn["secondaryResults"], related, ignoredShorts, ignoredToken);
        data.related = YouTubeFeedParser::deduplicate(related);
    }

    WatchWalk walk = walkAnswer(response);
    data.chapters = chaptersFrom(walk);
    // A description from the engagement panels replaces the one read above, so this must come
    // after the loop. When the walk found none, the earlier text stays.
    if (walk.description)
        data.descriptionText = std::move(walk.description);
    // The token is still a view into the document at this point and becomes a string of its own
    // here, so the returned data does not depend on the answer staying alive.
    data.commentsContinuation = toOptionalQString(walk.commentsToken);
    return data;
}

} // namespace tamro::WatchNextParser
