/*
 * Carries out the client's ordinary reads and writes: search, watch page, comments, channels,
 * playlists, feeds, Shorts, ratings, subscriptions and Watch Later. A read builds a small JSON
 * body, passes it to request() with a cache lifetime or none, and gives the root of the answer to
 * a parser. Writes go through sendWrite, which can drop the cached video answers once the request
 * has succeeded. Continuation calls take their token from the caller. Shorts are put together from
 * several of these reads, tried in turn until one yields something.
 */
#include "services/api/video/YouTubeClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/GuideParser.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeCommentsParser.h"
#include "services/api/video/YouTubeFeedParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"
#include "services/api/video/YouTubeSearchParser.h"

#include <QSet>

namespace tamro {

namespace video_operations_detail {

// Lifetimes in seconds, from two minutes for search and history to one hour for channel pages.
constexpr double searchTtl = 120;
constexpr double historyTtl = 120;
constexpr double feedTtl = 300;
constexpr double playlistTtl = 1800;
constexpr double channelTtl = 3600;
// Serves twice in publicDestinationShorts: as the point at which no further destination is asked,
// and as the cap on the returned list.
constexpr qsizetype shortsTarget = 30;

// sendWrite clears the cache by this prefix. The home page's key name, "yt:data:browse", starts
// with it as well, so keys of the video side should keep it to be covered by a write.
QString videoCachePrefix()
{
    return QStringLiteral("yt:");
}

QJsonObject browseBody(const QString &browseId)
{
    return QJsonObject{{QStringLiteral("browseId"), browseId}};
}

QJsonObject continuationBody(const QString &token)
{
    return QJsonObject{{QStringLiteral("continuation"), token}};
}

QString ratingEndpoint(YouTubeRating rating)
{
    // Without a default label, compilers can warn when a new rating is not handled. The value none
    // leaves the switch and ends at the endpoint that removes a rating.
    switch (rating) {
    case YouTubeRating::like:
        return QStringLiteral("like/like");
    case YouTubeRating::dislike:
        return QStringLiteral("like/dislike");
    case YouTubeRating::none:
        break;
    }
    return QStringLiteral("like/removelike");
}

// Explore destinations asked for Shorts, in this order (fashion never is).
const QList<YouTubeDestination> &shortsDestinations()
{
    // Built once, on first use. The order decides whose Shorts fill the list first, and a later
    // entry is asked only while the earlier ones have given fewer than 30 distinct videos.
    static const QList<YouTubeDestination> destinations{YouTubeDestination::news, YouTubeDestination::sports,
                                                        YouTubeDestination::gaming, YouTubeDestination::learning,
                                                        YouTubeDestination::live};
    return destinations;
}

} // namespace video_operations_detail

// ---- Search --------------------------------------------------------------------------

Task<YouTubeSearchResponse> YouTubeClient::search(QString query, YouTubeSearchFilter filter)
{
    apilog::info("Searching YouTube (filter: %s)", qUtf8Printable(filter.rawValue()));
    QJsonObject body{{QStringLiteral("query"), query}};
    // A filter without parameters leaves the key out of the body altogether instead of sending an
    // empty value.
    if (const std::optional<QString> params = filter.searchParams())
        body.insert(QStringLiteral("params"), *params);

    const QString endpoint = QStringLiteral("search");
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::searchTtl, true);
    YouTubeSearchResponse response = YouTubeSearchParser::parse(json->root());
    // Stored only after the answer was parsed, so a search that throws leaves the earlier token in
    // place. getSearchContinuation neither reads nor updates this member; its caller passes the
    // token.
    m_searchContinuation = response.continuation;
    apilog::info("YouTube search: %lld videos, %lld channels, %lld playlists", qlonglong(response.videos.size()),
                 qlonglong(response.channels.size()), qlonglong(response.playlists.size()));
    co_return response;
}

Task<std::optional<YouTubeSearchResponse>> YouTubeClient::getSearchContinuation(QString continuation)
{
    const QString endpoint = QStringLiteral("search");
    const QJsonObject body = video_operations_detail::continuationBody(continuation);
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true);
    co_return YouTubeSearchParser::parseContinuation(json->root());
}

// ---- Watch-next data and comments -----------------------------------------------------------

Task<WatchNextData> YouTubeClient::getWatchNext(QString videoId)
{
    apilog::info("Fetching watch-next data");
    const QString endpoint = QStringLiteral("next");
    // getComments uses the same endpoint. The body tells the two apart: a video ID asks for the
    // watch page, a continuation token for comments.
    const QJsonObject body{{QStringLiteral("videoId"), videoId}};
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true);
    co_return WatchNextParser::parse(json->root());
}

// The first token comes with the watch-next data. No lifetime is passed, so comment pages are not
// requested as cacheable.
Task<YouTubeCommentsPage> YouTubeClient::getComments(QString continuation)
{
    apilog::info("Fetching YouTube comments page");
    const QString endpoint = QStringLiteral("next");
    const QJsonObject body = video_operations_detail::continuationBody(continuation);
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true);
    co_return YouTubeCommentsParser::parse(json->root());
}

Task<void> YouTubeClient::postComment(QString text, QString createCommentParams)
{
    apilog::info("Posting YouTube comment");
    const QJsonObject body{{QStringLiteral("commentText"), text},
                           {QStringLiteral("createCommentParams"), createCommentParams}};
    const QString endpoint = QStringLiteral("comment/create_comment");
    // The false keeps the cached video answers: comments are read without a lifetime, so a new
    // comment does not call for clearing them.
    co_await sendWrite(endpoint, body, false);
}

Task<void> YouTubeClient::performCommentAction(QString action)
{
    apilog::info("Performing comment action");
    // The endpoint takes a list, so the single action string is wrapped in an array of one.
    const QJsonObject body{{QStringLiteral("actions"), QJsonArray{action}}};
    const QString endpoint = QStringLiteral("comment/perform_comment_action");
    co_await sendWrite(endpoint, body, false);
}

// ---- Channel and playlist pages ----------------------------------------------------------------

Task<YouTubeChannelDetail> YouTubeClient::getChannel(QString channelId)
{
    apilog::info("Fetching YouTube channel page");
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(channelId);
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::channelTtl, true);
    std::optional<YouTubeChannelDetail> detail = ChannelPageParser::parse(json->root(), channelId);
    // The parser reports an unrecognised page as an empty optional, which becomes an exception
    // here so that callers never receive a blank channel.
    if (!detail)
        throw YTMusicError::parseError(QStringLiteral("Could not parse channel page"));
    co_return std::move(*detail);
}

Task<YouTubePlaylistDetail> YouTubeClient::getPlaylist(QString playlistId)
{
    apilog::info("Fetching YouTube playlist page");
    // Accepts the ID with or without the "VL" that browsing needs. Both "PL123" and "VLPL123"
    // browse as "VLPL123" and give the parser "PL123", so the two spellings send the same body and
    // yield the same playlist ID. The test is case-sensitive.
    const bool prefixed = playlistId.startsWith(QLatin1String("VL"));
    const QString browseId = prefixed ? playlistId : QStringLiteral("VL") + playlistId;
    const QString parsedId = prefixed ? playlistId.mid(2) : playlistId;
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(browseId);
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::playlistTtl, true);
    co_return YouTubePlaylistPageParser::parse(json->root(), parsedId);
}

Task<YouTubeFeed> YouTubeClient::getPlaylistContinuation(QString continuation)
{
    // Sign-in optional, as for the playlist page: a public playlist pages for a guest too.
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::continuationBody(continuation);
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true);
    co_return YouTubeFeedParser::parseContinuation(json->root());
}

// ---- Feeds ------------------------------------------------------------------------------------------

Task<YouTubeFeed> YouTubeClient::getDestinationFeed(YouTubeDestination destination)
{
    apilog::info("Fetching YouTube destination feed: %s", qUtf8Printable(destination.rawValue()));
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(destination.browseId());
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::feedTtl, true);
    co_return YouTubeFeedParser::parse(json->root());
}

// Differs from getPlaylistContinuation only in requiring a sign-in: the next page of a personal
// feed has no meaning for a guest. The false before the policy is the forceRefresh argument.
Task<YouTubeFeed> YouTubeClient::getPrivateFeedContinuation(QString continuation)
{
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::continuationBody(continuation);
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true, false, RequestAuthPolicy::required);
    co_return YouTubeFeedParser::parseContinuation(json->root());
}

Task<YouTubeFeed> YouTubeClient::getSubscriptionsFeed()
{
    apilog::info("Fetching YouTube subscriptions feed");
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(QStringLiteral("FEsubscriptions"));
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::feedTtl, true);
    co_return YouTubeFeedParser::parse(json->root());
}

Task<QList<YouTubeChannel>> YouTubeClient::getSubscribedChannels()
{
    apilog::info("Fetching subscribed channels via guide");
    const QString endpoint = QStringLiteral("guide");
    // The guide needs no browse ID, so the body is empty; the parser picks the subscribed channels
    // out of the sidebar data.
    const SharedJson json = co_await request(endpoint, QJsonObject(), video_operations_detail::feedTtl, true);
    co_return GuideParser::subscribedChannels(json->root());
}

Task<YouTubeFeed> YouTubeClient::getHistory(bool forceRefresh)
{
    apilog::info("Fetching YouTube watch history%s", forceRefresh ? " (forced)" : "");
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(QStringLiteral("FEhistory"));
    // Forcing lets a caller see videos watched within the last two minutes, which a cached answer
    // may lack.
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::historyTtl, true, forceRefresh);
    co_return YouTubeFeedParser::parse(json->root());
}

Task<QList<YouTubePlaylist>> YouTubeClient::getUserPlaylists()
{
    apilog::info("Fetching YouTube user playlists");
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_operations_detail::browseBody(QStringLiteral("FEplaylist_aggregation"));
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::feedTtl, true);
    // This page lists playlists, not videos, so they are collected from the whole answer instead
    // of being parsed as a feed.
    co_return YouTubeFeedParser::collectPlaylists(json->root());
}

// ---- Shorts -----------------------------------------------------------------------------------------

Task<QList<YouTubeVideo>> YouTubeClient::getShorts()
{
    // Three sources are tried in order: the home page, the Explore destinations, then a search.
    // Each is asked only if the one before came back empty, and results are not mixed, so even one
    // Short on the home page ends the search. An exception from the home fetch leaves this method
    // and does not lead to the fallbacks.
    apilog::info("Fetching YouTube Shorts");
    // The plain fetch: the home page's paging stays as it is.
    const YouTubeHomeBundle bundle = co_await homeBundle(false);
    if (!bundle.feed.shorts.isEmpty())
        co_return bundle.feed.shorts;

    QList<YouTubeVideo> collected = co_await publicDestinationShorts();
    if (!collected.isEmpty())
        co_return collected;

    co_return co_await searchShortsFallback();
}

// Asks the destinations one after another, not at once, so that the later requests are saved when
// the earlier ones suffice. A destination that fails is logged and skipped; if all fail, the
// result is an empty list, which sends getShorts on to its search.
Task<QList<YouTubeVideo>> YouTubeClient::publicDestinationShorts()
{
    QList<YouTubeVideo> result;
    QSet<QString> seen;
    for (const YouTubeDestination destination : video_operations_detail::shortsDestinations()) {
        // Lives outside the try so that it can be read after it; the catch branches either throw
        // or continue, so it is set whenever the loop below is reached.
        std::optional<YouTubeFeed> feed;
        try {
            feed = co_await getDestinationFeed(destination);
        } catch (const CancellationError &) {
            // The caller is gone or the identity moved: nothing more to ask.
            throw;
        } catch (...) {
            // std::current_exception() is valid here because the handler is still active; moved
            // out of the catch block, it would yield null.
            apilog::debug("Shorts fallback destination failed: %s — %s", qUtf8Printable(destination.rawValue()),
                          qUtf8Printable(localizedDescription(std::current_exception())));
            continue;
        }
        // The same Short may turn up under several destinations. The first occurrence wins, which
        // keeps the order of the destinations.
        for (const YouTubeVideo &video : feed->shorts) {
            if (seen.contains(video.videoId))
                continue;
            seen.insert(video.videoId);
            result.append(video);
        }
        // Looked at after a whole destination has been added, so the list can overshoot. With 18
        // from the first and 20 new ones from the second it holds 38, the loop stops, and the
        // resize below cuts it to 30.
        if (result.size() >= video_operations_detail::shortsTarget)
            break;
    }
    if (result.size() > video_operations_detail::shortsTarget)
        result.resize(video_operations_detail::shortsTarget);
    co_return result;
}

Task<QList<YouTubeVideo>> YouTubeClient::searchShortsFallback()
{
    const QString endpoint = QStringLiteral("search");
    const QJsonObject body{{QStringLiteral("query"), QStringLiteral("#shorts")}};
    const SharedJson json = co_await request(endpoint, body, video_operations_detail::searchTtl, true);
    // A search answer, but read with the feed parser, because that is the one that sorts out
    // Shorts. Duplicates are removed here since this path skips the set used for the destinations.
    const YouTubeFeed feed = YouTubeFeedParser::parse(json->root());
    co_return YouTubeFeedParser::deduplicate(feed.shorts);
}

// ---- Writes ----------------------------------------------------------------------------------------

Task<void> YouTubeClient::sendWrite(QString endpoint, QJsonObject body, bool clearsVideoCache)
{
    // Sent once; the answer is not inspected.
    co_await request(std::move(endpoint), std::move(body), std::nullopt, false);
    // Reached only when the request did not throw, so a failed write keeps the cached answers.
    // Clearing after the write, not before it, keeps a read made during the write from leaving an
    // old answer behind.
    if (clearsVideoCache)
        m_cache.invalidate(video_operations_detail::videoCachePrefix());
}

Task<void> YouTubeClient::rateVideo(QString videoId, YouTubeRating rating)
{
    apilog::info("Rating YouTube video");
    const QJsonObject body{{QStringLiteral("target"), QJsonObject{{QStringLiteral("videoId"), videoId}}}};
    const QString endpoint = video_operations_detail::ratingEndpoint(rating);
    // Clears the video cache, as cached answers may still reflect the earlier rating.
    co_await sendWrite(endpoint, body, true);
}

Task<void> YouTubeClient::setSubscribed(bool subscribed, QString channelId)
{
    apilog::info("%s channel", subscribed ? "Subscribing to" : "Unsubscribing from");
    const QJsonObject body{{QStringLiteral("channelIds"), QJsonArray{channelId}}};
    const QString endpoint =
        subscribed ? QStringLiteral("subscription/subscribe") : QStringLiteral("subscription/unsubscribe");
    // Both directions clear the cache, because the subscriptions feed, the guide's channel list
    // and channel pages are held for five minutes to an hour and would go on showing the former
    // state.
    co_await sendWrite(endpoint, body, true);
}

Task<void> YouTubeClient::addToWatchLater(QString videoId)
{
    // The field name goes with the action: addedVideoId for adding, removedVideoId for removing.
    const QJsonArray actions{QJsonObject{{QStringLiteral("addedVideoId"), videoId},
                                         {QStringLiteral("action"), QStringLiteral("ACTION_ADD_VIDEO")}}};
    co_await editWatchLater(actions);
}

Task<void> YouTubeClient::removeFromWatchLater(QString videoId)
{
    // Removal goes by video ID, so the caller does not need to know the entry's place or ID within
    // the playlist.
    const QJsonArray actions{QJsonObject{{QStringLiteral("removedVideoId"), videoId},
                                         {QStringLiteral("action"), QStringLiteral("ACTION_REMOVE_VIDEO_BY_VIDEO_ID")}}};
    co_await editWatchLater(actions);
}

// Common end of adding and removing. "WL" is the fixed ID of the signed-in user's Watch Later
// list, so no lookup is needed first. The cache is cleared afterwards because playlist pages are
// kept for half an hour.
Task<void> YouTubeClient::editWatchLater(QJsonArray actions)
{
    apilog::info("Editing Watch Later");
    const QJsonObject body{{QStringLiteral("playlistId"), QStringLiteral("WL")}, {QStringLiteral("actions"), actions}};
    const QString endpoint = QStringLiteral("browse/edit_playlist");
    co_await sendWrite(endpoint, body, true);
}

} // namespace tamro
