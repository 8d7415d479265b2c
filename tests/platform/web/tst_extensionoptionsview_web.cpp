#include "support/WebEngineSanitizerDefaults.h"
#include "async/ManualClock.h"
#include "platform/web/ExtensionOptionsView.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/WebKitManagerRig.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The lines the view wrote to the "Extensions" log.
QStringList extensionLines(const LogCapture &logs)
{
    QStringList lines;
    for (const LogCapture::Entry &entry : logs.entries())
        if (entry.category == QLatin1String("tamro.Extensions"))
            lines << entry.message;
    return lines;
}

} // namespace

class ExtensionOptionsViewTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    WebProfileRig m_web;

    QUrl pageUrl(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    // A view of `url` in the hidden window, on `clock`.
    std::unique_ptr<ExtensionOptionsWebView> makeView(const QUrl &url, Clock &clock,
                                                      std::unique_ptr<ExtensionOptionsPage> &page)
    {
        page = std::make_unique<ExtensionOptionsPage>(QStringLiteral("ID"), url,
                                                      WebViewConfiguration{m_web.profile(), {}, {}, {}}, clock);
        auto view = std::make_unique<ExtensionOptionsWebView>();
        view->setParentItem(m_web.host());
        view->setSize({600, 450});
        view->setPage(page.get());
        view->makeView(m_web.engine());
        return view;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_web.start(m_dir.filePath(QStringLiteral("profile")), nullptr));
        // Line 3 throws at column 7; the page's own listener still runs.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("options.html")),
                          "<!DOCTYPE html><title>t</title>\n"
                          "<script>window.addEventListener('error', function () { document.title = 'handled'; });"
                          "console.log('a', 1); console.warn(); console.error('e', null);</script><script>\n"
                          "      throw new Error('m');\n"
                          "</script>\n"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("other.html")), "<!DOCTYPE html><title>other</title>\n"));
    }

    void cleanupTestCase() { m_web.stop(); }

    void consoleAndErrorsReachTheLog()
    {
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("options.html")), Clock::system(), page);
        QVERIFY(view->webView());
        QTRY_VERIFY_WITH_TIMEOUT(extensionLines(logs).contains(QStringLiteral("Options page loaded successfully.")),
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(view->webView()->property("title").toString(), QStringLiteral("handled"), 10000);
        const QString url = pageUrl(QStringLiteral("options.html")).toString();
        QTRY_VERIFY_WITH_TIMEOUT(extensionLines(logs).filter(QStringLiteral("UNCAUGHT")).size() == 1, 10000);
        const QStringList console = extensionLines(logs).filter(QStringLiteral("Options Console: "));
        QCOMPARE(console, (QStringList{QStringLiteral("Options Console: LOG: a 1"),
                                       QStringLiteral("Options Console: WARN: "),
                                       QStringLiteral("Options Console: ERROR: e null"),
                                       QStringLiteral("Options Console: UNCAUGHT ERROR: m at %1:3:7").arg(url)}));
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
        // Still loading: nothing is due.
        view->update();
        clock.advance(200ms);
        QTRY_VERIFY_WITH_TIMEOUT(!extensionLines(logs).filter(QStringLiteral("failed")).isEmpty(), 20000);
        QTest::qWait(300);
        const QStringList failures = extensionLines(logs).filter(QStringLiteral("failed"));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().startsWith(QStringLiteral("Options page navigation failed (Code -6): ")),
                 qPrintable(failures.first()));
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        QVERIFY(!logs.contains(QStringLiteral("Options page loaded successfully.")));
    }

    void anUpdateAfterLeavingThePageReloadsItAfterAWait()
    {
        ManualClock clock;
        LogCapture logs;
        std::unique_ptr<ExtensionOptionsPage> page;
        auto view = makeView(pageUrl(QStringLiteral("other.html")), clock, page);
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        // On its own page an update does nothing.
        view->update();
        clock.advance(200ms);
        QTest::qWait(50);
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));

        // The user follows a link away; that load ends.
        logs.clear();
        view->view()->runJavaScript(QStringLiteral("location.href = 'options.html';"));
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("options.html")));

        logs.clear();
        view->update();
        view->update();
        clock.advance(99ms);
        QTest::qWait(50);
        QVERIFY(!logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        clock.advance(1ms);
        QTRY_VERIFY(logs.contains(QStringLiteral("ExtensionOptionsView loading URL")));
        QCOMPARE(logs.matching(QStringLiteral("ExtensionOptionsView loading URL")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains(QStringLiteral("Options page loaded successfully.")), 20000);
        QCOMPARE(view->view()->url(), pageUrl(QStringLiteral("other.html")));
    }
};

int main(int argc, char *argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    ExtensionOptionsViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_extensionoptionsview_web.moc"
