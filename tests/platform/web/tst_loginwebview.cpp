/*
 * Checks the helpers behind the sign-in view without creating a web view: the address sign-in
 * starts at, the test that tells when the music service has been reached, and the navigator values
 * derived from a user agent. The address is built from a set of hosts, so the same code can be
 * pointed at other servers. The table-driven tests take their rows from the slot of the same name
 * ending in _data, which Qt Test runs first.
 */
#include "platform/web/LoginWebView.h"

#include <QTest>

using namespace tamro;

class LoginWebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void signInAddress()
    {
        const QUrl url = LoginPageHosts::production().signInURL();
        QVERIFY(url.isValid());
        // The continue address is percent-encoded once and the next address inside it twice, so a
        // slash of the music address reads %252F: it becomes %2F first, then its percent sign
        // becomes %25. With one level less, the inner & would split the outer query.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://accounts.google.com/ServiceLogin?service=youtube&uilel=3&passive=true&continue="
                                "https%3A%2F%2Fwww.youtube.com%2Fsignin%3Faction_handle_signin%3Dtrue%26app%3Ddesktop%"
                                "26hl%3Den%26next%3Dhttps%253A%252F%252Fmusic.youtube.com%252F"));
        // The hosts are configuration.
        const QUrl test = LoginPageHosts{QStringLiteral("accounts.tamro.test"), QStringLiteral("www.tamro.test"),
                                         QStringLiteral("music.tamro.test")}
                              .signInURL();
        QCOMPARE(test.host(), QStringLiteral("accounts.tamro.test"));
        // The music host sits in the innermost address, hence the doubly encoded slashes around
        // it.
        QVERIFY(test.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("%252F%252Fmusic.tamro.test%252F")));
    }

    void musicServicePages_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("reported");
        // This address has an empty host, which must not count as a match.
        QTest::newRow("no host") << QUrl(QStringLiteral("about:blank")) << false;
        QTest::newRow("sign-in page") << QUrl(QStringLiteral("https://accounts.google.com/ServiceLogin")) << false;
        QTest::newRow("video site") << QUrl(QStringLiteral("https://www.youtube.com/signin")) << false;
        QTest::newRow("music root") << QUrl(QStringLiteral("https://music.youtube.com/")) << true;
        QTest::newRow("a longer name containing it") << QUrl(QStringLiteral("https://xmusic.youtube.com.example/"))
                                                    << true;
    }
    void musicServicePages()
    {
        QFETCH(QUrl, url);
        QTEST(LoginWebView::isMusicServicePage(url, QStringLiteral("music.youtube.com")), "reported");
    }

    // What the sign-in page's `navigator` answers beside the agent: what the
    // browser the agent names answers.
    void agentTraits_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("hasUserAgentData");
        QTest::newRow("Firefox on Linux") << QString::fromLatin1(LoginWebViewSource::kDefaultSignInUserAgent)
                                          << "5.0 (X11)" << "" << "Linux x86_64" << false;
        QTest::newRow("Firefox on Windows")
            << "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:140.0) Gecko/20100101 Firefox/140.0" << "5.0 (Windows)"
            << "" << "Win32" << false;
        // Here appVersion is the agent with its leading Mozilla/ cut off, while the Firefox rows
        // above expect just 5.0 and the system's first word.
        QTest::newRow("Chrome on Linux")
            << "Mozilla/5.0 (X11; Linux aarch64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/138.0.0.0 Safari/537.36"
            << "5.0 (X11; Linux aarch64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/138.0.0.0 Safari/537.36"
            << "Google Inc." << "Linux aarch64" << true;
        // A filled vendor does not imply userAgentData: this row expects the first without the
        // second.
        QTest::newRow("Safari on a Mac")
            << "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15"
            << "5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15"
            << "Apple Computer, Inc." << "MacIntel" << false;
    }

    void agentTraits()
    {
        QFETCH(QString, agent);
        const LoginWebViewSource::AgentTraits traits = LoginWebViewSource::agentTraits(agent);
        QTEST(traits.appVersion, "appVersion");
        QTEST(traits.vendor, "vendor");
        QTEST(traits.platform, "platform");
        QTEST(traits.hasUserAgentData, "hasUserAgentData");
    }
};

// A core application is enough, since the tests call plain functions and show nothing.
QTEST_GUILESS_MAIN(LoginWebViewTest)
#include "tst_loginwebview.moc"
