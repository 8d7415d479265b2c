/*
 * Loads the home page and its further pages. One browse answer is cached as raw bytes and parsed
 * on the executor into feed, chips and shelves. getHomeBundle wraps homeBundle and owns the paging
 * state: an epoch, the current continuation token and the record of shown videos.
 * getHomeFeedContinuation works from that state, so it yields pages only after a getHomeBundle
 * call has stored a token. Topic feeds take their token from the caller and leave the state alone.
 */
#include "services/api/video/YouTubeClient.h"

#include "services/api/ApiLog.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeFeedParser.h"

namespace tamro {

namespace video_home_detail {

QString homeBrowseId()
{
    return QStringLiteral("FEwhat_to_watch");
}
// Five minutes, used for the home cache key, for the stored answer and for topic feeds.
constexpr double homeTtlSeconds = 300;

// Runs on a pool thread: sees only its own copy of the bytes.
YouTubeHomeBundle decodeHomeBundle(const QByteArray &data)
{
    // Feed, chips and shelves are read from a single document, so they describe the same answer.
    const JsonDocument document = InnerTubeSupport::readJsonObjectAnswer(data);
    const JsonValue root = document.root();
    YouTubeHomeBundle bundle;
    bundle.feed = YouTubeFeedParser::parse(root);
    bundle.chips = YouTubeFeedParser::parseChips(root);
    bundle.shelves = YouTubeFeedParser::parseHomeShelves(root);
    return bundle;
}

std::function<YouTubeHomeBundle()> homeBundleJob(QByteArray data)
{
    return [data = std::move(data)]() { return decodeHomeBundle(data); };
}

QJsonObject continuationBody(const QString &token)
{
    return QJsonObject{{QStringLiteral("continuation"), token}};
}

} // namespace video_home_detail

Task<YouTubeHomeBundle> YouTubeClient::getHomeBundle(bool forceRefresh)
{
    apilog::info("Fetching YouTube home bundle (feed + chips + shelves)");
    // A page fetched for an earlier load can no longer extend this one.
    const quint64 epoch = ++m_homePaginationEpoch;
    // Cleared before the wait, so a continuation asked for during the load returns nothing instead
    // of extending the old feed.
    m_homeContinuation.reset();

    YouTubeHomeBundle bundle = co_await homeBundle(forceRefresh);
    checkCancellation();

    // With two overlapping loads, the first holds epoch 5 and the second raises the member to 6.
    // The first then still returns its bundle but leaves the paging state to the second.
    if (m_homePaginationEpoch == epoch) {
        // The record is emptied before the first page is entered, so later pages are compared with
        // this feed only.
        m_homeTokens.startOver();
        m_homeTokens.shown(videoIds(bundle.feed.videos));
        m_homeContinuation = bundle.feed.continuation;
    }
    apilog::info("YouTube home bundle: %lld videos, %lld chips, %lld shelves", qlonglong(bundle.feed.videos.size()),
                 qlonglong(bundle.chips.size()), qlonglong(bundle.shelves.size()));
    co_return bundle;
}

Task<YouTubeHomeBundle> YouTubeClient::homeBundle(bool forceRefresh)
{
    const QJsonObject body{{QStringLiteral("browseId"), video_home_detail::homeBrowseId()}};
    // Taken before the first await, so the ticket carries the cache generation in which the load
    // began.
    const std::optional<APICache::WriteTicket> ticket = m_cache.prepareWrite(m_cache.generation());
    CacheTicketScope ticketScope(m_cache, ticket);

    const RequestAuthHeaders requestAuth = co_await buildRequestHeaders(RequestAuthPolicy::optional);
    const std::optional<QString> key = homeDataCacheKey(body, requestAuth.authenticated);

    // A forced refresh skips only the lookup; its answer is still stored below for later loads.
    if (!forceRefresh && key) {
        if (std::optional<QByteArray> cached = cachedHomeData(*key)) {
            YouTubeHomeBundle bundle = co_await parseHomeBundle(std::move(*cached));
            validateAuthIdentity(requestAuth.authenticated, requestAuth.authIdentityGeneration);
            co_return bundle;
        }
    }

    std::optional<APICache::WriteReservation> reservation;
    if (key && ticket)
        reservation = m_cache.beginWrite(*key, *ticket);

    const QString endpoint = QStringLiteral("browse");
    const QByteArray data = co_await requestData(endpoint, body, true, requestAuth);
    YouTubeHomeBundle bundle = co_await parseHomeBundle(data);
    // These checks and the parse come before the commit, so an answer that cannot be parsed, or
    // that belongs to a former identity, is not cached.
    validateAuthIdentity(requestAuth.authenticated, requestAuth.authIdentityGeneration);
    checkCancellation();

    // The key is made again: a new language, zone offset or account scope
    // since the request started means the answer belongs to another key.
    if (reservation && homeDataCacheKey(body, requestAuth.authenticated) == key)
        m_cache.commitWrite(*reservation, data, video_home_detail::homeTtlSeconds);
    co_return bundle;
}

std::optional<QString> YouTubeClient::homeDataCacheKey(const QJsonObject &body, bool authenticated) const
{
    return cacheKey(QStringLiteral("yt:data:browse"), withContext(body, authenticated),
                    video_home_detail::homeTtlSeconds, authenticated);
}

std::optional<QByteArray> YouTubeClient::cachedHomeData(const QString &key)
{
    std::optional<QByteArray> data = m_cache.getData(key);
    if (data)
        apilog::debug("Cache hit (data) for yt:browse");
    return data;
}

Task<YouTubeHomeBundle> YouTubeClient::parseHomeBundle(QByteArray data)
{
    std::function<YouTubeHomeBundle()> job = video_home_detail::homeBundleJob(std::move(data));
    co_return co_await runInBackground<YouTubeHomeBundle>(m_options.executor, std::move(job));
}

Task<std::optional<YouTubeFeed>> YouTubeClient::getHomeFeedContinuation()
{
    if (!m_homeContinuation)
        co_return std::nullopt;
    const QString token = *m_homeContinuation;
    // A token that the record refuses ends the paging for good, until the next getHomeBundle.
    if (!m_homeTokens.mayAsk(token)) {
        m_homeContinuation.reset();
        co_return std::nullopt;
    }
    const quint64 epoch = m_homePaginationEpoch;

    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_home_detail::continuationBody(*m_homeContinuation);
    const SharedJson json = co_await request(endpoint, body, std::nullopt, true);
    YouTubeFeed page = YouTubeFeedParser::parseContinuation(json->root());

    // The stored token now belongs to the newer load, so this page is dropped without touching it.
    if (m_homePaginationEpoch != epoch) {
        apilog::info("Discarding stale YouTube home continuation after feed reload");
        co_return std::nullopt;
    }
    // The next token depends on the one just used, on what the page adds to the videos already
    // shown and on the page's own token. The page itself is returned unfiltered.
    m_homeContinuation = m_homeTokens.next(token, m_homeTokens.unseen(videoIds(page.videos)), page.continuation);
    apilog::info("YouTube home continuation: %lld videos", qlonglong(page.videos.size()));
    co_return page;
}

Task<YouTubeFeed> YouTubeClient::getHomeTopicFeed(QString continuation, bool forceRefresh)
{
    const QString endpoint = QStringLiteral("browse");
    const QJsonObject body = video_home_detail::continuationBody(continuation);
    // Unlike the home continuation, this passes a lifetime and can be forced, since a topic's
    // token is asked for again whenever the topic is reopened.
    const SharedJson json = co_await request(endpoint, body, video_home_detail::homeTtlSeconds, true, forceRefresh);
    co_return YouTubeFeedParser::parseContinuation(json->root());
}

} // namespace tamro
