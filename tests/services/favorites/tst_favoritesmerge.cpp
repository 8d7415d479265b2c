/*
 * Drives a three-phase merge of one owner's favorites scopes into another owner's, checking both
 * the files in a folder and the store's own lists. Prepare writes a baseline and a merged result
 * beside the scope files, commit puts the merged result into the target scope, and finalize
 * removes the source and the working files and moves the active scope over. The tests share this
 * order and vary what happens between the phases: repeated calls, edits, refused file operations
 * and simulated crashes. The last test replays the whole sequence with a crash at each file
 * operation in turn.
 */
#include "FavoritesTestSupport.h"
#include "support/LogCapture.h"

#include <QJsonObject>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

const QString kAccount = QStringLiteral("acct");
const QString kSourceOwner = QStringLiteral("owner-source");
const QString kTargetOwner = QStringLiteral("owner-target");

QString sourceScope(const QString &account = kAccount)
{
    return FavoritesManager::accountScopeID(kSourceOwner, account);
}

QString targetScope(const QString &account = kAccount)
{
    return FavoritesManager::accountScopeID(kTargetOwner, account);
}

std::optional<FavoritesList> fileList(const QString &path)
{
    return FavoritesList::decode(readBytes(path));
}

QStringList fileIds(const QString &path)
{
    const auto list = fileList(path);
    // The marker keeps a file that does not decode apart from one that holds an empty list, so
    // neither can pass for the other in a comparison.
    return list ? contentIds(list->items) : QStringList{QStringLiteral("<unreadable>")};
}

// Adds the working-file paths and the three phases for the fixed owner pair to the store fixture.
// The phases return the store's result unchanged, so a test can expect a refusal as well as a
// success.
struct MergeFixture : StoreFixture
{
    // Path of the copy of the target as it was before the merge. Source and target scope are both
    // part of the name, so each account and owner pair has its own working files.
    QString baseline(const QString &account = kAccount) const
    {
        return path(".favorites-merge-" + sourceScope(account) + "-to-" + targetScope(account) + "-baseline.json");
    }
    // Path of the merged list that commit later puts into the target scope file, byte for byte.
    QString prepared(const QString &account = kAccount) const
    {
        return path(".favorites-merge-" + sourceScope(account) + "-to-" + targetScope(account) + "-prepared.json");
    }
    bool prepare(const QStringList &accounts = {kAccount})
    {
        return store->prepareAccountScopeMerge(kSourceOwner, kTargetOwner, accounts);
    }
    bool commit(const QStringList &accounts = {kAccount})
    {
        return store->commitAccountScopeMerge(kSourceOwner, kTargetOwner, accounts);
    }
    bool finalize(const QStringList &accounts = {kAccount})
    {
        return store->finalizeAccountScopeMerge(kSourceOwner, kTargetOwner, accounts);
    }
};

// The folder of the crash scenario, before anything ran.
struct CrashScenario
{
    FavoritesList legacy;
    FavoritesList source;
    FavoritesList target;
    // Saved between commit and finalize. Its exact bytes serve as the sign that only the
    // finalization is still due.
    QByteArray ownerState = R"({"pendingFinalizations":[{"accountIDs":["acct"]}]})";

    // The three lists overlap on purpose: "src1" is in legacy and source, "shared" is in source
    // and target. Eight entries therefore come down to six distinct items. The raw JSON strings
    // are elements that end up in the list's kept part instead of its items, and all four of them
    // must survive the merge.
    CrashScenario()
    {
        const FavoriteItem shared = songFavorite("shared");
        legacy = listOf({songFavorite("legacy"), songFavorite("src1")},
                        {R"({"id":"L","itemType":{}})"});
        source = listOf({songFavorite("src1"), shared, songFavorite("src2")},
                        {R"({"id":"S","pinnedAt":1})"});
        target = listOf({songFavorite("tgt1"), songFavorite("shared"), artistFavorite("UCtgt")},
                        {R"({"id":"T","itemType":{"song":{}}})", R"({"itemType":{"video":{"_0":{}}}})"});
    }
    void lay(const StoreFixture &f) const
    {
        writeBytes(f.path("favorites.json"), legacy.encode());
        writeBytes(f.scopeFile(sourceScope()), source.encode());
        writeBytes(f.scopeFile(targetScope()), target.encode());
    }
    // The first argument of merging leads and the second adds what is new. The inner call gives
    // src1, shared, src2, legacy; the outer one puts tgt1, shared, UCtgt in front and drops the
    // second "shared". Legacy goes into the source first because activating the source scope
    // migrates it before any merge starts.
    FavoritesList expected() const
    {
        return FavoritesList::merging(target, FavoritesList::merging(source, legacy));
    }
};

// The account service's order: recover the signed-in source scope (legacy
// migration), then the three phases with the owner state persisted between
// commit and finalize. After a restart with a recorded finalization only the
// finalization is due.
bool runAccountService(FavoritesManager &store, const QByteArray &ownerState)
{
    store.setActiveAccountScopeID(sourceScope(), kAccount);
    // The state is saved only after commit has succeeded, so finding these bytes means the target
    // already holds the source's favorites.
    if (store.loadOwnerStateBackup() == ownerState)
        return store.finalizeAccountScopeMerge(kSourceOwner, kTargetOwner, {kAccount});
    // The && chain stops at the first failure. Finalize, which removes the source, is thus not
    // reached unless the commit succeeded and the owner state was saved.
    return store.prepareAccountScopeMerge(kSourceOwner, kTargetOwner, {kAccount})
           && store.commitAccountScopeMerge(kSourceOwner, kTargetOwner, {kAccount})
           && store.saveOwnerStateBackup(ownerState)
           && store.finalizeAccountScopeMerge(kSourceOwner, kTargetOwner, {kAccount});
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own fixture, so no files or store state pass from
// one to the next.
class TestFavoritesMerge : public QObject
{
    Q_OBJECT

private slots:
    void prepareIsRepeatable();
    void prepareAfterCommitKeepsTargetEdits();
    void nothingToMerge();
    void uncommittedClaimOfSourceIsMerged();
    void finalizeRefusals_data();
    void finalizeRefusals();
    void finalizeMovesActiveAndLastScope();
    void legacyReservationFollowsTarget();
    void equalOwnersAndRepeatedAccounts();
    void inMemoryMerge();
    void ownerStateBackup();
    void crashAtEveryFileOperation_data();
    void crashAtEveryFileOperation();
};

void TestFavoritesMerge::prepareIsRepeatable()
{
    MergeFixture f;
    writeBytes(f.scopeFile(sourceScope()), listOf({songFavorite("s1"), songFavorite("both")}).encode());
    writeBytes(f.scopeFile(targetScope()), listOf({songFavorite("both"), songFavorite("t1")}).encode());
    QVERIFY(f.prepare());
    const QByteArray baseline = readBytes(f.baseline());
    const QByteArray prepared = readBytes(f.prepared());
    // The target's order leads: both, t1 from the target, then s1 from the source. The source's
    // own "both" adds nothing. The baseline holds the target alone.
    QCOMPARE(fileIds(f.prepared()), QStringList({"both", "t1", "s1"}));
    QCOMPARE(fileIds(f.baseline()), QStringList({"both", "t1"}));
    // Scope files are untouched by a prepare.
    QCOMPARE(fileIds(f.scopeFile(targetScope())), QStringList({"both", "t1"}));

    // A second prepare with unchanged inputs must give identical bytes, so an interrupted caller
    // can start again from the first phase.
    QVERIFY(f.prepare());
    QCOMPARE(readBytes(f.baseline()), baseline);
    QCOMPARE(readBytes(f.prepared()), prepared);

    QVERIFY(f.commit());
    QCOMPARE(readBytes(f.scopeFile(targetScope())), prepared);
    // The target now equals the prepared list and already contains s1. Preparing once more must
    // neither append the source's items again nor change their order.
    QVERIFY(f.prepare());
    QCOMPARE(readBytes(f.prepared()), prepared);
}

void TestFavoritesMerge::prepareAfterCommitKeepsTargetEdits()
{
    MergeFixture f;
    writeBytes(f.scopeFile(sourceScope()), listOf({songFavorite("s1"), songFavorite("s2")}).encode());
    writeBytes(f.scopeFile(targetScope()), listOf({songFavorite("t1")}).encode());
    QVERIFY(f.prepare());
    QVERIFY(f.commit());

    // Removed from the source, pinned to the target since the commit.
    writeBytes(f.scopeFile(sourceScope()), listOf({songFavorite("s2")}).encode());
    FavoritesList target = *fileList(f.scopeFile(targetScope()));
    target.items.prepend(songFavorite("t-new"));
    writeBytes(f.scopeFile(targetScope()), target.encode());

    // Here the target holds t-new, t1, s1, s2 and the source only s2. A plain union would keep s1.
    // The expected result drops it, because s1 was not in the target before the merge and has
    // since left the source, while t-new stays as the target's own edit.
    QVERIFY(f.prepare());
    QCOMPARE(fileIds(f.prepared()), QStringList({"t-new", "t1", "s2"}));
    QVERIFY(f.commit());
    QVERIFY(f.store->saveOwnerStateBackup("{}"));
    QVERIFY(f.finalize());
    QCOMPARE(fileIds(f.scopeFile(targetScope())), QStringList({"t-new", "t1", "s2"}));
    // Finalize clears away the source scope, the baseline and the prepared file. The owner-state
    // backup stays, as it is the caller's record and not one of the merge's working files.
    QCOMPARE(filesIn(f.dir.path()), QStringList({".favorites-owner-state.json", "favorites-" + targetScope() + ".json"}));
}

// With neither a source nor a target file, all three phases succeed and leave no empty files
// behind.
void TestFavoritesMerge::nothingToMerge()
{
    MergeFixture f;
    QVERIFY(f.prepare());
    QVERIFY(f.commit());
    QVERIFY(f.finalize());
    QVERIFY(filesIn(f.dir.path()).isEmpty());
}

void TestFavoritesMerge::uncommittedClaimOfSourceIsMerged()
{
    MergeFixture f;
    // The favorites exist only under the claim name, as if a move of the account's legacy file had
    // stopped halfway. No source scope file is written, so prepare has to look for claims too, and
    // finalize has to remove this one.
    const QString claim = f.store->legacyClaimPath(f.path("favorites-acct.json"), sourceScope());
    writeBytes(claim, listOf({songFavorite("claimed")}).encode());
    writeBytes(f.scopeFile(targetScope()), listOf({songFavorite("t1")}).encode());
    QVERIFY(f.prepare());
    QVERIFY(f.commit());
    QVERIFY(f.finalize());
    QCOMPARE(fileIds(f.scopeFile(targetScope())), QStringList({"t1", "claimed"}));
    QVERIFY(!QFile::exists(claim));
}

void TestFavoritesMerge::finalizeRefusals_data()
{
    QTest::addColumn<QByteArray>("targetBytes");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("allowed");
    // Finalize is called here without prepare or commit. An empty array still decodes as a list,
    // so the target counts as valid and the source is removed; a cut-off file does not.
    QTest::newRow("empty array target") << QByteArray("[]") << true << true;
    QTest::newRow("unreadable target") << QByteArray("[") << true << false;
    // The bytes are not used in this row. With no target file at all, the remaining source would
    // be the only copy, so finalize must refuse.
    QTest::newRow("no target, source left") << QByteArray() << false << false;
}

void TestFavoritesMerge::finalizeRefusals()
{
    QFETCH(QByteArray, targetBytes);
    QFETCH(bool, targetExists);
    QFETCH(bool, allowed);
    LogCapture log;
    MergeFixture f;
    const QByteArray source = listOf({songFavorite("s1")}).encode();
    writeBytes(f.scopeFile(sourceScope()), source);
    // Whether the target exists is a column of its own, because writing empty bytes would create
    // an empty file, which is a different case from a missing one.
    if (targetExists)
        writeBytes(f.scopeFile(targetScope()), targetBytes);
    QCOMPARE(f.finalize(), allowed);
    // The source disappears exactly when finalize is allowed. On a refusal it must also keep its
    // bytes.
    QCOMPARE(QFile::exists(f.scopeFile(sourceScope())), !allowed);
    if (!allowed)
        QCOMPARE(readBytes(f.scopeFile(sourceScope())), source);
    // The logged message is about an invalid target, so it is expected only where a target file
    // exists and does not decode.
    if (targetExists && !allowed) {
        QVERIFY(log.contains("Cannot finalize favorites migration with an invalid target:", QtCriticalMsg));
        QCOMPARE(readBytes(f.scopeFile(targetScope())), targetBytes);
    }
}

void TestFavoritesMerge::finalizeMovesActiveAndLastScope()
{
    MergeFixture f;
    writeBytes(f.scopeFile(targetScope()), listOf({songFavorite("t1")}).encode());
    f.store->setActiveAccountScopeID(sourceScope(), kAccount);
    f.store->add(songFavorite("s1"));
    // No time passes between the add and this call. The merge must therefore take in s1 even if
    // its debounced save has not run yet.
    QVERIFY(f.prepare());
    QVERIFY(f.commit());
    // An edit of the source after the commit is flushed before the
    // clean-up, so its debounced save cannot bring the file back.
    f.store->add(songFavorite("late"));
    QVERIFY(f.finalize());
    QCOMPARE(f.store->activeScopeID(), targetScope());
    QCOMPARE(f.store->lastAccountScopeID(), targetScope());
    // "late" is missing because it was added after the commit had fixed the merged content; only
    // t1 and s1 reached the target.
    QCOMPARE(contentIds(f.store->items()), QStringList({"t1", "s1"}));
    QVERIFY(f.store->canPersistActiveSnapshot());
    // A leftover save would show only after some time, so the source file's absence is checked
    // after the wait and not straight after finalize.
    f.settle(1s);
    QVERIFY(!QFile::exists(f.scopeFile(sourceScope())));
}

void TestFavoritesMerge::legacyReservationFollowsTarget()
{
    LogCapture log;
    MergeFixture f;
    writeBytes(f.path("favorites.json"), listOf({songFavorite("legacy")}).encode());
    // The hook captures this flag by reference, so clearing it later lets renames through without
    // replacing the hook.
    bool refuseRenames = true;
    f.folder->refuse = [&refuseRenames](FavoritesFolder::Operation operation, const QString &) {
        return refuseRenames && operation == FavoritesFolder::Operation::rename;
    };
    // The source scope reserves the legacy file but cannot move it yet.
    f.store->setActiveAccountScopeID(sourceScope(), kAccount);
    pump();
    QVERIFY(f.store->hasRecoveryRetry("scope:" + sourceScope()));
    QVERIFY(!f.store->canPersistActiveSnapshot());
    // Renames work again, but no time passes before the three phases, so the pending retry of the
    // source scope is still waiting when finalize runs.
    refuseRenames = false;

    QVERIFY(f.prepare());
    QVERIFY(f.commit());
    QVERIFY(f.finalize());
    QCOMPARE(f.store->activeScopeID(), targetScope());
    // Finalize hands the retry over from the source key to the target key. If the source's retry
    // stayed, it could later move the legacy file into a scope that has been merged away.
    QVERIFY(!f.store->hasRecoveryRetry("scope:" + sourceScope()));
    QVERIFY(f.store->hasRecoveryRetry("scope:" + targetScope()));
    QVERIFY(QFile::exists(f.path("favorites.json")));

    // The target's retry now owns the legacy file and moves it in.
    f.settle(100ms);
    QCOMPARE(contentIds(f.store->items()), QStringList({"legacy"}));
    QVERIFY(f.store->canPersistActiveSnapshot());
    QVERIFY(!f.store->hasRecoveryRetry("scope:" + targetScope()));
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + targetScope() + ".json"}));
}

void TestFavoritesMerge::equalOwnersAndRepeatedAccounts()
{
    MergeFixture f;
    writeBytes(f.scopeFile(sourceScope()), listOf({songFavorite("s1")}).encode());
    // With equal owners, source and target are the same file. Both calls must succeed without
    // doing anything, since a clean-up of the source would delete the target with it.
    QVERIFY(f.store->prepareAccountScopeMerge(kSourceOwner, kSourceOwner, {kAccount}));
    QVERIFY(f.store->finalizeAccountScopeMerge(kSourceOwner, kSourceOwner, {kAccount}));
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + sourceScope() + ".json"}));

    writeBytes(f.scopeFile(sourceScope("b")), listOf({songFavorite("sb")}).encode());
    // "b" is listed twice. The phases must accept the repeat, and "sb" must appear only once in
    // its target.
    const QStringList accounts{"b", kAccount, "b"};
    QVERIFY(f.prepare(accounts));
    QVERIFY(f.commit(accounts));
    QVERIFY(f.finalize(accounts));
    QCOMPARE(fileIds(f.scopeFile(targetScope())), QStringList({"s1"}));
    QCOMPARE(fileIds(f.scopeFile(targetScope("b"))), QStringList({"sb"}));
    QCOMPARE(filesIn(f.dir.path()).size(), 2);
}

void TestFavoritesMerge::inMemoryMerge()
{
    MergeFixture f;
    // From here the scopes live in memory and the folder stays empty up to the end. The merge has
    // to give the same order and clean-up as it does with files.
    f.rebuild(true);
    f.store->setActiveAccountScopeID(sourceScope(), kAccount);
    f.store->add(songFavorite("s1"));
    f.store->setActiveAccountScopeID(targetScope(), kAccount);
    f.store->add(songFavorite("t1"));
    QVERIFY(f.prepare());
    QVERIFY(f.prepare());
    QVERIFY(f.commit());
    // The target is the active scope, so the commit shows up in the live list at once, before
    // finalize has dropped the source.
    QCOMPARE(contentIds(f.store->items()), QStringList({"t1", "s1"}));
    QVERIFY(f.finalize());
    QVERIFY(!f.store->inMemoryScope(sourceScope()));
    QCOMPARE(contentIds(f.store->inMemoryScope(targetScope())->items), QStringList({"t1", "s1"}));
    QVERIFY(filesIn(f.dir.path()).isEmpty());
}

void TestFavoritesMerge::ownerStateBackup()
{
    MergeFixture f;
    QVERIFY(!f.store->loadOwnerStateBackup());
    // The line break and the control character after the object make these bytes invalid as JSON
    // text. Reading them back unchanged shows that the backup is kept as raw bytes, not parsed and
    // written anew.
    const QByteArray bytes = QByteArray("{\"ownerIDsByAliasID\":{\"a\":\"b\"}}\n") + char(1);
    QVERIFY(f.store->saveOwnerStateBackup(bytes));
    QCOMPARE(f.store->loadOwnerStateBackup(), bytes);
    QCOMPARE(readBytes(f.path(".favorites-owner-state.json")), bytes);

    LogCapture log;
    f.folder->refuse = [](FavoritesFolder::Operation operation, const QString &) {
        return operation == FavoritesFolder::Operation::write;
    };
    QVERIFY(!f.store->saveOwnerStateBackup("other"));
    QVERIFY(log.contains("Failed to save favorites owner-state backup:", QtCriticalMsg));
    // A refused write must leave the earlier backup readable, because the account service decides
    // from it which phases are still due.
    QCOMPARE(f.store->loadOwnerStateBackup(), bytes);
}

void TestFavoritesMerge::crashAtEveryFileOperation_data()
{
    // The two rows cover both sides of an operation: either the k-th one never takes place, or it
    // does and the run stops directly behind it.
    QTest::addColumn<bool>("crashAfter");
    QTest::newRow("instead of the operation") << false;
    QTest::newRow("right after the operation") << true;
}

void TestFavoritesMerge::crashAtEveryFileOperation()
{
    QFETCH(bool, crashAfter);
    const CrashScenario scenario;
    const FavoritesList expected = scenario.expected();
    QCOMPARE(contentIds(expected.items), QStringList({"tgt1", "shared", "UCtgt", "src1", "src2", "legacy"}));
    QCOMPARE(expected.kept.size(), 4);

    int total = 0;
    // The loop has no upper bound. It ends with the first k that no longer causes a crash: if a
    // run made 25 operations, k = 26 would complete and total would be 25.
    for (int k = 1;; ++k) {
        MergeFixture f;
        scenario.lay(f);
        f.folder->crashAt = k;
        f.folder->crashAfter = crashAfter;
        {
            LogCapture quiet;
            // The result is ignored, since a crashed run is expected to fail. Only the state of
            // the folder matters for the replay.
            runAccountService(*f.store, scenario.ownerState);
        }
        const bool crashed = f.folder->crashed;
        if (!crashed)
            total = k - 1;

        // A fresh store on the same folder replays the account service.
        f.rebuild();
        {
            LogCapture quiet;
            // The replay must succeed from any crash point. It takes the short path through
            // finalize if the owner state was saved before the crash, and all the phases
            // otherwise.
            QVERIFY2(runAccountService(*f.store, scenario.ownerState), qPrintable(QStringLiteral("k = %1").arg(k)));
        }
        const std::optional<FavoritesList> target = fileList(f.scopeFile(targetScope()));
        QVERIFY2(target, qPrintable(QStringLiteral("k = %1").arg(k)));
        QVERIFY2(target->hasSameContent(expected),
                 qPrintable(QStringLiteral("k = %1: %2").arg(k).arg(QString::fromUtf8(target->encode()))));
        QCOMPARE(filesIn(f.dir.path()),
                 QStringList({".favorites-owner-state.json", "favorites-" + targetScope() + ".json"}));
        QCOMPARE(contentIds(f.store->items()), contentIds(expected.items));
        // The check comes last so that the run without a crash is replayed too. That shows a
        // second start after a finished merge leaves the same files and items.
        if (!crashed)
            break;
    }
    qInfo("%d file operations, each a crash point", total);
    // Every operation of the run was a crash point.
    QVERIFY(total > 20);
}

// Supplies a main() with a QCoreApplication, which needs no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFavoritesMerge)
#include "tst_favoritesmerge.moc"
