/*
 * Reads single items of an answer (videos, shorts, playlists, channels) from the older renderer
 * objects and the newer lockups into the model types. Each item function checks the id and title
 * first and returns nothing without them, while other fields simply stay empty. The lockup
 * functions work on string views and convert to QString only when the result is built. Text, image
 * and short detection are shared helpers at the end, with bestSourceURL as the last step for each
 * thumbnail. videoFromAnyItem chooses the function from the key it finds.
 */
#include "services/api/video/YouTubeItemParser.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/video/VideoParserSupport.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tamro::YouTubeItemParser {

using namespace tamro::videoparse;

namespace {

using TextRow = std::vector<std::string_view>;

// A command that is not an object becomes a missing value, so videoFromLockup can test it with
// exists() before asking isShort.
JsonValue onTapCommand(const JsonValue &lockup)
{
    const JsonValue command = lockup.path("rendererContext", "commandContext", "onTap", "innertubeCommand");
    return command.isObject() ? command : JsonValue();
}

// Rows without any text are dropped, so rows[0] is the first row with text.
std::vector<TextRow> metadataRowTexts(const JsonValue &metadata)
{
    std::vector<TextRow> rows;
    const JsonValue list = metadata.path("metadata", "contentMetadataViewModel", "metadataRows");
    if (!isObjectList(list))
        return rows;
    for (const JsonValue row : list.elements()) {
        const JsonValue parts = row["metadataParts"];
        if (!isObjectList(parts))
            continue;
        // Holds views into the text of the JSON, not copies, so the rows must not outlive that
        // text. Parts without text are left out, which means an index in a row counts only parts
        // that have text.
        TextRow texts;
        for (const JsonValue part : parts.elements()) {
            if (const auto content = utf8Of(part.path("text", "content")))
                texts.push_back(*content);
        }
        if (!texts.empty())
            rows.push_back(std::move(texts));
    }
    return rows;
}

// A video's lockup keeps them on its thumbnail; a playlist's newer lockup on
// the primary thumbnail of its stack ("102 videos" is there).
JsonValue lockupOverlays(const JsonValue &lockup)
{
    const JsonValue image = lockup["contentImage"];
    JsonValue overlays = image.path("thumbnailViewModel", "overlays");
    if (!isObjectList(overlays))
        overlays = image.path("collectionThumbnailViewModel", "primaryThumbnail", "thumbnailViewModel", "overlays");
    return isObjectList(overlays) ? overlays : JsonValue();
}

// Returns the first badge that has text, going through the overlays in order. Each overlay is read
// in one of two shapes, the second only if the first has no badge list. Callers interpret the text
// themselves: a length or live mark for videos, a count for playlists.
std::optional<std::string_view> thumbnailBadgeText(const JsonValue &lockup)
{
    for (const JsonValue overlay : lockupOverlays(lockup).elements()) {
        JsonValue badges = overlay.path("thumbnailBottomOverlayViewModel", "badges");
        if (!isObjectList(badges)) {
            badges = overlay.path("thumbnailOverlayBadgeViewModel", "thumbnailBadges");
            if (!isObjectList(badges))
                continue;
        }
        for (const JsonValue badge : badges.elements()) {
            if (const auto badgeText = utf8Of(badge.path("thumbnailBadgeViewModel", "text")))
                return badgeText;
        }
    }
    return std::nullopt;
}

// Judges by the first source alone. A 405 by 720 image is portrait; a square one, or one with a
// missing or zero width, is not.
bool hasPortraitThumbnail(const JsonValue &lockup)
{
    const JsonValue sources = lockup.path("contentImage", "thumbnailViewModel", "image", "sources");
    if (!isObjectList(sources) || sources.elements().empty())
        return false;
    const JsonValue first = *sources.elements().begin();
    const std::optional<qint64> width = integerOf(first["width"]);
    const std::optional<qint64> height = integerOf(first["height"]);
    return width && height && *width > 0 && *width < *height;
}

// Depth-first, members in document order.
std::optional<std::string_view> firstBrowseId(const JsonValue &value, std::string_view prefix)
{
    // The object's own browse endpoint is tested before its members are entered. An id with
    // another prefix does not stop the search, so videoFromLockup, asking for "UC", passes over
    // links to other kinds of pages.
    if (value.isObject()) {
        const JsonValue browseId = value.path("browseEndpoint", "browseId");
        if (stringStartsWith(browseId, prefix))
            return browseId.stringView();
        for (const JsonMember member : value.members()) {
            if (auto found = firstBrowseId(member.value, prefix))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstBrowseId(element, prefix))
                return found;
        }
    }
    return std::nullopt;
}

bool hasLiveBadge(const JsonValue &badges)
{
    if (!isObjectList(badges))
        return false;
    for (const JsonValue badge : badges.elements()) {
        if (stringEquals(badge.path("metadataBadgeRenderer", "style"), "BADGE_STYLE_TYPE_LIVE_NOW"))
            return true;
    }
    return false;
}

// Weaker evidence than the badge: videoFromVideoRenderer relies on it only when the item has no
// length text.
bool hasLiveOverlay(const JsonValue &renderer)
{
    const JsonValue overlays = renderer["thumbnailOverlays"];
    if (!isObjectList(overlays))
        return false;
    for (const JsonValue overlay : overlays.elements()) {
        if (stringEquals(overlay.path("thumbnailOverlayTimeStatusRenderer", "style"), "LIVE"))
            return true;
    }
    return false;
}

// 1 to 100, or nothing for zero, negative and non-numeric values.
std::optional<int> percentValue(const JsonValue &value)
{
    // Fractions are cut off before the test, so 0.6 becomes 0 and gives nothing, while 42.9 gives
    // 42.
    const std::optional<qint64> whole = truncatedInteger(value);
    if (!whole || *whole <= 0)
        return std::nullopt;
    // Limited while still 64 bits wide, so that a huge value ends as 100 instead of overflowing
    // the int.
    return int(std::min<qint64>(*whole, 100));
}

// An overlay without a usable percentage is passed over, so the resume overlay may stand anywhere
// in the list. Zero counts as not watched and yields nothing.
std::optional<int> watchedPercentOfRenderer(const JsonValue &renderer)
{
    const JsonValue overlays = renderer["thumbnailOverlays"];
    if (!isObjectList(overlays))
        return std::nullopt;
    for (const JsonValue overlay : overlays.elements()) {
        if (auto percent = percentValue(overlay.path("thumbnailOverlayResumePlaybackRenderer", "percentDurationWatched")))
            return percent;
    }
    return std::nullopt;
}

// Lockup counterpart of watchedPercentOfRenderer, with the same limits from percentValue but the
// progress bar's own path.
std::optional<int> watchedPercentOfLockup(const JsonValue &lockup)
{
    for (const JsonValue overlay : lockupOverlays(lockup).elements()) {
        if (auto percent = percentValue(overlay.path("thumbnailBottomOverlayViewModel", "progressBar",
                                                     "thumbnailOverlayProgressBarViewModel", "startPercent")))
            return percent;
    }
    return std::nullopt;
}

std::optional<QString> optionalText(const std::optional<std::string_view> &utf8)
{
    return toOptionalQString(utf8);
}

} // namespace

// The first renderer key holding an object settles the result, even if that renderer turns out
// unreadable. A rich item is only a wrapper, so its content goes through the same choice again.
// The feed walk repeats this order in videoFromFoundKeys, and the two should change together.
std::optional<YouTubeVideo> videoFromAnyItem(const JsonValue &item)
{
    static constexpr std::string_view kRendererKeys[] = {"videoRenderer", "gridVideoRenderer", "compactVideoRenderer",
                                                          "videoCardRenderer", "playlistVideoRenderer"};
    for (const std::string_view key : kRendererKeys) {
        const JsonValue renderer = item[key];
        if (renderer.isObject())
            return videoFromVideoRenderer(renderer);
    }
    const JsonValue content = item.path("richItemRenderer", "content");
    if (content.isObject())
        return videoFromAnyItem(content);
    const JsonValue lockup = item["lockupViewModel"];
    if (lockup.isObject())
        return videoFromLockup(lockup);
    return std::nullopt;
}

std::optional<YouTubeVideo> videoFromVideoRenderer(const JsonValue &renderer)
{
    const JsonValue videoId = renderer["videoId"];
    if (!videoId.isString())
        return std::nullopt;
    std::optional<QString> title = text(renderer["title"]);
    if (!title)
        return std::nullopt;

    std::optional<QString> channelName;
    std::optional<QString> channelId;
    // The byline is a fallback for a renderer whose owner text has no list of runs. Name and
    // channel id are both taken from the first run, so they belong to the same channel; the
    // emptiness check is needed before begin() is dereferenced.
    JsonValue runs = renderer.path("ownerText", "runs");
    if (!isObjectList(runs))
        runs = renderer.path("shortBylineText", "runs");
    if (isObjectList(runs) && !runs.elements().empty()) {
        const JsonValue first = *runs.elements().begin();
        channelName = stringOf(first["text"]);
        channelId = stringOf(first.path("navigationEndpoint", "browseEndpoint", "browseId"));
    }

    std::optional<QString> lengthText = text(renderer["lengthText"]);
    // A live badge is enough by itself. The overlay counts only without a length text, so an item
    // with a length such as "12:34" is not marked live by its overlay.
    const bool isLive = hasLiveBadge(renderer["badges"]) || (!lengthText && hasLiveOverlay(renderer));
    // The short form of the count is preferred, and the full one is used only when the short one
    // gives no text.
    std::optional<QString> viewCountText = text(renderer["shortViewCountText"]);
    if (!viewCountText)
        viewCountText = text(renderer["viewCountText"]);

    return YouTubeVideo{
        .videoId = toQString(videoId.stringView()),
        .title = std::move(*title),
        .channelName = std::move(channelName),
        .channelId = std::move(channelId),
        .lengthText = std::move(lengthText),
        .viewCountText = std::move(viewCountText),
        .publishedText = text(renderer["publishedTimeText"]),
        .thumbnailURL = thumbnailURLFromThumbnail(renderer["thumbnail"]),
        .isLive = isLive,
        .isShort = isShort(renderer["navigationEndpoint"]),
        .watchedPercent = watchedPercentOfRenderer(renderer),
    };
}

// Lockups carry no named fields for channel, views or date, so these are worked out from the
// position and wording of the metadata rows. With the rows "Some Channel" and "12K views", "2 days
// ago", the first gives the channel name and the second the view count and the published text.
std::optional<YouTubeVideo> videoFromLockup(const JsonValue &lockup)
{
    if (!stringEquals(lockup["contentType"], "LOCKUP_CONTENT_TYPE_VIDEO"))
        return std::nullopt;
    const JsonValue command = onTapCommand(lockup);
    // The id in the tap command comes first, since that is what a tap opens; the content id stands
    // in when the command has none.
    std::optional<std::string_view> videoId = utf8Of(command.path("watchEndpoint", "videoId"));
    if (!videoId)
        videoId = utf8Of(lockup["contentId"]);
    if (!videoId)
        return std::nullopt;
    const JsonValue metadata = lockup.path("metadata", "lockupMetadataViewModel");
    const std::optional<std::string_view> title = utf8Of(metadata.path("title", "content"));
    if (!title)
        return std::nullopt;

    const std::vector<TextRow> rows = metadataRowTexts(metadata);
    std::optional<std::string_view> channelName;
    // Both front() calls are valid because metadataRowTexts drops rows without text.
    if (!rows.empty())
        channelName = rows.front().front();

    std::optional<std::string_view> viewCountText;
    std::optional<std::string_view> publishedText;
    if (rows.size() >= 2) {
        const TextRow &details = rows[1];
        // Each detail is found by its wording, not by its place, so the order within the row does
        // not matter. The first match wins.
        for (const std::string_view detail : details) {
            if (containsIgnoringCase(detail, QLatin1StringView("view"))) {
                viewCountText = detail;
                break;
            }
        }
        // When no text mentions views, the first one of the row is taken for the count.
        if (!viewCountText)
            viewCountText = details.front();
        for (const std::string_view detail : details) {
            if (containsIgnoringCase(detail, QLatin1StringView("ago"))) {
                publishedText = detail;
                break;
            }
        }
    }

    const std::optional<std::string_view> badge = thumbnailBadgeText(lockup);
    // The tap command is asked first, and the shape of the thumbnail decides only if the command
    // does not point to a short.
    bool shortVideo = command.exists() && isShort(command);
    if (!shortVideo)
        shortVideo = hasPortraitThumbnail(lockup);
    std::optional<std::string_view> lengthText;
    // One badge serves two purposes. "12:34" has a colon and becomes the length, "LIVE" sets the
    // live flag in any letter case, and other wording sets neither.
    if (badge && badge->find(':') != std::string_view::npos)
        lengthText = badge;
    const bool isLive = badge && equalsIgnoringCase(*badge, QLatin1StringView("live"));

    return YouTubeVideo{
        .videoId = toQString(*videoId),
        .title = toQString(*title),
        .channelName = optionalText(channelName),
        .channelId = optionalText(firstBrowseId(metadata, "UC")),
        .lengthText = optionalText(lengthText),
        .viewCountText = optionalText(viewCountText),
        .publishedText = optionalText(publishedText),
        .thumbnailURL = thumbnailURLFromLockup(lockup),
        .isLive = isLive,
        .isShort = shortVideo,
        .watchedPercent = watchedPercentOfLockup(lockup),
    };
}

// The view count comes from the secondary overlay text. Channel, length and date stay empty, and
// the short flag is set without further checks, because the lockup type already settles it.
std::optional<YouTubeVideo> shortFromShortsLockup(const JsonValue &lockup)
{
    std::optional<std::string_view> videoId =
        utf8Of(lockup.path("onTap", "innertubeCommand", "reelWatchEndpoint", "videoId"));
    // Reached only when the tap command names no video. An entity id made of nothing but dashes
    // leaves the id unset, and the item is dropped below.
    if (!videoId) {
        // The id is the last non-empty piece of an entity id like "shorts-shelf-item-<id>".
        if (const auto entityId = utf8Of(lockup["entityId"])) {
            std::string_view rest = *entityId;
            while (!rest.empty() && rest.back() == '-')
                rest.remove_suffix(1);
            if (!rest.empty()) {
                const std::size_t dash = rest.rfind('-');
                videoId = dash == std::string_view::npos ? rest : rest.substr(dash + 1);
            }
        }
    }
    if (!videoId)
        return std::nullopt;
    std::optional<QString> title = text(lockup.path("overlayMetadata", "primaryText"));
    if (!title)
        return std::nullopt;
    const JsonValue sources = imageSourcesFromThumbnailViewModel(lockup["thumbnailViewModel"]);

    return YouTubeVideo{
        .videoId = toQString(*videoId),
        .title = std::move(*title),
        .channelName = std::nullopt,
        .channelId = std::nullopt,
        .lengthText = std::nullopt,
        .viewCountText = text(lockup.path("overlayMetadata", "secondaryText")),
        .publishedText = std::nullopt,
        .thumbnailURL = sources.exists() ? bestSourceURL(sources) : std::nullopt,
        .isLive = false,
        .isShort = true,
        .watchedPercent = std::nullopt,
    };
}

// Other lockup types return nothing, which lets collectPlaylistsIn hand over each lockup it meets
// without checking the type itself.
std::optional<YouTubePlaylist> playlistFromLockup(const JsonValue &lockup)
{
    if (!stringEquals(lockup["contentType"], "LOCKUP_CONTENT_TYPE_PLAYLIST"))
        return std::nullopt;
    const std::optional<std::string_view> playlistId = utf8Of(lockup["contentId"]);
    if (!playlistId)
        return std::nullopt;
    const JsonValue metadata = lockup.path("metadata", "lockupMetadataViewModel");
    const std::optional<std::string_view> title = utf8Of(metadata.path("title", "content"));
    if (!title)
        return std::nullopt;

    const std::vector<TextRow> rows = metadataRowTexts(metadata);
    std::optional<std::string_view> channelName;
    if (!rows.empty())
        channelName = rows.front().front();
    // A badge with text is taken as the count whatever it says. Without one, the rows are searched
    // for the first text mentioning "video", so "102 videos" is found in whichever row it stands;
    // the loop condition ends the search after the row with the match.
    std::optional<std::string_view> videoCountText = thumbnailBadgeText(lockup);
    for (auto row = rows.begin(); !videoCountText && row != rows.end(); ++row) {
        for (const std::string_view candidate : *row) {
            if (containsIgnoringCase(candidate, QLatin1StringView("video"))) {
                videoCountText = candidate;
                break;
            }
        }
    }

    return YouTubePlaylist{
        .playlistId = toQString(*playlistId),
        .title = toQString(*title),
        .channelName = optionalText(channelName),
        .videoCountText = optionalText(videoCountText),
        .thumbnailURL = thumbnailURLFromLockup(lockup),
        .firstVideoId = stringOf(onTapCommand(lockup).path("watchEndpoint", "videoId")),
    };
}

std::optional<YouTubeChannel> channelFromChannelRenderer(const JsonValue &renderer)
{
    const JsonValue channelId = renderer["channelId"];
    if (!channelId.isString())
        return std::nullopt;
    std::optional<QString> name = text(renderer["title"]);
    if (!name)
        return std::nullopt;

    // The service sometimes puts the handle where the subscriber count belongs
    // and the count in "videoCountText".
    const std::optional<QString> a = text(renderer["subscriberCountText"]);
    const std::optional<QString> b = text(renderer["videoCountText"]);
    const auto isHandle = [](const std::optional<QString> &candidate) {
        return candidate && candidate->startsWith(u'@');
    };
    // A leading "@" marks a handle. With "@name" in the subscriber field and "1.2M subscribers" in
    // the video count field, the handle is "@name" and the count is "1.2M subscribers". Without a
    // handle in either field it stays empty.
    std::optional<QString> handle = isHandle(a) ? a : isHandle(b) ? b : std::nullopt;
    std::optional<QString> subscriberCountText = (b && !isHandle(b)) ? b : (a && !isHandle(a)) ? a : std::nullopt;

    return YouTubeChannel{
        .channelId = toQString(channelId.stringView()),
        .name = std::move(*name),
        .handle = std::move(handle),
        .subscriberCountText = std::move(subscriberCountText),
        .descriptionSnippet = text(renderer["descriptionSnippet"]),
        .thumbnailURL = thumbnailURLFromThumbnail(renderer["thumbnail"]),
    };
}

// Accepts the shapes in which a text may come: an object with simple text, with content or with a
// list of runs, tried in that order, or a bare string. Runs that join to an empty string count as
// no text, so a caller that requires a title drops the item.
std::optional<QString> text(const JsonValue &value)
{
    if (value.isObject()) {
        if (const auto simpleText = utf8Of(value["simpleText"]))
            return toQString(*simpleText);
        if (const auto content = utf8Of(value["content"]))
            return toQString(*content);
        const JsonValue runs = value["runs"];
        if (isObjectList(runs)) {
            QString joined = ParsingHelpers::joinedRunText(runs);
            if (!joined.isEmpty())
                return joined;
        }
        return std::nullopt;
    }
    if (value.isString())
        return toQString(value.stringView());
    return std::nullopt;
}

std::optional<QUrl> thumbnailURLFromThumbnail(const JsonValue &value)
{
    const JsonValue thumbnails = value["thumbnails"];
    if (!isObjectList(thumbnails))
        return std::nullopt;
    return bestSourceURL(thumbnails);
}

// Takes either the view model itself or an object that wraps it under "thumbnailViewModel". The
// wrapped form is what a playlist's primary thumbnail has, so thumbnailURLFromLockup can use this
// for both places. A missing value means neither had a list of sources.
JsonValue imageSourcesFromThumbnailViewModel(const JsonValue &value)
{
    if (!value.isObject())
        return {};
    JsonValue sources = value.path("image", "sources");
    if (isObjectList(sources))
        return sources;
    sources = value.path("thumbnailViewModel", "image", "sources");
    if (isObjectList(sources))
        return sources;
    return {};
}

std::optional<QUrl> thumbnailURLFromLockup(const JsonValue &lockup)
{
    const JsonValue image = lockup["contentImage"];
    if (!image.isObject())
        return std::nullopt;
    // Sources under the thumbnail view model settle it, even when none of
    // them gives a URL.
    JsonValue sources = imageSourcesFromThumbnailViewModel(image["thumbnailViewModel"]);
    if (!sources.exists())
        sources = imageSourcesFromThumbnailViewModel(image.path("collectionThumbnailViewModel", "primaryThumbnail"));
    if (!sources.exists())
        return std::nullopt;
    return bestSourceURL(sources);
}

// Picks the widest source, counting a missing width as 0. On equal widths the earlier one stays:
// of 168, 336 and 336 the second is chosen. Only the chosen source is asked for its URL, so if it
// has none the result is empty even when a narrower source has one.
std::optional<QUrl> bestSourceURL(const JsonValue &sources)
{
    JsonValue chosen;
    qint64 chosenWidth = 0;
    for (const JsonValue source : sources.elements()) {
        const qint64 width = integerOf(source["width"]).value_or(0);
        // The exists() test lets the first source in even at width 0; without it, a list with no
        // widths would give no image.
        if (!chosen.exists() || width > chosenWidth) {
            chosen = source;
            chosenWidth = width;
        }
    }
    if (!chosen.exists())
        return std::nullopt;
    const std::optional<std::string_view> url = utf8Of(chosen["url"]);
    if (!url)
        return std::nullopt;
    QString urlText = toQString(*url);
    // A URL starting with two slashes has no scheme, so one is added before it is parsed.
    if (urlText.startsWith(QLatin1StringView("//")))
        urlText.prepend(QLatin1StringView("https:"));
    return urlFromText(urlText);
}

// Takes a renderer's navigation endpoint as well as a lockup's tap command. The presence of a reel
// endpoint is enough, whatever it contains; otherwise the web URL must begin with "/shorts/", so
// the word further along in a URL does not count.
bool isShort(const JsonValue &navigationContainer)
{
    if (!navigationContainer.isObject())
        return false;
    if (navigationContainer.contains("reelWatchEndpoint"))
        return true;
    return stringStartsWith(navigationContainer.path("commandMetadata", "webCommandMetadata", "url"), "/shorts/");
}

} // namespace tamro::YouTubeItemParser
