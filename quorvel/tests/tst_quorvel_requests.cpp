// Request bodies byte for byte, their input checks, message ids and player offsets.
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskMessageIDGenerator.h>
#include <quorvel/YouTubeAskPlayerOffset.h>
#include <quorvel/YouTubeAskRequestBuilder.h>

#include "QuorvelTestSupport.h"

#include <cmath>
#include <limits>

using namespace quorvel;
using namespace Qt::StringLiterals;
using Builder = YouTubeAskRequestBuilder;
using Outcome = std::optional<QuorvelError::Case>;

// Calls the request builder, the message id generator and the player offset conversion directly
// and compares their results with exact bytes, strings or error cases. Two shared commands serve
// the builder tests, one with a click-tracking context and one without, so a test picks its
// command by whether a missing context should matter. Tables hold the boundary values for offsets,
// identifiers and questions. The generator tests pass in their own clock, so the ids do not depend
// on the real time, and a last check feeds a generated id back to the builder.
Q_DECLARE_METATYPE(Outcome)

class TestQuorvelRequests : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test sees only slots declared here, in the part that the meta-object compiler reads. A
    // new test needs its declaration in this list as well as its body further down.
    void bodiesAreByteExact();
    void textIsEscapedAndSentAsUtf8();
    void playerOffsetIsNeverNegative_data();
    void playerOffsetIsNeverNegative();
    void clientMessageIDRule_data();
    void clientMessageIDRule();
    void userInputBounds_data();
    void userInputBounds();
    void checksRunInOrder();
    void bodySizeBound();
    void messageIDsStrictlyIncrease();
    void playerOffsetMilliseconds_data();
    void playerOffsetMilliseconds();
};

// The meta-object compiler reads raw string literals as plain ones, so it never sees what follows.
#ifndef Q_MOC_RUN
namespace {
// The second argument is the click-tracking context that free-text requests require; `bare` below
// leaves it out.
const YouTubeAskOpaqueCommand freeText(u"CONT-1"_s, u"CTP-9"_s);
const YouTubeAskOpaqueCommand bare(u"CONT-1"_s);
} // namespace


void TestQuorvelRequests::bodiesAreByteExact()
{
    QCOMPARE(Builder::makePanelBootstrapBody(bare), QByteArray(R"({"continuation":"CONT-1"})"));
    QCOMPARE(Builder::makeDirectChipBody(bare, u"youchat-17"_s),
             QByteArray(R"({"continuation":"CONT-1","formData":{"inputComposerFormData":)"
                        R"({"clientMessageId":"youchat-17"}}})"));
    // The text loses its outer blanks and line feed, its inner quotes are escaped, and the offset
    // is sent as a string, not a number. As whole bodies are compared, the order of the keys is
    // fixed too.
    QCOMPARE(Builder::makeFreeTextBody(freeText, u"youchat-18"_s, u"  Why \"this\"?\n"_s, 1234567),
             QByteArray(R"({"continuation":"CONT-1","formData":{"inputComposerFormData":)"
                        R"({"clientMessageId":"youchat-18","playerOffsetMs":"1234567",)"
                        R"("userInputText":"Why \"this\"?"}}})"));
    QCOMPARE(Builder::makeFreeTextClickTrackingContext(freeText),
             QByteArray(R"({"clickTracking":{"clickTrackingParams":"CTP-9"}})"));
}

void TestQuorvelRequests::textIsEscapedAndSentAsUtf8()
{
    const QByteArray body = Builder::makeFreeTextBody(freeText, u"youchat-1"_s, u"caf\u00e9\ttab\\"_s, 0);
    QVERIFY2(body.contains("\"userInputText\":\"caf\xC3\xA9\\ttab\\\\\""), body.constData());
}

void TestQuorvelRequests::playerOffsetIsNeverNegative_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("negative") << qint64(-5) << QByteArray("0");
    QTest::newRow("zero") << qint64(0) << QByteArray("0");
    QTest::newRow("positive") << qint64(1234567) << QByteArray("1234567");
    // Sent as decimal text, the largest offset keeps all its digits; a reader that stores JSON
    // numbers as doubles would round it.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << QByteArray("9223372036854775807");
    // The smallest value has no positive counterpart in 64 bits, so this row would catch a change
    // of sign in place of a clamp to 0.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << QByteArray("0");
}

void TestQuorvelRequests::playerOffsetIsNeverNegative()
{
    QFETCH(qint64, offset);
    QFETCH(QByteArray, sent);
    // The search includes both quotes around the number, so a longer number that starts with the
    // same digits does not match.
    const QByteArray body = Builder::makeFreeTextBody(freeText, u"youchat-1"_s, u"q"_s, offset);
    QVERIFY2(body.contains("\"playerOffsetMs\":\"" + sent + "\""), body.constData());
}

void TestQuorvelRequests::clientMessageIDRule_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("valid");
    QTest::newRow("prefix and one digit") << u"youchat-1"_s << true;
    // The prefix takes 8 bytes, so 56 digits reach the limit of 64 and 57 go past it.
    QTest::newRow("64 bytes") << u"youchat-"_s + QString(56, u'7') << true;
    QTest::newRow("65 bytes") << u"youchat-"_s + QString(57, u'7') << false;
    QTest::newRow("prefix alone") << u"youchat-"_s << false;
    QTest::newRow("letter after the prefix") << u"youchat-12a"_s << false;
    QTest::newRow("blank after the prefix") << u"youchat- 12"_s << false;
    QTest::newRow("other prefix") << u"youChat-12"_s << false;
    // U+0661 is a digit to Unicode, and QChar::isDigit accepts it, so the rule has to test for 0
    // to 9 itself.
    QTest::newRow("non-ASCII digit") << u"youchat-\u0661"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestQuorvelRequests::clientMessageIDRule()
{
    QFETCH(QString, identifier);
    QFETCH(bool, valid);
    const Outcome expected = valid ? Outcome() : Outcome(QuorvelError::invalidClientMessageID);
    QUORVEL_COMPARE_OUTCOME(Builder::makeDirectChipBody(bare, identifier), expected);
    QUORVEL_COMPARE_OUTCOME(Builder::makeFreeTextBody(freeText, identifier, u"q"_s, 0), expected);
}

void TestQuorvelRequests::userInputBounds_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("valid");
    const QString thumbsUp = QString::fromUcs4(U"\U0001F44D\U0001F3FD", 2); // one character, 8 bytes
    // The Unicode line separator and the ideographic space count as blanks too, not just the ASCII
    // ones.
    QTest::newRow("blanks and line breaks only") << u" \n\t\u2028\u3000\r"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("16000 characters") << QString(16000, u'a') << true;
    // The length is measured after trimming; with its four outer blanks this text would be 16004
    // characters long.
    QTest::newRow("16000 characters inside blanks") << u"  "_s + QString(16000, u'a') + u"\n\n"_s << true;
    QTest::newRow("16001 characters") << QString(16001, u'a') << false;
    // A letter with its combining accent counts as one character, so neither UTF-16 units nor code
    // points can be used for the character limit.
    QTest::newRow("16000 combined characters")
        << u"e\u0301"_s.repeated(16000) << true; // 32000 units, 48000 bytes
    // Here one character takes 1 + 2 + 2 = 5 bytes, so the text has 80000 bytes, over the limit of
    // 65536 although its character count is allowed.
    QTest::newRow("16000 characters over the byte limit") << u"a\u0301\u0301"_s.repeated(16000) << false;
    // 8192 times 8 is exactly 65536 bytes. The next row adds one byte and fails with only 8193
    // characters.
    QTest::newRow("8192 characters of 8 bytes") << thumbsUp.repeated(8192) << true;
    QTest::newRow("65537 bytes") << thumbsUp.repeated(8192) + u"a"_s << false;
}

void TestQuorvelRequests::userInputBounds()
{
    QFETCH(QString, question);
    QFETCH(bool, valid);
    QUORVEL_COMPARE_OUTCOME(Builder::makeFreeTextBody(freeText, u"youchat-1"_s, question, 0),
                            valid ? Outcome() : Outcome(QuorvelError::invalidUserInput));
}

// The first call breaks all three rules and the next two mend one fault at a time, so the error
// that comes out shows which check runs first.
void TestQuorvelRequests::checksRunInOrder()
{
    // Identifier, then question, then command context.
    QUORVEL_EXPECT_ERROR(Builder::makeFreeTextBody(bare, u"bad"_s, QString(), 0),
                         QuorvelError::invalidClientMessageID);
    QUORVEL_EXPECT_ERROR(Builder::makeFreeTextBody(bare, u"youchat-1"_s, QString(), 0),
                         QuorvelError::invalidUserInput);
    QUORVEL_EXPECT_ERROR(Builder::makeFreeTextBody(bare, u"youchat-1"_s, u"q"_s, 0),
                         QuorvelError::missingFreeTextCommandContext);
    QUORVEL_EXPECT_ERROR(Builder::makeFreeTextClickTrackingContext(bare),
                         QuorvelError::missingFreeTextCommandContext);
    // Chips and the panel need no click-tracking context.
    QUORVEL_EXPECT_SUCCESS(Builder::makeDirectChipBody(bare, u"youchat-1"_s));
    QUORVEL_EXPECT_SUCCESS(Builder::makePanelBootstrapBody(bare));
    // An empty context is still a context.
    QUORVEL_EXPECT_SUCCESS(Builder::makeFreeTextClickTrackingContext(YouTubeAskOpaqueCommand(u"c"_s, QString())));
}

void TestQuorvelRequests::bodySizeBound()
{
    const qsizetype limit = YouTubeAskLimits::maximumRequestBodyBytes;
    QUORVEL_EXPECT_SUCCESS(Builder::validateRequestBodySize(QByteArray(limit, 'x')));
    QUORVEL_EXPECT_ERROR(Builder::validateRequestBodySize(QByteArray(limit + 1, 'x')),
                         QuorvelError::requestTooLarge);
    // A question within its own limits can still make an oversized body with a huge token.
    const YouTubeAskOpaqueCommand huge(QString(limit, u'c'), u"p"_s);
    // The token alone fills the limit, so the JSON around it takes the body over. The error shows
    // that the builder checks the size of the finished body itself.
    QUORVEL_EXPECT_ERROR(Builder::makeFreeTextBody(huge, u"youchat-1"_s, u"q"_s, 0),
                         QuorvelError::requestTooLarge);
}

void TestQuorvelRequests::messageIDsStrictlyIncrease()
{
    YouTubeAskMessageIDGenerator fixed([] { return qint64(1000); });
    // With the clock standing still, an id is one more than the last; when the clock is ahead, its
    // own value is used, as with 9000 below.
    QCOMPARE(fixed.nextMessageID(), u"youchat-1000"_s);
    QCOMPARE(fixed.nextMessageID(), u"youchat-1001"_s);
    QCOMPARE(fixed.nextMessageID(), u"youchat-1002"_s);

    qint64 now = 7000;
    // The clock reads `now` by reference, so changing the variable moves the time for the next id.
    // The variable must outlive the generator.
    YouTubeAskMessageIDGenerator movable([&now] { return now; });
    QCOMPARE(movable.nextMessageID(), u"youchat-7000"_s);
    now = 5000; // clock set back
    QCOMPARE(movable.nextMessageID(), u"youchat-7001"_s);
    now = 9000;
    QCOMPARE(movable.nextMessageID(), u"youchat-9000"_s);

    YouTubeAskMessageIDGenerator negative([] { return qint64(-42); });
    // Ids start at 1 even when the clock is below zero. A minus sign after the prefix would break
    // the rule that only digits follow it.
    QCOMPARE(negative.nextMessageID(), u"youchat-1"_s);

    // Ids pass the builder's own rule.
    YouTubeAskMessageIDGenerator wallClock;
    QUORVEL_EXPECT_SUCCESS(Builder::makeDirectChipBody(bare, wallClock.nextMessageID()));
}

void TestQuorvelRequests::playerOffsetMilliseconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("rounds up") << 12.3456 << qint64(12346);
    // 0.0025 seconds is 2.5 milliseconds, and rounding half to even would give 2.
    QTest::newRow("rounds half away from zero") << 0.0025 << qint64(3);
    QTest::newRow("rounds down") << 0.0004 << qint64(0);
    QTest::newRow("exact") << 1.5 << qint64(1500);
    QTest::newRow("not a number") << std::nan("") << qint64(0);
    // Infinity gives 0 like NaN, whereas a finite value that is too large gives the largest
    // offset.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
    QTest::newRow("negative") << -3.0 << qint64(0);
    QTest::newRow("zero") << 0.0 << qint64(0);
    // 9.3e15 seconds is 9.3e18 milliseconds, just above the 64-bit maximum of about 9.22e18.
    // Converting such a double to qint64 without a check is undefined behaviour.
    QTest::newRow("beyond 64 bits") << 9.3e15 << std::numeric_limits<qint64>::max();
    // Multiplied by 1000 this overflows to infinity, so the test for finite input must look at the
    // seconds and not at the product, or the result would be 0.
    QTest::newRow("largest finite") << std::numeric_limits<double>::max() << std::numeric_limits<qint64>::max();
}

void TestQuorvelRequests::playerOffsetMilliseconds()
{
    QFETCH(double, seconds);
    QFETCH(qint64, milliseconds);
    QCOMPARE(YouTubeAskPlayerOffset::milliseconds(seconds), milliseconds);
}
#endif

// Stands outside the Q_MOC_RUN guard, next to the include of the generated code, which knows the
// slots from their declarations alone.
QTEST_GUILESS_MAIN(TestQuorvelRequests)
#include "tst_quorvel_requests.moc"
