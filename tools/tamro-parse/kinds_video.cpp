// The video-site response kinds of tamro-parse. The video models have no
// stored form, so these print their fields for inspection only.

#include "ParseKinds.h"

#include "async/Error.h"

#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/GuideParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include <QJsonArray>

namespace tamro::tools::video_kinds {

// Presence, not content, decides the result: an empty optional becomes JSON null, while an
// optional holding an empty string stays "". The key is therefore printed either way, and whoever
// reads the output can tell "not found" from "found but blank". The overloads below keep the same
// rule for their types.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// A held 0 is printed as 0 and not as null, since the condition tests the optional and not the
// number in it.
QJsonValue orNull(const std::optional<double> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

// Three outcomes are possible: true, false and null for unknown. The condition asks whether a flag
// is held, so a held false is printed as false; testing *flag there instead would merge false with
// unknown.
QJsonValue orNull(const std::optional<bool> &flag)
{
    return flag ? QJsonValue(*flag) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<int> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

// QUrl::toString() with its default options gives a readable form that may decode some
// percent-escapes, so the printed text can differ from the URL's fully encoded form.
QJsonValue orNull(const std::optional<QUrl> &url)
{
    return url ? QJsonValue(url->toString()) : QJsonValue(QJsonValue::Null);
}

// Shared by the feed, shelf, search, watch page, channel and playlist output, so a key added or
// renamed here changes all of them. QJsonObject keeps its keys sorted, which means the order of
// the entries here has no effect on the printed order.
QJsonObject videoJson(const YouTubeVideo &video)
{
    return {{"videoId", video.videoId},
            {"title", video.title},
            {"channelName", orNull(video.channelName)},
            {"channelId", orNull(video.channelId)},
            {"lengthText", orNull(video.lengthText)},
            {"viewCountText", orNull(video.viewCountText)},
            {"publishedText", orNull(video.publishedText)},
            {"thumbnailURL", orNull(video.thumbnailURL)},
            {"isLive", video.isLive},
            {"isShort", video.isShort},
            {"watchedPercent", orNull(video.watchedPercent)}};
}

// Used for search hits, the guide list, the channel page and the channel nested in the watch page
// data. The id and name are written directly because they are plain values; the optional fields go
// through orNull.
QJsonObject channelJson(const YouTubeChannel &channel)
{
    return {{"channelId", channel.channelId},
            {"name", channel.name},
            {"handle", orNull(channel.handle)},
            {"subscriberCountText", orNull(channel.subscriberCountText)},
            {"descriptionSnippet", orNull(channel.descriptionSnippet)},
            {"thumbnailURL", orNull(channel.thumbnailURL)}};
}

QJsonObject playlistJson(const YouTubePlaylist &playlist)
{
    return {{"playlistId", playlist.playlistId},
            {"title", playlist.title},
            {"channelName", orNull(playlist.channelName)},
            {"videoCountText", orNull(playlist.videoCountText)},
            {"thumbnailURL", orNull(playlist.thumbnailURL)},
            {"firstVideoId", orNull(playlist.firstVideoId)}};
}

// The continuation is only printed, never followed: one run handles one recorded response. A
// further page has to be recorded separately and given to the matching continuation kind.
QJsonObject feedJson(const YouTubeFeed &feed)
{
    return {{"videos", jsonArray(feed.videos, videoJson)},
            {"shorts", jsonArray(feed.shorts, videoJson)},
            {"continuation", orNull(feed.continuation)}};
}

QJsonObject sectionJson(const YouTubeHomeSection &section)
{
    // Indexed by the numeric value of section.kind, so the names must stay in the order of the
    // enumerators: value 0 prints "continueWatching" and value 2 prints "topic". A new enumerator
    // needs its name added at the same position, because an index of 3 would read past the end of
    // the array.
    static const char *const kindNames[] = {"continueWatching", "shelf", "topic"};
    return {{"id", section.id},
            {"title", section.title},
            {"videos", jsonArray(section.videos, videoJson)},
            {"kind", kindNames[int(section.kind)]}};
}

QJsonObject searchJson(const YouTubeSearchResponse &response)
{
    return {{"videos", jsonArray(response.videos, videoJson)},
            {"channels", jsonArray(response.channels, channelJson)},
            {"playlists", jsonArray(response.playlists, playlistJson)},
            {"continuation", orNull(response.continuation)}};
}

// The id comes from a method call on the chapter, unlike the ids of the other models here, which
// are read from fields. An endTime that is not held prints as null, which keeps it distinct from
// an end at 0.
QJsonObject chapterJson(const YouTubeChapter &chapter)
{
    return {{"id", chapter.id()},
            {"videoId", orNull(chapter.videoId)},
            {"title", chapter.title},
            {"startTime", chapter.startTime},
            {"endTime", orNull(chapter.endTime)},
            {"timeText", orNull(chapter.timeText)},
            {"thumbnailURL", orNull(chapter.thumbnailURL)}};
}

// The channel is a whole nested model, for which orNull has no overload, so its null case is
// spelled out. Both branches are wrapped in QJsonValue to give the conditional one common type,
// and the channel is dereferenced only when present.
QJsonObject watchNextJson(const WatchNextData &data)
{
    return {{"videoTitle", orNull(data.videoTitle)},
            {"viewCountText", orNull(data.viewCountText)},
            {"publishedText", orNull(data.publishedText)},
            {"channel", data.channel ? QJsonValue(channelJson(*data.channel)) : QJsonValue(QJsonValue::Null)},
            {"related", jsonArray(data.related, videoJson)},
            {"chapters", jsonArray(data.chapters, chapterJson)},
            {"descriptionText", orNull(data.descriptionText)},
            {"isSubscribed", orNull(data.isSubscribed)},
            {"commentsContinuation", orNull(data.commentsContinuation)}};
}

// An action or continuation the comment does not hold is printed as null, so the output shows
// which of them the parser found for each comment.
QJsonObject commentJson(const YouTubeComment &comment)
{
    return {{"id", comment.id},
            {"author", comment.author},
            {"authorAvatarURL", orNull(comment.authorAvatarURL)},
            {"text", comment.text},
            {"publishedText", orNull(comment.publishedText)},
            {"likeCountText", orNull(comment.likeCountText)},
            {"authorChannelId", orNull(comment.authorChannelId)},
            {"likeAction", orNull(comment.likeAction)},
            {"unlikeAction", orNull(comment.unlikeAction)},
            {"dislikeAction", orNull(comment.dislikeAction)},
            {"undislikeAction", orNull(comment.undislikeAction)},
            {"repliesContinuation", orNull(comment.repliesContinuation)}};
}

// The id after "--id" (the words after FILE are "--id" and the id).
QString requestedId(const ParseInput &input)
{
    // QStringList::value() returns an empty string when the index is out of range, so a missing
    // word fails this comparison instead of reading past the list. main checks only the number of
    // extra words: "video-channel page.json --name X" passes there with two words and is refused
    // here.
    if (input.arguments.value(0) != u"--id")
        throw Error(QStringLiteral("expected --id ID after FILE"));
    return input.arguments.value(1);
}

QJsonObject commentsPageJson(const YouTubeCommentsPage &page)
{
    return {{"comments", jsonArray(page.comments, commentJson)},
            {"continuation", orNull(page.continuation)},
            {"createCommentParams", orNull(page.createCommentParams)}};
}

} // namespace tamro::tools::video_kinds

using namespace tamro;
using namespace tamro::tools;
using namespace tamro::tools::video_kinds;

// Each registration pairs the name typed as KIND with its help text and a callback from the parsed
// input to JSON. The callbacks capture nothing and work only from their ParseInput; main looks one
// up by name, runs it and prints what it returns. Kinds registered without a list of argument
// names accept no words after FILE.
TAMRO_PARSE_KINDS(video)
{
    registerParseKind("video-feed", "video site: one feed page (browse)", [](const ParseInput &input) {
        return feedJson(YouTubeFeedParser::parse(input.root));
    });
    // Continuation responses go through their own parser entry point but share feedJson, so first
    // and further pages print with the same keys.
    registerParseKind("video-feed-continuation", "video site: further feed page (browse continuation)",
                      [](const ParseInput &input) { return feedJson(YouTubeFeedParser::parseContinuation(input.root)); });
    registerParseKind("video-home", "video site: home feed, topic chips and shelves (browse)", [](const ParseInput &input) {
        // Three separate passes over the same root, printed side by side, so what each one took
        // from a single home response can be compared.
        return QJsonObject{
            {"feed", feedJson(YouTubeFeedParser::parse(input.root))},
            {"chips", jsonArray(YouTubeFeedParser::parseChips(input.root),
                                [](const YouTubeHomeChip &chip) {
                                    return QJsonObject{{"title", chip.title}, {"continuation", chip.continuation}};
                                })},
            {"shelves", jsonArray(YouTubeFeedParser::parseHomeShelves(input.root), sectionJson)}};
    });
    // Gives a bare list instead of an object, which main prints through its array branch.
    registerParseKind("video-user-playlists", "video site: the user's playlists (browse)", [](const ParseInput &input) {
        return jsonArray(YouTubeFeedParser::collectPlaylists(input.root), playlistJson);
    });
    registerParseKind("video-search", "video site: first search page (search)", [](const ParseInput &input) {
        return searchJson(YouTubeSearchParser::parse(input.root));
    });
    registerParseKind("video-search-continuation", "video site: further search page (search continuation)",
                      [](const ParseInput &input) { return searchJson(YouTubeSearchParser::parseContinuation(input.root)); });
    registerParseKind("video-watch-next", "video site: watch page data (next)", [](const ParseInput &input) {
        return watchNextJson(WatchNextParser::parse(input.root));
    });
    registerParseKind("video-comments", "video site: comments or replies page (next continuation)",
                      [](const ParseInput &input) { return commentsPageJson(YouTubeCommentsParser::parse(input.root)); });
    registerParseKind("video-guide", "video site: subscribed channels (guide)", [](const ParseInput &input) {
        return jsonArray(GuideParser::subscribedChannels(input.root), channelJson);
    });
    // The return type is written out because the callback returns a null QJsonValue on one path
    // and a QJsonObject on the other, and a lambda cannot deduce one type from both.
    registerParseKind(
        "video-channel", "video site: channel page (browse)",
        [](const ParseInput &input) -> QJsonValue {
            // requestedId runs before the parser is entered, since it supplies an argument, so a
            // wrong flag is reported without any parsing.
            const auto detail = ChannelPageParser::parse(input.root, requestedId(input));
            // No detail is a normal outcome, not an error: main prints null and still exits with
            // 0.
            if (!detail)
                return QJsonValue(QJsonValue::Null);
            return QJsonObject{{"channel", channelJson(detail->channel)}, {"videos", jsonArray(detail->videos, videoJson)}};
        },
        {QStringLiteral("--id"), QStringLiteral("id")});
    registerParseKind(
        "video-playlist", "video site: playlist page (browse)",
        [](const ParseInput &input) -> QJsonValue {
            // The detail is returned by value rather than as an optional, so this kind has no null
            // result: it prints an object unless an Error is thrown.
            const YouTubePlaylistDetail detail = YouTubePlaylistPageParser::parse(input.root, requestedId(input));
            return QJsonObject{{"playlist", playlistJson(detail.playlist)},
                               {"videos", jsonArray(detail.videos, videoJson)},
                               {"continuation", orNull(detail.continuation)}};
        },
        {QStringLiteral("--id"), QStringLiteral("id")});
}
