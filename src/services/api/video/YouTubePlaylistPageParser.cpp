#include "services/api/video/YouTubePlaylistPageParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeFeedParser.h"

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

std::optional<QString> videoCountText(const JsonValue &response)
{
    const JsonValue header = response["header"];
    if (!header.exists())
        return std::nullopt;
    // Unlike the channel page's search, a "text" member is not read.
    return toOptionalQString(firstTextContaining(header, QLatin1StringView("video"), {"content", "simpleText"}));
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
    YouTubePlaylist playlist{
        .playlistId = playlistId,
        .title = title(response).value_or(playlistId),
        .channelName = std::nullopt,
        .videoCountText = videoCountText(response),
        .thumbnailURL = first ? first->thumbnailURL : std::nullopt,
        .firstVideoId = first ? std::optional<QString>(first->videoId) : std::nullopt,
    };
    return YouTubePlaylistDetail{std::move(playlist), std::move(videos), std::move(continuation)};
}

} // namespace tamro::YouTubePlaylistPageParser
