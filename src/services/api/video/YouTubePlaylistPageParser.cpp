#include "services/api/video/YouTubePlaylistPageParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeItemParser.h"

namespace tamro::YouTubePlaylistPageParser {

using namespace tamro::videoparse;

namespace {

std::optional<std::string_view> firstHeaderTitle(const JsonValue &value)
{
    if (value.isObject()) {
        if (const auto title = utf8Of(value.path("dynamicTextViewModel", "text", "content")))
            return title;
        for (const JsonMember member : value.members()) {
            if (auto found = firstHeaderTitle(member.value))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstHeaderTitle(element))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> title(const JsonValue &response)
{
    if (auto microformat = stringOf(response.path("microformat", "microformatDataRenderer", "title")))
        return microformat;
    const JsonValue header = response["header"];
    if (!header.isObject())
        return std::nullopt;
    return toOptionalQString(firstHeaderTitle(header));
}

std::optional<QString> headerVideoCountText(const JsonValue &response)
{
    const JsonValue header = response["header"];
    if (!header.exists())
        return std::nullopt;
    // Unlike the channel page's search, a "text" member is not read.
    return toOptionalQString(firstTextContaining(header, QLatin1StringView("video"), {"content", "simpleText"}));
}

// The sidebar's item of one renderer, where the service now puts the count,
// the views and the owner (today's first page has no header at all).
JsonValue sidebarItem(const JsonValue &response, std::string_view renderer)
{
    const JsonValue items = response.path("sidebar", "playlistSidebarRenderer", "items");
    if (!items.isArray())
        return {};
    for (const JsonValue item : items.elements()) {
        if (const JsonValue found = item[renderer]; found.isObject())
            return found;
    }
    return {};
}

// The sidebar's stats: the count, the views and the update line, in that
// order and in the page's language, so they are told apart by place. Two
// lines are the count and one other, which may not be the views.
struct SidebarStats
{
    std::optional<QString> videoCount;
    std::optional<QString> views;
};

SidebarStats sidebarStats(const JsonValue &response)
{
    const JsonValue stats = sidebarItem(response, "playlistSidebarPrimaryInfoRenderer")["stats"];
    if (!stats.isArray())
        return {};
    return {YouTubeItemParser::text(stats[0]), stats.size() >= 3 ? YouTubeItemParser::text(stats[1]) : std::nullopt};
}

std::optional<QString> owner(const JsonValue &response)
{
    return YouTubeItemParser::text(
        sidebarItem(response, "playlistSidebarSecondaryInfoRenderer").path("videoOwner", "videoOwnerRenderer", "title"));
}

} // namespace

YouTubePlaylistDetail parse(const JsonValue &response, const QString &playlistId)
{
    QList<YouTubeVideo> videos;
    QList<YouTubeVideo> ignoredShorts;
    std::optional<QString> continuation;
    if (response.contains("contents"))
        YouTubeFeedParser::collect(response["contents"], videos, ignoredShorts, continuation);
    // The service now sends a header-only "contents" and the videos, with the
    // next page's item, as a continuation action beside it.
    YouTubeFeedParser::collectContinuationItems(response, videos, ignoredShorts, continuation);
    videos = YouTubeFeedParser::deduplicate(videos);
    const YouTubeVideo *first = videos.isEmpty() ? nullptr : &videos.front();
    // The sidebar's first stat is the count itself; a header's text holding
    // "video" may be another line (a title of music videos), so it counts
    // only where the page has no sidebar stats.
    SidebarStats stats = sidebarStats(response);
    std::optional<QString> videoCountText = std::move(stats.videoCount);
    if (!videoCountText)
        videoCountText = headerVideoCountText(response);
    YouTubePlaylist playlist{
        .playlistId = playlistId,
        .title = title(response).value_or(playlistId),
        .channelName = owner(response),
        .videoCountText = std::move(videoCountText),
        .thumbnailURL = first ? first->thumbnailURL : std::nullopt,
        .firstVideoId = first ? std::optional<QString>(first->videoId) : std::nullopt,
        .viewCountText = std::move(stats.views),
    };
    return YouTubePlaylistDetail{std::move(playlist), std::move(videos), std::move(continuation)};
}

} // namespace tamro::YouTubePlaylistPageParser
