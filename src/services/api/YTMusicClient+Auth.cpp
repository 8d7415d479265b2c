/*
 * Decides whether a request needs a signed-in account and builds the headers, the client context
 * and the cache scope to match. authPolicy() classifies the request, then buildRequestHeaders()
 * gives signed-out headers, refuses, or has buildAuthHeaders() derive a set from the stored
 * cookies. Since reading cookies suspends, the account's identity generation is taken before and
 * compared after, so headers of one account are not handed out under another. A failure to build
 * the set under an unchanged identity ends the session.
 */
#include "services/api/YTMusicClient.h"

#include "services/api/ApiLog.h"
#include "platform/cookies/AuthMaterial.h"
#include "services/api/InnerTubeSupport.h"
#include "services/api/YTMusicError.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace tamro {

// Compared as whole strings by authPolicy(), so an entry must be spelled exactly as the endpoint
// is passed, without a leading slash or a query.
const QStringList &YTMusicClient::authRequiredActionEndpoints()
{
    static const QStringList endpoints{
        QStringLiteral("like/like"),
        QStringLiteral("like/dislike"),
        QStringLiteral("like/removelike"),
        QStringLiteral("feedback"),
        QStringLiteral("subscription/subscribe"),
        QStringLiteral("subscription/unsubscribe"),
        QStringLiteral("playlist/get_add_to_playlist"),
        QStringLiteral("browse/edit_playlist"),
        QStringLiteral("playlist/create"),
        QStringLiteral("playlist/delete"),
        QStringLiteral("account/account_menu"),
        QStringLiteral("account/accounts_list"),
        QStringLiteral("notification/get_notification_menu"),
        QStringLiteral("stats/watchtime"),
    };
    return endpoints;
}

// Ids matched in full. The ids matched by prefix are handled in authPolicy() itself, so both
// places need a look when a page is added.
const QStringList &YTMusicClient::authRequiredBrowseIds()
{
    static const QStringList browseIds{
        QStringLiteral("FEmusic_liked_playlists"),
        QStringLiteral("FEmusic_liked_albums"),
        QStringLiteral("FEmusic_liked_videos"),
        QStringLiteral("FEmusic_history"),
        QStringLiteral("FEmusic_library_landing"),
        QStringLiteral("FEmusic_library_artists"),
        QStringLiteral("FEmusic_library_corpus_artists"),
        QStringLiteral("FEmusic_library_corpus_track_artists"),
        QStringLiteral("FEmusic_library_songs"),
        QStringLiteral("FEmusic_recently_played"),
        QStringLiteral("FEmusic_offline"),
        QStringLiteral("FEmusic_library_privately_owned_landing"),
        QStringLiteral("FEmusic_library_privately_owned_tracks"),
        QStringLiteral("FEmusic_library_privately_owned_albums"),
        QStringLiteral("FEmusic_library_privately_owned_artists"),
    };
    return browseIds;
}

// "optional" does not mean signed out: buildRequestHeaders() still uses the account when it can,
// and falls back to signed-out headers when it cannot. "required" turns that fallback into an
// error.
RequestAuthPolicy YTMusicClient::authPolicy(const QString &endpoint, const QJsonObject &body)
{
    if (authRequiredActionEndpoints().contains(endpoint))
        return RequestAuthPolicy::required;
    if (endpoint != QLatin1String("browse"))
        return RequestAuthPolicy::optional;
    const QJsonValue browseIdValue = body.value(QStringLiteral("browseId"));
    // A browse body without a string browseId says nothing about the page it asks for and counts
    // as optional. A caller that knows better has to give the policy itself, as
    // getHistoryContinuation() does.
    if (!browseIdValue.isString())
        return RequestAuthPolicy::optional;
    const QString id = browseIdValue.toString();
    // VLLM must match in full, while MPLAUC is a prefix: "MPLAUC12" requires an account, "VLLM12"
    // does not.
    if (authRequiredBrowseIds().contains(id) || id == QLatin1String("VLLM") || id.startsWith(QLatin1String("MPLAUC")))
        return RequestAuthPolicy::required;
    return RequestAuthPolicy::optional;
}

bool YTMusicClient::canUseAuthenticatedSession(bool allowGuestAuthentication) const
{
    // Guest mode hides a signed-in account unless the request allows it: logged in, guest mode on
    // and the flag false gives false; the same with the flag true gives true.
    return m_auth.authState() == AuthState::loggedIn && (!m_auth.isGuestModeEnabled() || allowGuestAuthentication);
}

bool YTMusicClient::isIdentityStillCurrent(quint64 generation, bool allowGuestAuthentication) const
{
    // The generation alone is not enough: guest mode may have been switched on during the wait,
    // which makes the account unusable for this request.
    return m_auth.accountIdentityGeneration() == generation && canUseAuthenticatedSession(allowGuestAuthentication);
}

// Sends no cookie or authorization, and leaves the identity fields of the result at their
// defaults.
RequestAuthHeaders YTMusicClient::signedOutHeaders() const
{
    RequestAuthHeaders result;
    const QByteArray origin = m_origin.toUtf8();
    result.headers = {
        {"Origin", origin},
        {"Referer", origin},
        {"Content-Type", "application/json"},
    };
    return result;
}

Task<RequestAuthHeaders> YTMusicClient::buildRequestHeaders(RequestAuthPolicy policy, bool allowGuestAuthentication)
{
    if (!canUseAuthenticatedSession(allowGuestAuthentication)) {
        if (policy == RequestAuthPolicy::required)
            throw YTMusicError::notAuthenticated();
        co_return signedOutHeaders();
    }

    // Read before the first suspension; taken later, it could already belong to the next account
    // and the checks below would prove nothing.
    const quint64 generation = m_auth.accountIdentityGeneration();

    try {
        QList<QPair<QByteArray, QByteArray>> headers = co_await buildAuthHeaders();
        // The account changed while the cookies were read, so these headers may belong to the
        // earlier one. The request is dropped as cancelled and the current session is left alone.
        if (!isIdentityStillCurrent(generation, allowGuestAuthentication))
            throw CancellationError();
        RequestAuthHeaders result;
        result.headers = std::move(headers);
        result.isAuthenticated = true;
        // The generation and the guest flag travel with the headers, so the same identity check
        // can be made again later with the same inputs.
        result.identityGeneration = generation;
        result.allowGuestAuthentication = allowGuestAuthentication;
        co_return result;
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        // Any other failure to build the set ends the session below.
    }
    // A late failure of an earlier identity never signs the current one out.
    if (!isIdentityStillCurrent(generation, allowGuestAuthentication))
        throw CancellationError();
    // The notAuthenticated error that buildAuthHeaders() throws for missing cookies also arrives
    // here, so the caller sees authExpired in both cases.
    m_auth.sessionExpired();
    throw YTMusicError::authExpired();
}

Task<QList<QPair<QByteArray, QByteArray>>> YTMusicClient::buildAuthHeaders()
{
    const QList<QNetworkCookie> cookies = co_await m_cookies.getAllCookies();
    // One clock reading serves both the cookie expiry check and the signature's timestamp, so the
    // two cannot disagree. A reading of 12345.6 gives 12345 milliseconds for the first and 12
    // seconds for the second.
    const double wallMs = m_clock.wallMilliseconds();
    const AuthMaterial material =
        authMaterial(cookies, m_cookieDomain, QDateTime::fromMSecsSinceEpoch(qint64(std::floor(wallMs)), Qt::UTC));
    apilog::debug("Cookies: %d total, %d for the sign-in domain", material.totalCookieCount,
            material.domainCookieCount);

    // No cookies for the domain and cookies without a SAPISID are told apart in the log and by the
    // error thrown here.
    if (!material.cookieHeader) {
        apilog::error("No cookies found for the sign-in domain %s", qUtf8Printable(m_cookieDomain));
        throw YTMusicError::notAuthenticated();
    }
    if (!material.sapisid) {
        apilog::error("SAPISID cookie not found or expired");
        throw YTMusicError::authExpired();
    }

    const qint64 timestamp = qint64(std::floor(wallMs / 1000.0));
    const QByteArray origin = m_origin.toUtf8();
    // The hash covers the origin and the timestamp, so the Origin headers below have to carry this
    // same m_origin.
    const QString hash = InnerTubeSupport::sapisidHash(*material.sapisid, m_origin, timestamp);
    co_return QList<QPair<QByteArray, QByteArray>>{
        {"Cookie", material.cookieHeader->toLatin1()},
        {"Authorization", "SAPISIDHASH " + hash.toLatin1()},
        {"Origin", origin},
        {"X-Origin", origin},
        {"Referer", origin},
        {"Content-Type", "application/json"},
        {"X-Goog-AuthUser", "0"},
    };
}

QJsonObject YTMusicClient::buildContext(bool authenticated) const
{
    QJsonObject user{{QStringLiteral("lockedSafetyMode"), false}};
    if (authenticated) {
        // The provider may be unset, which counts as having no brand account. It is asked at each
        // call, so a switch of account shows in the next context.
        const std::optional<QString> brandId = m_brandIdProvider ? m_brandIdProvider() : std::nullopt;
        if (brandId) {
            user.insert(QStringLiteral("onBehalfOfUser"), *brandId);
            apilog::debug("Using brand account: %s", qUtf8Printable(*brandId));
        } else {
            apilog::debug("Using primary account (no brand ID)");
        }
    } else {
        apilog::debug("Using signed-out YouTube Music context");
    }

    // Seconds east of UTC at this moment, in whole minutes (truncated).
    const int utcOffsetMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    // The language follows m_contentLanguage, while the region is fixed to US. The offset is
    // signed: UTC+5:30 gives 19800 / 60 = 330, and UTC-3:30 gives -210.
    const QJsonObject client{
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("clientVersion"), clientVersion},
        {QStringLiteral("hl"), m_contentLanguage.apiLanguageCode()},
        {QStringLiteral("gl"), QStringLiteral("US")},
        {QStringLiteral("experimentIds"), QJsonArray()},
        {QStringLiteral("experimentsToken"), QString()},
        {QStringLiteral("browserName"), QStringLiteral("Safari")},
        {QStringLiteral("browserVersion"), QStringLiteral("17.0")},
        {QStringLiteral("osName"), QStringLiteral("Macintosh")},
        {QStringLiteral("osVersion"), QStringLiteral("10_15_7")},
        {QStringLiteral("platform"), QStringLiteral("DESKTOP")},
        {QStringLiteral("userAgent"), APISessionConfiguration::userAgent},
        {QStringLiteral("utcOffsetMinutes"), utcOffsetMinutes},
    };
    return QJsonObject{{QStringLiteral("client"), client}, {QStringLiteral("user"), user}};
}

// Names whose answers a cached response belongs to, from the most specific name available down to
// a fixed one. Signed-out answers get a scope of their own, apart from the fallback for an
// account.
QString YTMusicClient::cacheScope(bool authenticated) const
{
    if (!authenticated)
        return QStringLiteral("guest");
    if (m_accountScopeProvider) {
        // An empty scope counts as absent, so accounts without a name do not share an empty one:
        // scope "" with brand id "b1" gives "b1", and with both empty the result is "primary".
        if (const std::optional<QString> scope = m_accountScopeProvider(); scope && !scope->isEmpty())
            return *scope;
    }
    if (m_brandIdProvider) {
        if (const std::optional<QString> brandId = m_brandIdProvider(); brandId && !brandId->isEmpty())
            return *brandId;
    }
    return QStringLiteral("primary");
}

} // namespace tamro
