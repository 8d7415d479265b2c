/*
 * Exercises the decision whether a stored cookie archive may be restored, using a settings file in
 * a temporary folder and an in-memory secret store. A marker in the settings, a one-byte policy
 * item and the archive itself feed that decision; the table pairs their states with the answer and
 * with the policy item left behind. The other tests cover invalidation while a decision is parked,
 * denials whose write fails, and the generation that invalidations advance. Each test and each
 * table row builds its own Harness, so no marker, item or generation carries over.
 */
#include "CookieTestSupport.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/secrets/InMemorySecretItemStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

using Op = InMemorySecretItemStore::Operation;
using Decision = CookieArchiveRestoreDecision;
const QString kArchive = QString::fromLatin1(kCookieArchiveKey);
const QString kPolicy = QString::fromLatin1(kCookieRestorePolicyKey);

QByteArray archiveOf(const QList<HttpCookie> &cookies)
{
    QList<QByteArray> blobs;
    for (const HttpCookie &cookie : cookies)
        blobs.append(encodeCookieBlob(cookie));
    return encodeCookieArchive(blobs);
}

// Member order matters: each initializer uses members declared above it, and destruction runs in
// reverse, so the settings are gone before the folder that holds their file is deleted.
struct Harness
{
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    ManualClock clock;
    InMemorySecretItemStore box;
    KeychainCookieStorage archive{box};
    CookieRestorePolicyStorage policyItem{box};
    CookieArchiveRestoreGenerationState state;
    CookieArchiveRestorePolicy policy{state, archive, policyItem, settings, clock};
};

} // namespace

class CookieRestorePolicyTest : public QObject
{
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void invalidationDuringTheMigrationWinsOverIt();
    void invalidationThatFailsToWriteStillDenies();
    void restoreAllowedWritesTheMarkerFirst();
};

void CookieRestorePolicyTest::decision_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QByteArray>("policyItem"); // null: no item
    QTest::addColumn<bool>("policyReadFails");
    QTest::addColumn<QByteArray>("archive"); // null: no item
    QTest::addColumn<bool>("archiveReadFails");
    QTest::addColumn<bool>("policyWriteFails");
    QTest::addColumn<Decision>("decision");
    QTest::addColumn<QByteArray>("policyAfter");

    const QByteArray none;
    const QByteArray allowed(1, '\x01');
    // One zero byte, not an empty array. The count-and-character constructor is needed because a
    // plain C string would end at that byte.
    const QByteArray denied(1, '\x00');
    const QByteArray valid = archiveOf(signedInCookies());
    // One second before kNowSeconds, so the only cookie in this archive has just expired.
    const QByteArray expired = archiveOf({makeCookie("SAPISID", "old", QStringLiteral(".youtube.com"), kNowSeconds - 1)});
    // An unexpired SID alone: a sign-in cookie, but not one that carries the session value.
    const QByteArray sessionless = archiveOf({makeCookie("SID", "s")});

    QTest::newRow("marker beats an allowed item") << true << allowed << false << valid << false << false << Decision::denied << allowed;
    QTest::newRow("item allowed") << false << allowed << false << none << false << false << Decision::allowed << allowed;
    // A stored denial is final even with a valid archive beside it; the archive is only weighed
    // when there is no policy item.
    QTest::newRow("item denied") << false << denied << false << valid << false << false << Decision::denied << denied;
    // An unknown byte gives unavailable rather than denied, and the item is left as it was found.
    QTest::newRow("item of another byte") << false << QByteArray(1, '\x02') << false << valid << false << false
                                          << Decision::unavailable << QByteArray(1, '\x02');
    QTest::newRow("item read fails") << false << allowed << true << valid << false << false << Decision::unavailable << allowed;
    // With neither item nor archive the answer is allowed, and no policy item is created for it.
    QTest::newRow("nothing stored") << false << none << false << none << false << false << Decision::allowed << none;
    // The one row in which the decision changes the store: a valid archive without a policy item
    // yields allowed and records that as the byte 1.
    QTest::newRow("older archive migrates") << false << none << false << valid << false << false << Decision::allowed << allowed;
    QTest::newRow("older archive all expired") << false << none << false << expired << false << false << Decision::denied << none;
    QTest::newRow("older archive without session") << false << none << false << sessionless << false << false
                                                   << Decision::denied << none;
    QTest::newRow("older archive undecodable") << false << none << false << QByteArray("junk") << false << false
                                               << Decision::denied << none;
    QTest::newRow("archive read fails") << false << none << false << valid << true << false << Decision::unavailable << none;
    // The same input as the migrating row, but allowed is not reported when it could not be
    // recorded.
    QTest::newRow("migration write fails") << false << none << false << valid << false << true << Decision::unavailable << none;
}

void CookieRestorePolicyTest::decision()
{
    QFETCH(bool, marker);
    QFETCH(QByteArray, policyItem);
    QFETCH(bool, policyReadFails);
    QFETCH(QByteArray, archive);
    QFETCH(bool, archiveReadFails);
    QFETCH(bool, policyWriteFails);
    QFETCH(Decision, decision);
    QFETCH(QByteArray, policyAfter);

    Harness h;
    if (marker)
        h.settings.setValue(QLatin1String(CookieArchiveRestorePolicy::kInvalidatedKey), true);
    // Null means that no item is created at all, which is a different case from an item with
    // unexpected content.
    if (!policyItem.isNull())
        h.box.setItem(kPolicy, policyItem);
    if (!archive.isNull())
        h.box.setItem(kArchive, archive);
    if (policyReadFails)
        h.box.setFailure(Op::read, kPolicy, 2);
    if (archiveReadFails)
        h.box.setFailure(Op::read, kArchive, 3);
    if (policyWriteFails)
        h.box.setFailure(Op::write, kPolicy, 4);

    QCOMPARE(runSync(h.policy.restoreDecision()), decision);
    // A missing item becomes an empty array here, and QByteArray compares null and empty as equal,
    // so rows expecting none match it.
    QCOMPARE(h.box.item(kPolicy).value_or(QByteArray()), policyAfter);
    // Whatever the answer, deciding never alters or deletes the archive.
    QCOMPARE(h.box.item(kArchive).value_or(QByteArray()), archive);
}

void CookieRestorePolicyTest::invalidationDuringTheMigrationWinsOverIt()
{
    Harness h;
    h.box.setItem(kArchive, archiveOf(signedInCookies()));
    // The decision has read the generation and parks on the archive read.
    h.box.suspend(Op::read, kArchive);
    auto decision = spawn(h.policy.restoreDecision());
    // Runs the event loop until the decision is really parked; invalidating earlier would not test
    // the overlap.
    QTRY_COMPARE(h.box.parkedCount(), 1);

    // This completes while the decision is still parked, so a decision must not hold up an
    // invalidation during its archive read.
    QVERIFY(runSync(h.policy.invalidateAndAdvanceGeneration()));
    QCOMPARE(runSync(h.policy.currentGeneration()), quint64(1));
    h.box.resume();
    // Undisturbed, this valid archive would have given allowed, as in the migrating row of the
    // table.
    QCOMPARE(waitFor(decision), Decision::denied);
    // The migration wrote nothing over the denial.
    QCOMPARE(h.box.item(kPolicy), QByteArray(1, '\x00'));
    // The single write is the invalidation's own; a migration that also wrote would make it two.
    QCOMPARE(h.box.operationCount(Op::write, kPolicy), 1);
}

void CookieRestorePolicyTest::invalidationThatFailsToWriteStillDenies()
{
    Harness h;
    h.box.setItem(kPolicy, QByteArray(1, '\x01'));
    h.box.setFailure(Op::write, kPolicy, 5);
    QVERIFY(!runSync(h.policy.invalidateAndAdvanceGeneration()));
    QVERIFY(h.policy.isMarkerSet());
    QCOMPARE(h.box.item(kPolicy), QByteArray(1, '\x01'));
    // The item still says allowed, so the denial comes from the marker alone.
    QCOMPARE(runSync(h.policy.restoreDecision()), Decision::denied);

    // Invalidations queue on the lock and each advances the generation.
    h.box.setFailure(Op::write, kPolicy, std::nullopt);
    // Both are started before either is awaited, so they compete for the lock.
    auto a = spawn(h.policy.invalidateAndAdvanceGeneration());
    auto b = spawn(h.policy.invalidateAndAdvanceGeneration());
    QVERIFY(waitFor(a) && waitFor(b));
    // Three, not two: the earlier invalidation advanced the generation even though its write
    // failed.
    QCOMPARE(runSync(h.policy.currentGeneration()), quint64(3));
}

void CookieRestorePolicyTest::restoreAllowedWritesTheMarkerFirst()
{
    Harness h;
    // An item of ours is stored, so the denial is written (and fails).
    h.box.setItem(kPolicy, QByteArray(1, '\x01'));
    h.box.setFailure(Op::write, kPolicy, 6);
    QVERIFY(!runSync(h.policy.setRestoreAllowed(false)));
    // The marker is set although the write failed, so a denial holds even when the secret store
    // refuses it.
    QVERIFY(h.policy.isMarkerSet());
    QCOMPARE(runSync(h.policy.restoreDecision()), Decision::denied);

    h.box.setFailure(Op::write, kPolicy, std::nullopt);
    QVERIFY(runSync(h.policy.setRestoreAllowed(true)));
    QVERIFY(!h.policy.isMarkerSet());
    // Allowing again removes the key altogether instead of storing false under it.
    QVERIFY(!h.settings.contains(QLatin1String(CookieArchiveRestorePolicy::kInvalidatedKey)));
    QCOMPARE(runSync(h.policy.restoreDecision()), Decision::allowed);
    // Neither setRestoreAllowed call advanced the generation; that is left to
    // invalidateAndAdvanceGeneration.
    QCOMPARE(runSync(h.policy.currentGeneration()), quint64(0));
}

QTEST_GUILESS_MAIN(CookieRestorePolicyTest)
#include "tst_cookierestorepolicy.moc"
