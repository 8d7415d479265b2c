/*
 * Checks how account values get their id and kind, which fields count towards equality and the
 * cache identity, and how a list response picks its selected account. Accounts are built through
 * UserAccount::from, mostly by way of a helper that leaves both links empty. Equality ignores
 * selection and links, so two copies of an account can be equal while just one is marked selected.
 */
#include "models/UserAccount.h"

#include <QSet>
#include <QTest>

using namespace tamro;

namespace {

UserAccount account(const QString &name, std::optional<QString> handle, std::optional<QString> brandId,
                    bool isSelected = false)
{
    return UserAccount::from(name, handle, brandId, std::nullopt, isSelected, std::nullopt);
}

} // namespace

class TestUserAccount : public QObject
{
    Q_OBJECT

private slots:
    void fromSetsTheIdAndKind();
    void identityIgnoresSelectionAndLinks();
    void cacheIdentity_data();
    void cacheIdentity();
    void selectedAccount();
};

// The brand id decides both results: without one the id is "primary" and the label "Personal",
// with one the brand id becomes the account's id.
void TestUserAccount::fromSetsTheIdAndKind()
{
    const UserAccount personal = account(QStringLiteral("Me"), QStringLiteral("@me"), std::nullopt);
    QCOMPARE(personal.id, QStringLiteral("primary"));
    QVERIFY(personal.isPrimary());
    QCOMPARE(personal.typeLabel(), QStringLiteral("Personal"));

    const UserAccount brand = UserAccount::from(QStringLiteral("Label"), std::nullopt, QStringLiteral("B123"),
                                                QUrl(QStringLiteral("https://lh3.googleusercontent.com/p")), true,
                                                QUrl(QStringLiteral("https://accounts.example/switch")));
    QCOMPARE(brand.id, QStringLiteral("B123"));
    QVERIFY(!brand.isPrimary());
    QCOMPARE(brand.typeLabel(), QStringLiteral("Brand"));
    QVERIFY(brand.isSelected);
    QCOMPARE(brand.signinURL, std::optional<QUrl>(QUrl(QStringLiteral("https://accounts.example/switch"))));
    QCOMPARE(brand.thumbnailURL, std::optional<QUrl>(QUrl(QStringLiteral("https://lh3.googleusercontent.com/p"))));
}

// Name and handle do take part in equality, so a renamed account is a different value even though
// its id is the same.
void TestUserAccount::identityIgnoresSelectionAndLinks()
{
    const UserAccount a = account(QStringLiteral("Label"), QStringLiteral("@label"), QStringLiteral("B1"));
    UserAccount b = a;
    b.isSelected = true;
    b.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/other"));
    b.signinURL = QUrl(QStringLiteral("https://accounts.example/other"));
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    QCOMPARE(QSet<UserAccount>({a, b}).size(), 1);

    UserAccount otherHandle = a;
    otherHandle.handle = std::nullopt;
    QVERIFY(!(a == otherHandle));
    UserAccount otherName = a;
    otherName.name = QStringLiteral("Renamed");
    QVERIFY(!(a == otherName));
}

// The identity is id, handle and name joined by the character U+001F. A missing handle leaves its
// place empty but keeps both separators, so the name stays in the third position.
void TestUserAccount::cacheIdentity_data()
{
    QTest::addColumn<UserAccount>("account");
    QTest::addColumn<QString>("identity");
    const QChar us(0x1F);
    QTest::newRow("no handle keeps both separators")
        << account(QStringLiteral("N"), std::nullopt, std::nullopt) << QStringLiteral("primary") + us + us + QStringLiteral("N");
    QTest::newRow("brand with handle") << account(QStringLiteral("Label"), QStringLiteral("@label"), QStringLiteral("B1"))
                                       << QStringLiteral("B1") + us + QStringLiteral("@label") + us + QStringLiteral("Label");
    QTest::newRow("renamed") << account(QStringLiteral("Label 2"), QStringLiteral("@label"), QStringLiteral("B1"))
                             << QStringLiteral("B1") + us + QStringLiteral("@label") + us + QStringLiteral("Label 2");
}

void TestUserAccount::cacheIdentity()
{
    // From here on this name means the fetched value and hides the helper function account.
    QFETCH(UserAccount, account);
    QFETCH(QString, identity);
    QCOMPARE(account.cacheIdentity(), identity);
}

// Nothing is selected by default, not even when the list holds a single account; one must be
// marked.
void TestUserAccount::selectedAccount()
{
    AccountsListResponse response{QStringLiteral("me@example.com"), {}};
    QCOMPARE(response.selectedAccount(), std::nullopt);
    QVERIFY(!response.hasMultipleAccounts());

    response.accounts = {account(QStringLiteral("Me"), std::nullopt, std::nullopt)};
    QCOMPARE(response.selectedAccount(), std::nullopt);
    QVERIFY(!response.hasMultipleAccounts());

    // Two accounts are marked selected here, and the first in list order wins, so B2 is returned
    // and not B3.
    response.accounts.append(account(QStringLiteral("Second"), std::nullopt, QStringLiteral("B2"), true));
    response.accounts.append(account(QStringLiteral("Third"), std::nullopt, QStringLiteral("B3"), true));
    QVERIFY(response.hasMultipleAccounts());
    QCOMPARE(response.selectedAccount()->id, QStringLiteral("B2"));
}

QTEST_GUILESS_MAIN(TestUserAccount)
#include "tst_useraccount.moc"
