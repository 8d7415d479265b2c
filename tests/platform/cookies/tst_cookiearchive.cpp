/*
 * Follows sign-in cookies from the first filter to the stored item and back. Cookies are filtered
 * by name, domain and expiry, each one is encoded as a JSON blob, and the blobs go as base64
 * strings into an outer JSON array; decoding undoes this and has its own rules for damaged data.
 * The later slots test the storage classes over an in-memory store in which reads, writes and
 * removals can be made to fail or wait. runSync() carries each asynchronous call to its end before
 * the next line runs.
 */
#include "CookieTestSupport.h"
#include "async/TestSupport.h"
#include "platform/cookies/AuthMaterial.h"
#include "platform/cookies/CookieArchive.h"
#include "platform/cookies/CookieArchiveSnapshot.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/cookies/KeychainCookieStorage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace {

using Op = InMemorySecretItemStore::Operation;
// The archive and the restore policy are separate items in the store, which is why deleting the
// cookies can leave the policy in place.
const QString kArchive = QString::fromLatin1(kCookieArchiveKey);
const QString kPolicy = QString::fromLatin1(kCookieRestorePolicyKey);
// The largest number of seconds whose milliseconds still fit in 64 bits: 9223372036854775807 /
// 1000 is 9223372036854775. One second more, times 1000, would overflow.
constexpr qint64 kExpiryLimit = std::numeric_limits<qint64>::max() / 1000;

QByteArray archiveOf(const QList<QByteArray> &blobs)
{
    return encodeCookieArchive(blobs);
}

} // namespace

class CookieArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void allowedDomain_data();
    void allowedDomain();
    void validity_data();
    void validity();
    void nameSets();
    void archiveIsIndependentOfInputOrder();
    void archiveFormatIsPinned();
    void archiveRoundTripKeepsHostOnlyDomains();
    void emptyOutcome_data();
    void emptyOutcome();
    void serializerFailureIsAFailure();
    void expiryIsHeldInRange_data();
    void expiryIsHeldInRange();
    void extremeExpiryComparesWithoutOverflow_data();
    void extremeExpiryComparesWithoutOverflow();
    void damagedBlobCostsOnlyItsCookie_data();
    void damagedBlobCostsOnlyItsCookie();
    void undecodableOuterLayer_data();
    void undecodableOuterLayer();
    void policyBytes_data();
    void policyBytes();

    void saveSkipsBytesAlreadySavedOrInFlight();
    void saveWritesAgainAfterFailureDeleteOrNotFound();
    void storageResults();
};

void CookieArchiveTest::allowedDomain_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("service") << "youtube.com" << true;
    // Surrounding white space and all leading dots are dropped before the comparison. This is
    // looser than cookieDomainMatches(), which refuses a second dot.
    QTest::newRow("case, spaces, two dots") << " \t..YouTube.COM \n" << true;
    QTest::newRow("subdomain") << "music.youtube.com" << true;
    QTest::newRow("account") << ".google.com" << true;
    QTest::newRow("account subdomain") << "accounts.google.com" << true;
    QTest::newRow("only dots") << "..." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("ends without dot") << "notyoutube.com" << false;
    // The allowed domain has to be the end of the name; at its start it says nothing about who
    // owns the host.
    QTest::newRow("allowed as prefix") << "youtube.com.evil.org" << false;
    QTest::newRow("other") << "example.org" << false;
}

void CookieArchiveTest::allowedDomain()
{
    QFETCH(QString, domain);
    QFETCH(bool, allowed);
    QCOMPARE(isAllowedAuthCookieDomain(domain, AuthCookieDomains{}), allowed);
}

void CookieArchiveTest::validity_data()
{
    QTest::addColumn<HttpCookie>("cookie");
    QTest::addColumn<bool>("valid");
    QTest::newRow("session cookie") << makeCookie("SID", "v") << true;
    // The same limit as for the session value: valid up to and including the second of expiry.
    QTest::newRow("expires exactly now") << makeCookie("SID", "v", ".youtube.com", kNowSeconds) << true;
    QTest::newRow("expired a second ago") << makeCookie("SID", "v", ".youtube.com", kNowSeconds - 1) << false;
    QTest::newRow("not a sign-in name") << makeCookie("PREF", "v") << false;
    QTest::newRow("name case differs") << makeCookie("sid", "v") << false;
    // The domain is allowed, so it is the name alone that refuses this cookie. This is also why
    // LSID drops out of the archives built from signedInCookies().
    QTest::newRow("account-page name is no archive name") << makeCookie("LSID", "v", ".google.com") << false;
    QTest::newRow("foreign domain") << makeCookie("SID", "v", ".example.org") << false;
}

void CookieArchiveTest::validity()
{
    QFETCH(HttpCookie, cookie);
    QFETCH(bool, valid);
    QCOMPARE(isValidAuthCookie(cookie, testNow(), AuthCookieDomains{}), valid);
}

void CookieArchiveTest::nameSets()
{
    // The sizes are fixed, so adding or dropping a name has to be repeated here. Each archive name
    // must also be a login name, otherwise a cookie could be archived that the login check does
    // not know.
    QCOMPARE(authCookieNames().size(), 15);
    QCOMPARE(loginSessionCookieNames().size(), 24);
    for (const QByteArray &name : authCookieNames())
        QVERIFY(loginSessionCookieNames().contains(name));
    QVERIFY(loginSessionCookieNames().contains("__Host-GAPS"));
}

void CookieArchiveTest::archiveIsIndependentOfInputOrder()
{
    QList<HttpCookie> cookies = signedInCookies();
    cookies.append(makeCookie("SSID", "a", QStringLiteral("youtube.com")));
    // Same name, same path, and a domain that differs from the one above only in case: domain,
    // path and name cannot order these two. Something further has to break the tie, or the bytes
    // would depend on the input order.
    cookies.append(makeCookie("SSID", "b", QStringLiteral("YOUTUBE.com"), kNowSeconds + 9));
    cookies.append(makeCookie("APISID", "p", QStringLiteral(".youtube.com")));
    cookies.last().path = QStringLiteral("/music");
    const auto reference = makeArchiveResult(cookies, testNow(), AuthCookieDomains{});
    QCOMPARE(reference.kind, CookieArchiveEncodingResult::Kind::archive);
    // LSID is no archive name; everything else is kept.
    QCOMPARE(reference.cookieCount, int(cookies.size()) - 1);

    // A fixed seed gives the same shuffles on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(cookies.begin(), cookies.end(), random);
        // Compares bytes, not cookies. The storage skips a save when the bytes are unchanged, so
        // the same cookies in another order must not look like new data.
        QCOMPARE(makeArchiveResult(cookies, testNow(), AuthCookieDomains{}).data, reference.data);
    }
    // Archive order: lower-cased domain, then path, then name.
    const auto decoded = decodeArchive(reference.data);
    QVERIFY(decoded);
    QStringList order;
    for (const HttpCookie &cookie : *decoded)
        order << cookie.domain.toLower() + QLatin1Char('|') + cookie.path + QLatin1Char('|') + QString::fromLatin1(cookie.name);
    // Plain character order: a dot comes before y, and capitals come before the underscore, so SID
    // stands ahead of __Secure-3PAPISID. APISID comes after them because its path /music is
    // compared before its name.
    QCOMPARE(order, (QStringList{".google.com|/|HSID", ".youtube.com|/|SAPISID", ".youtube.com|/|SID",
                                 ".youtube.com|/|__Secure-3PAPISID", ".youtube.com|/music|APISID", "youtube.com|/|SSID",
                                 "youtube.com|/|SSID"}));
}

void CookieArchiveTest::archiveFormatIsPinned()
{
    HttpCookie cookie = makeCookie("SAPISID", "a/b", QStringLiteral(".youtube.com"), kNowSeconds + 1);
    cookie.httpOnly = true;
    cookie.sameSite = CookieSameSite::lax;
    const QByteArray blob = encodeCookieBlob(cookie);
    // The keys are in alphabetical order with no spaces between them, and the value is base64: a/b
    // becomes YS9i. Any change of spelling would make an unchanged set of cookies produce
    // different bytes.
    QCOMPARE(blob, QByteArray(R"({"domain":".youtube.com","expires":1700000001,"httpOnly":true,"name":"SAPISID",)"
                              R"("path":"/","sameSite":"lax","secure":true,"value":"YS9i"})"));
    HttpCookie session = makeCookie("SID", "x");
    session.secure = false;
    // An expiry or policy that is not set leaves its key out entirely, while the two flags are
    // written even when false.
    QCOMPARE(encodeCookieBlob(session),
             QByteArray(R"({"domain":".youtube.com","httpOnly":false,"name":"SID","path":"/","secure":false,"value":"eA=="})"));
    // The outer layer encodes each blob once more, ab as YWI=, so a cookie's value ends up in
    // base64 twice.
    QCOMPARE(archiveOf({"ab", "c"}), QByteArray(R"(["YWI=","Yw=="])"));
}

void CookieArchiveTest::archiveRoundTripKeepsHostOnlyDomains()
{
    QList<HttpCookie> cookies{
        makeCookie("SAPISID", QByteArray("\x00\xff;=", 4), QStringLiteral("music.youtube.com"), kNowSeconds + 60),
        makeCookie("__Secure-3PAPISID", "3p", QStringLiteral("youtube.com")),
    };
    cookies[0].sameSite = CookieSameSite::none;
    cookies[1].sameSite = CookieSameSite::strict;
    const auto result = makeArchiveResult(cookies, testNow(), AuthCookieDomains{});
    QCOMPARE(result.kind, CookieArchiveEncodingResult::Kind::archive);
    const QList<HttpCookie> decoded = decodeCookies(result.data);
    // The lists can be compared directly because the input is already in archive order:
    // music.youtube.com sorts before youtube.com.
    QCOMPARE(decoded, cookies);
}

// Each row lacks an unexpired SAPISID or __Secure-3PAPISID that matches the service domain itself.
// Other valid cookies, such as SID, do not make an archive worth keeping on their own.
void CookieArchiveTest::emptyOutcome_data()
{
    QTest::addColumn<QList<HttpCookie>>("cookies");
    QTest::newRow("no cookies") << QList<HttpCookie>{};
    QTest::newRow("1PAPISID and SID only") << QList<HttpCookie>{makeCookie("__Secure-1PAPISID", "1p"), makeCookie("SID", "s")};
    QTest::newRow("SAPISID on the account domain")
        << QList<HttpCookie>{makeCookie("SAPISID", "g", QStringLiteral(".google.com")), makeCookie("SID", "s")};
    // The cookie passes the domain filter, since subdomains are allowed there, but it would not be
    // sent to youtube.com and so gives no session value.
    QTest::newRow("SAPISID on a subdomain only")
        << QList<HttpCookie>{makeCookie("SAPISID", "m", QStringLiteral("music.youtube.com"))};
    QTest::newRow("SAPISID expired") << QList<HttpCookie>{makeCookie("SAPISID", "old", ".youtube.com", kNowSeconds - 1),
                                                          makeCookie("SID", "s")};
}

void CookieArchiveTest::emptyOutcome()
{
    QFETCH(QList<HttpCookie>, cookies);
    const auto result = makeArchiveResult(cookies, testNow(), AuthCookieDomains{});
    // Empty is an outcome of its own, distinct from failure: nothing went wrong, there is just
    // nothing worth saving.
    QCOMPARE(result.kind, CookieArchiveEncodingResult::Kind::empty);
    QVERIFY(result.data.isEmpty());
}

void CookieArchiveTest::serializerFailureIsAFailure()
{
    const auto good = [](const HttpCookie &c) -> std::optional<QByteArray> { return encodeCookieBlob(c); };
    const auto goodArchive = [](const QList<QByteArray> &b) -> std::optional<QByteArray> { return encodeCookieArchive(b); };
    // Fails for one cookie out of the set. The whole result has to become a failure, because an
    // archive lacking that cookie would look complete to whoever stores it.
    const auto failOn3P = [](const HttpCookie &c) -> std::optional<QByteArray> {
        if (c.name == "__Secure-3PAPISID")
            return std::nullopt;
        return encodeCookieBlob(c);
    };
    const auto failArchive = [](const QList<QByteArray> &) -> std::optional<QByteArray> { return std::nullopt; };
    using Kind = CookieArchiveEncodingResult::Kind;
    QCOMPARE(makeArchiveResult(signedInCookies(), testNow(), {}, failOn3P, goodArchive).kind, Kind::failure);
    QCOMPARE(makeArchiveResult(signedInCookies(), testNow(), {}, good, failArchive).kind, Kind::failure);
    // The same two wrappers without a fault give an archive, so the failures above come from the
    // injected ones.
    QCOMPARE(makeArchiveResult(signedInCookies(), testNow(), {}, good, goodArchive).kind, Kind::archive);
}

void CookieArchiveTest::expiryIsHeldInRange_data()
{
    QTest::addColumn<QByteArray>("expires");
    QTest::addColumn<qint64>("held");
    QTest::addColumn<bool>("logged");
    QTest::newRow("largest kept as is") << QByteArray::number(kExpiryLimit) << kExpiryLimit << false;
    QTest::newRow("smallest kept as is") << QByteArray::number(-kExpiryLimit) << -kExpiryLimit << false;
    QTest::newRow("one past the largest") << QByteArray::number(kExpiryLimit + 1) << kExpiryLimit << true;
    QTest::newRow("64-bit maximum") << QByteArray("9223372036854775807") << kExpiryLimit << true;
    // Held at -9223372036854775, not at the 64-bit minimum: the limits are symmetric, so that
    // milliseconds fit on both sides.
    QTest::newRow("64-bit minimum") << QByteArray("-9223372036854775808") << -kExpiryLimit << true;
    // Too large for any 64-bit integer. The range has to be checked while the value is still a
    // double, because converting an out-of-range double to an integer is undefined in C++.
    QTest::newRow("2^64 as a double") << QByteArray("1.8446744073709552e19") << kExpiryLimit << true;
    QTest::newRow("far past as a double") << QByteArray("-1e300") << -kExpiryLimit << true;
}

// Keyring archives and the legacy file share this decoder.
void CookieArchiveTest::expiryIsHeldInRange()
{
    QFETCH(QByteArray, expires);
    QFETCH(qint64, held);
    QFETCH(bool, logged);
    // Written out by hand so that the number reaches the decoder exactly as spelled, including
    // forms such as 1.8446744073709552e19 that a qint64 could not hold.
    const QByteArray blob = R"({"domain":".youtube.com","expires":)" + expires +
                            R"(,"httpOnly":false,"name":"SAPISID","path":"/","secure":true,"value":"eA=="})";
    if (logged) {
        // Has to be registered before the decoding. Qt Test also fails the row if the announced
        // message does not appear.
        QTest::ignoreMessage(QtWarningMsg, held < 0 ? "Cookie expiry out of range, held at the earliest one"
                                                    : "Cookie expiry out of range, held at the latest one");
    }
    const QList<HttpCookie> cookies = decodeCookies(archiveOf({blob}));
    QCOMPARE(cookies.size(), 1);
    QCOMPARE(cookies[0].expires, std::optional<qint64>(held));

    const bool future = held > 0;
    // Clamping keeps the meaning: a far future date stays valid and a far past one stays expired.
    QCOMPARE(isValidAuthCookie(cookies[0], testNow(), AuthCookieDomains{}), future);
    QCOMPARE(authMaterial(cookies, QStringLiteral("music.youtube.com"), testNow()).sapisid.has_value(), future);
    // This multiplication is exact for both limits, which is what kExpiryLimit is chosen for.
    QCOMPARE(CookieArchiveStabilityEntry(cookies[0]).expiresDate, std::optional<qint64>(held * 1000));
    // A held value is within range, so encoding and decoding it again changes nothing.
    QCOMPARE(decodeCookieBlob(encodeCookieBlob(cookies[0])), std::optional<HttpCookie>(cookies[0]));
}

void CookieArchiveTest::extremeExpiryComparesWithoutOverflow_data()
{
    QTest::addColumn<qint64>("expires");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("msecs");
    // The milliseconds stop at the 64-bit limits instead of wrapping. Multiplied with overflow, a
    // far future date could turn negative and look expired.
    QTest::newRow("64-bit maximum") << std::numeric_limits<qint64>::max() << true << std::numeric_limits<qint64>::max();
    QTest::newRow("64-bit minimum") << std::numeric_limits<qint64>::min() << false << std::numeric_limits<qint64>::min();
    // 9223372036854776 seconds would be 9223372036854776000 milliseconds, just past
    // 9223372036854775807, so the result is held at that maximum.
    QTest::newRow("one past the limit") << kExpiryLimit + 1 << true << std::numeric_limits<qint64>::max();
}

// Cookies built in memory are not clamped; every comparison still holds.
void CookieArchiveTest::extremeExpiryComparesWithoutOverflow()
{
    QFETCH(qint64, expires);
    QFETCH(bool, valid);
    QFETCH(qint64, msecs);
    // Set directly in the struct, so the value does not pass through the decoder that would hold
    // it in range.
    const HttpCookie cookie = makeCookie("SAPISID", "v", QStringLiteral(".youtube.com"), expires);
    QCOMPARE(isValidAuthCookie(cookie, testNow(), AuthCookieDomains{}), valid);
    QCOMPARE(sessionCookieValue({cookie}, testNow()).has_value(), valid);
    QCOMPARE(CookieArchiveStabilityEntry(cookie).expiresDate, std::optional<qint64>(msecs));
}

void CookieArchiveTest::damagedBlobCostsOnlyItsCookie_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("not JSON") << QByteArray("{\"name\":");
    QTest::newRow("not an object") << QByteArray("[1,2]");
    QTest::newRow("missing value") << QByteArray(R"({"domain":"a","httpOnly":false,"name":"SID","path":"/","secure":false})");
    // Types are strict: a string is not read as a flag, whatever it says.
    QTest::newRow("secure not a Boolean")
        << QByteArray(R"({"domain":"a","httpOnly":false,"name":"SID","path":"/","secure":"yes","value":"eA=="})");
    QTest::newRow("value not base64")
        << QByteArray(R"({"domain":"a","httpOnly":false,"name":"SID","path":"/","secure":false,"value":"!!"})");
    // A fraction makes the blob invalid, whereas a whole number that is too large is held at the
    // limit and the cookie is kept.
    QTest::newRow("expires not an integer")
        << QByteArray(R"({"domain":"a","expires":1.5,"httpOnly":false,"name":"SID","path":"/","secure":false,"value":"eA=="})");
    QTest::newRow("unknown sameSite")
        << QByteArray(R"({"domain":"a","httpOnly":false,"name":"SID","path":"/","sameSite":"odd","secure":false,"value":"eA=="})");
}

void CookieArchiveTest::damagedBlobCostsOnlyItsCookie()
{
    QFETCH(QByteArray, damaged);
    const QList<HttpCookie> cookies{makeCookie("A", "1"), makeCookie("C", "3")};
    // The bad entry stands in the middle, so decoding has to go on after it and keep the order of
    // the rest. archiveOf() does not filter, so the plain names A and C get in, and decoding does
    // not filter them out.
    const QByteArray archive = archiveOf({encodeCookieBlob(cookies[0]), damaged, encodeCookieBlob(cookies[1])});
    QCOMPARE(decodeCookies(archive), cookies);
}

void CookieArchiveTest::undecodableOuterLayer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\x02\x03", 3);
    QTest::newRow("object") << QByteArray(R"({"a":"b"})");
    // One element that is not a string spoils the whole array, unlike a string whose blob is
    // damaged, which costs one cookie.
    QTest::newRow("array with a number") << QByteArray(R"(["YWI=",3])");
    QTest::newRow("truncated") << QByteArray(R"(["YWI=")");
}

void CookieArchiveTest::undecodableOuterLayer()
{
    QFETCH(QByteArray, bytes);
    // decodeArchive() reports the failure as no value. decodeCookies() turns the same failure into
    // an empty list and logs it, so its callers cannot tell a broken archive from one without
    // cookies by the result.
    QVERIFY(!decodeArchive(bytes));
    QTest::ignoreMessage(QtCriticalMsg, "Failed to decode cookie archive data");
    QVERIFY(decodeCookies(bytes).isEmpty());
}

void CookieArchiveTest::policyBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CookieRestorePolicyLoadResult>("result");
    QTest::newRow("allowed") << QByteArray(1, '\x01') << CookieRestorePolicyLoadResult::allowed;
    QTest::newRow("denied") << QByteArray(1, '\x00') << CookieRestorePolicyLoadResult::denied;
    // Exactly one byte, 0 or 1, is a policy. Anything else is a failure and not a denial, so the
    // caller can tell a damaged item from a decision.
    QTest::newRow("other byte") << QByteArray(1, '\x02') << CookieRestorePolicyLoadResult::failure;
    QTest::newRow("two bytes") << QByteArray("\x01\x01", 2) << CookieRestorePolicyLoadResult::failure;
    QTest::newRow("empty") << QByteArray() << CookieRestorePolicyLoadResult::failure;
}

void CookieArchiveTest::policyBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CookieRestorePolicyLoadResult, result);
    QCOMPARE(decodeRestorePolicy(bytes), result);

    // Through the storage: what is stored is what loads.
    InMemorySecretItemStore box;
    CookieRestorePolicyStorage policy(box);
    // Put straight into the store, because save() takes a Boolean and could not write the damaged
    // forms. An item that exists but is empty loads as a failure; only a missing one is not found.
    box.setItem(kPolicy, bytes);
    QCOMPARE(runSync(policy.loadResult()), result);
}

void CookieArchiveTest::saveSkipsBytesAlreadySavedOrInFlight()
{
    InMemorySecretItemStore box;
    KeychainCookieStorage storage(box);
    const QByteArray a = archiveOf({"a"});
    QVERIFY(runSync(storage.saveArchiveData(a, 1)));
    // False here means that nothing was written, not that something went wrong. The write count of
    // 1 confirms it.
    QVERIFY(!runSync(storage.saveArchiveData(a, 1)));
    QCOMPARE(box.operationCount(Op::write, kArchive), 1);
    QCOMPARE(box.item(kArchive), a);

    // A second save of the same bytes while the first is being written is
    // skipped at once, not queued behind it.
    const QByteArray b = archiveOf({"b"});
    // Writes of the archive now stop inside the store until resume(), which keeps the first save
    // in flight while the second one is tried.
    box.suspend(Op::write, kArchive);
    auto first = spawn(storage.saveArchiveData(b, 1));
    // Waits until the first save has really reached the store. Without this the second might run
    // before there is anything in flight.
    QTRY_COMPARE(box.parkedCount(), 1);
    // This has to return while the first write is still parked. A save that waited for its turn
    // would never finish, because resume() comes only afterwards.
    QVERIFY(!runSync(storage.saveArchiveData(b, 1)));
    box.resume();
    QVERIFY(waitFor(first));
    // One write for a and one for b; the two skipped saves add none.
    QCOMPARE(box.operationCount(Op::write, kArchive), 2);

    // Bytes just read are known to be there.
    const QByteArray c = archiveOf({"c"});
    // Placed in the store behind the storage's back, so only the load below can teach the storage
    // these bytes. The save that follows is then skipped, and the count stays at 2.
    box.setItem(kArchive, c);
    QCOMPARE(runSync(storage.loadArchiveResult()).bytes, c);
    QVERIFY(!runSync(storage.saveArchiveData(c, 1)));
    QCOMPARE(box.operationCount(Op::write, kArchive), 2);
}

void CookieArchiveTest::saveWritesAgainAfterFailureDeleteOrNotFound()
{
    InMemorySecretItemStore box;
    KeychainCookieStorage storage(box);
    const QByteArray a = archiveOf({"a"});

    box.setFailure(Op::write, kArchive, 9);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to save cookies to Keychain: 9");
    // The failed bytes must not be remembered as saved, or the retry below would be skipped and
    // the cookies lost.
    QVERIFY(!runSync(storage.saveArchiveData(a, 1)));
    box.setFailure(Op::write, kArchive, std::nullopt);
    QVERIFY(runSync(storage.saveArchiveData(a, 1)));

    // Deleting has to forget the remembered bytes too; otherwise saving the same archive again
    // would leave the store empty.
    QVERIFY(runSync(storage.deleteCookies()));
    QVERIFY(runSync(storage.saveArchiveData(a, 1)));

    // The item vanishes without the storage being told. It notices on the next load, and not found
    // has to clear what it remembers, so that the same bytes are written again.
    box.setItem(kArchive, std::nullopt);
    QCOMPARE(runSync(storage.loadArchiveResult()).kind, CookieArchiveLoadResult::Kind::notFound);
    QVERIFY(runSync(storage.saveArchiveData(a, 1)));
    // Four attempts: the failed one, the retry, the one after the delete and the one after not
    // found. A failed write counts as well.
    QCOMPARE(box.operationCount(Op::write, kArchive), 4);
}

void CookieArchiveTest::storageResults()
{
    InMemorySecretItemStore box;
    KeychainCookieStorage storage(box);
    CookieRestorePolicyStorage policy(box);

    // Nothing there: deleting succeeds quietly, the policy is not found.
    QVERIFY(runSync(storage.deleteCookies()));
    QVERIFY(!runSync(storage.hasCookieItem()));
    QCOMPARE(runSync(policy.loadResult()), CookieRestorePolicyLoadResult::notFound);

    // The policy is saved first, so that the delete further down can show that it leaves the
    // policy alone.
    QVERIFY(runSync(policy.save(true)));
    QCOMPARE(box.item(kPolicy), QByteArray(1, '\x01'));
    QVERIFY(runSync(storage.saveArchiveData(archiveOf({"a"}), 1)));
    QVERIFY(runSync(storage.hasCookieItem()));
    QVERIFY(runSync(storage.deleteCookies()));
    QVERIFY(!box.item(kArchive));
    QCOMPARE(runSync(policy.loadResult()), CookieRestorePolicyLoadResult::allowed);

    box.setFailure(Op::read, kArchive, 4);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to load cookies from Keychain: 4");
    // A read error is kept apart from not found: the archive may still be there, only unreadable
    // at the moment.
    QCOMPARE(runSync(storage.loadArchiveResult()).kind, CookieArchiveLoadResult::Kind::failure);
    box.setFailure(Op::read, kPolicy, 5);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to read cookie restore policy from Keychain: 5");
    QCOMPARE(runSync(policy.loadResult()), CookieRestorePolicyLoadResult::failure);
    // A stored archive whose removal fails; with none stored nothing is removed.
    box.setItem(kArchive, archiveOf({"b"}));
    // The read failure set above still applies to the archive; what is reported here is the
    // removal's own error, 6.
    box.setFailure(Op::remove, kArchive, 6);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to delete cookies from Keychain: 6");
    QVERIFY(!runSync(storage.deleteCookies()));
    box.setFailure(Op::write, kPolicy, 7);
    QVERIFY(!runSync(policy.save(false)));
    // A failed save leaves the earlier decision in the store: the byte is still 1 although false
    // was to be written.
    QCOMPARE(box.item(kPolicy), QByteArray(1, '\x01'));
}

QTEST_GUILESS_MAIN(CookieArchiveTest)
#include "tst_cookiearchive.moc"
