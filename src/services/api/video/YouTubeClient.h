#pragma once

// The video site's client. Every operation builds a small JSON body and hands
// it to one request pipeline: it settles whether the request needs the
// signed-in user, builds the headers from the web data store's cookies, wraps
// the body in the client context, answers from the response cache shared with
// the music client when it may, sends the POST with retries, maps the HTTP
// outcome to YTMusicError and abandons a signed-in request whose identity
// moved while it waited. Main thread only.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/JsonValue.h"
#include "models/PageTokens.h"
#include "services/api/APICache.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/ClientEnvironment.h"
#include "services/api/RequestAuthPolicy.h"
#include "services/api/RetryPolicy.h"
#include "services/api/ask/YouTubeAskModels.h"
#include "services/api/ask/YouTubeAskRequestSnapshot.h"
#include "services/api/ask/YouTubeAskTransport.h"
#include "async/BackgroundExecutor.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/api/video/YouTubeWatchPage.h"

#include <quorvel/YouTubeAskMessageIDGenerator.h>
#include <quorvel/YouTubeAskRequestProfile.h>

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class YouTubeClient : public QObject, public YouTubeClientProtocol
{
    Q_OBJECT
public:
    // Where requests go and whose cookies sign them; fixed in defaultOptions().
    struct Options
    {
        // The site's origin, as sent in Origin, Referer and X-Origin and hashed
        // into the authorization.
        QString origin;
        // Scheme, host and port in front of "/youtubei/v1/"; tests point it at
        // a loopback server.
        QUrl apiBase;
        // The registrable domain whose cookies carry the sign-in.
        QString cookieDomain;
        // The time limit of one attempt, on top of the session's own limits.
        std::chrono::milliseconds attemptTimeout{60000};
        // Where large answers are decoded; the process-wide pool when unset.
        BackgroundExecutor executor;
        // The clock the session's time limits run on; the system's when unset.
        Clock *limitsClock = nullptr;
    };

    // The headers of one request, made once and used by all its attempts.
    struct RequestAuthHeaders
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        // The request carries the user's credentials.
        bool authenticated = false;
        // The identity generation the credentials were read under; present
        // exactly when authenticated.
        std::optional<quint64> authIdentityGeneration;
    };

    // One used revision of an Ask conversation.
    struct AskRevisionKey
    {
        QUuid conversationID;
        qint64 revision = 0;

        friend bool operator==(const AskRevisionKey &, const AskRevisionKey &) = default;
        friend size_t qHash(const AskRevisionKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.conversationID, key.revision);
        }
    };

    using ValueProvider = std::function<std::optional<QString>()>;
    using AskAccountBindingProvider = std::function<std::optional<YouTubeAskAccountBinding>()>;

    static const RetryPolicy pipelineRetryPolicy;
    static const QStringList &authRequiredActionEndpoints();
    static const QStringList &authRequiredBrowseIds();
    // The web client version, the same one the Ask requests present.
    static QString clientVersion();
    static Options defaultOptions();

    YouTubeClient(AuthStateSource &authService, WebCookieSource &cookieSource, ContentLanguageSource &contentLanguage,
                  APICache &cache, Clock &clock, Options options = defaultOptions(), QObject *parent = nullptr);
    ~YouTubeClient() override;

    // Installed by the application once the account service exists.
    void setBrandIdProvider(ValueProvider provider) { m_brandIdProvider = std::move(provider); }
    void setAccountCacheIdentityProvider(ValueProvider provider)
    {
        m_accountCacheIdentityProvider = std::move(provider);
    }
    void setAskAccountBindingProvider(AskAccountBindingProvider provider)
    {
        m_askAccountBindingProvider = std::move(provider);
    }
    // Absent turns Ask off for this client.
    void setAskRequestProfile(std::optional<quorvel::YouTubeAskRequestProfile> profile)
    {
        m_askRequestProfile = std::move(profile);
    }

    APICache &cache() { return m_cache; }
    const Options &options() const { return m_options; }

    // ---- YouTubeClientProtocol ------------------------------------------------
    void resetSessionStateForAccountSwitch() override;
    // Raised by every session reset.
    quint64 sessionGeneration() const { return m_askSessionGeneration; }

    Task<YouTubeHomeBundle> getHomeBundle(bool forceRefresh) override;
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override;
    bool hasMoreHomeFeed() const override { return m_homeContinuation.has_value(); }
    Task<YouTubeFeed> getHomeTopicFeed(QString continuation, bool forceRefresh) override;

    Task<YouTubeSearchResponse> search(QString query, YouTubeSearchFilter filter) override;
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString continuation) override;
    Task<WatchNextData> getWatchNext(QString videoId) override;

    Task<YouTubeCommentsPage> getComments(QString continuation) override;
    Task<void> postComment(QString text, QString createCommentParams) override;
    Task<void> performCommentAction(QString action) override;

    Task<YouTubeChannelDetail> getChannel(QString channelId) override;
    Task<YouTubePlaylistDetail> getPlaylist(QString playlistId) override;
    Task<YouTubeFeed> getPlaylistContinuation(QString continuation) override;
    Task<YouTubeFeed> getDestinationFeed(YouTubeDestination destination) override;
    Task<QList<YouTubeVideo>> getShorts() override;
    Task<YouTubeFeed> getPrivateFeedContinuation(QString continuation) override;
    Task<YouTubeFeed> getSubscriptionsFeed() override;
    Task<QList<YouTubeChannel>> getSubscribedChannels() override;
    using YouTubeClientProtocol::getHistory;
    Task<YouTubeFeed> getHistory(bool forceRefresh) override;
    Task<QList<YouTubePlaylist>> getUserPlaylists() override;

    Task<void> rateVideo(QString videoId, YouTubeRating rating) override;
    Task<void> setSubscribed(bool subscribed, QString channelId) override;
    Task<void> addToWatchLater(QString videoId) override;
    Task<void> removeFromWatchLater(QString videoId) override;

    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap bootstrap) override;
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation,
                                                         YouTubeAskSuggestion::ID suggestionID) override;
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation conversation, QString text,
                                                         qint64 playerOffsetMilliseconds) override;

    // ---- Request pipeline ------------------------------------------------------
    // The cached JSON path. Without a ttl the cache is neither read nor
    // written; bypassCache skips the read but still stores the answer.
    Task<SharedJson> request(QString endpoint, QJsonObject body, std::optional<double> ttl, bool retry,
                             bool bypassCache = false, std::optional<RequestAuthPolicy> authPolicy = std::nullopt);
    // The uncached raw path, under headers the caller already made.
    Task<QByteArray> requestData(QString endpoint, QJsonObject body, bool retry, RequestAuthHeaders requestAuth);

    static RequestAuthPolicy authPolicy(const QString &endpoint, const QJsonObject &body);
    Task<RequestAuthHeaders> buildRequestHeaders(RequestAuthPolicy policy);
    Task<QList<QPair<QByteArray, QByteArray>>> buildAuthHeaders();
    // The signed-in headers the given cookies make at the clock's wall time.
    QList<QPair<QByteArray, QByteArray>> authHeaders(const QList<QNetworkCookie> &cookies) const;
    QJsonObject buildContext(bool authenticated) const;
    std::optional<QString> cacheKey(const QString &keyEndpoint, const QJsonObject &fullBody,
                                    std::optional<double> ttl, bool authenticated) const;
    static QString cacheScope(const QString &accountIdentity, const QString &brandId);
    // Fails with CancellationError when a signed-in request's identity moved.
    void validateAuthIdentity(bool authenticated, std::optional<quint64> generation) const;

    // One attempt, decoded or raw.
    Task<SharedJson> performRequest(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth);
    Task<QByteArray> performRequestData(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth);

    // ---- Home feed internals ------------------------------------------------------
    // The home answer, fetched or read from its cached bytes, then decoded off
    // the main thread. Leaves the paging state alone.
    Task<YouTubeHomeBundle> homeBundle(bool forceRefresh);
    std::optional<QString> homeDataCacheKey(const QJsonObject &body, bool authenticated) const;
    std::optional<QByteArray> cachedHomeData(const QString &key);
    Task<YouTubeHomeBundle> parseHomeBundle(QByteArray data);

    // ---- Watch page and Ask request snapshot ----------------------------------------
    using AskRequestSnapshot = YouTubeAskRequestSnapshot;
    // The time limit of one Ask request.
    static constexpr std::chrono::seconds askRequestTimeout{30};

    Task<YouTubeWatchPage> getWatchPage(QString videoId) override;
    // Fails with CancellationError unless the sign-in, the account binding and
    // the client's Ask generation are all still the given ones.
    void validateAskIdentity(quint64 authenticationGeneration, const YouTubeAskAccountBinding &accountBinding,
                             quint64 clientGeneration) const;
    // The credentials and context of one Ask request, frozen; fails with
    // YouTubeAskClientError::authenticationRequired without a signed-in,
    // bound user, and with CancellationError when the identity moved meanwhile.
    Task<AskRequestSnapshot> makeAskRequestSnapshot(QString videoID);
    // The "get_panel" request for an Ask body under a snapshot. Fails with
    // YouTubeAskClientError::invalidResponse for a wrong endpoint or shape,
    // JsonDecodingError for bytes that are not JSON.
    YouTubeAskPreparedRequest makeAskRequest(const QString &endpoint, const QByteArray &bodyData,
                                             const AskRequestSnapshot &snapshot,
                                             const std::optional<QByteArray> &clickTrackingContextData) const;

private:
    // None while Ask is off, nobody is signed in, guest mode is on or the
    // account has no binding.
    std::optional<YouTubeAskAccountBinding> currentAskAccountBinding() const;
    // ---- end of watch page and Ask request snapshot -----------------------------------

    // ---- Ask operations ----------------------------------------------------------------
    using AskParsedConversation = quorvel::YouTubeAskParsedConversation;
    void validateAskIdentity(const AskRequestSnapshot &snapshot) const;
    // Cancels unless the binding was made under the snapshot's identity.
    static void requireAskBinding(const YouTubeAskBindingState &binding, const AskRequestSnapshot &snapshot);
    Task<AskParsedConversation> performAskPanelRequest(QByteArray bodyData, AskRequestSnapshot snapshot,
                                                       std::optional<QByteArray> clickTrackingContextData);
    Task<AskParsedConversation> performAskPanelRequest(YouTubeAskPreparedRequest request, AskRequestSnapshot snapshot);

private:
    bool isSignedIn() const;
    const QTimeZone &systemTimeZone() const;
    QUrl endpointUrl(const QString &endpoint) const;
    RequestAuthHeaders signedOutHeaders() const;
    // Each attempt the function makes counts in `attempts`.
    std::function<Task<SharedJson>()> jsonAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                  const RequestAuthHeaders &requestAuth, std::shared_ptr<int> attempts);
    std::function<Task<QByteArray>()> dataAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                  const RequestAuthHeaders &requestAuth, std::shared_ptr<int> attempts);
    Task<QByteArray> exchange(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth, bool raw);
    QJsonObject withContext(QJsonObject body, bool authenticated) const;

    // Operation helpers.
    Task<void> sendWrite(QString endpoint, QJsonObject body, bool clearsVideoCache);
    Task<void> editWatchLater(QJsonArray actions);
    Task<QList<YouTubeVideo>> publicDestinationShorts();
    Task<QList<YouTubeVideo>> searchShortsFallback();

    AuthStateSource &m_auth;
    WebCookieSource &m_cookies;
    ContentLanguageSource &m_contentLanguage;
    APICache &m_cache;
    Clock &m_clock;
    Options m_options;
    std::unique_ptr<APISession> m_session;
    // The Ask transport's own manager: no cache, no cookies kept or sent.
    std::unique_ptr<APISession> m_askSession;
    std::unique_ptr<YouTubeAskTransport> m_askTransport;
    quorvel::YouTubeAskMessageIDGenerator m_askMessageIDGenerator;
    std::optional<quorvel::YouTubeAskRequestProfile> m_askRequestProfile;
    ValueProvider m_brandIdProvider;
    ValueProvider m_accountCacheIdentityProvider;
    AskAccountBindingProvider m_askAccountBindingProvider;

    struct SystemZone
    {
        QByteArray tz;
        QTimeZone zone;
        Instant readAt;
    };
    mutable std::optional<SystemZone> m_systemZone;

    std::optional<QString> m_homeContinuation;
    quint64 m_homePaginationEpoch = 0;
    PageTokens m_homeTokens{QStringLiteral("video home")};
    std::optional<QString> m_searchContinuation;
    quint64 m_askSessionGeneration = 0;
    QSet<QUuid> m_consumedAskBootstraps;
    QSet<AskRevisionKey> m_consumedAskRevisions;
};

} // namespace tamro
