// The player web view in a real offscreen engine, on the fixture player page
// served over TLS from loopback under the service's own host name.

#include "BridgeFakes.h"
#include "PlayerFixturePage.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/PlayerPageAdapter.h"
#include "platform/web/PlayerViewHost.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "support/LogCapture.h"
#include "support/TlsTestSupport.h"
#include "services/webplayback/PlayerPageScripts.h"
#include "services/webplayback/SingletonPlayerWebView.h"
#include "services/player/PlayerService.h"
#include "support/EventWait.h"
#include "support/FixtureServer.h"
// The web data store manager and its extension host.
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/WebDataStore.h"
#include "services/webkit/TamroWebExtensionHost.h"
#include "services/webkit/WebKitManager.h"
#include <QSettings>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <csignal>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::testing;

namespace webtest {

// The main function maps this name to the loopback address, so page scripts, cookies and match
// patterns see the real host name while the requests go to the fixture server.
const QString kServiceHost = QStringLiteral("music.youtube.com");

// The player as the web view sees it; the bridge's view of the player is the separate FakePlayer.
// Questions are answered from plain fields that a test may set, and requests are logged as text in
// the order they came.
class ViewPlayer final : public PlayerWebViewPlayer
{
public:
    QStringList calls;
    double ownVolume = 0.5;
    // False by default, so documents start with playback suppressed. A test that wants the page to
    // start by itself must set this before the document is built, because the intent is handed
    // over with the document.
    bool autoplay = false;
    // A value other than the usual 0 or 1, so it can be recognised where it returns: in
    // nativePlaybackGeneration of a STATE_UPDATE and as the third argument of the bridge's bind
    // call.
    quint64 nativeGeneration = 7;
    PlaybackPhase phase = PlaybackPhase::idle;
    bool stopping = false;
    std::optional<double> restoredSeek;

    double volume() const override { return ownVolume; }
    bool shouldAutoplayPlaybackDocument() const override { return autoplay; }
    quint64 nativePlaybackGeneration() const override { return nativeGeneration; }
    bool isStoppingPlayback() const override { return stopping; }
    PlaybackPhase playbackPhase() const override { return phase; }
    bool showingAd = false;
    bool isShowingAd() const override { return showingAd; }
    std::optional<Instant> lastAdPlaybackProgressAt() const override { return std::nullopt; }
    double lastNonAdContentProgress() const override { return 0; }
    std::optional<QString> lastNonAdContentVideoId() const override { return std::nullopt; }
    bool shouldResumeAfterInterruption() const override { return false; }
    std::optional<double> pendingRestoredSeekForWebRecovery(const QString &) const override { return std::nullopt; }
    // Keeps the value as well as the log entry, because the renderer recovery test compares the
    // number itself.
    void setPendingRestoredSeek(std::optional<double> seconds) override
    {
        restoredSeek = seconds;
        calls << QStringLiteral("pendingSeek=%1").arg(seconds ? QString::number(*seconds) : QStringLiteral("none"));
    }
    void beginRestoredPlaybackLoad(bool resume) override
    {
        calls << QStringLiteral("beginRestoredLoad(%1)").arg(resume ? "true" : "false");
    }
    // Completes without suspending and reports success, so the recovery after a dead renderer is
    // not held up by a queue advance.
    Task<bool> recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent) override
    {
        co_return true;
    }
    void deferRestoredPlaybackAfterNavigationFailure() override { calls << QStringLiteral("deferRestored"); }
    void syncWebQueue() override { calls << QStringLiteral("syncWebQueue"); }
};

// One message as it arrived from the page. The time is counted in milliseconds from the creation
// of the view, so differences between two messages are meaningful but the value alone is not a
// wall-clock time.
struct ReceivedMessage
{
    QJsonObject body;
    bool isMainFrame = false;
    qint64 atMs = 0;
};

// Records what the page posts before the bridge admits it.
class RecordingPlayerWebView final : public SingletonPlayerWebView
{
public:
    using SingletonPlayerWebView::SingletonPlayerWebView;
    // Kept in order of arrival and never trimmed, so messages of earlier documents stay in the
    // list; filter by generation when only the current document matters.
    QList<ReceivedMessage> messages;
    QElapsedTimer clock;

    // JSON numbers are doubles, hence the comparison as double. A message without a
    // documentGeneration reads as 0 and so does not match a real generation. Without the second
    // argument the messages of all documents are returned, oldest first.
    QList<ReceivedMessage> ofType(const QString &type, std::optional<quint64> generation = std::nullopt) const
    {
        QList<ReceivedMessage> result;
        for (const ReceivedMessage &m : messages)
            if (m.body.value(QStringLiteral("type")).toString() == type
                && (!generation || m.body.value(QStringLiteral("documentGeneration")).toDouble() == double(*generation)))
                result.append(m);
        return result;
    }

protected:
    // Recording comes before the base class handles the message, so what the bridge then drops is
    // still visible here. Tests compare the two: this list shows what the page sent, the fake
    // player's calls show what got through.
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override
    {
        messages.append({QJsonDocument::fromJson(json).object(), isMainFrame, clock.elapsed()});
        SingletonPlayerWebView::didReceiveMessage(handler, json, isMainFrame, pageUrl);
    }
};

// A web data store manager with one extension whose content script marks
// the pages of the service; its extension host records the tab notices with
// the pending URL each one left.
class NoCookiesDataStore final : public WebDataStore
{
public:
    // An empty store whose operations finish at once; the manager needs one, but the extension
    // tests do not depend on cookies.
    Task<QList<HttpCookie>> allCookies() override { co_return QList<HttpCookie>{}; }
    Task<void> setCookie(HttpCookie) override { co_return; }
    Task<void> deleteCookie(HttpCookie) override { co_return; }
    Task<void> deleteAllCookies() override { co_return; }
    Task<void> removeAllWebsiteData() override { co_return; }
};

class OneExtensionRegistry final : public WebExtensionRegistry
{
public:
    // Read when the manager asks for the URLs, so it has to be set before the manager is created.
    QUrl folder;
    QList<QPair<QString, QUrl>> resolvedURLs() const override { return {{QStringLiteral("marker"), folder}}; }
    QList<ManagedExtensionRecord> pageRecords() const override { return {}; }
};

// Members are destroyed in reverse order, so the manager goes before the store, the registry and
// the persistence it was given by reference or pointer. The directory comes first because the
// settings and the cookie file take their paths from it.
struct ExtensionManagerHarness
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InMemorySecretItemStore box;
    CookiePersistence persistence{box, settings, Clock::system(), AuthCookieDomains{},
                                  dir.filePath(QStringLiteral("cookies.dat"))};
    NoCookiesDataStore store;
    OneExtensionRegistry registry;
    std::unique_ptr<WebKitManager> manager;
    // A plain observing pointer. Ownership goes to whoever called the factory, so it is null until
    // a host has been made and must not be used after that owner is gone.
    TamroWebExtensionHost *host = nullptr;
    // "<mask> <pending URL or none>" per notice.
    QStringList notices;

    ExtensionManagerHarness()
    {
        // The extension is written to disk before the registry names its folder and before the
        // manager exists, so the manifest and script are complete when loading begins.
        QDir(dir.path()).mkpath(QStringLiteral("marker"));
        const auto write = [this](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(QStringLiteral("marker/") + name));
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
        };
        write(QStringLiteral("manifest.json"),
              R"({"manifest_version": 3, "name": "Marker", "version": "1", "content_scripts": [)"
              R"({"matches": ["https://music.youtube.com/*"], "js": ["marker.js"], "run_at": "document_end"}]})");
        // The script leaves a mark on the document element. The DOM is shared between script
        // worlds, so a test can read the attribute from the page's own world.
        write(QStringLiteral("marker.js"), "document.documentElement.setAttribute('data-marker-extension', 'ran');");
        registry.folder = QUrl::fromLocalFile(dir.filePath(QStringLiteral("marker")));
        WebKitManager::Options options;
        options.restoresCookies = false;
        options.extensionRegistry = &registry;
        // The factory reads the manager member when it is called. That member is filled only after
        // the WebKitManager constructor has returned, so the factory has to be called later, when
        // a view asks for a host.
        options.makeExtensionHost = [this]() -> std::unique_ptr<WebExtensionHost> {
            auto made = std::make_unique<TamroWebExtensionHost>(manager->webExtensionController());
            host = made.get();
            // The new host is both sender and context of the connection, so the connection ends
            // with the host itself.
            QObject::connect(made.get(), &TamroWebExtensionHost::tabPropertiesChanged, made.get(),
                             [this](WebExtensionHostedWebViewRole role, unsigned properties) {
                                 // A notice may arrive for a role without a tab; it is then noted
                                 // as having no pending URL. The URL is read at the moment of the
                                 // notice, as it may change with the next one.
                                 const TamroWebExtensionTab *tab = host->tab(role);
                                 const auto pending = tab ? tab->pendingNavigationURL : std::nullopt;
                                 notices << QStringLiteral("%1 %2").arg(properties).arg(
                                     pending ? pending->toString() : QStringLiteral("none"));
                             });
            return made;
        };
        manager = std::make_unique<WebKitManager>(store, persistence.writeQueue(), persistence.restorePolicy(),
                                                  nullptr, Clock::system(), options);
    }
};

// An HTML answer that is sent at once and in full; callers that need a delay or a held connection
// change the returned value.
FixtureResponse html(const QByteArray &body, int status = 200)
{
    return {status, body, {{"Content-Type", "text/html; charset=utf-8"}}, 0, false};
}

// The fixture page cut before its own script: the server sends the head (with
// a record of every play() call: the position and the media generation the
// page scripts bound) and the video element, and holds the rest until the
// test finishes the answer, so the document commits and keeps loading.
QByteArray heldPageHead()
{
    // Works on a copy. The wrapper around play() sits at the very start of the head, so it is in
    // place before the page or the view's own scripts can call play().
    QByteArray page = kPlayerFixturePage;
    page.replace("<head>", "<head><script>window.fixturePlays = []; (function () { "
                           "var play = HTMLMediaElement.prototype.play; "
                           "HTMLMediaElement.prototype.play = function () { window.fixturePlays.push({ at: this.currentTime, "
                           "generation: Number(this.__tamroMediaGeneration) || 0 }); return play.call(this); }; "
                           "})();</script>");
    // The cut is made at a script tag directly followed by a line break. The script inserted above
    // has its code on the same line as the tag, so it is not mistaken for the fixture's own
    // script.
    return page.left(page.indexOf("<script>\n"));
}

QByteArray heldPageTail()
{
    // Cut at the same marker from the unchanged page, so head and tail together give the complete
    // fixture page plus the recorder.
    return kPlayerFixturePage.mid(kPlayerFixturePage.indexOf("<script>\n"));
}

// Critical messages, kept so a test can wait for a logged failure.
QStringList &criticalMessages()
{
    // Shared by all tests of the run and not cleared between them, so a test that checks for the
    // absence of a message has to empty it first.
    static QStringList messages;
    return messages;
}

QtMessageHandler previousMessageHandler = nullptr;

// Messages are passed on after recording, so the test framework's own handler still prints them
// and still sees the expected ones. The pointer is null when no handler was replaced.
void keepCriticalMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg)
        criticalMessages().append(message);
    if (previousMessageHandler)
        previousMessageHandler(type, context, message);
}

// A shown window with a host for the view in video display.
struct ShownVideoHost
{
    // Declared before the host, which is built on the window's content item and must be destroyed
    // before it.
    QQuickWindow window;
    PlayerViewHost host{window.contentItem()};

    ShownVideoHost()
    {
        // The window is really shown and the host given a size, since video display sizes the view
        // after its host.
        window.resize(640, 360);
        window.show();
        host.setSize(QSizeF(640, 360));
    }
};

} // namespace webtest

// Makes the strategy usable as a column type for the test data. The macro has to stand outside all
// namespaces and before the first use of the type.
Q_DECLARE_METATYPE(tamro::PlayerWebView::VideoLoadStrategy)

using namespace webtest;

// The server, engine, profile and parking window are expensive and serve the whole run; the view
// and its two players are made anew by makeView() in each test. A usual test builds the view,
// waits for the home page, starts a load, waits until it has settled and then looks at three
// places: the messages the page sent, the calls the fakes recorded, and values read out of the
// page by script. Page scripts run in real time, so absences are checked after a fixed wait.
class SingletonPlayerWebViewTest : public QObject
{
    Q_OBJECT

private:
    // Holds the profile's data and cache. Being the first member it is destroyed last, after the
    // profile has been deleted in cleanupTestCase().
    QTemporaryDir m_dir;
    // Plain pointers, because the order of deletion matters and is written out in
    // cleanupTestCase(): the view first, then window and engine, and the profile last, after
    // everything that used it.
    QQmlEngine *m_engine = nullptr;
    HiddenWebWindow *m_window = nullptr;
    QQuickWebEngineProfile *m_profile = nullptr;
    FixtureServer m_server;
    // Declared before the view, which holds plain pointers to both players, so the view is
    // destroyed first.
    std::unique_ptr<FakePlayer> m_bridgePlayer;
    std::unique_ptr<ViewPlayer> m_player;
    std::unique_ptr<RecordingPlayerWebView> m_view;
    // The manager views are built with, when a test sets one.
    QPointer<WebKitManager> m_webKitManager;

    // The port is known only once the server listens, so this is valid from initTestCase() on.
    QUrl origin() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(kServiceHost);
        url.setPort(m_server.port());
        return url;
    }

    void makeView(Clock *clock = nullptr)
    {
        // The old view goes first: it still points at the players that the next two lines replace.
        m_view.reset();
        m_bridgePlayer = std::make_unique<FakePlayer>();
        m_player = std::make_unique<ViewPlayer>();
        PlayerWebViewEnvironment environment;
        environment.engine = m_engine;
        environment.persistentProfile = m_profile;
        // The place a view returns to when it has no host of its own, so that it stays inside some
        // window.
        environment.parkingHost = m_window->host();
        environment.serviceOrigin = origin();
        environment.webKitManager = m_webKitManager;
        // A test may pass its own clock to drive the view's deadlines by hand. That affects the
        // native side only; timers inside the page go on in real time.
        m_view = std::make_unique<RecordingPlayerWebView>(environment, clock ? *clock : Clock::system());
        // Started before anything is loaded, so every recorded message has a valid time.
        m_view->clock.start();
        // Must come before the first document, whose volume, autoplay intent and playback
        // generation are asked from the player.
        m_view->setPlayer(m_bridgePlayer.get(), m_player.get());
    }

    // Waits for the home preload to commit, settle and finish loading: the
    // view's own start-up scripts have run before a test's.
    void buildAndSettle()
    {
        // A failed check here leaves only this helper: the test is marked as failed, but the
        // calling function goes on with its next line.
        QVERIFY(m_view->getWebView(false));
        // Three conditions, because each can be true alone: nothing is pending before a load has
        // begun, a document can be committed while it is still loading, and the loading flag can
        // be off before the engine has started.
        QVERIFY(waitUntil([&] {
            return settled() && m_view->committedDocumentID() && !m_view->handle()->item()->property("loading").toBool();
        }, 20000));
    }

    // A new document for `videoId`: the first request may take the router,
    // the same id again with a forced full page never does.
    quint64 fullLoad(const QString &videoId)
    {
        // On a settled page the router can take this request, and then no document is in flight.
        // By now the view knows videoId as its current video, so the second request with the
        // forcing strategy counts as the same video and starts a document.
        m_view->loadVideo(videoId, PlayerWebView::VideoLoadStrategy::standard);
        if (!m_view->documentGeneration().inFlightGeneration)
            m_view->loadVideo(videoId, PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId);
        // Returns 0 when no document was started, which callers rule out with a check for a value
        // above 0. Generations handed out are larger than 0.
        return m_view->documentGeneration().inFlightGeneration.value_or(0);
    }

    // Says that no document is waiting or in flight. It does not say that the page has finished
    // loading, nor which document is shown, so most waits combine it with a second condition.
    bool settled() const { return !m_view->hasPendingOrInFlightDocument(); }

    // Keeps every audio context the page opens from now on in fixtureContexts.
    void recordAudioContexts()
    {
        // A constructor function that returns an object makes that object the result of new, so
        // the page gets a genuine context. Contexts opened before this call are not in the list.
        evaluate(QStringLiteral("(function () { window.fixtureContexts = []; var Original = window.AudioContext; "
                                "window.AudioContext = function () { var c = new Original(); "
                                "window.fixtureContexts.push(c); return c; }; return true; })()"));
    }

    std::optional<QString> evaluate(const QString &script)
    {
        // Runs in world 0, the page's own. The answer is JSON text: a string comes back with its
        // quotes, a number or boolean bare, and nothing at all when the script gave no answer in
        // time. The system clock is used even when the view has a manual one, so the limit of 5
        // seconds still runs.
        return runSync(m_view->handle()->evaluateJavaScript(script, 0, std::chrono::seconds(5), Clock::system()), 8000);
    }

    // Installs the fixture's routes. What /watch answers depends on how the video id begins, so a
    // test picks a behaviour by its choice of id. It is also called again by a test that has
    // replaced a route, and then starts with no id having consented.
    void initTestCaseHandlers()
    {
        // The port is baked into the redirect targets below, so the server must be listening
        // before this is called.
        const QByteArray port = QByteArray::number(m_server.port());
        // The consent page sends the visitor back to the watch page, without the generation.
        auto consented = std::make_shared<QSet<QString>>();
        m_server.setHandler(QStringLiteral("/consent"), [port, consented](const RecordedRequest &request) {
            const QByteArray id = request.query.queryItemValue(QStringLiteral("v")).toUtf8();
            // Noted before the page is sent, so the return to /watch is let through whatever it
            // carries in its query.
            consented->insert(QString::fromUtf8(id));
            return html("<html><body>consent<script>setTimeout(function () { location.href = "
                        "'https://music.youtube.com:" + port + "/watch?v=" + id + "'; }, 50);</script></body></html>");
        });
        m_server.setHandler(QStringLiteral("/"), [](const RecordedRequest &) { return html(kPlayerFixturePage); });
        // Half a second long, for tests that need a medium to reach its end soon.
        m_server.setHandler(QStringLiteral("/media/short.wav"), [](const RecordedRequest &) {
            return FixtureResponse{200, silentWav(0.5), {{"Content-Type", "audio/wav"}}, 0, false};
        });
        // Long enough to be still playing after the six-second wait of the keep-alive test.
        m_server.setHandler(QStringLiteral("/media/long.wav"), [](const RecordedRequest &) {
            return FixtureResponse{200, silentWav(12), {{"Content-Type", "audio/wav"}}, 0, false};
        });
        m_server.setHandler(QStringLiteral("/watch"), [port, consented](const RecordedRequest &request) {
            const QString id = request.query.queryItemValue(QStringLiteral("v"));
            if (id.startsWith(QLatin1String("missing")))
                return html("<html><body>not here</body></html>", 404);
            // Redirects only a first request that carries the generation parameter. The consent
            // page's way back is marked as consented, so there is no second trip.
            if (id.startsWith(QLatin1String("consent")) && !consented->contains(id)
                && request.query.hasQueryItem(WebPlaybackDocumentGeneration::parameterName()))
                return FixtureResponse{302, {}, {{"Location", "https://consent.youtube.com:" + port + "/consent?v=" + id.toUtf8()}}, 0, false};
            // Ids of this kind get a page that tries to rewrite the messages about itself; the
            // test then checks that neither the address nor the generation 999 is believed.
            if (id.startsWith(QLatin1String("forge"))) {
                // A page that reads every message the shim sends through its
                // own JSON.stringify and makes the first one name another
                // address and generation.
                QByteArray page = kPlayerFixturePage;
                page.replace("<head>", "<head><script>(function () { var original = JSON.stringify; "
                                       "JSON.stringify = function (value) { try { if (value && value.args && "
                                       "value.args[1] === 'hello') { window.fixtureToken = value.args[0]; "
                                       "value.args[2] = 'https://music.youtube.com:" + port + "/watch?v=forged"
                                       "&tamroDocumentGeneration=999#tamroDocumentGeneration=999'; } } catch (e) {} "
                                       "return original.apply(this, arguments); }; })();</script>");
                return html(page);
            }
            if (id.startsWith(QLatin1String("held"))) {
                FixtureResponse held = html(heldPageHead());
                // Without a declared length the browser renders what it has while the connection
                // stays open. That gives a document that is committed but still loading until
                // finishHeldAnswers() sends the rest.
                held.framing = FixtureResponse::Framing::untilClose;
                held.holdOpen = true;
                return held;
            }
            // The answer is delayed by 1500 ms, which leaves time to act while the old document is
            // still shown.
            if (id.startsWith(QLatin1String("slow")))
                return FixtureResponse{200, kPlayerFixturePage, {{"Content-Type", "text/html; charset=utf-8"}}, 1500, false};
            // The redirect target carries neither the parameter nor a fragment. A browser then
            // keeps the fragment of the address it came from, so that is the one place where the
            // generation survives. The second request lacks the parameter and is answered
            // normally.
            if (id.startsWith(QLatin1String("moved"))
                && request.query.hasQueryItem(WebPlaybackDocumentGeneration::parameterName()))
                return FixtureResponse{302, {}, {{"Location", "/watch?v=" + id.toUtf8()}}, 0, false};
            return html(kPlayerFixturePage);
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const auto tls = makeLoopbackTls();
        QVERIFY2(tls, "openssl could not make a certificate");
        // Listening comes before the handlers, which need the port.
        QVERIFY(m_server.listenTls(tls->server));
        initTestCaseHandlers();
        // Paths without a route get three seconds of silence. That covers the media of any video
        // id and is the reason why a snapshot is expected to have a duration of about 3.0.
        m_server.setDefaultResponse({200, silentWav(3), {{"Content-Type", "audio/wav"}}, 0, false});
        m_profile = createPersistentWebProfile({m_dir.filePath(QStringLiteral("data")), m_dir.filePath(QStringLiteral("cache"))});
        m_engine = new QQmlEngine;
        m_window = new HiddenWebWindow;
        // The returned handler is kept so that messages can be passed on to it.
        previousMessageHandler = qInstallMessageHandler(keepCriticalMessages);
    }

    // Runs after each test, also a failed one, so no page of one test goes on loading or posting
    // during the next.
    void cleanup() { m_view.reset(); }

    // The order is binding: no view may be left when the window and engine go, and the profile has
    // to outlive the pages that used it.
    void cleanupTestCase()
    {
        m_view.reset();
        delete m_window;
        delete m_engine;
        delete m_profile;
    }

    // The argument of getWebView() chooses between the normal and the cookie-free data store.
    // Asking for the same choice returns the existing view; asking for the other replaces it,
    // since a view cannot change its store.
    void sameChoiceKeepsTheViewAndAlternatingReplacesItInTheSameHost()
    {
        makeView();
        PlayerViewHost host;
        host.setParentItem(m_window->host());
        host.setSize(QSizeF(320, 200));
        QObject *first = m_view->getWebView(false);
        QVERIFY(first);
        m_view->ensureInHierarchy(&host);
        QCOMPARE(m_view->getWebView(false), first);
        // Watches the first view. It has to be null as soon as the second call returns, so that
        // two players never exist side by side.
        QPointer<QObject> guard(first);
        QObject *second = m_view->getWebView(true);
        QVERIFY(second);
        QVERIFY(guard.isNull());
        // The replacement is put where the old view was, without another ensureInHierarchy() call.
        QCOMPARE(qobject_cast<QQuickItem *>(second)->parentItem(), &host);
        QCOMPARE(m_view->usesCookieFreeDataStore(), std::optional<bool>(true));
        QVERIFY(m_view->getWebView(false) != second);
        QCOMPARE(m_view->handle()->item()->parentItem(), &host);
    }

    // The host is created on the heap so that it can be deleted while it holds the view.
    void aDestroyedHostParksTheView()
    {
        makeView();
        auto *host = new PlayerViewHost;
        host->setParentItem(m_window->host());
        m_view->getWebView(false);
        m_view->ensureInHierarchy(host);
        QCOMPARE(m_view->handle()->item()->parentItem(), host);
        delete host;
        // An item is not meant to go down with the host it was placed in: the view has to leave
        // the host before its destruction and return to the parking place.
        QVERIFY(m_view->handle()->item());
        QCOMPARE(m_view->handle()->item()->parentItem(), m_window->host());
        QCOMPARE(m_view->currentContainer(), nullptr);
    }

    // Checks the whole way of a message once: sent by the page, recorded with its generation,
    // matched to the committed document and finally seen by the bridge's player.
    void homePreloadCommitsAndItsMessagesPass()
    {
        makeView();
        buildAndSettle();
        QVERIFY(m_view->hasStartedHomePreload());
        const quint64 current = m_view->documentGeneration().currentGeneration;
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("AIRPLAY_STATUS"), current).isEmpty(); }, 10000));
        const ReceivedMessage airPlay = m_view->ofType(QStringLiteral("AIRPLAY_STATUS"), current).first();
        QVERIFY(airPlay.isMainFrame);
        // The page's document ID and the one noted at the commit must be the same number; this
        // ties the message to the document and not just to the generation.
        QCOMPARE(qint64(airPlay.body.value(QStringLiteral("documentID")).toDouble()), *m_view->committedDocumentID());
        QVERIFY(waitUntil([&] { return m_bridgePlayer->calls.contains(QStringLiteral("airPlay=false")); }, 5000));
    }

    // Two loads in a row: the second replaces the first before it lands, and no state message of
    // the first may turn up under its generation.
    void fullLoadCommitsTheNewDocumentAndDropsTheOld()
    {
        makeView();
        buildAndSettle();
        const quint64 firstGeneration = fullLoad(QStringLiteral("first"));
        QVERIFY(firstGeneration > 0);
        // A document is on its way: no router for the next id.
        m_view->loadVideo(QStringLiteral("second"), PlayerWebView::VideoLoadStrategy::standard);
        QVERIFY(m_view->documentGeneration().inFlightGeneration > firstGeneration);
        QVERIFY(waitUntil([&] { return settled() && m_view->committedDocumentID(); }, 20000));
        const quint64 current = m_view->documentGeneration().currentGeneration;
        QVERIFY(current > firstGeneration);
        // The generation travels in the document's own address, which is how a commit is matched
        // to the request that caused it.
        QCOMPARE(WebPlaybackDocumentGeneration::generation(m_view->handle()->url()), std::optional<quint64>(current));
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("second")));
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("STATE_UPDATE"), current).isEmpty(); }, 10000));
        // Looks at the raw messages, so it shows that the first document did not send one, not
        // merely that one was filtered out.
        QVERIFY(m_view->ofType(QStringLiteral("STATE_UPDATE"), firstGeneration).isEmpty());
        const QJsonObject update = m_view->ofType(QStringLiteral("STATE_UPDATE"), current).last().body;
        QCOMPARE(update.value(QStringLiteral("videoId")).toString(), QStringLiteral("second"));
        QCOMPARE(update.value(QStringLiteral("nativePlaybackGeneration")).toDouble(), 7.0);
        // The call reads bind(document generation, media generation, native generation, video):
        // media 1 is the first medium of the new document and 7 comes from ViewPlayer.
        const bool applied = waitUntil([&] {
            for (const QString &call : m_bridgePlayer->calls)
                if (call == QStringLiteral("bind(%1,1,7,second)").arg(current))
                    return true;
            return false;
        }, 10000);
        QVERIFY2(applied, qPrintable(m_bridgePlayer->calls.join(QLatin1Char(' '))));
        // The committed document was told the autoplay intent.
        QCOMPARE(evaluate(QStringLiteral("window.__tamroBlockAutoplay")), std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(evaluate(QStringLiteral("window.__tamroTargetVolume")), std::optional<QString>(QStringLiteral("0.5")));
    }

    void aFullLoadSupersedesThePendingHomePreload_data()
    {
        QTest::addColumn<bool>("homeStarted");
        // At once: the engine has not begun the home load, a stop cannot
        // cancel it, and the view's URL is already the home page's.
        QTest::newRow("at once") << false;
        QTest::newRow("home load under way") << true;
    }

    // The first load on a fresh view, before the home page it preloads has
    // committed: the watch page replaces it and lands.
    void aFullLoadSupersedesThePendingHomePreload()
    {
        QFETCH(bool, homeStarted);
        makeView();
        QVERIFY(m_view->getWebView(false));
        QVERIFY(m_view->hasStartedHomePreload());
        // Kept in order to show later that the watch page received a newer generation and that the
        // home page sent nothing under this one.
        const quint64 home = m_view->documentGeneration().inFlightGeneration.value_or(0);
        QVERIFY(home > 0);
        // Waits for the moment between the start of the home load and its commit; the second check
        // makes sure the commit has not already happened, which would make this an ordinary load.
        if (homeStarted) {
            QVERIFY(waitUntil([&] { return m_view->handle()->item()->property("loading").toBool(); }, 10000));
            QVERIFY(!m_view->committedDocumentID());
        }
        m_view->loadVideo(QStringLiteral("early"), PlayerWebView::VideoLoadStrategy::standard);
        // Without a committed page there is no router to ask, so the request has to become a full
        // load even with the standard strategy.
        QVERIFY(!m_view->pendingRouterNavigation());
        const quint64 generation = m_view->documentGeneration().inFlightGeneration.value_or(0);
        QVERIFY(generation > home);
        const bool landed = waitUntil([&] { return settled() && m_view->committedDocumentID(); }, 20000);
        QVERIFY2(landed, qPrintable(QStringLiteral("in flight %1, url %2")
                                        .arg(m_view->documentGeneration().inFlightGeneration.value_or(0))
                                        .arg(m_view->handle()->url().toString())));
        // Exactly the generation handed out by loadVideo(): the home load's end must not cause
        // another one to be issued.
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("early")));
        const QUrl url = m_view->handle()->url();
        QCOMPARE(url.path(), QStringLiteral("/watch"));
        QCOMPARE(WebPlaybackDocumentGeneration::generation(url), std::optional<quint64>(generation));
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).isEmpty(); }, 10000));
        QCOMPARE(m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).last().body.value(QStringLiteral("videoId")).toString(),
                 QStringLiteral("early"));
        QVERIFY(m_view->ofType(QStringLiteral("STATE_UPDATE"), home).isEmpty());
    }

    // The server's redirect loses the query parameter, so the commit can only be matched through
    // the fragment.
    void aRedirectDroppingTheQueryCommitsFromTheFragment()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = fullLoad(QStringLiteral("moved1"));
        QVERIFY(generation > 0);
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("moved1")));
        const QUrl url = m_view->handle()->url();
        // Makes sure the redirect really removed the parameter; otherwise the test would pass by
        // the ordinary way.
        QVERIFY2(!url.query().contains(WebPlaybackDocumentGeneration::parameterName()), qPrintable(url.toString()));
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).isEmpty(); }, 10000));
    }

    void aConsentHopIsReboundAndLands()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = fullLoad(QStringLiteral("consent1"));
        QVERIFY(generation > 0);
        // The path is part of the condition because the consent page itself could look settled.
        QVERIFY(waitUntil([&] { return settled() && m_view->handle()->url().path() == u"/watch"; }, 20000));
        // The detour through another host does not use up the request: the page that finally lands
        // has the generation that loadVideo() was given, and its address carries it again although
        // the consent page's link did not.
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("consent1")));
        QCOMPARE(WebPlaybackDocumentGeneration::generation(m_view->handle()->url()), std::optional<quint64>(generation));
        // Shows that the detour took place and was not skipped by the server.
        QVERIFY(!m_server.requestsTo(QStringLiteral("/consent")).isEmpty());
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).isEmpty(); }, 10000));
    }

    // The answer 404 is a page that loads, so it has to be recognised as a failure. The player is
    // told to put off its restored playback, and the current video is forgotten.
    void aMissingWatchPageFailsToAFreshGeneration()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = fullLoad(QStringLiteral("missing1"));
        QVERIFY(generation > 0);
        QVERIFY(waitUntil([&] { return m_player->calls.contains(QStringLiteral("deferRestored")); }, 20000));
        QVERIFY(settled());
        // A fresh generation makes anything the failed document may still send out of date.
        QVERIFY(m_view->documentGeneration().currentGeneration > generation);
        QCOMPARE(m_view->currentVideoId(), std::nullopt);
    }

    void aPageScriptCannotSendTheMainFrameAway()
    {
        makeView();
        buildAndSettle();
        const QUrl before = m_view->handle()->url();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // The page's own attempt to leave, as opposed to a load asked for by the view.
        evaluate(QStringLiteral("window.location.href = 'https://elsewhere.test/'; true"));
        // A refused navigation gives no signal to wait for, so the test waits long enough for a
        // permitted one to have shown.
        spinFor(1500);
        QCOMPARE(m_view->handle()->url(), before);
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QVERIFY(settled());
    }

    // With a settled page the standard strategy moves the video within the document: the router is
    // called once, no document goes into flight, and the navigation stays pending until it is
    // confirmed for that video.
    void routerNavigationMovesTheLoadedPage()
    {
        makeView();
        buildAndSettle();
        // Drops the requests of the home load, so the list later holds only what the routing
        // caused.
        m_server.clearRequests();
        LogCapture log;
        m_view->loadVideo(QStringLiteral("routed"), PlayerWebView::VideoLoadStrategy::standard);
        QVERIFY(m_view->pendingRouterNavigation());
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.fixtureRouterCalls")) == QStringLiteral("1"); }, 10000));
        QVERIFY(settled());
        QVERIFY(m_view->isRouterNavigationPending(QStringLiteral("routed")));
        // Confirmed by the test itself here; the bridge does this when it applies a report of the
        // video.
        m_view->confirmRouterNavigationIfNeeded(QStringLiteral("routed"));
        QVERIFY(!m_view->pendingRouterNavigation());
        QCOMPARE(m_view->handle()->url().path(), QStringLiteral("/watch"));
        // The routed track's media is the only fetch: no page icon beside it.
        const auto paths = [&] {
            QStringList seen;
            for (const RecordedRequest &request : m_server.requests())
                seen.append(request.path);
            return seen;
        };
        QVERIFY(waitUntil([&] { return paths().contains(QStringLiteral("/media/routed.wav")); }, 10000));
        // Gives an unwanted icon request time to arrive after the media request before its absence
        // is checked.
        spinFor(300);
        QVERIFY2(!paths().contains(QStringLiteral("/favicon.ico")), qPrintable(paths().join(u' ')));
        // Video ids are named at debug only.
        QVERIFY(log.contains(QStringLiteral("Router navigation started for video: routed"), QtDebugMsg));
        QCOMPARE(log.shownAtInfo(QStringLiteral("routed")), QStringList());
    }

    // A routed video left unstarted on a wireless target is asked for once
    // more: a second after it stalls, or soon after the player's error 150.
    void anUnstartedWirelessTargetIsRoutedOnceMore_data()
    {
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<bool>("error150");
        QTest::addColumn<int>("calls");
        QTest::newRow("stalled for a second") << true << false << 2;
        QTest::newRow("error 150") << true << true << 2;
        QTest::newRow("not wireless") << false << false << 1;
    }

    // The page is made to look stuck: it names the requested video, but its player keeps answering
    // -1, which is the unstarted state. Each routing is recorded with its time, so both the number
    // and the spacing can be checked.
    void anUnstartedWirelessTargetIsRoutedOnceMore()
    {
        QFETCH(bool, wireless);
        QFETCH(bool, error150);
        QFETCH(int, calls);
        makeView();
        buildAndSettle();
        // The player names the requested video and never starts it.
        evaluate(QStringLiteral(
                     "(function () { var v = document.querySelector('video'); if (%1) { "
                     "Object.defineProperty(v, 'webkitCurrentPlaybackTargetIsWireless', { value: true }); } "
                     "document.querySelector('ytmusic-player').playerApi.getPlayerState = function () { return -1; }; "
                     "window.fixtureSetVideoId('stuck-air'); window.fixtureRouted = []; "
                     "var app = document.querySelector('ytmusic-app'); var resolve = app.resolveCommand; "
                     "app.resolveCommand = function (c) { window.fixtureRouted.push(Date.now()); return resolve(c); }; "
                     "return true; })()")
                     .arg(wireless ? QStringLiteral("true") : QStringLiteral("false")));
        m_view->loadVideo(QStringLiteral("stuck-air"), PlayerWebView::VideoLoadStrategy::standard);
        const QString routed = QStringLiteral("window.fixtureRouted.length");
        QVERIFY(waitUntil([&] { return evaluate(routed) == QStringLiteral("1"); }, 10000));
        // The time of the error is noted in the page just before the event is fired, so both time
        // stamps come from the same clock.
        if (error150)
            evaluate(QStringLiteral("window.fixtureErrorAt = Date.now(); window.fixtureFirePlayerEvent('onError', 150); true"));
        // Without a wireless target a stalled video is left alone. The wait of 1.8 seconds lies
        // well past the one second after which the other case would have routed again.
        if (calls == 1) {
            spinFor(1800);
            QCOMPARE(evaluate(routed), std::optional<QString>(QStringLiteral("1")));
            return;
        }
        QVERIFY(waitUntil([&] { return evaluate(routed) == QStringLiteral("2"); }, 5000));
        // After an error the repeat has to come within one second of it; without one it has to
        // wait at least a second from the first routing.
        const QString waited = error150 ? QStringLiteral("window.fixtureRouted[1] - window.fixtureErrorAt < 1000")
                                        : QStringLiteral("window.fixtureRouted[1] - window.fixtureRouted[0] >= 1000");
        QCOMPARE(evaluate(waited), std::optional<QString>(QStringLiteral("true")));
        // One repeat is the limit, so the count must stay at 2.
        spinFor(600);
        QCOMPARE(evaluate(routed), std::optional<QString>(QStringLiteral("2")));
    }

    // The first update of a window goes out at once; a further one asked for during the window is
    // sent at its end. Two requests 100 ms apart thus give two messages about half a second apart.
    void ordinaryUpdatesAreCoalescedIntoATrailingOne()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Let start-up updates pass the window.
        spinFor(700);
        const qsizetype before = m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).size();
        evaluate(QStringLiteral("window.__tamroSendUpdate(false); setTimeout(function () { window.__tamroSendUpdate(false); }, 100); true"));
        QVERIFY(waitUntil([&] { return m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).size() >= before + 2; }, 3000));
        spinFor(700);
        const auto updates = m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).mid(before);
        // Two and no more: the second request was put off, not sent at once and then repeated.
        QCOMPARE(updates.size(), 2);
        // Measured by the page's own time stamps, so delays on the way to the native side do not
        // distort it. A gap below 450 ms would mean the second update was not held back.
        const double gap = updates[1].body.value(QStringLiteral("eventIssuedAtMilliseconds")).toDouble()
                           - updates[0].body.value(QStringLiteral("eventIssuedAtMilliseconds")).toDouble();
        QVERIFY2(gap >= 450 && gap < 700, qPrintable(QString::number(gap)));
    }

    // Cancelling is not a failure: the generation moves on and the video is forgotten, but the
    // player must not be told to put off a restored playback.
    void cancelPendingPlaybackAbandonsTheLoad()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = fullLoad(QStringLiteral("cancelled"));
        QVERIFY(generation > 0);
        runSync(m_view->cancelPendingPlayback(), 8000);
        QVERIFY(settled());
        QVERIFY(m_view->documentGeneration().currentGeneration > generation);
        QCOMPARE(m_view->currentVideoId(), std::nullopt);
        // Time for the abandoned document to arrive and speak, if the stop had not worked.
        spinFor(1500);
        QVERIFY(m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).isEmpty());
        QVERIFY(!m_player->calls.contains(QStringLiteral("deferRestored")));
    }

    void aKilledRendererReloadsThePausedTrackAtItsPosition()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("abc"));
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("abc"); }, 20000));
        const quint64 before = m_view->documentGeneration().currentGeneration;
        // What is restored follows the player's state at the crash: paused means the reload must
        // not resume, hence the false in beginRestoredLoad(false).
        m_player->phase = PlayerWebViewPlayer::PlaybackPhase::paused;
        // The position is taken from the native player, because the page that knew it is gone; it
        // returns as the pending seek of 95 seconds.
        m_bridgePlayer->ownProgress = 95;
        m_bridgePlayer->currentTrack = QStringLiteral("abc");
        const qint64 pid = m_view->handle()->renderProcessPid();
        // Needed before the signal below: kill() reads 0 as the caller's own process group and -1
        // as every process it may reach.
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(waitUntil([&] { return m_player->calls.contains(QStringLiteral("beginRestoredLoad(false)")); }, 10000));
        QCOMPARE(m_player->restoredSeek, std::optional<double>(95));
        // The reload is a new document with a larger generation, so late messages of the dead one
        // cannot be taken for its own.
        QVERIFY(waitUntil([&] { return settled() && m_view->documentGeneration().currentGeneration > before; }, 20000));
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(QUrlQuery(m_view->handle()->url()).queryItemValue(QStringLiteral("v")), QStringLiteral("abc"));
    }

    // Moving an item between windows must not reload the page. A marker in the page, the
    // generation and the number of requests are each compared before and after.
    void movingBetweenHostsKeepsTheDocument()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("hosted"));
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("hosted"); }, 20000));
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        evaluate(QStringLiteral("window.__fixtureMarker = 42; true"));
        // Taken after the load has settled, so a later increase can only come from the moves.
        const int requests = m_server.requestsTo(QStringLiteral("/watch")).size();

        QQuickWindow main;
        QQuickWindow video;
        PlayerViewHost mainHost(main.contentItem());
        // On the heap, because it is deleted in the middle of the test after the view has left it.
        auto *videoHost = new PlayerViewHost(video.contentItem());
        videoHost->setSize(QSizeF(640, 360));
        m_view->ensureInHierarchy(&mainHost);
        // Hidden display keeps the view at one by one pixel instead of removing it, so the page
        // goes on running.
        QCOMPARE(m_view->handle()->item()->size(), QSizeF(1, 1));
        m_view->ensureInHierarchy(videoHost);
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::video);
        // In video display the view takes the size of its host, and the next step shows that it
        // follows when the host is resized. The mini player has a fixed size of 160 by 90 whatever
        // the host measures.
        QCOMPARE(m_view->handle()->item()->size(), QSizeF(640, 360));
        videoHost->setSize(QSizeF(800, 450));
        QCOMPARE(m_view->handle()->item()->size(), QSizeF(800, 450));
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::miniPlayer);
        QCOMPARE(m_view->handle()->item()->size(), QSizeF(160, 90));
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::hidden);
        // The view moves out before its host is deleted, so this checks an orderly change and not
        // the rescue of a view in a dying host.
        m_view->ensureInHierarchy(&mainHost);
        delete videoHost;
        QCOMPARE(m_view->handle()->item()->parentItem(), &mainHost);

        QCOMPARE(evaluate(QStringLiteral("window.__fixtureMarker")), std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_server.requestsTo(QStringLiteral("/watch")).size(), requests);
        // Leaving the window parks the view rather than leaving it windowless.
        mainHost.setParentItem(nullptr);
        // A host that has left its window no longer holds the view in one, so the view goes back
        // to the hidden window.
        QCOMPARE(m_view->handle()->item()->window(), static_cast<QQuickWindow *>(m_window));
    }

    void aSupersededLoadsLateCommitIsSilenced()
    {
        makeView();
        buildAndSettle();
        // Replaces the shared route for this test: only the id "slow" is delayed, by 1500 ms.
        m_server.setHandler(QStringLiteral("/watch"), [](const RecordedRequest &request) {
            FixtureResponse response = html(kPlayerFixturePage);
            if (request.query.queryItemValue(QStringLiteral("v")) == u"slow")
                response.delayMs = 1500;
            return response;
        });
        const quint64 slow = fullLoad(QStringLiteral("slow"));
        QVERIFY(slow > 0);
        // Lets the slow request reach the server, so there really is an answer on its way when the
        // second load begins.
        spinFor(300);
        m_view->loadVideo(QStringLiteral("fast"), PlayerWebView::VideoLoadStrategy::standard);
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("fast"); }, 20000));
        // Longer than the delay of the slow answer, so a late commit would have happened by now.
        spinFor(2500);
        const quint64 current = m_view->documentGeneration().currentGeneration;
        QVERIFY(current > slow);
        QCOMPARE(WebPlaybackDocumentGeneration::generation(m_view->handle()->url()), std::optional<quint64>(current));
        QVERIFY(m_view->ofType(QStringLiteral("STATE_UPDATE"), slow).isEmpty());
        // The server is shared by the whole run, so the usual routes have to be put back.
        initTestCaseHandlers();
    }

    void anUnconfirmedRouterNavigationFallsBackToAFullLoad_data()
    {
        QTest::addColumn<bool>("advertisement");
        QTest::newRow("content at 15 s") << false;
        QTest::newRow("advertisement defers to 30 s") << true;
    }

    void anUnconfirmedRouterNavigationFallsBackToAFullLoad()
    {
        QFETCH(bool, advertisement);
        // Drives the view's confirmation deadline, so the test need not wait 15 or 30 real
        // seconds. The page itself still runs in real time, which is why spins stand between the
        // steps.
        ManualClock clock;
        makeView(&clock);
        buildAndSettle();
        // Must be set before the deadline is reached, as the view asks the player then whether an
        // advertisement is showing.
        m_player->showingAd = advertisement;
        LogCapture log;
        m_view->loadVideo(QStringLiteral("stuck1"), PlayerWebView::VideoLoadStrategy::standard);
        QVERIFY(m_view->pendingRouterNavigation());
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.fixtureRouterCalls")) == QStringLiteral("1"); }, 10000));
        // Just short of the deadline: at 14.9 seconds nothing has changed. The 200 ms added next
        // bring the time to 15.1 seconds.
        clock.advance(std::chrono::milliseconds(14900));
        spinFor(100);
        QVERIFY(m_view->pendingRouterNavigation());
        QVERIFY(settled());
        // Remembered so that a fallback that has already landed can still be recognised by its
        // larger generation.
        const quint64 generationBeforeFallback = m_view->documentGeneration().currentGeneration;
        clock.advance(std::chrono::milliseconds(200));
        spinFor(100);
        if (advertisement) {
            QVERIFY(m_view->pendingRouterNavigation());
            // Fourteen more seconds bring the clock to 29.1, still before the limit; the one after
            // the loop brings 30.1. The small steps give the event loop a turn after each second
            // to run whatever has come due.
            for (int second = 0; second < 14; ++second) {
                clock.advance(std::chrono::seconds(1));
                spinFor(20);
            }
            QVERIFY(m_view->pendingRouterNavigation());
            clock.advance(std::chrono::seconds(1));
            spinFor(50);
        }
        QVERIFY(!m_view->pendingRouterNavigation());
        // The full load has started, and on a quick machine may already have
        // committed its new document.
        QVERIFY(m_view->documentGeneration().inFlightGeneration || m_view->documentGeneration().pendingGeneration
                || m_view->documentGeneration().currentGeneration > generationBeforeFallback);
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        // The fallback ends in a document of its own whose address carries the current generation,
        // with the same video that the router was asked for.
        QCOMPARE(WebPlaybackDocumentGeneration::generation(m_view->handle()->url()),
                 std::optional<quint64>(m_view->documentGeneration().currentGeneration));
        QCOMPARE(QUrlQuery(m_view->handle()->url()).queryItemValue(QStringLiteral("v")), QStringLiteral("stuck1"));
        // The failure is logged as critical without the video id; the next check makes sure the id
        // does not appear at info level either.
        QVERIFY(log.contains(QStringLiteral("Router navigation was not media-confirmed; using full load"), QtCriticalMsg));
        QCOMPARE(log.shownAtInfo(QStringLiteral("stuck1")), QStringList());
    }

    // The page's monotonic clock can fall behind the wall clock, for instance when it stands still
    // during sleep. The stamp of an event must still follow real time, or the bridge would take a
    // new event for one older than the intent.
    void aStalledPageClockDoesNotAgeNewEvents()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Lets the updates of the start pass, so that they are older than the limit taken next.
        spinFor(600);
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        // Sets performance.now() back by one hour. A stamp built on it alone would be 3,600,000 ms
        // too old; 50 ms of tolerance are allowed.
        evaluate(QStringLiteral("(function () { var real = performance.now.bind(performance); "
                                "performance.now = function () { return real() - 3600000; }; "
                                "window.__tamroSendUpdate(true); return true; })()"));
        QVERIFY(waitUntil([&] {
            const auto updates = m_view->ofType(QStringLiteral("STATE_UPDATE"), generation);
            return !updates.isEmpty()
                   && updates.last().body.value(QStringLiteral("eventIssuedAtMilliseconds")).toDouble() >= before - 50;
        }, 5000));
    }

    // The quality baked into a new document reaches the page's player as the
    // service's value (anything unknown as auto), and a changed setting
    // reaches the live document.
    void audioQualityIsAppliedToThePagesPlayer_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("serviceValue");
        QTest::newRow("low") << "low" << "low" << "AUDIO_QUALITY_LOW";
        QTest::newRow("normal") << "normal" << "normal" << "AUDIO_QUALITY_MEDIUM";
        QTest::newRow("high") << "high" << "high" << "AUDIO_QUALITY_HIGH";
        QTest::newRow("misspelt") << "hihg" << "auto" << "AUDIO_QUALITY_AUTO";
    }
    void audioQualityIsAppliedToThePagesPlayer()
    {
        QFETCH(QString, quality);
        QFETCH(QString, preferred);
        QFETCH(QString, serviceValue);
        makeView();
        // Before the view is built, so the first document already carries the setting.
        m_view->applyPlaybackAudioQuality(quality);
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        const QString type = QStringLiteral("PLAYBACK_AUDIO_QUALITY_STATS");
        QVERIFY(waitUntil([&] { return !m_view->ofType(type, generation).isEmpty(); }, 5000));
        // The first report of the document shows the stored preference and the service's value for
        // it. Nothing has been applied yet, as the page's player has no setter until the script
        // below adds one.
        const QJsonObject first = m_view->ofType(type, generation).first().body;
        QCOMPARE(first.value(QStringLiteral("preferred")).toString(), preferred);
        QCOMPARE(first.value(QStringLiteral("desired")).toString(), serviceValue);
        QCOMPARE(first.value(QStringLiteral("applied")).toBool(), false);

        // Adds a setter that records its argument and applies the quality again; the answer true
        // says that the player accepted it.
        QCOMPARE(evaluate(QStringLiteral("(function () { var api = document.querySelector('ytmusic-player').playerApi; "
                                         "api.setAudioQuality = function (v) { window.fixtureQuality = v; }; "
                                         "return window.__tamroApplyPlaybackAudioQuality(); })()")),
                 QStringLiteral("true"));
        QCOMPARE(evaluate(QStringLiteral("window.fixtureQuality")), QStringLiteral("\"%1\"").arg(serviceValue));

        // A change in the running document goes to the player at once and is also kept in the
        // page's local storage, from which the last check reads it.
        m_view->applyPlaybackAudioQuality(QStringLiteral("high"));
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("window.fixtureQuality")) == QStringLiteral("\"AUDIO_QUALITY_HIGH\"");
        }, 5000));
        QCOMPARE(evaluate(QStringLiteral("localStorage.getItem('tamroPlaybackAudioQuality')")), QStringLiteral("\"high\""));
    }

    // The report reads a known itag out of the page's statistics (a longer
    // digit run is no itag) and goes out once per content per 30 s.
    void audioQualityStatisticsArePostedOncePerKey()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        const QString type = QStringLiteral("PLAYBACK_AUDIO_QUALITY_STATS");
        // Each statistic under test has its own itag text, so it can be told apart from the
        // reports the page sends by itself.
        const auto withItag = [&](const QString &itag) {
            QList<QJsonObject> found;
            for (const ReceivedMessage &m : m_view->ofType(type, generation))
                if (m.body.value(QStringLiteral("stats")).toObject().value(QStringLiteral("itag")).toString() == itag)
                    found.append(m.body);
            return found;
        };
        // 2510 contains the known itag 251 but is a longer number. It must not be shortened to
        // fit: the quality stays unknown and no observedItag is given.
        evaluate(QStringLiteral("(function () { var api = document.querySelector('ytmusic-player').playerApi; "
                                "window.fixtureStats = { itag: '2510', audioSampleRate: 44100 }; "
                                "api.getStatsForNerds = function () { return window.fixtureStats; }; "
                                "window.__tamroApplyPlaybackAudioQuality(); return true; })()"));
        QVERIFY(waitUntil([&] { return !withItag(QStringLiteral("2510")).isEmpty(); }, 5000));
        const QJsonObject longRun = withItag(QStringLiteral("2510")).first();
        QCOMPARE(longRun.value(QStringLiteral("observed")).toString(), QStringLiteral("unknown"));
        QVERIFY(!longRun.contains(QStringLiteral("observedItag")));
        // Only allowed keys leave the page.
        QVERIFY(!longRun.value(QStringLiteral("stats")).toObject().contains(QStringLiteral("audioSampleRate")));

        // Applied twice in a row with the same content, which may give only one report. The itag
        // stands between other characters and is still found as 251.
        evaluate(QStringLiteral("window.fixtureStats = { itag: 'opus/251;' }; window.__tamroApplyPlaybackAudioQuality(); "
                                "window.__tamroApplyPlaybackAudioQuality(); true"));
        QVERIFY(waitUntil([&] { return !withItag(QStringLiteral("opus/251;")).isEmpty(); }, 5000));
        // Time for a second report to arrive if repeated ones were not held back.
        spinFor(500);
        QCOMPARE(withItag(QStringLiteral("opus/251;")).size(), 1);
        const QJsonObject read = withItag(QStringLiteral("opus/251;")).first();
        QCOMPARE(read.value(QStringLiteral("observed")).toString(), QStringLiteral("AUDIO_QUALITY_MEDIUM"));
        QCOMPARE(read.value(QStringLiteral("observedItag")).toString(), QStringLiteral("251"));
        QCOMPARE(read.value(QStringLiteral("source")).toString(), QStringLiteral("statsForNerds.itag.itag"));

        // The same content again once 30 s have passed.
        evaluate(QStringLiteral("(function () { var real = Date.now; Date.now = function () { return real.call(Date) + 30001; }; "
                                "window.__tamroApplyPlaybackAudioQuality(); return true; })()"));
        QVERIFY(waitUntil([&] { return withItag(QStringLiteral("opus/251;")).size() == 2; }, 5000));
    }

    // The media-control style reaches the live document and the next one.
    void mediaControlStyleReachesTheLiveAndNextDocument()
    {
        makeView();
        // Set before the first document is built, so it has to be baked into that document.
        m_view->applyMediaControlStyle(true);
        buildAndSettle();
        QCOMPARE(evaluate(QStringLiteral("window.__tamroUseNextPrev")), QStringLiteral("true"));
        QCOMPARE(evaluate(QStringLiteral("typeof window.__tamroRefreshMediaControlStyle")), QStringLiteral("\"function\""));
        m_view->applyMediaControlStyle(false);
        // The stored value is text, so it comes back as the quoted word false and not as a
        // boolean. Waiting for it also shows that the script has run in the live page.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("localStorage.getItem('tamroUseNextPrev')")) == QStringLiteral("\"false\"");
        }, 5000));
        QCOMPARE(evaluate(QStringLiteral("window.__tamroUseNextPrev")), QStringLiteral("false"));
        fullLoad(QStringLiteral("styled"));
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        // Makes sure the new document answers the script and not the old one, which had the same
        // value.
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("location.search")).value_or(QString()).contains(QLatin1String("styled")); }, 10000));
        QCOMPARE(evaluate(QStringLiteral("window.__tamroUseNextPrev")), QStringLiteral("false"));
    }

    // The lyrics poll posts the bucket of the media time and checks again
    // just after the next line boundary, at most 250 ms later; a new
    // document starts it again.
    void lyricsPollFollowsLineBoundaries()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("lyrics"));
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        quint64 generation = m_view->documentGeneration().currentGeneration;
        const QString type = QStringLiteral("LYRICS_LINE");
        // The buckets posted by one document in order; the index of the current line, or a
        // negative value when there is none.
        const auto buckets = [&](quint64 g) {
            QList<int> result;
            for (const ReceivedMessage &m : m_view->ofType(type, g))
                result.append(m.body.value(QStringLiteral("bucket")).toInt());
            return result;
        };
        // The media time is the test's. The poll checks at once and sets a
        // timer for its next check: the delay it asks for is read from the
        // last timer set while it starts (when that timer fires is up to
        // the machine's load).
        const auto pollFrom = [&](double seconds, double then) {
            // Sets the media time to the first value while the poll starts, then to the second
            // before its timer fires. The next check therefore sees a time of the test's choice.
            // The timer function is wrapped only during the start and put back even if that
            // throws; -1 means no timer was set.
            return evaluate(QStringLiteral(
                "(function () { var v = document.querySelector('video'); "
                "window.fixtureTime = %1; Object.defineProperty(v, 'currentTime', { configurable: true, "
                "get: function () { return window.fixtureTime; } }); "
                "var setTimer = window.setTimeout; var delays = []; "
                "window.setTimeout = function (f, delay) { delays.push(delay); return setTimer.apply(window, arguments); }; "
                "try { window.startLyricsPoll([{startMs: 0, endMs: 1000}, {startMs: 2000, endMs: 3000}]); } "
                "finally { window.setTimeout = setTimer; } "
                "window.fixtureTime = %2; return delays.length ? delays[delays.length - 1] : -1; })()")
                                .arg(seconds)
                                .arg(then))
                .value_or(QString())
                .toInt();
        };
        // The page's own state reports read the media time too: with the
        // medium paused (and its pause report sent), only the poll reads it.
        QVERIFY(evaluate(QStringLiteral("(function () { document.querySelector('video').pause(); return true; })()")));
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("document.querySelector('video').paused")) == QStringLiteral("true"); }, 5000));
        spinFor(200);
        // 1.9 s: before line 1, which starts 100 ms later: the next check
        // comes just after it, and finds line 1.
        QCOMPARE(pollFrom(1.9, 2.0), 101);
        QVERIFY(waitUntil([&] { return buckets(generation).contains(1); }, 3000));
        QCOMPARE(buckets(generation).mid(0, 2), (QList<int>{-2, 1}));
        // 1.5 s: the boundary is 500 ms away; the next check waits 250 ms.
        const int before = int(m_view->ofType(type, generation).size());
        // The next line is 500 ms away, but the wait is capped, so the poll would notice a seek
        // within a quarter of a second.
        QCOMPARE(pollFrom(1.5, 1.5), 250);
        QVERIFY(waitUntil([&] { return m_view->ofType(type, generation).size() > before; }, 3000));
        const QJsonObject line = m_view->ofType(type, generation).last().body;
        QCOMPARE(line.value(QStringLiteral("timeMs")).toInt(), 1500);
        QCOMPARE(line.value(QStringLiteral("lineIndex")).toInt(), -1);

        // From the native side, without lines: -1; and again in the next document.
        m_view->startLyricsPoll({});
        QVERIFY(waitUntil([&] { return buckets(generation).endsWith(-1); }, 3000));
        QVERIFY(m_view->isLyricsPollActive());
        // The new document knows nothing of the poll. The view has kept it as active and starts it
        // again, so -1 appears under the new generation.
        fullLoad(QStringLiteral("lyrics-next"));
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        generation = m_view->documentGeneration().currentGeneration;
        QVERIFY(waitUntil([&] { return buckets(generation).contains(-1); }, 5000));
    }

    // A block pauses what the page starts by itself during the next 3 s; the
    // flag stays, the interval ends.
    void aBlockPausesSelfStartedMediaForThreeSeconds()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("blocked"));
        QVERIFY(waitUntil([&] { return settled(); }, 20000));
        // The medium has to have data before the block is tested, otherwise a play could stay
        // without effect for another reason.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelector('video').readyState >= 2")) == QStringLiteral("true");
        }, 10000));
        m_view->setAutoplayBlocked(true);
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("window.__tamroAutoplayBlockTimer != null")) == QStringLiteral("true");
        }, 3000));
        // Lifts the other guard, the suppression flag, so that a pause can only come from the
        // block's interval.
        evaluate(QStringLiteral("(function () { window.__tamroPlaybackSuppressed = false; "
                                "var p = document.querySelector('video').play(); if (p && p.catch) { p.catch(function () {}); } "
                                "return true; })()"));
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelector('video').paused")) == QStringLiteral("true");
        }, 2000));
        // The interval clears itself. It was started for three seconds, so five are enough to see
        // it gone.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("window.__tamroAutoplayBlockTimer == null")) == QStringLiteral("true");
        }, 5000));
        // The block itself outlasts its interval; only lifting it explicitly would change the
        // flag.
        QCOMPARE(evaluate(QStringLiteral("window.__tamroBlockAutoplay")), QStringLiteral("true"));
    }

    // The frame's document comes from srcdoc and shares the page's origin, so it can write its
    // finding into the parent window. The call inside it throws when the message handler does not
    // exist, which gives "absent".
    void messagesWithoutAKnownTokenAreNotMainFrame()
    {
        makeView();
        buildAndSettle();
        // A subframe has no shim: the channel is all it could reach, without a token.
        evaluate(QStringLiteral("(function () { var f = document.createElement('iframe'); "
                                "f.srcdoc = '<script>try { window.webkit.messageHandlers.singletonPlayer.postMessage("
                                "{type: \"AIRPLAY_STATUS\"}); window.parent.fixtureFrameShim = \"present\"; } "
                                "catch (e) { window.parent.fixtureFrameShim = \"absent\"; }</script>'; "
                                "document.body.appendChild(f); return true; })()"));
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.fixtureFrameShim")) == QStringLiteral("\"absent\""); }, 5000));
        // Looks at everything received since the view was made, including the messages sent while
        // the frame was loading.
        for (const ReceivedMessage &m : m_view->messages)
            QVERIFY(m.isMainFrame);
    }

    // The fixture page wraps JSON.stringify before any other script and tries to catch the
    // greeting that names the document's address. If it succeeded, the token would be visible and
    // the commit would claim generation 999 and the video "forged".
    void aPageCannotNameTheAddressItsDocumentCommitsAt()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = fullLoad(QStringLiteral("forge1"));
        QVERIFY(generation > 0);
        QVERIFY(QTest::qWaitFor([&] { return settled(); }, 20000));
        // The channel, its transport and the token live in a world of their
        // own: the page's JSON never sees a message, nor can the page post
        // on the transport itself.
        QCOMPARE(evaluate(QStringLiteral("typeof window.fixtureToken")), std::optional<QString>(QStringLiteral("\"undefined\"")));
        QCOMPARE(evaluate(QStringLiteral("typeof window.qt")), std::optional<QString>(QStringLiteral("\"undefined\"")));
        // The generation that the view handed out, not the one the page tried to put in its place.
        QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        QCOMPARE(m_view->currentVideoId(), std::optional<QString>(QStringLiteral("forge1")));
        QVERIFY(QTest::qWaitFor([&] { return !m_view->ofType(QStringLiteral("STATE_UPDATE"), generation).isEmpty(); }, 10000));
    }

    // A message over the cap is dropped; the next one passes.
    void anOversizedMessageIsDroppedAndTheNextPasses()
    {
        makeView();
        buildAndSettle();
        const QString post = QStringLiteral(
            "(function () { var h = window.webkit.messageHandlers.singletonPlayer; "
            "h.postMessage({type: 'FIXTURE_BIG', pad: 'x'.repeat(%1)}); "
            "h.postMessage({type: 'FIXTURE_AT_LIMIT', pad: 'x'.repeat(%2)}); "
            "h.postMessage({type: 'FIXTURE_SMALL'}); return true; })()");
        // The JSON text of the second one is exactly at the cap.
        const qsizetype padAtLimit = PlayerPageAdapter::kMaxMessageLength - qsizetype(sizeof R"({"type":"FIXTURE_AT_LIMIT","pad":""})" - 1);
        QCOMPARE(evaluate(post.arg(32 * 1024 * 1024).arg(padAtLimit)), std::optional<QString>(QStringLiteral("true")));
        QVERIFY(QTest::qWaitFor([&] { return !m_view->ofType(QStringLiteral("FIXTURE_SMALL")).isEmpty(); }, 10000));
        QVERIFY(m_view->ofType(QStringLiteral("FIXTURE_BIG")).isEmpty());
        // The cap is inclusive: a message of exactly the maximum length passes, once.
        QCOMPARE(m_view->ofType(QStringLiteral("FIXTURE_AT_LIMIT")).size(), 1);
    }

    // document.open() erases every listener of the document and its window;
    // the page goes on in the same document, and its messages still arrive,
    // those its new document's own inline script posts at once included.
    void theBridgeOutlivesADocumentOpen()
    {
        makeView();
        buildAndSettle();
        // Done twice, because the listeners restored after the first rewrite have to survive, or
        // be restored after, the second one too.
        for (int round = 0; round < 2; ++round) {
            const QString type = QStringLiteral("FIXTURE_REWRITTEN_%1").arg(round);
            const QString later = QStringLiteral("FIXTURE_LATER_%1").arg(round);
            // The inline script posts while the new document is being written, before any later
            // turn could have repaired the bridge; the second message follows 50 ms later.
            QCOMPARE(evaluate(QStringLiteral(
                         "(function () { document.open(); document.write('<!DOCTYPE html><title>rewritten</title><p>x</p>"
                         "<scr' + 'ipt>window.webkit.messageHandlers.singletonPlayer.postMessage({type: \"%1\"});"
                         "</scr' + 'ipt>'); document.close(); setTimeout(function () { "
                         "window.webkit.messageHandlers.singletonPlayer.postMessage({type: '%2'}); }, 50); "
                         "return document.title; })()")
                                  .arg(type, later)),
                     std::optional<QString>(QStringLiteral("\"rewritten\"")));
            QVERIFY2(waitUntil([&] { return !m_view->ofType(later).isEmpty(); }, 10000), qPrintable(later));
            // Exactly once each: listeners added again must not exist twice and deliver a message
            // double.
            QCOMPARE(m_view->ofType(type).size(), 1);
            QCOMPARE(m_view->ofType(later).size(), 1);
            QVERIFY(m_view->ofType(type).first().isMainFrame);
            // In the order they were posted.
            qsizetype first = -1, second = -1;
            for (qsizetype i = 0; i < m_view->messages.size(); ++i) {
                const QString at = m_view->messages.at(i).body.value(QStringLiteral("type")).toString();
                if (at == type)
                    first = i;
                else if (at == later)
                    second = i;
            }
            QVERIFY(first < second);
        }
    }

    // Values in every template that takes text from outside: each reaches the
    // page as the same string and none runs as code.
    void hostileValuesStayStrings()
    {
        makeView();
        buildAndSettle();
        const QString mark = QStringLiteral("window.fixturePwned=1");
        // Each entry aims at a different way out of a string: closing quotes, an escaped quote,
        // names of the templates' own placeholders, a script tag, and the separators U+2028 and
        // U+2029, which older JavaScript treats as line ends inside a literal. Where an entry
        // carries code, that code sets a flag the loop looks for.
        const QStringList hostile = {
            QStringLiteral("\");") + mark + QStringLiteral(";//"),
            QStringLiteral("');") + mark + QStringLiteral(";//"),
            QStringLiteral("\\\");") + mark + QStringLiteral(";//"),
            QStringLiteral("%SOURCE%"),
            QStringLiteral("%TARGET%"),
            QStringLiteral("%VIDEO%%QUALITY%%CONTROL%"),
            QStringLiteral("</script><script>") + mark + QStringLiteral("</script>"),
            QString(QChar(0x2028)) + mark + QStringLiteral(";//"),
            QString::fromUtf16(u"\u00e9\u2029\",(") + mark + QStringLiteral("),\""),
            QStringLiteral(",(") + mark + QStringLiteral("),"),
        };
        // Keeps the video id that the router script hands over, so the value can be compared
        // character by character.
        QCOMPARE(evaluate(QStringLiteral("(function () { document.querySelector('ytmusic-app').resolveCommand = "
                                         "function (c) { window.fixtureRouted = c.watchEndpoint.videoId; return true; }; "
                                         "return true; })()")),
                 std::optional<QString>(QStringLiteral("true")));
        // Runs a script through eval, so a syntax error shows as one.
        const auto run = [&](const QString &script) {
            const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
            return evaluate(QStringLiteral("(function () { try { (0, eval)(%1[0]); return 'ran'; } "
                                           "catch (e) { return 'threw ' + e.name; } })()").arg(literal));
        };
        // The raw answer is a bare JSON value, which QJsonDocument does not accept on its own, so
        // it is wrapped in an array first. Anything that is not a single string gives no value, so
        // undefined or a number cannot pass for the text.
        const auto pageString = [&](const QString &expression) -> std::optional<QString> {
            const std::optional<QString> raw = evaluate(expression);
            if (!raw)
                return std::nullopt;
            const QJsonArray array = QJsonDocument::fromJson("[" + raw->toUtf8() + "]").array();
            return array.size() == 1 && array.first().isString() ? std::optional<QString>(array.first().toString())
                                                                  : std::nullopt;
        };
        const std::optional<QString> ran(QStringLiteral("\"ran\""));
        for (int i = 0; i < hostile.size(); ++i) {
            const QString &value = hostile.at(i);
            const QByteArray row = QByteArray::number(i);
            // The value takes each place of the queue template in turn. In the second call one
            // argument contains a placeholder name, which a replacement done one after the other
            // would fill in again.
            QVERIFY2(run(PlayerPageScripts::queueInjectionScript(value, QStringLiteral(",(") + mark + QStringLiteral("),"), 3)) == ran, row);
            QVERIFY2(run(PlayerPageScripts::queueInjectionScript(QStringLiteral("%SOURCE%") + value, value, 4)) == ran, row);
            // The attempt number of the second call, so it started properly and replaced the first
            // one.
            QCOMPARE(evaluate(QStringLiteral("window.__tamroQueueInjectionAttemptId")), std::optional<QString>(QStringLiteral("4")));
            QVERIFY2(run(SingletonPlayerWebView::routerNavigationScript(value, 1)) == ran, row);
            // Arriving intact is checked besides not running: escaping that changed the text would
            // fail here.
            QVERIFY2(pageString(QStringLiteral("window.fixtureRouted")) == value, row);
            QVERIFY2(run(SingletonPlayerWebView::playbackAudioQualitySyncScript(value)) == ran, row);
            QVERIFY2(pageString(QStringLiteral("localStorage.getItem('tamroPlaybackAudioQuality')")) == value, row);
            QVERIFY2(run(SingletonPlayerWebView::playerBarClickScript(value)) == ran, row);
            QVERIFY2(evaluate(QStringLiteral("window.fixturePwned === undefined")) == QStringLiteral("true"), row);
        }
        // The last injection is still looking for a menu; this ends it.
        evaluate(PlayerService::queueInjectionCancelScript());
    }

    // In video display a class marks the elements that stay visible. It has to follow the video
    // when the page rebuilds its player, and leaving the mode must remove every trace.
    void videoModeMarksTheVideoChainAndLeavingUndoesIt()
    {
        makeView();
        buildAndSettle();
        ShownVideoHost shown;
        m_view->ensureInHierarchy(&shown.host);
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::video);
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroVideoModeActive")) == QStringLiteral("true"); }, 10000));
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("!!document.getElementById('tamro-blackout')")) == QStringLiteral("false"); }, 5000));
        // Exactly the video and its ancestors below the document element.
        QCOMPARE(evaluate(QStringLiteral(
                     "(function () { var marked = Array.prototype.slice.call(document.querySelectorAll('.tamro-visible')); "
                     "var chain = []; for (var e = document.querySelector('video'); e && e !== document.documentElement; "
                     "e = e.parentElement) { chain.push(e); } return marked.length === chain.length && "
                     "chain.every(function (e) { return marked.indexOf(e) >= 0; }) ? chain.length : -1; })()")),
                 std::optional<QString>(QStringLiteral("2")));
        // The page rebuilding its player is marked again.
        evaluate(QStringLiteral("(function () { var d = document.createElement('div'); document.body.appendChild(d); "
                                "d.appendChild(document.querySelector('video')); return true; })()"));
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelector('video').parentElement.classList.contains('tamro-visible') "
                                           "&& document.querySelectorAll('.tamro-visible').length === 3"))
                   == QStringLiteral("true");
        }, 5000));

        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::hidden);
        // Besides the marks, the style sheet, the cover element and the active flag have to be
        // gone, or the page would stay altered.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelectorAll('.tamro-visible').length === 0 && "
                                           "!document.getElementById('tamro-video-mode-style-v2') && "
                                           "!document.getElementById('tamro-blackout') && window.__tamroVideoModeActive === false"))
                   == QStringLiteral("true");
        }, 5000));
        // Brings the view back to the parking place before the shown window is destroyed at the
        // end of the test.
        m_view->ensureInHierarchy(m_window->host());
    }

    // Video display names the page's state at info, never the video: ids
    // and titles are for debug lines only.
    void videoDisplayLogsNoVideoIdAtInfo()
    {
        makeView();
        buildAndSettle();
        // An id that does not occur in any other text, so finding it in the log can only mean that
        // the video was named.
        const QString id = QStringLiteral("vidmodeid42");
        QVERIFY(fullLoad(id) > 0);
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == std::optional<QString>(id); }, 20000));
        LogCapture log;
        ShownVideoHost shown;
        m_view->ensureInHierarchy(&shown.host);
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::video);
        QVERIFY(waitUntil([&] { return log.contains(QStringLiteral("Video mode debug result")); }, 10000));
        // The message itself must appear at info level, otherwise the next check would pass with
        // nothing logged.
        QVERIFY(!log.shownAtInfo(QStringLiteral("Video mode debug result")).isEmpty());
        QCOMPARE(log.shownAtInfo(id), QStringList());
        m_view->updateDisplayMode(SingletonPlayerWebView::DisplayMode::hidden);
        m_view->ensureInHierarchy(m_window->host());
    }

    // The page's queue injection against a stand-in player-bar menu and
    // rendered queue built into the loaded fixture page.
    void queueInjectionDrivesThePagesMenu_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("clicks");
        // "*" marks the current item; "src" is the loaded video.
        QTest::newRow("inserted and read back") << "src*" << true << "queue-readback-confirmed" << 1;
        // The wanted song already follows the current one, so success is reported without a click
        // and no duplicate is added.
        QTest::newRow("already next") << "src*,target" << true << "queue-readback-confirmed" << 0;
        // The target is present but not next after the current item, and the source appears twice.
        // The outcome is reported as a failure and the menu is left alone.
        QTest::newRow("ambiguous") << "src,target,src*" << false << "queue-readback-ambiguous" << 0;
    }
    void queueInjectionDrivesThePagesMenu()
    {
        QFETCH(QString, queue);
        QFETCH(bool, success);
        QFETCH(QString, reason);
        QFETCH(int, clicks);
        makeView();
        buildAndSettle();
        // The source has to be the loaded video, since the injection is asked to put the target
        // behind it.
        fullLoad(QStringLiteral("src"));
        QVERIFY(waitUntil([&] { return settled() && m_view->committedDocumentID(); }, 20000));
        QJsonArray items;
        // Turns the short notation into objects: "src,target,src*" gives three items, of which the
        // last is current.
        for (const QString &item : queue.split(u',')) {
            items.append(QJsonObject{{QStringLiteral("id"), QString(item).remove(u'*')},
                                     {QStringLiteral("current"), item.endsWith(u'*')}});
        }
        // The menu entry inserts whatever video its endpoint names at the moment of the click. The
        // entry is made for "src", so "target" can only get into the queue if the injection
        // changes the endpoint before clicking. A click on the body closes the popup, as the
        // page's own menu would.
        const QString scaffold = QStringLiteral(R"JS((function (items) {
  var bar = document.querySelector('[slot="player-bar"]');
  var controls = document.createElement('div');
  controls.className = 'middle-controls-buttons ytmusic-player-bar';
  var menu = document.createElement('ytmusic-menu-renderer');
  var button = document.createElement('button');
  menu.appendChild(button); controls.appendChild(menu); bar.appendChild(controls);
  var list = document.createElement('ytmusic-player-queue');
  document.body.appendChild(list);
  function row(id, current) {
    var e = document.createElement('ytmusic-player-queue-item');
    e.data = { videoId: id };
    if (current) { e.setAttribute('selected', ''); }
    return e;
  }
  items.forEach(function (i) { list.appendChild(row(i.id, i.current)); });
  var target = { videoId: 'src', onEmptyQueue: { watchEndpoint: { videoId: 'src' } } };
  window.fixtureQueueTarget = target;
  window.fixtureClicks = 0;
  button.addEventListener('click', function (event) {
    event.stopPropagation();
    var popup = document.createElement('ytmusic-menu-popup-renderer');
    var entry = document.createElement('ytmusic-menu-service-item-renderer');
    entry.textContent = 'Play next';
    entry.data = { serviceEndpoint: { queueAddEndpoint: { queueTarget: target } } };
    entry.addEventListener('click', function () {
      window.fixtureClicks += 1;
      list.querySelector('[selected]').after(row(target.videoId, false));
    });
    popup.appendChild(entry);
    document.body.appendChild(popup);
  });
  document.body.addEventListener('click', function () {
    var open = document.querySelector('ytmusic-menu-popup-renderer');
    if (open) { open.remove(); }
  });
  return true;
})(%1))JS").arg(QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)));
        QCOMPARE(evaluate(scaffold), std::optional<QString>(QStringLiteral("true")));
        // The attempt number 41 has to come back in the result, which is how the player tells the
        // answer to this attempt from a late one.
        QVERIFY(m_view->injectNextSong(QStringLiteral("target"), QStringLiteral("src"), 41));
        QVERIFY(waitUntil([&] { return !m_view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).isEmpty(); },
                                15000));
        const QJsonObject result = m_view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).first().body;
        QCOMPARE(result.value(QStringLiteral("videoId")).toString(), QStringLiteral("target"));
        QCOMPARE(result.value(QStringLiteral("attemptGeneration")).toInt(), 41);
        QCOMPARE(result.value(QStringLiteral("success")).toBool(), success);
        QCOMPARE(result.value(QStringLiteral("reason")).toString(), reason);
        // Stamped with the document, so a result of a replaced page can be recognised as old.
        QCOMPARE(result.value(QStringLiteral("documentGeneration")).toDouble(),
                 double(m_view->documentGeneration().currentGeneration));
        QCOMPARE(evaluate(QStringLiteral("window.fixtureClicks")), std::optional<QString>(QString::number(clicks)));
        // The endpoint is back as it was, the menu closed and the globals cleared.
        QCOMPARE(evaluate(QStringLiteral("window.fixtureQueueTarget.videoId + '/' + "
                                         "window.fixtureQueueTarget.onEmptyQueue.watchEndpoint.videoId")),
                 std::optional<QString>(QStringLiteral("\"src/src\"")));
        QCOMPARE(evaluate(QStringLiteral("document.querySelectorAll('ytmusic-menu-popup-renderer').length")),
                 std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(evaluate(QStringLiteral("window.__tamroQueueInjectionAttemptId === null")),
                 std::optional<QString>(QStringLiteral("true")));
    }

    // A replaced or cancelled attempt must not post a result: the player has already given it up,
    // and a late failure could be taken for that of the newer one.
    void aSecondInjectionCancelsTheFirstSilently()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("src"));
        QVERIFY(waitUntil([&] { return settled() && m_view->committedDocumentID(); }, 20000));
        // No menu anywhere: the first attempt keeps waiting for one.
        QVERIFY(m_view->injectNextSong(QStringLiteral("one"), QStringLiteral("src"), 1));
        // Waits until the first attempt is really running in the page; otherwise the second could
        // arrive before there was anything to replace.
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroQueueInjectionAttemptId")) == QStringLiteral("1"); }, 5000));
        QVERIFY(m_view->injectNextSong(QStringLiteral("two"), QStringLiteral("src"), 2));
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroQueueInjectionAttemptId")) == QStringLiteral("2"); }, 5000));
        // The player's cancellation ends the second without a message either.
        evaluate(PlayerService::queueInjectionCancelScript());
        // Time for a result message to arrive before its absence is checked.
        spinFor(500);
        QVERIFY(m_view->ofType(QStringLiteral("QUEUE_INJECTION_RESULT")).isEmpty());
        QCOMPARE(evaluate(QStringLiteral("window.__tamroCancelQueueInjectionAttempt === null")),
                 std::optional<QString>(QStringLiteral("true")));
    }

    // Before any view has been built the request is turned down at once, with false, and nothing
    // is kept for later.
    void noPageNoInjection()
    {
        makeView();
        QVERIFY(!m_view->injectNextSong(QStringLiteral("a"), QStringLiteral("b"), 1));
    }

    // The columns say what must follow at once: a pending router navigation, a new document, or
    // neither. The last one names what the page's medium is seen to do, and is empty where the
    // page is not asked to act on it.
    void theSameVideoFollowsTheCallersStrategy_data()
    {
        QTest::addColumn<PlayerWebView::VideoLoadStrategy>("strategy");
        QTest::addColumn<bool>("routes");
        QTest::addColumn<bool>("newDocument");
        QTest::addColumn<QString>("pageEffect");
        using S = PlayerWebView::VideoLoadStrategy;
        QTest::newRow("standard resumes") << S::standard << false << false << QStringLiteral("resumed");
        QTest::newRow("in place restarts at 0") << S::preferInPlaceWhenSameVideoId << false << false
                                                << QStringLiteral("restarted");
        QTest::newRow("router navigates again") << S::preferRouterWhenSameVideoId << true << false << QString();
        QTest::newRow("full page reloads") << S::forceFullPageWhenSameVideoId << false << true << QString();
    }

    void theSameVideoFollowsTheCallersStrategy()
    {
        QFETCH(PlayerWebView::VideoLoadStrategy, strategy);
        QFETCH(bool, routes);
        QFETCH(bool, newDocument);
        QFETCH(QString, pageEffect);
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("same"));
        // Loaded to its end: the page scripts the test wraps below are in.
        QVERIFY(waitUntil([&] {
            return settled() && !m_view->isDocumentNavigationInProgress()
                && m_view->currentVideoId() == QStringLiteral("same");
        }, 20000));
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Record what the page is told, without real media.
        evaluate(QStringLiteral("(function () { var v = document.querySelector('video'); window.fixtureEffect = ''; "
                                "v.play = function () { window.fixtureEffect = v.currentTime === 0 && window.fixtureAdvanced "
                                "? 'restarted' : 'resumed'; return Promise.resolve(); }; "
                                "var advance = window.__tamroAdvanceMediaGeneration; window.__tamroAdvanceMediaGeneration = "
                                "function () { window.fixtureAdvanced = true; return advance(); }; return true; })()"));
        LogCapture log;
        m_view->loadVideo(QStringLiteral("same"), strategy);
        QCOMPARE(log.shownAtInfo(QStringLiteral("same")), QStringList());
        // Checked directly after the call, without a wait, because the choice between router and
        // document is made within loadVideo().
        QCOMPARE(bool(m_view->pendingRouterNavigation()), routes);
        QCOMPARE(bool(m_view->documentGeneration().inFlightGeneration || m_view->documentGeneration().pendingGeneration),
                 newDocument);
        if (!pageEffect.isEmpty()) {
            QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.fixtureEffect")) == u'"' + pageEffect + u'"'; }, 5000));
            // Resuming and restarting stay within the document, so its generation must not have
            // moved.
            QCOMPARE(m_view->documentGeneration().currentGeneration, generation);
        }
        if (newDocument)
            QVERIFY(waitUntil([&] { return settled() && m_view->documentGeneration().currentGeneration > generation; }, 20000));
    }

    // Asked while the committed document still loads (no page scripts yet,
    // and the load's end pauses a page without autoplay), the restart waits
    // for that end and then goes through the page scripts from 0.
    void anInPlaceRestartDuringTheLoadFollowsItsEnd()
    {
        makeView();
        buildAndSettle();
        const quint64 before = m_view->documentGeneration().currentGeneration;
        // Served by the handler that sends only the page's head, so this document commits and then
        // stays in its load.
        fullLoad(QStringLiteral("held"));
        QVERIFY(waitUntil([&] {
            return settled() && m_view->documentGeneration().currentGeneration > before;
        }, 20000));
        QVERIFY(m_view->isDocumentNavigationInProgress());
        m_view->loadVideo(QStringLiteral("held"), PlayerWebView::VideoLoadStrategy::preferInPlaceWhenSameVideoId);
        // Whatever the view ran in the page has run before the rest arrives.
        QCOMPARE(evaluate(QStringLiteral("window.fixturePlays.length >= 0")), std::optional<QString>(QStringLiteral("true")));
        m_server.finishHeldAnswers(heldPageTail());
        QVERIFY(waitUntil([&] { return settled() && !m_view->isDocumentNavigationInProgress(); }, 20000));
        // Position 0 shows a restart, and a media generation above 0 shows that the page scripts
        // were there when it happened.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("window.fixturePlays.some(function (p) { "
                                           "return p.at === 0 && p.generation > 0; })")) == QStringLiteral("true");
        }, 5000));
        // The end of the load suppresses a page without autoplay. The restart has to come after
        // that and lift the suppression, or the song would be paused again.
        QCOMPARE(evaluate(QStringLiteral("window.__tamroPlaybackSuppressed")), std::optional<QString>(QStringLiteral("false")));
    }

    // The player did not ask for autoplay, so a medium that the page starts by itself is paused
    // again at once, and none of the helpers may work against that.
    void withoutAutoplayASelfStartedMediumIsPaused()
    {
        makeView();
        buildAndSettle();
        fullLoad(QStringLiteral("quiet"));
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("quiet"); }, 20000));
        QCOMPARE(evaluate(QStringLiteral("window.__tamroPlaybackSuppressed")), std::optional<QString>(QStringLiteral("true")));
        // Installed before the play, so that an output opened for it would be counted.
        recordAudioContexts();
        evaluate(QStringLiteral("(function () { var v = document.querySelector('video'); window.fixturePlays = 0; "
                                "v.addEventListener('play', function () { window.fixturePlays += 1; }); "
                                "var p = v.play(); if (p && p.catch) { p.catch(function () {}); } return true; })()"));
        // The play event must have come, otherwise the paused state would prove nothing.
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.fixturePlays")) == QStringLiteral("1"); }, 5000));
        spinFor(300);
        QCOMPARE(evaluate(QStringLiteral("document.querySelector('video').paused")), std::optional<QString>(QStringLiteral("true")));
        // No silent output was opened for it, and recovery does not fight the guard.
        QCOMPARE(evaluate(QStringLiteral("window.fixtureContexts.length")), std::optional<QString>(QStringLiteral("0")));
        const QString recover = QStringLiteral("window.__tamroAttemptAutoplayRecovery(document.querySelector('video'), null)");
        // Without a pending autoplay the recovery has nothing to do; with one it sees the
        // suppression and says so. In neither case does it start the medium.
        QCOMPARE(evaluate(recover), std::optional<QString>(QStringLiteral("\"noop\"")));
        evaluate(QStringLiteral("window.__tamroAutoplayPending = true"));
        QCOMPARE(evaluate(recover), std::optional<QString>(QStringLiteral("\"suppressed\"")));
        // The player's own play lifts the guard.
        m_view->play();
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroPlaybackSuppressed")) == QStringLiteral("false"); }, 5000));
    }

    // A refused play is retried every 250 ms, five attempts at most; the
    // playing medium resets the count.
    void autoplayRecoveryRetriesARefusedPlay_data()
    {
        // The beginning of the id decides how often the fixture page's play() is refused.
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<bool>("plays");
        QTest::newRow("refused twice, then plays") << QStringLiteral("refuse2-a") << true;
        QTest::newRow("always refused") << QStringLiteral("refuseall-a") << false;
    }

    void autoplayRecoveryRetriesARefusedPlay()
    {
        QFETCH(QString, videoId);
        QFETCH(bool, plays);
        makeView();
        // Set before the document is built, so the load's end starts the playback.
        m_player->autoplay = true;
        buildAndSettle();
        fullLoad(videoId);
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == videoId; }, 20000));
        const QString paused = QStringLiteral("document.querySelector('video').paused");
        if (plays) {
            QVERIFY(waitUntil([&] { return evaluate(paused) == QStringLiteral("false"); }, 5000));
            // Two refused calls and the one that worked. The counter is then back at 0 and no
            // autoplay is pending, so a later refusal has all its attempts again.
            QCOMPARE(evaluate(QStringLiteral("window.fixturePlayCalls")), std::optional<QString>(QStringLiteral("3")));
            QCOMPARE(evaluate(QStringLiteral("window.__tamroAutoplayAttempts")), std::optional<QString>(QStringLiteral("0")));
            QCOMPARE(evaluate(QStringLiteral("window.__tamroAutoplayPending")), std::optional<QString>(QStringLiteral("false")));
            return;
        }
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroAutoplayAttempts")) == QStringLiteral("5"); }, 5000));
        const std::optional<QString> calls = evaluate(QStringLiteral("window.fixturePlayCalls"));
        // More than three retry intervals, in which the number of calls must not grow.
        spinFor(800);
        QCOMPARE(evaluate(QStringLiteral("window.fixturePlayCalls")), calls);
        QCOMPARE(evaluate(paused), std::optional<QString>(QStringLiteral("true")));
        // Asked directly, the recovery also says that the attempts are used up, rather than
        // starting over.
        QCOMPARE(evaluate(QStringLiteral("window.__tamroAttemptAutoplayRecovery(document.querySelector('video'), null)")),
                 std::optional<QString>(QStringLiteral("\"exhausted\"")));
    }

    // An end whose video the page cannot name goes out without an id; once
    // the id is known it goes again with it, else 5 s later as a deadline
    // fallback, which an advertisement never gets.
    void anUncertainEndIsResolvedOrFallsBackAtTheDeadline_data()
    {
        QTest::addColumn<QString>("resolvedId");
        QTest::addColumn<bool>("advertisement");
        QTest::newRow("resolved") << QStringLiteral("later1") << false;
        QTest::newRow("content, unresolved") << QString() << false;
        QTest::newRow("advertisement, unresolved") << QString() << true;
    }

    void anUncertainEndIsResolvedOrFallsBackAtTheDeadline()
    {
        QFETCH(QString, resolvedId);
        QFETCH(bool, advertisement);
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // The home page names no video: the medium it plays has no identity.
        evaluate(QStringLiteral("(function () { window.__tamroPlaybackSuppressed = false; window.__tamroBlockAutoplay = false; "
                                "if (%1) { document.getElementById('movie_player').classList.add('ad-showing'); } "
                                "var v = document.querySelector('video'); v.src = '/media/short.wav'; "
                                "var p = v.play(); if (p && p.catch) { p.catch(function () {}); } return true; })()")
                     .arg(advertisement ? QStringLiteral("true") : QStringLiteral("false")));
        const QString ended = QStringLiteral("TRACK_ENDED");
        const QString deadline = QStringLiteral("TRACK_ENDED_IDENTITY_DEADLINE");
        QVERIFY(waitUntil([&] { return !m_view->ofType(ended, generation).isEmpty(); }, 10000));
        const ReceivedMessage first = m_view->ofType(ended, generation).first();
        QCOMPARE(first.body.value(QStringLiteral("videoId")).toString(), QString());
        QCOMPARE(first.body.value(QStringLiteral("mediaIdentityUncertain")).toBool(), true);
        QCOMPARE(first.body.value(QStringLiteral("isAd")).toBool(), advertisement);
        // Identifies the medium that ended; the later messages about the same end have to repeat
        // it.
        const double mediaGeneration = first.body.value(QStringLiteral("mediaGeneration")).toDouble();
        QVERIFY(mediaGeneration > 0);
        if (!resolvedId.isEmpty()) {
            // The page can name the video now. The second message is the same end told again: it
            // keeps the first one's media generation and time stamp, and only the id and the
            // uncertainty change.
            evaluate(QStringLiteral("window.fixtureSetVideoId('%1'); true").arg(resolvedId));
            QVERIFY(waitUntil([&] { return m_view->ofType(ended, generation).size() >= 2; }, 3000));
            const QJsonObject resolved = m_view->ofType(ended, generation).at(1).body;
            QCOMPARE(resolved.value(QStringLiteral("videoId")).toString(), resolvedId);
            QCOMPARE(resolved.value(QStringLiteral("mediaIdentityUncertain")).toBool(), false);
            QCOMPARE(resolved.value(QStringLiteral("mediaGeneration")).toDouble(), mediaGeneration);
            QCOMPARE(resolved.value(QStringLiteral("eventIssuedAtMilliseconds")),
                     first.body.value(QStringLiteral("eventIssuedAtMilliseconds")));
        }
        // Waits until 5.8 seconds have passed since the first message, however long the steps
        // above took, so that a fallback due after 5 seconds would have arrived.
        spinFor(5800 - int(m_view->clock.elapsed() - first.atMs));
        const auto fallbacks = m_view->ofType(deadline, generation);
        QCOMPARE(m_view->ofType(ended, generation).size(), resolvedId.isEmpty() ? 1 : 2);
        const QString handled = QStringLiteral("trackEnded(");
        // Picks out the ends that the bridge passed on to its player, to compare with the messages
        // the page sent.
        const auto handledEnds = [&] {
            QStringList result;
            for (const QString &call : m_bridgePlayer->calls)
                if (call.startsWith(handled))
                    result << call;
            return result;
        };
        // No fallback in either case, but for different reasons: a resolved end has been dealt
        // with, and the end of an advertisement is not the end of a song, so the player hears
        // nothing of it.
        if (advertisement || !resolvedId.isEmpty()) {
            QCOMPARE(fallbacks.size(), 0);
            if (advertisement)
                QCOMPARE(handledEnds(), QStringList());
            else
                QCOMPARE(handledEnds(), QStringList{QStringLiteral("trackEnded(%1,%2,intent 0,none,resolved)")
                                                        .arg(resolvedId).arg(qint64(mediaGeneration))});
            return;
        }
        // For a song that stays unnamed the deadline message arrives once. The player is then told
        // of an end without a video, marked as timed out, so playback can go on instead of waiting
        // for an id.
        QCOMPARE(fallbacks.size(), 1);
        const qint64 gap = fallbacks.first().atMs - first.atMs;
        QVERIFY2(gap >= 4800 && gap < 5800, qPrintable(QString::number(gap)));
        const QJsonObject fallback = fallbacks.first().body;
        QCOMPARE(fallback.value(QStringLiteral("identityDisposition")).toString(), QStringLiteral("deadlineFallback"));
        QCOMPARE(fallback.value(QStringLiteral("mediaVideoId")).toString(), QString());
        QCOMPARE(fallback.value(QStringLiteral("mediaGeneration")).toDouble(), mediaGeneration);
        QVERIFY(waitUntil([&] { return !handledEnds().isEmpty(); }, 2000));
        QCOMPARE(handledEnds(), QStringList{QStringLiteral("trackEnded(none,%1,intent 0,none,timed out)")
                                                .arg(qint64(mediaGeneration))});
    }

    // An advertisement starting is reported at once, from the player's class
    // or from its API's event, with nothing else moving on the page.
    void anAdvertisementIsReportedAtOnce_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("player class") << QStringLiteral("document.getElementById('movie_player').classList.add('ad-showing')");
        QTest::newRow("player event") << QStringLiteral("window.fixturePlayerType = 2; window.fixtureFirePlayerEvent('onAdStart')");
    }

    void anAdvertisementIsReportedAtOnce()
    {
        QFETCH(QString, start);
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        // Lets the start-up updates and their window pass, so that the one counted below is caused
        // by the advertisement.
        spinFor(700);
        const QString update = QStringLiteral("STATE_UPDATE");
        const qsizetype before = m_view->ofType(update, generation).size();
        evaluate(start + QStringLiteral("; true"));
        // The limit of one second is the point of the test: an advertisement may not wait until
        // something else on the page moves.
        QVERIFY(waitUntil([&] {
            const auto updates = m_view->ofType(update, generation).mid(before);
            return !updates.isEmpty() && updates.last().body.value(QStringLiteral("isAd")).toBool();
        }, 1000));
    }

    // The silent output opens for a transition, closes 5 s later when no
    // medium follows, stays while one plays and closes on a pause.
    void theAudioKeepAliveHoldsOnlyAcrossATransition()
    {
        makeView();
        buildAndSettle();
        recordAudioContexts();
        // Asks for the output and returns how many contexts have been opened so far, so a number
        // that stays the same means that nothing new was opened.
        const QString prepare = QStringLiteral("window.__tamroAudioOutput.prepare(); window.fixtureContexts.length");
        const auto state = [&](int index) {
            return evaluate(QStringLiteral("window.fixtureContexts[%1].state").arg(index)).value_or(QString());
        };
        // Playback suppressed (no autoplay): nothing opens.
        QCOMPARE(evaluate(prepare), std::optional<QString>(QStringLiteral("0")));
        // Lifts both guards of a page loaded without autoplay; from here on an output may open.
        evaluate(QStringLiteral("window.__tamroPlaybackSuppressed = false; window.__tamroBlockAutoplay = false; true"));
        QCOMPARE(evaluate(prepare), std::optional<QString>(QStringLiteral("1")));
        QVERIFY(waitUntil([&] { return state(0) == QStringLiteral("\"running\""); }, 3000));
        // Still running after four seconds and closed within the three that follow, which encloses
        // the release at five seconds.
        spinFor(4000);
        QCOMPARE(state(0), QStringLiteral("\"running\""));
        QVERIFY(waitUntil([&] { return state(0) == QStringLiteral("\"closed\""); }, 3000));
        // A stop closes at once.
        QCOMPARE(evaluate(prepare), std::optional<QString>(QStringLiteral("2")));
        evaluate(QStringLiteral("window.__tamroAudioOutput.stop(); true"));
        QVERIFY(waitUntil([&] { return state(1) == QStringLiteral("\"closed\""); }, 1000));
        // A medium that plays keeps it past the release.
        evaluate(QStringLiteral("(function () { var v = document.querySelector('video'); v.src = '/media/long.wav'; "
                                "var p = v.play(); if (p && p.catch) { p.catch(function () {}); } return true; })()"));
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelector('video').paused")) == QStringLiteral("false");
        }, 5000));
        QCOMPARE(evaluate(QStringLiteral("window.fixtureContexts.length")), std::optional<QString>(QStringLiteral("3")));
        // Longer than the release time of five seconds but shorter than the sound, so the medium
        // is still playing when the state is read.
        spinFor(6000);
        QCOMPARE(state(2), QStringLiteral("\"running\""));
        evaluate(QStringLiteral("document.querySelector('video').pause(); true"));
        QVERIFY(waitUntil([&] { return state(2) == QStringLiteral("\"closed\""); }, 1000));
    }

    // The control scripts on one page, in order: their answers and what the
    // page saw. The medium is a stand-in whose play() succeeds at once, so
    // the recovery's retries find it playing; first a player bar without
    // buttons, then one whose buttons count their clicks.
    void playerControlsAnswerThroughThePlayerBarAndRecovery()
    {
        makeView();
        buildAndSettle();
        const quint64 generation = m_view->documentGeneration().currentGeneration;
        using V = SingletonPlayerWebView;
        // The wrapper runs its script only in the document of the given generation. The second one
        // is made for the next generation and must have no effect on this page.
        const QString play = V::documentGenerationWrapper(generation, V::playScript() + u';');
        const QString stalePlay = V::documentGenerationWrapper(generation + 1, V::playScript() + u';');
        const QString playPause = V::documentGenerationWrapper(generation, V::playPauseCommandScript() + u';');
        const QString next = V::playerBarClickScript(QStringLiteral("next"));
        const QString previous = V::playerBarClickScript(QStringLiteral("previous"));
        // Playing is simulated by covering the element's paused property, and deleting the cover
        // brings back the real one, which is paused. Each call of play() is counted.
        evaluate(QStringLiteral(
            "(function () { var v = document.querySelector('video'); window.fixturePlays = 0; "
            "window.fixturePlaying = function () { Object.defineProperty(v, 'paused', "
            "{ get: function () { return false; }, configurable: true }); }; "
            "window.fixturePaused = function () { delete v.paused; }; "
            "v.play = function () { window.fixturePlays += 1; window.fixturePlaying(); return Promise.resolve(); }; "
            "return true; })()"));
        // Run as the setup of a later step and not here, since the first steps need a bar without
        // buttons.
        const QString buttons = QStringLiteral(
            "window.fixtureClicks = { playPause: 0, next: 0, previous: 0 }; "
            "['play-pause', 'next', 'previous'].forEach(function (name) { var b = document.createElement('button'); "
            "b.className = name + '-button ytmusic-player-bar'; b.addEventListener('click', function () { "
            "window.fixtureClicks[name === 'play-pause' ? 'playPause' : name] += 1; }); "
            "document.querySelector('[slot=\"player-bar\"]').appendChild(b); }); ");
        const QString state = QStringLiteral(
            "[window.__tamroAutoplayPending, window.__tamroPlaybackSuppressed, window.__tamroAutoplayAttempts, "
            "window.fixturePlays].join()");
        // What must hold for one step: an optional setup, the script, its expected answer as JSON
        // text, and optionally an expression with its expected value. Empty texts mean that there
        // is no setup or no check.
        struct Step
        {
            const char *what;
            QString setup;
            QString script;
            QString answer;
            QString check;
            QString expected;
        };
        // The steps build on each other, so their order is fixed: flags, counters, play state and
        // buttons carry over. For example, attempts set to 3 come back as 1, because a user's play
        // starts the count anew and then makes one attempt. Buttons appear halfway, and the last
        // steps remove first the media and then the buttons.
        const QList<Step> steps = {
            {"a stale play does nothing", QStringLiteral("window.__tamroAutoplayPending = 'untouched'; "), stalePlay,
             QStringLiteral("null"), state, QStringLiteral("\"untouched,true,0,0\"")},
            {"play goes through the recovery", QStringLiteral("window.__tamroAutoplayAttempts = 3; "), play,
             QStringLiteral("\"played\""), state, QStringLiteral("\"true,false,1,1\"")},
            {"play while playing", {}, play, QStringLiteral("\"already-playing\""), {}, {}},
            {"next without a button", {}, next, QStringLiteral("\"no-button\""), {}, {}},
            {"previous without a button", {}, previous, QStringLiteral("\"no-button\""), {}, {}},
            {"play/pause without a button plays through the recovery",
             QStringLiteral("window.fixturePaused(); window.__tamroAutoplayAttempts = 3; "
                            "window.__tamroPlaybackSuppressed = true; "),
             playPause, QStringLiteral("\"played\""), state, QStringLiteral("\"true,false,1,2\"")},
            {"play/pause without a button pauses", {}, playPause, QStringLiteral("\"paused\""), state,
             QStringLiteral("\"false,true,1,2\"")},
            {"next clicks the bar", buttons, next, QStringLiteral("\"clicked\""),
             QStringLiteral("[window.fixtureClicks.playPause, window.fixtureClicks.next, window.fixtureClicks.previous].join()"),
             QStringLiteral("\"0,1,0\"")},
            {"previous clicks the bar", {}, previous, QStringLiteral("\"clicked\""),
             QStringLiteral("[window.fixtureClicks.playPause, window.fixtureClicks.next, window.fixtureClicks.previous].join()"),
             QStringLiteral("\"0,1,1\"")},
            {"play/pause to pause clicks the bar and suppresses", QStringLiteral("window.fixturePlaying(); "), playPause,
             QStringLiteral("\"clicked\""),
             QStringLiteral("[window.fixtureClicks.playPause, window.__tamroAutoplayPending, window.__tamroPlaybackSuppressed].join()"),
             QStringLiteral("\"1,false,true\"")},
            {"play/pause to play clicks through the recovery",
             QStringLiteral("window.fixturePaused(); window.__tamroBlockAutoplay = true; window.__tamroAutoplayAttempts = 3; "),
             playPause, QStringLiteral("\"clicked\""),
             QStringLiteral("[window.fixtureClicks.playPause, window.__tamroAutoplayAttempts, window.__tamroBlockAutoplay, "
                            "window.__tamroPlaybackSuppressed].join()"),
             QStringLiteral("\"2,1,false,false\"")},
            {"play without media",
             QStringLiteral("document.querySelectorAll('video').forEach(function (v) { v.remove(); }); "), play,
             QStringLiteral("\"pending-media\""), {}, {}},
            {"play/pause with a button and no media", {}, playPause, QStringLiteral("\"clicked\""),
             QStringLiteral("window.fixtureClicks.playPause"), QStringLiteral("3")},
            {"play/pause with neither",
             QStringLiteral("document.querySelectorAll('[slot=\"player-bar\"] button').forEach(function (b) { b.remove(); }); "),
             playPause, QStringLiteral("\"no-element\""), {}, {}},
        };
        for (const Step &step : steps) {
            if (!step.setup.isEmpty())
                evaluate(step.setup + QStringLiteral("true"));
            // The answer and the page's state in one turn, before any retry.
            const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{step.script}).toJson(QJsonDocument::Compact));
            // A script without a result gives undefined, which JSON cannot carry; it is turned
            // into null, the expected answer of the stale play.
            const QString script = QStringLiteral("(function () { var answer = eval(%1[0]); "
                                                  "return [answer === undefined ? null : answer, %2]; })()")
                                       .arg(quoted, step.check.isEmpty() ? QStringLiteral("null") : step.check);
            const QString expected = u'[' + step.answer + u',' + (step.check.isEmpty() ? QStringLiteral("null") : step.expected) + u']';
            const std::optional<QString> result = evaluate(script);
            QVERIFY2(result == expected, qPrintable(QString::fromLatin1(step.what) + QStringLiteral(": ") + result.value_or(QStringLiteral("-"))));
        }
    }

    // A failing button press reaches the log; a missing one is no failure.
    // So does the output picker's answer.
    void controlFailuresAreLogged()
    {
        makeView();
        buildAndSettle();
        // The list is shared by all tests, so earlier failures are removed before checking that
        // there are none.
        criticalMessages().clear();
        // There is no such button in the bar yet. The answer "no-button" is a normal outcome and
        // must not be logged as an error.
        m_view->next();
        spinFor(300);
        QVERIFY(criticalMessages().filter(QStringLiteral(" error: ")).isEmpty());
        // The buttons throw from their click() method. The medium is made to look as if it were
        // playing, so play/pause takes the way that presses the button.
        evaluate(QStringLiteral(
            "['play-pause', 'next', 'previous'].forEach(function (name) { var b = document.createElement('button'); "
            "b.className = name + '-button ytmusic-player-bar'; b.click = function () { throw new Error(name + ' broke'); }; "
            "document.querySelector('[slot=\"player-bar\"]').appendChild(b); }); "
            "Object.defineProperty(document.querySelector('video'), 'paused', { get: function () { return false; } }); true"));
        m_view->next();
        m_view->previous();
        m_view->playPause();
        for (const QString &expected : {QStringLiteral("next error: next broke"), QStringLiteral("previous error: previous broke"),
                                       QStringLiteral("playPause error: play-pause broke")})
            QVERIFY2(waitUntil([&] { return criticalMessages().contains(expected); }, 5000), qPrintable(expected));

        // The output picker: unsupported here; a page offering it is asked,
        // with or without a point to click first.
        runSync(m_view->showAirPlayPicker(std::nullopt), 8000);
        QVERIFY(criticalMessages().contains(QStringLiteral("showAirPlayPicker: webkitShowPlaybackTargetPicker not supported")));
        // Gives the element a picker that counts its calls; from now on the request succeeds.
        evaluate(QStringLiteral("window.fixturePicker = 0; document.querySelector('video').webkitShowPlaybackTargetPicker = "
                                "function () { window.fixturePicker += 1; }; true"));
        runSync(m_view->showAirPlayPicker(std::nullopt), 8000);
        QCOMPARE(evaluate(QStringLiteral("window.fixturePicker")), std::optional<QString>(QStringLiteral("1")));
        // The view's item is needed to turn a point within it into a global one, which is what the
        // function expects.
        QQuickItem *item = qobject_cast<QQuickItem *>(const_cast<QObject *>(m_view->webView()));
        QVERIFY(item && item->window());
        runSync(m_view->showAirPlayPicker(item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2))), 8000);
        QCOMPARE(evaluate(QStringLiteral("window.fixturePicker")), std::optional<QString>(QStringLiteral("2")));
        // With no video left there is nothing to ask, and this case has its own message in the
        // log.
        evaluate(QStringLiteral("document.querySelectorAll('video').forEach(function (v) { v.remove(); }); true"));
        runSync(m_view->showAirPlayPicker(std::nullopt), 8000);
        QVERIFY(criticalMessages().contains(QStringLiteral("showAirPlayPicker: no video element available")));
    }

    // While a new document is on its way the guarded controls send nothing,
    // volume and the block still reach the page; once it has loaded, a
    // snapshot holds only for the bound medium.
    void controlsWaitForTheNewDocumentAndSnapshotsForTheBoundMedium()
    {
        makeView();
        buildAndSettle();
        // One text for all the marks. An undefined value becomes an empty entry, so a restart that
        // did not happen shows as two commas in a row.
        const QString flags = QStringLiteral(
            "[window.__tamroAutoplayAttempts, window.__tamroResumeAdOnly, window.__tamroPlaybackSuppressed, "
            "window.fixtureAdvanced, window.__tamroTargetVolume, window.__tamroBlockAutoplay].join()");
        // The answer takes 1.5 seconds. Until then the old document is still there and can be
        // examined.
        QVERIFY(fullLoad(QStringLiteral("slow")));
        // The old document, still shown: marks the guarded controls would overwrite.
        evaluate(QStringLiteral("window.__tamroAutoplayAttempts = 'old'; window.__tamroPlaybackSuppressed = 'old'; "
                                "window.__tamroResumeAdOnly = 'old'; window.__tamroAdvanceMediaGeneration = function () "
                                "{ window.fixtureAdvanced = true; }; "
                                "document.getElementById('movie_player').classList.add('ad-showing'); true"));
        m_view->play();
        m_view->playPause();
        m_view->restartInPlaceFromBeginning();
        m_view->resumeReadyAdvertisementIfPresent();
        m_view->setVolume(0.25);
        m_view->setAutoplayBlocked(true);
        // Sent after the guarded controls, so once the volume has arrived, anything they had sent
        // would have arrived before it.
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("window.__tamroTargetVolume")) == u"0.25"; }, 1000));
        spinFor(200);
        QCOMPARE(evaluate(flags), std::optional<QString>(QStringLiteral("\"old,old,old,,0.25,true\"")));

        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("slow"); }, 20000));
        // The snapshot compares the element's source with the one it was bound with, so the
        // binding has to exist first.
        QVERIFY(waitUntil([&] {
            return evaluate(QStringLiteral("document.querySelector('video').__tamroBoundMediaSource || ''")) != u"\"\"";
        }, 10000));
        const std::optional<PlayerWebView::PlaybackSnapshot> snapshot = runSync(m_view->currentPlaybackSnapshot(), 8000);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->videoId, std::optional<QString>(QStringLiteral("slow")));
        QVERIFY(std::abs(snapshot->duration - 3.0) < 0.1);
        // An element whose source is no longer the one it was bound with.
        evaluate(QStringLiteral("(function () { var v = document.querySelector('video'); "
                                "v.__tamroBoundMediaSource = v.currentSrc + '?before'; return true; })()"));
        QCOMPARE(runSync(m_view->currentPlaybackSnapshot(), 8000), std::nullopt);
    }

    // After tearing down, the view's records are back at the start: no home preload, no choice of
    // data store. A generation remains for the blank page, so messages still under way belong to
    // no document.
    void tearDownLeavesABlankGenerationAndNoView()
    {
        makeView();
        buildAndSettle();
        m_view->tearDown();
        QVERIFY(!m_view->hasWebView());
        QVERIFY(m_view->documentGeneration().blankNavigationGeneration);
        QVERIFY(!m_view->hasStartedHomePreload());
        QCOMPARE(m_view->usesCookieFreeDataStore(), std::nullopt);
    }

    void theExtensionHostFollowsThePlayersTab()
    {
        auto extensions = std::make_unique<ExtensionManagerHarness>();
        // The extension loads in the background. The view must be created after that, so its first
        // document already gets the content script.
        QVERIFY(waitUntil([&] { return extensions->manager->webExtensionController().loadedCount() == 1; }, 5000));
        m_webKitManager = extensions->manager.get();
        // Undone on every way out of the test, also after a failed check, so later views are built
        // without the manager.
        const auto forgetManager = qScopeGuard([this] { m_webKitManager = nullptr; });
        makeView();
        PlayerViewHost container;
        container.setParentItem(m_window->host());
        // Building the view asks the manager for its host, which runs the factory and fills the
        // harness's pointer; it is read only after this line.
        QObject *view = m_view->getWebView(false);
        TamroWebExtensionHost *host = extensions->host;
        QVERIFY(host && host->tab(view));
        QCOMPARE(host->tab(view)->role, WebExtensionHostedWebViewRole::musicPlayer);
        // Registration activates the tab; placing it keeps it active.
        QCOMPARE(host->activeTab(), host->tab(view));
        m_view->ensureInHierarchy(&container);
        QCOMPARE(host->activeTab(), host->tab(view));

        // The home preload: allowed toward its URL, started, finished.
        QVERIFY(waitUntil([&] { return settled() && m_view->committedDocumentID() && !extensions->notices.isEmpty()
                                             && extensions->notices.last().startsWith(u"386"); }, 20000));
        const QString home = m_view->homePreloadURL(m_view->documentGeneration().currentGeneration).toString();
        // The whole list is compared, so an additional or a missing notice fails too. The pending
        // URL is there in the first two and gone in the third.
        QCOMPARE(extensions->notices, (QStringList{QStringLiteral("258 ") + home, QStringLiteral("258 ") + home,
                                                   QStringLiteral("386 none")}));
        // Every install carries the extension's content script.
        const auto marked = [&] {
            return evaluate(QStringLiteral("document.documentElement.getAttribute('data-marker-extension')"))
                   == QStringLiteral("\"ran\"");
        };
        QVERIFY(waitUntil(marked, 5000));
        const quint64 generation = fullLoad(QStringLiteral("marked"));
        QVERIFY(waitUntil([&] { return settled() && m_view->documentGeneration().currentGeneration == generation; }, 20000));
        QVERIFY(waitUntil(marked, 5000));
        // Waits for the last notice of this load, so that none of its notices falls into the list
        // cleared for the next one.
        QVERIFY(waitUntil([&] { return extensions->notices.last() == QStringLiteral("386 none"); }, 10000));

        // A missing page: the tab stops loading with its pending URL cleared.
        extensions->notices.clear();
        fullLoad(QStringLiteral("missing2"));
        QVERIFY(waitUntil([&] { return m_player->calls.contains(QStringLiteral("deferRestored")); }, 20000));
        // The failed address must have been pending at some point; otherwise the empty value at
        // the end would not show that it was cleared.
        QVERIFY2(!extensions->notices.filter(QStringLiteral("missing2")).isEmpty(), qPrintable(extensions->notices.join(u'|')));
        QCOMPARE(extensions->notices.last(), QStringLiteral("258 none"));

        // Tearing down the view also takes its tab out of the host, which itself lives on.
        m_view->tearDown();
        QVERIFY(!host->hasRegisteredTabs());

        // With the manager gone the view is built, loads and is torn down
        // without a host.
        m_view->getWebView(false);
        QVERIFY(host->hasRegisteredTabs());
        // Destroys the manager while a registered view is loading. The view must notice this by
        // itself: its host is then null, and loading and tearing down go on without one.
        extensions.reset();
        QCOMPARE(m_view->extensionHost(), nullptr);
        QVERIFY(waitUntil([&] { return settled() && m_view->committedDocumentID(); }, 20000));
        fullLoad(QStringLiteral("alone"));
        QVERIFY(waitUntil([&] { return settled() && m_view->currentVideoId() == QStringLiteral("alone"); }, 20000));
        m_view->tearDown();
    }
};

int main(int argc, char *argv[])
{
    // The engine reads its switches from the application's arguments; the
    // resolver rule holds spaces, which the environment variable cannot carry.
    std::vector<char *> engineArguments(argv, argv + argc);
    // Static and writable, because the application takes plain char pointers and keeps using them
    // for as long as it lives. Both names that the fixture uses lead to the loopback address.
    static char resolver[] = "--host-resolver-rules=MAP music.youtube.com 127.0.0.1, MAP consent.youtube.com 127.0.0.1";
    // The server's certificate is made for this run and signed by nobody the engine knows.
    static char certificates[] = "--ignore-certificate-errors";
    // What follows this argument is handed to the web engine as its own switches, so it has to
    // stand before them.
    static char separator[] = "--webEngineArgs";
    engineArguments.push_back(separator);
    engineArguments.push_back(resolver);
    engineArguments.push_back(certificates);
    // A variable of its own, since the application takes the count by reference and may change it.
    int engineArgc = int(engineArguments.size());
    // Has to come before the application object is created, as it sets up the sharing of graphics
    // contexts.
    QtWebEngineQuick::initialize();
    QGuiApplication app(engineArgc, engineArguments.data());
    SingletonPlayerWebViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singletonplayerwebview_web.moc"
