// The favorites-owner record (its two copies and JSON shapes) and owner
// resolution with the content scopes it gives every account.

#include "AccountFakes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace tamro {

// Reaches into AccountService by member name, so a test can plant scope maps and run one internal
// step without going through a fetch.
struct AccountServiceTestAccess
{
    static void updateContentScopes(AccountService &s, const QList<UserAccount> &accounts, bool conflict)
    {
        s.updateContentScopes(accounts, conflict);
    }
    static void setFavoritesScopes(AccountService &s, QHash<QString, QString> scopes)
    {
        s.m_favoritesScopeByAccountID = std::move(scopes);
    }
    static void setContentScope(AccountService &s, const QString &id, AccountService::AccountContentScope scope)
    {
        s.m_contentScopeByAccountID.insert(id, scope);
    }
    static bool persist(AccountService &s) { return s.persistFavoritesOwnerIdentity(); }
};

} // namespace tamro

using namespace tamro;
using namespace tamro::test;
using Scope = AccountService::AccountContentScope;
using Kind = AccountService::AccountContentScope::ProvisionalKind;
using Access = AccountServiceTestAccess;

namespace {

// The two records differ in alias and owner, so the alias that gets loaded tells which copy was
// read. They are compared byte for byte after a restore, so spacing and key order are part of the
// expectation.
const char *const recordA = R"({"ownerIDsByAliasID":{"alias-a":"owner-a"},"accountIDsByOwnerID":{"owner-a":["primary"]},"emailAliasIDs":["alias-a"],"pendingFinalizations":[]})";
const char *const recordB = R"({"ownerIDsByAliasID":{"alias-b":"owner-b"},"accountIDsByOwnerID":{"owner-b":["b1","primary"]},"emailAliasIDs":[],"pendingFinalizations":[]})";

QJsonObject parsed(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

class TestAccountOwners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TAMRO_UNIT_TEST", "1"); }

    // ---- The record ----

    void restorePrefersTheFirstDecodableCopy_data()
    {
        // QVariant rather than QByteArray, so that a row can say there is no copy at all, or one
        // of another type.
        QTest::addColumn<QVariant>("backup");   // QByteArray or invalid for none
        QTest::addColumn<QVariant>("defaults"); // what "favorites.ownerState" holds
        QTest::addColumn<QString>("loadedAlias");
        QTest::addColumn<QByteArray>("bothCopiesAfter");

        // Both copies decode here, and the backup is taken whole: alias-a is loaded and record A
        // overwrites record B in the defaults.
        QTest::newRow("backup wins over a different defaults copy")
            << QVariant(QByteArray(recordA)) << QVariant(QByteArray(recordB)) << "alias-a" << QByteArray(recordA);
        QTest::newRow("corrupt backup falls back to the defaults")
            << QVariant(QByteArray("{not json")) << QVariant(QByteArray(recordB)) << "alias-b" << QByteArray(recordB);
        // Saving writes the backup first. A stop before the second write leaves new record B in
        // the backup and old record A in the defaults, so preferring the backup picks up the newer
        // one.
        QTest::newRow("a stop between the writes resumes from the backup")
            << QVariant(QByteArray(recordB)) << QVariant(QByteArray(recordA)) << "alias-b" << QByteArray(recordB);
        QTest::newRow("no backup")
            << QVariant() << QVariant(QByteArray(recordA)) << "alias-a" << QByteArray(recordA);
        // Same text as record A, but as a QString. The type decides, so it is not decoded and
        // nothing is loaded.
        QTest::newRow("a string in the defaults reads as absent")
            << QVariant() << QVariant(QString::fromLatin1(recordA)) << QString() << QByteArray();
        // The first is an array instead of an object, the second an object without the two
        // required maps.
        QTest::newRow("neither decodes")
            << QVariant(QByteArray("[]")) << QVariant(QByteArray("{}")) << QString() << QByteArray();
    }
    void restorePrefersTheFirstDecodableCopy()
    {
        QFETCH(QVariant, backup);
        QFETCH(QVariant, defaults);
        QFETCH(QString, loadedAlias);
        QFETCH(QByteArray, bothCopiesAfter);
        AccountHarness h;
        // Both copies have to be in place before make(), because the service restores the record
        // while it is constructed.
        if (backup.isValid())
            h.favorites.backup = backup.toByteArray();
        h.ownerDefaults->setValue(AccountService::ownerStateKey, defaults);
        AccountService &service = h.make();
        // When no copy decodes, the service starts with no owners and saves no backup, so an
        // unreadable one is not overwritten at this point.
        if (loadedAlias.isEmpty()) {
            QVERIFY(service.favoritesOwnerIDByAliasID().isEmpty());
            QVERIFY(h.favorites.calls("saveBackup").isEmpty());
            return;
        }
        QCOMPARE(service.favoritesOwnerIDByAliasID().keys(), QStringList{loadedAlias});
        QCOMPARE(h.favorites.backup.value(), bothCopiesAfter);
        QCOMPARE(h.ownerDefaults->value(AccountService::ownerStateKey).toByteArray(), bothCopiesAfter);
    }

    void decodeAcceptsOtherWritersAndRejectsWrongShapes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // As Python's json.dumps writes it: spaces, another key order, nulls.
        QTest::newRow("python, nulls") << QByteArray(
            R"({"pendingFinalizations": null, "emailAliasIDs": null, "accountIDsByOwnerID": {"o": ["primary", "primary"]}, "ownerIDsByAliasID": {"a": "o"}, "extra": 1})")
                                       << true;
        // The e-mail list is absent and the finalization has its keys in another order; both are
        // accepted.
        QTest::newRow("python, finalization") << QByteArray(
            R"({"accountIDsByOwnerID": {}, "ownerIDsByAliasID": {}, "pendingFinalizations": [{"accountIDs": ["b1"], "targetOwnerID": "t", "sourceOwnerID": "s"}]})")
                                              << true;
        // These two maps are the required part; the e-mail list and the finalizations may be
        // missing or null.
        QTest::newRow("only the two maps") << QByteArray(R"({"ownerIDsByAliasID":{},"accountIDsByOwnerID":{}})") << true;
        // One value of the wrong type rejects the record as a whole rather than just its entry.
        QTest::newRow("owner set as a string")
            << QByteArray(R"({"ownerIDsByAliasID":{},"accountIDsByOwnerID":{"o":"primary"}})") << false;
        QTest::newRow("alias map missing") << QByteArray(R"({"accountIDsByOwnerID":{}})") << false;
        QTest::newRow("alias owner a number") << QByteArray(R"({"ownerIDsByAliasID":{"a":1},"accountIDsByOwnerID":{}})")
                                              << false;
        QTest::newRow("finalization without accounts") << QByteArray(
            R"({"ownerIDsByAliasID":{},"accountIDsByOwnerID":{},"pendingFinalizations":[{"sourceOwnerID":"s","targetOwnerID":"t"}]})")
                                                       << false;
    }
    void decodeAcceptsOtherWritersAndRejectsWrongShapes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(AccountService::FavoritesOwnerState::decode(json).has_value(), accepted);
    }

    void encodeWritesAllKeysWithSortedArrays()
    {
        AccountService::FavoritesOwnerState state;
        // Sorted by character code, not by locale: Z is 0x5A and a is 0x61, so b2, Z, a comes out
        // as Z, a, b2.
        state.accountIDsByOwnerID.insert(QStringLiteral("o"), {QStringLiteral("b2"), QStringLiteral("Z"), QStringLiteral("a")});
        state.accountIDsByOwnerID.insert(QStringLiteral("empty"), {});
        state.emailAliasIDs = {QStringLiteral("y"), QStringLiteral("x")};
        // Two entries share source and target and differ just in the account, which shows that
        // they are not folded into one.
        state.pendingFinalizations = {{QStringLiteral("s2"), QStringLiteral("t"), {QStringLiteral("p")}},
                                      {QStringLiteral("s1"), QStringLiteral("t"), {QStringLiteral("q")}},
                                      {QStringLiteral("s1"), QStringLiteral("t"), {QStringLiteral("r")}}};
        const QJsonObject root = parsed(state.encoded());
        // All four keys are there although the alias map was left empty.
        QCOMPARE(root.keys().size(), 4);
        QCOMPARE(root["accountIDsByOwnerID"].toObject()["o"].toVariant().toStringList(),
                 (QStringList{"Z", "a", "b2"}));
        QVERIFY(root["accountIDsByOwnerID"].toObject()["empty"].isArray());
        QCOMPARE(root["emailAliasIDs"].toVariant().toStringList(), (QStringList{"x", "y"}));
        const QJsonArray pending = root["pendingFinalizations"].toArray();
        QCOMPARE(pending.size(), 3);
        // Ordered by source, so s2 moves from first to last. The order between the two s1 entries
        // is not checked.
        QCOMPARE(pending[0].toObject()["sourceOwnerID"].toString(), QStringLiteral("s1"));
        QCOMPARE(pending[2].toObject()["sourceOwnerID"].toString(), QStringLiteral("s2"));
        // Round trip; the empty owner set survives as an empty set.
        const auto back = AccountService::FavoritesOwnerState::decode(state.encoded());
        QVERIFY(back);
        QVERIFY(back->accountIDsByOwnerID.contains(QStringLiteral("empty")));
        QCOMPARE(back->pendingFinalizations.size(), 3);
    }

    void persistWritesTheBackupFirstAndOnlyThenTheDefaults()
    {
        AccountHarness h;
        AccountService &service = h.make();
        // With the backup refused, persist() reports false and the defaults stay empty. If they
        // were written first, a stop in between would leave the older backup to win at the next
        // start.
        h.favorites.saveResult = false;
        QVERIFY(!Access::persist(service));
        QVERIFY(!h.ownerDefaults->contains(AccountService::ownerStateKey));
        h.favorites.saveResult = true;
        QVERIFY(Access::persist(service));
        const QJsonObject root = parsed(h.ownerDefaults->value(AccountService::ownerStateKey).toByteArray());
        // QJsonObject returns its keys sorted, so this checks which keys exist and not the order
        // in which they were written.
        QCOMPARE(root.keys(), (QStringList{"accountIDsByOwnerID", "emailAliasIDs", "ownerIDsByAliasID",
                                           "pendingFinalizations"}));
        // The type matters because a string under this key is ignored on restore.
        QCOMPARE(h.ownerDefaults->value(AccountService::ownerStateKey).typeId(), int(QMetaType::QByteArray));
    }

    void withoutAStoreInTestModesNothingIsReadOrWritten()
    {
        AccountHarness h;
        h.favorites.backup = QByteArray(recordA);
        // The arguments keep the switcher, leave out the owner store and turn on the UI test mode.
        // The backup set above is then not loaded, though it would decode.
        AccountService &service = h.make(true, false, true);
        QVERIFY(!service.hasFavoritesOwnerDefaults());
        QVERIFY(service.favoritesOwnerIDByAliasID().isEmpty());
        // Without a store there is nothing to save, and that counts as success.
        QVERIFY(Access::persist(service));
        QVERIFY(h.favorites.calls("saveBackup").isEmpty());
        QVERIFY(!h.standard->contains(AccountService::ownerStateKey));
    }

    // ---- Identifiers ----

    void derivedIdentifiersMatchSha256()
    {
        // printf 'credential\037X' | sha256sum, first 32 digits.
        QCOMPARE(AccountService::authFingerprintID(QStringLiteral("X")), QStringLiteral("df376b2780f4d22cfb33f2ddbcf2f848"));
        const QString email = QStringLiteral("6aa41b91307c0c85286d2d9f2bc5233d");
        QCOMPARE(AccountService::favoritesEmailAliasID(QStringLiteral("ann@example.com")), email);
        // Surrounding white space and letter case do not count, so both spellings lead to one
        // alias and with it to one owner.
        QCOMPARE(AccountService::favoritesEmailAliasID(QStringLiteral(" \n Ann@Example.COM\t")), email);
        // A blank address gives no alias, the same as no address; otherwise accounts without an
        // e-mail would share one.
        QCOMPARE(AccountService::favoritesEmailAliasID(QStringLiteral(" \n ")), std::nullopt);
        QCOMPARE(AccountService::favoritesEmailAliasID(std::nullopt), std::nullopt);
    }

    // ---- Content scopes ----

    void contentScopeRows_data()
    {
        // Doubles as the index into the list of starting scopes in the test body.
        QTest::addColumn<int>("current"); // 0 none, 1 durable same, 2 durable other, 3 initial, 4 conflict
        QTest::addColumn<bool>("hasFav");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<QString>("expect"); // "durable", "unchanged", "promoted", "new-initial", "new-conflict"

        QTest::newRow("none, fav") << 0 << true << false << "durable";
        QTest::newRow("none, no fav") << 0 << false << false << "new-initial";
        QTest::newRow("none, no fav, conflict") << 0 << false << true << "new-conflict";
        // Keeps its id, so repeated fetches during one conflict do not hand out a new scope each
        // time.
        QTest::newRow("conflict stays in conflict") << 4 << false << true << "unchanged";
        QTest::newRow("durable into conflict") << 1 << false << true << "new-conflict";
        QTest::newRow("initial into conflict") << 3 << false << true << "new-conflict";
        // A matching favorites scope keeps the entry as it is even while the conflict flag is set.
        QTest::newRow("durable, same fav") << 1 << true << true << "unchanged";
        QTest::newRow("durable, other fav") << 2 << true << false << "durable";
        // No conflict is reported, yet a durable scope that loses its owner becomes ownerConflict
        // and not initialUnresolved; that kind is for accounts that had no scope before.
        QTest::newRow("durable loses its owner") << 1 << false << false << "new-conflict";
        // Here the id stays prov-id and just durableScopeID changes to the favorites scope, so
        // whatever is stored under the id is still found. A conflict scope, in the next row, is
        // replaced and takes fav-scope as its id.
        QTest::newRow("initial promoted in place") << 3 << true << false << "promoted";
        QTest::newRow("conflict replaced once resolved") << 4 << true << false << "durable";
        QTest::newRow("initial without owner") << 3 << false << false << "unchanged";
        QTest::newRow("conflict without owner") << 4 << false << false << "unchanged";
    }
    void contentScopeRows()
    {
        QFETCH(int, current);
        QFETCH(bool, hasFav);
        QFETCH(bool, conflict);
        QFETCH(QString, expect);
        AccountHarness h;
        AccountService &service = h.make();
        const QString id = QStringLiteral("primary");
        const QString fav = QStringLiteral("fav-scope");
        // Indexed by current. Entry 0 is a filler: for 0 nothing is planted, so the account has no
        // entry at all rather than an empty one.
        const QList<Scope> before = {Scope{},
                                     Scope{QStringLiteral("kept-id"), fav, std::nullopt},
                                     Scope{QStringLiteral("kept-id"), QStringLiteral("other"), std::nullopt},
                                     Scope{QStringLiteral("prov-id"), std::nullopt, Kind::initialUnresolved},
                                     Scope{QStringLiteral("prov-id"), std::nullopt, Kind::ownerConflict}};
        if (current != 0)
            Access::setContentScope(service, id, before[current]);
        Access::setFavoritesScopes(service, hasFav ? QHash<QString, QString>{{id, fav}} : QHash<QString, QString>{});
        const quint64 generation = service.contentScopeGeneration();
        Access::updateContentScopes(service, {makeAccount(QStringLiteral("Ann"), std::nullopt)}, conflict);
        const Scope after = service.contentScopeByAccountID().value(id);
        if (expect == QLatin1String("durable")) {
            QCOMPARE(after.id, fav);
            QCOMPARE(after.durableScopeID, std::optional(fav));
            QVERIFY(!after.provisionalKind);
        } else if (expect == QLatin1String("unchanged")) {
            QCOMPARE(after.id, before[current].id);
            QCOMPARE(after.durableScopeID, before[current].durableScopeID);
            QCOMPARE(after.provisionalKind, before[current].provisionalKind);
        } else if (expect == QLatin1String("promoted")) {
            QCOMPARE(after.id, QStringLiteral("prov-id"));
            QCOMPARE(after.durableScopeID, std::optional(fav));
            QVERIFY(!after.provisionalKind);
        } else {
            // One new provisional scope raises the counter by one, and the raised value goes into
            // the id. From 4 it would move to 5, and the hashed text would carry 5.
            QCOMPARE(service.contentScopeGeneration(), generation + 1);
            // session-account, generation 1, counter, account id.
            const QString text = QStringLiteral("session-account\x1f" "1\x1f%1\x1fprimary").arg(generation + 1);
            // The 1 in the text is the starting generation of the fake auth source. The literal is
            // split after the first \x1f because a hex escape takes in every hex digit that
            // follows, including that 1.
            QCOMPARE(after.id, AccountService::hashID(text.toUtf8()));
            QVERIFY(!after.durableScopeID);
            QCOMPARE(after.provisionalKind,
                     std::optional(expect == QLatin1String("new-initial") ? Kind::initialUnresolved : Kind::ownerConflict));
        }
    }

    void provisionalIdsNeverRepeatAndMissingAccountsDropOut()
    {
        AccountHarness h;
        AccountService &service = h.make();
        const UserAccount ann = makeAccount(QStringLiteral("Ann"), std::nullopt);
        const UserAccount bee = makeAccount(QStringLiteral("Bee"), QStringLiteral("b1"));
        Access::updateContentScopes(service, {ann, bee}, false);
        const QString first = service.contentScopeByAccountID().value(QStringLiteral("b1")).id;
        // Bee drops out and later returns under the same account id. The counter has moved on in
        // the meantime, so the id hashed from it differs and the scope of the earlier stay is not
        // reused.
        Access::updateContentScopes(service, {ann}, false);
        QVERIFY(!service.contentScopeByAccountID().contains(QStringLiteral("b1")));
        Access::updateContentScopes(service, {ann, bee}, false);
        QVERIFY(service.contentScopeByAccountID().value(QStringLiteral("b1")).id != first);
    }

    // ---- Owner scenarios, through fetches ----

    void firstSignInWithEmailMakesADurableOwner()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        const std::optional<QString> owner = service.favoritesOwnerID();
        QVERIFY(owner);
        // The length of a UUID in text form without braces.
        QCOMPARE(owner->size(), 36);
        QCOMPARE(*owner, owner->toLower());
        QCOMPARE(service.verifiedFavoritesOwnerID(), owner);
        // The owner is reachable by credential and by e-mail, so either one alone can find it
        // again.
        QCOMPARE(service.favoritesOwnerIDByAliasID().value(AccountService::authFingerprintID("sapisid-A")), *owner);
        QCOMPARE(service.favoritesOwnerIDByAliasID().value(*AccountService::favoritesEmailAliasID("ann@example.com")),
                 *owner);
        QCOMPARE(service.favoritesAccountIDsByOwnerID().value(*owner), (QSet<QString>{"primary", "b1"}));
        for (const QString &id : {QStringLiteral("primary"), QStringLiteral("b1")}) {
            const Scope scope = service.contentScopeByAccountID().value(id);
            QCOMPARE(scope.id, FavoritesManager::accountScopeID(*owner, id));
            QCOMPARE(scope.durableScopeID, std::optional(scope.id));
        }
        QCOMPARE(h.favorites.calls("recover").size(), 2);
        QCOMPARE(service.currentAccountScopeID(), std::optional(FavoritesManager::accountScopeID(*owner, "primary")));
        // The record survives: a second service finds the same owner.
        QVERIFY(h.ownerDefaults->value(AccountService::ownerStateKey).toByteArray().contains(owner->toUtf8()));
    }

    void signInWithoutEmailStaysProvisionalThenPromotesInPlace()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts(std::nullopt);
        AccountService &service = h.make();
        h.fetch();
        // The credential alone creates an owner and a stored record, but without an e-mail no
        // account gets a favorites scope.
        QVERIFY(service.favoritesOwnerID());
        QVERIFY(service.favoritesScopeByAccountID().isEmpty());
        const Scope provisional = service.contentScopeByAccountID().value(QStringLiteral("primary"));
        QCOMPARE(provisional.provisionalKind, std::optional(Kind::initialUnresolved));
        QVERIFY(h.ownerDefaults->contains(AccountService::ownerStateKey));

        h.client.response = AccountHarness::twoAccounts();
        h.fetch();
        const Scope promoted = service.contentScopeByAccountID().value(QStringLiteral("primary"));
        // The id survives the promotion, so the current account scope stays the provisional id
        // while durableScopeID carries the favorites scope.
        QCOMPARE(promoted.id, provisional.id);
        QCOMPARE(promoted.durableScopeID,
                 std::optional(FavoritesManager::accountScopeID(*service.favoritesOwnerID(), "primary")));
        QCOMPARE(service.currentAccountScopeID(), std::optional(provisional.id));
    }

    void aNewCredentialWithTheSameEmailFindsTheSameOwner()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        const QString owner = *service.favoritesOwnerID();
        const QString scope = service.favoritesScopeByAccountID().value(QStringLiteral("b1"));

        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-B"));
        // The generation has to move along with the credential before the service is told, since
        // both are read from the auth source.
        ++h.auth.generation;
        service.authenticationIdentityDidChange();
        // Scopes of the previous session are dropped at once, not at the next fetch.
        QVERIFY(service.favoritesScopeByAccountID().isEmpty());
        h.fetch();
        QCOMPARE(*service.favoritesOwnerID(), owner);
        QCOMPARE(service.favoritesOwnerIDByAliasID().value(AccountService::authFingerprintID("sapisid-B")), owner);
        QCOMPARE(service.favoritesScopeByAccountID().value(QStringLiteral("b1")), scope);
        // The e-mail finds the owner before a second one is made, so there is nothing to merge.
        QVERIFY(h.favorites.calls("prepare").isEmpty());
    }

    void anOwnerWithoutEmailMergesIntoTheEmailOwnerAndFinishesLater()
    {
        AccountHarness h;
        // Owner B holds the e-mail; the new credential first makes owner A
        // (no e-mail in that list).
        h.client.response = AccountHarness::twoAccounts();
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("old-credential"));
        AccountService &first = h.make();
        h.fetch();
        const QString ownerB = *first.favoritesOwnerID();
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
        ++h.auth.generation;
        // Clears the old session; without an e-mail the next list has no link to B, so a separate
        // owner A is made.
        first.clearAccounts();
        h.client.response = AccountHarness::twoAccounts(std::nullopt);
        h.fetch();
        const QString ownerA = *first.favoritesOwnerID();
        QVERIFY(ownerA != ownerB);

        // The e-mail arrives: A merges into B; finalize fails and stays pending.
        h.favorites.finalizeResult = false;
        h.favorites.log.clear();
        h.client.response = AccountHarness::twoAccounts();
        h.fetch();
        QCOMPARE(*first.favoritesOwnerID(), ownerB);
        const QString ids = QStringLiteral("b1,primary");
        QCOMPARE(h.favorites.calls("prepare"), QStringList{QStringLiteral("prepare(%1>%2:%3)").arg(ownerA, ownerB, ids)});
        QCOMPARE(h.favorites.calls("commit").size(), 1);
        // After the commit the credential points at B and A is gone from the map, even though its
        // finalization is still open.
        QCOMPARE(first.favoritesOwnerIDByAliasID().value(AccountService::authFingerprintID("sapisid-A")), ownerB);
        QVERIFY(!first.favoritesAccountIDsByOwnerID().contains(ownerA));
        QCOMPARE(first.pendingFavoritesOwnerFinalizations().size(), 1);
        // The owner is still returned while finalize fails.
        QCOMPARE(first.favoritesScopeByAccountID().value(QStringLiteral("primary")),
                 FavoritesManager::accountScopeID(ownerB, "primary"));

        // The next construction finishes it.
        h.favorites.finalizeResult = true;
        h.favorites.log.clear();
        // Built by hand instead of with make(), which would destroy the service that first refers
        // to. It shares the stores, so it starts from the saved record with its one open
        // finalization.
        AccountService::Neighbours n{&h.client, &h.auth, &h.switcher, &h.favorites, &h.likes, h.standard.get()};
        AccountService::Options options;
        options.favoritesOwnerDefaults = h.ownerDefaults.get();
        AccountService second(n, options);
        // The constructor retries the stored finalization with the same owners and accounts, then
        // saves the record without it, so owner A is gone from the stored bytes too.
        QCOMPARE(h.favorites.calls("finalize"), QStringList{QStringLiteral("finalize(%1>%2:%3)").arg(ownerA, ownerB, ids)});
        QVERIFY(second.pendingFavoritesOwnerFinalizations().isEmpty());
        QVERIFY(!h.ownerDefaults->value(AccountService::ownerStateKey).toByteArray().contains(ownerA.toUtf8()));
    }

    void aFailedMergeFallsBackWithoutRecordingAFinalization()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("old-credential"));
        AccountService &service = h.make();
        h.fetch();
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
        ++h.auth.generation;
        service.clearAccounts();
        h.client.response = AccountHarness::twoAccounts(std::nullopt);
        h.fetch();
        // prepare still succeeds, so the merge gets as far as the commit and stops there.
        h.favorites.commitResult = false;
        h.client.response = AccountHarness::twoAccounts();
        h.fetch();
        // A has no e-mail alias: no owner for this fetch.
        QVERIFY(service.favoritesScopeByAccountID().isEmpty());
        // A finalization is recorded for a committed merge; with none recorded, finalize is not
        // called and a later start has nothing to finish.
        QVERIFY(service.pendingFavoritesOwnerFinalizations().isEmpty());
        QVERIFY(h.favorites.calls("finalize").isEmpty());
    }

    void conflictingOwnersLeaveScopesProvisionalUntilResolved()
    {
        AccountHarness h;
        // Owner of credential A binds ann@; a second sign-in binds bob@ to B.
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("other"));
        ++h.auth.generation;
        service.clearAccounts();
        // Binds bob's address to B while A keeps ann's. Each owner has an e-mail of its own, so
        // this is no case for a merge.
        h.client.response = AccountHarness::twoAccounts(QStringLiteral("bob@example.com"));
        h.fetch();
        // Credential A now reports bob@: two durable owners for one person.
        h.auth.current = AuthService::State::loggedIn(QStringLiteral("sapisid-A"));
        ++h.auth.generation;
        service.clearAccounts();
        LogCapture logs;
        // The credential leads to owner A and the e-mail to owner B. The service picks neither.
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral(
            "AccountService: Conflicting durable favorites identities; leaving scope unresolved"), QtCriticalMsg));
        QVERIFY(service.didDetectFavoritesOwnerConflict());
        QVERIFY(service.favoritesScopeByAccountID().isEmpty());
        QCOMPARE(service.contentScopeByAccountID().value(QStringLiteral("primary")).provisionalKind,
                 std::optional(Kind::ownerConflict));

        // The conflict goes away: durable scopes keyed by the favorites scope.
        h.client.response = AccountHarness::twoAccounts();
        h.fetch();
        const Scope scope = service.contentScopeByAccountID().value(QStringLiteral("primary"));
        // Unlike an initial scope, a conflict scope is not promoted: its provisional id is dropped
        // for the favorites scope.
        QCOMPARE(scope.id, service.favoritesScopeByAccountID().value(QStringLiteral("primary")));
        QVERIFY(!scope.provisionalKind);
    }

    void aSecondEmailIsNotBoundToAnOwnerThatHasOne()
    {
        AccountHarness h;
        h.client.response = AccountHarness::twoAccounts();
        AccountService &service = h.make();
        h.fetch();
        LogCapture logs;
        h.client.response = AccountHarness::twoAccounts(QStringLiteral("new@example.com"));
        // The session is unchanged and its owner already has ann's alias. The new address belongs
        // to no owner, so it is turned away instead of being added, and the durable scope falls
        // back to ownerConflict.
        h.fetch();
        QVERIFY(logs.contains(QStringLiteral("AccountService: Ignoring conflicting favorites email fingerprint")));
        QVERIFY(!service.verifiedFavoritesOwnerID());
        QCOMPARE(service.contentScopeByAccountID().value(QStringLiteral("primary")).provisionalKind,
                 std::optional(Kind::ownerConflict));
    }
};

QTEST_GUILESS_MAIN(TestAccountOwners)
#include "tst_accountowners.moc"
