/*
 * Loads small extension pages, written to a temporary folder at start-up, in a real web engine and
 * checks what they can read, where they can navigate and what reaches the log. initTestCase writes
 * the pages and starts the server and manager that the tests share, and the tests of the options
 * view build their own page and view through makeView. Results come back two ways: a page script
 * puts its outcome in document.title, which the test polls, and log lines land in a LogCapture
 * made before the view, so the first ones are not missed. Tests of the reload wait pass a
 * ManualClock, the others the system clock.
 */
#include "support/WebEngineSanitizerDefaults.h"
#include "async/ManualClock.h"
#include "platform/web/ExtensionOptionsView.h"
#include "platform/web/ExtensionUrlScheme.h"
#include "support/EventWait.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"
#include "support/WebKitManagerRig.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace extensionoptionsview_web_test {

// False when the file can't be opened or the write is short. Opening creates no folders, so the
// caller makes the parent first. The file is closed when `file` goes out of scope, so the bytes
// are there for the engine once this returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The lines the view wrote to the "Extensions" log.
QStringList extensionLines(const LogCapture &logs)
{
    // Keeps the order in which the lines were logged, which lets a test compare the whole list;
    // lines of other categories, such as the engine's own, drop out.
    QStringList lines;
    for (const LogCapture::Entry &entry : logs.entries())
        if (entry.category == QLatin1String("tamro.Extensions"))
            lines << entry.message;
    return lines;
}

// A registry id as the registry makes them: upper case; page hosts are lower.
const QString kId = QStringLiteral("0F3A1B2C-1111-4222-8333-944455556666");

// A different id gives a different host, so the second extension's pages are of another origin
// than the first's.
const QString kOtherId = QStringLiteral("5A5A5A5A-2222-4333-8444-955566667777");

// The extensions the manager loads: the test's folders.
class TestExtensions final : public WebExtensionRegistry
{
public:
    // Pairs of id and folder URL. initTestCase fills it before it hands the registry to
    // startManager.
    QList<QPair<QString, QUrl>> folders;

    QList<QPair<QString, QUrl>> resolvedURLs() const override { return folders; }
    QList<ManagedExtensionRecord> pageRecords() const override { return {}; }
};

} // namespace
using namespace extensionoptionsview_web_test;

class ExtensionOptionsViewTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    WebProfileRig m_web;
    // Declared before m_rig, which is given its address, so it is destroyed after it.
    TestExtensions m_registry;
    WebKitManagerRig m_rig;
    FixtureServer m_server;

    // The same name works here and in pageUrl: "lib/x.js" is ext/lib/x.js on disk and lib/x.js
    // under the extension's root as a URL. Both serve kId only; paths of the second extension are
    // spelled out where they are used.
    QString extensionFile(const QString &name) const { return m_dir.filePath(QStringLiteral("ext/") + name); }
    QUrl pageUrl(const QString &name) const { return extensionBaseURL(kId).resolved(QUrl(name)); }

    // A view of `url` in the hidden window, on `clock`, with the
    // configuration the manager gives the extension's pages.
    std::unique_ptr<ExtensionOptionsWebView> makeView(const QUrl &url, Clock &clock,
                                                      std::unique_ptr<ExtensionOptionsPage> &page,
                                                      ExtensionOptionsPage::OpenUrl openUrl = {},
                                                      QQuickItem *host = nullptr)
    {
        // The id and configuration are those of kId even when `url` is a page of the other
        // extension, as in otherPagesCannotReadAnExtension. With no page known for kId the result
        // is null, which the callers check before they use the view.
        const std::optional<WebKitManager::ExtensionPage> options = m_rig.manager->extensionPage(kId);
        if (!options)
            return nullptr;
        // The caller owns the page and the view gets a bare pointer to it. Callers declare `page`
        // before `view`, so the view is destroyed first.
        page = std::make_unique<ExtensionOptionsPage>(kId, url, options->configuration, clock, nullptr,
                                                      openUrl ? std::move(openUrl) : [](const QUrl &) {
                                                          // qFatal ends the whole run, so a test that passes
                                                          // no callback also checks that nothing is opened.
                                                          // The return below gives the lambda its bool result.
                                                          qFatal("a test page opened a browser");
                                                          return false;
                                                      });
        // Parent, size and page are set before makeView is called with the engine. setParentItem
        // gives a visual parent only; the returned pointer remains the owner.
        auto view = std::make_unique<ExtensionOptionsWebView>();
        view->setParentItem(host ? host : m_web.host());
        view->setSize({600, 450});
        view->setPage(page.get());
        view->makeView(m_web.engine());
        return view;
    }

private slots:
    void initTestCase()
    {
        // A failed check in this function makes Qt Test skip the tests, so none of them runs on
        // half-made fixtures.
        QVERIFY(m_dir.isValid());
        QVERIFY(m_web.start(m_dir.filePath(QStringLiteral("profile")), nullptr));
        // Makes ext as well as ext/lib, which the writes below need to exist.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("ext/lib"))));
        QVERIFY(writeFile(extensionFile(QStringLiteral("manifest.json")),
                          R"({"manifest_version": 3, "name": "E", "version": "1",)"
                          R"( "options_ui": {"page": "/options.html"}})"));
        // Line 3 throws at column 7; the page's own listener still runs.
        QVERIFY(writeFile(extensionFile(QStringLiteral("options.html")),
                          "<!DOCTYPE html><title>t</title>\n"
                          "<script>window.addEventListener('error', function () { document.title = 'handled'; });"
                          "console.log('a', 1); console.warn(); console.error('e', null);"
                          "console.log('two\\nExtensions: forged');</script><script>\n"
                          "      throw new Error('m');\n"
                          "</script>\n"));
        // Has no script, so nothing but a test changes its title or navigates it.
        QVERIFY(writeFile(extensionFile(QStringLiteral("other.html")), "<!DOCTYPE html><title>other</title>\n"));

        // The page's own absolute paths, a climb out of the folder (the
        // engine keeps an encoded "/" encoded), a link out of it, and the
        // disk through file URLs. The engine has no fetch() for a custom
        // scheme: a page reads its files by XMLHttpRequest.
        const QByteArray secret = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("secret.txt"))).toEncoded();
        // Lies beside ext, not in it: one step up from the extension's root. A read that got
        // through would show as "read:secret" in the probe's title.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("secret.txt")), "secret"));
        QVERIFY(writeFile(extensionFile(QStringLiteral("lib/x.js")), "window.fromLib = 'lib';"));
        QVERIFY(writeFile(extensionFile(QStringLiteral("lib/data.txt")), "data"));
        // The link's own path is inside the folder and only its target is outside, so a check of
        // the path's text alone would let it pass.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("secret.txt")), extensionFile(QStringLiteral("link.txt"))));
        // Each helper resolves on failure too, because one rejected promise would keep Promise.all
        // from setting the title and the test would only time out. Promise.all also keeps the
        // order of its list, whichever request ends first, so the words of the title have fixed
        // places.
        QVERIFY(writeFile(extensionFile(QStringLiteral("probe.html")),
                          "<!DOCTYPE html><title>t</title><script src=\"/lib/x.js\"></script><script>\n"
                          "function viaFetch(url) { return fetch(url).then(function (r) {"
                          " return r.ok ? r.text().then(function (t) { return 'read:' + t; }) : 'status' + r.status; },"
                          " function () { return 'refused'; }); }\n"
                          "function viaXhr(url) { return new Promise(function (resolve) { try {"
                          " var x = new XMLHttpRequest(); x.open('GET', url);"
                          " x.onload = function () { resolve('read:' + x.responseText); };"
                          " x.onerror = function () { resolve('refused'); }; x.send();"
                          " } catch (e) { resolve('refused'); } }); }\n"
                          "Promise.all([viaXhr('/lib/data.txt'), viaXhr('/..%2fsecret.txt'), viaXhr('/link.txt'),"
                          " viaXhr('" + secret + "'), viaFetch('" + secret + "')]).then(function (r) {"
                          " document.title = (window.fromLib || 'none') + ' ' + r.join(' '); });\n"
                          "</script>\n"));

        // A web page reaching for the extension's files.
        QVERIFY(m_server.listen());
        const QByteArray script = pageUrl(QStringLiteral("lib/x.js")).toEncoded();
        // The title stays "t" until both attempts have ended, then holds the script tag's result
        // followed by the request's.
        m_server.setResponse(
            QStringLiteral("/web"),
            {200,
             "<!DOCTYPE html><title>t</title><script>\n"
             "var tag = new Promise(function (resolve) { var s = document.createElement('script');"
             " s.onload = function () { resolve('loaded'); }; s.onerror = function () { resolve('refused'); };"
             " s.src = '" + script + "'; document.head.appendChild(s); });\n"
             "var read = new Promise(function (resolve) { var x = new XMLHttpRequest(); x.open('GET', '" + script + "');"
             " x.onload = function () { resolve('read'); }; x.onerror = function () { resolve('refused'); }; x.send(); });\n"
             "Promise.all([tag, read]).then(function (r) { document.title = r.join(' '); });\n"
             "</script>",
             {{"Content-Type", "text/html"}},
             0,
             false});

        // Another extension's page reaching for the first one's files.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("other"))));
        // Names its page by the options_page key and a relative path, where the first manifest
        // uses options_ui and a leading slash, so both forms are resolved by the manager.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("other/manifest.json")),
                          R"({"manifest_version": 3, "name": "O", "version": "1", "options_page": "reach.html"})"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("other/reach.html")),
                          "<!DOCTYPE html><title>t</title><script>\n"
                          "var tag = new Promise(function (resolve) { var s = document.createElement('script');"
                          " s.onload = function () { resolve('loaded'); }; s.onerror = function () { resolve('refused'); };"
                          " s.src = '" + script + "'; document.head.appendChild(s); });\n"
                          "tag.then(function (r) { document.title = r; });\n"
                          "</script>\n"));

        m_registry.folders = {{kId, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("ext")))},
                              {kOtherId, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("other")))}};
        m_rig.startManager(m_web, false, &m_registry);
        // Polled while events run, since the page need not be known yet when startManager returns.
        QTRY_VERIFY(m_rig.manager->extensionPage(kOtherId).has_value());
    }

    void cleanupTestCase()
    {
        // The manager was started on m_web, so it goes while that is still running.
        m_rig.manager.reset();
        m_web.stop();
    }

    // The manager's page is under the extension's own root, and that root is
    // the folder: absolute paths load from it, and nothing outside it does.
    void pagesReadTheirFolderAndNothingElse()
    {
        QCOMPARE(m_rig.manager->extensionPage(kId)->url, pageUrl(QStringLiteral("options.html")));
        QCOMPARE(pageUrl(QStringLiteral("options.html")).host(), kId.toLower());
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("probe.html")), Clock::system(), page);
        QVERIFY(view && view->webView());
        // In order: the script loaded by absolute path, the data file read by absolute path, then
        // the encoded climb, the link, the file URL by XMLHttpRequest and the file URL by fetch.
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->property("title").toString(),
                                  QStringLiteral("lib read:data refused refused refused refused"), 20000);
    }

    // Only the extension's own pages (and the app) read its files.
    void otherPagesCannotReadAnExtension()
    {
        auto web = m_web.makeHiddenView({m_web.profile(), {}, {}, {}});
        QVERIFY(loadAndWait(*web, m_server.baseUrl().resolved(QUrl(QStringLiteral("/web")))));
        QTRY_COMPARE_WITH_TIMEOUT(web->item()->property("title").toString(), QStringLiteral("refused refused"), 20000);

        // Started only after the web page is done, so its refusals for the same address are not
        // captured and the line checked below has to come from the other extension's page.
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        const QUrl reach = m_rig.manager->extensionPage(kOtherId)->url;
        QCOMPARE(reach, extensionBaseURL(kOtherId).resolved(QUrl(QStringLiteral("reach.html"))));
        auto view = makeView(reach, Clock::system(), page);
        QVERIFY(view && view->webView());
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->property("title").toString(), QStringLiteral("refused"), 20000);
        QVERIFY(logs.contains(
            QStringLiteral("Refused a request for %1").arg(pageUrl(QStringLiteral("lib/x.js")).toString())));
    }

    // A refused request names its address and initiator as one capped line,
    // whatever the page puts in them.
    void aHostileRefusedRequestIsOneCappedLine()
    {
        const QByteArray base = extensionBaseURL(kId).toEncoded();
        // The address carries a text-direction override, two encoded control characters, a line
        // separator, 100000 letters and a query. onload shares the onerror handler, so the title
        // only tells that the attempt has ended; the log line checked below is what shows the
        // refusal.
        m_server.setResponse(
            QStringLiteral("/hostile"),
            {200,
             "<!DOCTYPE html><title>t</title><script>\n"
             "var s = document.createElement('script');"
             " s.onerror = function () { document.title = 'refused'; }; s.onload = s.onerror;"
             " s.src = '" + base + "' + '\\u202e%01%1b[2J\\u2028' + 'x'.repeat(100000) + '?token=secret';"
             " document.head.appendChild(s);\n"
             "</script>",
             {{"Content-Type", "text/html"}},
             0,
             false});
        LogCapture logs;
        auto web = m_web.makeHiddenView({m_web.profile(), {}, {}, {}});
        QVERIFY(loadAndWait(*web, m_server.baseUrl().resolved(QUrl(QStringLiteral("/hostile")))));
        QTRY_COMPARE_WITH_TIMEOUT(web->item()->property("title").toString(), QStringLiteral("refused"), 20000);
        const QStringList lines = logs.matching(QStringLiteral("Refused a request for"));
        QCOMPARE(lines.size(), 1);
        const QString &line = lines.first();
        // The address alone is over 100000 characters, so a line under 1000 has been cut, and
        // "more]" shows that the line says so.
        QVERIFY2(line.size() < 1000, qPrintable(QString::number(line.size())));
        QVERIFY(line.contains(u"more]"));
        QVERIFY(!line.contains(u"secret"));
        // Control characters, line feed and escape among them, are below 0x20. The direction
        // override and the line separator lie above that and need tests of their own. A failure
        // prints only the first 200 characters.
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x202e && c.unicode() != 0x2028, qPrintable(line.left(200)));
    }

    // The sheet stays on the extension: a script sends it nowhere else, not
    // even to a web page (that takes a person's click), and a page that keeps
    // trying fills no log.
    void theSheetStaysOnTheExtension_data()
    {
        QTest::addColumn<QString>("target");
        // The line the sheet logs; none where the engine refuses by itself.
        QTest::addColumn<QString>("line");
        // The exact number of "refused a navigation" lines. The notice that further ones go
        // unlogged has other wording and is not counted.
        QTest::addColumn<int>("refusedLines");
        QTest::newRow("a web page") << "web" << "Options page: refused" << 1;
        // Twenty attempts are logged one by one only up to kLoggedRefusals. The line waited for is
        // the notice that follows, so its arrival shows the limit was reached.
        QTest::newRow("twenty web pages from a timer")
            << "timer" << "Options page: refusing further navigations without logging them"
            << ExtensionOptionsCoordinator::kLoggedRefusals;
        QTest::newRow("another extension's page") << "other" << "Options page: refused" << 1;
        QTest::newRow("a local file") << "file" << "" << 0;
    }

    void theSheetStaysOnTheExtension()
    {
        QFETCH(QString, target);
        QFETCH(QString, line);
        QFETCH(int, refusedLines);
        const QUrl web = m_server.baseUrl().resolved(QUrl(QStringLiteral("/web")));
        QUrl url;
        if (target == "web" || target == "timer")
            url = web;
        else if (target == "other")
            url = m_rig.manager->extensionPage(kOtherId)->url;
        else if (target == "file")
            url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("secret.txt")));
        else
            url = QUrl(target);
        // The server is shared and an earlier test loads /web from it, so the count has to start
        // at zero here for the check at the end to mean anything.
        m_server.clearRequests();
        QList<QUrl> opened;
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        const QUrl own = pageUrl(QStringLiteral("other.html"));
        // Records the link in place of the default that ends the run, so a wrongly opened one
        // shows up in the comparison below.
        auto view = makeView(own, Clock::system(), page, [&opened](const QUrl &link) {
            opened << link;
            return true;
        });
        QVERIFY(view && view->webView());
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);

        // Its own pages stay reachable.
        logs.clear();
        // The log was cleared first; otherwise the line from the first load would satisfy the wait
        // before this navigation had ended.
        view->view()->runJavaScript(QStringLiteral("location.href = 'options.html';"));
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("options.html")));

        // From here a "Navigation committed" line can only come from the navigation under test.
        logs.clear();
        const QString address = QString::fromUtf8(url.toEncoded());
        // The timer asks for ?0 to ?19, a new address each time, then stops itself and sets the
        // title. In the other rows the title is set right after the one assignment, as a script
        // runs on after it sets location.href.
        if (target == "timer")
            view->view()->runJavaScript(
                QStringLiteral("var n = 0; var t = setInterval(function () { location.href = '%1?' + n;"
                               " if (++n === 20) { clearInterval(t); document.title = 'asked'; } }, 10);")
                    .arg(address));
        else
            view->view()->runJavaScript(QStringLiteral("location.href = '%1'; document.title = 'asked';").arg(address));
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->property("title").toString(), QStringLiteral("asked"), 20000);
        // The local file row has no line to wait for and relies on the pause below.
        if (!line.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(logs.contains(line), 20000);
        // A moment for a navigation that was let through to land.
        QTest::qWait(500);
        QCOMPARE(opened, QList<QUrl>{});
        QCOMPARE(logs.matching(QStringLiteral("Options page: refused a navigation")).size(), refusedLines);
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("options.html")));
        // A load of options.html would have set the title to "handled", so "asked" shows the same
        // document is still there and was not reloaded.
        QCOMPARE(view->webView()->property("title").toString(), QStringLiteral("asked"));
        QVERIFY(!logs.contains(QStringLiteral("Navigation committed")));
        QCOMPARE(m_server.requestCount(), 0);
    }

    // A person's click on a web link opens it in the browser, once, whatever
    // the page's own listeners do with the click; a script's click, or a
    // script's navigation after the person's, opens nothing.
    void aClickOnAWebLinkOpensItOnce_data()
    {
        // The page's listener, added before the link is placed.
        QTest::addColumn<QString>("listener");
        // The text is placed in the page's script after the link `a` is made and before it is
        // added, so a row can refer to `a`.
        QTest::newRow("none") << "";
        QTest::newRow("the link stops the click")
            << "a.addEventListener('click', function (e) { e.stopPropagation(); });";
        // The page has no other way to open it: no tab interface, no window.
        QTest::newRow("the link cancels the click")
            << "a.addEventListener('click', function (e) { e.preventDefault(); });";
        QTest::newRow("the document's capture stops it at once")
            << "document.addEventListener('click', function (e) { e.stopImmediatePropagation(); }, true);";
        QTest::newRow("the window's capture stops it at once")
            << "window.addEventListener('click', function (e) { e.stopImmediatePropagation(); }, true);";
    }

    void aClickOnAWebLinkOpensItOnce()
    {
        QFETCH(QString, listener);
        // A shown window, not the rig's hidden one, because the test sends it real mouse events.
        // It is declared before the view, which is therefore destroyed first.
        QQuickWindow window;
        // The same size as the view, which sits at the window's origin, so window and page
        // coordinates agree.
        window.resize(600, 450);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_server.clearRequests();
        QList<QUrl> opened;
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        const QUrl own = pageUrl(QStringLiteral("other.html"));
        auto view = makeView(
            own, Clock::system(), page,
            [&opened](const QUrl &link) {
                opened << link;
                return true;
            },
            window.contentItem());
        QVERIFY(view && view->webView());
        QVERIFY(waitUntil([&] { return logs.contains(QStringLiteral("Options page loaded successfully.")); }, 20000));

        const QUrl web = m_server.baseUrl().resolved(QUrl(QStringLiteral("/web")));
        // The link covers the top left 300 by 200 pixels, so the later click at (100, 80) hits it.
        // Both script-made clicks happen before the title is set, so "placed" means they have been
        // sent. The address and listener go in through one arg call, which keeps a percent
        // sequence in the address from being taken for a place marker.
        view->view()->runJavaScript(
            QStringLiteral("var a = document.createElement('a'); a.href = '%1'; a.textContent = 'web';"
                           " a.style.cssText = 'position: fixed; left: 0; top: 0; width: 300px; height: 200px;"
                           " display: block'; %2"
                           " document.body.appendChild(a); a.click();"
                           " a.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));"
                           " document.title = 'placed';")
                .arg(QString::fromUtf8(web.toEncoded()), listener));
        QVERIFY(waitUntil([&] { return view->webView()->property("title").toString() == QLatin1String("placed"); },
                          20000));
        // Gives a link wrongly opened by the script's clicks time to arrive before the list is
        // compared.
        spinFor(300);
        QCOMPARE(opened, QList<QUrl>{});

        QTest::mouseMove(&window, QPoint(100, 80));
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 80));
        QVERIFY(waitUntil([&] { return !opened.isEmpty(); }, 20000));
        QCOMPARE(opened, QList<QUrl>{web});

        // Runs straight after the person's click, so it checks that the click does not carry over
        // to a navigation the script starts. The ?after suffix would tell such an opening from the
        // first one.
        view->view()->runJavaScript(
            QStringLiteral("location.href = '%1?after'; document.title = 'after';").arg(QString::fromUtf8(web.toEncoded())));
        QVERIFY(waitUntil([&] { return view->webView()->property("title").toString() == QLatin1String("after"); },
                          20000));
        spinFor(500);
        // Still one entry after the pause, which also rules out a late second opening from the
        // click itself.
        QCOMPARE(opened, QList<QUrl>{web});
        QCOMPARE(view->view()->url(), own);
        // The link went to the callback alone; the view never asked the server for it.
        QCOMPARE(m_server.requestCount(), 0);
    }

    void consoleAndErrorsReachTheLog()
    {
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("options.html")), Clock::system(), page);
        QVERIFY(view && view->webView());
        QTRY_VERIFY_WITH_TIMEOUT(extensionLines(logs).contains(QStringLiteral("Options page loaded successfully.")),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->property("title").toString(), QStringLiteral("handled"), 10000);
        const QString url = pageUrl(QStringLiteral("options.html")).toString();
        // The error line may arrive after the load line, so it is waited for before the console
        // lines are compared as a whole.
        QTRY_VERIFY_WITH_TIMEOUT(extensionLines(logs).filter(QStringLiteral("UNCAUGHT")).size() == 1, 10000);
        const QStringList console = extensionLines(logs).filter(QStringLiteral("Options Console: "));
        // Arguments are joined by a space, so ('a', 1) gives "a 1"; a call with none leaves the
        // text empty; null is written out. The line break inside the fourth message appears as a
        // backslash and an n, which keeps it one line.
        QCOMPARE(console, (QStringList{QStringLiteral("Options Console: LOG: a 1"),
                                       QStringLiteral("Options Console: WARN: "),
                                       QStringLiteral("Options Console: ERROR: e null"),
                                       QStringLiteral("Options Console: LOG: two\\nExtensions: forged"),
                                       QStringLiteral("Options Console: UNCAUGHT ERROR: m at %1:3:7").arg(url)}));
        // The page's words are debug lines, one each.
        QCOMPARE(logs.matching(QStringLiteral("Options Console: "), QtDebugMsg).size(), 5);
        QCOMPARE(logs.shownAtInfo(QStringLiteral("forged")), QStringList());
        // The match is case-sensitive and skips the "Options Console" lines, leaving the three
        // steps of the load in their order.
        const QStringList navigation = extensionLines(logs).filter(QStringLiteral("Options page"));
        QCOMPARE(navigation, (QStringList{QStringLiteral("Options page: Provisional navigation started."),
                                          QStringLiteral("Options page: Navigation committed."),
                                          QStringLiteral("Options page loaded successfully.")}));
    }

    void anUnreachablePageFailsOnceAndAnUpdateDuringALoadDoesNothing()
    {
        ManualClock clock;
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("missing.html")), clock, page);
        QVERIFY(view);
        // Still loading: nothing is due.
        view->update();
        // Twice the 100 ms an update waits before it reloads, so a reload planned by the update
        // above would have come due.
        clock.advance(200ms);
        QTRY_VERIFY_WITH_TIMEOUT(!extensionLines(logs).filter(QStringLiteral("failed")).isEmpty(), 20000);
        // Leaves time for a second failure to be logged before they are counted.
        QTest::qWait(300);
        const QStringList failures = extensionLines(logs).filter(QStringLiteral("failed"));
        QCOMPARE(failures.size(), 1);
        // Only the start is compared; the text after the code is left open.
        QVERIFY2(failures.first().startsWith(QStringLiteral("Options page navigation failed (Code -6): ")),
                 qPrintable(failures.first()));
        // This line is logged when an update reloads the page, so its absence shows the update did
        // nothing.
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        QVERIFY(!logs.contains(QStringLiteral("Options page loaded successfully.")));
    }

    void anUpdateAfterLeavingThePageReloadsItAfterAWait()
    {
        ManualClock clock;
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("other.html")), clock, page);
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        // On its own page an update does nothing.
        view->update();
        clock.advance(200ms);
        // The manual clock moves only by advance, but work that has come due may still need the
        // event loop, which this wait runs.
        QTest::qWait(50);
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));

        // The user follows a link away; that load ends.
        logs.clear();
        // Still a page of the same extension, so the move is allowed, but no longer the address
        // the view was made for.
        view->view()->runJavaScript(QStringLiteral("location.href = 'options.html';"));
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("options.html")));

        logs.clear();
        // Two updates at the same clock time lead to one reload: none at 99 ms, one at 100 ms, and
        // the count below stays at one.
        view->update();
        view->update();
        clock.advance(99ms);
        QTest::qWait(50);
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        clock.advance(1ms);
        QTRY_VERIFY(logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        QCOMPARE(logs.matching(QStringLiteral("ExtensionOptionsView loading URL")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        // The reload goes back to the page's own address, not to the one the user had moved to.
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("other.html")));
    }
};

int main(int argc, char *argv[])
{
    // The order is fixed: the engine needs custom schemes registered before it starts, and its
    // initialize call has to come before the application object. That is why the test has its own
    // main.
    registerExtensionUrlScheme();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    // Declared after the application, so the rigs and views it holds are destroyed while the
    // application still exists.
    ExtensionOptionsViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_extensionoptionsview_web.moc"
