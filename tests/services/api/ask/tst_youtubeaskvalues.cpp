// The Ask values a watch page hands on: what they print and how they compare.
#include "services/api/ask/YouTubeAskClientError.h"
#include "services/api/ask/YouTubeAskModels.h"
#include "services/api/ask/YouTubeAskRequestSnapshot.h"

#include <QDebug>
#include <QSet>
#include <QTest>

using namespace tamro;
using namespace Qt::StringLiterals;

// These are plain value checks that need no server or session. They guard two promises callers
// rely on: printing a value reveals none of its fields, and equality agrees with hashing.
class TestYouTubeAskValues : public QObject
{
    Q_OBJECT

private slots:
    void textualFormsAreRedacted();
    void suggestionIdsCompareByUuid();
    void clientErrorsCompareByCase();
};

namespace {

// Goes through the type's own QDebug operator, the way a log statement would. The temporary QDebug
// ends with its statement, before text is read, and trimmed() drops the space QDebug can leave
// after a value.
template<class T>
QString printed(const T &value)
{
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

// Sample secrets for the fields below. The tests compare the whole printed text with a fixed
// string, so a printer that let any part of these through would fail.
const QByteArray secretCookie = "SAPISID=super-secret-cookie";
const QString secretScope = u"account-scope-4711"_s;
const QString secretToken = u"continuation-token-0815"_s;

} // namespace

void TestYouTubeAskValues::textualFormsAreRedacted()
{
    const YouTubeAskAccountBinding binding{secretScope};
    QCOMPARE(printed(binding), u"<redacted YouTube Ask account binding>"_s);
    // Called without an object, so this text cannot depend on what a binding holds.
    QCOMPARE(YouTubeAskAccountBinding::description(), u"<redacted YouTube Ask account binding>"_s);

    YouTubeAskBootstrap bootstrap;
    bootstrap.videoID = u"video-id-secret"_s;
    bootstrap.panelCommand = YouTubeAskOpaqueCommand(secretToken, u"click-secret"_s);
    const YouTubeAskSuggestion chip{YouTubeAskSuggestion::ID::make(), u"Summarize"_s};
    bootstrap.suggestions = {chip};
    // The same chip is listed again together with a command that carries the token, so nested
    // members are filled too and would show if the bootstrap printed its contents.
    bootstrap.suggestionStates = {{chip, YouTubeAskOpaqueCommand(secretToken)}};
    bootstrap.binding.accountBinding = binding;
    QCOMPARE(printed(bootstrap), u"<redacted YouTube Ask bootstrap>"_s);
    QCOMPARE(YouTubeAskBootstrap::description(), u"<redacted YouTube Ask bootstrap>"_s);

    YouTubeAskRequestSnapshot snapshot;
    snapshot.videoID = u"video-id-secret"_s;
    snapshot.accountBinding = binding;
    // The snapshot holds what signs a request, both in its headers and in the user context below,
    // so printing it must not fall back to listing its members.
    snapshot.headers = {{"Cookie", secretCookie}, {"Authorization", "SAPISIDHASH 1_abc"}};
    snapshot.context = QJsonObject{{u"user"_s, QJsonObject{{u"onBehalfOfUser"_s, u"brand-secret"_s}}}};
    QCOMPARE(printed(snapshot), u"<redacted YouTube Ask request snapshot>"_s);
    QCOMPARE(YouTubeAskRequestSnapshot::description(), u"<redacted YouTube Ask request snapshot>"_s);
}

void TestYouTubeAskValues::suggestionIdsCompareByUuid()
{
    const QUuid uuid = QUuid::createUuid();
    const YouTubeAskSuggestion::ID a{uuid};
    const YouTubeAskSuggestion::ID b{uuid};
    const YouTubeAskSuggestion::ID other = YouTubeAskSuggestion::ID::make();
    QCOMPARE(a, b);
    // Equal ids must hash alike, or a QSet could keep both. With a and b equal, the set of three
    // below shrinks to 2.
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(a != other);
    QCOMPARE(QSet<YouTubeAskSuggestion::ID>({a, b, other}).size(), 2);

    // Two chips with the same label are still different chips.
    QVERIFY(YouTubeAskSuggestion({a, u"Quiz me"_s}) != YouTubeAskSuggestion({other, u"Quiz me"_s}));
    // The scope is compared exactly, including case: "s" and "S" stand for different accounts.
    QVERIFY(YouTubeAskAccountBinding{u"s"_s} == YouTubeAskAccountBinding{u"s"_s});
    QVERIFY(YouTubeAskAccountBinding{u"s"_s} != YouTubeAskAccountBinding{u"S"_s});
}

void TestYouTubeAskValues::clientErrorsCompareByCase()
{
    const YouTubeAskClientError required = YouTubeAskClientError::authenticationRequired;
    QCOMPARE(required, YouTubeAskClientError(YouTubeAskClientError::authenticationRequired));
    QVERIFY(!(required == YouTubeAskClientError(YouTubeAskClientError::invalidResponse)));
    // As with the suggestion ids, two separately built errors of one case must share a hash to
    // work as keys.
    QCOMPARE(qHash(required), qHash(YouTubeAskClientError(YouTubeAskClientError::authenticationRequired)));
    // The text is the class name, a dot and the case name, so a log line identifies the failure
    // without further lookup.
    QCOMPARE(QByteArray(required.what()), QByteArray("YouTubeAskClientError.authenticationRequired"));
    // Caught as the app's error base, like every other failure.
    try {
        // If the class no longer derived from Error, the exception would pass the handler and fail
        // the test. Catching by reference keeps the case's own text available through what().
        throw YouTubeAskClientError(YouTubeAskClientError::unavailable);
    } catch (const Error &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("YouTubeAskClientError.unavailable"));
    }
}

QTEST_GUILESS_MAIN(TestYouTubeAskValues)
#include "tst_youtubeaskvalues.moc"
