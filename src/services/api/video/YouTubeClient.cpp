#include "services/api/video/YouTubeClient.h"

#include "models/JsonWriter.h"
#include "services/api/ApiLog.h"
#include "platform/cookies/AuthMaterial.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/NetworkExchange.h"
#include "services/api/YTMusicError.h"

#include <quorvel/YouTubeAskLimits.h>

#include <QDateTime>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrlQuery>

#include <cmath>

namespace tamro {

const RetryPolicy YouTubeClient::pipelineRetryPolicy{3, 1.0, 8.0, false};

QString YouTubeClient::clientVersion()
{
    static const QString version = quorvel::YouTubeAskRequestProfile::productionClientVersion();
    return version;
}

YouTubeClient::Options YouTubeClient::defaultOptions()
{
    Options options;
    options.origin = QStringLiteral("https://www.youtube.com");
    options.apiBase = QUrl(options.origin);
    options.cookieDomain = InnerTubeSupport::cookieDomain();
    options.attemptTimeout = std::chrono::seconds(60);
    return options;
}

YouTubeClient::YouTubeClient(AuthStateSource &authService, WebCookieSource &cookieSource,
                             ContentLanguageSource &contentLanguage, APICache &cache, Clock &clock, Options options,
                             QObject *parent)
    : QObject(parent)
    , m_auth(authService)
    , m_cookies(cookieSource)
    , m_contentLanguage(contentLanguage)
    , m_cache(cache)
    , m_clock(clock)
    , m_options(std::move(options))
    , m_session(std::make_unique<APISession>(APISessionConfiguration::make(),
                                             m_options.limitsClock ? *m_options.limitsClock : Clock::system()))
    , m_askSession(std::make_unique<APISession>(APISessionConfiguration::make()))
    , m_askTransport(std::make_unique<YouTubeAskTransport>(m_askSession->manager(),
                                                           quorvel::YouTubeAskLimits::maximumResponseBytes))
    , m_askRequestProfile(quorvel::YouTubeAskRequestProfile::fixedProduction())
{
    if (!m_options.executor)
        m_options.executor = defaultBackgroundExecutor();
}

YouTubeClient::~YouTubeClient() = default;

void YouTubeClient::resetSessionStateForAccountSwitch()
{
    ++m_homePaginationEpoch;
    m_homeContinuation.reset();
    m_searchContinuation.reset();
    ++m_askSessionGeneration;
    m_consumedAskBootstraps.clear();
    m_consumedAskRevisions.clear();
}

// ---- Sign-in policy and headers ----------------------------------------------------

const QStringList &YouTubeClient::authRequiredActionEndpoints()
{
    static const QStringList endpoints{
        QStringLiteral("like/like"),
        QStringLiteral("like/dislike"),
        QStringLiteral("like/removelike"),
        QStringLiteral("subscription/subscribe"),
        QStringLiteral("subscription/unsubscribe"),
        QStringLiteral("browse/edit_playlist"),
        QStringLiteral("comment/create_comment"),
        QStringLiteral("comment/perform_comment_action"),
    };
    return endpoints;
}

const QStringList &YouTubeClient::authRequiredBrowseIds()
{
    static const QStringList browseIds{
        QStringLiteral("FEsubscriptions"),
        QStringLiteral("FElibrary"),
        QStringLiteral("FEhistory"),
        QStringLiteral("FEplaylist_aggregation"),
    };
    return browseIds;
}

RequestAuthPolicy YouTubeClient::authPolicy(const QString &endpoint, const QJsonObject &body)
{
    if (authRequiredActionEndpoints().contains(endpoint) || endpoint == QLatin1String("guide"))
        return RequestAuthPolicy::required;
    if (endpoint != QLatin1String("browse"))
        return RequestAuthPolicy::optional;
    const QJsonValue browseId = body.value(QStringLiteral("browseId"));
    if (!browseId.isString())
        return RequestAuthPolicy::optional;
    const QString id = browseId.toString();
    if (authRequiredBrowseIds().contains(id) || id == QLatin1String("VLWL") || id == QLatin1String("VLLL"))
        return RequestAuthPolicy::required;
    return RequestAuthPolicy::optional;
}

bool YouTubeClient::isSignedIn() const
{
    return m_auth.authState() == AuthState::loggedIn && !m_auth.isGuestModeEnabled();
}

YouTubeClient::RequestAuthHeaders YouTubeClient::signedOutHeaders() const
{
    const QByteArray origin = m_options.origin.toUtf8();
    RequestAuthHeaders result;
    result.headers = {
        {"Origin", origin},
        {"Referer", origin},
        {"Content-Type", "application/json"},
    };
    return result;
}

Task<YouTubeClient::RequestAuthHeaders> YouTubeClient::buildRequestHeaders(RequestAuthPolicy policy)
{
    if (!isSignedIn()) {
        if (policy == RequestAuthPolicy::required)
            throw YTMusicError::notAuthenticated();
        co_return signedOutHeaders();
    }

    // Read before the cookies, so a switch while they are read is seen.
    const quint64 generation = m_auth.accountIdentityGeneration();
    bool built = false;
    RequestAuthHeaders result;
    try {
        result.headers = co_await buildAuthHeaders();
        built = true;
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        // Missing credentials end the session below.
    }
    if (built) {
        if (m_auth.accountIdentityGeneration() != generation || !isSignedIn())
            throw CancellationError();
        result.authenticated = true;
        result.authIdentityGeneration = generation;
        co_return result;
    }
    // A late failure of an earlier identity never signs the current one out.
    validateAuthIdentity(true, generation);
    m_auth.sessionExpired();
    throw YTMusicError::authExpired();
}

Task<QList<QPair<QByteArray, QByteArray>>> YouTubeClient::buildAuthHeaders()
{
    const QList<QNetworkCookie> cookies = co_await m_cookies.getAllCookies();
    co_return authHeaders(cookies);
}

QList<QPair<QByteArray, QByteArray>> YouTubeClient::authHeaders(const QList<QNetworkCookie> &cookies) const
{
    const double wallMs = m_clock.wallMilliseconds();
    const AuthMaterial material = authMaterial(
        cookies, m_options.cookieDomain, QDateTime::fromMSecsSinceEpoch(qint64(std::floor(wallMs)), Qt::UTC));
    apilog::debug("Building YouTube auth headers - total cookies: %d, %s cookies: %d", material.totalCookieCount,
                  qUtf8Printable(m_options.cookieDomain), material.domainCookieCount);

    if (!material.cookieHeader) {
        apilog::error("No cookies found for %s domain", qUtf8Printable(m_options.cookieDomain));
        throw YTMusicError::notAuthenticated();
    }
    if (!material.sapisid) {
        apilog::error("SAPISID cookie not found or expired");
        throw YTMusicError::authExpired();
    }

    const auto timestamp = qint64(std::trunc(wallMs / 1000.0));
    const QString hash = InnerTubeSupport::sapisidHash(*material.sapisid, m_options.origin, timestamp);
    const QByteArray origin = m_options.origin.toUtf8();
    return QList<QPair<QByteArray, QByteArray>>{
        {"Cookie", material.cookieHeader->toLatin1()},
        {"Authorization", "SAPISIDHASH " + hash.toLatin1()},
        {"Origin", origin},
        {"Referer", origin},
        {"Content-Type", "application/json"},
        {"X-Goog-AuthUser", "0"},
        {"X-Origin", origin},
    };
}

void YouTubeClient::validateAuthIdentity(bool authenticated, std::optional<quint64> generation) const
{
    if (!authenticated)
        return;
    if (!generation || *generation != m_auth.accountIdentityGeneration() || !isSignedIn())
        throw CancellationError();
}

// ---- Context and cache key ------------------------------------------------------------

const QTimeZone &YouTubeClient::systemTimeZone() const
{
    // Reading the system zone costs a few file reads, too much for every
    // request; a new TZ or a minute's age reads it again.
    const Instant now = m_clock.now();
    QByteArray tz = qgetenv("TZ");
    if (!m_systemZone || tz != m_systemZone->tz || now - m_systemZone->readAt >= std::chrono::seconds(60))
        m_systemZone = SystemZone{std::move(tz), QTimeZone::systemTimeZone(), now};
    return m_systemZone->zone;
}

QJsonObject YouTubeClient::buildContext(bool authenticated) const
{
    QJsonObject user{{QStringLiteral("lockedSafetyMode"), false}};
    if (authenticated && m_brandIdProvider) {
        if (const std::optional<QString> brandId = m_brandIdProvider())
            user.insert(QStringLiteral("onBehalfOfUser"), *brandId);
    }

    // The members that never change, made once; the language and the offset
    // are read for every request.
    static const QJsonObject fixedClient{
        {QStringLiteral("clientName"), QStringLiteral("WEB")},
        {QStringLiteral("clientVersion"), clientVersion()},
        {QStringLiteral("gl"), QStringLiteral("US")},
        {QStringLiteral("browserName"), QStringLiteral("Safari")},
        {QStringLiteral("browserVersion"), QStringLiteral("17.0")},
        {QStringLiteral("osName"), QStringLiteral("Macintosh")},
        {QStringLiteral("osVersion"), QStringLiteral("10_15_7")},
        {QStringLiteral("platform"), QStringLiteral("DESKTOP")},
        {QStringLiteral("userAgent"), APISessionConfiguration::userAgent},
    };
    // The offset at the clock's wall time, in whole minutes toward zero.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(m_clock.wallMilliseconds())), Qt::UTC);
    QJsonObject client = fixedClient;
    client.insert(QStringLiteral("hl"), m_contentLanguage.apiLanguageCode());
    client.insert(QStringLiteral("utcOffsetMinutes"), systemTimeZone().offsetFromUtc(now) / 60);
    return QJsonObject{{QStringLiteral("client"), client}, {QStringLiteral("user"), user}};
}

QJsonObject YouTubeClient::withContext(QJsonObject body, bool authenticated) const
{
    body.insert(QStringLiteral("context"), buildContext(authenticated));
    return body;
}

QString YouTubeClient::cacheScope(const QString &accountIdentity, const QString &brandId)
{
    return QStringLiteral("account=") + accountIdentity + QStringLiteral(";brand=")
        + (brandId.isEmpty() ? QStringLiteral("primary") : brandId);
}

std::optional<QString> YouTubeClient::cacheKey(const QString &keyEndpoint, const QJsonObject &fullBody,
                                               std::optional<double> ttl, bool authenticated) const
{
    if (!ttl)
        return std::nullopt;
    if (!authenticated)
        return APICache::stableCacheKey(keyEndpoint, fullBody, QStringLiteral("guest"));
    const QString brand = (m_brandIdProvider ? m_brandIdProvider() : std::nullopt).value_or(QString());
    QString identity = (m_accountCacheIdentityProvider ? m_accountCacheIdentityProvider() : std::nullopt)
                           .value_or(QString());
    if (identity.isEmpty())
        identity = QStringLiteral("pending");
    return APICache::stableCacheKey(keyEndpoint, fullBody, cacheScope(identity, brand));
}

// ---- Requests ---------------------------------------------------------------------------

Task<SharedJson> YouTubeClient::request(QString endpoint, QJsonObject body, std::optional<double> ttl, bool retry,
                                        bool bypassCache, std::optional<RequestAuthPolicy> authPolicy)
{
    // Taken before the first suspension, so a clear or an invalidation while
    // this request waits is seen when it commits.
    std::optional<APICache::WriteTicket> ticket;
    if (ttl)
        ticket = m_cache.prepareWrite(m_cache.generation());
    CacheTicketScope ticketScope(m_cache, ticket);

    const RequestAuthPolicy policy = authPolicy.value_or(YouTubeClient::authPolicy(endpoint, body));
    const RequestAuthHeaders requestAuth = co_await buildRequestHeaders(policy);

    const QJsonObject fullBody = withContext(std::move(body), requestAuth.authenticated);
    const std::optional<QString> key =
        cacheKey(QStringLiteral("yt:") + endpoint, fullBody, ttl, requestAuth.authenticated);

    if (key && !bypassCache) {
        if (SharedJson cached = m_cache.get(*key)) {
            apilog::debug("Cache hit for yt:%s", qUtf8Printable(endpoint));
            co_return cached;
        }
    }

    std::optional<APICache::WriteReservation> reservation;
    if (key && ticket)
        reservation = m_cache.beginWrite(*key, *ticket);

    SharedJson response;
    const auto attempts = std::make_shared<int>(0);
    std::exception_ptr failure;
    try {
        if (retry) {
            response = co_await pipelineRetryPolicy.execute<SharedJson>(
                m_clock, jsonAttempt(endpoint, fullBody, requestAuth, attempts));
        } else {
            *attempts = 1;
            response = co_await performRequest(endpoint, fullBody, requestAuth);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // One line for the request, however many attempts it took.
    if (failure)
        std::rethrow_exception(InnerTubeSupport::logFailedRequest(failure, QStringLiteral("YouTube "), *attempts,
                                                                  endpoint, fullBody));

    if (ttl && key && reservation)
        m_cache.commitWrite(*reservation, response, *ttl);
    co_return response;
}

Task<QByteArray> YouTubeClient::requestData(QString endpoint, QJsonObject body, bool retry,
                                            RequestAuthHeaders requestAuth)
{
    const QJsonObject fullBody = withContext(std::move(body), requestAuth.authenticated);
    const auto attempts = std::make_shared<int>(0);
    std::exception_ptr failure;
    try {
        if (retry) {
            co_return co_await pipelineRetryPolicy.execute<QByteArray>(
                m_clock, dataAttempt(endpoint, fullBody, requestAuth, attempts));
        }
        *attempts = 1;
        co_return co_await performRequestData(endpoint, fullBody, requestAuth);
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(
        InnerTubeSupport::logFailedRequest(failure, QStringLiteral("YouTube "), *attempts, endpoint, fullBody));
}

// Built outside the coroutines, so no frame holds a lambda.
std::function<Task<SharedJson>()> YouTubeClient::jsonAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                             const RequestAuthHeaders &requestAuth,
                                                             std::shared_ptr<int> attempts)
{
    return [this, endpoint, fullBody, requestAuth, attempts = std::move(attempts)]() {
        ++*attempts;
        return performRequest(endpoint, fullBody, requestAuth);
    };
}

std::function<Task<QByteArray>()> YouTubeClient::dataAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                             const RequestAuthHeaders &requestAuth,
                                                             std::shared_ptr<int> attempts)
{
    return [this, endpoint, fullBody, requestAuth, attempts = std::move(attempts)]() {
        ++*attempts;
        return performRequestData(endpoint, fullBody, requestAuth);
    };
}

QUrl YouTubeClient::endpointUrl(const QString &endpoint) const
{
    QUrl url = m_options.apiBase;
    url.setPath(QStringLiteral("/youtubei/v1/") + endpoint);
    url.setQuery(QStringLiteral("prettyPrint=false"));
    return url;
}

Task<SharedJson> YouTubeClient::performRequest(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth)
{
    const QByteArray data = co_await exchange(std::move(endpoint), std::move(fullBody), std::move(requestAuth), false);
    co_return std::make_shared<const JsonDocument>(InnerTubeSupport::readJsonObjectAnswer(data));
}

Task<QByteArray> YouTubeClient::performRequestData(QString endpoint, QJsonObject fullBody,
                                                   RequestAuthHeaders requestAuth)
{
    co_return co_await exchange(std::move(endpoint), std::move(fullBody), std::move(requestAuth), true);
}

Task<QByteArray> YouTubeClient::exchange(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth,
                                         bool raw)
{
    validateAuthIdentity(requestAuth.authenticated, requestAuth.authIdentityGeneration);

    const QUrl url = endpointUrl(endpoint);
    if (endpoint.isEmpty() || !url.isValid())
        throw YTMusicError::unknown(QStringLiteral("Invalid API URL for endpoint: ") + endpoint);

    QNetworkRequest request(url);
    for (const auto &[name, value] : requestAuth.headers)
        request.setRawHeader(name, value);
    const QByteArray payload = toCompactJson(fullBody);

    if (raw)
        apilog::debug("Making YouTube request (data) to %s", qUtf8Printable(endpoint));
    else
        apilog::debug("Making YouTube request to %s", qUtf8Printable(endpoint));

    const NetworkResult result =
        co_await performNetworkRequest(*m_session, request, "POST", payload, m_options.attemptTimeout);

    // An answer for an identity that is gone is dropped, whatever it says.
    validateAuthIdentity(requestAuth.authenticated, requestAuth.authIdentityGeneration);

    switch (result.kind) {
    case NetworkResult::Kind::success:
        co_return result.data;
    case NetworkResult::Kind::authFailure: {
        const int status = result.statusCode.value_or(0);
        InnerTubeSupport::logRequestFailure(apilog::error, QStringLiteral("YouTube auth error: HTTP %1").arg(status),
                                            endpoint, fullBody);
        if (requestAuth.authenticated) {
            if (requestAuth.authIdentityGeneration
                && *requestAuth.authIdentityGeneration == m_auth.accountIdentityGeneration())
                m_auth.sessionExpired();
            throw YTMusicError::authExpired();
        }
        throw YTMusicError::notAuthenticated();
    }
    // Written once the retries are over (request, requestData).
    case NetworkResult::Kind::httpFailure: {
        const int status = result.statusCode.value_or(0);
        throw YTMusicError::apiError(QStringLiteral("HTTP ") + QString::number(status), status);
    }
    case NetworkResult::Kind::transportFailure:
        throw YTMusicError::networkError(result.failure);
    case NetworkResult::Kind::tooLarge:
        throw InnerTubeSupport::oversizedAnswer(m_session->configuration().maximumAnswerSize);
    }
    throw YTMusicError::unknown(QStringLiteral("Unhandled network result"));
}

} // namespace tamro
