/*
 * Finds the first subscriptions section of a guide answer and lists the channels in it. The work
 * runs in three steps: a depth-first search for the section, a recursive collection of entries
 * into a flat list, and a pass that drops repeated ids. An answer without such a section gives an
 * empty list.
 */
#include "services/api/video/GuideParser.h"

#include "services/api/video/VideoParserSupport.h"
#include "services/api/video/YouTubeItemParser.h"

#include <QSet>

namespace tamro::GuideParser {

using namespace tamro::videoparse;

namespace {

// Depth-first in document order. A mapping's own section is tested before its values are searched,
// so an outer section wins over one nested beside it. The empty value returned at the end counts
// as false, which keeps the callers' loops going.
JsonValue firstSubscriptionsSection(const JsonValue &value)
{
    if (value.isObject()) {
        const JsonValue section = value["guideSubscriptionsSectionRenderer"];
        if (section.isObject())
            return section;
        for (const JsonMember member : value.members()) {
            if (JsonValue found = firstSubscriptionsSection(member.value))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (JsonValue found = firstSubscriptionsSection(element))
                return found;
        }
    }
    return {};
}

std::optional<YouTubeChannel> channelFromGuideEntry(const JsonValue &entry)
{
    const JsonValue browseId = entry.path("navigationEndpoint", "browseEndpoint", "browseId");
    // Only entries that browse to an id beginning with "UC" become channels; other links in the
    // section are passed over, as are entries with no readable title.
    if (!stringStartsWith(browseId, "UC"))
        return std::nullopt;
    std::optional<QString> name = YouTubeItemParser::text(entry["formattedTitle"]);
    if (!name)
        return std::nullopt;
    return YouTubeChannel{
        .channelId = toQString(browseId.stringView()),
        .name = std::move(*name),
        .handle = std::nullopt,
        .subscriberCountText = std::nullopt,
        .descriptionSnippet = std::nullopt,
        .thumbnailURL = YouTubeItemParser::thumbnailURLFromThumbnail(entry["thumbnail"]),
    };
}

// Appends a parent entry before the entries nested in it, which gives the guide order. An entry
// that is no channel itself is still searched.
void collect(const JsonValue &value, QList<YouTubeChannel> &channels)
{
    if (value.isObject()) {
        const JsonValue entry = value["guideEntryRenderer"];
        if (entry.isObject()) {
            if (auto channel = channelFromGuideEntry(entry))
                channels.append(std::move(*channel));
            // Entries can hold further entries (the expandable "Show more").
            for (const JsonMember member : entry.members())
                collect(member.value, channels);
            // The entry's members have just been walked, so falling through to the loop below
            // would collect them a second time.
            return;
        }
        for (const JsonMember member : value.members())
            collect(member.value, channels);
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements())
            collect(element, channels);
    }
}

} // namespace

QList<YouTubeChannel> subscribedChannels(const JsonValue &response)
{
    const JsonValue section = firstSubscriptionsSection(response);
    if (!section.exists())
        return {};
    QList<YouTubeChannel> found;
    collect(section, found);
    QList<YouTubeChannel> channels;
    QSet<QString> seen;
    // The first occurrence of an id wins. Moving out of the list is fine because nothing reads it
    // afterwards.
    for (YouTubeChannel &channel : found) {
        if (seen.contains(channel.channelId))
            continue;
        seen.insert(channel.channelId);
        channels.append(std::move(channel));
    }
    return channels;
}

} // namespace tamro::GuideParser
