/*
 * Checks how favorites from older files reach an account's scope, and that nothing is lost when a
 * file or an element cannot be read. Tests lay files in the fixture's folder, activate a scope,
 * and then compare the store's items with the bytes on disk. A legacy file is first renamed to a
 * claim bound to one scope, then merged behind that scope's own items; when this fails, a retry
 * stays registered under a key and runs as the fixture's clock advances. While such a retry is
 * pending, the scope refuses edits.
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

QString scopeOf(const QString &owner, const QString &account = kAccount)
{
    return FavoritesManager::accountScopeID(owner, account);
}

QStringList fileIds(const QString &path)
{
    const auto list = FavoritesList::decode(readBytes(path));
    return list ? contentIds(list->items) : QStringList{QStringLiteral("<unreadable>")};
}

// The store lists none of these as favorites but must still carry them along in the file. The
// second names two item types at once, artist and album. Their outer ids differ in the first
// digit, so each one can be found separately.
QList<QByteArray> badElements()
{
    return {
        R"({"id":"11111111-2222-3333-4444-555555555555","itemType":{"video":{"_0":{"id":"v"}}},"pinnedAt":1.5})",
        R"({"id":"21111111-2222-3333-4444-555555555555","itemType":{"artist":{"_0":{"id":"UCx","name":"X","profileKind":"artist"}},"album":{"_0":{"id":"MP","title":"Y"}}},"pinnedAt":2})",
        R"({"id":"31111111-2222-3333-4444-555555555555","itemType":{"song":{"_0":{"artists":[],"id":"s","isPlayable":true,"title":"No id"}}},"pinnedAt":3})",
    };
}

// Builds a JSON array that alternates good and bad elements, starting with a good one. Three of
// each give good, bad, good, bad, good, bad; two good and one bad give good, bad, good. Bad
// elements beyond the number of good ones are left out, so pass at least as many good ones.
QByteArray interleaved(const QList<FavoriteItem> &good, const QList<QByteArray> &bad)
{
    QByteArray bytes = "[";
    for (qsizetype i = 0; i < good.size(); ++i) {
        if (i > 0)
            bytes += ',';
        bytes += toCompactJson(good[i].toJson());
        if (i < bad.size())
            bytes += ',' + bad[i];
    }
    return bytes + "]";
}

// Every bad element present in the file, JSON-equal.
bool holdsElements(const QString &path, const QList<QByteArray> &elements)
{
    // Elements are compared as parsed JSON because the store may rewrite the file with other
    // spacing or key order. This proves presence only; an element stored twice also passes.
    const QJsonArray array = jsonArray(readBytes(path));
    for (const QByteArray &element : elements) {
        if (!array.contains(QJsonValue(QJsonDocument::fromJson(element).object())))
            return false;
    }
    return true;
}

} // namespace

// Each test creates its own StoreFixture, so claims, retries and the clock start afresh. A slot
// ending in _data feeds rows to the test it is named after.
class TestFavoritesScopes : public QObject
{
    Q_OBJECT

private slots:
    void singleLegacyFileMovesToFirstScope();
    void legacyFileMergedAfterScopeItems();
    void malformedClaimDeferredAndKept();
    void legacyAccountFile_data();
    void legacyAccountFile();
    void recoverLegacyAccountFavoritesLater();
    void accountRetryMovesFileLater();
    void retryLadder();
    void guestModeHoldsAccountScope();
    void badElementsSurviveEveryPath();
    void unreadableScopeStaysByteIdentical_data();
    void unreadableScopeStaysByteIdentical();
};

void TestFavoritesScopes::singleLegacyFileMovesToFirstScope()
{
    StoreFixture f;
    const QByteArray legacy = FavoritesList{{songFavorite("x"), songFavorite("y")}, {}}.encode();
    writeBytes(f.path("favorites.json"), legacy);
    const QString first = scopeOf("owner");
    f.store->setActiveAccountScopeID(first, kAccount);
    QCOMPARE(contentIds(f.store->items()), QStringList({"x", "y"}));
    QVERIFY(f.store->canPersistActiveSnapshot());
    // With no scope file in the way, the legacy content arrives byte for byte, and neither the old
    // file nor a claim remains.
    QCOMPARE(readBytes(f.scopeFile(first)), legacy);
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + first + ".json"}));

    // The same account under another owner is a different scope. The legacy favorites went to the
    // first scope that asked, so this one starts empty and editable.
    f.store->setActiveAccountScopeID(scopeOf("owner2"), kAccount);
    QVERIFY(f.store->items().isEmpty());
    QVERIFY(f.store->canPersistActiveSnapshot());
}

void TestFavoritesScopes::legacyFileMergedAfterScopeItems()
{
    StoreFixture f;
    const QString scope = scopeOf("owner");
    const FavoriteItem shared = songFavorite("y");
    writeBytes(f.path("favorites.json"), FavoritesList{{songFavorite("x"), songFavorite("y")}, {}}.encode());
    writeBytes(f.scopeFile(scope), FavoritesList{{shared, songFavorite("z")}, {}}.encode());
    f.store->setActiveAccountScopeID(scope, kAccount);
    // The scope's y, z come first, and the legacy list x, y adds only x.
    QCOMPARE(contentIds(f.store->items()), QStringList({"y", "z", "x"}));
    // Compares the favorite's own id, not its content id, to show that the scope's entry for y was
    // kept and not replaced by the legacy one.
    QCOMPARE(f.store->items()[0].id, shared.id);
    QCOMPARE(fileIds(f.scopeFile(scope)), QStringList({"y", "z", "x"}));
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + scope + ".json"}));
    // The claim's name binds the content to the scope.
    QCOMPARE(f.store->legacyClaimPath(f.path("favorites.json"), scope),
             f.path(".favorites-legacy-claim-" + scope + "-" + FavoritesManager::hashID("favorites.json") + ".json"));
}

void TestFavoritesScopes::malformedClaimDeferredAndKept()
{
    LogCapture log;
    StoreFixture f;
    const QString scope = scopeOf("owner");
    const QString claim = f.store->legacyClaimPath(f.path("favorites.json"), scope);
    // The claim path is already taken by a file that does not decode. Moving favorites.json there
    // would overwrite it, so both files have to stay where they are.
    writeBytes(claim, "{");
    const QByteArray legacy = FavoritesList{{songFavorite("x")}, {}}.encode();
    writeBytes(f.path("favorites.json"), legacy);
    writeBytes(f.scopeFile(scope), FavoritesList{{songFavorite("own")}, {}}.encode());

    f.store->setActiveAccountScopeID(scope, kAccount);
    QVERIFY(log.contains("Deferring malformed legacy favorites claim:", QtCriticalMsg));
    QCOMPARE(contentIds(f.store->items()), QStringList({"own"}));
    // A broken claim does not block the scope: its own file is readable, so edits are allowed and
    // no retry is registered. Compare retryLadder, where the scope's own file is the broken one.
    QVERIFY(f.store->canPersistActiveSnapshot());
    QVERIFY(!f.store->hasRecoveryRetry("scope:" + scope));
    QCOMPARE(readBytes(claim), QByteArray("{"));
    QCOMPARE(readBytes(f.path("favorites.json")), legacy);
}

void TestFavoritesScopes::legacyAccountFile_data()
{
    QTest::addColumn<QString>("accountID");
    QTest::addColumn<bool>("hasLegacyFile");
    // The account ID becomes part of a file name, so only IDs made of such characters have a
    // legacy file.
    QTest::newRow("letters, digits, _ and -") << "AB_12-x" << true;
    QTest::newRow("full stop") << "a.b" << false;
    QTest::newRow("empty") << "" << false;
    // A pattern that ends in $ can also match just before a final line break. This row makes sure
    // that the whole ID is checked.
    QTest::newRow("final line break") << "x\n" << false;
}

void TestFavoritesScopes::legacyAccountFile()
{
    QFETCH(QString, accountID);
    QFETCH(bool, hasLegacyFile);
    StoreFixture f;
    const QString scope = scopeOf("owner", accountID);
    const QString legacyPath = f.path("favorites-" + accountID + ".json");
    const QByteArray legacy = FavoritesList{{songFavorite("acc")}, {}}.encode();
    // The file is written for the rejected IDs too. The test can then show that it is left
    // untouched, and not merely that no file was found.
    writeBytes(legacyPath, legacy);
    QCOMPARE(f.store->legacyAccountFavoritesPath(accountID).has_value(), hasLegacyFile);

    f.store->setActiveAccountScopeID(scope, accountID);
    if (hasLegacyFile) {
        QCOMPARE(f.store->legacyAccountFavoritesPath(accountID), legacyPath);
        QCOMPARE(contentIds(f.store->items()), QStringList({"acc"}));
        QVERIFY(!QFile::exists(legacyPath));
        QCOMPARE(readBytes(f.scopeFile(scope)), legacy);
    } else {
        QVERIFY(f.store->items().isEmpty());
        QCOMPARE(readBytes(legacyPath), legacy);
    }
}

void TestFavoritesScopes::recoverLegacyAccountFavoritesLater()
{
    StoreFixture f;
    const QString scope = scopeOf("owner");
    // Without an account ID the store cannot tell which account file belongs to this scope. The
    // recovery below supplies the ID later.
    f.store->setActiveAccountScopeID(scope, std::nullopt);
    f.store->add(songFavorite("mine"));
    writeBytes(f.path("favorites-acct.json"), FavoritesList{{songFavorite("old"), songFavorite("mine")}, {}}.encode());
    f.store->recoverLegacyAccountFavorites(kAccount, scope);
    // The scope's "mine" stays in front and the file's second "mine" is dropped, so only "old" is
    // added, in the live list as well as on disk.
    QCOMPARE(contentIds(f.store->items()), QStringList({"mine", "old"}));
    QCOMPARE(fileIds(f.scopeFile(scope)), QStringList({"mine", "old"}));
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + scope + ".json"}));
}

void TestFavoritesScopes::accountRetryMovesFileLater()
{
    LogCapture log;
    StoreFixture f;
    const QString scope = scopeOf("owner");
    f.store->setActiveAccountScopeID(scope, std::nullopt);
    f.store->add(songFavorite("mine"));
    writeBytes(f.path("favorites-acct.json"), FavoritesList{{songFavorite("old")}, {}}.encode());
    bool refuseRenames = true;
    // Refusing just the rename stops the recovery at its first step, before the account file has
    // been turned into a claim.
    f.folder->refuse = [&refuseRenames](FavoritesFolder::Operation operation, const QString &) {
        return refuseRenames && operation == FavoritesFolder::Operation::rename;
    };
    f.store->recoverLegacyAccountFavorites(kAccount, scope);
    pump();
    QVERIFY(log.contains("Failed to migrate favorites:", QtCriticalMsg));
    // The key holds both account and scope, so this retry is separate from the "scope:" one that
    // activating a scope registers.
    QVERIFY(f.store->hasRecoveryRetry("account:acct:" + scope));
    // Editing is held back while the account file is outstanding, but the items already loaded
    // stay visible.
    QVERIFY(!f.store->canPersistActiveSnapshot());
    QCOMPARE(contentIds(f.store->items()), QStringList({"mine"}));

    refuseRenames = false;
    f.settle(100ms);
    QVERIFY(!f.store->hasRecoveryRetry("account:acct:" + scope));
    QVERIFY(f.store->canPersistActiveSnapshot());
    QCOMPARE(contentIds(f.store->items()), QStringList({"mine", "old"}));
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + scope + ".json"}));
}

void TestFavoritesScopes::retryLadder()
{
    LogCapture log;
    StoreFixture f;
    const QString scope = scopeOf("owner");
    writeBytes(f.path("favorites.json"), FavoritesList{{songFavorite("legacy")}, {}}.encode());
    // The scope file is cut off, so a claim can be made but not merged. Each attempt fails at the
    // same point until the file is replaced.
    writeBytes(f.scopeFile(scope), "{");
    const QString claim = f.store->legacyClaimPath(f.path("favorites.json"), scope);
    QList<Instant> attempts;
    // The hook serves as an observer: it returns false for every operation and so refuses none. A
    // read of the claim path marks one recovery attempt, stamped with the fixture's clock.
    f.folder->refuse = [&](FavoritesFolder::Operation operation, const QString &path) {
        if (operation == FavoritesFolder::Operation::read && path == claim)
            attempts.append(f.clock.now());
        return false;
    };

    f.store->setActiveAccountScopeID(scope, kAccount);
    pump();
    QCOMPARE(attempts.size(), 1);
    QVERIFY(log.contains("Cannot merge favorites into an invalid target:", QtCriticalMsg));
    QVERIFY(!f.store->canPersistActiveSnapshot());
    QVERIFY(f.store->hasRecoveryRetry("scope:" + scope));
    // An add must be turned down while the scope cannot be saved, otherwise the item would be
    // shown and then lost.
    f.store->add(songFavorite("refused"));
    QVERIFY(f.store->items().isEmpty());

    // 120 steps of 50 ms make 6000 ms, just enough for the waits below, which add up to 5850 ms.
    // Every wait is a multiple of 50, so the steps meet each due time exactly.
    for (int i = 0; i < 120; ++i) {
        f.clock.advance(50ms);
        pump();
    }
    const QList<qint64> expected{100, 250, 500, 1000, 2000, 2000};
    // Six waits need seven attempts, the first being the one made on activation. The final 2000
    // appears twice to show that the delay stops growing there.
    QVERIFY2(attempts.size() >= expected.size() + 1, qPrintable(QString::number(attempts.size())));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(std::chrono::duration_cast<std::chrono::milliseconds>(attempts[i + 1] - attempts[i]).count(), expected[i]);
    QCOMPARE(readBytes(f.scopeFile(scope)), QByteArray("{"));

    // Repaired: the next attempt merges the claim and makes the scope editable.
    writeBytes(f.scopeFile(scope), "[]");
    // The longest wait is two seconds, so one step of that length is sure to reach the next
    // attempt.
    f.clock.advance(2s);
    pump();
    QVERIFY(f.store->canPersistActiveSnapshot());
    QCOMPARE(contentIds(f.store->items()), QStringList({"legacy"}));
    QVERIFY(!f.store->hasRecoveryRetry("scope:" + scope));
    const qsizetype done = attempts.size();
    // Ten seconds would hold several more attempts at the longest wait. An unchanged count shows
    // that success ended the series.
    f.clock.advance(10s);
    pump();
    QCOMPARE(attempts.size(), done);
    QCOMPARE(filesIn(f.dir.path()), QStringList({"favorites-" + scope + ".json"}));
}

void TestFavoritesScopes::guestModeHoldsAccountScope()
{
    StoreFixture f;
    const QString first = scopeOf("owner");
    const QString second = scopeOf("owner", "other");
    f.store->setActiveAccountScopeID(first, kAccount);
    f.store->add(songFavorite("account"));
    f.store->switchScope(FavoritesManager::guestScope, false, QStringLiteral("guest"));
    f.store->add(songFavorite("guest"));
    QCOMPARE(contentIds(f.store->items()), QStringList({"guest"}));

    // In guest mode an account scope is only remembered. The active scope and its items must not
    // change under the guest.
    f.store->setActiveAccountScopeID(second, QStringLiteral("other"));
    QCOMPARE(f.store->activeScopeID(), FavoritesManager::guestScope);
    QCOMPARE(contentIds(f.store->items()), QStringList({"guest"}));
    QCOMPARE(f.store->lastAccountScopeID(), second);
    QCOMPARE(f.store->lastLegacyAccountID(), QStringLiteral("other"));

    // Leaving guest mode applies the remembered scope.
    f.store->switchScope(f.store->lastAccountScopeID(), true, f.store->lastLegacyAccountID());
    QCOMPARE(f.store->activeScopeID(), second);
    QVERIFY(f.store->items().isEmpty());
    // Both lists were written to their own files on the way, so neither switch mixed or dropped
    // favorites.
    QCOMPARE(fileIds(f.scopeFile(FavoritesManager::guestScope)), QStringList({"guest"}));
    QCOMPARE(fileIds(f.scopeFile(first)), QStringList({"account"}));

    // No scope is not held back by guest mode.
    f.store->switchScope(FavoritesManager::guestScope, false, QStringLiteral("guest"));
    // Clearing the scope takes effect at once, even in guest mode. The account ID passed along is
    // dropped as well, since without a scope there is nothing to recover it into.
    f.store->setActiveAccountScopeID(std::nullopt, kAccount);
    QVERIFY(!f.store->activeScopeID());
    QVERIFY(!f.store->lastLegacyAccountID());
    QVERIFY(f.store->items().isEmpty());
}

void TestFavoritesScopes::badElementsSurviveEveryPath()
{
    StoreFixture f;
    const QString scope = scopeOf("ownerA");
    const QString other = scopeOf("ownerB");
    const QList<FavoriteItem> good{songFavorite("g1"), artistFavorite("UCg2"), songFavorite("g3")};
    writeBytes(f.scopeFile(scope), interleaved(good, badElements()));

    f.store->setActiveAccountScopeID(scope, kAccount);
    QCOMPARE(contentIds(f.store->items()), QStringList({"g1", "UCg2", "g3"}));
    QVERIFY(f.store->canPersistActiveSnapshot());

    // An edit, a switch away and back.
    f.store->add(songFavorite("added"));
    // Going to another scope and back sends the list through its file, so the bad elements must
    // survive being written after an edit and read again.
    f.store->setActiveAccountScopeID(other, kAccount);
    f.store->setActiveAccountScopeID(scope, kAccount);
    QCOMPARE(contentIds(f.store->items()), QStringList({"added", "g1", "UCg2", "g3"}));
    QVERIFY(holdsElements(f.scopeFile(scope), badElements()));

    // A legacy claim committed into it, with a bad element of its own.
    const QByteArray legacyBad = R"({"id":"41111111-2222-3333-4444-555555555555","pinnedAt":4})";
    writeBytes(f.path("favorites-acct.json"), interleaved({songFavorite("legacy"), songFavorite("g1")}, {legacyBad}));
    f.store->recoverLegacyAccountFavorites(kAccount, scope);
    // The legacy file's "g1" is already there, so only "legacy" is added, at the end. Its bad
    // element joins the three that the scope file already carried.
    QCOMPARE(contentIds(f.store->items()), QStringList({"added", "g1", "UCg2", "g3", "legacy"}));
    QVERIFY(holdsElements(f.scopeFile(scope), badElements() + QList<QByteArray>{legacyBad}));

    // A merge of this owner into another: the other's scope gets everything.
    writeBytes(f.scopeFile(other), FavoritesList{{songFavorite("theirs")}, {}}.encode());
    QVERIFY(f.store->prepareAccountScopeMerge("ownerA", "ownerB", {kAccount}));
    QVERIFY(f.store->commitAccountScopeMerge("ownerA", "ownerB", {kAccount}));
    QVERIFY(f.store->saveOwnerStateBackup("{\"pendingFinalizations\":[]}"));
    QVERIFY(f.store->finalizeAccountScopeMerge("ownerA", "ownerB", {kAccount}));
    QCOMPARE(f.store->activeScopeID(), other);
    QCOMPARE(fileIds(f.scopeFile(other)), QStringList({"theirs", "added", "g1", "UCg2", "g3", "legacy"}));
    QVERIFY(holdsElements(f.scopeFile(other), badElements() + QList<QByteArray>{legacyBad}));
    // Six favorites plus three bad elements and the one from the legacy file make ten. The count
    // rules out doubled elements, which holdsElements alone would not notice.
    QCOMPARE(jsonArray(readBytes(f.scopeFile(other))).size(), 6 + 4);
    QCOMPARE(filesIn(f.dir.path()), QStringList({".favorites-owner-state.json", "favorites-" + other + ".json"}));
}

void TestFavoritesScopes::unreadableScopeStaysByteIdentical_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A file of zero bytes counts as unreadable, not as an empty list. Otherwise the next save
    // would replace it.
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("cut off") << QByteArray("{");
    // Valid JSON is not enough: the top level has to be an array.
    QTest::newRow("an object") << QByteArray(R"({"a":[1,2]})");
}

void TestFavoritesScopes::unreadableScopeStaysByteIdentical()
{
    QFETCH(QByteArray, bytes);
    StoreFixture f;
    const QString scope = scopeOf("ownerA");
    const QString other = scopeOf("ownerB");
    writeBytes(f.scopeFile(scope), bytes);

    f.store->setActiveAccountScopeID(scope, kAccount);
    QVERIFY(!f.store->canPersistActiveSnapshot());
    // Every later step must leave the unreadable file as it is. This add is refused, and switching
    // away and back must not save an empty list over it.
    f.store->add(songFavorite("refused"));
    f.store->setActiveAccountScopeID(other, kAccount);
    f.store->add(songFavorite("b-item"));
    f.store->setActiveAccountScopeID(scope, kAccount);
    QCOMPARE(readBytes(f.scopeFile(scope)), bytes);

    // A claim cannot be committed into it...
    writeBytes(f.path("favorites-acct.json"), FavoritesList{{songFavorite("legacy")}, {}}.encode());
    f.store->recoverLegacyAccountFavorites(kAccount, scope);
    // The retry stays registered because the target is still unreadable, so the legacy favorites
    // remain due instead of being dropped.
    QVERIFY(f.store->hasRecoveryRetry("account:acct:" + scope));
    QCOMPARE(readBytes(f.scopeFile(scope)), bytes);

    // ...nor a merge prepared into it; a merge out of it fails too.
    QVERIFY(!f.store->prepareAccountScopeMerge("ownerB", "ownerA", {kAccount}));
    QVERIFY(!f.store->finalizeAccountScopeMerge("ownerB", "ownerA", {kAccount}));
    // The unreadable file is now the source. Treating it as empty would let a later finalize
    // delete content that was never merged.
    QVERIFY(!f.store->prepareAccountScopeMerge("ownerA", "ownerB", {kAccount}));
    // Five seconds let the pending retry run again, and the flush then forces out outstanding
    // saves. The bytes must outlast both.
    f.clock.advance(5s);
    pump();
    f.store->flushForQuit();
    QCOMPARE(readBytes(f.scopeFile(scope)), bytes);
    // The other scope holds only its own item: neither the refused merge nor the legacy favorites
    // leaked into it.
    QCOMPARE(fileIds(f.scopeFile(other)), QStringList({"b-item"}));
}

// Provides main() with an event loop but no GUI. The moc file included after it is needed because
// the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestFavoritesScopes)
#include "tst_favoritesscopes.moc"
