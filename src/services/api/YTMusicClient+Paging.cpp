/*
 * Loads the browse feeds page by page and keeps the paging state of each content type. A first
 * page resets that state and stores the token for the next one; each continuation spends the
 * stored token and replaces it or clears it. Requests can overlap with a reload or an account
 * switch, so every load remembers a generation and an epoch before it awaits and touches the state
 * afterwards only if both still match. Switching accounts clears the state and raises the
 * generation.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "services/api/YTMusicError.h"
#include "services/api/parsers/HomeResponseParser.h"

#include <QStringList>

namespace tamro {

namespace {

// "moods and genres" -> "Moods And Genres".
QString capitalisedLogName(PaginatedContentType type)
{
    QStringList words = logName(type).split(QLatin1Char(' '));
    for (QString &word : words) {
        // Splitting an empty name yields one empty word, which has no first character to change.
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

// Maps each type to the id sent in the browse body. A value outside the enum gives an empty
// string.
QString browseId(PaginatedContentType type)
{
    switch (type) {
    case PaginatedContentType::home:
        return QStringLiteral("FEmusic_home");
    case PaginatedContentType::explore:
        return QStringLiteral("FEmusic_explore");
    case PaginatedContentType::charts:
        return QStringLiteral("FEmusic_charts");
    case PaginatedContentType::moodsAndGenres:
        return QStringLiteral("FEmusic_moods_and_genres");
    case PaginatedContentType::newReleases:
        return QStringLiteral("FEmusic_new_releases");
    case PaginatedContentType::podcasts:
        return QStringLiteral("FEmusic_podcasts");
    case PaginatedContentType::history:
        return QStringLiteral("FEmusic_history");
    }
    return {};
}

// The name appears in log lines and also labels the type's PageTokens.
QString logName(PaginatedContentType type)
{
    switch (type) {
    case PaginatedContentType::home:
        return QStringLiteral("home");
    case PaginatedContentType::explore:
        return QStringLiteral("explore");
    case PaginatedContentType::charts:
        return QStringLiteral("charts");
    case PaginatedContentType::moodsAndGenres:
        return QStringLiteral("moods and genres");
    case PaginatedContentType::newReleases:
        return QStringLiteral("new releases");
    case PaginatedContentType::podcasts:
        return QStringLiteral("podcasts");
    case PaginatedContentType::history:
        return QStringLiteral("history");
    }
    return {};
}

// Reverse of browseId, found by trying each type in turn. The list is written out by hand, so a
// type added to the enum must be added here too or its id will not be recognized.
std::optional<PaginatedContentType> paginatedContentTypeFromBrowseId(const QString &id)
{
    for (const PaginatedContentType type :
         {PaginatedContentType::home, PaginatedContentType::explore, PaginatedContentType::charts,
          PaginatedContentType::moodsAndGenres, PaginatedContentType::newReleases, PaginatedContentType::podcasts,
          PaginatedContentType::history}) {
        if (browseId(type) == id)
            return type;
    }
    return std::nullopt;
}

// A stored token is the only sign of a further page, so this turns false while a first page is
// loading.
bool YTMusicClient::hasMore(PaginatedContentType type) const
{
    return m_continuationTokens.contains(type);
}

// Gives 0 for a type not loaded since the last reset, without adding an entry to the map.
quint64 YTMusicClient::epochOf(PaginatedContentType type) const
{
    const auto it = m_paginationEpochs.find(type);
    return it == m_paginationEpochs.end() ? 0 : it->second;
}

// The epoch catches a reload of the same feed and the generation catches an account switch. Both
// are needed, because a switch clears the epochs: the next load starts at 1 again and could match
// an old load that also had 1.
bool YTMusicClient::isPagingCurrent(PaginatedContentType type, quint64 generation, quint64 epoch) const
{
    return m_continuationGeneration == generation && epochOf(type) == epoch;
}

void YTMusicClient::setToken(PaginatedContentType type, const std::optional<QString> &token)
{
    if (token)
        m_continuationTokens[type] = *token;
    else
        m_continuationTokens.erase(type);
}

// Created on first use. The account switch clears the map, so callers fetch the entry anew after
// an await and don't hold the reference.
PageTokens &YTMusicClient::pageTokens(PaginatedContentType type)
{
    auto it = m_pageTokens.find(type);
    if (it == m_pageTokens.end())
        it = m_pageTokens.emplace(type, PageTokens(logName(type))).first;
    return it->second;
}

Task<HomeResponse> YTMusicClient::fetchPaginatedContent(PaginatedContentType type, std::optional<double> ttl,
                                                         bool bypassCache)
{
    apilog::info("Fetching %s page", qUtf8Printable(logName(type)));
    // Raising the epoch before the await makes older loads stale. If two loads of home start as
    // epochs 1 and 2, the answer to the first finds 2 and leaves the token alone, though its page
    // is still returned to its caller.
    const quint64 epoch = epochOf(type) + 1;
    m_paginationEpochs[type] = epoch;
    const quint64 generation = m_continuationGeneration;
    // No further page until this first page has arrived.
    m_continuationTokens.erase(type);
    pageTokens(type).startOver();

    RequestOptions options;
    options.ttl = ttl;
    options.bypassCache = bypassCache;
    const QJsonObject body{{QStringLiteral("browseId"), browseId(type)}};
    const SharedJson response = co_await request(QStringLiteral("browse"), body, options);

    const JsonValue root = response->root();
    HomeResponse page = HomeResponseParser::parse(root);
    const std::optional<QString> token = HomeResponseParser::extractContinuationToken(root);
    bool stored = false;
    if (isPagingCurrent(type, generation, epoch)) {
        setToken(type, token);
        // The sections on screen are recorded so that later continuations can be checked for ones
        // not seen before.
        pageTokens(type).shown(sectionKeys(page.sections));
        // Kept for the log line: a stale page reports no further page even if its response had a
        // token.
        stored = token.has_value();
    }
    apilog::info("%s page loaded: %lld initial sections, hasMore: %s", qUtf8Printable(capitalisedLogName(type)),
           qint64(page.sections.size()), stored ? "true" : "false");
    co_return page;
}

Task<std::optional<QList<HomeSection>>> YTMusicClient::fetchContinuation(PaginatedContentType type)
{
    const auto tokenIt = m_continuationTokens.find(type);
    if (tokenIt == m_continuationTokens.end()) {
        apilog::debug("No %s continuation token available", qUtf8Printable(logName(type)));
        co_return std::nullopt;
    }
    // Copied because the map may change during the await, which could leave the iterator invalid.
    const QString token = tokenIt->second;
    if (!pageTokens(type).mayAsk(token)) {
        // A token that may not be asked for is removed, so hasMore turns false and the feed stops
        // asking.
        m_continuationTokens.erase(type);
        co_return std::nullopt;
    }
    apilog::info("Fetching %s continuation", qUtf8Printable(logName(type)));
    const quint64 generation = m_continuationGeneration;
    const quint64 epoch = epochOf(type);

    // A failed or cancelled page keeps the token, so the feed can ask for the
    // same page again (Try Again, the footer seen anew); its one line is the
    // request's, which says what it was for.
    const SharedJson response = co_await requestContinuation(token, 300.0, std::nullopt);

    const JsonValue root = response->root();
    QList<HomeSection> sections = HomeResponseParser::parseContinuation(root);
    // Checked before any state is written, or an old answer would overwrite the token of a newer
    // load. The caller gets the same empty result as when there is no token.
    if (!isPagingCurrent(type, generation, epoch)) {
        apilog::info("Discarding stale %s continuation", qUtf8Printable(logName(type)));
        co_return std::nullopt;
    }
    // The number of unseen sections is worked out first, and next() then decides from it whether
    // the following token is kept. An empty answer erases the stored token and ends the feed.
    setToken(type, pageTokens(type).next(token, pageTokens(type).unseen(sectionKeys(sections)),
                                         HomeResponseParser::extractContinuationTokenFromContinuation(root)));
    apilog::info("%s continuation loaded: %lld sections, hasMore: %s", qUtf8Printable(capitalisedLogName(type)),
           qint64(sections.size()), hasMore(type) ? "true" : "false");
    // The sections are returned as parsed; those already seen are counted but not removed.
    co_return sections;
}

// This overload continues browse lists. An unset policy leaves the choice to request.
Task<SharedJson> YTMusicClient::requestContinuation(QString token, std::optional<double> ttl,
                                                    std::optional<RequestAuthPolicy> policy)
{
    RequestOptions options;
    options.ttl = ttl;
    options.authPolicy = policy;
    const QJsonObject body{{QStringLiteral("continuation"), token}};
    co_return co_await request(QStringLiteral("browse"), body, options);
}

// This overload continues a "next" list and does not go through request, so it does its own work
// on headers and context. The caller's body is kept and the token added to it.
Task<SharedJson> YTMusicClient::requestContinuation(QString token, QJsonObject body)
{
    const QString endpoint = QStringLiteral("next");
    body.insert(QStringLiteral("continuation"), token);
    // Must come before the context is built, since the context depends on whether the headers
    // ended up authenticated.
    const RequestAuthHeaders requestAuth = co_await buildRequestHeaders(authPolicy(endpoint, body), false);
    body.insert(QStringLiteral("context"), buildContext(requestAuth.isAuthenticated));
    // The key is only written to the log; no cached answer is looked up or stored here.
    const QString key = APICache::stableCacheKey(endpoint, body, cacheScope(requestAuth.isAuthenticated));
    apilog::debug("Request %s: cacheKey=%s", qUtf8Printable(endpoint), qUtf8Printable(key));
    co_return co_await sendWithRetries(endpoint, body, requestAuth, true);
}

void YTMusicClient::resetSessionStateForAccountSwitch()
{
    apilog::info("Resetting client session state for account switch");
    // The generation is raised and never reset, so loads begun under the former account fail
    // isPagingCurrent when their answers arrive.
    ++m_continuationGeneration;
    m_cache.invalidateAll();
    m_continuationTokens.clear();
    m_paginationEpochs.clear();
    m_pageTokens.clear();
}

} // namespace tamro
