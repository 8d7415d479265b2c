/*
 * Feeds hand-built account menu JSON to AccountsListParser and checks the accounts, sign-in links
 * and log lines that come back. The builders nest as plain text: tokens go into an item, items
 * into a section, sections into a response, which parsed() turns into a document and hands to the
 * parser. A slot ending in _data fills the rows for the slot it is named after, which Qt Test then
 * runs once per row.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/AccountsListParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// `sections` is a complete JSON value, so the caller writes the brackets, whereas sectionList()
// puts its own around `items`.
QByteArray accountsResponse(const QByteArray &sections)
{
    return R"({"responseContext":{},"actions":[{"getMultiPageMenuAction":{"menu":{"multiPageMenuRenderer":{"sections":)" + sections
        + "}}}}]}";
}

// An empty `email` leaves the whole header out. The header text carries its own trailing comma, so
// the object stays valid either way.
QByteArray sectionList(const QByteArray &email, const QByteArray &items)
{
    QByteArray header;
    if (!email.isEmpty())
        header = R"("header":{"googleAccountHeaderRenderer":{"email":{"runs":[{"text":")" + email + R"("}]}}},)";
    return R"({"accountSectionListRenderer":{)" + header + R"("contents":[{"accountItemSectionRenderer":{"contents":[)" + items
        + "]}}]}}";
}

// `tokens` is a whole JSON array. `extra` lands inside "accountItem" after its last member, so it
// must begin with a comma.
QByteArray accountItem(const QByteArray &name, const QByteArray &tokens, const QByteArray &extra = {})
{
    return R"({"accountItem":{"accountName":{"runs":[{"text":")" + name + R"("}]},
        "serviceEndpoint":{"selectActiveIdentityEndpoint":{"supportedTokens":)" + tokens + "}}" + extra + "}}";
}

QByteArray signinToken(const QByteArray &url)
{
    return R"({"accountSigninToken":{"signinUrl":")" + url + R"("}})";
}

// Malformed JSON aborts the run in jsonDocument(), so a typo in a test text cannot pass for an
// empty parser result.
AccountsListResponse parsed(const QByteArray &json)
{
    const JsonDocument document = jsonDocument(json);
    return AccountsListParser::parse(document.root());
}

} // namespace

class TestAccountsListParser : public QObject
{
    Q_OBJECT

private slots:
    void personalAndBrandAccounts();
    void missingSections_data();
    void missingSections();
    void signinLinks_data();
    void signinLinks();
    void allowedSigninURLs_data();
    void allowedSigninURLs();
};

void TestAccountsListParser::personalAndBrandAccounts()
{
    // Of the two thumbnails the last is expected, with "https:" put before its scheme-relative
    // address.
    const QByteArray personal = accountItem("Me", "[" + signinToken("/signin?authuser=0") + "]",
                                            R"(,"channelHandle":{"runs":[{"text":"@me"}]},"isSelected":true,
        "accountPhoto":{"thumbnails":[{"url":"https://small"},{"url":"//yt3.example/me"}]})");
    // Two page ids, of which the first must become the id. "isSelected" is a string here and must
    // not count as true.
    const QByteArray brand = accountItem("My Brand", R"([{"pageIdToken":{"pageId":"111"}},{"pageIdToken":{"pageId":"222"}},)"
                                                     + signinToken("https://www.youtube.com/signin?pageid=111") + "]",
                                         R"(,"isSelected":"yes")");
    const QByteArray nameless = accountItem("", "[]");
    const QByteArray other = R"({"compactLinkRenderer":{}})";
    // The second section has another email, yet the first one must be kept.
    const QByteArray response = accountsResponse("[" + sectionList("me@example.com", personal + "," + other + "," + nameless + "," + brand)
                                                 + R"(,{"otherSection":{}},)" + sectionList("second@example.com", "") + "]");

    // Must exist before the parse, or the lines would go to the test framework's handler.
    ApiLogCapture log;
    const AccountsListResponse result = parsed(response);
    QCOMPARE(result.googleEmail, QStringLiteral("me@example.com"));
    QCOMPARE(result.accounts.size(), 2);

    const UserAccount &me = result.accounts[0];
    // The fixed id expected for an account without a page id token.
    QCOMPARE(me.id, QStringLiteral("primary"));
    QCOMPARE(me.name, QStringLiteral("Me"));
    QCOMPARE(me.handle, QStringLiteral("@me"));
    QVERIFY(!me.brandId);
    QVERIFY(me.isSelected);
    QCOMPARE(me.thumbnailURL, QUrl(QStringLiteral("https://yt3.example/me")));
    QCOMPARE(me.signinURL, QUrl(QStringLiteral("https://www.youtube.com/signin?authuser=0")));

    const UserAccount &company = result.accounts[1];
    QCOMPARE(company.id, QStringLiteral("111"));
    QCOMPARE(company.brandId, QStringLiteral("111"));
    QVERIFY(!company.handle);
    QVERIFY(!company.isSelected);
    QVERIFY(!company.thumbnailURL);

    // The list is compared whole, so the unknown item and the unknown section must be passed over
    // without a log line.
    QCOMPARE(log.messages(), (QStringList{"AccountsListParser: Missing account name", "AccountsListParser: Parsed 2 accounts"}));
}

void TestAccountsListParser::missingSections_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("keys");
    // The keys are expected in alphabetical order, not input order. The explicit QByteArray
    // matters: Qt Test stores a bare literal as a QString, which would not fit this column.
    QTest::newRow("no actions") << QByteArray(R"({"responseContext":{},"frameworkUpdates":{}})")
                                << R"(["frameworkUpdates", "responseContext"])";
    QTest::newRow("empty actions") << QByteArray(R"({"actions":[]})") << R"(["actions"])";
    QTest::newRow("sections not a list") << QByteArray(
        R"({"actions":[{"getMultiPageMenuAction":{"menu":{"multiPageMenuRenderer":{"sections":{}}}}}]})")
                                         << R"(["actions"])";
}

void TestAccountsListParser::missingSections()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, keys);
    ApiLogCapture log;
    const AccountsListResponse result = parsed(response);
    QVERIFY(!result.googleEmail);
    QVERIFY(result.accounts.isEmpty());
    QCOMPARE(log.messages(), QStringList{"AccountsListParser: Failed to navigate to sections. Top keys: " + keys});
}

void TestAccountsListParser::signinLinks_data()
{
    QTest::addColumn<QByteArray>("tokens");
    QTest::addColumn<QString>("url");

    QTest::newRow("scheme-relative") << "[" + signinToken("//www.youtube.com/signin?x=1") + "]"
                                     << "https://www.youtube.com/signin?x=1";
    QTest::newRow("path on the web origin") << "[" + signinToken("/signin?pageid=9") + "]"
                                            << "https://www.youtube.com/signin?pageid=9";
    // A refused link must not end the search through the tokens.
    QTest::newRow("plain http is refused, a later link is used")
        << "[" + signinToken("http://www.youtube.com/signin") + "," + signinToken("https://www.youtube.com/signin?b=2") + "]"
        << "https://www.youtube.com/signin?b=2";
    // An empty string stands for no link.
    QTest::newRow("other host") << "[" + signinToken("https://accounts.example.com/signin") + "]" << QString();
    QTest::newRow("longer path") << "[" + signinToken("/signin/extra") + "]" << QString();
    QTest::newRow("host letter case") << "[" + signinToken("https://WWW.YouTube.com/signin") + "]"
                                      << "https://www.youtube.com/signin";
    QTest::newRow("no tokens") << QByteArray("[]") << QString();
}

void TestAccountsListParser::signinLinks()
{
    QFETCH(QByteArray, tokens);
    QFETCH(QString, url);
    const AccountsListResponse result = parsed(accountsResponse("[" + sectionList({}, accountItem("A", tokens)) + "]"));
    QCOMPARE(result.accounts.size(), 1);
    // value_or() lets a missing link compare equal to the empty QUrl. The size check above shows
    // that a refused link does not drop the account.
    QCOMPARE(result.accounts[0].signinURL.value_or(QUrl()), url.isEmpty() ? QUrl() : QUrl(url));
}

void TestAccountsListParser::allowedSigninURLs_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // Query and fragment play no part in the decision.
    QTest::newRow("canonical") << "https://www.youtube.com/signin?authuser=1#f" << true;
    QTest::newRow("upper-case scheme and host") << "HTTPS://WWW.YOUTUBE.COM/signin" << true;
    QTest::newRow("http") << "http://www.youtube.com/signin" << false;
    QTest::newRow("lookalike host") << "https://www.youtube.com.evil.example/signin" << false;
    QTest::newRow("user info trick") << "https://www.youtube.com@evil.example/signin" << false;
    QTest::newRow("trailing slash") << "https://www.youtube.com/signin/" << false;
    QTest::newRow("no host") << "https:///signin" << false;
}

void TestAccountsListParser::allowedSigninURLs()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(AccountsListParser::isAllowedSigninURL(QUrl(url)), allowed);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAccountsListParser)
#include "tst_accountslistparser.moc"
