/*
 * Checks the snapshot made from a cookie list and the fingerprint that tells whether two snapshots
 * hold the same cookies. The fingerprint must not depend on list order or domain case, yet must
 * change with each cookie field, and snapshot equality rests on it alone. Further tests pin the
 * JSON the fingerprint consists of, the choice of the primary session value, and how a cookie list
 * is classed as a snapshot, invalid, or without valid sign-in cookies. Time is fixed by testNow,
 * so expiry never depends on the real clock.
 */
#include "CookieTestSupport.h"
#include "models/JsonValue.h"
#include "platform/cookies/CookieArchiveSnapshot.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace tamro;
using namespace tamro::test;

using Mutation = std::function<void(HttpCookie &)>;
// Lets QTest carry a function as a column value. The macro has to stand at global scope, outside
// the namespaces.
Q_DECLARE_METATYPE(Mutation)

namespace {

// Empty when the list yields no session value, so a test must check the result before reading
// through it, unless its input is known to have one.
std::optional<CookieArchiveSnapshot> snapshotOf(const QList<HttpCookie> &cookies)
{
    return CookieArchiveSnapshot::make(cookies, testNow(), AuthCookieDomains{});
}

} // namespace

class CookieSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void fingerprintIgnoresOrderAndDomainCase();
    void fingerprintSeesEveryField_data();
    void fingerprintSeesEveryField();
    void entryJson();
    void primarySessionValue();
    void verificationStates();
    void equalityIsTheFingerprint();
};

void CookieSnapshotTest::fingerprintIgnoresOrderAndDomainCase()
{
    QList<HttpCookie> cookies = signedInCookies();
    // Same identity, different expiry: only the whole entry orders them.
    cookies.append(makeCookie("SSID", "same", QStringLiteral(".youtube.com"), kNowSeconds + 1));
    // Differs from the cookie before it only by one second of expiry. Sorting by name, domain and
    // path alone would leave the two in shuffled order and make the result vary.
    cookies.append(makeCookie("SSID", "same", QStringLiteral(".youtube.com"), kNowSeconds + 2));
    const auto reference = snapshotOf(cookies);
    QVERIFY(reference);
    // The fixed seed gives the same shuffles in each run, so a failure can be reproduced.
    QRandomGenerator random(11);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(cookies.begin(), cookies.end(), random);
        QCOMPARE(snapshotOf(cookies)->stabilityFingerprint, reference->stabilityFingerprint);
        // The archive bytes are order-independent too, not just the fingerprint.
        QCOMPARE(snapshotOf(cookies)->data, reference->data);
    }
    for (HttpCookie &cookie : cookies)
        cookie.domain = cookie.domain.toUpper();
    // Only the fingerprint is compared after the change of case; nothing is asserted about the
    // archive bytes.
    QCOMPARE(snapshotOf(cookies)->stabilityFingerprint, reference->stabilityFingerprint);
}

void CookieSnapshotTest::fingerprintSeesEveryField_data()
{
    QTest::addColumn<Mutation>("mutate");
    QTest::newRow("value") << Mutation([](HttpCookie &c) { c.value += "x"; });
    QTest::newRow("domain") << Mutation([](HttpCookie &c) { c.domain = QStringLiteral("music.youtube.com"); });
    QTest::newRow("path") << Mutation([](HttpCookie &c) { c.path = QStringLiteral("/p"); });
    QTest::newRow("name") << Mutation([](HttpCookie &c) { c.name = "SSID"; });
    // Still in the future, so the cookie does not expire out of the snapshot and the changed time
    // itself is what must show.
    QTest::newRow("expiry") << Mutation([](HttpCookie &c) { c.expires = kNowSeconds + 3601; });
    QTest::newRow("session only") << Mutation([](HttpCookie &c) { c.expires.reset(); });
    QTest::newRow("secure") << Mutation([](HttpCookie &c) { c.secure = !c.secure; });
    QTest::newRow("HTTP only") << Mutation([](HttpCookie &c) { c.httpOnly = !c.httpOnly; });
    QTest::newRow("same-site") << Mutation([](HttpCookie &c) { c.sameSite = CookieSameSite::strict; });
}

void CookieSnapshotTest::fingerprintSeesEveryField()
{
    QFETCH(Mutation, mutate);
    QList<HttpCookie> cookies = signedInCookies();
    // The mutations hit SID, which holds no session value, so a snapshot can still be made after
    // any of them.
    QCOMPARE(cookies[0].name, QByteArray("SID"));
    const auto before = snapshotOf(cookies);
    mutate(cookies[0]);
    const auto after = snapshotOf(cookies);
    QVERIFY(before && after);
    QVERIFY(before->stabilityFingerprint != after->stabilityFingerprint);
    QVERIFY(!(*before == *after));
}

void CookieSnapshotTest::entryJson()
{
    const CookieArchiveStabilityEntry session(makeCookie("SID", "v", QStringLiteral(".YouTube.com")));
    const QJsonObject json = session.toJson();
    // A session cookie omits the key entirely instead of writing null or zero.
    QVERIFY(!json.contains(QStringLiteral("expiresDate")));
    QCOMPARE(json.value(QStringLiteral("sameSitePolicy")).toString(), QStringLiteral("none"));
    // The domain is lowered when the entry is built, which is why upper-case domains leave the
    // fingerprint unchanged.
    QCOMPARE(json.value(QStringLiteral("domain")).toString(), QStringLiteral(".youtube.com"));
    QCOMPARE(json.value(QStringLiteral("isSessionOnly")).toBool(), true);

    HttpCookie dated = makeCookie("SID", "v", QStringLiteral(".youtube.com"), kNowSeconds);
    dated.sameSite = CookieSameSite::lax;
    const QByteArray fingerprint = stabilityFingerprint({CookieArchiveStabilityEntry(dated)});
    // The fingerprint is not a hash but a JSON array of entries, so it can be parsed and
    // inspected.
    const JsonDocument document = JsonDocument::parse(fingerprint);
    // Cookies hold seconds while the entry holds milliseconds, hence the factor of 1000.
    QCOMPARE(document.root()[0]["expiresDate"].integer(), std::optional<qint64>(kNowSeconds * 1000));
    QCOMPARE(document.root()[0]["sameSitePolicy"].toString(), QStringLiteral("lax"));
    // Keys in sorted order.
    const auto keys = document.root()[0].keys();
    // A fixed key order keeps equal cookies byte-identical as text, which the comparison of
    // fingerprints needs.
    QVERIFY(std::is_sorted(keys.begin(), keys.end()));
}

void CookieSnapshotTest::primarySessionValue()
{
    const auto snapshot = snapshotOf({
        makeCookie("__Secure-3PAPISID", "account", QStringLiteral(".google.com")),
        makeCookie("SAPISID", "service", QStringLiteral(".youtube.com")),
    });
    QVERIFY(snapshot);
    // The youtube.com SAPISID wins although the google.com cookie comes first in the list.
    QCOMPARE(snapshot->primarySessionValue, std::optional<QString>(QStringLiteral("service")));
    // The google.com cookie still counts as part of the archive, though it does not supply the
    // session value.
    QCOMPARE(snapshot->cookieCount, 2);
    QCOMPARE(snapshotOf(signedInCookies())->primarySessionValue, std::optional<QString>(QStringLiteral("3p-value")));
}

void CookieSnapshotTest::verificationStates()
{
    using Kind = CookieArchiveVerificationState::Kind;
    const auto state = [](const QList<HttpCookie> &cookies) {
        return CookieArchiveVerificationState::make(cookies, testNow(), AuthCookieDomains{}).kind;
    };
    QCOMPARE(state(signedInCookies()), Kind::snapshot);
    // Both are sign-in cookies, but neither supplies a session value: that is invalid, not the
    // absence of valid cookies.
    QCOMPARE(state({makeCookie("SID", "s"), makeCookie("__Secure-1PAPISID", "1p")}), Kind::invalid);
    QCOMPARE(state({makeCookie("SAPISID", "old", QStringLiteral(".youtube.com"), kNowSeconds - 1)}),
             Kind::noValidAuthCookies);
    QCOMPARE(state({}), Kind::noValidAuthCookies);
    QVERIFY(!snapshotOf({makeCookie("SID", "s")}));
}

void CookieSnapshotTest::equalityIsTheFingerprint()
{
    // Bytes, count and session value all differ between the two; only the last field, the
    // fingerprint, matches.
    CookieArchiveSnapshot a{"one", 1, QStringLiteral("x"), "same"};
    CookieArchiveSnapshot b{"two", 2, std::nullopt, "same"};
    QVERIFY(a == b);
    b.stabilityFingerprint = "other";
    QVERIFY(!(a == b));
}

QTEST_GUILESS_MAIN(CookieSnapshotTest)
#include "tst_cookiesnapshot.moc"
