/*
 * Runs the cookie archive write queue against an in-memory secret store and checks both what each
 * call returns and what it leaves behind. The queue hands out generations, and a save under an
 * outdated one is refused as stale. A sign-in opens a transaction that turns restoring off;
 * finalizing, rolling back, failing the rollback or abandoning closes it. The tests drive these
 * steps through runSync, then compare the archive item, the policy item, the marker in the
 * settings and the ownership of the transaction. Injected failures, a parked read and a cancelled
 * task reach the paths where a step is refused.
 */
#include "CookieTestSupport.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/cookies/LegacyCookieMigration.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

using Op = InMemorySecretItemStore::Operation;
using Save = CookieArchiveSaveResult;
const QString kArchive = QString::fromLatin1(kCookieArchiveKey);
const QString kPolicy = QString::fromLatin1(kCookieRestorePolicyKey);
const QByteArray kAllowed(1, '\x01');
// The count-and-character constructor gives an array of one zero byte. Built from a plain string
// literal, the array would end before that byte and be empty, and the comparisons with a stored
// denial would fail.
const QByteArray kDenied(1, '\x00');

// The live storage chain over an in-memory secret store.
struct Harness
{
    // Members are built from top to bottom and torn down in reverse, so each one may refer to
    // those above it. The directory comes first and therefore outlives the settings file inside
    // it.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    ManualClock clock;
    InMemorySecretItemStore box;
    KeychainCookieStorage archive{box};
    CookieRestorePolicyStorage policyItem{box};
    CookieArchiveRestoreGenerationState state;
    CookieArchiveRestorePolicy policy{state, archive, policyItem, settings, clock};
    LegacyCookieMigration legacy{archive, clock, dir.filePath(QStringLiteral("Tamro/cookies.dat"))};
    // Read by the lambda in storage() at each deletion. While it is false the lambda stops before
    // the legacy file is touched and reports failure, which lets a test fail this one step alone.
    bool debugArchiveDeletes = true;
    int debugArchiveDeletions = 0;
    // Has to come after archive, policy and legacy, because storage() binds them while this member
    // is being built.
    CookieArchiveWriteQueue queue{storage(), state};

    // Takes the live storage and replaces one step, the deletion of the debug archive, with a
    // counted one that can be told to fail. The lambda holds the harness's own address, so the
    // harness must stay in place for as long as the queue is used.
    CookieArchiveStorage storage()
    {
        CookieArchiveStorage s = CookieArchiveStorage::live(archive, policy, legacy);
        s.deleteDebugArchive = [this] {
            ++debugArchiveDeletions;
            return debugArchiveDeletes && legacy.deleteLegacyFileIfPresent();
        };
        return s;
    }

    int policyWrites() const { return box.operationCount(Op::write, kPolicy); }

    // Opens a transaction with fixed cookies and a fixed fingerprint; the baseline is the part a
    // test varies. A refused begin is thrown, because QVERIFY leaves with a bare return and cannot
    // be used in a function that returns a value.
    CookieBackupTransaction begin(CookieArchiveLiveBaseline baseline = {CookieArchiveLiveBaseline::Kind::archive, "live"})
    {
        auto transaction = runSync(queue.beginLoginTransaction(baseline, signedInCookies(), QByteArray("fingerprint")));
        if (!transaction)
            throw Error(QStringLiteral("no transaction"));
        return *transaction;
    }

    // Turns the queue's answer into text so that it can be compared directly with the state and
    // after columns of the data table. An unowned transaction reads as "none" here, while the
    // state column calls that case "unowned".
    QString ownership(const CookieBackupTransaction &transaction)
    {
        switch (runSync(queue.loginTransactionOwnership(transaction))) {
        case CookieBackupTransactionOwnership::active:
            return QStringLiteral("active");
        case CookieBackupTransactionOwnership::rollingBack:
            return QStringLiteral("rollingBack");
        case CookieBackupTransactionOwnership::notOwned:
            return QStringLiteral("none");
        }
        return {};
    }
};

} // namespace

// Qt Test runs each private slot as a test and pairs a slot ending in _data with the slot of the
// same name to supply its rows. Each test builds its own store, settings and queue, so the order
// of the slots does not matter.
class CookieArchiveWriteQueueTest : public QObject
{
    Q_OBJECT

private slots:
    void olderGenerationIsStale();
    void failedWriteOfStoredBytesIsAlreadyPersisted();
    void invalidateAndDelete();
    void firstTransactionAndBeginRules();
    void beginThatCannotDisableRestoreNeedsCleanup();
    void aRefusingKeyringMattersOnlyWhenSomethingIsStored_data();
    void aRefusingKeyringMattersOnlyWhenSomethingIsStored();
    void transactionOperations_data();
    void transactionOperations();
    void finalizeCommitsTheSignIn();
    void refusedFinalize_data();
    void refusedFinalize();
    void rollbackWithRestoreDeniedPutsBackTheStoredArchive();
    void transactionTextIsRedacted();
    void liveStorageReachesEveryCopy();
};

void CookieArchiveWriteQueueTest::olderGenerationIsStale()
{
    Harness h;
    // Two reservations are used in the wrong order on purpose. The save under b lands first, so
    // the late save under a, which is b - 1, must not overwrite "B"; the write count of 1 shows
    // that it did not reach the store.
    const quint64 a = runSync(h.queue.reserveGeneration());
    const quint64 b = runSync(h.queue.reserveGeneration());
    QCOMPARE(b, a + 1);
    QCOMPARE(runSync(h.queue.save("B", 1, b)), Save::saved);
    QCOMPARE(runSync(h.queue.save("A", 1, a)), Save::stale);
    QCOMPARE(h.box.item(kArchive), QByteArray("B"));
    QCOMPARE(h.box.operationCount(Op::write, kArchive), 1);

    // Generations wrap instead of overflowing.
    CookieArchiveGenerationTracker tracker{std::numeric_limits<quint64>::max(), 0};
    // Reserving adds one to the largest 64-bit value, which gives 0, and the tracker has to
    // remember that 0 as its latest reservation.
    QCOMPARE(tracker.reserve(), quint64(0));
    QCOMPARE(tracker.latestReservedGeneration, quint64(0));
}

void CookieArchiveWriteQueueTest::failedWriteOfStoredBytesIsAlreadyPersisted()
{
    Harness h;
    h.box.setItem(kArchive, QByteArray("same"));
    // The failure stays in place for both saves below. Only the bytes differ: "same" is what the
    // store already holds, so the refused write loses nothing, while "other" is really lost and
    // has to be reported.
    h.box.setFailure(Op::write, kArchive, 8);
    // An expected message covers a single occurrence and has to be announced before the call that
    // logs it, so it is repeated for the second save.
    QTest::ignoreMessage(QtCriticalMsg, "Failed to save cookies to Keychain: 8");
    QCOMPARE(runSync(h.queue.save("same", 1, runSync(h.queue.reserveGeneration()))), Save::alreadyPersisted);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to save cookies to Keychain: 8");
    QCOMPARE(runSync(h.queue.save("other", 1, runSync(h.queue.reserveGeneration()))), Save::failed);
    QCOMPARE(h.box.item(kArchive), QByteArray("same"));
}

void CookieArchiveWriteQueueTest::invalidateAndDelete()
{
    Harness h;
    h.box.setItem(kArchive, QByteArray("archive"));
    h.box.setItem(kPolicy, kAllowed);
    // Reserved before the transaction begins and kept unused until the end of the deletion, to
    // stand for a save that was already on its way.
    const quint64 pending = runSync(h.queue.reserveGeneration());
    const CookieBackupTransaction transaction = h.begin();

    // While a transaction is open the deletion of an empty snapshot is stale.
    QCOMPARE(runSync(h.queue.invalidateAndDeleteIfLatest(runSync(h.queue.reserveGeneration()))), Save::stale);
    QCOMPARE(h.box.item(kArchive), QByteArray("archive"));

    // Closes the transaction; all three steps run even when one fails.
    h.debugArchiveDeletes = false;
    // The result is false because the debug archive step fails, yet the checks below find the
    // archive gone, restoring denied and the transaction closed. A caller must not read false as
    // nothing having happened.
    QVERIFY(!runSync(h.queue.invalidateAndDelete()));
    QCOMPARE(h.debugArchiveDeletions, 1);
    QVERIFY(!h.box.item(kArchive));
    QCOMPARE(h.box.item(kPolicy), kDenied);
    QVERIFY(h.policy.isMarkerSet());
    QCOMPARE(h.ownership(transaction), QStringLiteral("none"));
    // The save reserved before the deletion arrives after it. If it were accepted, the cookies
    // just deleted would be back in the store.
    QCOMPARE(runSync(h.queue.save("late", 1, pending)), Save::stale);

    h.debugArchiveDeletes = true;
    QVERIFY(runSync(h.queue.invalidateAndDelete()));
    const quint64 latest = runSync(h.queue.reserveGeneration());
    // One below the latest reservation is stale, and the latest itself is accepted. Using a
    // generation does not spend it: the last call of this test passes the same number again and
    // gets as far as the failing removal, so it returns failed and not stale.
    QCOMPARE(runSync(h.queue.invalidateAndDeleteIfLatest(latest - 1)), Save::stale);
    QCOMPARE(runSync(h.queue.invalidateAndDeleteIfLatest(latest)), Save::saved);
    h.box.setItem(kArchive, QByteArray("again"));
    h.box.setFailure(Op::remove, kArchive, 2);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to delete cookies from Keychain: 2");
    QCOMPARE(runSync(h.queue.invalidateAndDeleteIfLatest(latest)), Save::failed);
}

void CookieArchiveWriteQueueTest::firstTransactionAndBeginRules()
{
    Harness h;
    // An allowing item has to be stored first. It makes wasRestoreAllowed true, and it gives the
    // begin an item to overwrite with the denial checked below.
    h.box.setItem(kPolicy, kAllowed);
    const quint64 pending = runSync(h.queue.reserveGeneration());
    const CookieBackupTransaction first = h.begin();
    QCOMPARE(first.id, quint64(1));
    // With restoring allowed, the rollback state takes the live bytes of the baseline. The store
    // holds no archive at this point, so "live" cannot have come from there.
    QCOMPARE(first.rollbackState.archiveData, std::optional<QByteArray>("live"));
    QVERIFY(first.rollbackState.wasRestoreAllowed);
    QCOMPARE(first.previousLoginCookies, signedInCookies());
    QCOMPARE(first.previousLiveSnapshotFingerprint, std::optional<QByteArray>("fingerprint"));
    // Restoring is off while the sign-in runs; older pending saves are stale.
    QCOMPARE(h.box.item(kPolicy), kDenied);
    QCOMPARE(runSync(h.queue.save("old", 1, pending)), Save::stale);

    // A second begin is refused while the first transaction is active and again while it is
    // rolling back. Abandoning it frees the place. The refused attempts use up no number, so the
    // next transaction gets id 2.
    QVERIFY(!runSync(h.queue.beginLoginTransaction({}, {}, std::nullopt)));
    QVERIFY(runSync(h.queue.claimLoginTransactionRollback(first)));
    QVERIFY(!runSync(h.queue.beginLoginTransaction({}, {}, std::nullopt)));
    QVERIFY(runSync(h.queue.abandonLoginTransaction(first)));
    QCOMPARE(h.begin().id, quint64(2));
}

void CookieArchiveWriteQueueTest::beginThatCannotDisableRestoreNeedsCleanup()
{
    Harness h;
    h.box.setItem(kPolicy, kAllowed);
    // The begin has to replace the allowing item with a denial, and this refuses that write. Going
    // on would leave an archive that a launch may restore in the middle of a sign-in, so no
    // transaction is opened.
    h.box.setFailure(Op::write, kPolicy, 1);
    QVERIFY(!runSync(h.queue.beginLoginTransaction({}, {}, std::nullopt)));
    QVERIFY(!h.queue.activeTransactionID());
    // Asking also resets the requirement: the first call returns true and the second false, so one
    // failed begin leads to one cleanup.
    QVERIFY(runSync(h.queue.consumeLoginTransactionSetupCleanupRequirement()));
    QVERIFY(!runSync(h.queue.consumeLoginTransactionSetupCleanupRequirement()));

    // A begin that succeeds clears the requirement again.
    h.box.setFailure(Op::write, kPolicy, std::nullopt);
    QVERIFY(!runSync(h.queue.consumeLoginTransactionSetupCleanupRequirement()));
    // The failed begin did use up id 1, unlike a begin that is refused because another transaction
    // is open.
    QCOMPARE(h.begin().id, quint64(2));
}

void CookieArchiveWriteQueueTest::aRefusingKeyringMattersOnlyWhenSomethingIsStored_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("archiveStored");
    QTest::addColumn<bool>("policyStored");
    QTest::addColumn<bool>("searchFails");
    // True in just one of the four cases for each operation: nothing is stored and the search can
    // say so. A stored item needs a write or a removal, which is refused, and a failed search
    // cannot rule an item out.
    QTest::addColumn<bool>("completes");

    for (const char *operation : {"sign out", "sign-in begin"}) {
        const QString name = QString::fromLatin1(operation);
        // A keyring that does not exist yet: nothing to ask it.
        QTest::addRow("%s, nothing stored", operation) << name << false << false << false << true;
        QTest::addRow("%s, archive stored", operation) << name << true << false << false << false;
        QTest::addRow("%s, policy item stored", operation) << name << false << true << false << false;
        // Unknown is not absent: the keyring is asked, and its refusal stands.
        QTest::addRow("%s, search fails", operation) << name << false << false << true << false;
    }
}

void CookieArchiveWriteQueueTest::aRefusingKeyringMattersOnlyWhenSomethingIsStored()
{
    QFETCH(QString, operation);
    QFETCH(bool, archiveStored);
    QFETCH(bool, policyStored);
    QFETCH(bool, searchFails);
    QFETCH(bool, completes);

    // Every write and removal is refused, as when the desktop's "create a
    // keyring" prompt is cancelled.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ManualClock clock;
    InMemorySecretItemStore box;
    // Goes through CookiePersistence and not the harness, so the queue runs with its own wiring
    // and without the replaced deletion step.
    CookiePersistence persistence(box, settings, clock, AuthCookieDomains{}, dir.filePath(QStringLiteral("cookies.dat")));
    if (archiveStored)
        box.setItem(kArchive, QByteArray("archive"));
    if (policyStored)
        box.setItem(kPolicy, kAllowed);
    for (const QString &key : {kArchive, kPolicy}) {
        box.setFailure(Op::write, key, 5);
        box.setFailure(Op::remove, key, 5);
        if (searchFails)
            box.setFailure(Op::find, key, 9);
    }

    CookieArchiveWriteQueue &queue = persistence.writeQueue();
    bool completed = false;
    if (operation == QLatin1String("sign out")) {
        completed = runSync(queue.invalidateAndDelete());
    } else {
        const auto transaction = runSync(queue.beginLoginTransaction({}, {}, std::nullopt));
        // A sign-in begin counts as completed when it yields a transaction and leaves no cleanup
        // requirement behind. The requirement is asked for only when there is a transaction.
        completed = transaction.has_value() && !runSync(queue.consumeLoginTransactionSetupCleanupRequirement());
    }
    QCOMPARE(completed, completes);
    if (completes) {
        // With nothing stored the operation succeeds by leaving the keyring unchanged. The denial
        // is then carried by the marker in the settings, which is why the decision below is denied
        // although no policy item exists.
        QCOMPARE(box.operationCount(Op::write, kPolicy) + box.operationCount(Op::write, kArchive), 0);
        QCOMPARE(box.operationCount(Op::remove, kPolicy) + box.operationCount(Op::remove, kArchive), 0);
    }
    // A sign-out, done or not, leaves nothing a launch restores; so does a
    // sign-in under way.
    if (operation == QLatin1String("sign out") || completes) {
        QVERIFY(persistence.restorePolicy().isMarkerSet());
        QCOMPARE(runSync(queue.restoreDecision()), CookieArchiveRestoreDecision::denied);
    }
}

void CookieArchiveWriteQueueTest::transactionOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("state"); // of the transaction the operation is given
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after"); // of the real transaction
    QTest::addColumn<bool>("writesPolicy");

    // Plain literals keep the table readable; the loop below turns them into the QString columns.
    struct Row
    {
        const char *operation;
        const char *state;
        bool result;
        const char *after;
        bool writesPolicy;
    };
    // Disabling and claiming need an active transaction, rolling back and failing a rollback need
    // a claimed one, and abandoning accepts both. An unowned transaction gets false and leaves the
    // real one active. Finalizing differs in one way: even when refused it writes the policy item,
    // so "finalize rollingBack" expects false together with a policy write.
    const Row rows[] = {
        {"disable", "active", true, "active", true},
        {"disable", "rollingBack", false, "rollingBack", false},
        {"disable", "unowned", false, "active", false},
        {"claim", "active", true, "rollingBack", false},
        {"claim", "rollingBack", false, "rollingBack", false},
        {"claim", "unowned", false, "active", false},
        {"rollback", "active", false, "active", false},
        {"rollback", "rollingBack", true, "none", true},
        {"rollback", "unowned", false, "active", false},
        {"failRollback", "active", false, "active", false},
        {"failRollback", "rollingBack", true, "none", true},
        {"failRollback", "unowned", false, "active", false},
        {"abandon", "active", true, "none", true},
        {"abandon", "rollingBack", true, "none", true},
        {"abandon", "unowned", false, "active", false},
        {"finalize", "active", true, "none", true},
        {"finalize", "rollingBack", false, "rollingBack", true},
        {"finalize", "unowned", false, "active", true},
    };
    for (const Row &row : rows) {
        QTest::addRow("%s %s", row.operation, row.state)
            << QString::fromLatin1(row.operation) << QString::fromLatin1(row.state) << row.result
            << QString::fromLatin1(row.after) << row.writesPolicy;
    }
}

void CookieArchiveWriteQueueTest::transactionOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, state);
    QFETCH(bool, result);
    QFETCH(QString, after);
    QFETCH(bool, writesPolicy);

    Harness h;
    // A keyring with an item of ours: every denial is written there.
    h.box.setItem(kPolicy, kAllowed);
    // The real transaction is kept beside the copy handed to the operation, so the test can check
    // that a call with a foreign id leaves the real one as it was.
    const CookieBackupTransaction transaction = h.begin();
    if (state == QLatin1String("rollingBack"))
        QVERIFY(runSync(h.queue.claimLoginTransactionRollback(transaction)));
    CookieBackupTransaction given = transaction;
    // The first transaction of a harness has id 1, so 99 matches nothing. The other fields stay
    // equal, which shows that the id decides ownership.
    if (state == QLatin1String("unowned"))
        given.id = 99;
    QCOMPARE(h.ownership(given), state == QLatin1String("unowned") ? QStringLiteral("none") : state);

    // Counted after the setup, because the begin has already written a denial; otherwise
    // writesPolicy would look true in each row.
    const int writesBefore = h.policyWrites();
    bool actual = false;
    if (operation == QLatin1String("disable"))
        actual = runSync(h.queue.disableLoginTransactionRestore(given));
    else if (operation == QLatin1String("claim"))
        actual = runSync(h.queue.claimLoginTransactionRollback(given));
    else if (operation == QLatin1String("rollback"))
        actual = runSync(h.queue.rollbackLoginTransaction(given));
    else if (operation == QLatin1String("failRollback"))
        actual = runSync(h.queue.failLoginTransactionRollback(given));
    else if (operation == QLatin1String("abandon"))
        actual = runSync(h.queue.abandonLoginTransaction(given));
    else if (operation == QLatin1String("finalize"))
        actual = runSync(h.queue.finalizeLoginTransaction(given));
    QCOMPARE(actual, result);
    QCOMPARE(h.ownership(transaction), after);
    QCOMPARE(h.policyWrites() > writesBefore, writesPolicy);
}

void CookieArchiveWriteQueueTest::finalizeCommitsTheSignIn()
{
    Harness h;
    h.box.setItem(kPolicy, kAllowed);
    const CookieBackupTransaction transaction = h.begin();
    // The generation is reserved after the begin, since the begin makes earlier reservations
    // stale. The new archive is stored while restoring is still denied, and finalizing then allows
    // it, so a launch in between would not restore a half-finished sign-in.
    QCOMPARE(runSync(h.queue.save("signed-in", 2, runSync(h.queue.reserveGeneration()))), Save::saved);
    QVERIFY(runSync(h.queue.finalizeLoginTransaction(transaction)));
    QCOMPARE(h.box.item(kPolicy), kAllowed);
    QVERIFY(!h.policy.isMarkerSet());
    QCOMPARE(h.ownership(transaction), QStringLiteral("none"));
    QCOMPARE(runSync(h.queue.restoreDecision()), CookieArchiveRestoreDecision::allowed);
}

void CookieArchiveWriteQueueTest::refusedFinalize_data()
{
    // Each row names one reason for a refusal. The checks at the end are shared, since the outcome
    // has to be the same for all four: restoring denied and the transaction still active.
    QTest::addColumn<QString>("cause");
    QTest::newRow("fence revoked") << "revoke";
    QTest::newRow("task cancelled") << "cancel";
    QTest::newRow("policy generation moved") << "invalidate";
    QTest::newRow("allowed write fails") << "writeFails";
}

void CookieArchiveWriteQueueTest::refusedFinalize()
{
    QFETCH(QString, cause);
    Harness h;
    h.box.setItem(kPolicy, kAllowed);
    const CookieBackupTransaction transaction = h.begin();

    // Starts as true so that a branch which forgot to assign it would fail the check below.
    bool finalized = true;
    if (cause == QLatin1String("revoke")) {
        QVERIFY(runSync(transaction.commitFence->revoke()));
        QVERIFY(transaction.commitFence->isRevoked());
        finalized = runSync(h.queue.finalizeLoginTransaction(transaction));
    } else if (cause == QLatin1String("cancel")) {
        // The finalisation waits behind a parked read; its caller is
        // cancelled meanwhile.
        h.box.suspend(Op::read, kArchive);
        auto blocker = spawn(h.queue.loadArchiveResult());
        // Waits until the read is really parked. Only then is the queue known to be busy, so that
        // the finalization started next has to wait.
        QTRY_COMPARE(h.box.parkedCount(), 1);
        auto finalize = spawn(h.queue.finalizeLoginTransaction(transaction));
        // Lets the finalization start and take its place behind the read before it is cancelled.
        // The read is resumed after the cancellation; the other way round, the finalization could
        // finish first.
        QCoreApplication::processEvents();
        finalize.cancel();
        h.box.resume();
        waitFor(blocker);
        finalized = waitFor(finalize);
    } else if (cause == QLatin1String("invalidate")) {
        QVERIFY(runSync(h.policy.invalidateAndAdvanceGeneration()));
        // Invalidating also sets the marker. It is removed again so that the advanced policy
        // generation is the remaining reason to refuse.
        h.settings.remove(QLatin1String(CookieArchiveRestorePolicy::kInvalidatedKey));
        finalized = runSync(h.queue.finalizeLoginTransaction(transaction));
    } else {
        // Fails once, for the allowing write; the denial after it goes through.
        h.box.setFailure(Op::write, kPolicy, 3);
        finalized = runSync(h.queue.finalizeLoginTransaction(transaction));
        h.box.setFailure(Op::write, kPolicy, std::nullopt);
        // Succeeds because the refused finalization left the transaction active; for an unowned
        // one this call returns false.
        QVERIFY(runSync(h.queue.disableLoginTransactionRestore(transaction)));
    }
    QVERIFY(!finalized);
    QCOMPARE(h.box.item(kPolicy), kDenied);
    QVERIFY(h.policy.isMarkerSet());
    QCOMPARE(runSync(h.queue.restoreDecision()), CookieArchiveRestoreDecision::denied);
    // Still active: the caller can roll back or abandon it.
    QCOMPARE(h.ownership(transaction), QStringLiteral("active"));
    QVERIFY(runSync(h.queue.abandonLoginTransaction(transaction)));
}

void CookieArchiveWriteQueueTest::rollbackWithRestoreDeniedPutsBackTheStoredArchive()
{
    Harness h;
    h.box.setItem(kArchive, QByteArray("stored"));
    h.box.setItem(kPolicy, kDenied);
    const CookieBackupTransaction transaction = h.begin({CookieArchiveLiveBaseline::Kind::archive, "live"});
    // With restoring denied beforehand, the stored archive is what a rollback puts back, and the
    // live bytes are kept apart in previousLiveArchiveData. With restoring allowed, the same
    // baseline would give "live" as the rollback archive.
    QCOMPARE(transaction.rollbackState.archiveData, std::optional<QByteArray>("stored"));
    QVERIFY(!transaction.rollbackState.wasRestoreAllowed);
    QCOMPARE(transaction.previousLiveArchiveData, std::optional<QByteArray>("live"));

    // Overwrites "stored" during the sign-in, so that the rollback has something to undo.
    QCOMPARE(runSync(h.queue.save("attempt", 1, runSync(h.queue.reserveGeneration()))), Save::saved);
    QVERIFY(runSync(h.queue.claimLoginTransactionRollback(transaction)));
    QVERIFY(runSync(h.queue.rollbackLoginTransaction(transaction)));
    QCOMPARE(h.box.item(kArchive), QByteArray("stored"));
    QCOMPARE(h.box.item(kPolicy), kDenied);

    // Allowed before, nothing live: the rollback deletes the archive and
    // allows restoring again.
    h.box.setItem(kPolicy, kAllowed);
    // The policy item alone is not enough: the marker left by the earlier denial would still deny
    // restoring, so both are reset before the next begin.
    h.settings.remove(QLatin1String(CookieArchiveRestorePolicy::kInvalidatedKey));
    const CookieBackupTransaction empty = h.begin({CookieArchiveLiveBaseline::Kind::empty, {}});
    // The store still holds "stored" here. No rollback archive is recorded all the same, because
    // the empty baseline decides, and the rollback therefore removes the item.
    QVERIFY(!empty.rollbackState.archiveData);
    QVERIFY(runSync(h.queue.claimLoginTransactionRollback(empty)));
    QVERIFY(runSync(h.queue.rollbackLoginTransaction(empty)));
    QVERIFY(!h.box.item(kArchive));
    QCOMPARE(h.box.item(kPolicy), kAllowed);

    // A rollback whose archive cannot be put back (the store holds other
    // bytes, and the storage skips bytes it believes saved) disables restoring.
    h.box.setItem(kArchive, QByteArray("x"));
    const CookieBackupTransaction persisted = h.begin({CookieArchiveLiveBaseline::Kind::persistedArchive, {}});
    // This baseline brings no bytes of its own, so the archive is taken from the store, which
    // holds "x".
    QCOMPARE(persisted.rollbackState.archiveData, std::optional<QByteArray>("x"));
    // Written straight into the store, past the archive storage, which therefore goes on believing
    // that "x" is saved.
    h.box.setItem(kArchive, QByteArray("changed"));
    QVERIFY(runSync(h.queue.claimLoginTransactionRollback(persisted)));
    // A rollback that returns false has still ended the transaction, as the last check shows, so
    // there is nothing left to retry or abandon.
    QVERIFY(!runSync(h.queue.rollbackLoginTransaction(persisted)));
    QCOMPARE(h.box.item(kPolicy), kDenied);
    QCOMPARE(h.ownership(persisted), QStringLiteral("none"));
}

void CookieArchiveWriteQueueTest::transactionTextIsRedacted()
{
    Harness h;
    const CookieBackupTransaction transaction = h.begin();
    QString text;
    // Without nospace the stream would add a space after the text, and the exact comparison below
    // would fail.
    QDebug(&text).nospace() << transaction;
    QCOMPARE(text, QStringLiteral("<redacted cookie backup transaction>"));
    for (const HttpCookie &cookie : transaction.previousLoginCookies)
        QVERIFY(!text.contains(QString::fromLatin1(cookie.value)));
}

// The wiring the running system uses: the queue's invalidation reaches the
// policy marker, both secret items and the legacy file.
void CookieArchiveWriteQueueTest::liveStorageReachesEveryCopy()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ManualClock clock;
    InMemorySecretItemStore box;
    const QString legacyPath = dir.filePath(QStringLiteral("Tamro/cookies.dat"));
    CookiePersistence persistence(box, settings, clock, AuthCookieDomains{}, legacyPath);

    // Opening a file for writing does not create missing directories, so the parent has to exist
    // first.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Tamro")));
    QList<QByteArray> blobs;
    // The legacy file is filled with properly encoded cookies, because the archive migrated from
    // it has to verify before restoring is allowed further down.
    for (const HttpCookie &cookie : signedInCookies())
        blobs.append(encodeCookieBlob(cookie));
    QFile legacy(legacyPath);
    QVERIFY(legacy.open(QIODevice::WriteOnly));
    legacy.write(encodeCookieArchive(blobs));
    legacy.close();

    // No policy item yet and no archive: allowed; the start-up then migrates.
    CookieArchiveWriteQueue &queue = persistence.writeQueue();
    QCOMPARE(runSync(queue.restoreDecision()), CookieArchiveRestoreDecision::allowed);
    QVERIFY(runSync(persistence.legacyMigration().migrateIfNeeded()));
    QCOMPARE(runSync(queue.loadArchiveResult()).kind, CookieArchiveLoadResult::Kind::data);
    // The migrated archive carries no policy item: it verifies, so it is allowed and recorded.
    QCOMPARE(runSync(queue.restoreDecision()), CookieArchiveRestoreDecision::allowed);
    // The decision has a side effect: having verified the archive, it stores the allowing item.
    // The invalidation below then has an item to turn into a denial.
    QCOMPARE(box.item(kPolicy), kAllowed);

    // Puts a file back at the legacy path so that the deletion has something to remove. Its
    // content does not matter, as the file just has to be gone afterwards.
    legacy.open(QIODevice::WriteOnly);
    legacy.write("copy");
    legacy.close();
    QVERIFY(runSync(queue.invalidateAndDelete()));
    QVERIFY(!QFileInfo::exists(legacyPath));
    QVERIFY(!box.item(kArchive));
    QCOMPARE(box.item(kPolicy), kDenied);
    // Read from the settings directly and not through the policy, which shows that the marker was
    // really written there under its key.
    QVERIFY(settings.value(QLatin1String(CookieArchiveRestorePolicy::kInvalidatedKey)).toBool());
    QCOMPARE(runSync(queue.restoreDecision()), CookieArchiveRestoreDecision::denied);
}

// Runs the tests with a core application, which provides the event loop that the spawned tasks
// need without a display. The moc include below it is needed because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(CookieArchiveWriteQueueTest)
#include "tst_cookiearchivewritequeue.moc"
