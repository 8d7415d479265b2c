/*
 * Runs one shared music-player web view: builds it, places it in a host item, loads tracks into it
 * and controls playback with injected JavaScript. A full load reserves a document generation,
 * installs the user scripts and starts a navigation; the start, redirect, commit, finish and fail
 * callbacks then carry that generation from pending through in flight to current. A track change
 * inside a live page goes through the page's own router first and turns into a full load when no
 * confirmation arrives. Script results come back in coroutines that hold QPointers and compare
 * generations or views again before acting, because a newer load or a teardown may have happened
 * meanwhile.
 */
#include "services/webplayback/SingletonPlayerWebView.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/PlayerViewHost.h"
#include "platform/web/ScriptTemplate.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/webkit/WebKitManager.h"
#include "services/webplayback/PlayerPageScripts.h"
#include "services/webplayback/PlayerVideoModeScripts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QUrlQuery>

#include <cmath>
#include <utility>

namespace tamro {

namespace {

// The adapter is created with this name in buildWebView and didReceiveMessage compares against it,
// so both uses must stay the same constant or the messages are dropped.
constexpr auto kHandlerName = "singletonPlayer";

QString generationText(quint64 generation)
{
    return QString::number(generation);
}

// Sent to a page that has lost its claim to play: one that commits after its navigation was
// cancelled, or one left standing when a load fails. It carries no generation check, since the
// page it is meant for is often not the current document.
QString autoplayClearedScript()
{
    return QStringLiteral("window.__tamroAutoplayPending = false; window.__tamroAutoplayAttempts = 0; "
                          "window.__tamroAutoplayRetryScheduled = false;\n")
           + WebPlaybackDocumentGeneration::mediaSuppressionScript();
}

bool isHttpsOn(const QUrl &url, const QString &host)
{
    return url.isValid() && url.scheme().toLower() == u"https" && url.host().toLower() == host;
}

} // namespace

const QString &SingletonPlayerWebView::fixedUserAgent()
{
    static const QString agent = QStringLiteral(
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
        "Safari/605.1.15");
    return agent;
}

// Builds no view; that waits for getWebView. The registry's signals cover its hosts in general, so
// both slots first check whether the host they are given concerns this view.
SingletonPlayerWebView::SingletonPlayerWebView(PlayerWebViewEnvironment environment, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_clock(clock)
{
    auto &registry = PlayerViewHostRegistry::instance();
    connect(&registry, &PlayerViewHostRegistry::releaseRequested, this, &SingletonPlayerWebView::onHostReleased);
    connect(&registry, &PlayerViewHostRegistry::sizeChanged, this, &SingletonPlayerWebView::onHostResized);
}

SingletonPlayerWebView::~SingletonPlayerWebView()
{
    // The host must not go on showing a tab whose view is gone.
    if (WebExtensionHost *host = extensionHost(); host && m_handle && host->tab(m_handle->item()))
        host->unregister(WebExtensionHostedWebViewRole::musicPlayer);
    m_coordinator.reset();
    m_multiplexer.reset();
    m_handle.reset();
    m_adapter.reset();
    // Released last, because a web page must be gone before the profile it was created on.
    releaseWebProfile(m_ownProfile);
}

// Neither pointer is owned here. Call this before the first getWebView: buildWebView creates the
// coordinator only when the bridge player is set, and without a coordinator playbackParameters
// returns defaults and the home page is not preloaded.
void SingletonPlayerWebView::setPlayer(PlaybackBridgePlayer *bridgePlayer, PlayerWebViewPlayer *player)
{
    m_bridgePlayer = bridgePlayer;
    m_player = player;
}

const QObject *SingletonPlayerWebView::webView() const
{
    return m_handle ? m_handle->item() : nullptr;
}

WebExtensionHost *SingletonPlayerWebView::extensionHost() const
{
    return m_webKitManager ? m_webKitManager->webExtensionHost() : nullptr;
}

// The policy check passes the URL it has just allowed, while didStartNavigation passes nothing,
// because by then the navigation is already under way.
void SingletonPlayerWebView::noteTabNavigationStarted(const std::optional<QUrl> &pendingURL)
{
    if (WebExtensionHost *host = extensionHost(); host && m_handle)
        host->noteNavigationStarted(m_handle->item(), pendingURL);
}

// The title bit alone decides the kind of report: loading, title and url together give a finished
// navigation, loading and url without title give one that merely ended.
void SingletonPlayerWebView::reportTabLoadEnded(unsigned properties)
{
    WebExtensionHost *host = extensionHost();
    if (!host || !m_handle)
        return;
    if (properties & WebExtensionTabProperty::title)
        host->noteNavigationFinished(m_handle->item());
    else
        host->noteNavigationEnded(m_handle->item());
}

void SingletonPlayerWebView::reportTabStoppedLoading()
{
    reportTabLoadEnded(WebExtensionTabProperty::loading | WebExtensionTabProperty::url);
}

// Pending means reserved but not started, in flight means started but not committed. While either
// is set, the page in the view is about to be replaced, so commands meant for the current track
// are held back by the callers of this test.
bool SingletonPlayerWebView::hasPendingOrInFlightDocument() const
{
    return m_documentGeneration.pendingGeneration || m_documentGeneration.inFlightGeneration;
}

// Needs both coordinator and player; with either missing, the defaults of the struct are used. The
// values are a snapshot, so callers ask again for each load.
SingletonPlayerWebView::PlaybackParameters SingletonPlayerWebView::playbackParameters() const
{
    PlaybackParameters parameters;
    if (m_coordinator && m_player) {
        parameters.volume = m_player->volume();
        parameters.shouldAutoplay = m_player->shouldAutoplayPlaybackDocument();
        parameters.nativeGeneration = m_player->nativePlaybackGeneration();
    }
    return parameters;
}

double SingletonPlayerWebView::clampedVolume(double volume)
{
    if (!std::isfinite(volume))
        return 1.0;
    if (volume <= 0)
        return 0.0;
    return std::min(volume, 1.0);
}

// Takes host and port from the service origin but sets https itself, whatever scheme the origin
// has.
QUrl SingletonPlayerWebView::originURL(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_environment.serviceOrigin.host());
    // QUrl::port() returns -1 when no port is written, and then the URL keeps the scheme's
    // default.
    if (m_environment.serviceOrigin.port() > 0)
        url.setPort(m_environment.serviceOrigin.port());
    url.setPath(path);
    return url;
}

// Carries no document generation. loadVideo uses it to check that a URL can be built and as part
// of the identity of a pending router navigation; the page that a full load opens comes from
// playbackURL instead.
QUrl SingletonPlayerWebView::youtubeMusicWatchURL(const QString &videoId) const
{
    QUrl url = originURL(QStringLiteral("/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), videoId);
    url.setQuery(query);
    return url.isValid() ? url : QUrl();
}

// The generation is written into both query and fragment, so the navigation callbacks can read
// from a URL which load it belongs to. For video abc and generation 7 the result is
// /watch?v=abc&name=7#name=7, with parameterName() in place of name.
QUrl SingletonPlayerWebView::playbackURL(const QString &videoId, quint64 documentGeneration) const
{
    QUrl url = originURL(QStringLiteral("/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), videoId);
    query.addQueryItem(WebPlaybackDocumentGeneration::parameterName(), generationText(documentGeneration));
    url.setQuery(query);
    url.setFragment(WebPlaybackDocumentGeneration::parameterName() + QLatin1Char('=') + generationText(documentGeneration));
    return url.isValid() ? url : QUrl();
}

// Tagged like playbackURL. The tag does not disturb isExpectedHomePreloadURL, which looks at
// scheme, host and path but not at query or fragment.
QUrl SingletonPlayerWebView::homePreloadURL(quint64 documentGeneration) const
{
    QUrl url = originURL(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(WebPlaybackDocumentGeneration::parameterName(), generationText(documentGeneration));
    url.setQuery(query);
    url.setFragment(WebPlaybackDocumentGeneration::parameterName() + QLatin1Char('=') + generationText(documentGeneration));
    return url.isValid() ? url : QUrl();
}

// --- Building and placing ---------------------------------------------------

void SingletonPlayerWebView::releaseDeferredHomePreloadSuppressionIfNeeded()
{
    // Lifts the suppression set by rebuildForAuthDataStoreChange once the restored load is neither
    // deferred nor still restoring. Without a bridge player the flag stays as it is; loadVideo and
    // tearDown clear it outright.
    if (m_isHomePreloadSuppressedForDeferredRestore && m_bridgePlayer && !m_bridgePlayer->isPendingRestoredLoadDeferred()
        && !m_bridgePlayer->isRestoringPlaybackSession())
        m_isHomePreloadSuppressedForDeferredRestore = false;
}

// Reuses the view while the cookie mode matches. A change of mode needs a new view, because the
// profile is chosen when the view is built. Returns null when the build found no QML engine.
QObject *SingletonPlayerWebView::getWebView(bool usesCookieFreeDataStore)
{
    releaseDeferredHomePreloadSuppressionIfNeeded();
    if (m_handle && m_usesCookieFreeDataStore == usesCookieFreeDataStore) {
        preloadHomePageIfNeeded();
        return m_handle->item();
    }
    // Taken before tearDown, which clears m_currentContainer. The QPointer turns null by itself if
    // the item is destroyed in between.
    QPointer<QQuickItem> container = m_currentContainer;
    if (m_handle) {
        qCInfo(lcPlayer, "Recreating singleton WebView for auth data-store boundary");
        tearDown();
    }
    buildWebView(usesCookieFreeDataStore);
    if (container)
        ensureInHierarchy(container);
    preloadHomePageIfNeeded();
    return m_handle ? m_handle->item() : nullptr;
}

// The order matters: the multiplexer takes the coordinator's pointer, and the adapter's channel
// objects must be in the configuration before the handle is created from it. Scripts and a parked
// position follow, so the view is complete when webViewChanged is emitted.
void SingletonPlayerWebView::buildWebView(bool usesCookieFreeDataStore)
{
    qCInfo(lcPlayer, "Creating singleton WebView");
    m_usesCookieFreeDataStore = usesCookieFreeDataStore;
    if (m_bridgePlayer)
        m_coordinator = std::make_unique<PlaybackBridgeCoordinator>(*m_bridgePlayer, *this, m_clock, playbackHost());

    WebViewConfiguration configuration;
    if (usesCookieFreeDataStore) {
        // One fresh profile per cookie-free view, deleted after it.
        m_ownProfile = createOffTheRecordWebProfile(profileUserAgent(m_environment.persistentProfile));
        configuration.profile = m_ownProfile;
    } else {
        configuration.profile = m_environment.persistentProfile;
    }
    // Tracks are started by script, with no click inside the page. With a gesture requirement the
    // engine would reject those video.play() calls.
    configuration.settings.insert(QStringLiteral("playbackRequiresUserGesture"), false);
    configuration.settings.insert(QStringLiteral("fullScreenSupportEnabled"), true);
    // Nobody sees this page's icon; without this every router navigation
    // fetches it again beside the track's media.
    configuration.settings.insert(QStringLiteral("autoLoadIconsForPage"), false);
    m_webKitManager = m_environment.webKitManager;
    m_extensionScripts.clear();
    if (m_webKitManager) {
        m_webKitManager->attachToExtensions(configuration);
        // Kept aside because installUserScripts builds the whole list anew each time and has to
        // append these scripts again.
        m_extensionScripts = configuration.scripts;
    }

    // The pointer is null when no bridge player was set. When there is one, the multiplexer does
    // not own it.
    m_multiplexer = std::make_unique<PlaybackBridgeMultiplexer>(m_coordinator.get());
    m_adapter = std::make_unique<PlayerPageAdapter>(QStringList{QString::fromLatin1(kHandlerName)}, *this);
    configuration.channelObjects = m_adapter->channelObjects();
    // Without an engine m_handle stays null and webViewChanged is not emitted. Other methods test
    // m_handle, so they do nothing in that state, and the next getWebView call tries to build
    // again.
    if (!m_environment.engine) {
        qCCritical(lcPlayer, "The player web view has no QML engine");
        return;
    }
    m_handle = std::make_unique<WebViewHandle>(*m_environment.engine, configuration);
    m_adapter->attach(*m_handle);
    if (WebExtensionHost *host = extensionHost())
        host->registerWebView(m_handle->item(), configuration, WebExtensionHostedWebViewRole::musicPlayer);
    // Puts a script set in place before anything can load. Preload and full load install their own
    // set again later, with a new document ID and fresh player values.
    installUserScripts(playbackParameters());
    park();
    emit webViewChanged();
}

// Attaches the view to a visible container and tells the extension host that its tab became
// active. A null container is ignored, not taken as a request to detach; detaching goes through
// onHostReleased.
void SingletonPlayerWebView::ensureInHierarchy(QQuickItem *container)
{
    if (!m_handle || !container)
        return;
    // Set before placeView, because applyFrame compares the item's parent with it; in the other
    // order the view would be sized as if parked.
    m_currentContainer = container;
    if (WebExtensionHost *host = extensionHost())
        host->noteBecameActive(m_handle->item());
    placeView(container);
}

void SingletonPlayerWebView::placeView(QQuickItem *container)
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (!item)
        return;
    // Moves only on a real change of parent. The frame is applied either way, since mode or
    // container size may differ from last time.
    if (item->parentItem() != container)
        m_handle->moveTo(container);
    applyFrame();
}

void SingletonPlayerWebView::park()
{
    if (!m_handle || !m_handle->item())
        return;
    m_handle->moveTo(m_environment.parkingHost);
    applyFrame();
}

// Goes on when the item sits in the released host or the host is the remembered container.
// Otherwise another host was released and the view stays where it is.
void SingletonPlayerWebView::onHostReleased(PlayerViewHost *host)
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (!item)
        return;
    if (item->parentItem() != host && m_currentContainer.data() != host)
        return;
    // Cleared before park, so that applyFrame treats the view as not hosted and gives it the
    // parking host's size.
    m_currentContainer = nullptr;
    park();
}

// The frame follows each resize of the item's parent. The style refresh is left out for the host
// held in m_debouncedStyleHost, and does nothing outside video mode.
void SingletonPlayerWebView::onHostResized(PlayerViewHost *host)
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (item && item->parentItem() == host) {
        applyFrame();
        if (host != m_debouncedStyleHost.data())
            refreshVideoModeCSS();
    }
}

// Picks the size from display mode and hosting. Video in its container fills it and the mini
// player gets 160x90 wherever it is. Otherwise a parked view takes its parent's size and a hidden
// view in a container shrinks to 1x1. With an 800x600 parking host, a hidden view measures 800x600
// while parked and 1x1 once hosted.
void SingletonPlayerWebView::applyFrame()
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (!item)
        return;
    item->setPosition(QPointF(0, 0));
    QQuickItem *parent = item->parentItem();
    // The null test matters: an item without a parent and an empty m_currentContainer would
    // otherwise compare equal and count as hosted.
    const bool hosted = parent && parent == m_currentContainer.data();
    if (m_displayMode == DisplayMode::video && hosted) {
        item->setSize(parent->size());
    } else if (m_displayMode == DisplayMode::miniPlayer) {
        item->setSize(QSizeF(160, 90));
    } else if (!hosted) {
        // Parked: a real size, so the page lays out as in a window.
        item->setSize(parent ? parent->size() : QSizeF(1, 1));
    } else {
        item->setSize(QSizeF(1, 1));
    }
}

// Does nothing without a view or when the mode is unchanged. Entering video mode starts a chain
// that waits for a size, logs diagnostics, clicks the video tab and injects the styles. Leaving it
// restores the frame and runs the exit script.
void SingletonPlayerWebView::updateDisplayMode(DisplayMode mode)
{
    if (!m_handle || mode == m_displayMode)
        return;
    // Indexed by the numeric value of the mode, so the names must follow the enum's order, and a
    // new mode needs an entry here or the index runs past the end.
    static const char *names[] = {"hidden", "miniPlayer", "video"};
    qCInfo(lcPlayer, "SingletonPlayerWebView.updateDisplayMode: %s", names[int(mode)]);
    m_displayMode = mode;
    if (mode != DisplayMode::video) {
        applyFrame();
        run(PlayerVideoModeScripts::exitScript());
        return;
    }
    // Covers the page before its layout changes. The later steps remove the cover again, also when
    // a script gives no result.
    run(PlayerVideoModeScripts::blackoutScript());
    waitForValidBoundsAndInject(0);
}

// Runs a script and hands its decoded value to the callback. The callback gets nullopt when no
// usable result came back, and is not called at all if the view was missing at the start or this
// object is gone by the time the answer arrives.
void SingletonPlayerWebView::evaluateThen(const QString &script, std::function<void(std::optional<QJsonValue>)> then)
{
    if (!m_handle)
        return;
    QPointer<SingletonPlayerWebView> self(this);
    QPointer<WebViewHandle> handle(m_handle.get());
    // The clock travels with the coroutine, because this object may be destroyed while the script
    // is awaited.
    ClockRef clock(m_clock);
    spawn([self, handle, clock, script, then]() -> Task<void> {
        if (!handle)
            co_return;
        std::optional<QString> raw =
            co_await handle->evaluateJavaScript(script, WebViewScript::kMainWorld, kScriptTimeout, *clock);
        if (!self)
            co_return;
        std::optional<QJsonValue> value;
        if (raw) {
            // QJsonDocument parses only an array or object at the top level, so the text is
            // wrapped first: the bare string "clicked" becomes ["clicked"] and element 0 is taken.
            // Text that does not parse, or is empty, leaves the value unset.
            const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + raw->toUtf8() + "]");
            if (document.isArray() && !document.array().isEmpty())
                value = document.array().first();
        }
        then(value);
    });
}

// Polls every 100 ms until the parent has a width and a height. Attempts 0 to 19 may each wait,
// about 2 seconds in total; attempt 20 continues whatever the size is.
void SingletonPlayerWebView::waitForValidBoundsAndInject(int attempt)
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (!item)
        return;
    QQuickItem *parent = item->parentItem();
    const bool valid = parent && parent->width() > 0 && parent->height() > 0;
    if (!valid && attempt <= 19) {
        QPointer<SingletonPlayerWebView> self(this);
        ClockRef clock(m_clock);
        spawn([self, clock, attempt]() -> Task<void> {
            if (!self)
                co_return;
            try {
                // A sleep that throws counts as one that ended, so the attempt number still rises
                // and the polling comes to an end.
                co_await clock->sleep(std::chrono::milliseconds(100));
            } catch (...) {
            }
            if (self)
                self->waitForValidBoundsAndInject(attempt + 1);
        });
        return;
    }
    // The parent may still be missing or empty after the last attempt. The chain runs all the
    // same, since its later steps are what lifts the blackout.
    if (parent)
        item->setSize(parent->size());
    injectVideoModeCSS();
}

namespace {

// The page's address names the video and its media address may too, and the
// tab labels are page text: at info only the page's shape, the rest at debug.
void logVideoModeDiagnostics(const QJsonObject &result)
{
    QJsonObject shown = result;
    shown.remove(QStringLiteral("url"));
    // The labels are replaced by how many there are: a list of two texts is logged as 2.
    shown.insert(QStringLiteral("tabTexts"), result.value(QStringLiteral("tabTexts")).toArray().size());
    if (QJsonObject video = result.value(QStringLiteral("videoInfo")).toObject(); !video.isEmpty()) {
        // The address becomes a yes or no: false for the word none, true for anything else,
        // including a missing field.
        video.insert(QStringLiteral("src"), video.value(QStringLiteral("src")).toString() != u"none");
        shown.insert(QStringLiteral("videoInfo"), video);
    }
    qCInfo(lcPlayer, "Video mode debug result (Info): %s",
           qPrintable(logSafeText(QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)))));
    qCDebug(lcPlayer, "Video mode debug result in full: %s",
            qPrintable(logSafeText(QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)))));
}

} // namespace

// First script of the video-mode chain. Its result is only logged, so a failure here does not keep
// the next step from running.
void SingletonPlayerWebView::injectVideoModeCSS()
{
    QPointer<SingletonPlayerWebView> self(this);
    evaluateThen(PlayerVideoModeScripts::diagnosticScript(), [self](std::optional<QJsonValue> value) {
        if (!value || !value->isObject())
            qCCritical(lcPlayer, "Video debug script failed: %s", "no result");
        else
            logVideoModeDiagnostics(value->toObject());
        if (self && self->m_handle)
            self->clickVideoTabAndInjectCSS();
    });
}

// Reads three outcomes: no result and clicked:false both lift the blackout at once, any other
// answer leaves it in place. In each case the styles are injected half a second later.
void SingletonPlayerWebView::clickVideoTabAndInjectCSS()
{
    QPointer<SingletonPlayerWebView> self(this);
    evaluateThen(PlayerVideoModeScripts::videoTabScript(), [self](std::optional<QJsonValue> value) {
        if (!self)
            return;
        if (!value || value->isNull()) {
            qCCritical(lcPlayer, "Video tab script returned nil result - blackout may persist");
            // Lifted here rather than after the delay and the style step, so the page does not
            // stay black while there is no tab switch to hide.
            self->run(PlayerVideoModeScripts::removeBlackoutScript());
        } else if (value->isObject() && value->toObject().value(QStringLiteral("clicked")) == QJsonValue(false)) {
            const QString message = value->toObject().value(QStringLiteral("message")).toString(QStringLiteral("unknown"));
            qCCritical(lcPlayer, "Video tab not found: %s", qUtf8Printable(logSafeText(message)));
            self->run(PlayerVideoModeScripts::removeBlackoutScript());
        }
        ClockRef clock(self->m_clock);
        spawn([self, clock]() -> Task<void> {
            try {
                // Leaves the page half a second after the click before the styles go in. A sleep
                // that throws does not skip the style step.
                co_await clock->sleep(std::chrono::milliseconds(500));
            } catch (...) {
            }
            if (self)
                self->injectVideoModeStyles();
        });
    });
}

// Last step of the chain, also reached when the tab click failed.
void SingletonPlayerWebView::injectVideoModeStyles()
{
    if (!m_handle)
        return;
    QPointer<SingletonPlayerWebView> self(this);
    evaluateThen(PlayerVideoModeScripts::styleScript(), [self](std::optional<QJsonValue> value) {
        if (!value)
            qCCritical(lcPlayer, "Failed to inject video mode styles: %s", "no result");
        else
            qCInfo(lcPlayer, "Video mode styles (In-place) successfully injected");
        // Runs with or without a style result; otherwise a failed injection would leave the page
        // black.
        if (self)
            self->run(PlayerVideoModeScripts::removeBlackoutScript());
    });
}

void SingletonPlayerWebView::refreshVideoModeCSS()
{
    QQuickItem *item = m_handle ? m_handle->item() : nullptr;
    if (m_displayMode != DisplayMode::video || !item)
        return;
    QQuickItem *frame = item->parentItem() ? item->parentItem() : item;
    if (int(frame->width()) < 1 || int(frame->height()) < 1)
        return;
    evaluateThen(PlayerVideoModeScripts::refreshScript(), [](std::optional<QJsonValue> value) {
        // success:false is normal before the first injection, hence only a debug line. The chain
        // started by injectVideoModeCSS brings the style in.
        if (value && value->isObject() && value->toObject().value(QStringLiteral("success")) == QJsonValue(false))
            qCDebug(lcPlayer, "Video refresh skipped: no style yet");
    });
}

// Ends the current page and destroys the view with everything built around it. Pending work is
// invalidated first, then the page is silenced, and the objects go last; getWebView can build a
// new view afterwards.
void SingletonPlayerWebView::tearDown()
{
    if (m_coordinator && m_bridgePlayer)
        m_bridgePlayer->setAirPlayConnected(false);
    // Placed before the check for a view, so the navigation tracking and queued bridge events are
    // cleared even when there is nothing to destroy.
    const QUrl blank = beginBlankDocumentNavigation();
    if (!m_handle)
        return;
    qCInfo(lcPlayer, "Tearing down singleton music WebView");
    // Router answers and fallback timers still waiting compare their number with this one and drop
    // out.
    ++m_loadGeneration;
    m_pendingRouterNavigation.reset();
    m_pendingDocumentID.reset();
    m_activeDocumentNavigation.reset();
    m_hasActiveDocumentNavigation = false;
    m_activeDocumentNavigationID.reset();
    m_committedDocumentID.reset();
    m_isDocumentNavigationInProgress = false;
    m_currentVideoId.reset();
    // Stops the router's retry watcher and pauses the video while the page can still run scripts,
    // before the blank page replaces it.
    run(QStringLiteral("(function(){ try { var r = window.__tamroAirPlayNavigationRetry; if (r && r.cancel) { r.cancel(); } } "
                       "catch (e) {} var v = document.querySelector('video'); if (v) { v.pause(); } })();"));
    m_adapter->load(blank);
    m_adapter->forgetInstalls();
    if (WebExtensionHost *host = extensionHost())
        host->unregister(WebExtensionHostedWebViewRole::musicPlayer);
    // Queued events are cancelled while the coordinator still exists; it is destroyed a few lines
    // below.
    if (m_coordinator)
        m_coordinator->playbackBridgeEvents().cancelAll();
    m_multiplexer.reset();
    // The objects are moved into locals before they are destroyed. Code called back during
    // destruction then finds null members and sees that there is no view.
    auto coordinator = std::move(m_coordinator);
    auto handle = std::move(m_handle);
    auto adapter = std::move(m_adapter);
    QQuickWebEngineProfile *profile = std::exchange(m_ownProfile, nullptr);
    // Destroyed in this order so that the adapter and coordinator outlive the view that reports to
    // them. The profile follows last, after the view created on it.
    handle.reset();
    adapter.reset();
    coordinator.reset();
    releaseWebProfile(profile);
    m_cancelledDocumentNavigations.clear();
    m_currentContainer = nullptr;
    m_usesCookieFreeDataStore.reset();
    // Allows the next view to preload the home page again; otherwise the flag would hold for the
    // lifetime of this object.
    m_hasStartedHomePreload = false;
    m_isHomePreloadSuppressedForDeferredRestore = false;
    // At this point webView() returns null, which is how listeners learn that the old item is
    // gone.
    emit webViewChanged();
}

// Replaces the view when the cookie mode changes, carrying over the container and, where it still
// counts, the video ID. If no complete view exists, only the mode is recorded. The track itself is
// not loaded again here.
void SingletonPlayerWebView::rebuildForAuthDataStoreChange(bool usesCookieFreeDataStore)
{
    if (m_usesCookieFreeDataStore == usesCookieFreeDataStore)
        return;
    if (!m_coordinator || !m_handle) {
        m_usesCookieFreeDataStore = usesCookieFreeDataStore;
        return;
    }
    const bool deferred = m_bridgePlayer && m_bridgePlayer->isPendingRestoredLoadDeferred();
    // Read before tearDown, which clears the ID. While a restored load is deferred nothing has
    // been loaded for the track, so its ID is not carried over.
    const std::optional<QString> kept = deferred ? std::nullopt : m_currentVideoId;
    QPointer<QQuickItem> container = m_currentContainer;
    qCInfo(lcPlayer, "Rebuilding singleton music WebView for auth data-store boundary");
    tearDown();
    // Set after tearDown, which resets this flag, and before getWebView, which would otherwise
    // preload the home page at once.
    m_isHomePreloadSuppressedForDeferredRestore = deferred;
    // A kept ID also holds back the preload, because preloadHomePageIfNeeded returns early while a
    // video is current.
    m_currentVideoId = kept;
    getWebView(usesCookieFreeDataStore);
    // getWebView had no container to return to, since tearDown cleared it, so the placement is
    // repeated here.
    if (container)
        ensureInHierarchy(container);
}

// Reloads what was playing after the page's process has died, and ignores a report about any view
// but the current one. The cases run from special to general: no player, a stop in progress, a
// pending queue advance, no known video, nothing active, and finally a reload at the last known
// position.
void SingletonPlayerWebView::recoverFromContentProcessTermination(const QObject *webView)
{
    if (!m_handle || webView != m_handle->item())
        return;
    if (m_coordinator && m_bridgePlayer)
        m_bridgePlayer->setAirPlayConnected(false);
    qCCritical(lcPlayer, "Singleton WebView content process terminated, attempting recovery");
    // Done before any decision: nothing loaded by the dead process can be continued, and the fresh
    // generation makes scripts written for its document stop matching.
    invalidateDocumentNavigationState();
    // Drops the cancelled marks just made. A late callback from those navigations is then treated
    // as unknown rather than as cancelled.
    m_cancelledDocumentNavigations.clear();
    if (!m_coordinator || !m_player || !m_bridgePlayer) {
        m_adapter->load(beginBlankDocumentNavigation());
        return;
    }
    if (m_player->isStoppingPlayback()) {
        // Forgetting the ID keeps a later loadVideo for the same track from taking the already
        // loaded path, which would only send play to a dead page.
        m_currentVideoId.reset();
        return;
    }
    // A queue advance in progress is left to the player first. If it reports no recovery and the
    // same view is still there, the decision starts over from the top with the state of that
    // moment.
    if (m_bridgePlayer->pendingNativeQueueAdvance()) {
        QPointer<SingletonPlayerWebView> self(this);
        const QObject *view = m_handle->item();
        MusicPlaybackIntent intent;
        intent.generation = m_bridgePlayer->musicPlaybackIntentGeneration();
        PlayerWebViewPlayer *player = m_player;
        spawn([self, view, intent, player]() -> Task<void> {
            const bool recovered = co_await player->recoverPendingNativeQueueAdvanceAfterContentProcessTermination(intent);
            if (!recovered && self && self->m_handle && self->m_handle->item() == view)
                self->recoverFromContentProcessTermination(view);
        });
        return;
    }
    // The newest wish wins: a requested play that is still pending, then the current track, and
    // last the video that was loaded into this view.
    std::optional<QString> videoId = m_bridgePlayer->pendingPlayVideoId();
    if (!videoId)
        videoId = m_bridgePlayer->currentTrackVideoId();
    if (!videoId)
        videoId = m_currentVideoId;
    if (!videoId) {
        m_adapter->load(beginBlankDocumentNavigation());
        return;
    }
    using Phase = PlayerWebViewPlayer::PlaybackPhase;
    const Phase phase = m_player->playbackPhase();
    const bool active = phase == Phase::loading || phase == Phase::playing || phase == Phase::paused
                        || phase == Phase::buffering;
    // Nothing was audibly under way, so nothing is reloaded. The ID is forgotten so that the next
    // play request loads the page instead of assuming it is there.
    if (m_bridgePlayer->isPendingRestoredLoadDeferred() || !active) {
        m_currentVideoId.reset();
        return;
    }
    std::optional<double> fallback;
    if (phase != Phase::loading) {
        // During an advertisement the progress value is not a position in the track. With the
        // track last seen at 95 s and an ad 12 s in, the reload seeks to 95, provided that
        // position belongs to the same video and is above zero.
        if (m_player->isShowingAd()) {
            if (m_player->lastNonAdContentVideoId() == videoId && m_player->lastNonAdContentProgress() > 0)
                fallback = m_player->lastNonAdContentProgress();
        } else {
            fallback = m_bridgePlayer->progress();
        }
    }
    // A seek still waiting from a restored session is preferred to the measured position, because
    // it has not been applied to the page yet.
    const std::optional<double> saved = m_player->pendingRestoredSeekForWebRecovery(*videoId);
    m_player->setPendingRestoredSeek(saved ? saved : fallback);
    const bool resume = m_bridgePlayer->isRestoringPlaybackSession() ? m_bridgePlayer->shouldAutoResumeAfterRestoredLoad()
                                                                     : m_player->shouldResumeAfterInterruption();
    m_player->beginRestoredPlaybackLoad(resume);
    // m_currentVideoId may still equal this ID, and the standard strategy would then only send
    // play. Forcing the full page is what replaces the dead document.
    loadVideo(*videoId, VideoLoadStrategy::forceFullPageWhenSameVideoId);
}

// --- Scripts ------------------------------------------------------------------

void SingletonPlayerWebView::installUserScripts(const PlaybackParameters &parameters, const PlayerNavigationRef &boundTo)
{
    if (!m_adapter)
        return;
    // Each installation gets its own document ID, which is also written into the bootstrap script.
    // The pending ID becomes the active one when a navigation starts and the committed one when it
    // commits.
    m_documentIDGeneration += 1;
    m_pendingDocumentID = m_documentIDGeneration;
    const double volume = clampedVolume(parameters.volume);
    QList<WebViewScript> scripts;
    WebViewScript bootstrap;
    bootstrap.name = QStringLiteral("tamro-bootstrap");
    // Autoplay, volume and native generation are fixed in the script text at this moment. When
    // they change before a document is created, the set has to be installed again;
    // refreshInstalledUserScripts does that.
    bootstrap.source = PlayerPageScripts::bootstrapScript(parameters.shouldAutoplay, volume, parameters.nativeGeneration,
                                                          m_documentIDGeneration);
    // Runs when the document is created, before the page's own scripts, so the player's flags are
    // already there when those scripts start.
    bootstrap.injectionPoint = WebViewScript::InjectionPoint::documentCreation;
    scripts.append(bootstrap);
    const auto add = [&scripts](const QString &name, const QString &source, WebViewScript::InjectionPoint point) {
        WebViewScript script;
        script.name = name;
        script.source = source;
        script.injectionPoint = point;
        scripts.append(script);
    };
    add(QStringLiteral("tamro-audio-keep-alive"), PlayerPageScripts::audioKeepAliveScript(),
        WebViewScript::InjectionPoint::documentCreation);
    add(QStringLiteral("tamro-media-control-style"), mediaControlStyleBootstrapScript(m_mediaControlUsesNextPrev),
        WebViewScript::InjectionPoint::documentCreation);
    add(QStringLiteral("tamro-audio-quality"), playbackAudioQualityBootstrapScript(m_playbackAudioQuality),
        WebViewScript::InjectionPoint::documentCreation);
    // From here on the player's scripts wait until the document is ready, when its elements can be
    // queried. The extension scripts appended at the end keep the injection point they came with.
    add(QStringLiteral("tamro-media-session"), mediaSessionOverrideScript(), WebViewScript::InjectionPoint::documentReady);
    add(QStringLiteral("tamro-audio-quality-applier"), playbackAudioQualityApplierScript(),
        WebViewScript::InjectionPoint::documentReady);
    WebViewScript observer;
    observer.name = QStringLiteral("tamro-observer");
    observer.source = PlayerPageScripts::observerScript();
    observer.injectionPoint = WebViewScript::InjectionPoint::documentReady;
    scripts.append(observer);
    scripts += m_extensionScripts;
    m_adapter->installScripts(scripts, boundTo);
}

// Reads the player's state anew and so also issues a new pending document ID. With a navigation
// given, the adapter is told which one the set belongs to.
void SingletonPlayerWebView::refreshInstalledUserScripts(const PlayerNavigationRef &boundTo)
{
    if (m_handle)
        installUserScripts(playbackParameters(), boundTo);
}

// Sends a script without waiting for its result. Without a view the script is dropped, not queued.
void SingletonPlayerWebView::run(const QString &script)
{
    if (m_handle)
        m_handle->runJavaScript(script);
}

void SingletonPlayerWebView::evaluateScript(const QString &script)
{
    run(script);
}

// Takes a function body with its own return statement, not a bare expression. The answer is JSON
// text from which callers read ok, value and error; nullopt means no view or no answer. The body
// is taken by value because the coroutine can outlive the caller's string.
Task<std::optional<QString>> SingletonPlayerWebView::runAwaited(QString body)
{
    const QString script = PlayerPageAdapter::awaitedScript(body);
    if (!m_handle)
        co_return std::nullopt;
    QPointer<SingletonPlayerWebView> self(this);
    std::optional<QString> raw = co_await m_handle->evaluateJavaScript(script, WebViewScript::kMainWorld, kScriptTimeout,
                                                                      m_clock);
    co_return raw;
}

// Used when the player itself leaves a page or stops it. Its text equals that of
// autoplayClearedScript, so a new autoplay flag has to be cleared in both.
QString SingletonPlayerWebView::autoplayResetScript()
{
    return QStringLiteral("window.__tamroAutoplayPending = false; window.__tamroAutoplayAttempts = 0; "
                          "window.__tamroAutoplayRetryScheduled = false;\n")
           + WebPlaybackDocumentGeneration::mediaSuppressionScript();
}

// Tells a loaded document whether it may play. A page of another generation answers stale and
// changes nothing. With autoplay the retry counters start over; without it the block and
// suppression flags are set and a running video is paused.
QString SingletonPlayerWebView::autoplayIntentSynchronizationScript(bool shouldAutoplay,
                                                                    quint64 nativePlaybackGeneration,
                                                                    quint64 documentGeneration)
{
    return fillScript(u"(function() {\n"
                      u"  if (window.__tamroDocumentGeneration !== %DOCUMENT_GENERATION%) { return 'stale'; }\n"
                      u"  window.__tamroNativePlaybackGeneration = %NATIVE_GENERATION%;\n"
                      u"  window.__tamroAutoplayPending = %AUTOPLAY%;\n"
                      u"  window.__tamroBlockAutoplay = !%AUTOPLAY%;\n"
                      u"  window.__tamroPlaybackSuppressed = !%AUTOPLAY%;\n"
                      u"  if (window.__tamroAutoplayPending) { window.__tamroAutoplayAttempts = 0; "
                      u"window.__tamroAutoplayRetryScheduled = false; }\n"
                      u"  else { var v = document.querySelector('video'); if (v) { v.pause(); } }\n"
                      u"  return 'synced';\n"
                      u"})();",
                      {{u"DOCUMENT_GENERATION", ScriptValue::integer(documentGeneration)},
                       {u"NATIVE_GENERATION", ScriptValue::integer(nativePlaybackGeneration)},
                       {u"AUTOPLAY", ScriptValue::boolean(shouldAutoplay)}});
}

// Sets the level on the video element and on both player interfaces where they exist. The element
// takes 0 to 1 and the interfaces 0 to 100, so 0.35 is sent as 35. The target volume is stored
// even when there is no video yet.
QString SingletonPlayerWebView::volumeScript(double volume)
{
    // The flag keeps the page's own volume listener from reverting this change.
    static const QString script = QStringLiteral(R"JS((function() {
  var volume = %VOLUME%;
  var records = [];
  window.__tamroTargetVolume = volume;
  var video = document.querySelector('video');
  if (video) {
    window.__tamroIsSettingVolume = true;
    video.volume = volume;
    records.push('video.volume=' + volume);
    setTimeout(function() { window.__tamroIsSettingVolume = false; }, 50);
  } else {
    records.push('no-video');
  }
  var level = Math.round(volume * 100);
  var host = document.querySelector('ytmusic-player');
  if (host && host.playerApi && typeof host.playerApi.setVolume === 'function') {
    host.playerApi.setVolume(level);
    records.push('ytapi.setVolume=' + level);
  }
  var movie = document.getElementById('movie_player');
  if (movie && typeof movie.setVolume === 'function') {
    movie.setVolume(level);
    records.push('movie_player.setVolume=' + level);
  }
  return records.join(', ');
})())JS");
    return fillScript(script, {{u"VOLUME", ScriptValue::number(clampedVolume(volume))}});
}

// When the page carries another number the script inside simply does not run, and the wrapper
// returns nothing. A caller that needs an answer must add its own return after it, as playPause
// does.
QString SingletonPlayerWebView::documentGenerationWrapper(quint64 generation, const QString &script)
{
    return fillScript(u"    if (window.__tamroDocumentGeneration === %GENERATION%) {\n%SCRIPT%\n    }",
                      {{u"GENERATION", ScriptValue::integer(generation)}, {u"SCRIPT", ScriptValue::code(script)}});
}

// Clears what could hold playback back before touching the video. The page's recovery function is
// preferred when it exists; otherwise play() is called and its rejected promise swallowed. With no
// video yet, the pending flag stays set and the answer is pending-media.
QString SingletonPlayerWebView::playScript()
{
    return QStringLiteral(R"JS((function() {
  window.__tamroAutoplayPending = true;
  window.__tamroPlaybackSuppressed = false;
  window.__tamroBlockAutoplay = false;
  window.__tamroResumeAdOnly = false;
  window.__tamroAutoplayAttempts = 0;
  window.__tamroAutoplayRetryScheduled = false;
  var video = document.querySelector('video');
  if (video && video.paused) {
    window.__tamroAudioOutput?.prepare();
    if (typeof window.__tamroAttemptAutoplayRecovery === 'function') {
      return window.__tamroAttemptAutoplayRecovery(video, null);
    }
    var started = video.play();
    if (started && typeof started.catch === 'function') { started.catch(function() {}); }
    return 'played';
  }
  return video ? 'already-playing' : 'pending-media';
})())JS");
}

// Decides the direction from the video itself: paused or missing means play. The intent flags are
// written before the click, so page scripts that watch the video already see the new intent. With
// a playing video, pending turns false, suppressed turns true and the audio output stops before
// the button is clicked. Without a button the video element is driven directly.
QString SingletonPlayerWebView::playPauseCommandScript()
{
    static const QString script = [] {
        QString text = QStringLiteral(R"JS((function() {
%SELECTORS%
  var video = document.querySelector('video');
  function resetAttempts() {
    window.__tamroAutoplayAttempts = 0;
    window.__tamroAutoplayRetryScheduled = false;
  }
  var button = __tamroPlayerBarElement('playPause');
  if (button) {
    var wantsPlay = !video || video.paused;
    window.__tamroAutoplayPending = wantsPlay;
    window.__tamroPlaybackSuppressed = !wantsPlay;
    if (wantsPlay) {
      window.__tamroBlockAutoplay = false;
      window.__tamroAudioOutput?.prepare();
      resetAttempts();
      if (video && typeof window.__tamroAttemptAutoplayRecovery === 'function') {
        return window.__tamroAttemptAutoplayRecovery(video, button);
      }
    } else {
      window.__tamroAudioOutput?.stop();
    }
    button.click();
    return 'clicked';
  }
  if (video) {
    if (video.paused) {
      window.__tamroAutoplayPending = true;
      window.__tamroPlaybackSuppressed = false;
      window.__tamroBlockAutoplay = false;
      window.__tamroAudioOutput?.prepare();
      resetAttempts();
      if (typeof window.__tamroAttemptAutoplayRecovery === 'function') {
        return window.__tamroAttemptAutoplayRecovery(video, null);
      }
      var started = video.play();
      if (started && typeof started.catch === 'function') { started.catch(function() {}); }
      return 'played';
    }
    window.__tamroAutoplayPending = false;
    window.__tamroPlaybackSuppressed = true;
    window.__tamroAudioOutput?.stop();
    video.pause();
    return 'paused';
  }
  return 'no-element';
})())JS");
        return fillScript(text, {{u"SELECTORS", ScriptValue::code(PlayerPageScripts::playerBarSelectorsScript())}});
    }();
    return script;
}

// The control name is a key for the shared selector function, for example next or previous. It is
// inserted as a quoted string value, while the selectors go in as code and must come first, since
// they define that function.
QString SingletonPlayerWebView::playerBarClickScript(const QString &control)
{
    QString text = QStringLiteral(R"JS((function() {
%SELECTORS%
  var button = __tamroPlayerBarElement(%CONTROL%);
  if (!button) { return 'no-button'; }
  button.click();
  return 'clicked';
})())JS");
    return fillScript(text, {{u"SELECTORS", ScriptValue::code(PlayerPageScripts::playerBarSelectorsScript())},
                             {u"CONTROL", ScriptValue::string(control)}});
}

// Starts the loaded track again without a navigation. It lifts an autoplay block and its timer,
// seeks to 0, advances the media generation and only then plays. Without a video it answers
// no-video, with the autoplay flags left set.
QString SingletonPlayerWebView::restartInPlaceScript(quint64 generation)
{
    static const QString script = QStringLiteral(R"JS((function() {
  if (window.__tamroDocumentGeneration !== %GENERATION%) { return 'stale'; }
  window.__tamroBlockAutoplay = false;
  if (window.__tamroAutoplayBlockTimer) {
    clearInterval(window.__tamroAutoplayBlockTimer);
    window.__tamroAutoplayBlockTimer = null;
  }
  window.__tamroAutoplayPending = true;
  window.__tamroPlaybackSuppressed = false;
  window.__tamroResumeAdOnly = false;
  window.__tamroAutoplayAttempts = 0;
  window.__tamroAutoplayRetryScheduled = false;
  var video = document.querySelector('video');
  if (!video) { return 'no-video'; }
  video.currentTime = 0;
  if (typeof window.__tamroAdvanceMediaGeneration === 'function') { window.__tamroAdvanceMediaGeneration(); }
  if (typeof window.__tamroAttemptAutoplayRecovery === 'function') {
    window.__tamroAttemptAutoplayRecovery(video, null);
  } else {
    var started = video.play();
    if (started && typeof started.catch === 'function') { started.catch(function() {}); }
  }
  return 'restarted';
})())JS");
    return fillScript(script, {{u"GENERATION", ScriptValue::integer(generation)}});
}

// Lets a waiting advertisement play without releasing the track behind it. The autoplay block is
// lifted before the check, but the playback flags change only if an ad is showing on a video that
// has a source and at least its metadata.
QString SingletonPlayerWebView::resumeReadyAdvertisementScript(quint64 generation)
{
    QString text = QStringLiteral(R"JS((function() {
  if (window.__tamroDocumentGeneration !== %GENERATION%) { return 'stale'; }
  window.__tamroBlockAutoplay = false;
  if (window.__tamroAutoplayBlockTimer) {
    clearInterval(window.__tamroAutoplayBlockTimer);
    window.__tamroAutoplayBlockTimer = null;
  }
%ADS%
  var video = document.querySelector('video');
  if (!isAdShowing() || !video || !(video.currentSrc || video.src) || video.readyState < 1) { return 'not-ready-ad'; }
  window.__tamroPlaybackSuppressed = false;
  window.__tamroAutoplayPending = true;
  window.__tamroResumeAdOnly = true;
  if (video.paused) {
    if (typeof window.__tamroAttemptAutoplayRecovery === 'function') {
      window.__tamroAttemptAutoplayRecovery(video, null);
    } else {
      var started = video.play();
      if (started && typeof started.catch === 'function') { started.catch(function() {}); }
    }
  }
  return 'playing-ad';
})())JS");
    return fillScript(text, {{u"GENERATION", ScriptValue::integer(generation)},
                             {u"ADS", ScriptValue::code(PlayerPageScripts::adDetectionScript())}});
}

// Gives null unless the video has metadata, a bound ID, a media generation above zero and the same
// source it was bound to. Times that are NaN or infinite become 0, because JSON has no form for
// them.
QString SingletonPlayerWebView::playbackSnapshotScript()
{
    // Only an element still bound to its video and source is the requested track.
    return QStringLiteral(R"JS((function() {
  var video = document.querySelector('video');
  if (!video || video.readyState < 1) { return null; }
  var videoId = video.__tamroBoundVideoId;
  if (typeof videoId !== 'string' || videoId === '') { return null; }
  if (!(Number(video.__tamroMediaGeneration) > 0)) { return null; }
  var source = video.currentSrc || video.src;
  if (!source || source !== video.__tamroBoundMediaSource) { return null; }
  return {
    progress: isFinite(video.currentTime) ? video.currentTime : 0,
    duration: isFinite(video.duration) ? video.duration : 0,
    videoId: videoId
  };
})())JS");
}

// Accepts a number or numeric text: 12.5 and "12.5" both give 12.5. Anything else, such as null,
// true or "abc", gives 0.
double SingletonPlayerWebView::timeInterval(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double seconds = value.toString().toDouble(&ok);
        return ok ? seconds : 0.0;
    }
    return 0.0;
}

// Besides informing the page, a new number ends a router retry watcher that is still running,
// since the watcher compares it with the value it started with.
void SingletonPlayerWebView::setNativePlaybackGeneration(quint64 generation)
{
    if (m_handle)
        run(fillScript(u"window.__tamroNativePlaybackGeneration = %GENERATION%;",
                       {{u"GENERATION", ScriptValue::integer(generation)}}));
}

// Gives the number a command may be tied to, or nothing while a document is reserved or loading.
// In that time the page in the view is the outgoing one and must not be started again.
std::optional<quint64> SingletonPlayerWebView::guardedDocumentGeneration() const
{
    if (!m_handle || hasPendingOrInFlightDocument())
        return std::nullopt;
    return m_documentGeneration.currentGeneration;
}

// For commands whose failure should reach the log but not the caller. The body needs its own
// return, and a result with ok set to true ends silently.
void SingletonPlayerWebView::runLoggingErrors(const QString &body, const char *label)
{
    if (!m_handle)
        return;
    // Copied, because the coroutine still needs the label after the caller has returned.
    const QByteArray name(label);
    spawn([self = QPointer<SingletonPlayerWebView>(this), body, name]() -> Task<void> {
        if (!self)
            co_return;
        const std::optional<QString> raw = co_await self->runAwaited(body);
        QString error;
        if (!raw) {
            error = QStringLiteral("no result");
        } else {
            const QJsonObject result = QJsonDocument::fromJson(raw->toUtf8()).object();
            if (result.value(QStringLiteral("ok")).toBool())
                co_return;
            error = result.value(QStringLiteral("error")).toString(QStringLiteral("no result"));
        }
        qCCritical(lcPlayer, "%s error: %s", name.constData(), qUtf8Printable(error));
    });
}

// Not bound to a document generation, unlike play: the level applies to whichever page is in the
// view.
void SingletonPlayerWebView::setVolume(double volume)
{
    // Not finite would write "nan" into the page.
    runLoggingErrors(QStringLiteral("return ") + volumeScript(std::isfinite(volume) ? volume : 1.0)
                         + QLatin1Char(';'),
                     "setVolume");
}

// Dropped without a trace while another document is on its way. That document gets its intent from
// syncAutoplayIntent when it commits and again when its load ends.
void SingletonPlayerWebView::play()
{
    if (const std::optional<quint64> generation = guardedDocumentGeneration())
        run(documentGenerationWrapper(*generation, playScript() + QLatin1Char(';')));
}

// The trailing return null gives the awaited body a result even when the generation check skips
// the command, so a skipped toggle still has an answer.
void SingletonPlayerWebView::playPause()
{
    if (const std::optional<quint64> generation = guardedDocumentGeneration())
        runLoggingErrors(documentGenerationWrapper(*generation, QStringLiteral("return ") + playPauseCommandScript()
                                                                    + QLatin1Char(';'))
                             + QStringLiteral("\nreturn null;"),
                         "playPause");
}

void SingletonPlayerWebView::next()
{
    runLoggingErrors(QStringLiteral("return ") + playerBarClickScript(QStringLiteral("next")) + QLatin1Char(';'),
                     "next");
}

void SingletonPlayerWebView::previous()
{
    runLoggingErrors(QStringLiteral("return ") + playerBarClickScript(QStringLiteral("previous")) + QLatin1Char(';'),
                     "previous");
}

// A running timer is cleared before another starts, so two never tick at the same time. A tick
// that finds the flag lifted ends its timer early, and the identity check keeps an old timer from
// wiping the handle of a newer one.
void SingletonPlayerWebView::setAutoplayBlocked(bool blocked)
{
    // A block pauses whatever the page starts by itself for the next 3 s
    // (20 ticks of 150 ms); the flag stays until lifted.
    run(fillScript(u"(function() { window.__tamroBlockAutoplay = %BLOCKED%; "
                       "if (window.__tamroAutoplayBlockTimer) { clearInterval(window.__tamroAutoplayBlockTimer); "
                       "window.__tamroAutoplayBlockTimer = null; } "
                       "if (!%BLOCKED%) { return 'autoplay-allowed'; } "
                       "window.__tamroAutoplayPending = false; "
                       "window.__tamroAudioOutput?.stop(); "
                       "var ticks = 0; var timer = setInterval(function() { "
                       "var done = window.__tamroBlockAutoplay !== true; "
                       "if (!done) { try { var v = document.querySelector('video'); if (v && !v.paused) { v.pause(); } } "
                       "catch (e) {} ticks += 1; done = ticks >= 20; } "
                       "if (done) { clearInterval(timer); if (window.__tamroAutoplayBlockTimer === timer) { "
                       "window.__tamroAutoplayBlockTimer = null; } } }, 150); "
                       "window.__tamroAutoplayBlockTimer = timer; return 'autoplay-blocked'; })();",
                   {{u"BLOCKED", ScriptValue::boolean(blocked)}}));
}

// Skipped while a document is pending or in flight; otherwise the script itself decides whether
// there is an advertisement to play.
void SingletonPlayerWebView::resumeReadyAdvertisementIfPresent()
{
    if (const std::optional<quint64> generation = guardedDocumentGeneration())
        run(resumeReadyAdvertisementScript(*generation) + QLatin1Char(';'));
}

// Restarts the current track in the loaded page. The request is dropped when another document is
// on its way, and postponed when the current one has committed but is still loading.
void SingletonPlayerWebView::restartInPlaceFromBeginning()
{
    if (!m_handle)
        return;
    // Sent ahead of the checks below, so the page learns the new number even if the restart is
    // dropped or has to wait.
    if (m_player)
        setNativePlaybackGeneration(m_player->nativePlaybackGeneration());
    const std::optional<quint64> generation = guardedDocumentGeneration();
    if (!generation)
        return;
    // Until its load ends, a committed document may lack the video element
    // and the page scripts the restart goes through, and the load's end then
    // syncs the autoplay intent (a pause without it): the restart follows it.
    if (m_isDocumentNavigationInProgress) {
        // didFinishNavigation runs the restart only if this generation is still current. A new
        // loadVideo or a failed load clears it.
        m_restartInPlaceAfterLoad = generation;
        return;
    }
    run(restartInPlaceScript(*generation) + QLatin1Char(';'));
}

// Returning true means that the script was handed over, not that the song was accepted. A failure
// is reported later through the coordinator, under the same attempt generation.
bool SingletonPlayerWebView::injectNextSong(const QString &videoId, const QString &afterVideoId,
                                            qint64 attemptGeneration)
{
    if (!m_handle)
        return false;
    // Remembered before the wait, so the result can be matched with the page that was asked.
    const quint64 documentGeneration = m_documentGeneration.currentGeneration;
    const QString script = PlayerPageScripts::queueInjectionScript(videoId, afterVideoId, attemptGeneration);
    qCDebug(lcPlayer, "Injecting video %s into YouTube Music native queue", qUtf8Printable(videoId));
    spawn([self = QPointer<SingletonPlayerWebView>(this), script, videoId, attemptGeneration,
           documentGeneration]() -> Task<void> {
        if (!self)
            co_return;
        const std::optional<QString> raw = co_await self->runAwaited(QStringLiteral("return ") + script + u';');
        if (!self)
            co_return;
        QString error;
        if (!raw) {
            error = QStringLiteral("script evaluation failed");
        } else {
            const QJsonObject result = QJsonDocument::fromJson(raw->toUtf8()).object();
            if (result.value(QStringLiteral("ok")).toBool())
                co_return;
            error = result.value(QStringLiteral("error")).toString(QStringLiteral("script evaluation failed"));
        }
        qCCritical(lcPlayer, "Failed to inject next song: %s", qUtf8Printable(error));
        PlaybackBridgeCoordinator *coordinator = self->m_coordinator.get();
        // The page of another document never saw this attempt.
        if (!coordinator || !coordinator->isCurrentCoordinator() || self->hasPendingOrInFlightDocument()
            || self->m_documentGeneration.currentGeneration != documentGeneration)
            co_return;
        // Only failures are queued from here; an answer with ok set ends the coroutine earlier
        // without a report.
        coordinator->enqueueWebQueueInjectionResult(videoId, attemptGeneration, false, error, documentGeneration);
    });
    return true;
}

// Returns nothing in three cases: no view, a failed script, which is logged, and a page with no
// bound track, which is not.
Task<std::optional<PlayerWebView::PlaybackSnapshot>> SingletonPlayerWebView::currentPlaybackSnapshot()
{
    if (!m_handle)
        co_return std::nullopt;
    std::optional<QString> raw = co_await runAwaited(QStringLiteral("return ") + playbackSnapshotScript()
                                                     + QLatin1Char(';'));
    const QJsonObject result = raw ? QJsonDocument::fromJson(raw->toUtf8()).object() : QJsonObject();
    if (!result.value(QStringLiteral("ok")).toBool()) {
        const QString error = result.value(QStringLiteral("error")).toString(QStringLiteral("no result"));
        qCCritical(lcPlayer, "currentPlaybackSnapshot error: %s", qUtf8Printable(error));
        co_return std::nullopt;
    }
    // A null value is the normal answer while no track is bound to the video, so it is not treated
    // as an error.
    if (!result.value(QStringLiteral("value")).isObject())
        co_return std::nullopt;
    const QJsonObject value = result.value(QStringLiteral("value")).toObject();
    PlaybackSnapshot snapshot;
    snapshot.progress = timeInterval(value.value(QStringLiteral("progress")));
    snapshot.duration = timeInterval(value.value(QStringLiteral("duration")));
    const QJsonValue id = value.value(QStringLiteral("videoId"));
    // The ID stays unset instead of becoming an empty string, so callers can tell an unknown video
    // apart.
    if (id.isString() && !id.toString().isEmpty())
        snapshot.videoId = id.toString();
    co_return snapshot;
}

QString SingletonPlayerWebView::airPlayPickerScript()
{
    return QStringLiteral(R"JS((function() {
  var video = document.querySelector('video');
  if (!video) { return 'no-video'; }
  if (typeof video.webkitShowPlaybackTargetPicker !== 'function') { return 'unsupported'; }
  video.webkitShowPlaybackTargetPicker();
  return 'picker-shown';
})())JS");
}

Task<void> SingletonPlayerWebView::showAirPlayPicker(std::optional<QPointF> screenPoint)
{
    if (!m_handle) {
        qCCritical(lcAirPlay, "showAirPlayPicker called but webView is nil");
        co_return;
    }
    QQuickItem *item = m_handle->item();
    // With both a window and a screen point, a mouse release is delivered at that point before the
    // picker script runs. Without either one, the script runs alone.
    if (QQuickWindow *window = item ? item->window() : nullptr; window && screenPoint) {
        const QPointF local = window->mapFromGlobal(*screenPoint);
        // The left button is the one released, and the set of held buttons is empty because none
        // is down after a release.
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, *screenPoint, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // A constructed event has no input time of its own, so the current monotonic time in
        // milliseconds is filled in.
        release.setTimestamp(quint64(QDeadlineTimer::current().deadline()));
        QCoreApplication::sendEvent(window, &release);
    }
    const std::optional<QString> raw = co_await runAwaited(QStringLiteral("return ") + airPlayPickerScript()
                                                           + QLatin1Char(';'));
    const QJsonObject result = raw ? QJsonDocument::fromJson(raw->toUtf8()).object() : QJsonObject();
    if (!result.value(QStringLiteral("ok")).toBool()) {
        const QString error = result.value(QStringLiteral("error")).toString(QStringLiteral("no result"));
        qCCritical(lcAirPlay, "showAirPlayPicker error: %s", qUtf8Printable(error));
        co_return;
    }
    const QString answer = result.value(QStringLiteral("value")).toString();
    if (answer == u"no-video")
        qCCritical(lcAirPlay, "showAirPlayPicker: no video element available");
    else if (answer == u"unsupported")
        qCCritical(lcAirPlay, "showAirPlayPicker: webkitShowPlaybackTargetPicker not supported");
    else if (result.value(QStringLiteral("value")).isString())
        qCDebug(lcAirPlay, "showAirPlayPicker: %s", qUtf8Printable(answer));
}

// --- Loading ------------------------------------------------------------------

void SingletonPlayerWebView::loadVideo(const QString &videoId, VideoLoadStrategy strategy)
{
    if (!m_handle) {
        qCCritical(lcPlayer, "loadVideo called but webView is nil");
        return;
    }
    // A real request ends the hold on preloading, and a restart still waiting for the previous
    // load must not hit the new track.
    m_isHomePreloadSuppressedForDeferredRestore = false;
    m_restartInPlaceAfterLoad.reset();
    const std::optional<QString> previous = m_currentVideoId;
    bool forceFullPage = false;
    // For the same ID the strategy decides. standard only plays and preferInPlace restarts at 0.
    // preferRouter goes on as if the track were new, and forceFullPage skips the router below.
    if (previous == videoId) {
        switch (strategy) {
        case VideoLoadStrategy::standard:
            qCDebug(lcPlayer, "Video %s already loaded, skipping routing and playing", qPrintable(videoId));
            play();
            return;
        case VideoLoadStrategy::preferInPlaceWhenSameVideoId:
            qCDebug(lcPlayer, "In-place restart for %s (same id — avoid full page reload)", qPrintable(videoId));
            restartInPlaceFromBeginning();
            return;
        case VideoLoadStrategy::preferRouterWhenSameVideoId:
            break;
        case VideoLoadStrategy::forceFullPageWhenSameVideoId:
            qCDebug(lcPlayer, "Force full navigation for %s (DOM/WebView resync)", qPrintable(videoId));
            forceFullPage = true;
            break;
        }
    }
    const QUrl fallbackURL = youtubeMusicWatchURL(videoId);
    if (!fallbackURL.isValid()) {
        qCCritical(lcPlayer, "Unable to construct YouTube Music watch URL");
        return;
    }
    if (previous != videoId)
        qCDebug(lcPlayer, "Loading video: %s (was: %s)", qPrintable(videoId),
               previous ? qPrintable(*previous) : "none");
    // Set before any navigation starts, because the response and commit checks compare incoming
    // URLs with this ID.
    m_currentVideoId = videoId;
    // Outdates router answers and fallback timers of earlier loads; they carry the older number
    // and give up.
    const quint64 generation = ++m_loadGeneration;
    m_pendingRouterNavigation.reset();
    const PlaybackParameters parameters = playbackParameters();
    qCInfo(lcPlayer, "Will apply volume %f after page load", parameters.volume);

    // The router needs a committed page of the player with nothing else on its way. Otherwise
    // there is no running app to route in, and the track needs a full load.
    if (!forceFullPage && m_committedDocumentID && !hasPendingOrInFlightDocument()
        && WebPlaybackDocumentGeneration::isExpectedPlaybackURL(m_adapter->url(), playbackHost())) {
        // Runs before the router script on purpose: it pauses the old track and writes the new
        // intent and native generation, and the router script reads that generation as its
        // reference when it starts.
        run(fillScript(u"(function() { var v = document.querySelector('video'); if (v && !v.paused) { v.pause(); } "
                           "window.__tamroTargetVolume = %VOLUME%; window.__tamroNativePlaybackGeneration = %GENERATION%; "
                           "window.__tamroAutoplayPending = %AUTOPLAY%; window.__tamroBlockAutoplay = !%AUTOPLAY%; "
                           "window.__tamroPlaybackSuppressed = !%AUTOPLAY%; window.__tamroResumeAdOnly = false; "
                           "window.__tamroAutoplayAttempts = 0; window.__tamroAutoplayRetryScheduled = false; "
                           "try { window.__tamroAudioOutput && window.__tamroAudioOutput.prepare(); } catch (e) {} })();",
                       {{u"VOLUME", ScriptValue::number(clampedVolume(parameters.volume))},
                        {u"GENERATION", ScriptValue::integer(parameters.nativeGeneration)},
                        {u"AUTOPLAY", ScriptValue::boolean(parameters.shouldAutoplay)}}));
        navigateViaRouter(videoId, fallbackURL, generation);
        return;
    }
    startFullPageNavigation(videoId);
}

// Loads a new document for the track in a fixed order: cancel the old load, reserve a generation,
// install the scripts, silence the outgoing page, navigate.
void SingletonPlayerWebView::startFullPageNavigation(const QString &videoId)
{
    if (!m_handle)
        return;
    const PlaybackParameters parameters = playbackParameters();
    // Must come before the reservation, so that callbacks of the old load find it marked as
    // cancelled and are not counted as a failure of the new one.
    cancelActiveDocumentNavigation();
    const quint64 generation = m_documentGeneration.reserveGeneration();
    m_documentNavigationStartedAtMilliseconds = m_clock.wallMilliseconds();
    // Installed before the load starts, because a document receives the scripts that are present
    // when it is created.
    installUserScripts(parameters);
    const QUrl url = playbackURL(videoId, generation);
    if (!url.isValid()) {
        // The generation just reserved has to be given up; left pending, it would keep
        // guardedDocumentGeneration empty and block the commands that depend on it.
        handlePendingDocumentNavigationFailure();
        return;
    }
    // The outgoing page stays alive until the new one commits. Without this it could go on playing
    // or retry autoplay in the meantime.
    run(fillScript(u"%RESET%\nwindow.__tamroTargetVolume = %VOLUME%; void 0;",
                   {{u"RESET", ScriptValue::code(autoplayResetScript())},
                    {u"VOLUME", ScriptValue::number(clampedVolume(parameters.volume))}}));
    startDocumentNavigation(url, generation);
}

// The watcher looks every 250 ms and repeats the command 1000 ms after first seeing the target
// unstarted, or 250 ms after a matching error if that is sooner. Unstarted at 0 and an error at
// 300 gives min(1000, 550), so the retry comes at 550. A change of native generation cancels it.
// Returning true means the command was handed over, not that the track plays.
QString SingletonPlayerWebView::routerNavigationScript(const QString &videoId, quint64 generation)
{
    // Besides routing, a watcher retries the command once when the target
    // stays unstarted: armed only for playback on a wireless target or when a
    // quick skip inherits an earlier watcher.
    QString text = QStringLiteral(R"JS((function() {
  var previous = window.__tamroAirPlayNavigationRetry;
  if (previous && typeof previous.cancel === 'function') { try { previous.cancel(); } catch (e) {} }
  var app = document.querySelector('ytmusic-app');
  if (!app || typeof app.resolveCommand !== 'function') { return false; }
  var videoId = %VIDEO%;
  var video = document.querySelector('video');
  var host = document.querySelector('ytmusic-player');
  var api = (host && host.playerApi) || document.getElementById('movie_player');
  var playbackGeneration = window.__tamroNativePlaybackGeneration;
  var retry = { generation: %GENERATION%, cancel: function() {} };
%ADS%
  var timer = null, unstartedAt = 0, failedAt = 0, retried = false;
  function stopObserving() {
    if (timer) { clearTimeout(timer); timer = null; }
    try { api.removeEventListener('onStateChange', onStateChange); } catch (e) {}
    try { api.removeEventListener('onError', onError); } catch (e) {}
  }
  function cancel() {
    stopObserving();
    window.removeEventListener('pagehide', cancel);
    if (window.__tamroAirPlayNavigationRetry === retry) { window.__tamroAirPlayNavigationRetry = undefined; }
  }
  retry.cancel = cancel;
  function isCurrent() {
    return window.__tamroAirPlayNavigationRetry === retry && window.__tamroNativePlaybackGeneration === playbackGeneration;
  }
  function isUnstarted() {
    try {
      var current = document.querySelector('video');
      if (!current || current !== video || current.readyState !== 0 || isAdShowing()) { return false; }
      var data = api.getVideoData();
      var id = data && (data.video_id || data.videoId);
      return id === videoId && api.getPlayerState() === -1;
    } catch (e) { return false; }
  }
  function observeAfter(delay) { timer = setTimeout(observe, delay); }
  function observe() {
    if (timer) { clearTimeout(timer); timer = null; }
    if (!isCurrent()) { cancel(); return; }
    if (retried) { return; }
    if (!isUnstarted()) {
      unstartedAt = 0;
      failedAt = 0;
      observeAfter(250);
      return;
    }
    var now = Date.now();
    if (!unstartedAt) { unstartedAt = now; }
    var retryAt = unstartedAt + 1000;
    if (failedAt) { retryAt = Math.min(retryAt, failedAt + 250); }
    if (now < retryAt) {
      observeAfter(Math.min(250, retryAt - now));
      return;
    }
    retried = true;
    stopObserving();
    try { app.resolveCommand({ watchEndpoint: { videoId: videoId } }); } catch (e) { cancel(); }
  }
  function onStateChange(state) {
    if (state !== -1) { unstartedAt = 0; failedAt = 0; return; }
    observe();
  }
  function onError(code) {
    // An error 5 ahead of the 150 is not a failure of its own.
    if (Number(code) !== 150 || !isCurrent() || retried || !isUnstarted()) { return; }
    if (!failedAt) { failedAt = Date.now(); }
    observe();
  }
  var wireless = false;
  try { wireless = !!(video && video.webkitCurrentPlaybackTargetIsWireless); } catch (e) {}
  if (video && (wireless || previous) && api && typeof api.getVideoData === 'function'
      && typeof api.getPlayerState === 'function' && typeof api.addEventListener === 'function'
      && typeof api.removeEventListener === 'function') {
    window.__tamroAirPlayNavigationRetry = retry;
    api.addEventListener('onStateChange', onStateChange);
    api.addEventListener('onError', onError);
    window.addEventListener('pagehide', cancel, { once: true });
    observeAfter(250);
  }
  try { app.resolveCommand({ watchEndpoint: { videoId: videoId } }); } catch (e) { cancel(); return false; }
  return true;
})();)JS");
    // The number here is the load generation from loadVideo, not the document generation used by
    // the other scripts. confirmRouterNavigationIfNeeded compares it before cancelling the
    // watcher.
    return fillScript(text, {{u"GENERATION", ScriptValue::integer(generation)},
                             {u"ADS", ScriptValue::code(PlayerPageScripts::adDetectionScript())},
                             {u"VIDEO", ScriptValue::string(videoId)}});
}

// Three things can settle the navigation: the script's answer, the fallback timer or a
// confirmation. Whichever clears m_pendingRouterNavigation first makes the others give up.
void SingletonPlayerWebView::navigateViaRouter(const QString &videoId, const QUrl &fallbackURL, quint64 generation)
{
    if (!m_handle)
        return;
    const QString host = m_adapter->url().host().toLower();
    // The bare host and its www form are both accepted. On any other page the player's router does
    // not exist, so the full load starts directly.
    if (host != playbackHost() && host != QStringLiteral("www.") + playbackHost()) {
        qCDebug(lcPlayer, "Router unavailable (host: %s); falling back to full load", qPrintable(host));
        m_pendingRouterNavigation.reset();
        startFullPageNavigation(videoId);
        return;
    }
    const QString script = routerNavigationScript(videoId, generation);
    // The deadline lies two delays ahead, although the timer fires after one. The extra time is
    // used only while an advertisement is showing.
    PendingRouterNavigation pending{videoId, fallbackURL, generation, m_clock.now() + 2 * kRouterFallbackDelay};
    // Stored before the script runs, so that a confirmation arriving ahead of the script's own
    // answer already finds its entry.
    m_pendingRouterNavigation = pending;
    scheduleRouterNavigationFallback(videoId, fallbackURL, generation, kRouterFallbackDelay);
    QPointer<SingletonPlayerWebView> self(this);
    QPointer<WebViewHandle> handle(m_handle.get());
    ClockRef clock(m_clock);
    spawn([self, handle, clock, script, videoId, fallbackURL, generation]() -> Task<void> {
        if (!handle)
            co_return;
        std::optional<QString> raw = co_await handle->evaluateJavaScript(script, WebViewScript::kMainWorld,
                                                                          kScriptTimeout, *clock);
        // Everything is compared again after the wait. If the user has chosen another track
        // meanwhile, one of these values differs and the old answer must not start a full load.
        if (!self || !self->m_handle || !self->m_pendingRouterNavigation || generation != self->m_loadGeneration
            || self->m_currentVideoId != videoId || self->m_pendingRouterNavigation->videoId != videoId
            || self->m_pendingRouterNavigation->fallbackURL != fallbackURL
            || self->m_pendingRouterNavigation->generation != generation)
            co_return;
        // Only says that the page took the command. The entry stays pending until the media is
        // confirmed or the timer runs out.
        if (raw && *raw == u"true") {
            qCDebug(lcPlayer, "Router navigation started for video: %s", qPrintable(videoId));
            co_return;
        }
        qCDebug(lcPlayer, "Router navigation failed for video: %s", qPrintable(videoId));
        qCInfo(lcPlayer, "Router navigation failed, using full load");
        self->m_pendingRouterNavigation.reset();
        self->startFullPageNavigation(videoId);
    });
}

// Waits, then replaces an unconfirmed router navigation with a full load. The parameters are taken
// by value because they are needed again after the sleep.
void SingletonPlayerWebView::scheduleRouterNavigationFallback(QString videoId, QUrl fallbackURL, quint64 generation,
                                                              Duration delay)
{
    QPointer<SingletonPlayerWebView> self(this);
    ClockRef clock(m_clock);
    spawn([self, clock, videoId, fallbackURL, generation, delay]() -> Task<void> {
        if (!self)
            co_return;
        try {
            co_await clock->sleep(delay);
        } catch (...) {
        }
        if (!self || !self->m_pendingRouterNavigation || self->m_pendingRouterNavigation->videoId != videoId
            || self->m_pendingRouterNavigation->fallbackURL != fallbackURL
            || self->m_pendingRouterNavigation->generation != generation || generation != self->m_loadGeneration
            || self->m_currentVideoId != videoId || !self->m_handle)
            co_return;
        // An advertisement ahead of the track delays the confirmation without being a failure, so
        // a full load now would only interrupt it.
        if (self->m_player && self->m_player->isShowingAd()) {
            Instant deadline = self->m_pendingRouterNavigation->fallbackDeadline;
            // Progress in the ad moves the deadline. With delay D and a start at 0 the deadline is
            // 2D; an ad last seen moving at 1.5D pushes it to 2.5D. An ad that stalls stops
            // pushing, and the full load follows.
            if (const auto lastAd = self->m_player->lastAdPlaybackProgressAt())
                deadline = std::max(deadline, *lastAd + kRouterFallbackDelay);
            const Instant now = clock->now();
            if (now < deadline) {
                qCDebug(lcPlayer, "Deferring router fallback for %s while an advertisement is active",
                        qPrintable(videoId));
                // Looks again after at most one second: with 3.2 s left it sleeps 1 s, so the end
                // of the ad is noticed soon.
                const Duration left = std::min<Duration>(deadline - now, std::chrono::seconds(1));
                self->scheduleRouterNavigationFallback(videoId, fallbackURL, generation, left);
                co_return;
            }
        }
        self->m_pendingRouterNavigation.reset();
        qCDebug(lcPlayer, "Router navigation to %s was not media-confirmed", qPrintable(videoId));
        qCCritical(lcPlayer, "Router navigation was not media-confirmed; using full load");
        self->startFullPageNavigation(videoId);
    });
}

// Accepts a confirmation only for the pending video and the newest load. Clearing the entry is
// what stops the fallback timer, which finds nothing pending when it wakes.
void SingletonPlayerWebView::confirmRouterNavigationIfNeeded(const std::optional<QString> &videoId)
{
    if (!videoId || !m_pendingRouterNavigation || m_pendingRouterNavigation->videoId != *videoId
        || m_pendingRouterNavigation->generation != m_loadGeneration)
        return;
    const quint64 generation = m_pendingRouterNavigation->generation;
    m_pendingRouterNavigation.reset();
    // The watcher in the page is cancelled only if it carries this load's number, so one started
    // by a newer load keeps running.
    run(fillScript(u"(function() { var r = window.__tamroAirPlayNavigationRetry; "
                   u"if (r && r.generation === %GENERATION% && r.cancel) { r.cancel(); } })();",
                   {{u"GENERATION", ScriptValue::integer(generation)}}));
    qCDebug(lcPlayer, "Router navigation confirmed for video: %s", qPrintable(*videoId));
}

// True only while the newest load is waiting for its router result in a committed page. A document
// that is reserved or loading makes it false.
bool SingletonPlayerWebView::isRouterNavigationPending(const QString &videoId) const
{
    return m_pendingRouterNavigation && m_pendingRouterNavigation->videoId == videoId
           && m_pendingRouterNavigation->generation == m_loadGeneration && m_currentVideoId == videoId
           && m_committedDocumentID && !hasPendingOrInFlightDocument();
}

// Loads the home page once per view so that later tracks find a running page. It stays away while
// a track is current, since it would replace that track's page.
void SingletonPlayerWebView::preloadHomePageIfNeeded()
{
    if (m_environment.suppressesHomePreload || m_isHomePreloadSuppressedForDeferredRestore || m_hasStartedHomePreload
        || m_currentVideoId || !m_handle || !m_coordinator)
        return;
    cancelActiveDocumentNavigation();
    const quint64 generation = m_documentGeneration.reserveGeneration();
    m_documentNavigationStartedAtMilliseconds = m_clock.wallMilliseconds();
    installUserScripts(playbackParameters());
    const QUrl url = homePreloadURL(generation);
    if (!url.isValid()) {
        // Gives the reservation back; a generation left pending would block playback commands as
        // if a load were coming.
        m_documentGeneration.abandonPendingGeneration();
        qCCritical(lcPlayer, "Unable to construct YT Music home URL");
        return;
    }
    // Set only once the URL is known to be valid, so a later call may try again after a failure to
    // build it.
    m_hasStartedHomePreload = true;
    qCInfo(lcPlayer, "Preloading YT Music home page");
    startDocumentNavigation(url, generation);
}

// Abandons whatever is loading and silences the page. The committed document ID is cleared too, so
// the next loadVideo opens a new document instead of using the router.
Task<void> SingletonPlayerWebView::cancelPendingPlayback()
{
    ++m_loadGeneration;
    invalidateDocumentNavigationState();
    m_currentVideoId.reset();
    if (!m_handle)
        co_return;
    m_adapter->stop();
    // Bounded: a page that never answers does not hold the stop.
    co_await runAwaited(autoplayResetScript());
}

// --- Document navigation tracking ------------------------------------------

std::optional<SingletonPlayerWebView::TrackedNavigation>
SingletonPlayerWebView::tracked(const PlayerNavigationRef &navigation) const
{
    if (!navigation)
        return std::nullopt;
    // Entries are keyed by serial number and hold only a weak reference. An entry whose navigation
    // object is gone counts as absent.
    const auto it = m_documentNavigations.find(navigation->serial);
    if (it == m_documentNavigations.end() || it->second.first.expired())
        return std::nullopt;
    return it->second.second;
}

std::optional<SingletonPlayerWebView::CancelledNavigation>
SingletonPlayerWebView::cancelled(const PlayerNavigationRef &navigation) const
{
    if (!navigation)
        return std::nullopt;
    // Same rule as in tracked. The returned flag tells the callbacks whether the tab still needs a
    // report that loading has stopped.
    const auto it = m_cancelledDocumentNavigations.find(navigation->serial);
    if (it == m_cancelledDocumentNavigations.end() || it->second.first.expired())
        return std::nullopt;
    return it->second.second;
}

// Called before new entries are added, so the two maps do not keep filling with navigations that
// no longer exist.
void SingletonPlayerWebView::dropReleasedNavigations()
{
    std::erase_if(m_documentNavigations, [](const auto &entry) { return entry.second.first.expired(); });
    std::erase_if(m_cancelledDocumentNavigations, [](const auto &entry) { return entry.second.first.expired(); });
}

void SingletonPlayerWebView::cancelBridgeEvents()
{
    if (m_coordinator)
        m_coordinator->playbackBridgeEvents().cancelAll();
}

// Moves a reserved generation to in flight and starts it in one of two ways: a live player page
// replaces itself by script, otherwise the adapter loads the URL. Only the second way yields a
// navigation to record at once.
void SingletonPlayerWebView::startDocumentNavigation(const QUrl &url, quint64 generation)
{
    if (!m_handle) {
        if (m_documentGeneration.pendingGeneration == generation)
            handlePendingDocumentNavigationFailure();
        return;
    }
    // Another generation has been reserved since, so this start is out of date and is ignored.
    if (m_documentGeneration.pendingGeneration != generation)
        return;
    m_documentGeneration.markNavigationStarted(generation);
    // Only a page that is there can replace itself: before the first commit
    // the engine's URL is a load that may not have begun (the home preload
    // of a fresh view), which a stop cannot cancel and which would win over
    // the page's replace, leaving this generation in flight for good.
    const QUrl current = m_adapter->url();
    if (isHttpsOn(current, playbackHost()) && isHttpsOn(m_adapter->committedUrl(), playbackHost()) && url.isValid()
        && m_adapter->hasLiveRenderer()) {
        // The page replaces itself: no new history entry.
        const QString script = fillScript(u"window.location.replace(%URL%);",
                                          {{u"URL", ScriptValue::string(url.toString(QUrl::FullyEncoded))}});
        QPointer<SingletonPlayerWebView> self(this);
        const QObject *view = m_handle->item();
        QPointer<WebViewHandle> handle(m_handle.get());
        ClockRef clock(m_clock);
        // Announced before the script runs. The navigation begins inside the page, so there is no
        // reference to store yet; trackDocumentNavigationStart adopts it by the generation in its
        // URL.
        m_adapter->expectNavigation(url);
        spawn([self, handle, clock, view, script, generation]() -> Task<void> {
            if (!handle)
                co_return;
            const QString body = QStringLiteral("try { ") + script
                                 + QStringLiteral(" return { ok: true }; } catch (e) { return { ok: false }; }");
            std::optional<QString> raw = co_await handle->evaluateJavaScript(
                QStringLiteral("(function(){ ") + body + QStringLiteral(" })()"), WebViewScript::kMainWorld,
                kScriptTimeout, *clock);
            if (!self || !self->m_handle || self->m_handle->item() != view)
                co_return;
            // A missing answer is no proof of failure, since the page may be replaced before it
            // can reply. The failure counts only while this generation is still in flight and the
            // view's URL does not carry its number.
            const bool failed = !raw || !raw->contains(QStringLiteral("true"));
            if (failed && self->m_documentGeneration.inFlightGeneration == generation
                && !self->m_documentGeneration.pendingGeneration
                && WebPlaybackDocumentGeneration::generation(self->m_adapter->url()) != generation)
                self->handleCurrentDocumentNavigationFailure(generation);
        });
        return;
    }
    const PlayerNavigationRef navigation = m_adapter->load(url);
    // No navigation object means the load did not begin and no callback can be matched to it, so
    // the failure is handled right here.
    if (!navigation) {
        handleCurrentDocumentNavigationFailure(generation);
        return;
    }
    dropReleasedNavigations();
    m_documentNavigations[navigation->serial] = {navigation, TrackedNavigation{.generation = generation}};
}

// Runs queued from allowsNavigation, so things may have changed since. The load starts only if the
// generation is still in flight and no newer one is reserved.
void SingletonPlayerWebView::startBoundNavigationContinuation(const QUrl &url, quint64 generation)
{
    if (m_handle && m_documentGeneration.inFlightGeneration == generation && !m_documentGeneration.pendingGeneration) {
        const PlayerNavigationRef navigation = m_adapter->load(url);
        // The mark is removed only after load has returned. A cancellation reported during that
        // call still finds it and is not taken for the end of the generation.
        m_continuationGenerationsAwaitingStart.remove(generation);
        if (navigation) {
            dropReleasedNavigations();
            m_documentNavigations[navigation->serial] = {navigation, TrackedNavigation{.generation = generation}};
        } else {
            handleCurrentDocumentNavigationFailure(generation);
        }
        return;
    }
    m_continuationGenerationsAwaitingStart.remove(generation);
}

// Clears the way for a new document. Only the in-flight generation is affected, and without one
// even the stop is left out.
void SingletonPlayerWebView::cancelActiveDocumentNavigation()
{
    const auto inFlight = m_documentGeneration.inFlightGeneration;
    if (!inFlight)
        return;
    for (auto it = m_documentNavigations.begin(); it != m_documentNavigations.end();) {
        if (it->second.second.generation == *inFlight) {
            // No failure report, because another load follows at once and the tab should keep
            // showing that it is loading.
            m_cancelledDocumentNavigations[it->first] = {it->second.first, CancelledNavigation{.generation = *inFlight, .shouldReportFailure = false}};
            it = m_documentNavigations.erase(it);
        } else {
            ++it;
        }
    }
    m_documentGeneration.cancelNavigation(*inFlight);
    m_continuationGenerationsAwaitingStart.remove(*inFlight);
    // Stopped after the bookkeeping, so that a callback caused by the stop already finds the
    // navigation marked as cancelled.
    if (m_adapter)
        m_adapter->stop();
}

// Forgets all tracked navigations and returns a blank URL carrying its own generation. The caller
// loads it; a blank page with any other generation is not accepted by the policy check.
QUrl SingletonPlayerWebView::beginBlankDocumentNavigation()
{
    cancelBridgeEvents();
    m_documentNavigations.clear();
    m_continuationGenerationsAwaitingStart.clear();
    m_pendingDocumentID.reset();
    m_activeDocumentNavigation.reset();
    m_hasActiveDocumentNavigation = false;
    m_activeDocumentNavigationID.reset();
    m_committedDocumentID.reset();
    m_isDocumentNavigationInProgress = false;
    return WebPlaybackDocumentGeneration::blankURL(m_documentGeneration.beginBlankNavigation());
}

// Used when loading ends without a successor. Tracked navigations become cancelled ones that still
// report the end of loading, and a fresh generation makes scripts bound to the old document stop
// matching. The current video ID is left to the caller.
void SingletonPlayerWebView::invalidateDocumentNavigationState()
{
    cancelBridgeEvents();
    for (const auto &[serial, entry] : m_documentNavigations)
        m_cancelledDocumentNavigations[serial] = {entry.first, CancelledNavigation{.generation = entry.second.generation, .shouldReportFailure = true}};
    m_documentGeneration.advanceToFreshGeneration();
    m_documentNavigationStartedAtMilliseconds.reset();
    m_pendingDocumentID.reset();
    m_activeDocumentNavigation.reset();
    m_hasActiveDocumentNavigation = false;
    m_activeDocumentNavigationID.reset();
    m_committedDocumentID.reset();
    m_isDocumentNavigationInProgress = false;
    m_documentNavigations.clear();
    m_continuationGenerationsAwaitingStart.clear();
}

// Decides whether a starting navigation is ours and records it if needed. Navigations begun by the
// page itself have no entry yet and are recognised by the generation in their URL.
bool SingletonPlayerWebView::trackDocumentNavigationStart(const PlayerNavigationRef &navigation)
{
    const auto &g = m_documentGeneration;
    if (const auto t = tracked(navigation)) {
        if (cancelled(navigation))
            return false;
        // A known navigation counts only while its own generation is in flight and nothing newer
        // is reserved.
        return !g.pendingGeneration && g.inFlightGeneration && *g.inFlightGeneration == t->generation;
    }
    if (cancelled(navigation))
        return false;
    const QUrl url = navigation ? navigation->url : m_adapter->url();
    if (WebPlaybackDocumentGeneration::isInternalBlankNavigation(url))
        return g.blankNavigationGeneration && WebPlaybackDocumentGeneration::blankGeneration(url) == g.blankNavigationGeneration;
    if (!navigation)
        return false;
    std::optional<quint64> generation = WebPlaybackDocumentGeneration::generation(url);
    // An intermediary page may lead back to the player without the number. If generation 5 is in
    // flight and its intermediary page has committed, an allowed URL without a number is taken as
    // 5.
    if (!generation && g.committedIntermediaryGeneration && g.committedIntermediaryGeneration == g.inFlightGeneration
        && WebPlaybackDocumentGeneration::isAllowedPlaybackNavigationURL(url, playbackHost()))
        generation = g.inFlightGeneration;
    if (!g.pendingGeneration && g.inFlightGeneration && generation == g.inFlightGeneration) {
        dropReleasedNavigations();
        m_documentNavigations[navigation->serial] = {navigation, TrackedNavigation{.generation = *generation}};
        return true;
    }
    return false;
}

// Marks the document as loading, which lasts until finish or failure. Restarts requested in that
// time wait for the end.
void SingletonPlayerWebView::didStartNavigation(const PlayerNavigationRef &navigation)
{
    if (!trackDocumentNavigationStart(navigation))
        return;
    m_activeDocumentNavigation = navigation;
    m_hasActiveDocumentNavigation = navigation != nullptr;
    // The script set installed last is the one this document will receive, so its ID is taken over
    // now.
    m_activeDocumentNavigationID = m_pendingDocumentID;
    m_isDocumentNavigationInProgress = true;
    noteTabNavigationStarted(std::nullopt);
}

// Installs the scripts again for a redirected load, with the player's present values. Redirects of
// navigations that are not active or whose generation is no longer in flight are ignored.
void SingletonPlayerWebView::didRedirectNavigation(const PlayerNavigationRef &navigation)
{
    const auto t = tracked(navigation);
    if (!t || m_documentGeneration.pendingGeneration || m_documentGeneration.inFlightGeneration != t->generation)
        return;
    if (m_activeDocumentNavigation.lock() != navigation)
        return;
    refreshInstalledUserScripts(navigation);
    // The installation has just issued a new pending ID. Without taking it over, the commit would
    // record the ID of the previous script set.
    if (m_activeDocumentNavigation.lock() == navigation && m_pendingDocumentID)
        m_activeDocumentNavigationID = m_pendingDocumentID;
}

bool SingletonPlayerWebView::isExpectedHomePreloadURL(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().toLower() != playbackHost())
        return false;
    return url.path().isEmpty() || url.path() == u"/";
}

// The home page is accepted only while no track is current and only with a status from 200 to 299.
// Every other case, including a missing status, goes to the shared rules with the current video
// ID.
bool SingletonPlayerWebView::acceptsMainFrameResponse(const QUrl &url, std::optional<int> httpStatus) const
{
    const bool ok = httpStatus && *httpStatus >= 200 && *httpStatus <= 299;
    if (!m_currentVideoId && ok && isExpectedHomePreloadURL(url))
        return true;
    const auto blank = m_documentGeneration.blankNavigationGeneration;
    const bool allowsBlank = blank && WebPlaybackDocumentGeneration::blankGeneration(url) == blank;
    return WebPlaybackDocumentGeneration::acceptsMainFrameResponse(WebPlaybackResponse{url, httpStatus}, playbackHost(),
                                                                  m_currentVideoId, allowsBlank);
}

// Decides what a newly shown page means: rejected, late from a cancelled load, blank, or a step of
// the current load. Only the expected track page or home page makes the generation current; an
// intermediary page leaves it in flight.
void SingletonPlayerWebView::didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url)
{
    const quint64 before = m_documentGeneration.currentGeneration;
    // Runs on every return path below. If the current generation changed, the bridge events queued
    // for the previous document are cancelled.
    auto after = qScopeGuard([this, before] {
        if (m_documentGeneration.currentGeneration != before)
            cancelBridgeEvents();
    });
    auto &g = m_documentGeneration;

    // The response's URL checks: the status comes with the load's end.
    if (!WebPlaybackDocumentGeneration::isInternalBlankNavigation(url) && !cancelled(navigation)
        && !acceptsMainFrameResponse(url, 200)) {
        // Stopped only when the navigation is one of ours. The entry stays, so the callback that
        // follows can still settle the generation.
        if (tracked(navigation))
            m_adapter->stop();
        return;
    }
    if (tracked(navigation) && m_currentVideoId && g.inFlightGeneration
        && WebPlaybackDocumentGeneration::generation(url) == g.inFlightGeneration
        && WebPlaybackDocumentGeneration::isExpectedPlaybackURL(url, playbackHost(), *m_currentVideoId))
        g.recordValidatedResponse(*g.inFlightGeneration, *m_currentVideoId);

    if (navigation && m_activeDocumentNavigation.lock() == navigation) {
        if (m_bridgePlayer)
            m_bridgePlayer->setAirPlayConnected(false);
        // Falls back to the pending ID when the start recorded none.
        m_committedDocumentID = m_activeDocumentNavigationID ? m_activeDocumentNavigationID : m_pendingDocumentID;
    }
    if (const auto c = cancelled(navigation)) {
        // The number a valid page would carry now: the reserved one, else the one in flight, else
        // the current one.
        const std::optional<quint64> awaited = g.pendingGeneration     ? g.pendingGeneration
                                               : g.inFlightGeneration ? g.inFlightGeneration
                                                                      : std::optional<quint64>(g.currentGeneration);
        const auto carried = WebPlaybackDocumentGeneration::generation(url);
        // With generation 4 cancelled and 5 awaited, a page carrying 5 belongs to the newer load
        // and is left alone.
        if (carried && carried == awaited && *carried != c->generation)
            return;
        const std::optional<quint64> deciding = g.pendingGeneration ? g.pendingGeneration : g.inFlightGeneration;
        // Stopping is allowed only when no newer load is under way, because the stop would end
        // that one as well. The page is silenced in either case.
        if (!deciding || *deciding == c->generation)
            m_adapter->stop();
        run(autoplayClearedScript());
        return;
    }
    if (WebPlaybackDocumentGeneration::isInternalBlankNavigation(url)) {
        if (g.blankNavigationGeneration && WebPlaybackDocumentGeneration::blankGeneration(url) == g.blankNavigationGeneration)
            return;
        // An unexpected blank page: the document is gone.
        if (const auto t = tracked(navigation)) {
            m_documentNavigations.erase(navigation->serial);
            // The two failure paths check different things: a page that was already active must
            // still be the current generation, one that was not must still be in flight.
            if (t->didActivatePlaybackOrigin)
                handleCommittedDocumentNavigationFailure(t->generation);
            else
                handleCurrentDocumentNavigationFailure(t->generation);
        } else if (!g.inFlightGeneration) {
            if (g.pendingGeneration)
                handlePendingDocumentNavigationFailure();
            else if (m_currentVideoId)
                handleCommittedDocumentNavigationFailure(g.currentGeneration);
        } else {
            const quint64 generation = *g.inFlightGeneration;
            // No entry matches this blank page, so every navigation of the generation in flight is
            // dropped before it is failed.
            std::erase_if(m_documentNavigations,
                          [generation](const auto &entry) { return entry.second.second.generation == generation; });
            m_continuationGenerationsAwaitingStart.remove(generation);
            handleCurrentDocumentNavigationFailure(generation);
        }
        return;
    }
    const auto t = tracked(navigation);
    if (!t)
        return;
    bool activated = false;
    // A page counts as active only if it is the page now wanted: the current track's, or the home
    // page while no track is current. A refused commit leaves the entry unchanged.
    if (m_currentVideoId && WebPlaybackDocumentGeneration::isExpectedPlaybackURL(url, playbackHost(), *m_currentVideoId)) {
        if (!g.commitNavigation(t->generation, m_currentVideoId))
            return;
        activated = true;
    } else if (!m_currentVideoId && isExpectedHomePreloadURL(url)) {
        if (!g.commitNavigation(t->generation, std::nullopt))
            return;
        activated = true;
    } else if (WebPlaybackDocumentGeneration::isTrustedIntermediaryURL(url)) {
        if (!g.commitIntermediaryNavigation(t->generation))
            return;
    }
    if (activated)
        m_documentNavigationStartedAtMilliseconds.reset();
    // Once a navigation has activated the player page, later commits keep that mark, since its
    // failure must then be handled as the loss of a current document.
    m_documentNavigations[navigation->serial] = {navigation,
                                                 TrackedNavigation{.generation = t->generation, .didCommit = true,
                                                                   .didActivatePlaybackOrigin =
                                                                       activated || t->didActivatePlaybackOrigin}};
    // Sent already at commit, so the page does not wait for its load to end to learn whether it
    // may play. didFinishNavigation sends it again.
    if (activated)
        syncAutoplayIntent();
}

// Tells whether the finished load is one to act on. When it is, the tab is reported as finished
// here; otherwise the caller reports that loading stopped, so exactly one report is made.
bool SingletonPlayerWebView::handleDocumentNavigationFinish(const PlayerNavigationRef &navigation)
{
    const QUrl url = m_adapter->url();
    auto &g = m_documentGeneration;
    bool accepted = false;
    if (WebPlaybackDocumentGeneration::isInternalBlankNavigation(url)) {
        accepted = g.blankNavigationGeneration
                   && WebPlaybackDocumentGeneration::blankGeneration(url) == g.blankNavigationGeneration;
    } else if (const auto t = tracked(navigation)) {
        m_documentNavigations.erase(navigation->serial);
        // An activated page must still be the current generation with nothing newer on its way. An
        // intermediary page must still be in flight. A finish without a commit is handled as a
        // failure.
        if (t->didCommit && t->didActivatePlaybackOrigin)
            accepted = !g.pendingGeneration && !g.inFlightGeneration && t->generation == g.currentGeneration;
        else if (t->didCommit)
            accepted = WebPlaybackDocumentGeneration::isAllowedPlaybackNavigationURL(url, playbackHost())
                       && g.inFlightGeneration == t->generation;
        else
            handleCurrentDocumentNavigationFailure(t->generation);
    }
    if (navigation && m_activeDocumentNavigation.lock() == navigation) {
        m_activeDocumentNavigation.reset();
        m_hasActiveDocumentNavigation = false;
        m_activeDocumentNavigationID.reset();
        m_isDocumentNavigationInProgress = false;
    }
    bool finished = accepted;
    // A page that loaded by itself (the home page) while nothing was asked for.
    if (!m_currentVideoId && !g.pendingGeneration && !g.inFlightGeneration)
        finished = accepted || isHttpsOn(url, playbackHost());
    if (finished)
        reportTabLoadEnded(WebExtensionTabProperty::loading | WebExtensionTabProperty::title
                           | WebExtensionTabProperty::url);
    return finished;
}

// Completes a load by bringing the new document in line with the player: autoplay intent, a
// waiting restart, queue, volume, lyrics and video styles.
void SingletonPlayerWebView::didFinishNavigation(const PlayerNavigationRef &navigation)
{
    if (const auto c = navigation ? cancelled(navigation) : std::nullopt) {
        m_cancelledDocumentNavigations.erase(navigation->serial);
        if (c->shouldReportFailure)
            reportTabStoppedLoading();
        return;
    }
    if (!handleDocumentNavigationFinish(navigation)) {
        // A finish that was not accepted may belong to another navigation. The waiting restart is
        // dropped only if no document is still loading.
        if (!m_isDocumentNavigationInProgress)
            m_restartInPlaceAfterLoad.reset();
        reportTabStoppedLoading();
        return;
    }
    // Taken out before use, so the restart cannot run a second time on the next finish.
    const std::optional<quint64> restart = std::exchange(m_restartInPlaceAfterLoad, std::nullopt);
    const QUrl url = m_adapter->url();
    if (isHttpsOn(url, playbackHost())) {
        // Comes before the restart: without autoplay this pauses the video, and in the other order
        // it would undo the restart.
        syncAutoplayIntent();
        if (restart && guardedDocumentGeneration() == restart)
            run(restartInPlaceScript(*restart) + QLatin1Char(';'));
        if (m_player)
            m_player->syncWebQueue();
        qCInfo(lcPlayer, "Singleton WebView finished loading: %s", qPrintable(logSafeUrl(url)));
        qCDebug(lcPlayer, "Singleton WebView page video: %s",
                qPrintable(QUrlQuery(url).queryItemValue(QStringLiteral("v"), QUrl::FullyEncoded)));
        // The volume written into the bootstrap script dates from its installation and may have
        // changed during the load, so it is set again.
        setVolume(m_player ? m_player->volume() : 1.0);
        // The poll lives in the page: a new document starts it again.
        if (m_isLyricsPollActive)
            startLyricsPoll(m_lastLyricsLineRanges);
    }
    if (m_displayMode == DisplayMode::video) {
        // A new document starts unstyled.
        refreshVideoModeCSS();
        injectVideoModeCSS();
    }
}

// Separates a real failure from a navigation that was merely replaced. Loading state is cleared
// first when the failed navigation is the active one, and a waiting restart goes with it.
void SingletonPlayerWebView::didFailNavigation(const PlayerNavigationRef &navigation,
                                               const PlayerNavigationFailure &failure)
{
    if (navigation && m_activeDocumentNavigation.lock() == navigation) {
        m_activeDocumentNavigation.reset();
        m_hasActiveDocumentNavigation = false;
        m_activeDocumentNavigationID.reset();
        m_isDocumentNavigationInProgress = false;
        m_restartInPlaceAfterLoad.reset();
    }
    if (!navigation) {
        reportTabStoppedLoading();
        return;
    }
    if (failure.isCancellation) {
        const auto t = tracked(navigation);
        if (t && !t->didActivatePlaybackOrigin) {
            // A refused link that is being loaded again with its generation cancels the first
            // navigation. If the generation lives on, in a continuation or another live entry,
            // only this entry is dropped and the load goes on.
            bool elsewhere = m_continuationGenerationsAwaitingStart.contains(t->generation);
            for (const auto &[serial, entry] : m_documentNavigations)
                if (serial != navigation->serial && !entry.first.expired() && entry.second.generation == t->generation)
                    elsewhere = true;
            if (elsewhere) {
                m_documentNavigations.erase(navigation->serial);
                reportTabStoppedLoading();
                return;
            }
        } else if (!t) {
            // Read before the entry is erased. A cancellation marked as followed by another load
            // stays silent, so the tab does not appear to stop in between.
            const auto c = cancelled(navigation);
            m_cancelledDocumentNavigations.erase(navigation->serial);
            if (!c || c->shouldReportFailure)
                reportTabStoppedLoading();
            return;
        }
    }
    m_cancelledDocumentNavigations.erase(navigation->serial);
    if (const auto t = tracked(navigation)) {
        m_documentNavigations.erase(navigation->serial);
        if (t->didActivatePlaybackOrigin)
            handleCommittedDocumentNavigationFailure(t->generation);
        else
            handleCurrentDocumentNavigationFailure(t->generation);
    }
    reportTabStoppedLoading();
}

// A generation that is no longer in flight makes this a late report, and nothing happens.
void SingletonPlayerWebView::handleCurrentDocumentNavigationFailure(quint64 generation)
{
    if (m_documentGeneration.failInFlightNavigation(generation))
        failDocument();
}

// For a page that had already become current. It is ignored once a newer generation is current or
// on its way.
void SingletonPlayerWebView::handleCommittedDocumentNavigationFailure(quint64 generation)
{
    if (m_documentGeneration.currentGeneration == generation && !hasPendingOrInFlightDocument())
        failDocument();
}

void SingletonPlayerWebView::handlePendingDocumentNavigationFailure()
{
    m_documentGeneration.abandonPendingGeneration();
    failDocument();
}

// The common end of every failed load. With the ID cleared, a new request for the same track loads
// it again instead of only sending play. The scripts are installed last, since they read the
// autoplay intent after the player has deferred its playback.
void SingletonPlayerWebView::failDocument()
{
    pauseSurvivingDocument();
    m_currentVideoId.reset();
    m_documentGeneration.advanceToFreshGeneration();
    if (m_player)
        m_player->deferRestoredPlaybackAfterNavigationFailure();
    refreshInstalledUserScripts();
}

// After a failed load the previous page may still be in the view and playing, so the engine is
// stopped and the page is told to be quiet.
void SingletonPlayerWebView::pauseSurvivingDocument()
{
    if (!m_adapter)
        return;
    m_adapter->stop();
    run(autoplayClearedScript());
}

// Without a coordinator or player the intent is no autoplay, which pauses the page. Nothing is
// sent while another document is on its way, as the script would reach the outgoing one.
void SingletonPlayerWebView::syncAutoplayIntent()
{
    if (!m_handle || hasPendingOrInFlightDocument())
        return;
    const bool shouldAutoplay = m_coordinator && m_player && m_player->shouldAutoplayPlaybackDocument();
    const quint64 native = m_coordinator && m_player ? m_player->nativePlaybackGeneration() : 0;
    run(autoplayIntentSynchronizationScript(shouldAutoplay, native, m_documentGeneration.currentGeneration));
}

// --- Policy -------------------------------------------------------------------

bool SingletonPlayerWebView::allowsNavigation(const QUrl &url, bool isMainFrame,
                                              const std::optional<QUrl> &mainDocumentUrl, bool isFormSubmission)
{
    Q_UNUSED(isFormSubmission);
    // Subframes pass without a check; the generation rules concern only the page itself.
    if (!isMainFrame)
        return true;
    const auto &g = m_documentGeneration;
    if (WebPlaybackDocumentGeneration::isInternalBlankNavigation(url))
        return g.blankNavigationGeneration && WebPlaybackDocumentGeneration::blankGeneration(url) == g.blankNavigationGeneration;
    // Two kinds need no generation: the home page while nothing else is going on, and a change of
    // only the fragment, which loads no new document.
    if ((!m_currentVideoId && !g.pendingGeneration && !g.inFlightGeneration && isExpectedHomePreloadURL(url))
        || WebPlaybackDocumentGeneration::isFragmentOnlyNavigation(m_adapter->url(), url)) {
        noteTabNavigationStarted(url);
        return true;
    }
    // With a newer load reserved, or none in flight, no other main-frame navigation has a place.
    if (g.pendingGeneration || !g.inFlightGeneration)
        return false;
    const quint64 awaited = *g.inFlightGeneration;
    const auto q = WebPlaybackDocumentGeneration::generation(url);
    std::optional<quint64> m;
    if (mainDocumentUrl)
        m = WebPlaybackDocumentGeneration::generation(*mainDocumentUrl);
    // The URL and its main document name different loads, so the request cannot be assigned to
    // one.
    if (q && m && *q != *m)
        return false;
    if (!WebPlaybackDocumentGeneration::isAllowedPlaybackNavigationURL(url, playbackHost()))
        return false;
    bool accepted = false;
    // With no number on either side, the navigation is accepted only as a step away from the
    // committed intermediary page of the awaited generation.
    if (!q && !m) {
        accepted = g.committedIntermediaryGeneration == awaited
                   && WebPlaybackDocumentGeneration::isAllowedPlaybackNavigationURL(m_adapter->url(), playbackHost());
    } else {
        accepted = (q ? *q : *m) == awaited;
    }
    if (!accepted)
        return false;
    // The URL carries the awaited number itself and may go ahead unchanged.
    if (q == awaited) {
        noteTabNavigationStarted(url);
        return true;
    }
    // Re-bound: the copy carries the generation the link or redirect dropped.
    m_continuationGenerationsAwaitingStart.insert(awaited);
    WebPlaybackRequest request{url, mainDocumentUrl.value_or(QUrl()), {}};
    const auto copy = WebPlaybackDocumentGeneration::requestByBindingGeneration(request, awaited);
    if (!copy)
        return false;
    QPointer<SingletonPlayerWebView> self(this);
    const QUrl target = copy->url;
    // Queued rather than called, so the refusal returned below reaches the engine before the
    // replacement load starts. Example: 6 is awaited and a link has dropped its number; the link
    // is refused and then loaded as a copy that carries 6.
    QMetaObject::invokeMethod(
        this,
        [self, target, awaited] {
            if (self)
                self->startBoundNavigationContinuation(target, awaited);
        },
        Qt::QueuedConnection);
    return false;
}

// --- Messages and the content process ------------------------------------------

void SingletonPlayerWebView::didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                                               const QUrl &pageUrl)
{
    // Messages for other handlers are dropped, as are messages that arrive while there is no view
    // or multiplexer.
    if (handler != QLatin1String(kHandlerName) || !m_multiplexer || !m_handle)
        return;
    // The sender is described by values from the adapter, not by the message's own JSON, and is
    // handed to the multiplexer together with it.
    PlaybackBridgeSender sender;
    sender.webView = m_handle->item();
    sender.isMainFrame = isMainFrame;
    sender.pageUrl = pageUrl;
    m_multiplexer->didReceive(QByteArrayView(json), sender);
}

// Goes through the same entry as an outside report, with the current item as the view, so the
// identity check there passes.
void SingletonPlayerWebView::contentProcessDidTerminate()
{
    if (m_handle)
        recoverFromContentProcessTermination(m_handle->item());
}

} // namespace tamro
