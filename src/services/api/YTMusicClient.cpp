/*
 * Carries each InnerTube request from a JSON body to a decoded answer or an exception.
 * requestKeyed settles authentication, context and cache key, then tries the cache; on a miss
 * sendWithRetries runs performRequest once per attempt. The headers and body are fixed before the
 * first attempt, so every attempt sends the same ones, and ensureIdentityCurrent stops a signed-in
 * request once the account they were made for is no longer current. The session and key resolver
 * are either borrowed from the options or created and owned here.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "models/JsonWriter.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/NetworkExchange.h"
#include "services/api/YTMusicError.h"

#include <QNetworkRequest>
#include <QUrlQuery>

namespace tamro {

namespace {

// Reduces a URL to scheme, host and port, with no trailing slash.
QString originString(const QUrl &origin)
{
    return origin.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                           | QUrl::StripTrailingSlash)
        .toString();
}

} // namespace

const RetryPolicy YTMusicClient::pipelineRetryPolicy{3, 1.0, 8.0, false};
const QString YTMusicClient::clientName = QStringLiteral("WEB_REMIX");
const QString YTMusicClient::clientVersion = QStringLiteral("1.20231204.01.00");

YTMusicClient::Options YTMusicClient::defaultOptions()
{
    Options options;
    options.origin = QUrl(InnerTubeSupport::musicWebOrigin());
    options.cookieDomain = InnerTubeSupport::cookieDomain();
    return options;
}

// The services, cache and clock are held by reference, so they must outlive the client. An invalid
// origin or an empty cookie domain falls back to the InnerTube default, so partly filled options
// work.
YTMusicClient::YTMusicClient(AuthStateSource &authService, WebCookieSource &cookieSource,
                             ContentLanguageSource &contentLanguage, APICache &cache, Clock &clock, Options options,
                             QObject *parent)
    : QObject(parent)
    , m_auth(authService)
    , m_cookies(cookieSource)
    , m_contentLanguage(contentLanguage)
    , m_cache(cache)
    , m_clock(clock)
    , m_originUrl(options.origin.isValid() ? options.origin : QUrl(InnerTubeSupport::musicWebOrigin()))
    , m_cookieDomain(options.cookieDomain.isEmpty() ? InnerTubeSupport::cookieDomain() : options.cookieDomain)
{
    // Set in the body because m_origin is declared before m_originUrl: an initializer would run
    // first and read a URL not yet constructed.
    m_origin = originString(m_originUrl);
    // m_session and m_keyResolver are the pointers the rest of the class uses, whoever owns the
    // objects. The session has to be settled first, since the client's own resolver is built on
    // it.
    if (options.session) {
        m_session = options.session;
    } else {
        m_ownSession = std::make_unique<APISession>(APISessionConfiguration::make(), m_clock);
        m_session = m_ownSession.get();
    }
    if (options.keyResolver) {
        m_keyResolver = options.keyResolver;
    } else {
        m_ownResolver = std::make_unique<YTMusicAPIKeyResolver>(
            *m_session, QUrl(m_origin),
            options.environment ? options.environment : YTMusicAPIKeyResolver::processEnvironment());
        m_keyResolver = m_ownResolver.get();
    }
}

// The resolver goes first: its fetch runs over the session.
YTMusicClient::~YTMusicClient()
{
    m_ownResolver.reset();
    m_ownSession.reset();
}

Task<SharedJson> YTMusicClient::request(QString endpoint, QJsonObject body, RequestOptions options)
{
    auto [response, key] = co_await requestKeyed(std::move(endpoint), std::move(body), std::move(options));
    co_return response;
}

// Gives the answer together with its cache key, so a caller can remove an entry it finds unusable,
// as getSong does. Without a ttl the cache is not touched; with bypassCache only the lookup is
// skipped.
Task<std::pair<SharedJson, QString>> YTMusicClient::requestKeyed(QString endpoint, QJsonObject body,
                                                                 RequestOptions options)
{
    // The ticket comes before the first suspension, so nothing that happens
    // while this request waits can be overwritten by its answer.
    std::optional<APICache::WriteTicket> ticket;
    if (options.ttl)
        ticket = m_cache.prepareWrite(m_cache.generation());
    // Lives until the coroutine ends, so its destructor runs on a cache hit, a success and an
    // exception alike.
    CacheTicketScope ticketScope(m_cache, ticket);

    // The policy is derived from the caller's body, before the context is added. value_or
    // evaluates authPolicy even when the options already name a policy.
    const RequestAuthPolicy policy = options.authPolicy.value_or(authPolicy(endpoint, body));
    const RequestAuthHeaders requestAuth = co_await buildRequestHeaders(policy, options.allowGuestAuthentication);

    // Has to precede the key, which is computed from the full body. A "context" supplied by the
    // caller is replaced.
    body.insert(QStringLiteral("context"), buildContext(requestAuth.isAuthenticated));
    // The scope reflects whether the headers really came out authenticated, not merely which
    // policy was asked for.
    const QString key = APICache::stableCacheKey(endpoint, body, cacheScope(requestAuth.isAuthenticated));
    apilog::debug("Request %s: cacheKey=%s", qUtf8Printable(endpoint), qUtf8Printable(key));

    if (options.ttl && !options.bypassCache) {
        if (SharedJson cached = m_cache.get(key)) {
            apilog::debug("Cache hit for %s", qUtf8Printable(endpoint));
            co_return std::pair{cached, key};
        }
    }

    std::optional<APICache::WriteReservation> reservation;
    if (ticket)
        reservation = m_cache.beginWrite(key, *ticket);

    SharedJson response = co_await sendWithRetries(endpoint, body, requestAuth, options.idempotent);

    // Reached only after a successful send; a failure leaves through the co_await above, so errors
    // are never stored.
    if (options.ttl && reservation)
        m_cache.commitWrite(*reservation, response, *options.ttl);
    co_return std::pair{response, key};
}

Task<SharedJson> YTMusicClient::sendWithRetries(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth,
                                                bool idempotent)
{
    RetryPolicy retry = pipelineRetryPolicy;
    // Works on a copy, so the shared policy stays unchanged. With idempotent false this becomes
    // true, and a request that may have reached the server is not sent again.
    retry.onlyUnsentRequests = !idempotent;
    // Shared with the attempt function, so the count is still readable here after the last attempt
    // has failed.
    const auto attempts = std::make_shared<int>(0);
    std::exception_ptr failure;
    try {
        co_return co_await retry.execute<SharedJson>(m_clock, makeAttempt(endpoint, fullBody, requestAuth, attempts));
    } catch (...) {
        // A success returns from inside the try block, so the code after it runs for failures
        // only, cancellations included.
        failure = std::current_exception();
    }
    // One line for the request, however many attempts it took.
    std::rethrow_exception(InnerTubeSupport::logFailedRequest(failure, QString(), *attempts, endpoint, fullBody));
}

// The returned function holds copies of the arguments, since the references need not last until a
// later retry. It is a plain function, not a coroutine: performRequest takes its parameters by
// value, so the task doesn't refer back to the captures.
std::function<Task<SharedJson>()> YTMusicClient::makeAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                             const RequestAuthHeaders &requestAuth,
                                                             std::shared_ptr<int> attempts)
{
    // A retry's wait may outlast the client (the app's end): the next
    // attempt then ends the request instead of running on a client gone.
    return [this, alive = std::weak_ptr<int>(m_lifetime), endpoint, fullBody, requestAuth,
            attempts = std::move(attempts)]() -> Task<SharedJson> {
        if (alive.expired())
            throw CancellationError();
        // Counted before the work starts, so an attempt that ends at the identity check still
        // counts; one refused above because the client is gone does not.
        ++*attempts;
        return performRequest(endpoint, fullBody, requestAuth);
    };
}

// Signed-out requests always pass. A signed-in one needs a recorded generation equal to the
// current one and a session that may still be used: headers made at generation 7 are refused once
// the service reports 8.
void YTMusicClient::ensureIdentityCurrent(const RequestAuthHeaders &requestAuth) const
{
    if (!requestAuth.isAuthenticated)
        return;
    if (!requestAuth.identityGeneration || *requestAuth.identityGeneration != m_auth.accountIdentityGeneration()
        || !canUseAuthenticatedSession(requestAuth.allowGuestAuthentication))
        throw CancellationError();
}

QUrl YTMusicClient::endpointUrl(const QString &endpoint, const QString &apiKey) const
{
    // setPath replaces any path of the configured origin, so only its other parts carry over.
    QUrl url = m_originUrl;
    url.setPath(QStringLiteral("/youtubei/v1/") + endpoint);
    QUrlQuery query;
    // Fully encoded, so no character of the key can end the item early.
    query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    query.addQueryItem(QStringLiteral("prettyPrint"), QStringLiteral("false"));
    url.setQuery(query);
    return url;
}

// The identity is checked on entry and again after each suspension, because the account can change
// during any wait. On entry it matters for retries, which reuse headers built before the first
// attempt.
Task<SharedJson> YTMusicClient::performRequest(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth)
{
    ensureIdentityCurrent(requestAuth);
    const QString apiKey = co_await m_keyResolver->resolve();
    ensureIdentityCurrent(requestAuth);

    const QUrl url = endpointUrl(endpoint, apiKey);
    if (!url.isValid() || endpoint.isEmpty())
        throw YTMusicError::unknown(QStringLiteral("Invalid API URL for endpoint: ") + endpoint);

    QNetworkRequest request(url);
    // setRawHeader replaces an earlier value of the same name, so with duplicates the last one
    // wins.
    for (const auto &[name, value] : requestAuth.headers)
        request.setRawHeader(name, value);
    const QByteArray payload = toCompactJson(fullBody);

    // Read for the log only. toObject() on a missing value gives an empty object, so a context
    // without a user is logged as "primary".
    const QJsonValue context = fullBody.value(QStringLiteral("context"));
    if (context.isObject()) {
        const QJsonValue onBehalf = context.toObject().value(QStringLiteral("user")).toObject().value(
            QStringLiteral("onBehalfOfUser"));
        apilog::debug("Making request to %s (onBehalfOfUser=%s)", qUtf8Printable(endpoint),
                onBehalf.isString() ? qUtf8Printable(onBehalf.toString()) : "primary");
    } else {
        apilog::debug("Making request to %s (missing context)", qUtf8Printable(endpoint));
    }

    // The 60-second limit applies to this attempt, not to the request with all its retries and
    // waits.
    const NetworkResult result = co_await performNetworkRequest(*m_session, request, "POST", payload, requestTimeout);

    // Whatever came back, an answer for an identity that is gone is dropped.
    ensureIdentityCurrent(requestAuth);

    switch (result.kind) {
    case NetworkResult::Kind::success:
        // Const because the same document is shared between the caller and, when there is a ttl,
        // the cache.
        co_return std::make_shared<const JsonDocument>(InnerTubeSupport::readJsonObjectAnswer(result.data));
    case NetworkResult::Kind::authFailure: {
        const int status = result.statusCode.value_or(0);
        InnerTubeSupport::logRequestFailure(apilog::error, QStringLiteral("Auth error: HTTP %1").arg(status), endpoint,
                                            fullBody);
        // Only a rejected signed-in request reports the session as expired. A signed-out one gets
        // notAuthenticated instead and leaves the account state alone.
        if (requestAuth.isAuthenticated) {
            if (requestAuth.identityGeneration && *requestAuth.identityGeneration == m_auth.accountIdentityGeneration())
                m_auth.sessionExpired();
            throw YTMusicError::authExpired();
        }
        throw YTMusicError::notAuthenticated();
    }
    // Written once the retries are over (sendWithRetries).
    case NetworkResult::Kind::httpFailure: {
        const int status = result.statusCode.value_or(0);
        // The status goes into both the text and the error value, so 503 gives "HTTP 503" with
        // 503; a missing status becomes 0.
        throw YTMusicError::apiError(QStringLiteral("HTTP ") + QString::number(status), status);
    }
    case NetworkResult::Kind::transportFailure:
        // Kept apart from network errors so that callers can tell an abandoned request from a
        // failed connection.
        if (result.failure.isCancellation())
            throw CancellationError();
        throw YTMusicError::networkError(result.failure);
    case NetworkResult::Kind::tooLarge:
        throw InnerTubeSupport::oversizedAnswer(m_session->configuration().maximumAnswerSize);
    }
    // Every case above returns or throws, so this is reached only for a kind that has no case.
    throw YTMusicError::unknown(QStringLiteral("Unhandled network result"));
}

} // namespace tamro
