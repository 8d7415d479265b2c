/*
 * Checks which cookies are sent to a domain, which of them yields the session value, and how both
 * end up in AuthMaterial together with the header line and two counts. Qt Test runs each slot
 * ending in _data first and then calls its partner once per row. Times are taken relative to the
 * fixed testNow(), so no result depends on the clock. The later slots repeat the selection with
 * Qt's own cookie type and check that converting to it and back loses nothing.
 */
#include "CookieTestSupport.h"
#include "platform/cookies/AuthMaterial.h"

#include <QtTest>

using namespace tamro;
using namespace tamro::test;

class AuthMaterialTest : public QObject
{
    Q_OBJECT

private slots:
    void domainMatching_data();
    void domainMatching();
    void sessionValue_data();
    void sessionValue();
    void headerAndCounts();
    void networkCookiesFollowTheSameRule();
    void conversionsRoundTrip();
};

void AuthMaterialTest::domainMatching_data()
{
    QTest::addColumn<QString>("cookieDomain");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("matches");
    QTest::newRow("equal") << "youtube.com" << "youtube.com" << true;
    QTest::newRow("leading dot") << ".youtube.com" << "youtube.com" << true;
    QTest::newRow("capitals") << "YouTube.COM" << "youtube.com" << true;
    QTest::newRow("capital target") << ".youtube.com" << "YOUTUBE.com" << true;
    // The rule runs one way: a cookie's domain must equal the target or be a parent of it. A
    // cookie of a subdomain never reaches the parent, with or without its leading dot.
    QTest::newRow("subdomain cookie not sent to parent") << "music.youtube.com" << "youtube.com" << false;
    QTest::newRow("dotted subdomain cookie not sent to parent") << ".music.youtube.com" << "youtube.com" << false;
    QTest::newRow("parent cookie sent to subdomain") << "youtube.com" << "music.youtube.com" << true;
    QTest::newRow("dotted parent sent to subdomain") << ".youtube.com" << "music.youtube.com" << true;
    // A match has to end at a dot. youtube.com ends in tube.com, but the character before it is a
    // letter.
    QTest::newRow("no dot boundary") << "tube.com" << "youtube.com" << false;
    QTest::newRow("suffix without dot") << ".notyoutube.com" << "youtube.com" << false;
    // One leading dot is ignored, a second is not.
    QTest::newRow("two leading dots") << "..youtube.com" << "youtube.com" << false;
    // Nothing is left to compare here or in the next row. Taken as a suffix, an empty domain would
    // match every target.
    QTest::newRow("empty domain") << "" << "youtube.com" << false;
    QTest::newRow("only a dot") << "." << "youtube.com" << false;
}

void AuthMaterialTest::domainMatching()
{
    QFETCH(QString, cookieDomain);
    QFETCH(QString, target);
    QFETCH(bool, matches);
    QCOMPARE(cookieDomainMatches(cookieDomain, target), matches);
    // other.org matches none of the targets, so the size tells whether the second cookie alone was
    // kept.
    const QList<HttpCookie> cookies{makeCookie("A", "1", QStringLiteral("other.org")), makeCookie("B", "2", cookieDomain)};
    QCOMPARE(cookiesMatching(cookies, target).size(), matches ? 1 : 0);
}

void AuthMaterialTest::sessionValue_data()
{
    QTest::addColumn<QList<HttpCookie>>("cookies");
    QTest::addColumn<QString>("sapisid");

    const qint64 past = kNowSeconds - 1;
    const qint64 future = kNowSeconds + 60;
    // The 3P name wins although it stands second in the list: the name decides before the position
    // does. Neither cookie has an expiry, and that counts as not expired.
    QTest::newRow("3P wins over SAPISID") << QList<HttpCookie>{makeCookie("SAPISID", "plain"), makeCookie("__Secure-3PAPISID", "3p")}
                                          << "3p";
    QTest::newRow("SAPISID alone") << QList<HttpCookie>{makeCookie("SAPISID", "plain", ".youtube.com", future)} << "plain";
    QTest::newRow("expired 3P falls back to SAPISID")
        << QList<HttpCookie>{makeCookie("__Secure-3PAPISID", "3p", ".youtube.com", past), makeCookie("SAPISID", "plain")}
        << "plain";
    // Among cookies of the same name the first unexpired one is taken. Both spellings of the
    // domain match, so only the expiry separates old from new.
    QTest::newRow("first unexpired 3P is chosen")
        << QList<HttpCookie>{makeCookie("__Secure-3PAPISID", "old", ".youtube.com", past),
                             makeCookie("__Secure-3PAPISID", "new", "youtube.com", future)}
        << "new";
    QTest::newRow("both expired") << QList<HttpCookie>{makeCookie("__Secure-3PAPISID", "3p", ".youtube.com", past),
                                                       makeCookie("SAPISID", "plain", ".youtube.com", past)}
                                  << QString();
    // A cookie is expired only when its time is before now; equal is still good.
    QTest::newRow("expiring exactly now is used")
        << QList<HttpCookie>{makeCookie("SAPISID", "edge", ".youtube.com", kNowSeconds)} << "edge";
    QTest::newRow("name case differs") << QList<HttpCookie>{makeCookie("sapisid", "lower")} << QString();
    QTest::newRow("subdomain cookie is not the parent's")
        << QList<HttpCookie>{makeCookie("SAPISID", "sub", QStringLiteral("music.YouTube.com"))} << QString();
    QTest::newRow("other domain") << QList<HttpCookie>{makeCookie("SAPISID", "x", QStringLiteral(".notyoutube.com"))}
                                  << QString();
    QTest::newRow("account domain is not the service's")
        << QList<HttpCookie>{makeCookie("SAPISID", "g", QStringLiteral(".google.com"))} << QString();
    QTest::newRow("empty") << QList<HttpCookie>{} << QString();
}

void AuthMaterialTest::sessionValue()
{
    QFETCH(QList<HttpCookie>, cookies);
    QFETCH(QString, sapisid);
    const AuthMaterial material = authMaterial(cookies, QStringLiteral("youtube.com"), testNow());
    // An absent value is turned into an empty string, so rows expecting none can hold a plain
    // QString. That it is really absent is checked in headerAndCounts().
    QCOMPARE(material.sapisid.value_or(QString()), sapisid);
    // Goes the same way in two steps. sessionCookieValue() takes no domain, so the list has to be
    // filtered first.
    QCOMPARE(sessionCookieValue(cookiesMatching(cookies, QStringLiteral("youtube.com")), testNow()).value_or(QString()),
             sapisid);
    // The total covers the list as passed in, before any choice by domain or expiry.
    QCOMPARE(material.totalCookieCount, int(cookies.size()));
}

void AuthMaterialTest::headerAndCounts()
{
    const QList<HttpCookie> cookies{
        makeCookie("A", "1"),
        makeCookie("X", "other", QStringLiteral("example.org")),
        makeCookie("SAPISID", "gone", QStringLiteral(".youtube.com"), kNowSeconds - 10),
        makeCookie("Bad", "line\r\nInjected: 1"),
        makeCookie("B", "2", QStringLiteral("youtube.com")),
    };
    // Of the five cookies X has a foreign domain, which leaves 4 for the domain. Bad is one of
    // those 4 but is missing from the header, and the rest keep their input order.
    const AuthMaterial material = authMaterial(cookies, QStringLiteral("youtube.com"), testNow());
    // Expired cookies still travel and count; a value that would break the
    // header line stays out of it.
    QCOMPARE(material.cookieHeader.value_or(QString()), QStringLiteral("A=1; SAPISID=gone; B=2"));
    // SAPISID is expired, so it gives no session value even though its pair is in the header.
    QVERIFY(!material.sapisid);
    QCOMPARE(material.totalCookieCount, 5);
    QCOMPARE(material.domainCookieCount, 4);

    const AuthMaterial none = authMaterial({makeCookie("X", "1", QStringLiteral("example.org"))},
                                           QStringLiteral("youtube.com"), testNow());
    // With no matching cookie the header is absent, not an empty string, while the total still
    // counts the foreign cookie.
    QVERIFY(!none.cookieHeader);
    QVERIFY(!none.sapisid);
    QCOMPARE(none.totalCookieCount, 1);
    QCOMPARE(none.domainCookieCount, 0);
}

void AuthMaterialTest::networkCookiesFollowTheSameRule()
{
    const QList<HttpCookie> cookies{
        makeCookie("__Secure-3PAPISID", "3p", QStringLiteral(".youtube.com"), kNowSeconds - 1),
        makeCookie("SAPISID", "plain", QStringLiteral(".youtube.com"), kNowSeconds),
        makeCookie("SID", "s", QStringLiteral("music.youtube.com")),
    };
    QList<QNetworkCookie> network;
    for (const HttpCookie &cookie : cookies)
        network.append(toNetworkCookie(cookie));
    // The target is the subdomain, so all three cookies match. The 3P cookie ran out a second ago
    // and SAPISID ends exactly now, so both sides have to settle on plain.
    QCOMPARE(authMaterial(network, QStringLiteral("music.youtube.com"), testNow()),
             authMaterial(cookies, QStringLiteral("music.youtube.com"), testNow()));
    // For the parent domain the music cookie drops out and two remain.
    QCOMPARE(cookiesMatching(network, QStringLiteral("youtube.com")).size(), 2);
}

void AuthMaterialTest::conversionsRoundTrip()
{
    // The value holds a control byte and a byte that is not valid UTF-8, so a detour through text
    // would damage it. The domain has no leading dot and must not gain one.
    HttpCookie cookie = makeCookie("__Secure-3PSID", QByteArray("v\x01\xff", 3), QStringLiteral("music.youtube.com"),
                                   kNowSeconds + 5);
    cookie.httpOnly = true;
    cookie.path = QStringLiteral("/watch");
    // No policy at all and the policy none are different states, and each has to come back as
    // itself.
    for (auto policy : {std::optional<CookieSameSite>(), std::optional(CookieSameSite::lax),
                        std::optional(CookieSameSite::strict), std::optional(CookieSameSite::none)}) {
        cookie.sameSite = policy;
        QCOMPARE(fromNetworkCookie(toNetworkCookie(cookie)), cookie);
    }
    // Without an expiry the Qt cookie must be a session cookie, and converting it back must not
    // invent a date.
    cookie.expires.reset();
    QVERIFY(toNetworkCookie(cookie).isSessionCookie());
    QCOMPARE(fromNetworkCookie(toNetworkCookie(cookie)), cookie);
}

QTEST_GUILESS_MAIN(AuthMaterialTest)
#include "tst_authmaterial.moc"
