/*
 * Turns a channel page's browse answer into a YouTubeChannelDetail by reading fixed paths for the
 * channel itself and walking the rest for what moves around. The metadata renderer and its title
 * decide whether there is a result at all, and every other field may be absent without failing the
 * parse. The videos are gathered by YouTubeFeedParser from "contents" and then deduplicated.
 */
#include "services/api/video/ChannelPageParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeItemParser.h"

namespace tamro::ChannelPageParser {

using namespace tamro::videoparse;

namespace {

// The last path piece of the vanity URL when it is an "@" handle.
std::optional<QString> handleFromVanityURL(const JsonValue &url)
{
    std::optional<std::string_view> rest = utf8Of(url);
    if (!rest)
        return std::nullopt;
    std::string_view text = *rest;
    // Trailing slashes go first, or the last piece would be empty: ".../@name/" becomes
    // ".../@name" and yields "@name". Text without any slash is tested whole.
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (!last.starts_with('@'))
        return std::nullopt;
    return toQString(last);
}

std::optional<QString> subscriberCountText(const JsonValue &response)
{
    const JsonValue header = response["header"];
    if (!header.exists())
        return std::nullopt;
    // The stem "subscrib" matches both "subscriber" and "subscribers" in any letter case. The
    // search is confined to the header, so texts in the page's contents cannot be picked up.
    return toOptionalQString(firstTextContaining(header, QLatin1StringView("subscrib"), {"content", "simpleText", "text"}));
}

} // namespace

std::optional<YouTubeChannelDetail> parse(const JsonValue &response, const QString &channelId)
{
    const JsonValue metadata = response.path("metadata", "channelMetadataRenderer");
    if (!metadata.isObject())
        return std::nullopt;
    std::optional<QString> name = stringOf(metadata["title"]);
    if (!name)
        return std::nullopt;

    QList<YouTubeVideo> videos;
    if (response.contains("contents")) {
        QList<YouTubeVideo> ignoredShorts;
        std::optional<QString> ignoredToken;
        // The collector also fills a list of shorts and a continuation token, which a channel
        // detail does not carry, so both are dropped here.
        YouTubeFeedParser::collect(response["contents"], videos, ignoredShorts, ignoredToken);
        videos = YouTubeFeedParser::deduplicate(videos);
    }

    // The id passed in by the caller stands in only when the metadata has no "externalId" string.
    return YouTubeChannelDetail{
        .channel =
            YouTubeChannel{
                .channelId = stringOf(metadata["externalId"]).value_or(channelId),
                .name = std::move(*name),
                .handle = handleFromVanityURL(metadata["vanityChannelUrl"]),
                .subscriberCountText = subscriberCountText(response),
                .descriptionSnippet = stringOf(metadata["description"]),
                .thumbnailURL = YouTubeItemParser::thumbnailURLFromThumbnail(metadata["avatar"]),
            },
        .videos = std::move(videos),
    };
}

} // namespace tamro::ChannelPageParser
