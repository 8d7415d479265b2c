/*
 * Hosts the watch page in a web view and connects it with the player service and the document
 * bookkeeping in m_documents. Navigation events go from the adapter through the Coordinator into
 * m_documents, which calls back into this class to load, replace, script or post. Page reports
 * also arrive at the Coordinator, but must pass admit, which ties them to the current view and the
 * settled document generation, before the service hears of them. Commands run as scripts in the
 * current document, and queries await an answer with a time limit. getWebView has to succeed
 * before commands reach a page; after that the item moves between surface containers and a parking
 * host without being rebuilt.
 */
#include "services/videoplayer/YouTubeWatchWebView.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValue.h"
#include "platform/web/ScriptTemplate.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchScripts.h"
#include "services/webkit/WebExtensionInterfaces.h"

#include <QColor>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace tamro {

namespace {

using Generation = WebPlaybackDocumentGeneration;

// The host must match exactly, so a subdomain fails, and callers pass it in lower case because
// only the URL's side is lowered here. The port is not compared, which lets a site served on its
// own port pass.
bool isHttpsOnSite(const QUrl &url, const QString &host)
{
    return url.isValid() && url.scheme().toLower() == u"https" && url.host().toLower() == host;
}

// A missing, non-string or empty field all become nothing, so the service does not have to tell
// them apart.
std::optional<QString> reportString(const JsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<double> reportNumber(const JsonValue &value)
{
    return value.isNumber() ? value.number() : std::nullopt;
}

} // namespace

// --- Admission -------------------------------------------------------------------

std::optional<YouTubeWatchWebView::AdmittedMessage>
YouTubeWatchWebView::admit(const QByteArray &json, const MessageSender &sender, const QString &siteHost,
                           const WebPlaybackDocumentGeneration &state)
{
    // The size and sender checks come before parsing, so a report that is too long or comes from a
    // subframe, an old view or another site costs no JSON work. A message of exactly
    // kMaxMessageBytes still passes.
    if (json.size() > kMaxMessageBytes || !sender.isMainFrame || !sender.isCurrentView
        || !isHttpsOnSite(sender.pageUrl, siteHost.toLower()))
        return std::nullopt;
    const JsonDocument document = JsonDocument::parse(json);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return std::nullopt;
    // A page that is being replaced can go on reporting. With generation 7 current and 8 pending,
    // a report carrying 7 is refused until the documents settle, and one carrying 8 is accepted
    // only after 8 has become current.
    const std::optional<quint64> generation = Generation::decode(root.path("documentGeneration"));
    if (!generation || !state.isCurrentAndSettled(*generation))
        return std::nullopt;
    const std::optional<QString> type = root.path("type").isString() ? root.path("type").string() : std::nullopt;
    // A missing or non-string type leaves the optional empty; it then equals neither name and
    // falls through to the refusal.
    if (type == u"STATE_UPDATE")
        return AdmittedMessage{AdmittedMessage::Kind::stateUpdate, *generation};
    if (type == u"VIDEO_ENDED")
        return AdmittedMessage{AdmittedMessage::Kind::videoEnded, *generation};
    return std::nullopt;
}

// --- Coordinator --------------------------------------------------------------------

YouTubeWatchWebView::Coordinator::Coordinator(YouTubeWatchWebView &view, YouTubePlayerService *playerService)
    : m_view(view)
    , m_playerService(playerService)
{
}

// Full volume stands in when there is no service, the same fallback the documents use when they
// have none.
double YouTubeWatchWebView::Coordinator::volume() const
{
    return m_playerService ? m_playerService->volume() : 1.0;
}

std::optional<QString> YouTubeWatchWebView::Coordinator::currentVideoId() const
{
    if (m_playerService && m_playerService->currentVideo())
        return m_playerService->currentVideo()->videoId;
    return std::nullopt;
}

void YouTubeWatchWebView::Coordinator::deferCurrentVideoReload(std::optional<double> resumeAt)
{
    if (m_playerService)
        m_playerService->deferCurrentVideoReload(resumeAt);
}

void YouTubeWatchWebView::Coordinator::recoverAfterWebContentProcessTermination(std::optional<double> resumeAt)
{
    if (m_playerService)
        m_playerService->recoverAfterWebContentProcessTermination(resumeAt);
}

// The navigation callbacks from here on only pass the event to the view's documents. Generation
// state lives there, so a decision added here would bypass that bookkeeping.
bool YouTubeWatchWebView::Coordinator::allowsNavigation(const QUrl &url, bool isMainFrame,
                                                        const std::optional<QUrl> &mainDocumentUrl, bool isFormSubmission)
{
    return m_view.m_documents.allowsNavigation(url, isMainFrame, mainDocumentUrl, isFormSubmission);
}

void YouTubeWatchWebView::Coordinator::didStartNavigation(const PlayerNavigationRef &navigation)
{
    m_view.m_documents.didStartNavigation(navigation);
}

void YouTubeWatchWebView::Coordinator::didRedirectNavigation(const PlayerNavigationRef &navigation)
{
    m_view.m_documents.didRedirectNavigation(navigation);
}

void YouTubeWatchWebView::Coordinator::didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url)
{
    m_view.m_documents.didCommitNavigation(navigation, url);
}

void YouTubeWatchWebView::Coordinator::didFinishNavigation(const PlayerNavigationRef &navigation)
{
    m_view.m_documents.didFinishNavigation(navigation);
}

void YouTubeWatchWebView::Coordinator::didFailNavigation(const PlayerNavigationRef &navigation,
                                                         const PlayerNavigationFailure &failure)
{
    m_view.m_documents.didFailNavigation(navigation, failure);
}

void YouTubeWatchWebView::Coordinator::contentProcessDidTerminate()
{
    m_view.m_documents.contentProcessDidTerminate();
}

void YouTubeWatchWebView::Coordinator::didReceiveMessage(const QString &handler, const QByteArray &json,
                                                         bool isMainFrame, const QUrl &pageUrl)
{
    if (handler != handlerName())
        return;
    MessageSender sender;
    sender.isMainFrame = isMainFrame;
    sender.pageUrl = pageUrl;
    // tearDown moves m_coordinator and m_handle out before destroying them, so a message delivered
    // late by the old page fails this test. It also fails while a view is still being built and
    // has no handle yet.
    sender.isCurrentView = m_view.m_coordinator.get() == this && m_view.m_handle;
    const std::optional<AdmittedMessage> admitted = admit(json, sender, m_view.siteHost(), m_view.documentGeneration());
    if (!admitted) {
        // Logs the size alone, not the content of the report.
        qCDebug(lcPlayer, "YouTube watch report dropped (%lld bytes)", qlonglong(json.size()));
        return;
    }
    if (admitted->kind == AdmittedMessage::Kind::stateUpdate)
        handleStateUpdate(json, admitted->generation);
    else
        handleVideoEnded(json, admitted->generation);
}

// Works in two steps: the autoplay transition is recorded in this turn, everything else is queued.
// The queued step has to check its ground again, since the view, the coordinator or the document
// may have changed in between.
void YouTubeWatchWebView::Coordinator::handleStateUpdate(const QByteArray &json, quint64 generation)
{
    if (!m_playerService)
        return;
    const JsonDocument document = JsonDocument::parse(json);
    YouTubePlayerService::PlaybackUpdate update = YouTubePlayerService::PlaybackUpdate::read(document.root(), generation);
    // Runs before the queued step and without its checks, so it also sees reports that the step
    // later drops as outdated.
    m_playerService->recordPostConclusionAutoplayTransitionIfNeeded(update);
    // Applied after the current turn, and only if the document is still current then.
    QPointer<YouTubeWatchWebView> view(&m_view);
    // Used only for comparison in the queued step and not dereferenced there, because the
    // coordinator may be gone by then.
    const Coordinator *self = this;
    YouTubePlayerService *service = m_playerService;
    QMetaObject::invokeMethod(
        &m_view,
        [view, self, service, update, generation]() mutable {
            // Besides a destroyed or rebuilt view, this catches a navigation begun after the
            // report was admitted: its generation is then no longer the settled one.
            if (!view || view->m_coordinator.get() != self || !view->m_documents.admitsGeneration(generation))
                return;
            YouTubeWatchDocuments &documents = view->m_documents;
            if (update.playbackOccurrence) {
                const auto &ended = service->lastEndedPlaybackOccurrence();
                const auto &current = service->currentPlaybackOccurrence();
                // The two comparisons differ on purpose. A report equal to the last ended
                // occurrence is late and dropped, while one equal to the current occurrence is the
                // normal case and must pass.
                if ((ended && *update.playbackOccurrence <= *ended) || (current && *update.playbackOccurrence < *current))
                    return;
            }
            // Has to precede updatePlaybackState. When the documents do not accept the completion
            // for this attempt, the flag is cleared so the service does not take the seek as
            // applied.
            if (update.didApplyPendingSeek && update.pendingSeekTarget && update.pendingSeekVideoId
                && update.pendingSeekAttempt
                && !documents.completePendingSeek(generation, *update.pendingSeekAttempt, update.pendingSeekTarget,
                                                  update.pendingSeekVideoId))
                update.didApplyPendingSeek = false;
            service->updatePlaybackState(update);
            // The service may have torn down or rebuilt the view while handling the update, so
            // both are checked again before the documents are touched.
            if (!view || view->m_coordinator.get() != self)
                return;
            // An ad's media does not show which video is active, so the check waits for a report
            // with ready media outside an ad.
            if (!update.isAd && update.hasReadyMedia)
                documents.discardPendingSeekIfActiveVideoChanged(generation);
            // A true result from retryPendingSeek is the sign to stop: the service is then told
            // that the seek is exhausted. On false nothing more happens here.
            if (update.didFailPendingSeek && update.pendingSeekTarget && update.pendingSeekVideoId
                && update.pendingSeekAttempt
                && documents.retryPendingSeek(generation, *update.pendingSeekTarget, *update.pendingSeekVideoId,
                                              *update.pendingSeekAttempt))
                service->handlePendingSeekExhausted(*update.pendingSeekVideoId, *update.pendingSeekTarget);
        },
        Qt::QueuedConnection);
}

// Handled in the same turn, unlike a state update, so the generation admitted a moment ago needs
// no second check.
void YouTubeWatchWebView::Coordinator::handleVideoEnded(const QByteArray &json, quint64 generation)
{
    if (!m_playerService)
        return;
    const JsonDocument document = JsonDocument::parse(json);
    const JsonValue root = document.root();
    // Only an explicit true marks an ad's end. A missing or non-boolean isAd counts as the end of
    // the video.
    if (root.path("isAd").isBool() && root.path("isAd").toBool())
        return;
    // An occurrence pairs the document generation with the media generation: document 7 and media
    // 3 give {7, 3}. A media generation that is zero or cannot be decoded leaves it empty, and the
    // service gets the end without one.
    std::optional<YouTubePlaybackOccurrence> occurrence;
    if (const auto media = Generation::decode(root.path("mediaGeneration")); media && *media != 0)
        occurrence = YouTubePlaybackOccurrence{generation, *media};
    const std::optional<quint64> attempt = Generation::decode(root.path("pendingSeekAttempt"));
    const bool taken = m_playerService->handleVideoEnded(reportString(root.path("videoId")), occurrence,
                                                         reportNumber(root.path("eventIssuedAtMilliseconds")), false);
    // An end the service accepted also settles the seek attempt the report names. Target and video
    // id are left out because this report supplies only the attempt.
    if (taken && attempt)
        m_view.m_documents.completePendingSeek(generation, *attempt, std::nullopt, std::nullopt);
}

// --- The view -------------------------------------------------------------------------

YouTubeWatchWebView::YouTubeWatchWebView(YouTubeWatchWebViewEnvironment environment, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_clock(clock)
    , m_documents(*this, m_environment.siteOrigin.host())
{
}

YouTubeWatchWebView::~YouTubeWatchWebView()
{
    // The host must not go on showing a tab whose view is gone.
    if (WebExtensionHost *host = extensionHost(); host && m_handle && host->tab(m_handle->item()))
        host->unregister(WebExtensionHostedWebViewRole::youtubeWatch);
    for (const auto &connection : std::as_const(m_containerConnections))
        disconnect(connection);
    // The documents hold a plain pointer to the coordinator, so it is cleared before the
    // coordinator goes. The view is destroyed ahead of the adapter attached to it, the adapter
    // ahead of the coordinator it refers to, and the profile comes last because the page uses it.
    m_documents.setService(nullptr);
    m_handle.reset();
    m_adapter.reset();
    m_coordinator.reset();
    releaseWebProfile(m_ownProfile);
}

QQuickItem *YouTubeWatchWebView::item() const
{
    return m_handle ? m_handle->item() : nullptr;
}

WebExtensionHost *YouTubeWatchWebView::extensionHost() const
{
    return m_webKitManager ? m_webKitManager->webExtensionHost() : nullptr;
}

QUrl YouTubeWatchWebView::watchURL(const QString &videoId, quint64 generation) const
{
    QUrl url = m_documents.watchURL(videoId, generation);
    // QUrl::port() gives -1 when the origin names no port, and the URL then keeps its scheme's
    // default.
    if (url.isValid() && m_environment.siteOrigin.port() > 0)
        url.setPort(m_environment.siteOrigin.port());
    return url;
}

void YouTubeWatchWebView::getWebView(WebKitManaging *webKitManager, YouTubePlayerService *playerService,
                                     bool usesCookieFreeDataStore)
{
    // A view already on the chosen store is kept as it is, and the manager and service passed in
    // are not taken over.
    if (m_handle && m_usesCookieFreeDataStore == usesCookieFreeDataStore)
        return;
    // Remembered before tearDown, which clears m_currentContainer, so the new view can return to
    // the same surface. The guarded pointer covers a container destroyed meanwhile.
    QPointer<QQuickItem> container = m_currentContainer;
    if (m_handle) {
        qCInfo(lcPlayer, "Recreating YouTube watch WebView for auth data-store boundary");
        tearDown();
    }
    m_webKitManager = webKitManager;
    // Must exist before buildWebView: the adapter is constructed with a reference to it, and the
    // initial scripts take their volume from it.
    m_coordinator = std::make_unique<Coordinator>(*this, playerService);
    m_documents.setService(m_coordinator.get());
    buildWebView(usesCookieFreeDataStore);
    if (container && m_handle)
        place(container);
}

// On failure m_handle stays null and the store choice is unset, so a later getWebView call tries
// again from the start.
void YouTubeWatchWebView::buildWebView(bool usesCookieFreeDataStore)
{
    qCInfo(lcPlayer, "Creating YouTube watch WebView");
    m_usesCookieFreeDataStore = usesCookieFreeDataStore;
    auto *persistent = m_webKitManager ? profileFromObject(m_webKitManager->dataStore()) : nullptr;
    WebViewConfiguration configuration;
    if (usesCookieFreeDataStore) {
        // A fresh store for every cookie-free view, released after it.
        m_ownProfile = createOffTheRecordWebProfile(profileUserAgent(persistent));
        configuration.profile = m_ownProfile;
    } else {
        configuration.profile = persistent;
    }
    if (!configuration.profile) {
        // Never the engine's default profile: the session lives in the shared one.
        qCCritical(lcPlayer, "The watch web view has no web data store yet");
        m_usesCookieFreeDataStore.reset();
        return;
    }
    // Without this, Qt WebEngine would hold playback back until the user had interacted with the
    // page.
    configuration.settings.insert(QStringLiteral("playbackRequiresUserGesture"), false);
    configuration.settings.insert(QStringLiteral("fullScreenSupportEnabled"), true);
    configuration.settings.insert(QStringLiteral("autoLoadIconsForPage"), false);
    m_extensionScripts.clear();
    if (m_webKitManager) {
        m_webKitManager->attachToExtensions(configuration);
        // Kept because installScripts runs again for later documents and has to append the
        // extensions' scripts each time.
        m_extensionScripts = configuration.scripts;
    }
    // Created before the handle, since its channel objects must be part of the configuration the
    // view is built from; it can be attached only once the view exists.
    m_adapter = std::make_unique<PlayerPageAdapter>(QStringList{handlerName()}, *m_coordinator);
    configuration.channelObjects = m_adapter->channelObjects();
    if (!m_environment.engine) {
        qCCritical(lcPlayer, "The watch web view has no QML engine");
        m_adapter.reset();
        m_usesCookieFreeDataStore.reset();
        // The member is emptied along with the release, so the destructor does not release the
        // same profile again.
        releaseWebProfile(std::exchange(m_ownProfile, nullptr));
        return;
    }
    m_handle = std::make_unique<WebViewHandle>(*m_environment.engine, configuration);
    m_adapter->attach(*m_handle);
    if (QQuickItem *view = m_handle->item()) {
        view->setProperty("backgroundColor", QColor(Qt::black));
        // The web view is its parent and deletes it. The page's URL is read at each wheel event,
        // so the forwarding follows navigations.
        auto *forwarder = new WatchScrollForwarder(view, [this] { return Generation::isTrustedIntermediaryURL(url()); });
        Q_UNUSED(forwarder);
    }
    if (WebExtensionHost *host = extensionHost())
        host->registerWebView(m_handle->item(), configuration, WebExtensionHostedWebViewRole::youtubeWatch);
    // Installed before anything is loaded so that the first document already gets them. No
    // recovery seek exists at this point.
    installScripts({m_coordinator->volume(), std::nullopt, std::nullopt, std::nullopt});
    // The view waits in the parking host until place gives it a surface.
    park();
    emit webViewChanged();
}

void YouTubeWatchWebView::tearDown()
{
    // Comes before the handle check so the document records are reset even when no view was built.
    const QUrl blank = m_documents.beginBlankDocumentNavigation();
    if (!m_handle)
        return;
    qCInfo(lcPlayer, "Tearing down YouTube watch WebView");
    m_documents.setCurrentVideoId(std::nullopt);
    // Queued ahead of the blank load, as it has to reach the page that is still playing.
    run(YouTubeWatchScripts::tearDownScript());
    if (blank.isValid())
        m_adapter->load(blank);
    m_adapter->forgetInstalls();
    if (WebExtensionHost *host = extensionHost())
        host->unregister(WebExtensionHostedWebViewRole::youtubeWatch);
    for (const auto &connection : std::as_const(m_containerConnections))
        disconnect(connection);
    m_containerConnections.clear();
    m_documents.setService(nullptr);
    // The old page's late messages find no coordinator of the current view.
    auto handle = std::move(m_handle);
    // All members are emptied first and the objects destroyed afterwards, so a callback fired
    // during destruction finds a view that is already without page and coordinator.
    auto adapter = std::move(m_adapter);
    auto coordinator = std::move(m_coordinator);
    QQuickWebEngineProfile *profile = std::exchange(m_ownProfile, nullptr);
    handle.reset();
    adapter.reset();
    coordinator.reset();
    releaseWebProfile(profile);
    m_currentContainer = nullptr;
    m_usesCookieFreeDataStore.reset();
    emit webViewChanged();
}

void YouTubeWatchWebView::ensureInHierarchy(QQuickItem *container, const std::optional<QString> &expectedVideoId,
                                            const std::optional<QString> &selectedVideoId)
{
    if (!m_handle || !container)
        return;
    // A surface built for one video never grabs the view while another is selected.
    if (expectedVideoId && selectedVideoId != expectedVideoId)
        return;
    place(container);
}

// Can be called repeatedly for the same container: the item is then not moved and no signal is
// connected twice, but the extension host is told again that the view is active.
void YouTubeWatchWebView::place(QQuickItem *container)
{
    QQuickItem *view = item();
    if (!view)
        return;
    if (view->parentItem() != container)
        m_handle->moveTo(container);
    if (m_currentContainer != container) {
        for (const auto &connection : std::as_const(m_containerConnections))
            disconnect(connection);
        m_containerConnections.clear();
        m_currentContainer = container;
        // Out of its container before the container goes or leaves its
        // window: a page in no window turns hidden and throttles.
        const auto release = [this, container] {
            // Does nothing once the view has moved to another container, so a late signal from the
            // former one cannot pull it out of its new place.
            if (m_currentContainer.data() == container || (item() && item()->parentItem() == container)) {
                m_currentContainer = nullptr;
                park();
            }
        };
        // A move to another window reports a non-null window and leaves the view where it is.
        m_containerConnections << connect(container, &QQuickItem::windowChanged, this, [release](QQuickWindow *window) {
            if (!window)
                release();
        });
        m_containerConnections << connect(container, &QObject::destroyed, this, release);
        m_containerConnections << connect(container, &QQuickItem::widthChanged, this, &YouTubeWatchWebView::applyFrame);
        m_containerConnections << connect(container, &QQuickItem::heightChanged, this, &YouTubeWatchWebView::applyFrame);
    }
    if (WebExtensionHost *host = extensionHost())
        host->noteBecameActive(view);
    applyFrame();
}

// Does not clear m_currentContainer; a caller that takes the view out of a container does that
// first, as release in place does.
void YouTubeWatchWebView::park()
{
    if (!item())
        return;
    m_handle->moveTo(m_environment.parkingHost);
    applyFrame();
}

void YouTubeWatchWebView::applyFrame()
{
    QQuickItem *view = item();
    if (!view)
        return;
    QQuickItem *parent = view->parentItem();
    view->setPosition(QPointF(0, 0));
    // Without a parent the view gets 1 by 1, not an empty size. A parent of 0 by 0 inside a 1280
    // by 720 window yields 1280 by 720, and one empty side is enough for that, since
    // QSizeF::isEmpty tests both.
    QSizeF size = parent ? parent->size() : QSizeF(1, 1);
    // A never-shown window has not laid out its content item: its own size
    // then, so the page lays out as it would on screen.
    if (size.isEmpty() && parent && parent->window())
        size = parent->window()->size();
    view->setSize(size);
}

// --- Page --------------------------------------------------------------------------------

QUrl YouTubeWatchWebView::url() const
{
    return m_adapter ? m_adapter->url() : QUrl();
}

// Needs both URLs on the site: while the first load is still under way url() may already name the
// site, but the committed one does not, and the answer is false.
bool YouTubeWatchWebView::canReplaceItself(const QString &host) const
{
    // Before the first commit the engine's URL is a load that may not have
    // begun, which a stop cannot cancel and which would win over the replace.
    return m_adapter && isHttpsOnSite(m_adapter->url(), host) && isHttpsOnSite(m_adapter->committedUrl(), host)
           && m_adapter->hasLiveRenderer();
}

PlayerNavigationRef YouTubeWatchWebView::load(const QUrl &target)
{
    if (!m_adapter)
        return {};
    // The site's port travels only in built URLs (tests serve on one).
    QUrl url = target;
    // Only URLs on the site get the port; the internal blank URL passes through unchanged.
    if (isHttpsOnSite(url, siteHost()) && m_environment.siteOrigin.port() > 0)
        url.setPort(m_environment.siteOrigin.port());
    return m_adapter->load(url);
}

// The current page navigates itself, so no navigation handle is returned. `done` is not called if
// there is no view, or if the view goes away or is replaced before the script answers.
void YouTubeWatchWebView::replaceLocation(const QUrl &target, std::function<void(bool threw)> done)
{
    if (!m_handle)
        return;
    QUrl url = target;
    if (m_environment.siteOrigin.port() > 0)
        url.setPort(m_environment.siteOrigin.port());
    // Announced before the script runs, because the navigation starts inside the page and the
    // adapter would otherwise meet it unprepared.
    m_adapter->expectNavigation(url);
    const QString body = fillScript(u"window.location.replace(%URL%);",
                                    {{u"URL", ScriptValue::code(Generation::javaScriptStringLiteral(
                                                  url.toString(QUrl::FullyEncoded)))}});
    QPointer<YouTubeWatchWebView> self(this);
    // Both pointers are needed: the view object can outlive this handle when tearDown and a
    // rebuild happen during the wait, and the answer then belongs to a page that is gone.
    QPointer<WebViewHandle> handle(m_handle.get());
    ClockRef clock(m_clock);
    spawn([self, handle, clock, body, done = std::move(done)]() -> Task<void> {
        if (!handle)
            co_return;
        const std::optional<QString> raw = co_await handle->evaluateJavaScript(
            PlayerPageAdapter::awaitedScript(body), WebViewScript::kMainWorld, kScriptTimeout, *clock);
        if (!self || self->m_handle.get() != handle.data())
            co_return;
        // Only a caught exception is a failed start; no answer is a slow commit.
        const bool threw = raw && !PlayerPageAdapter::awaitedValue(raw);
        // Three cases: no raw answer within the time limit gives false, a readable answer gives
        // false, and an answer from which no value can be read gives true.
        done(threw);
    });
}

void YouTubeWatchWebView::stopLoading()
{
    if (m_adapter)
        m_adapter->stop();
}

void YouTubeWatchWebView::run(const QString &script)
{
    if (m_handle)
        m_handle->runJavaScript(script);
}

// Called again whenever volume or seek change for the next documents. Both values are literals
// inside the bootstrap text, so a new text has to be installed to change them.
void YouTubeWatchWebView::installScripts(const ScriptParameters &parameters)
{
    if (!m_adapter)
        return;
    const auto script = [](const char *name, const QString &source, WebViewScript::InjectionPoint point) {
        WebViewScript made;
        made.name = QString::fromLatin1(name);
        made.source = source;
        made.injectionPoint = point;
        // The main world is required: these scripts work through window globals and the page's own
        // player object, which an isolated world would not share.
        made.worldId = WebViewScript::kMainWorld;
        made.runsOnSubFrames = false;
        return made;
    };
    using Point = WebViewScript::InjectionPoint;
    // Bootstrap and blackout run at document creation, ahead of the page's own scripts, so the
    // guard and the seek globals are there first. Observer and isolation wait until the document's
    // elements can be found.
    QList<WebViewScript> scripts{
        script("tamro-watch-bootstrap",
               YouTubeWatchScripts::pageBootstrapScript(parameters.volume, parameters.pendingSeek,
                                                        parameters.pendingSeekVideoId, parameters.pendingSeekAttempt),
               Point::documentCreation),
        script("tamro-watch-blackout", YouTubeWatchScripts::blackoutScript(), Point::documentCreation),
        script("tamro-watch-observer", YouTubeWatchScripts::observerScript(), Point::documentReady),
        script("tamro-watch-isolation", YouTubeWatchScripts::videoIsolationScript(), Point::documentReady),
    };
    scripts += m_extensionScripts;
    m_adapter->installScripts(scripts);
}

void YouTubeWatchWebView::noteTabNavigationStarted(const std::optional<QUrl> &url)
{
    if (WebExtensionHost *host = extensionHost(); host && m_handle)
        host->noteNavigationStarted(m_handle->item(), url);
}

// Both kinds of ending must reach the host, or the tab would go on counting as loading after a
// failed or cancelled load.
void YouTubeWatchWebView::noteTabLoadEnded(bool finished)
{
    WebExtensionHost *host = extensionHost();
    if (!host || !m_handle)
        return;
    if (finished)
        host->noteNavigationFinished(m_handle->item());
    else
        host->noteNavigationEnded(m_handle->item());
}

void YouTubeWatchWebView::post(std::function<void()> task, int delayMs)
{
    // The view object is the timer's context, so destroying it drops the task. tearDown does not,
    // so a task can run after the page it was posted for has gone. A delay of 0 still means a
    // later turn.
    QTimer::singleShot(delayMs, this, std::move(task));
}

// --- Commands --------------------------------------------------------------------------

void YouTubeWatchWebView::loadVideo(const QString &videoId)
{
    m_documents.loadVideo(videoId);
}

void YouTubeWatchWebView::reloadVideo(const QString &videoId, std::optional<double> resumeAt)
{
    m_documents.reloadVideo(videoId, resumeAt);
}

bool YouTubeWatchWebView::cancelPendingLoad()
{
    return m_documents.cancelPendingLoad();
}

void YouTubeWatchWebView::seek(double seconds)
{
    // Zero is a valid target. This seek is sent once and not repeated if the media is not ready;
    // seekWithRecovery goes through the documents instead.
    if (!std::isfinite(seconds) || seconds < 0)
        return;
    run(YouTubeWatchScripts::seekScript(seconds));
}

void YouTubeWatchWebView::seekWithRecovery(double seconds)
{
    m_documents.seekWithRecovery(seconds);
}

void YouTubeWatchWebView::cancelPendingRecoverySeek()
{
    m_documents.cancelPendingRecoverySeek();
}

void YouTubeWatchWebView::markCurrentPlaybackOccurrenceEnded()
{
    const auto &state = documentGeneration();
    // While a navigation is pending or in flight, the current generation belongs to a page on its
    // way out, so there is nothing to mark.
    if (state.pendingGeneration || state.inFlightGeneration)
        return;
    run(YouTubeWatchScripts::markEndedScript(state.currentGeneration));
}

// Reaches only the document shown now; later ones take their volume from the installed bootstrap.
void YouTubeWatchWebView::setVolume(double volume)
{
    run(YouTubeWatchScripts::volumeScript(volume));
}

void YouTubeWatchWebView::setQualityLevel(const QString &label)
{
    run(YouTubeWatchScripts::qualityScript(label));
}

// Gives nothing without a view, after the time limit or when the script threw. The body is taken
// by value because the coroutine may still need it after the caller has returned.
Task<std::optional<QJsonValue>> YouTubeWatchWebView::query(QString body)
{
    if (!m_handle)
        co_return std::nullopt;
    QPointer<WebViewHandle> handle(m_handle.get());
    const std::optional<QString> raw = co_await handle->evaluateJavaScript(
        PlayerPageAdapter::awaitedScript(body), WebViewScript::kMainWorld, kScriptTimeout, m_clock);
    co_return PlayerPageAdapter::awaitedValue(raw);
}

Task<QList<YouTubeCaptionTrack>> YouTubeWatchWebView::availableCaptionTracks()
{
    // A failed query arrives here as nothing and leaves as an empty list, so the caller sees no
    // difference between a failure and a video without captions.
    co_return YouTubeWatchScripts::readCaptionTracks(co_await query(YouTubeWatchScripts::captionTracksBody()));
}

Task<std::optional<QString>> YouTubeWatchWebView::currentCaptionLanguageCode()
{
    co_return YouTubeWatchScripts::readNonEmptyString(co_await query(YouTubeWatchScripts::currentCaptionLanguageBody()));
}

Task<QStringList> YouTubeWatchWebView::availableQualityLevels()
{
    co_return YouTubeWatchScripts::readQualityLevels(co_await query(YouTubeWatchScripts::qualityLevelsBody()));
}

Task<std::optional<QString>> YouTubeWatchWebView::currentQualityLevel()
{
    co_return YouTubeWatchScripts::readNonEmptyString(co_await query(YouTubeWatchScripts::currentQualityBody()));
}

Task<std::optional<QString>> YouTubeWatchWebView::storyboardSpec(QString expectedVideoId)
{
    const std::optional<QString> expected =
        expectedVideoId.isEmpty() ? std::nullopt : std::optional<QString>(expectedVideoId);
    co_return YouTubeWatchScripts::readNonEmptyString(co_await query(YouTubeWatchScripts::storyboardBody(expected)));
}

// --- Scroll forwarding ---------------------------------------------------------------------

WatchScrollForwarder::WatchScrollForwarder(QQuickItem *webView, std::function<bool()> showsIntermediaryPage)
    : QQuickItem(webView)
    , m_showsIntermediaryPage(std::move(showsIntermediaryPage))
{
    // Takes neither buttons nor hover, so clicks and pointer movement reach the page underneath;
    // the wheel is the only input it handles.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZ(1);
    // Covers the page, whatever its size.
    const auto fill = [this, webView] { setSize(webView->size()); };
    connect(webView, &QQuickItem::widthChanged, this, fill);
    connect(webView, &QQuickItem::heightChanged, this, fill);
    // The signals report only changes, so the first size has to be set by hand.
    fill();
}

// Sends scrolling over the page to the surrounding QML view. On an intermediary page the event is
// ignored instead, so that Qt offers it to the web view below.
void WatchScrollForwarder::wheelEvent(QWheelEvent *event)
{
    if (m_showsIntermediaryPage && m_showsIntermediaryPage()) {
        // The page underneath scrolls itself.
        event->ignore();
        return;
    }
    QQuickItem *ancestor = parentItem() ? parentItem()->parentItem() : nullptr;
    // Starts above the web view and stops at the nearest match, so the inner one of two nested
    // scroll areas wins. Types derived from Flickable, such as ListView, match as well.
    while (ancestor && !ancestor->inherits("QQuickFlickable"))
        ancestor = ancestor->parentItem();
    // Nothing around the page scrolls, so the event is swallowed; ignoring it would let the page
    // scroll itself.
    if (!ancestor) {
        event->accept();
        return;
    }
    // The receiver expects its own coordinates: with the view 80 below the ancestor's top, a wheel
    // at (10, 20) arrives as (10, 100). The global position stays the same.
    const QPointF position = mapToItem(ancestor, event->position());
    QWheelEvent forwarded(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                          event->modifiers(), event->phase(), event->inverted(), event->source(), event->pointingDevice());
    // Delivered synchronously, which is why the copy may live on the stack. The original is
    // accepted whether or not the ancestor scrolled, so at the end of its range the page does not
    // start to scroll.
    QCoreApplication::sendEvent(ancestor, &forwarded);
    event->accept();
}

} // namespace tamro
