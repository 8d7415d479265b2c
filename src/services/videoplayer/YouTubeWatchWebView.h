#pragma once

// The one web view that plays the video site's watch page for the video
// playback service. It builds the view (profile, settings, message shim,
// page scripts, extensions), places it in whichever container shows the
// video, loads watch pages under a fresh document generation, admits the
// page's "youtubePlayer" reports and runs the page commands. The document
// bookkeeping itself is YouTubeWatchDocuments. Main thread only.

#include "async/Clock.h"
#include "platform/web/PlayerPageAdapter.h"
#include "services/videoplayer/YouTubeWatchDocuments.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWebEngineProfile;

namespace tamro {

class WebExtensionHost;
class WebViewHandle;

// Where views are made: the application's QML engine, the hidden window's
// host (where the view waits without a container) and the site's origin.
struct YouTubeWatchWebViewEnvironment
{
    QQmlEngine *engine = nullptr;
    QQuickItem *parkingHost = nullptr;
    // Its host is the site's; a port only in tests.
    QUrl siteOrigin = QUrl(QStringLiteral("https://www.youtube.com"));
};

class YouTubeWatchWebView final : public QObject, public YouTubeWatchPlaybackControlling, private YouTubeWatchDocumentPage
{
    Q_OBJECT

public:
    static constexpr Duration kScriptTimeout = std::chrono::seconds(5);
    // The largest report the bridge takes.
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static QString handlerName() { return QStringLiteral("youtubePlayer"); }

    // The web view's delegate: navigation events go to the documents,
    // reports to the service. One per view.
    class Coordinator final : public PlayerPageDelegate, public YouTubeWatchService
    {
    public:
        Coordinator(YouTubeWatchWebView &view, YouTubePlayerService *playerService);
        YouTubePlayerService *playerService() const { return m_playerService; }

        // YouTubeWatchService.
        double volume() const override;
        std::optional<QString> currentVideoId() const override;
        void deferCurrentVideoReload(std::optional<double> resumeAt) override;
        void recoverAfterWebContentProcessTermination(std::optional<double> resumeAt) override;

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
        void handleStateUpdate(const QByteArray &json, quint64 generation);
        void handleVideoEnded(const QByteArray &json, quint64 generation);

        YouTubeWatchWebView &m_view;
        YouTubePlayerService *m_playerService;
    };

    // What the bridge takes from one message: its kind and generation.
    struct AdmittedMessage
    {
        enum class Kind { stateUpdate, videoEnded };
        Kind kind = Kind::stateUpdate;
        quint64 generation = 0;
    };
    // Who sent a message: a known token of this view's main frame, the page's
    // URL, and whether the transport is the current view's.
    struct MessageSender
    {
        bool isMainFrame = false;
        QUrl pageUrl;
        bool isCurrentView = false;
    };
    // The admission of one report; none drops it.
    static std::optional<AdmittedMessage> admit(const QByteArray &json, const MessageSender &sender,
                                                const QString &siteHost, const WebPlaybackDocumentGeneration &state);

    explicit YouTubeWatchWebView(YouTubeWatchWebViewEnvironment environment, Clock &clock = Clock::system(),
                                 QObject *parent = nullptr);
    ~YouTubeWatchWebView() override;

    // The application's QML engine, which exists only after the graph.
    void setQmlEngine(QQmlEngine *engine) { m_environment.engine = engine; }

    // YouTubeWatchPlaybackControlling.
    void getWebView(WebKitManaging *webKitManager, YouTubePlayerService *playerService,
                    bool usesCookieFreeDataStore) override;
    void loadVideo(const QString &videoId) override;
    void reloadVideo(const QString &videoId, std::optional<double> resumeAt) override;
    bool cancelPendingLoad() override;
    void tearDown() override;
    void ensureInHierarchy(QQuickItem *container, const std::optional<QString> &expectedVideoId,
                           const std::optional<QString> &selectedVideoId) override;
    void seek(double seconds) override;
    void seekWithRecovery(double seconds) override;
    void cancelPendingRecoverySeek() override;
    void markCurrentPlaybackOccurrenceEnded() override;
    void setVolume(double volume) override;
    void setQualityLevel(const QString &label) override;
    Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() override;
    Task<std::optional<QString>> currentCaptionLanguageCode() override;
    Task<QStringList> availableQualityLevels() override;
    Task<std::optional<QString>> currentQualityLevel() override;
    Task<std::optional<QString>> storyboardSpec(QString expectedVideoId) override;
    bool hasWebView() const override { return m_handle != nullptr; }
    void evaluatePageScript(const QString &script) override { run(script); }
    std::optional<QString> currentVideoId() const override { return m_documents.currentVideoId(); }
    void setCurrentVideoId(const std::optional<QString> &videoId) override { m_documents.setCurrentVideoId(videoId); }

    // State read by tests and the surfaces.
    YouTubeWatchDocuments &documents() { return m_documents; }
    const WebPlaybackDocumentGeneration &documentGeneration() const { return m_documents.documentGeneration(); }
    WebViewHandle *handle() const { return m_handle.get(); }
    QQuickItem *item() const;
    QQuickItem *currentContainer() const { return m_currentContainer.data(); }
    std::optional<bool> usesCookieFreeDataStore() const { return m_usesCookieFreeDataStore; }
    const Coordinator *coordinator() const { return m_coordinator.get(); }
    QString siteHost() const { return m_environment.siteOrigin.host().toLower(); }
    QUrl watchURL(const QString &videoId, quint64 generation) const;
    WebExtensionHost *extensionHost() const;

signals:
    // The view was built, replaced or released.
    void webViewChanged();

private:
    // YouTubeWatchDocumentPage.
    bool exists() const override { return m_handle != nullptr; }
    QUrl url() const override;
    bool canReplaceItself(const QString &siteHost) const override;
    PlayerNavigationRef load(const QUrl &url) override;
    void replaceLocation(const QUrl &url, std::function<void(bool threw)> done) override;
    void stopLoading() override;
    void run(const QString &script) override;
    void installScripts(const ScriptParameters &parameters) override;
    void noteTabNavigationStarted(const std::optional<QUrl> &url) override;
    void noteTabLoadEnded(bool finished) override;
    void post(std::function<void()> task, int delayMs) override;

    void buildWebView(bool usesCookieFreeDataStore);
    void place(QQuickItem *container);
    void park();
    void applyFrame();
    Task<std::optional<QJsonValue>> query(QString body);

    YouTubeWatchWebViewEnvironment m_environment;
    Clock &m_clock;
    YouTubeWatchDocuments m_documents;
    WebKitManaging *m_webKitManager = nullptr;
    std::unique_ptr<Coordinator> m_coordinator;
    std::unique_ptr<PlayerPageAdapter> m_adapter;
    std::unique_ptr<WebViewHandle> m_handle;
    QList<WebViewScript> m_extensionScripts;
    QQuickWebEngineProfile *m_ownProfile = nullptr;
    QPointer<QQuickItem> m_currentContainer;
    QList<QMetaObject::Connection> m_containerConnections;
    std::optional<bool> m_usesCookieFreeDataStore;
};

// Hands wheel events over the watch page to the nearest ancestor Flickable,
// so scrolling over the video scrolls the page around it; a consent or
// sign-in page scrolls itself. Takes no buttons.
class WatchScrollForwarder final : public QQuickItem
{
    Q_OBJECT

public:
    WatchScrollForwarder(QQuickItem *webView, std::function<bool()> showsIntermediaryPage);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    std::function<bool()> m_showsIntermediaryPage;
};

} // namespace tamro
