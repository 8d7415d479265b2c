/*
 * Serves the browsing pages: home-like section lists, history, podcasts and single podcast shows.
 * Most are thin calls that pick a PaginatedContentType for the shared first-page and continuation
 * helpers; history and podcasts write out their own continuation. The pages share
 * m_continuationTokens, keyed by type, and m_continuationGeneration, which tells whether the
 * session was reset while a request was waiting. A first page has to be loaded before its
 * continuation, because that is where the first token comes from.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/HomeResponseParser.h"
#include "services/api/parsers/PodcastParser.h"

namespace tamro {

Task<HomeResponse> YTMusicClient::getHome(bool forceRefresh)
{
    // Home alone passes the caller's forceRefresh on; the other first pages here pass a fixed
    // false.
    co_return co_await fetchPaginatedContent(PaginatedContentType::home, 300.0, forceRefresh);
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::getHomeContinuation()
{
    // Tokens are kept by content type, so the type given here must be the one getHome() used.
    co_return co_await fetchContinuation(PaginatedContentType::home);
}

bool YTMusicClient::hasMoreHomeSections() const
{
    return hasMore(PaginatedContentType::home);
}

Task<HomeResponse> YTMusicClient::getExplore()
{
    // The type selects the page and also the slot for its token, so loading explore does not
    // disturb the place reached in home.
    co_return co_await fetchPaginatedContent(PaginatedContentType::explore, 300.0, false);
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::getExploreContinuation()
{
    co_return co_await fetchContinuation(PaginatedContentType::explore);
}

bool YTMusicClient::hasMoreExploreSections() const
{
    return hasMore(PaginatedContentType::explore);
}

Task<HomeResponse> YTMusicClient::getCharts()
{
    // Uses the same ttl as home and explore; only the content type differs.
    co_return co_await fetchPaginatedContent(PaginatedContentType::charts, 300.0, false);
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::getChartsContinuation()
{
    co_return co_await fetchContinuation(PaginatedContentType::charts);
}

bool YTMusicClient::hasMoreChartsSections() const
{
    return hasMore(PaginatedContentType::charts);
}

Task<HomeResponse> YTMusicClient::getMoodsAndGenres()
{
    // hasMoreMoodsAndGenresSections() and the continuation depend on this same type value; a
    // mismatch would read another page's token.
    co_return co_await fetchPaginatedContent(PaginatedContentType::moodsAndGenres, 300.0, false);
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::getMoodsAndGenresContinuation()
{
    co_return co_await fetchContinuation(PaginatedContentType::moodsAndGenres);
}

bool YTMusicClient::hasMoreMoodsAndGenresSections() const
{
    return hasMore(PaginatedContentType::moodsAndGenres);
}

Task<HomeResponse> YTMusicClient::getNewReleases()
{
    // Follows the same pattern, with the token stored under newReleases.
    co_return co_await fetchPaginatedContent(PaginatedContentType::newReleases, 300.0, false);
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::getNewReleasesContinuation()
{
    co_return co_await fetchContinuation(PaginatedContentType::newReleases);
}

bool YTMusicClient::hasMoreNewReleasesSections() const
{
    return hasMore(PaginatedContentType::newReleases);
}

Task<HomeResponse> YTMusicClient::getHistory()
{
    // The history's first page is never cached.
    co_return co_await fetchPaginatedContent(PaginatedContentType::history, std::nullopt, false);
}

bool YTMusicClient::hasMoreHistorySections() const
{
    return hasMore(PaginatedContentType::history);
}

// Returns nullopt when there is nothing to ask for or the answer is stale, which differs from a
// loaded page with an empty list.
Task<std::optional<QList<HomeSection>>> YTMusicClient::getHistoryContinuation()
{
    const PaginatedContentType type = PaginatedContentType::history;
    const auto tokenIt = m_continuationTokens.find(type);
    if (tokenIt == m_continuationTokens.end()) {
        apilog::debug("No history continuation token available");
        co_return std::nullopt;
    }
    // Copied out of the map, because the entry may be replaced or erased while the request is
    // suspended.
    const QString token = tokenIt->second;
    // A token that may not be asked for is erased, so the next call stops at the check above
    // instead of meeting it again.
    if (!pageTokens(type).mayAsk(token)) {
        m_continuationTokens.erase(type);
        co_return std::nullopt;
    }
    apilog::info("Fetching history continuation");
    // Taken before the request suspends, to be compared once the answer is there.
    const quint64 generation = m_continuationGeneration;

    // A failed or cancelled page keeps the token (see fetchContinuation).
    const SharedJson response = co_await requestContinuation(token, 300.0, RequestAuthPolicy::required);

    const JsonValue root = response->root();
    QList<HomeSection> sections = HomeResponseParser::parseContinuation(root);
    // The session was reset during the wait, so these sections belong to the earlier one.
    // Returning before setToken() matters: the slot may already hold a token of the new session.
    if (m_continuationGeneration != generation) {
        apilog::info("Discarding stale history continuation after session reset");
        co_return std::nullopt;
    }
    // The following token depends on the token just asked, on which section keys are new and on
    // the token found in the answer. That bookkeeping affects paging only; the sections are
    // returned as parsed, including ones seen before.
    setToken(type, pageTokens(type).next(token, pageTokens(type).unseen(sectionKeys(sections)),
                                         HomeResponseParser::extractContinuationTokenFromContinuation(root)));
    apilog::info("History continuation loaded: %lld sections, hasMore: %s", qint64(sections.size()),
           hasMore(type) ? "true" : "false");
    co_return sections;
}

Task<QList<PodcastSection>> YTMusicClient::getPodcasts()
{
    const PaginatedContentType type = PaginatedContentType::podcasts;
    apilog::info("Fetching podcasts page");
    const quint64 generation = m_continuationGeneration;
    RequestOptions options;
    options.ttl = 300.0;
    // The id is looked up from the type, so the request and the token slot below cannot name
    // different pages.
    const QJsonObject body{{QStringLiteral("browseId"), browseId(type)}};
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);

    const JsonValue root = response->root();
    QList<PodcastSection> sections = PodcastParser::parseDiscovery(root);
    const std::optional<QString> token = HomeResponseParser::extractContinuationToken(root);
    // Unlike a stale continuation, a stale first page is still returned; it just leaves the paging
    // state untouched, and the log reports hasMore as false.
    const bool current = m_continuationGeneration == generation;
    if (current) {
        // The order matters: startOver() begins a new record, and shown() then enters the first
        // page's sections in it, so that a continuation repeating them can be recognised.
        pageTokens(type).startOver();
        pageTokens(type).shown(sectionKeys(sections));
        setToken(type, token);
    }
    apilog::info("Podcasts page loaded: %lld initial sections, hasMore: %s", qint64(sections.size()),
           current && token ? "true" : "false");
    co_return sections;
}

// Works like getHistoryContinuation(), with its own parser and without demanding an account.
Task<std::optional<QList<PodcastSection>>> YTMusicClient::getPodcastsContinuation()
{
    const PaginatedContentType type = PaginatedContentType::podcasts;
    const auto tokenIt = m_continuationTokens.find(type);
    if (tokenIt == m_continuationTokens.end()) {
        apilog::debug("No podcasts continuation token available");
        co_return std::nullopt;
    }
    // A copy, for the same reason as in the history: the map may change before the answer arrives.
    const QString token = tokenIt->second;
    if (!pageTokens(type).mayAsk(token)) {
        m_continuationTokens.erase(type);
        co_return std::nullopt;
    }
    apilog::info("Fetching podcasts continuation");
    const quint64 generation = m_continuationGeneration;

    // A failed or cancelled page keeps the token (see fetchContinuation).
    const SharedJson response = co_await requestContinuation(token, 300.0, std::nullopt);

    const JsonValue root = response->root();
    QList<PodcastSection> sections = PodcastParser::parseContinuation(root);
    // Checked after parsing but before any paging state is written, so an answer from before a
    // reset changes nothing.
    if (m_continuationGeneration != generation) {
        apilog::info("Discarding stale podcasts continuation after session reset");
        co_return std::nullopt;
    }
    // Runs before the log line, whose hasMore then describes the state after this page.
    setToken(type, pageTokens(type).next(token, pageTokens(type).unseen(sectionKeys(sections)),
                                         HomeResponseParser::extractContinuationTokenFromContinuation(root)));
    apilog::info("Podcasts continuation loaded: %lld sections, hasMore: %s", qint64(sections.size()),
           hasMore(type) ? "true" : "false");
    co_return sections;
}

bool YTMusicClient::hasMorePodcastsSections() const
{
    return hasMore(PaginatedContentType::podcasts);
}

Task<PodcastShowDetail> YTMusicClient::getPodcastShow(QString browseId)
{
    apilog::debug("Fetching podcast show: %s", qUtf8Printable(browseId));
    RequestOptions options;
    options.ttl = 1800.0;
    const QJsonObject body{{QStringLiteral("browseId"), browseId}};
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);
    // The parser is given the browseId as well, since the detail is built for the show that was
    // asked for.
    PodcastShowDetail detail = PodcastParser::parseShowDetail(response->root(), browseId);
    apilog::info("Parsed podcast show '%s' with %lld episodes", qUtf8Printable(detail.show.title),
           qint64(detail.episodes.size()));
    co_return detail;
}

// The caller holds the token here. Neither m_continuationTokens nor the generation is consulted,
// so several shows can be paged independently, and stopping at the end is up to the caller.
Task<PodcastEpisodesContinuation> YTMusicClient::getPodcastEpisodesContinuation(QString token)
{
    apilog::info("Fetching more podcast episodes via continuation");
    // Uses the same ttl as the show page it continues, and leaves the policy unset.
    const SharedJson response = co_await requestContinuation(token, 1800.0, std::nullopt);
    PodcastEpisodesContinuation page = PodcastParser::parseEpisodesContinuation(response->root());
    apilog::info("Parsed %lld more episodes", qint64(page.episodes.size()));
    co_return page;
}

} // namespace tamro
