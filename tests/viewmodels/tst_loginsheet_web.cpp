// The sign-in sheet end to end in headless WebEngine: the sheet's window, its
// sign-in view, the web data store and the auth service, against a loopback
// HTTPS sign-in server for "accounts.tamro.test", "www.tamro.test" and
// "music.tamro.test". The engine reaches the test hosts through a loopback
// CONNECT proxy that tunnels every connection to that server.

#include "support/WebEngineSanitizerDefaults.h"
#include "support/EventWait.h"
#include "LoginSheetController.h"

#include "async/Clock.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/LoginWebView.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/auth/AuthService.h"
#include "support/TlsTestSupport.h"
#include "services/webkit/WebKitManager.h"
#include "support/FixtureServer.h"

#include <QGuiApplication>
#include <QNetworkProxy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <QtWebEngineQuick>

Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)
Q_IMPORT_QML_PLUGIN(TamroPlugin)

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace loginsheet_web_test {

const QString kArchiveKey = QStringLiteral("youtube-music-cookies");
const LoginPageHosts kHosts{QStringLiteral("accounts.tamro.test"), QStringLiteral("www.tamro.test"),
                            QStringLiteral("music.tamro.test")};
const AuthCookieDomains kDomains{QStringLiteral("tamro.test"), QStringLiteral("tamro.test")};

FixtureResponse html(const QByteArray &body)
{
    return FixtureResponse{200, "<html><body>" + body + "</body></html>", {{"Content-Type", "text/html"}}, 0, false};
}

FixtureResponse redirect(const QByteArray &location, QList<QPair<QByteArray, QByteArray>> extra = {})
{
    extra.prepend({"Location", location});
    return FixtureResponse{302, {}, extra, 0, false};
}

// Answers CONNECT with a tunnel to the fixture server, whatever host was asked.
class TunnelProxy : public QObject
{
public:
    QStringList hosts;

    bool listen(quint16 target)
    {
        m_target = target;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept(QTcpSocket *client)
    {
        auto *buffer = new QByteArray;
        connect(client, &QObject::destroyed, [buffer] { delete buffer; });
        connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
            if (client->property("tunnel").isValid())
                return;
            buffer->append(client->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
            if (words.size() < 2 || words.first() != "CONNECT") {
                client->disconnectFromHost();
                return;
            }
            hosts << QString::fromLatin1(words.at(1));
            auto *upstream = new QTcpSocket(client);
            client->setProperty("tunnel", true);
            const QByteArray rest = buffer->mid(end + 4);
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
                client->write("HTTP/1.1 200 Connection Established\r\n\r\n");
                if (!rest.isEmpty())
                    upstream->write(rest);
            });
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
        });
    }

    QTcpServer m_server;
    quint16 m_target = 0;
};

// A shared store as the interface lets one be: a removal looks for the
// cookie first and removes only what it finds (as the engine's store did
// once), a write ends at its echo. Everything else goes to `inner`.
class LookingStore final : public WebDataStore
{
public:
    explicit LookingStore(WebDataStore &inner)
        : m_inner(inner)
    {
        connect(&inner, &WebDataStore::cookiesChanged, this, &WebDataStore::cookiesChanged);
    }

    Task<QList<HttpCookie>> allCookies() override { co_return co_await m_inner.allCookies(); }
    Task<void> setCookie(HttpCookie cookie) override { co_await m_inner.setCookie(std::move(cookie)); }
    Task<void> deleteCookie(HttpCookie cookie) override
    {
        const QList<HttpCookie> cookies = co_await m_inner.allCookies();
        if (std::any_of(cookies.cbegin(), cookies.cend(),
                        [&](const HttpCookie &c) { return cookieKey(c) == cookieKey(cookie); }))
            co_await m_inner.deleteCookie(std::move(cookie));
    }
    Task<void> deleteAllCookies() override { co_await m_inner.deleteAllCookies(); }
    Task<void> removeAllWebsiteData() override { co_await m_inner.removeAllWebsiteData(); }

private:
    WebDataStore &m_inner;
};

} // namespace
using namespace loginsheet_web_test;

class LoginSheetWebTest : public QObject
{
    Q_OBJECT

public:
    FixtureServer server;
    TunnelProxy proxy;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QQuickWebEngineProfile> m_profile;
    std::unique_ptr<WebEngineDataStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<HiddenWebWindow> m_hidden;
    std::unique_ptr<QSettings> m_settings;
    InMemorySecretItemStore m_box;
    std::unique_ptr<CookiePersistence> m_persistence;
    std::unique_ptr<WebKitManager> m_manager;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<LoginWebViewSource> m_source;

    // The form's answer sets this session, then redirects through "/signin".
    void setSessionOnLogin(const QByteArray &session)
    {
        const QByteArray expires =
            QLocale::c()
                .toString(QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                .toLatin1()
            + " GMT";
        server.setResponse(QStringLiteral("/login"),
                           redirect("https://www.tamro.test/signin",
                                    {{"Set-Cookie", "__Secure-3PAPISID=" + session
                                                        + "; Domain=.tamro.test; Path=/; Secure; Max-Age=3600"},
                                     {"Set-Cookie",
                                      "SAPISID=" + session + "; Domain=.tamro.test; Path=/; Secure; Expires=" + expires}}));
    }

    bool hasLiveSession(const QByteArray &value) const
    {
        for (const HttpCookie &cookie : m_store->cookies()) {
            if (cookie.name == "__Secure-3PAPISID" && cookie.value == value)
                return true;
        }
        return false;
    }

    std::unique_ptr<QQuickWindow> showSheet(LoginSheetController &controller)
    {
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Tamro/login/LoginSheetWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(
            component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}})));
        if (window)
            window->show();
        return window;
    }

    // A sign-in view as the sheet's view makes one: a session of its own,
    // started once a blank page gave its profile a network context.
    struct SignInView
    {
        std::unique_ptr<SignInSession> session;
        std::unique_ptr<WebViewHandle> view;
    };
    // On `shared` when given, else on the source's shared store.
    SignInView makeSignInView(WebDataStore *shared = nullptr)
    {
        SignInView made;
        made.session = shared ? std::make_unique<SignInSession>(m_source->signInUserAgent(), shared, Clock::system())
                              : m_source->makeSession();
        made.view = std::make_unique<WebViewHandle>(*m_engine, m_source->makeConfiguration(*made.session));
        made.view->moveTo(m_hidden->host());
        if (loadAndWait(*made.view, QUrl(QStringLiteral("about:blank"))))
            runSync(made.session->start(), 20000);
        return made;
    }

    static bool loadAndWait(WebViewHandle &view, const QUrl &url)
    {
        bool loaded = false;
        // Disconnected on return: a view loaded twice must not reach this frame.
        const QMetaObject::Connection connection =
            QObject::connect(&view, &WebViewHandle::loadingChanged, [&](const WebViewLoadEvent &e) {
                if (e.status == WebViewLoadStatus::failed)
                    qWarning() << "load failed" << e.url << e.errorCode << e.errorString;
                loaded = loaded || e.status == WebViewLoadStatus::succeeded;
            });
        view.load(url);
        const bool done = waitUntil([&] { return loaded; }, 20000);
        QObject::disconnect(connection);
        return done;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        server.setResponse(QStringLiteral("/ServiceLogin"),
                           html("<form method='POST' action='https://accounts.tamro.test/login'>"
                                "<input name='user' value='b'></form>"
                                "<script>window.onload = function () { document.forms[0].submit(); };</script>"));
        setSessionOnLogin("session-b");
        server.setResponse(QStringLiteral("/signin"), redirect("https://music.tamro.test/"));
        server.setResponse(QStringLiteral("/"), html("music"));
        server.setResponse(QStringLiteral("/passkey"), html("passkey"));

        m_profile.reset(createPersistentWebProfile(
            {m_dir.filePath(QStringLiteral("web/data")), m_dir.filePath(QStringLiteral("web/cache"))}));
        m_store = std::make_unique<WebEngineDataStore>(*m_profile, m_dir.filePath(QStringLiteral("web/data")),
                                                       Clock::system());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_hidden = std::make_unique<HiddenWebWindow>();
        WebViewHandle warmUp(*m_engine, {m_profile.get(), {}, {}, {}});
        warmUp.moveTo(m_hidden->host());
        QVERIFY(loadAndWait(warmUp, QUrl(QStringLiteral("about:blank"))));

        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        m_persistence = std::make_unique<CookiePersistence>(m_box, *m_settings, Clock::system(), kDomains,
                                                            m_dir.filePath(QStringLiteral("cookies.dat")));
        WebKitManager::Options options;
        options.restoresCookies = false;
        options.loadsExtensions = false;
        options.domains = kDomains;
        options.profile = m_profile.get();
        options.makeHiddenWebView = [this](const WebViewConfiguration &configuration) {
            auto view = std::make_unique<WebViewHandle>(*m_engine, configuration);
            view->moveTo(m_hidden->host());
            return view;
        };
        m_manager = std::make_unique<WebKitManager>(*m_store, m_persistence->writeQueue(),
                                                    m_persistence->restorePolicy(), nullptr, Clock::system(), options);
        AuthService::Neighbours neighbours;
        CookieArchiveRestorePolicy *policy = &m_persistence->restorePolicy();
        neighbours.invalidateCookieRestorePolicy = [policy] { return policy->invalidateAndAdvanceGeneration(); };
        m_auth = std::make_unique<AuthService>(*m_manager, std::move(neighbours), AuthService::LaunchOptions{});
        WebKitManager *manager = m_manager.get();
        m_source = std::make_unique<LoginWebViewSource>(
            [manager] { return manager->createSessionSwitchWebViewConfiguration(); }, kHosts, Clock::system());
        m_source->setSharedCookies(m_store.get());
    }

    void cleanupTestCase()
    {
        m_source.reset();
        m_auth.reset();
        m_manager.reset();
        m_hidden.reset();
        m_engine.reset();
        m_store.reset();
        m_profile.reset();
    }

    void signsInThroughTheSheet()
    {
        runSync(m_auth->checkLoginStatus(), 20000);
        QCOMPARE(m_auth->stateCase(), int(AuthState::loggedOut));
        m_auth->startLogin();

        std::unique_ptr<QQuickWindow> window;
        LoginSheetController::Services services;
        services.auth = m_auth.get();
        services.webKitManager = m_manager.get();
        services.clock = &Clock::system();
        services.webViewSource = m_source.get();
        services.dismiss = [&window] { window->hide(); };
        LoginSheetController controller(std::move(services));
        QObject::connect(m_manager.get(), &WebKitManager::cookiesDidChangeChanged, &controller,
                         &LoginSheetController::cookiesDidChange);
        window = showSheet(controller);
        QVERIFY(window);

        QVERIFY(waitUntil([&] { return m_auth->state().is(AuthState::loggedIn); }, 60000));
        QCOMPARE(m_auth->state().sapisid(), QStringLiteral("session-b"));
        QVERIFY(waitUntil([&] { return !window->isVisible(); }, 5000));
        QVERIFY(controller.didCompleteLogin());

        // The server saw exactly the sign-in address.
        const QList<RecordedRequest> pages = server.requestsTo(QStringLiteral("/ServiceLogin"));
        QVERIFY(!pages.isEmpty());
        QCOMPARE(pages.first().header("host"), QByteArray("accounts.tamro.test"));
        QCOMPARE(QStringLiteral("https://accounts.tamro.test/ServiceLogin?")
                     + pages.first().query.toString(QUrl::FullyEncoded),
                 kHosts.signInURL().toString(QUrl::FullyEncoded));
        // The committed session is in the archive.
        QVERIFY(waitUntil([&] { return m_box.item(kArchiveKey).has_value(); }, 10000));
        window.reset();

        // The sign-in host's pages, the form's post included, are sent the
        // Firefox agent. (The engine keeps a request's agent on the
        // redirects the sign-in host answers it with: the form's answer
        // redirects through the video host to the music host.)
        const QByteArray firefox(LoginWebViewSource::kDefaultSignInUserAgent);
        const QByteArray own = profileUserAgent(m_profile.get()).toUtf8();
        QVERIFY(own.contains("Chrome/") && !own.contains("Firefox"));
        const QList<RecordedRequest> posts = server.requestsTo(QStringLiteral("/login"));
        QVERIFY(!posts.isEmpty());
        QCOMPARE(posts.first().header("host"), QByteArray("accounts.tamro.test"));
        for (const RecordedRequest &request : pages + posts)
            QCOMPARE(request.header("user-agent"), firefox);
    }

    // The player page's request to the sign-in host keeps the shared
    // profile's agent; every request of the sign-in view carries the Firefox
    // one, another host's page included, and none names the engine in a
    // client hint.
    void onlyTheSignInViewGetsTheFirefoxAgent()
    {
        server.clearRequests();
        server.setResponse(QStringLiteral("/check"), html("check"));
        server.setResponse(QStringLiteral("/player"),
                           html("<script>fetch('https://accounts.tamro.test/check', {mode: 'no-cors', credentials: 'include'})"
                                ".then(function () { document.title = 'done'; }, function () { document.title = 'done'; });"
                                "</script>"));
        server.setResponse(QStringLiteral("/form"),
                           html("<img src='https://www.tamro.test/pixel'><img src='https://accounts.tamro.test/pixel'>"));
        const QByteArray own = profileUserAgent(m_profile.get()).toUtf8();
        const QByteArray firefox(LoginWebViewSource::kDefaultSignInUserAgent);

        WebViewHandle player(*m_engine, m_manager->createSessionSwitchWebViewConfiguration());
        player.moveTo(m_hidden->host());
        QVERIFY(loadAndWait(player, QUrl(QStringLiteral("https://music.tamro.test/player"))));
        QVERIFY(waitUntil([&] { return !server.requestsTo(QStringLiteral("/check")).isEmpty(); }, 10000));
        QCOMPARE(server.requestsTo(QStringLiteral("/player")).first().header("user-agent"), own);
        QCOMPARE(server.requestsTo(QStringLiteral("/check")).first().header("host"), QByteArray("accounts.tamro.test"));
        QCOMPARE(server.requestsTo(QStringLiteral("/check")).first().header("user-agent"), own);

        SignInView signIn = makeSignInView();
        QVERIFY(signIn.session->isStarted());
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://accounts.tamro.test/form"))));
        QVERIFY(waitUntil([&] { return server.requestsTo(QStringLiteral("/pixel")).size() == 2; }, 10000));
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://music.tamro.test/check"))));
        const QList<RecordedRequest> checks = server.requestsTo(QStringLiteral("/check"));
        QCOMPARE(checks.last().header("host"), QByteArray("music.tamro.test"));
        for (const RecordedRequest &request : server.requestsTo(QStringLiteral("/form")) +
                                                  server.requestsTo(QStringLiteral("/pixel")) + QList{checks.last()}) {
            QCOMPARE(request.header("user-agent"), firefox);
            QCOMPARE(request.header("sec-ch-ua"), QByteArray());
        }
    }

    // What a sign-in page's scripts read is what its requests carry: on the
    // page, in a frame of another host inside it, for a script of another
    // host, and in a frame the page makes and reads at once.
    void theSignInPageReadsTheAgentItsRequestsCarry()
    {
        server.clearRequests();
        const QByteArray report =
            "<script>(function (at) { var n = navigator; var q = ['ua=' + encodeURIComponent(n.userAgent),"
            " 'app=' + encodeURIComponent(n.appVersion), 'vendor=' + encodeURIComponent(n.vendor),"
            " 'platform=' + encodeURIComponent(n.platform), 'data=' + ('userAgentData' in n)].join('&');"
            " new Image().src = at + '?' + q; })(%AT%);</script>";
        const auto reporting = [&](const QByteArray &at) { return QByteArray(report).replace("%AT%", "'" + at + "'"); };
        // A frame made and read in one task, the native getter taken from it
        // and applied to the page's own navigator, and the page's getter as
        // text: a consistency check's reads.
        const QByteArray sameTask =
            "<script>(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
            " var w = f.contentWindow, n = w.navigator;"
            " var own = Object.getOwnPropertyDescriptor(w.Navigator.prototype, 'userAgent').get;"
            " var getter = Object.getOwnPropertyDescriptor(Navigator.prototype, 'userAgent').get;"
            " var q = ['ua=' + encodeURIComponent(n.userAgent), 'vendor=' + encodeURIComponent(n.vendor),"
            " 'data=' + ('userAgentData' in n), 'native=' + encodeURIComponent(own.call(navigator)),"
            " 'source=' + encodeURIComponent(Function.prototype.toString.call(getter)),"
            " 'vendorSource=' + encodeURIComponent(w.Function.prototype.toString.call("
            "Object.getOwnPropertyDescriptor(Navigator.prototype, 'vendor').get)),"
            " 'indexed=' + (function () { document.body.appendChild(document.createElement('iframe'));"
            " var m = window[window.length - 1].navigator;"
            " return encodeURIComponent(m.vendor + '|' + ('userAgentData' in m) + '|' + m.appVersion); })()].join('&');"
            " new Image().src = 'https://www.tamro.test/read-same-task?' + q; })();</script>";
        // A worker the page starts.
        const QByteArray worker =
            "<script>(function () { var w = new Worker(URL.createObjectURL(new Blob(["
            "\"postMessage([navigator.userAgent, navigator.appVersion, 'userAgentData' in navigator].join('|'));\"],"
            " {type: 'text/javascript'})));"
            " w.onmessage = function (e) { new Image().src = 'https://www.tamro.test/read-worker?w=' +"
            " encodeURIComponent(e.data); }; })();</script>";
        // Frames with an address reached by index before they load: one the
        // page inserts, one its parser inserted and one it wrote.
        const QByteArray addressed =
            "<script>function readLast() { var m = window[window.length - 1].navigator;"
            " return encodeURIComponent(m.vendor + '|' + ('userAgentData' in m) + '|' + m.appVersion); }"
            " var inserted = (function () { var f = document.createElement('iframe');"
            " f.src = 'https://www.tamro.test/agent-late'; document.body.appendChild(f); return readLast(); })();"
            "</script><iframe src='https://www.tamro.test/agent-late'></iframe>"
            "<script>var parsed = readLast();"
            " document.write(\"<iframe src='https://www.tamro.test/agent-late'></iframe>\"); var written = readLast();"
            " new Image().src = 'https://www.tamro.test/read-addressed?inserted=' + inserted +"
            " '&parsed=' + parsed + '&written=' + written;</script>";
        // The getters' receiver check, the realm a frame's getter is of, and
        // the stack of what they throw, beside a getter left as the engine's.
        const QByteArray receiver =
            "<script>(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
            " var w = f.contentWindow;"
            " function check(realm, name) { var get = Object.getOwnPropertyDescriptor(realm.Navigator.prototype, name).get;"
            " try { get.call({}); return 'answered'; } catch (e) {"
            " return encodeURIComponent((e instanceof realm.TypeError) + ':' + e.message + ':' + e.stack.split('\\n')[1]); } }"
            " var own = Object.getOwnPropertyDescriptor(w.Navigator.prototype, 'vendor').get;"
            " new Image().src = 'https://www.tamro.test/read-receiver?top=' + check(window, 'vendor') +"
            " '&topNative=' + check(window, 'language') + '&frame=' + check(w, 'vendor') +"
            " '&frameNative=' + check(w, 'language') + '&realm=' +"
            " (Object.getPrototypeOf(own) === w.Function.prototype) + ',' + (own instanceof w.Function); })();</script>";
        // Object and embed frames with an address, reached by index before
        // they load: one the parser inserted, one a script inserted, both
        // laid out at once by a read of the element.
        const QByteArray objects =
            "<embed src='https://www.tamro.test/agent-object'>"
            "<script>(function () { var n = window.length, o = document.createElement('object');"
            " o.data = 'https://www.tamro.test/agent-object'; document.body.appendChild(o); o.laidOut;"
            " var q = []; for (var i = n; i < window.length; ++i) { var m = window[i].navigator;"
            " q.push(m.vendor + '|' + ('userAgentData' in m) + '|' + m.appVersion); }"
            " new Image().src = 'https://www.tamro.test/read-objects?frames=' + (window.length - n) +"
            " '&read=' + encodeURIComponent(q.join(',')); })();</script>";
        // A window the page opens.
        const QByteArray opened =
            "<script>(function () { var o = window.open('https://www.tamro.test/agent-popup');"
            " new Image().src = 'https://www.tamro.test/read-opened?o=' +"
            " (o === null ? 'null' : encodeURIComponent(o.navigator.userAgent)); })();</script>";
        server.setResponse(QStringLiteral("/agent"),
                           html(reporting("https://www.tamro.test/read-page")
                                + "<iframe src='https://www.tamro.test/agent-frame'></iframe>"
                                  "<script src='https://www.tamro.test/agent.js'></script>"
                                + sameTask + worker + addressed + receiver + objects + opened));
        server.setResponse(QStringLiteral("/agent-late"), html("late"));
        server.setResponse(QStringLiteral("/agent-popup"), html("popup"));
        server.setResponse(QStringLiteral("/agent-frame"), html(reporting("https://accounts.tamro.test/read-frame")));
        server.setResponse(QStringLiteral("/agent.js"),
                           FixtureResponse{200, "new Image().src = 'https://www.tamro.test/read-script?ua=' +"
                                                " encodeURIComponent(navigator.userAgent);",
                                           {{"Content-Type", "text/javascript"}}, 0, false});
        // What the engine's toString throws at a receiver that is no
        // function, in the page's realm and a frame's, under a stack limit.
        const QByteArray stack =
            "<script>(function () { function thrown(f, receiver) { try { f.call(receiver); } catch (e) { return e.stack; } }"
            " var frame = document.createElement('iframe'); document.body.appendChild(frame);"
            " var q = [thrown(Function.prototype.toString, {}), thrown(frame.contentWindow.Function.prototype.toString, 5)];"
            " Error.stackTraceLimit = 2; q.push(thrown(Function.prototype.toString, {})); Error.stackTraceLimit = 10;"
            " new Image().src = 'https://music.tamro.test/read-stack?s=' + encodeURIComponent(q.join('|')); })();</script>";
        server.setResponse(QStringLiteral("/elsewhere"), html(reporting("https://music.tamro.test/read-elsewhere") + stack));
        const QByteArray firefox(LoginWebViewSource::kDefaultSignInUserAgent);
        const QByteArray own = profileUserAgent(m_profile.get()).toUtf8();

        SignInView signIn = makeSignInView();
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://accounts.tamro.test/agent"))));
        const QStringList reads{QStringLiteral("/read-page"), QStringLiteral("/read-frame"),
                                QStringLiteral("/read-script"), QStringLiteral("/read-same-task")};
        const QStringList allReads = reads + QStringList{QStringLiteral("/read-addressed"), QStringLiteral("/read-receiver"),
                                                         QStringLiteral("/read-objects"), QStringLiteral("/read-opened")};
        QVERIFY(waitUntil([&] {
            return std::all_of(allReads.cbegin(), allReads.cend(),
                               [&](const QString &path) { return !server.requestsTo(path).isEmpty(); });
        }, 10000));
        const auto value = [](const RecordedRequest &request, const char *key) {
            return QUrlQuery(request.query).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
        };
        for (const QString &path : QStringList{QStringLiteral("/agent"), QStringLiteral("/agent-frame"),
                                               QStringLiteral("/agent.js")})
            QCOMPARE(server.requestsTo(path).first().header("user-agent"), firefox);
        for (const QString &path : reads) {
            const RecordedRequest read = server.requestsTo(path).first();
            QCOMPARE(read.header("user-agent"), firefox);
            QCOMPARE(value(read, "ua").toUtf8(), firefox);
            if (path == QStringLiteral("/read-script"))
                continue;
            if (path == QStringLiteral("/read-same-task")) {
                QCOMPARE(value(read, "vendor"), QString());
                QCOMPARE(value(read, "data"), QStringLiteral("false"));
                QCOMPARE(value(read, "native").toUtf8(), firefox);
                QCOMPARE(value(read, "source"), QStringLiteral("function get userAgent() { [native code] }"));
                // What answers in the engine's stead reads as the engine's,
                // also to another frame's toString.
                QCOMPARE(value(read, "vendorSource"), QStringLiteral("function get vendor() { [native code] }"));
                // A frame reached by its index, not through its element.
                QCOMPARE(value(read, "indexed"), QStringLiteral("|false|5.0 (X11)"));
                continue;
            }
            QCOMPARE(value(read, "app"), QStringLiteral("5.0 (X11)"));
            QCOMPARE(value(read, "vendor"), QString());
            QCOMPARE(value(read, "platform"), QStringLiteral("Linux x86_64"));
            QCOMPARE(value(read, "data"), QStringLiteral("false"));
        }

        const RecordedRequest addressedRead = server.requestsTo(QStringLiteral("/read-addressed")).first();
        QCOMPARE(value(addressedRead, "inserted"), QStringLiteral("|false|5.0 (X11)"));
        QCOMPARE(value(addressedRead, "parsed"), QStringLiteral("|false|5.0 (X11)"));
        QCOMPARE(value(addressedRead, "written"), QStringLiteral("|false|5.0 (X11)"));
        // A replaced getter refuses another receiver as the engine's does,
        // with its realm's TypeError and the caller's frames only.
        const RecordedRequest receiverRead = server.requestsTo(QStringLiteral("/read-receiver")).first();
        QVERIFY2(value(receiverRead, "top").startsWith(QStringLiteral("true:Illegal invocation:")),
                 qPrintable(value(receiverRead, "top")));
        QCOMPARE(value(receiverRead, "top"), value(receiverRead, "topNative"));
        QVERIFY2(value(receiverRead, "frame").startsWith(QStringLiteral("true:Illegal invocation:")),
                 qPrintable(value(receiverRead, "frame")));
        QCOMPARE(value(receiverRead, "frame"), value(receiverRead, "frameNative"));
        QCOMPARE(value(receiverRead, "realm"), QStringLiteral("true,true"));
        // Object and embed elements load nothing, so no frame of theirs
        // can be reached before it is answered.
        const RecordedRequest objectsRead = server.requestsTo(QStringLiteral("/read-objects")).first();
        QCOMPARE(value(objectsRead, "frames"), QStringLiteral("0"));
        QCOMPARE(value(objectsRead, "read"), QString());
        QVERIFY(server.requestsTo(QStringLiteral("/agent-object")).isEmpty());
        // A window the page opens is refused, as a popup blocker refuses it.
        QCOMPARE(value(server.requestsTo(QStringLiteral("/read-opened")).first(), "o"), QStringLiteral("null"));
        QVERIFY(server.requestsTo(QStringLiteral("/agent-popup")).isEmpty());

        QVERIFY(waitUntil([&] { return !server.requestsTo(QStringLiteral("/read-worker")).isEmpty(); }, 10000));
        // The worker's agent is the profile's; its appVersion and
        // userAgentData stay the engine's (no script reaches it first).
        const RecordedRequest fromWorker = server.requestsTo(QStringLiteral("/read-worker")).first();
        QCOMPARE(fromWorker.header("user-agent"), firefox);
        QVERIFY2(value(fromWorker, "w").toUtf8().startsWith(firefox + "|"), qPrintable(value(fromWorker, "w")));

        // Another host's page in the sign-in view reads the same agent; the
        // player's page reads and sends the engine's own.
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://music.tamro.test/elsewhere"))));
        QVERIFY(waitUntil([&] { return !server.requestsTo(QStringLiteral("/read-elsewhere")).isEmpty(); }, 10000));
        const RecordedRequest elsewhere = server.requestsTo(QStringLiteral("/read-elsewhere")).first();
        QCOMPARE(elsewhere.header("user-agent"), firefox);
        QCOMPARE(value(elsewhere, "ua").toUtf8(), firefox);
        QCOMPARE(value(elsewhere, "data"), QStringLiteral("false"));
        WebViewHandle player(*m_engine, m_manager->createSessionSwitchWebViewConfiguration());
        player.moveTo(m_hidden->host());
        QVERIFY(loadAndWait(player, QUrl(QStringLiteral("https://music.tamro.test/elsewhere"))));
        QVERIFY(waitUntil([&] { return server.requestsTo(QStringLiteral("/read-elsewhere")).size() == 2; }, 10000));
        // What the stand-in for toString throws reads as what the engine's
        // own throws: the engine's frame, then the caller's.
        QVERIFY(waitUntil([&] { return server.requestsTo(QStringLiteral("/read-stack")).size() == 2; }, 10000));
        QHash<QByteArray, QString> stacks;
        for (const RecordedRequest &read : server.requestsTo(QStringLiteral("/read-stack")))
            stacks.insert(read.header("user-agent"), value(read, "s"));
        QVERIFY2(stacks.value(firefox).contains(QStringLiteral("\n    at Object.toString (<anonymous>)\n    at thrown (")),
                 qPrintable(stacks.value(firefox)));
        QCOMPARE(stacks.value(firefox), stacks.value(own));
        const RecordedRequest onPlayer = server.requestsTo(QStringLiteral("/read-elsewhere")).last();
        QCOMPARE(onPlayer.header("user-agent"), own);
        QCOMPARE(value(onPlayer, "ua").toUtf8(), own);
        QCOMPARE(value(onPlayer, "data"), QStringLiteral("true"));
    }

    // Signed in; the page signs in as someone else, and the sheet closes while
    // the success check waits: the earlier session comes back, live and saved.
    void closingWhileTheCheckWaitsRestoresTheSession()
    {
        QVERIFY(m_auth->state() == AuthService::State::loggedIn(QStringLiteral("session-b")));
        QVERIFY(runSync(m_manager->forceBackupCookies(), 20000));
        const std::optional<QByteArray> archive = m_box.item(kArchiveKey);
        QVERIFY(archive);
        setSessionOnLogin("session-c");
        m_auth->startLogin();

        ManualClock clock;
        std::unique_ptr<QQuickWindow> window;
        LoginSheetController::Services services;
        services.auth = m_auth.get();
        services.webKitManager = m_manager.get();
        services.clock = &clock;
        services.webViewSource = m_source.get();
        services.dismiss = [&window] { window->hide(); };
        LoginSheetController controller(std::move(services));
        QObject::connect(m_manager.get(), &WebKitManager::cookiesDidChangeChanged, &controller,
                         &LoginSheetController::cookiesDidChange);
        window = showSheet(controller);
        QVERIFY(window);
        QVERIFY(waitUntil([&] { return hasLiveSession("session-c"); }, 30000));
        QVERIFY(waitUntil([&] { return controller.isCheckingLogin(); }, 10000));

        controller.close();
        QVERIFY(!window->isVisible());
        QVERIFY(controller.disappearanceTask().isValid());
        waitFor(controller.disappearanceTask(), 30000);
        QCOMPARE(m_auth->state(), AuthService::State::loggedIn(QStringLiteral("session-b")));
        QVERIFY(waitUntil([&] { return hasLiveSession("session-b"); }, 10000));
        QVERIFY(!hasLiveSession("session-c"));
        QCOMPARE(m_box.item(kArchiveKey), archive);
        window.reset();
    }

    void passkeysAreRefused()
    {
        WebViewHandle view(*m_engine, m_manager->createSessionSwitchWebViewConfiguration());
        view.moveTo(m_hidden->host());
        QVERIFY(loadAndWait(view, QUrl(QStringLiteral("https://accounts.tamro.test/passkey"))));
        runSync(view.evaluateJavaScript(QStringLiteral("navigator.credentials.get({publicKey: {}}).then("
                                                       "function () { window.outcome = 'resolved'; },"
                                                       "function (e) { window.outcome = e.name; }); 1"),
                                        0, 5s, Clock::system()),
                10000);
        std::optional<QString> outcome;
        QVERIFY(waitUntil(
            [&] {
                outcome = runSync(
                    view.evaluateJavaScript(QStringLiteral("window.outcome || null"), 0, 5s, Clock::system()), 10000);
                return outcome.has_value();
            },
            10000));
        QCOMPARE(*outcome, QStringLiteral("\"NotAllowedError\""));
    }

    // The shared store ends with what a sign-in page's cookie changes in
    // one task leave, however fast the page makes them, also a store whose
    // removal finds only what an earlier write ended with; a cookie the
    // page sets in a later task comes after them.
    void theSharedStoreGetsWhatTheSignInPageLeaves_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<bool>("looksFirst");
        QTest::addColumn<QByteArray>("left");
        const QByteArray setAndRemoved("document.cookie = 'stray=1; path=/'; document.cookie = 'stray=; path=/; max-age=0';");
        QTest::newRow("set and removed") << setAndRemoved << false << QByteArray("(none)");
        QTest::newRow("set twice") << QByteArray("document.cookie = 'stray=1; path=/'; document.cookie = 'stray=2; path=/';")
                                   << false << QByteArray("2");
        QTest::newRow("set and removed, the store looks before it removes") << setAndRemoved << true
                                                                            << QByteArray("(none)");
    }
    void theSharedStoreGetsWhatTheSignInPageLeaves()
    {
        QFETCH(QByteArray, changes);
        QFETCH(bool, looksFirst);
        QFETCH(QByteArray, left);
        const auto valueOf = [this](const QByteArray &name) {
            for (const HttpCookie &cookie : m_store->cookies())
                if (cookie.name == name && cookie.domain == QStringLiteral("accounts.tamro.test"))
                    return cookie.value;
            return QByteArray("(none)");
        };
        const auto drop = [this] {
            const QList<HttpCookie> cookies = m_store->cookies();
            for (const HttpCookie &cookie : cookies)
                if (cookie.name == "stray" || cookie.name == "marker")
                    runSync(m_store->deleteCookie(cookie), 10000);
        };
        drop();
        server.setResponse(QStringLiteral("/cookies"),
                           html("<script>" + changes
                                + " setTimeout(function () { document.cookie = 'marker=1; path=/'; }, 0);</script>"));

        LookingStore looking(*m_store);
        SignInView signIn = makeSignInView(looksFirst ? &looking : nullptr);
        QVERIFY(signIn.session->isStarted());
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://accounts.tamro.test/cookies"))));
        QVERIFY(waitUntil([&] { return valueOf("marker") == "1"; }, 10000));
        const QByteArray found = valueOf("stray");
        drop();
        QCOMPARE(found, left);
    }

    // A page that sets and removes a thousand cookies in one task, then
    // sets a hundred that stay: the shared store ends with those hundred,
    // and handing the changes on looks each one up once, however many
    // cookies the session holds.
    void theSharedStoreGetsAThousandChangesEachLookedUpOnce()
    {
        const QString host = QStringLiteral("cookies.bulk.test");
        const auto left = [&] {
            QHash<QByteArray, QByteArray> found;
            for (const HttpCookie &cookie : m_store->cookies())
                if (cookie.domain == host)
                    found.insert(cookie.name, cookie.value);
            return found;
        };
        server.setResponse(QStringLiteral("/bulk"),
                           html("<script>var i;"
                                " for (i = 0; i < 1000; ++i) document.cookie = 'bulk' + i + '=1; path=/';"
                                " for (i = 0; i < 1000; ++i) document.cookie = 'bulk' + i + '=; path=/; max-age=0';"
                                " for (i = 0; i < 100; ++i) document.cookie = 'kept' + i + '=' + i + '; path=/';"
                                " setTimeout(function () { document.cookie = 'marker=1; path=/'; }, 0);</script>"));

        SignInView signIn = makeSignInView();
        QVERIFY(signIn.session->isStarted());
        QVERIFY(loadAndWait(*signIn.view, QUrl(QStringLiteral("https://cookies.bulk.test/bulk"))));
        QVERIFY(waitUntil([&] { return left().contains("marker"); }, 30000));
        QHash<QByteArray, QByteArray> expected{{"marker", "1"}};
        for (int i = 0; i < 100; ++i)
            expected.insert("kept" + QByteArray::number(i), QByteArray::number(i));
        const QHash<QByteArray, QByteArray> found = left();
        // The engine keeps at most 180 cookies a site and evicts the oldest
        // beyond: each bulk cookie goes once, removed or evicted, so the page
        // makes 2,101 changes.
        const qint64 comparisons = signIn.session->cookieComparisonsForTesting();
        const QList<HttpCookie> cookies = m_store->cookies();
        for (const HttpCookie &cookie : cookies)
            if (cookie.domain == host)
                runSync(m_store->deleteCookie(cookie), 10000);
        QCOMPARE(found, expected);
        QVERIFY2(comparisons <= 2 * 2101, qPrintable(QString::number(comparisons)));
    }
};


int main(int argc, char *argv[])
{
    // The loopback server's certificate is made for this run.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    LoginSheetWebTest test;
    const std::optional<TlsPair> tls = makeLoopbackTls();
    if (!tls || !test.server.listenTls(tls->server) || !test.proxy.listen(test.server.port())) {
        qCritical("The loopback server or proxy could not start");
        return 1;
    }
    // Before the first page: the engine takes the application's proxy.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), test.proxy.port()));
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loginsheet_web.moc"
