/*
 * Turns a search answer, first page or continuation, into videos, channels and playlists plus the
 * token for the next page. Both entry points walk a list of sections: an item section's entries go
 * through append, and a section of another kind is checked for the token. The first token found is
 * kept. Unrecognised entries are skipped, so an unknown layout gives an empty result, not an
 * error.
 */
#include "services/api/video/YouTubeSearchParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubeItemParser.h"

namespace tamro::YouTubeSearchParser {

using namespace tamro::videoparse;

namespace {

JsonValue primarySections(const JsonValue &response)
{
    const JsonValue sections =
        response.path("contents", "twoColumnSearchResultsRenderer", "primaryContents", "sectionListRenderer", "contents");
    return isObjectList(sections) ? sections : JsonValue();
}

// Nested shelves inside an item are not searched.
void append(const JsonValue &item, YouTubeSearchResponse &result)
{
    // An item adds at most one result. Video lockups are taken here, so the lockup branch below
    // only sees those that gave no video.
    if (auto video = YouTubeItemParser::videoFromAnyItem(item)) {
        result.videos.append(std::move(*video));
        return;
    }
    const JsonValue channelRenderer = item["channelRenderer"];
    if (channelRenderer.isObject()) {
        if (auto channel = YouTubeItemParser::channelFromChannelRenderer(channelRenderer)) {
            result.channels.append(std::move(*channel));
            return;
        }
    }
    const JsonValue lockup = item["lockupViewModel"];
    if (lockup.isObject()) {
        if (auto playlist = YouTubeItemParser::playlistFromLockup(lockup))
            result.playlists.append(std::move(*playlist));
    }
}

// True when the item was an item section (its entries are added).
bool appendSection(const JsonValue &section, YouTubeSearchResponse &result)
{
    // An item section whose entries add nothing still gives true, so the callers do not look for a
    // token in it.
    const JsonValue contents = section.path("itemSectionRenderer", "contents");
    if (!isObjectList(contents))
        return false;
    for (const JsonValue item : contents.elements())
        append(item, result);
    return true;
}

} // namespace

YouTubeSearchResponse parse(const JsonValue &response)
{
    YouTubeSearchResponse result = YouTubeSearchResponse::empty;
    for (const JsonValue section : primarySections(response).elements()) {
        // appendSection has to stay the left operand: sections that follow the token still add
        // their entries, and only the token search is skipped.
        if (appendSection(section, result) || result.continuation)
            continue;
        const JsonValue item = section["continuationItemRenderer"];
        if (item.isObject())
            result.continuation = YouTubeFeedParser::tokenFromContinuationItem(item);
    }
    return result;
}

YouTubeSearchResponse parseContinuation(const JsonValue &response)
{
    YouTubeSearchResponse result = YouTubeSearchResponse::empty;
    // The actions list is read only when the commands list is not a list of objects; the two are
    // not merged.
    JsonValue commands = response["onResponseReceivedCommands"];
    if (!isObjectList(commands)) {
        commands = response["onResponseReceivedActions"];
        if (!isObjectList(commands))
            return result;
    }
    for (const JsonValue command : commands.elements()) {
        const JsonValue items = command.path("appendContinuationItemsAction", "continuationItems");
        if (!isObjectList(items))
            continue;
        for (const JsonValue item : items.elements()) {
            if (appendSection(item, result) || result.continuation)
                continue;
            const JsonValue renderer = item["continuationItemRenderer"];
            if (renderer.isObject())
                result.continuation = YouTubeFeedParser::tokenFromContinuationItem(renderer);
        }
    }
    return result;
}

} // namespace tamro::YouTubeSearchParser
