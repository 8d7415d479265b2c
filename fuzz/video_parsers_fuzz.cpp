// libFuzzer target: arbitrary bytes through the JSON layer into every
// video-site parser. The parsers must return on any tree, whatever its shape.

#include "models/JsonValue.h"
#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/GuideParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeItemParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tamro;

namespace {

// The single-item readers over the root and, one level down, every member or
// element, so small inputs reach them without a surrounding page.
void readItems(const JsonValue &value)
{
    YouTubeItemParser::videoFromAnyItem(value);
    YouTubeItemParser::videoFromVideoRenderer(value);
    YouTubeItemParser::videoFromLockup(value);
    YouTubeItemParser::shortFromShortsLockup(value);
    YouTubeItemParser::playlistFromLockup(value);
    YouTubeItemParser::channelFromChannelRenderer(value);
    YouTubeItemParser::text(value);
    YouTubeItemParser::thumbnailURLFromThumbnail(value);
    YouTubeItemParser::thumbnailURLFromLockup(value);
    YouTubeItemParser::bestSourceURL(value);
    YouTubeItemParser::isShort(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const JsonDocument document = JsonDocument::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!document.isValid())
        return 0;
    const JsonValue root = document.root();

    YouTubeFeedParser::parse(root);
    YouTubeFeedParser::parseContinuation(root);
    YouTubeFeedParser::parseHomeShelves(root);
    YouTubeFeedParser::parseChips(root);
    YouTubeFeedParser::collectPlaylists(root);
    YouTubeSearchParser::parse(root);
    YouTubeSearchParser::parseContinuation(root);
    WatchNextParser::parse(root);
    YouTubeCommentsParser::parse(root);
    GuideParser::subscribedChannels(root);
    ChannelPageParser::parse(root, QStringLiteral("UCfuzz"));
    YouTubePlaylistPageParser::parse(root, QStringLiteral("PLfuzz"));

    readItems(root);
    for (const JsonMember member : root.members())
        readItems(member.value);
    for (const JsonValue element : root.elements())
        readItems(element);
    return 0;
}
