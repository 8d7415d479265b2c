/*
 * Runs WebKitManager's cookie, website-data, extension and identity-switch work against a real web
 * engine profile, with pages served by loopback servers in this process. The program has two
 * roles: main runs the test class or, when started with a mode, a folder and a page address, one
 * of two child functions whose exit code the parent compares with 0. Children are used where a
 * later process must read the profile's folder, or where destroying a profile could end the
 * process. The tests share one profile and one redirecting interceptor, so they set the cookies or
 * the redirect they depend on themselves.
 */
#include "support/WebEngineSanitizerDefaults.h"
#include "support/EventWait.h"
#include "async/Clock.h"
#include "async/TestSupport.h"
#include "support/FixtureServer.h"
#include "support/WebKitManagerRig.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>
#include <QtWebEngineQuick>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// makeManager stores the archive under this key. It has to be the key the persistence reads, or
// the start-up restore would find nothing.
const QString kArchiveKey = QStringLiteral("youtube-music-cookies");

qint64 inAnHour()
{
    return QDateTime::currentSecsSinceEpoch() + 3600;
}

// Secure and HttpOnly are set for each cookie made here. A test that wants one sent to the plain
// http fixture server clears secure afterwards.
HttpCookie makeCookie(QByteArray name, QByteArray value, QString domain)
{
    HttpCookie cookie;
    cookie.name = std::move(name);
    cookie.value = std::move(value);
    cookie.domain = std::move(domain);
    cookie.path = QStringLiteral("/");
    cookie.expires = inAnHour();
    cookie.secure = true;
    cookie.httpOnly = true;
    return cookie;
}

// Browsers accept a __Host- name only on a secure cookie with path "/" and no Domain attribute.
// The attributes from makeCookie and a domain without a leading dot are both needed for it.
QList<HttpCookie> signedIn(const QByteArray &session)
{
    return {makeCookie("SID", "sid-" + session, QStringLiteral(".youtube.com")),
            makeCookie("SAPISID", session, QStringLiteral(".youtube.com")),
            makeCookie("__Secure-3PAPISID", session, QStringLiteral(".youtube.com")),
            // Host-only cookies of the account provider.
            makeCookie("LSID", "lsid-" + session, QStringLiteral("accounts.google.com")),
            makeCookie("__Host-GAPS", "gaps-" + session, QStringLiteral("accounts.google.com"))};
}

} // namespace

// Sends the account-switch address to the loopback server: tests only.
class SwitchRedirect final : public QWebEngineUrlRequestInterceptor
{
public:
    // An empty target turns the redirect off, and requests then go where they were addressed. The
    // identity-switch test sets it and empties it again at its end.
    QUrl target;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.requestUrl().host() == QLatin1String("www.youtube.com") && target.isValid())
            info.redirect(target);
    }
};

namespace {

// Child processes of the website-data test: one writes local storage and
// clears all website data, the next start reads it back.
int localStorageChild(const QString &mode, const QString &folder, const QUrl &page)
{
    // The profile is declared first so that it is destroyed last, after the view, window, engine
    // and store that use it. A web engine profile must outlive its pages. The early return below
    // keeps the same order.
    auto profile = webProfileAt(folder);
    WebEngineDataStore store(*profile, folder + QStringLiteral("/data"), Clock::system());
    QQmlEngine engine;
    HiddenWebWindow window;
    int status = 1;
    {
        WebViewHandle view(engine, {profile.get(), {}, {}, {}});
        view.moveTo(window.host());
        if (!loadAndWait(view, page))
            return 2;
        try {
            if (mode == QLatin1String("--write-and-clear")) {
                // setItem returns undefined, so the trailing 1 gives the script a value of its own
                // to hand back.
                runSync(view.evaluateJavaScript(QStringLiteral("localStorage.setItem('kept', 'yes'); 1"), 0, 5s,
                                                Clock::system()),
                        10000);
                const auto written = runSync(view.evaluateJavaScript(QStringLiteral("localStorage.getItem('kept')"),
                                                                     0, 5s, Clock::system()),
                                             10000);
                // Results come back as JSON text, hence the inner quotes. Reading the entry before
                // the removal proves it was written; otherwise the later "--read" run could pass
                // with nothing ever stored.
                if (written != QStringLiteral("\"yes\""))
                    return 3;
                runSync(store.removeAllWebsiteData(), 10000);
                status = 0;
            } else {
                const auto read = runSync(view.evaluateJavaScript(
                                              QStringLiteral("String(localStorage.getItem('kept'))"), 0, 5s,
                                              Clock::system()),
                                          10000);
                // String() turns the null of a missing entry into the text "null". An entry that
                // outlived the removal would read "yes" and give exit code 4.
                status = read == QStringLiteral("\"null\"") ? 0 : 4;
            }
        } catch (...) {
            // A script or removal that throws becomes an exit code of its own, so the parent can
            // tell it from a failed load (2), a failed write (3) or a surviving entry (4).
            status = 5;
        }
    }
    return status;
}

// Child of the cache clear's test: loads a page into a profile's cache,
// removes all website data and lets the profile (its view, data store and
// all) go at once: at the removal's end, in the same call
// ("--go-after-removal"), or while the cache clear it started runs
// ("--go-while-clearing", as a quit would). The engine's clear ends at a
// moment of its own, so a child tries it with one profile after another
// (at the removal's end, where it failed in one try of three or four).
int cacheClearChild(const QString &mode, const QString &folder, const QUrl &page)
{
    const bool atTheEnd = mode == QLatin1String("--go-after-removal");
    const int profiles = atTheEnd ? 10 : 3;
    for (int attempt = 0; attempt < profiles; ++attempt) {
        // A folder for each attempt means the cache starts empty and the page fills it anew, so
        // each clear has entries to remove.
        const QString profileFolder = folder + QLatin1Char('/') + QString::number(attempt);
        auto profile = webProfileAt(profileFolder);
        auto store =
            std::make_unique<WebEngineDataStore>(*profile, profileFolder + QStringLiteral("/data"), Clock::system());
        auto engine = std::make_unique<QQmlEngine>();
        auto window = std::make_unique<HiddenWebWindow>();
        auto view = std::make_unique<WebViewHandle>(*engine, WebViewConfiguration{profile.get(), {}, {}, {}});
        view->moveTo(window->host());
        if (!loadAndWait(*view, page))
            return 2;
        // The profile goes last because the view and the store were built on it. Resetting an
        // empty unique_ptr does nothing, so a second call after the coroutine's own has no effect.
        const auto letGo = [&] {
            view.reset();
            window.reset();
            engine.reset();
            store.reset();
            profile.reset();
        };
        // With "--go-after-removal" everything is destroyed inside this coroutine, straight after
        // the co_await and before control gets back to the event loop. In the other mode the
        // coroutine only starts the removal and the loop below picks the moment.
        auto removal = spawn([&]() -> Task<void> {
            co_await store->removeAllWebsiteData();
            if (atTheEnd)
                letGo();
        });
        // Looked at after each pass over the events, not every 10 ms.
        QElapsedTimer elapsed;
        elapsed.start();
        // WaitForMoreEvents blocks until something happens. The timer makes sure something does
        // every 10 ms, so the 20-second limit is still checked when the engine is quiet.
        QTimer wake;
        wake.start(10);
        // In the first mode an empty store is the sign that letGo has run. The second mode has to
        // catch the clear while it is going on, which is why the condition is checked after each
        // pass.
        const auto reached = [&] { return atTheEnd ? !store : store && store->isClearingHttpCache(); };
        while (!reached() && elapsed.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The loop also ends when the time is up, so the condition is asked once more; 3 means the
        // wanted moment never came.
        if (!reached())
            return 3;
        // No events are handled between the check above and this call, so the profile goes while
        // the store still reports the clear as running.
        letGo();
    }
    return 0;
}

// This program started again as one of the children above; its exit code,
// or -1 when it did not end within `timeoutMs` or a signal ended it (a
// sanitizer's abort).
int runChild(const QString &mode, const QString &folder, const QUrl &page, int timeoutMs)
{
    // If the wait below times out, the child is still running when this object goes out of scope,
    // and QProcess's destructor kills it.
    QProcess child;
    // The child's messages, a sanitizer's report among them, appear in this test's own output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Three arguments plus the program name make argc 4 in the child, which is what main looks
    // for.
    child.start(QCoreApplication::applicationFilePath(), {mode, folder, page.toString()});
    // The loopback server answers from this process's event loop.
    const bool finished = waitUntil([&] { return child.state() == QProcess::NotRunning; }, timeoutMs);
    // exitCode() is only meaningful after a normal exit, so exitStatus() is asked first.
    return finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace

class WebKitManagerWebTest : public QObject
{
    Q_OBJECT

private:
    // The interceptor is declared before the web rig, which receives its address in initTestCase,
    // so it is destroyed after the rig.
    QTemporaryDir m_dir;
    SwitchRedirect m_redirect;
    WebProfileRig m_web;
    FixtureServer m_server;
    // The cache clear's page of many sheets, over few connections (each
    // connect may be slow).
    FixtureServer m_sheetServer;

    std::unique_ptr<WebKitManagerRig> makeManager(bool restoresCookies = false,
                                                  const QList<HttpCookie> &archive = QList<HttpCookie>())
    {
        auto m = std::make_unique<WebKitManagerRig>();
        // The archive and the permission to restore have to be in place before startManager,
        // because the start-up restore belongs to that start. With an empty list the box stays
        // untouched.
        if (!archive.isEmpty()) {
            const CookieArchiveEncodingResult encoded =
                makeArchiveResult(archive, QDateTime::currentDateTimeUtc(), AuthCookieDomains{});
            m->box.setItem(kArchiveKey, encoded.data);
            runSync(m->persistence.restorePolicy().setRestoreAllowed(true));
        }
        m->startManager(m_web, restoresCookies);
        return m;
    }

    // Deletes everything first, so the profile holds exactly the given cookies whatever an earlier
    // test left behind. Each write is waited for, so the caller can read the store at once.
    void setLive(const QList<HttpCookie> &cookies)
    {
        runSync(m_web.store().deleteAllCookies(), 5000);
        for (const HttpCookie &cookie : cookies)
            runSync(m_web.store().setCookie(cookie), 5000);
    }

    // An empty value means any value: hasCookie("PREF") asks only for the name. The domain isn't
    // compared, so cookies of one name under two domains count as the same here.
    bool hasCookie(const QByteArray &name, const QByteArray &value = {}) const
    {
        for (const HttpCookie &c : m_web.store().cookies())
            if (c.name == name && (value.isEmpty() || c.value == value))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.listen());
        const QByteArray html = "<html><body>page</body></html>";
        m_server.setResponse(QStringLiteral("/page"), {200, html, {{"Content-Type", "text/html"}}, 0, false});
        // Reports the identity from its third check on.
        m_server.setResponse(QStringLiteral("/switch"),
                             {200,
                              "<html><head><script>var checks = 0; window.ytcfg = { get: function (key) {"
                              " checks++; return key === 'DATASYNC_ID' && checks >= 3 ? 'brand-1||user-1' : ''; } };"
                              "</script></head><body>switch</body></html>",
                              {{"Content-Type", "text/html"}},
                              0,
                              false});
        // A page of many cached style sheets: its cache takes a while to clear.
        QVERIFY(m_sheetServer.listen());
        m_sheetServer.setKeepAlive(true);
        QByteArray cachedPage = "<html><head>";
        // A sheet has 30 characters of rule and 8192 spaces, 8222 bytes in all. The 600 sheets
        // together put about 4.9 MB into the cache.
        const QByteArray sheet = "body { color: rgb(1, 2, 3); }\n" + QByteArray(8192, ' ');
        // The HTTP cache goes by address, so each sheet needs a path of its own to become a
        // separate entry.
        for (int i = 0; i < 600; ++i) {
            const QByteArray path = "/sheet/" + QByteArray::number(i) + ".css";
            m_sheetServer.setResponse(QString::fromLatin1(path),
                                      {200, sheet, {{"Content-Type", "text/css"}, {"Cache-Control", "max-age=3600"}},
                                       0, false});
            cachedPage += "<link rel=\"stylesheet\" href=\"" + path + "\">";
        }
        cachedPage += "</head><body>cached</body></html>";
        m_sheetServer.setResponse(QStringLiteral("/cached"), {200, cachedPage,
                                                              {{"Content-Type", "text/html"},
                                                               {"Cache-Control", "max-age=3600"}},
                                                              0, false});
        m_server.setResponse(QStringLiteral("/other"), {200, html, {{"Content-Type", "text/html"}}, 0, false});
        m_server.setResponse(QStringLiteral("/slow"), {200, html, {{"Content-Type", "text/html"}}, 5000, false});
        // The interceptor's target is still empty here, so requests pass unchanged until a test
        // sets one.
        QVERIFY(m_web.start(m_dir.path(), &m_redirect));
    }

    void cleanupTestCase() { m_web.stop(); }

    void startUpRestorePutsTheArchiveIntoTheProfile()
    {
        // SAPISID is live with another value than the archive's, so the restore has to replace it.
        // PREF belongs to an unrelated site and has to survive.
        setLive({makeCookie("SAPISID", "live", QStringLiteral(".youtube.com")),
                 makeCookie("PREF", "other", QStringLiteral(".example.com"))});
        auto m = makeManager(true, signedIn("archived"));
        QCOMPARE(waitFor(spawn(m->manager->waitForInitialCookieRestore()), 20000), CookieRestoreResult::ready);
        QCOMPARE(runSync(m->manager->getSAPISID()), std::optional(QStringLiteral("archived")));
        QVERIFY(hasCookie("SID", "sid-archived"));
        QVERIFY(hasCookie("PREF"));
    }

    void aRollbackRestoresHostOnlyCookies()
    {
        setLive(signedIn("before"));
        auto m = makeManager();
        const auto transaction = waitFor(spawn(m->manager->beginLoginCookieBackup()), 20000);
        QVERIFY(transaction.has_value());
        // setLive deletes all cookies before it writes the new session, so a "gaps-before" seen
        // after the rollback can only come from the transaction's snapshot.
        setLive(signedIn("after"));
        QCOMPARE(waitFor(spawn(m->manager->rollbackLoginCookieBackup(*transaction)), 30000),
                 CookieBackupRollbackResult::restored);
        QVERIFY(hasCookie("__Host-GAPS", "gaps-before"));
        QVERIFY(hasCookie("LSID", "lsid-before"));
        QVERIFY(!hasCookie("SAPISID", "after"));
    }

    void clearingSignInCookiesKeepsAnUnrelatedCookie()
    {
        setLive(signedIn("x") + QList<HttpCookie>{makeCookie("PREF", "kept", QStringLiteral(".example.com"))});
        auto m = makeManager();
        QCOMPARE(waitFor(spawn(m->manager->clearAuthCookies()), 30000), true);
        QVERIFY(hasCookie("PREF", "kept"));
        QVERIFY(!hasCookie("SAPISID"));
        // This one belongs to accounts.google.com and is host-only, so the check covers more than
        // the cookies shared across .youtube.com.
        QVERIFY(!hasCookie("__Host-GAPS"));
    }

    void localStorageIsGoneAfterClearingAllDataAndRestarting()
    {
        QTemporaryDir folder;
        const QUrl page = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")));
        // Both runs get the same folder, so the second opens the profile the first left on disk.
        // Its 0 means the entry was missing after a real restart.
        QCOMPARE(runChild(QStringLiteral("--write-and-clear"), folder.path(), page, 90000), 0);
        QCOMPARE(runChild(QStringLiteral("--read"), folder.path(), page, 90000), 0);
    }

    // The engine's clear of the HTTP cache ends on its own time; a profile
    // deleted before that reads its freed fields (AddressSanitizer ends the
    // child). The page is cached: the clear has entries to remove.
    void theProfileGoesOnlyAfterItsCacheClear_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("after the removal") << QStringLiteral("--go-after-removal");
        QTest::newRow("while the clear runs") << QStringLiteral("--go-while-clearing");
    }

    void theProfileGoesOnlyAfterItsCacheClear()
    {
        QFETCH(QString, mode);
        QTemporaryDir folder;
        QCOMPARE(runChild(mode, folder.path(), m_sheetServer.baseUrl().resolved(QUrl(QStringLiteral("/cached"))),
                          150000),
                 0);
    }

    // The clear's end replaces the engine's cookie jar: a cookie written
    // after the removal must be in the jar that stays, and pages get it.
    void aCookieWrittenAfterTheRemovalReachesPages()
    {
        setLive({makeCookie("PREF", "gone", QStringLiteral(".example.com"))});
        // Created after setLive, whose own deletions and writes would otherwise be counted.
        QSignalSpy changes(&m_web.store(), &WebDataStore::cookiesChanged);
        runSync(m_web.store().removeAllWebsiteData(), 20000);
        QVERIFY(m_web.store().cookies().isEmpty());
        // Only PREF's removal was told: the clear's watch stays out of sight.
        QCOMPARE(changes.count(), 1);
        HttpCookie after = makeCookie("AFTER", "kept", m_server.baseUrl().host());
        // The page below is fetched over plain http, while a secure cookie is meant for https.
        after.secure = false;
        after.httpOnly = false;
        runSync(m_web.store().setCookie(after), 5000);
        QCOMPARE(m_web.store().cookies().size(), 1);
        auto view = m_web.makeHiddenView({m_web.profile(), {}, {}, {}});
        QVERIFY(loadAndWait(*view, m_server.baseUrl().resolved(QUrl(QStringLiteral("/other")))));
        const QList<RecordedRequest> requests = m_server.requestsTo(QStringLiteral("/other"));
        QVERIFY(!requests.isEmpty());
        // The whole header is compared, so this also shows that no older cookie, such as PREF, is
        // sent along with the new one.
        QCOMPARE(requests.last().header("Cookie"), QByteArray("AFTER=kept"));
        runSync(m_web.store().deleteAllCookies(), 5000);
    }

    void thePasskeyScriptRefusesPublicKeyRequestsOnly()
    {
        auto m = makeManager();
        // The manager's own configuration is used because it brings the passkey script. The bare
        // configurations of the other tests, with only a profile, would leave
        // navigator.credentials as the engine made it.
        auto view = m_web.makeHiddenView(m->manager->createSessionSwitchWebViewConfiguration());
        QVERIFY(loadAndWait(*view, m_server.baseUrl().resolved(QUrl(QStringLiteral("/page")))));
        const auto evaluate = [&](const QString &script) {
            // Evaluated in the main world, where page scripts run, so the test sees the same
            // window and navigator.credentials as a page does.
            return runSync(view->evaluateJavaScript(script, WebViewScript::kMainWorld, 5s, Clock::system()), 10000);
        };
        QCOMPARE(evaluate(QStringLiteral("typeof window.PublicKeyCredential")), QStringLiteral("\"undefined\""));
        // Starts both requests and returns 1 at once; the promises fill in outcome later. The
        // password request counts as reached whether the engine resolves or rejects it, since only
        // the public-key one has to be stopped by the script.
        evaluate(QStringLiteral("window.outcome = {};"
                                "navigator.credentials.get({publicKey: {challenge: new Uint8Array(8)}})"
                                ".then(function () { outcome.publicKey = 'resolved'; },"
                                " function (e) { outcome.publicKey = e.name + ': ' + e.message; });"
                                "navigator.credentials.get({password: true})"
                                ".then(function () { outcome.password = 'reached'; },"
                                " function (e) { outcome.password = 'reached: ' + e.name; }); 1"));
        // An outcome not yet set is undefined and evaluates to no value, so this waits for the
        // password promise to settle.
        QVERIFY(waitUntil([&] { return evaluate(QStringLiteral("outcome.password")).has_value(); }, 5000));
        QCOMPARE(evaluate(QStringLiteral("outcome.publicKey")),
                 QStringLiteral("\"NotAllowedError: Passkeys are not available in this app.\""));
        QVERIFY(!evaluate(QStringLiteral("outcome.password"))->contains(QLatin1String("Passkeys")));
    }

    void anExtensionRunsOnAttachedMatchingViewsOnly()
    {
        QTemporaryDir folder;
        // QVERIFY returns from the function it stands in, here the lambda: a file that can't be
        // opened is recorded as a failure, but the test function itself goes on.
        const auto write = [&](const QString &name, const QByteArray &content) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        // Written with single quotes for legibility and turned into valid JSON by the replace, so
        // no text in the manifest may contain an apostrophe.
        write(QStringLiteral("manifest.json"),
              QByteArray("{'manifest_version': 3, 'name': 'Marker', 'version': '1',"
                         " 'content_scripts': [{'matches': ['http://127.0.0.1/page*'], 'js': ['mark.js'],"
                         " 'css': ['mark.css'], 'run_at': 'document_end'}]}")
                  .replace('\'', '"'));
        write(QStringLiteral("mark.js"), "document.documentElement.dataset.extension = 'ran';");
        // The colour differs from the default black, so the computed style tells whether the sheet
        // was applied.
        write(QStringLiteral("mark.css"), "body { color: rgb(1, 2, 3); }");
        auto m = makeManager();
        QVERIFY(m->manager->loadSingleExtension(QUrl::fromLocalFile(folder.path()), QStringLiteral("marker")));

        const auto open = [&](bool attached, const QString &path) {
            WebViewConfiguration configuration{m_web.profile(), {}, {}, {}};
            if (attached)
                m->manager->attachToExtensions(configuration);
            auto view = m_web.makeHiddenView(configuration);
            // QVERIFY's bare return doesn't fit a lambda that returns a string. A failed load
            // shows up as "not loaded" in the caller's comparison instead.
            if (!loadAndWait(*view, m_server.baseUrl().resolved(QUrl(path))))
                return QString(QStringLiteral("not loaded"));
            const auto marker = runSync(view->evaluateJavaScript(
                QStringLiteral("String(document.documentElement.dataset.extension) + ' ' +"
                               " getComputedStyle(document.body).color"),
                WebViewScript::kMainWorld, 5s, Clock::system()), 10000);
            return marker.value_or(QString());
        };
        // The three calls change one condition at a time. Attached on /page gives both marks;
        // attached on /other fails the match pattern; on /page without attaching, the script
        // leaves "undefined" and the text stays black.
        QCOMPARE(open(true, QStringLiteral("/page")), QStringLiteral("\"ran rgb(1, 2, 3)\""));
        QCOMPARE(open(true, QStringLiteral("/other")), QStringLiteral("\"undefined rgb(0, 0, 0)\""));
        QCOMPARE(open(false, QStringLiteral("/page")), QStringLiteral("\"undefined rgb(0, 0, 0)\""));
    }

    void theIdentitySwitchWaitsForTheServiceToReportIt()
    {
        auto m = makeManager();
        m_redirect.target = m_server.baseUrl().resolved(QUrl(QStringLiteral("/switch")));
        const QUrl signin(QStringLiteral("https://WWW.YouTube.com/signin?authuser=1"));
        // The page's get() answers '' to its first two calls, whatever the key, and
        // 'brand-1||user-1' from the third on for DATASYNC_ID. The switch therefore has to keep
        // asking, and an exception here would fail the test.
        waitFor(spawn(m->manager->switchSessionIdentity(signin, QStringLiteral("brand-1"))), 30000);

        try {
            // No brand id asks for the primary identity, but the page goes on reporting brand-1.
            // The switch has to end with an error that carries the expected identity, here none.
            waitFor(spawn(m->manager->switchSessionIdentity(signin, std::nullopt)), 30000);
            QFAIL("the primary identity is never reported");
        } catch (const SessionSwitchError &error) {
            QCOMPARE(error.kind(), SessionSwitchError::Kind::identityNotApplied);
            QCOMPARE(error.expectedBrandId(), std::nullopt);
        }

        m_redirect.target = m_server.baseUrl().resolved(QUrl(QStringLiteral("/slow")));
        m->manager->setSessionSwitchTimeout(500ms);
        try {
            waitFor(spawn(m->manager->switchSessionIdentity(signin, std::nullopt)), 30000);
            QFAIL("the page never finishes in time");
        } catch (const SessionSwitchError &error) {
            QCOMPARE(error.kind(), SessionSwitchError::Kind::timedOut);
        }

        // Cancelling the switch ends the wait, not the time-out (that would
        // end it with SessionSwitchError).
        m->manager->setSessionSwitchTimeout(20s);
        auto cancelled = spawn(m->manager->switchSessionIdentity(signin, std::nullopt));
        // Lets the switch get under way, so that the cancellation meets a wait in progress on the
        // slow page and not a task that has hardly begun.
        spinFor(300);
        cancelled.cancel();
        // The 10-second limit is shorter than the switch's own 20 seconds, so the time-out can't
        // be what ends this wait.
        QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(cancelled, 10000));
        // The interceptor is shared by the whole class, so the redirect is switched off again.
        m_redirect.target = QUrl();
    }
};


int main(int argc, char *argv[])
{
    // Qt WebEngine has to be initialized before the application object is created.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // Comes before the test for a single dash, which "--go-" would match as well. The arguments
    // are read after the application is built, which has by then taken out the options it handles
    // itself, such as -platform.
    if (argc == 4 && QByteArray(argv[1]).startsWith("--go-"))
        return cacheClearChild(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               QUrl(QString::fromLocal8Bit(argv[3])));
    if (argc == 4 && argv[1][0] == '-')
        return localStorageChild(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                 QUrl(QString::fromLocal8Bit(argv[3])));
    WebKitManagerWebTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webkitmanager_web.moc"
