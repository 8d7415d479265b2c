#pragma once

// The one hidden web view that runs the service's web player. It builds the
// view (profile, settings, message shim, page scripts), lends it to the
// player hosts of the windows, tracks every document the view loads by its
// generation, answers the view's navigation questions, loads videos (in
// place, through the page's router, or as a new document) and runs the
// control scripts. Everything runs on the main thread.

#include "async/Clock.h"
#include "async/Task.h"
#include "platform/web/PlayerPageAdapter.h"
#include "services/webplayback/PlaybackBridgeCoordinator.h"
#include "services/webplayback/PlaybackBridgeInterfaces.h"
#include "services/webplayback/PlayerWebView.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <QJsonValue>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace tamro {

class PlayerViewHost;
class WebExtensionHost;
class WebKitManager;
class WebViewHandle;

// What the web view reads from and asks of the player core beyond the bridge.
class PlayerWebViewPlayer
{
public:
    enum class PlaybackPhase { idle, loading, playing, paused, buffering, ended, failed };

    virtual ~PlayerWebViewPlayer() = default;
    virtual double volume() const = 0;
    virtual bool shouldAutoplayPlaybackDocument() const = 0;
    // The native generation of the current occurrence, else the player's own.
    virtual quint64 nativePlaybackGeneration() const = 0;
    virtual bool isStoppingPlayback() const = 0;
    virtual PlaybackPhase playbackPhase() const = 0;
    virtual bool isShowingAd() const = 0;
    virtual std::optional<Instant> lastAdPlaybackProgressAt() const = 0;
    virtual double lastNonAdContentProgress() const = 0;
    virtual std::optional<QString> lastNonAdContentVideoId() const = 0;
    virtual bool shouldResumeAfterInterruption() const = 0;
    virtual std::optional<double> pendingRestoredSeekForWebRecovery(const QString &videoId) const = 0;
    virtual void setPendingRestoredSeek(std::optional<double> seconds) = 0;
    virtual void beginRestoredPlaybackLoad(bool autoResumeAfterSeek) = 0;
    virtual Task<bool> recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent intent) = 0;
    virtual void deferRestoredPlaybackAfterNavigationFailure() = 0;
    virtual void syncWebQueue() = 0;
};

// Where and how views are made: the application's QML engine, the shared
// profile, the hidden window's host and the service's origin.
struct PlayerWebViewEnvironment
{
    QQmlEngine *engine = nullptr;
    QQuickWebEngineProfile *persistentProfile = nullptr;
    // The hidden window's content item: where the view waits without a host.
    QQuickItem *parkingHost = nullptr;
    // Scheme https, the service's host, and a port only where one is needed.
    QUrl serviceOrigin = QUrl(QStringLiteral("https://music.youtube.com"));
    // The home preload is held back (unit tests).
    bool suppressesHomePreload = false;
    // The web data store manager: its extensions and extension host. Held
    // weakly; without it the view attaches to no extensions.
    QPointer<WebKitManager> webKitManager;
};

class SingletonPlayerWebView : public QObject, public PlayerWebView, public PlaybackBridgeWebView, public PlayerPageDelegate
{
    Q_OBJECT

public:
    enum class DisplayMode { hidden, miniPlayer, video };

    struct PendingRouterNavigation
    {
        QString videoId;
        QUrl fallbackURL;
        quint64 generation = 0;
        Instant fallbackDeadline{};
    };

    using TrackedNavigation = WebPlaybackTrackedNavigation;
    using CancelledNavigation = WebPlaybackCancelledNavigation;

    static constexpr Duration kRouterFallbackDelay = std::chrono::seconds(15);
    static constexpr Duration kScriptTimeout = std::chrono::seconds(5);
    static const QString &fixedUserAgent();

    SingletonPlayerWebView(PlayerWebViewEnvironment environment, Clock &clock = Clock::system(),
                           QObject *parent = nullptr);
    ~SingletonPlayerWebView() override;

    // The player side; set before the first view is built.
    void setPlayer(PlaybackBridgePlayer *bridgePlayer, PlayerWebViewPlayer *player);
    // The application's QML engine, which exists only after the graph: no view
    // is built before it is set.
    void setQmlEngine(QQmlEngine *engine) { m_environment.engine = engine; }
    // The persistent profile, made once the web engine has started: set
    // before the first host asks for the view.
    void setPersistentProfile(QQuickWebEngineProfile *profile) { m_environment.persistentProfile = profile; }

    // Lifecycle.
    QObject *getWebView(bool usesCookieFreeDataStore);
    void ensureInHierarchy(QQuickItem *container);
    void tearDown() override;
    void rebuildForAuthDataStoreChange(bool usesCookieFreeDataStore);
    void recoverFromContentProcessTermination(const QObject *webView);
    // The host the view sits in, or null when parked.
    QQuickItem *currentContainer() const { return m_currentContainer.data(); }
    WebViewHandle *handle() const { return m_handle.get(); }
    std::optional<bool> usesCookieFreeDataStore() const { return m_usesCookieFreeDataStore; }
    void updateDisplayMode(DisplayMode mode);
    // Re-asserts the video presentation after the host changed size.
    void refreshVideoModeCSS();
    DisplayMode displayMode() const { return m_displayMode; }
    // A host that refreshes the video styling itself after its size settles
    // (the video window); its resizes only re-apply the frame here.
    void setDebouncedStyleHost(QQuickItem *host) { m_debouncedStyleHost = host; }

    // PlayerWebView.
    bool hasWebView() const override { return m_handle != nullptr; }
    std::optional<QString> currentVideoId() const override { return m_currentVideoId; }
    bool hasPendingOrInFlightDocument() const override;
    bool mediaControlUsesNextPrev() const override { return m_mediaControlUsesNextPrev; }
    void evaluateScript(const QString &script) override;
    void setNativePlaybackGeneration(quint64 generation) override;
    Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() override;
    void setVolume(double volume) override;
    void play() override;
    void playPause() override;
    void next() override;
    void previous() override;
    void setAutoplayBlocked(bool blocked) override;
    void resumeReadyAdvertisementIfPresent() override;
    void restartInPlaceFromBeginning() override;
    void loadVideo(const QString &videoId, VideoLoadStrategy strategy) override;
    bool isRouterNavigationPending(const QString &videoId) const override;
    Task<void> cancelPendingPlayback() override;
    void setCurrentVideoId(const std::optional<QString> &videoId) override { m_currentVideoId = videoId; }
    bool injectNextSong(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration) override;

    // PlaybackBridgeWebView.
    const PlaybackBridgeCoordinator *coordinator() const override { return m_coordinator.get(); }
    const QObject *webView() const override;
    const WebPlaybackDocumentGeneration &documentGeneration() const override { return m_documentGeneration; }
    std::optional<qint64> pendingDocumentID() const override { return m_pendingDocumentID; }
    std::optional<qint64> committedDocumentID() const override { return m_committedDocumentID; }
    std::optional<qint64> activeDocumentNavigationID() const override { return m_activeDocumentNavigationID; }
    std::optional<double> documentNavigationStartedAtMilliseconds() const override
    {
        return m_documentNavigationStartedAtMilliseconds;
    }
    void confirmRouterNavigationIfNeeded(const std::optional<QString> &videoId) override;

    // State read by tests and diagnostics.
    quint64 loadGeneration() const { return m_loadGeneration; }
    const std::optional<PendingRouterNavigation> &pendingRouterNavigation() const { return m_pendingRouterNavigation; }
    bool hasStartedHomePreload() const { return m_hasStartedHomePreload; }
    bool isHomePreloadSuppressedForDeferredRestore() const { return m_isHomePreloadSuppressedForDeferredRestore; }
    bool isDocumentNavigationInProgress() const override { return m_isDocumentNavigationInProgress; }
    // The extension host of the manager the view was built with, while that lives.
    WebExtensionHost *extensionHost() const;
    const QUrl &serviceOrigin() const { return m_environment.serviceOrigin; }

    // URLs (the origin's host, and its port where it has one).
    QUrl youtubeMusicWatchURL(const QString &videoId) const;
    QUrl playbackURL(const QString &videoId, quint64 documentGeneration) const;
    QUrl homePreloadURL(quint64 documentGeneration) const;
    static QString routerNavigationScript(const QString &videoId, quint64 generation);
    static QString autoplayResetScript();
    static QString autoplayIntentSynchronizationScript(bool shouldAutoplay, quint64 nativePlaybackGeneration,
                                                       quint64 documentGeneration);
    static QString volumeScript(double volume);
    static double clampedVolume(double volume);

    // Playback control scripts. Those acting on the current document carry
    // its generation: the wrapper form runs only in that document, the inline
    // form answers 'stale' elsewhere.
    static QString documentGenerationWrapper(quint64 generation, const QString &script);
    static QString playScript();
    static QString playPauseCommandScript();
    static QString playerBarClickScript(const QString &control);
    static QString restartInPlaceScript(quint64 generation);
    static QString resumeReadyAdvertisementScript(quint64 generation);
    static QString playbackSnapshotScript();
    // Seconds from a script value: a number, a decimal string, else 0.
    static double timeInterval(const QJsonValue &value);

    // The synced-lyrics line poll: the page posts the line holding the media
    // time as it changes. Kept across documents until stopped.
    struct LyricsLineRange
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
        friend bool operator==(const LyricsLineRange &, const LyricsLineRange &) = default;
    };
    void startLyricsPoll(const QList<LyricsLineRange> &lineRanges);

    // Asks the page's medium for its output picker; with a screen point, a
    // synthetic release there first makes the request user-initiated.
    Task<void> showAirPlayPicker(std::optional<QPointF> screenPoint);
    static QString airPlayPickerScript();
    void stopLyricsPoll();
    bool isLyricsPollActive() const { return m_isLyricsPollActive; }
    static QString startLyricsPollScript(const QList<LyricsLineRange> &lineRanges);

    // Settings the page scripts bake in. A change reaches the current
    // document through its sync script and every later one through the
    // reinstalled scripts.
    void applyMediaControlStyle(bool useNextPrev);
    void applyPlaybackAudioQuality(const QString &quality);
    // "auto", "low", "normal" or "high" (anything else plays as "auto").
    const QString &playbackAudioQuality() const { return m_playbackAudioQuality; }
    static QString mediaControlStyleBootstrapScript(bool useNextPrev);
    static QString mediaControlStyleSyncScript(bool useNextPrev);
    static const QString &mediaSessionOverrideScript();
    static QString playbackAudioQualityBootstrapScript(const QString &quality);
    static QString playbackAudioQualitySyncScript(const QString &quality);
    static const QString &playbackAudioQualityApplierScript();

signals:
    // The view was built, replaced or released.
    void webViewChanged();

protected:
    // PlayerPageDelegate.
    bool allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &mainDocumentUrl,
                          bool isFormSubmission) override;
    void didStartNavigation(const PlayerNavigationRef &navigation) override;
    void didRedirectNavigation(const PlayerNavigationRef &navigation) override;
    void didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url) override;
    void didFinishNavigation(const PlayerNavigationRef &navigation) override;
    void didFailNavigation(const PlayerNavigationRef &navigation, const PlayerNavigationFailure &failure) override;
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override;
    void contentProcessDidTerminate() override;

private:
    struct PlaybackParameters
    {
        double volume = 1.0;
        bool shouldAutoplay = false;
        quint64 nativeGeneration = 0;
    };
    PlaybackParameters playbackParameters() const;
    QString playbackHost() const { return m_environment.serviceOrigin.host().toLower(); }
    QUrl originURL(const QString &path) const;

    // Building and placing.
    void buildWebView(bool usesCookieFreeDataStore);
    void releaseDeferredHomePreloadSuppressionIfNeeded();
    void placeView(QQuickItem *container);
    void park();
    void onHostReleased(PlayerViewHost *host);
    void onHostResized(PlayerViewHost *host);
    void applyFrame();
    void waitForValidBoundsAndInject(int attempt);
    void injectVideoModeCSS();
    void clickVideoTabAndInjectCSS();
    void injectVideoModeStyles();
    // Runs `script` awaited; `then` gets the parsed value (absent on any failure).
    void evaluateThen(const QString &script, std::function<void(std::optional<QJsonValue>)> then);

    // Scripts.
    void installUserScripts(const PlaybackParameters &parameters, const PlayerNavigationRef &boundTo = {});
    void refreshInstalledUserScripts(const PlayerNavigationRef &boundTo = {});
    void run(const QString &script);
    Task<std::optional<QString>> runAwaited(QString body);
    // Runs `body` awaited and logs only a failure, as "<label> error: <why>".
    void runLoggingErrors(const QString &body, const char *label);
    // The current generation, absent while a new document is on its way.
    std::optional<quint64> guardedDocumentGeneration() const;

    // Loading.
    void preloadHomePageIfNeeded();
    void startFullPageNavigation(const QString &videoId);
    void navigateViaRouter(const QString &videoId, const QUrl &fallbackURL, quint64 generation);
    void scheduleRouterNavigationFallback(QString videoId, QUrl fallbackURL, quint64 generation, Duration delay);

    // Document navigation tracking.
    void startDocumentNavigation(const QUrl &url, quint64 generation);
    void startBoundNavigationContinuation(const QUrl &url, quint64 generation);
    void cancelActiveDocumentNavigation();
    QUrl beginBlankDocumentNavigation();
    void invalidateDocumentNavigationState();
    bool trackDocumentNavigationStart(const PlayerNavigationRef &navigation);
    bool handleDocumentNavigationFinish(const PlayerNavigationRef &navigation);
    void handleCurrentDocumentNavigationFailure(quint64 generation);
    void handleCommittedDocumentNavigationFailure(quint64 generation);
    void handlePendingDocumentNavigationFailure();
    void failDocument();
    void pauseSurvivingDocument();
    void syncAutoplayIntent();
    bool acceptsMainFrameResponse(const QUrl &url, std::optional<int> httpStatus) const;
    bool isExpectedHomePreloadURL(const QUrl &url) const;
    void cancelBridgeEvents();
    // The view's extension tab: loading toward `pendingURL`, or done loading
    // with the changed properties of `properties`.
    void noteTabNavigationStarted(const std::optional<QUrl> &pendingURL);
    void reportTabLoadEnded(unsigned properties);
    void reportTabStoppedLoading();

    std::optional<TrackedNavigation> tracked(const PlayerNavigationRef &navigation) const;
    std::optional<CancelledNavigation> cancelled(const PlayerNavigationRef &navigation) const;
    void dropReleasedNavigations();

    PlayerWebViewEnvironment m_environment;
    Clock &m_clock;
    PlaybackBridgePlayer *m_bridgePlayer = nullptr;
    PlayerWebViewPlayer *m_player = nullptr;

    std::unique_ptr<PlayerPageAdapter> m_adapter;
    std::unique_ptr<WebViewHandle> m_handle;
    QPointer<WebKitManager> m_webKitManager;
    // The extensions' content scripts, part of every install.
    QList<WebViewScript> m_extensionScripts;
    QQuickWebEngineProfile *m_ownProfile = nullptr;
    QPointer<QQuickItem> m_currentContainer;
    QPointer<QQuickItem> m_debouncedStyleHost;
    std::optional<bool> m_usesCookieFreeDataStore;
    std::optional<QString> m_currentVideoId;
    std::unique_ptr<PlaybackBridgeCoordinator> m_coordinator;
    std::unique_ptr<PlaybackBridgeMultiplexer> m_multiplexer;
    quint64 m_loadGeneration = 0;
    std::optional<PendingRouterNavigation> m_pendingRouterNavigation;
    qint64 m_documentIDGeneration = 0;
    std::optional<qint64> m_pendingDocumentID;
    PlayerNavigationWeakRef m_activeDocumentNavigation;
    bool m_hasActiveDocumentNavigation = false;
    std::optional<qint64> m_activeDocumentNavigationID;
    std::optional<qint64> m_committedDocumentID;
    bool m_isDocumentNavigationInProgress = false;
    // An in-place restart asked of a committed document still loading: it
    // runs once that load ends, for that document only.
    std::optional<quint64> m_restartInPlaceAfterLoad;
    WebPlaybackDocumentGeneration m_documentGeneration;
    std::optional<double> m_documentNavigationStartedAtMilliseconds;
    // Navigation handles by serial, held weakly.
    std::map<quint64, std::pair<PlayerNavigationWeakRef, TrackedNavigation>> m_documentNavigations;
    std::map<quint64, std::pair<PlayerNavigationWeakRef, CancelledNavigation>> m_cancelledDocumentNavigations;
    QSet<quint64> m_continuationGenerationsAwaitingStart;
    DisplayMode m_displayMode = DisplayMode::hidden;
    bool m_mediaControlUsesNextPrev = false;
    bool m_hasStartedHomePreload = false;
    bool m_isHomePreloadSuppressedForDeferredRestore = false;
    QString m_playbackAudioQuality = QStringLiteral("auto");
    bool m_isLyricsPollActive = false;
    QList<LyricsLineRange> m_lastLyricsLineRanges;
};

} // namespace tamro
