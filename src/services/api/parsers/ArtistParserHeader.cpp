// The header of an artist or user-channel page: name, description, picture,
// profile kind, subscription state and texts, monthly audience and radio.

#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ArtistParserSupport.h"
#include "services/api/parsers/ParserSupport.h"

namespace tamro::ArtistParser::artist_parsing {

using parser_support::isObjectArray;
using parser_support::textOf;

// Gives nothing for a value that is not a list of objects, so callers can tell a missing text from
// one that was read and leave their earlier value alone. It sits outside the unnamed namespace
// because the shared support header declares it for the page walk too.
std::optional<QString> joinedRunsOf(const JsonValue &runs)
{
    if (!isObjectArray(runs))
        return std::nullopt;
    return ParsingHelpers::joinedRunText(runs);
}

namespace {

// The same joined text without outer spaces. A list that joins to spaces alone gives an empty
// string, not nothing, so a caller that cares must test for that itself.
std::optional<QString> trimmedRunsOf(const JsonValue &runs)
{
    auto joined = joinedRunsOf(runs);
    if (joined)
        *joined = joined->trimmed();
    return joined;
}

// The page type of the whole response, wherever the page states it.
std::optional<QString> responsePageType(const JsonValue &response)
{
    // The first place that gives a text wins: the response's own field, then the shared lookup,
    // then the two header renderers. Changing the order can change the profile kind of a page that
    // states more than one type.
    if (auto pageType = textOf(response["pageType"]))
        return pageType;
    if (auto pageType = ParsingHelpers::extractPageType(response))
        return pageType;
    const JsonValue header = response["header"];
    if (auto pageType = textOf(header["musicImmersiveHeaderRenderer"]["pageType"]))
        return pageType;
    return textOf(header["musicVisualHeaderRenderer"]["pageType"]);
}

// Can run twice on one result, first for the immersive and then for the visual header. A field is
// written only when its value is readable, so a second header that lacks a text leaves the first
// one's in place.
void readSubscriptionButton(const JsonValue &header, HeaderParseResult &result)
{
    const JsonValue button = header["subscriptionButton"]["subscribeButtonRenderer"];
    if (button.isObject()) {
        // Replaces the channel id that parseArtistHeader may have preset from the artist id.
        if (auto channelId = textOf(button["channelId"]))
            result.channelId = std::move(channelId);
        if (const auto subscribed = button["subscribed"].boolean())
            result.isSubscribed = *subscribed;
        // The short count is preferred, and the long one is read only when the short one is not a
        // list of runs.
        if (auto count = joinedRunsOf(button["shortSubscriberCountText"]["runs"]))
            result.subscriberCount = std::move(count);
        else if (auto longCount = joinedRunsOf(button["subscriberCountText"]["runs"]))
            result.subscriberCount = std::move(longCount);
        if (auto text = trimmedRunsOf(button["subscribedButtonText"]["runs"]))
            result.subscribedButtonText = std::move(text);
        if (auto text = trimmedRunsOf(button["unsubscribedButtonText"]["runs"]))
            result.unsubscribedButtonText = std::move(text);
    }

    // The toggle menu states the subscription more reliably than the button;
    // its last recognised entry wins.
    const JsonValue items = header["menu"]["menuRenderer"]["items"];
    // Without a menu the state read from the button stands.
    if (!isObjectArray(items))
        return;
    for (const JsonValue item : items.elements()) {
        // The default icon shows the action on offer, so SUBSCRIBE means not subscribed yet.
        // Entries with other icons change nothing: with SUBSCRIBED, an unrelated icon and then
        // NOTIFICATION_OFF, the result ends as false.
        const std::string_view icon = item["toggleMenuServiceItemRenderer"]["defaultIcon"]["iconType"].stringView();
        if (icon == "SUBSCRIBE" || icon == "NOTIFICATION_OFF")
            result.isSubscribed = false;
        else if (icon == "SUBSCRIBED" || icon == "NOTIFICATION_ON")
            result.isSubscribed = true;
    }
}

// Looks for the playlist endpoint first and the watch endpoint second. Only the watch endpoint can
// supply a video id, so a radio started from a playlist endpoint leaves mixVideoId as it was.
void readStartRadioButton(const JsonValue &header, HeaderParseResult &result)
{
    const JsonValue command = header["startRadioButton"]["buttonRenderer"]["navigationEndpoint"];
    if (!command.isObject())
        return;
    if (const JsonValue playlistEndpoint = command["watchPlaylistEndpoint"]; playlistEndpoint.isObject()) {
        if (auto playlistId = textOf(playlistEndpoint["playlistId"]))
            result.mixPlaylistId = std::move(playlistId);
        // Returns even when the playlist endpoint had no readable id; the watch endpoint is then
        // not consulted.
        return;
    }
    if (const JsonValue watchEndpoint = command["watchEndpoint"]; watchEndpoint.isObject()) {
        if (auto playlistId = textOf(watchEndpoint["playlistId"]))
            result.mixPlaylistId = std::move(playlistId);
        if (auto videoId = textOf(watchEndpoint["videoId"]))
            result.mixVideoId = std::move(videoId);
    }
}

std::optional<QUrl> headerThumbnail(const JsonValue &header)
{
    return parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(header));
}

} // namespace

// Starts from the defaults of HeaderParseResult and lets the headers overwrite them, so a response
// without a readable header still gives a usable result named "Unknown Artist".
HeaderParseResult parseArtistHeader(const JsonValue &response, const QString &artistId)
{
    HeaderParseResult result;
    result.profileKind = Artist::profileKindForPageType(responsePageType(response));
    // Must come before the headers are read, because a channel id stated by the subscribe button
    // takes precedence over this one.
    if (artistId.startsWith(u"UC"))
        result.channelId = artistId;

    const JsonValue immersive = response["header"]["musicImmersiveHeaderRenderer"];
    if (immersive.isObject()) {
        if (auto title = ParsingHelpers::extractTitle(immersive, "title"))
            result.name = std::move(*title);
        if (auto description = joinedRunsOf(immersive["description"]["runs"]))
            result.description = std::move(description);
        result.thumbnailURL = headerThumbnail(immersive);
        readSubscriptionButton(immersive, result);
        if (const JsonValue audience = immersive["monthlyListenerCount"]; audience.isObject()) {
            auto text = trimmedRunsOf(audience["runs"]);
            // An audience text that is empty after trimming counts as absent, so the page never
            // gets a blank audience line.
            result.monthlyAudience = text && !text->isEmpty() ? std::move(text) : std::nullopt;
        }
        readStartRadioButton(immersive, result);
    }

    // A channel page names itself in the visual header; an immersive header
    // that gave a name wins.
    if (result.name != u"Unknown Artist")
        return result;
    const JsonValue visual = response["header"]["musicVisualHeaderRenderer"];
    if (visual.isObject()) {
        if (auto title = ParsingHelpers::extractTitle(visual, "title"))
            result.name = std::move(*title);
        result.thumbnailURL = headerThumbnail(visual);
        // Adds to what the immersive header may have left: values this button does not state are
        // kept.
        readSubscriptionButton(visual, result);
        readStartRadioButton(visual, result);
    }
    return result;
}

} // namespace tamro::ArtistParser::artist_parsing
