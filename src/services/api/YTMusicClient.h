#pragma once

// The music client: the one object through which features reach the music
// service's InnerTube API. Every operation builds a JSON body and hands it to
// one request pipeline, which settles the authentication, adds the client
// context, answers from the shared response cache when it may, sends the POST
// with retries, maps the HTTP outcome to YTMusicError and abandons a request
// whose account identity changed while it was in flight. Main thread only.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Lyrics.h"
#include "models/PageTokens.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/APICache.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/ClientEnvironment.h"
#include "services/api/RequestAuthPolicy.h"
#include "services/api/RetryPolicy.h"
#include "services/api/YTMusicAPIKeyResolver.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamro {

struct AddToPlaylistMenu;

// The headers of one request, made once and used by all its attempts.
struct RequestAuthHeaders
{
    QList<QPair<QByteArray, QByteArray>> headers;
    bool isAuthenticated = false;
    // The identity generation read before the cookies were fetched.
    std::optional<quint64> identityGeneration;
    bool allowGuestAuthentication = false;
};

// The paged browse feeds; the raw value is the browse id of the first page.
enum class PaginatedContentType { home, explore, charts, moodsAndGenres, newReleases, podcasts, history };

QString browseId(PaginatedContentType type);
QString logName(PaginatedContentType type);
std::optional<PaginatedContentType> paginatedContentTypeFromBrowseId(const QString &browseId);

struct YTMusicClientOptions
{
    // Where requests go; tests point it at a loopback server.
    QUrl origin;
    // Whose cookies sign the request in.
    QString cookieDomain;
    // Borrowed when given; otherwise the client makes its own.
    APISession *session = nullptr;
    YTMusicAPIKeyResolver *keyResolver = nullptr;
    // For the client's own resolver; the process environment when unset.
    YTMusicAPIKeyResolver::Environment environment;
};

// Per-request settings of the pipeline.
struct RequestOptions
{
    // Seconds the response may be answered from the cache; without one
    // the cache is neither read nor written.
    std::optional<double> ttl;
    // Skip the cache lookup but still store the fresh response.
    bool bypassCache = false;
    // Derived from the endpoint and body when absent.
    std::optional<RequestAuthPolicy> authPolicy;
    // A signed-in user in guest mode still sends the session.
    bool allowGuestAuthentication = false;
    // False for requests that must not run twice on the server: those are
    // resent only when the earlier attempt never reached it.
    bool idempotent = true;
};

class YTMusicClient : public QObject, public YTMusicClientProtocol
{
    Q_OBJECT
public:
    using Options = YTMusicClientOptions;

    using ValueProvider = std::function<std::optional<QString>()>;

    static const RetryPolicy pipelineRetryPolicy;
    static constexpr std::chrono::seconds requestTimeout{60};
    // The walk of the saved albums stops after this many further pages.
    static constexpr int savedAlbumsPageLimit = 200;
    static const QString clientName;
    static const QString clientVersion;

    YTMusicClient(AuthStateSource &authService, WebCookieSource &cookieSource, ContentLanguageSource &contentLanguage,
                  APICache &cache, Clock &clock, Options options = defaultOptions(), QObject *parent = nullptr);
    ~YTMusicClient() override;

    static Options defaultOptions();

    // Installed by the application once the account service exists.
    void setBrandIdProvider(ValueProvider provider) { m_brandIdProvider = std::move(provider); }
    void setAccountScopeProvider(ValueProvider provider) { m_accountScopeProvider = std::move(provider); }

    APICache &cache() { return m_cache; }
    QString webOrigin() const { return m_origin; }

    // ---- Request pipeline -------------------------------------------------
    Task<SharedJson> request(QString endpoint, QJsonObject body, RequestOptions options = {});
    // The same, also giving the cache key the request was made under.
    Task<std::pair<SharedJson, QString>> requestKeyed(QString endpoint, QJsonObject body, RequestOptions options = {});
    // One attempt: identity checks, key, URL, POST, status mapping, decoding.
    Task<SharedJson> performRequest(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth);

    // ---- Authentication and client context --------------------------------
    static const QStringList &authRequiredActionEndpoints();
    static const QStringList &authRequiredBrowseIds();
    static RequestAuthPolicy authPolicy(const QString &endpoint, const QJsonObject &body);
    bool canUseAuthenticatedSession(bool allowGuestAuthentication) const;
    Task<RequestAuthHeaders> buildRequestHeaders(RequestAuthPolicy policy, bool allowGuestAuthentication);
    Task<QList<QPair<QByteArray, QByteArray>>> buildAuthHeaders();
    QJsonObject buildContext(bool authenticated) const;
    QString cacheScope(bool authenticated) const;

    // ---- Paged content -----------------------------------------------------
    Task<HomeResponse> fetchPaginatedContent(PaginatedContentType type, std::optional<double> ttl, bool bypassCache);
    Task<std::optional<QList<HomeSection>>> fetchContinuation(PaginatedContentType type);
    bool hasMore(PaginatedContentType type) const;
    // A "browse" continuation, through the cache like any request.
    Task<SharedJson> requestContinuation(QString token, std::optional<double> ttl,
                                         std::optional<RequestAuthPolicy> authPolicy);
    // A "next" continuation (mix queues), never cached.
    Task<SharedJson> requestContinuation(QString token, QJsonObject body);
    quint64 continuationGeneration() const { return m_continuationGeneration; }

    // ---- YTMusicClientProtocol ----------------------------------------------
    Task<HomeResponse> getHome(bool forceRefresh) override;
    Task<std::optional<QList<HomeSection>>> getHomeContinuation() override;
    bool hasMoreHomeSections() const override;
    Task<HomeResponse> getExplore() override;
    Task<std::optional<QList<HomeSection>>> getExploreContinuation() override;
    bool hasMoreExploreSections() const override;
    Task<HomeResponse> getCharts() override;
    Task<std::optional<QList<HomeSection>>> getChartsContinuation() override;
    bool hasMoreChartsSections() const override;
    Task<HomeResponse> getMoodsAndGenres() override;
    Task<std::optional<QList<HomeSection>>> getMoodsAndGenresContinuation() override;
    bool hasMoreMoodsAndGenresSections() const override;
    Task<HomeResponse> getNewReleases() override;
    Task<std::optional<QList<HomeSection>>> getNewReleasesContinuation() override;
    bool hasMoreNewReleasesSections() const override;
    Task<HomeResponse> getHistory() override;
    Task<std::optional<QList<HomeSection>>> getHistoryContinuation() override;
    bool hasMoreHistorySections() const override;
    Task<QList<PodcastSection>> getPodcasts() override;
    Task<std::optional<QList<PodcastSection>>> getPodcastsContinuation() override;
    bool hasMorePodcastsSections() const override;
    Task<PodcastShowDetail> getPodcastShow(QString browseId) override;
    Task<PodcastEpisodesContinuation> getPodcastEpisodesContinuation(QString token) override;

    Task<SearchResponse> search(QString query) override;
    Task<QList<Song>> searchSongs(QString query) override;
    Task<SearchResponse> searchSongsWithPagination(QString query) override;
    Task<SearchResponse> searchVideos(QString query) override;
    Task<SearchResponse> searchAlbums(QString query) override;
    Task<SearchResponse> searchArtists(QString query) override;
    Task<SearchResponse> searchProfiles(QString query) override;
    Task<SearchResponse> searchFeaturedPlaylists(QString query) override;
    Task<SearchResponse> searchCommunityPlaylists(QString query) override;
    Task<SearchResponse> searchPodcasts(QString query) override;
    Task<SearchResponse> searchEpisodes(QString query) override;
    Task<SearchResponse> getSearchContinuation(QString token) override;

    void resetSessionStateForAccountSwitch() override;

    Task<QList<SearchSuggestion>> getSearchSuggestions(QString query) override;

    Task<LibraryContentParser::LibraryContent> getLibraryContent() override;
    Task<PlaylistTracksResponse> getPlaylist(QString id) override;
    Task<QList<Song>> getPlaylistAllTracks(QString playlistId) override;
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString token, bool requiresAuth) override;

    Task<ArtistDetail> getArtist(QString id) override;
    Task<QList<Song>> getArtistSongs(QString browseId, std::optional<QString> params) override;
    Task<QList<Album>> getArtistDiscography(QString browseId, std::optional<QString> params) override;
    Task<QList<ArtistEpisode>> getArtistEpisodesList(QString browseId, std::optional<QString> params) override;

    Task<void> rateSong(QString videoId, LikeStatus rating) override;
    Task<void> editSongLibraryStatus(QStringList feedbackTokens) override;
    Task<void> subscribeToPlaylist(QString playlistId) override;
    Task<void> deletePlaylist(QString playlistId) override;
    Task<AddToPlaylistMenu> getAddToPlaylistOptions(QString videoId) override;
    Task<void> addSongToPlaylist(QString videoId, QString playlistId, bool allowDuplicate) override;
    Task<void> removeSongFromPlaylist(QString videoId, QString setVideoId, QString playlistId) override;
    Task<QString> createPlaylist(QString title, std::optional<QString> description,
                                 PlaylistPrivacyStatus privacyStatus, QStringList videoIds) override;
    Task<void> unsubscribeFromPlaylist(QString playlistId) override;
    Task<void> subscribeToPodcast(QString showId) override;
    Task<void> unsubscribeFromPodcast(QString showId) override;
    Task<void> subscribeToArtist(QString channelId) override;
    Task<void> unsubscribeFromArtist(QString channelId) override;

    Task<Lyrics> getLyrics(QString videoId) override;
    Task<LyricResult> getTimedLyrics(QString videoId) override;
    // What getTimedLyrics reports, as plain values.
    Task<Song> getSong(QString videoId) override;
    Task<QList<Song>> getRadioQueue(QString videoId) override;
    Task<RadioQueueResult> getMixQueue(QString playlistId, std::optional<QString> startVideoId) override;
    Task<RadioQueueResult> getMixQueueContinuation(QString continuationToken) override;
    Task<HomeResponse> getMoodCategory(QString browseId, std::optional<QString> params) override;

    using YTMusicClientProtocol::fetchAccountsList;
    Task<AccountsListResponse> fetchAccountsList(bool allowGuestMode) override;

    // ---- Id rules -----------------------------------------------------------
    // The browse id of a playlist, album, radio, channel or uploads page.
    static QString playlistBrowseId(const QString &id);
    // One leading "VL" removed.
    static QString playlistIdWithoutVL(const QString &id);
    // "MPSPP" + "L…" becomes "P" + "L…"; other ids pass unchanged.
    static QString convertPodcastShowIdToPlaylistId(const QString &showId);

private:
    RequestAuthHeaders signedOutHeaders() const;
    void ensureIdentityCurrent(const RequestAuthHeaders &requestAuth) const;
    bool isIdentityStillCurrent(quint64 generation, bool allowGuestAuthentication) const;
    // Each attempt the function makes counts in `attempts`.
    std::function<Task<SharedJson>()> makeAttempt(const QString &endpoint, const QJsonObject &fullBody,
                                                  const RequestAuthHeaders &requestAuth,
                                                  std::shared_ptr<int> attempts);
    Task<SharedJson> sendWithRetries(QString endpoint, QJsonObject fullBody, RequestAuthHeaders requestAuth,
                                     bool idempotent);
    QUrl endpointUrl(const QString &endpoint, const QString &apiKey) const;

    // Paging helpers.
    bool isPagingCurrent(PaginatedContentType type, quint64 generation, quint64 epoch) const;
    quint64 epochOf(PaginatedContentType type) const;
    void setToken(PaginatedContentType type, const std::optional<QString> &token);

    // Shared steps of the operation families.
    Task<SearchResponse> runSearch(QString query, std::optional<QString> params, QString startLine);
    // Sends one change of the user's content (required authentication, no
    // cache); the caller logs and invalidates after success.
    Task<SharedJson> sendMutation(QString endpoint, QJsonObject body, bool idempotent = true);
    Task<QMap<QString, double>> fetchSongDurations(QStringList videoIds);
    Task<SharedJson> requestWatchNext(QString videoId);
    // One page of an artist's songs, discography or episodes (cached for an hour).
    Task<SharedJson> requestArtistList(QString browseId, std::optional<QString> params);

    static QJsonObject watchNextSettings(bool withTuner);

    AuthStateSource &m_auth;
    WebCookieSource &m_cookies;
    ContentLanguageSource &m_contentLanguage;
    APICache &m_cache;
    Clock &m_clock;
    QString m_origin;
    QUrl m_originUrl;
    QString m_cookieDomain;
    std::unique_ptr<APISession> m_ownSession;
    APISession *m_session = nullptr;
    std::unique_ptr<YTMusicAPIKeyResolver> m_ownResolver;
    YTMusicAPIKeyResolver *m_keyResolver = nullptr;
    ValueProvider m_brandIdProvider;
    ValueProvider m_accountScopeProvider;

    // Held weakly by the attempts a retry makes later.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    std::map<PaginatedContentType, QString> m_continuationTokens;
    std::map<PaginatedContentType, quint64> m_paginationEpochs;
    // Per feed, from its first page on.
    std::map<PaginatedContentType, PageTokens> m_pageTokens;
    PageTokens &pageTokens(PaginatedContentType type);
    quint64 m_continuationGeneration = 0;
};

} // namespace tamro
