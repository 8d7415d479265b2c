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
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("https://accounts.google.com/ServiceLogin?service=youtube&uilel=3&passive=true&continue="
                                "https%3A%2F%2Fwww.youtube.com%2Fsignin%3Faction_handle_signin%3Dtrue%26app%3Ddesktop%"
                                "26hl%3Den%26next%3Dhttps%253A%252F%252Fmusic.youtube.com%252F"));
        // The hosts are configuration.
        const QUrl test = LoginPageHosts{QStringLiteral("accounts.tamro.test"), QStringLiteral("www.tamro.test"),
                                         QStringLiteral("music.tamro.test")}
                              .signInURL();
        QCOMPARE(test.host(), QStringLiteral("accounts.tamro.test"));
        QVERIFY(test.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("%252F%252Fmusic.tamro.test%252F")));
    }

    void musicServicePages_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("reported");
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
};

QTEST_GUILESS_MAIN(LoginWebViewTest)
#include "tst_loginwebview.moc"
