// One minimal input per error case, each triggering exactly that case.
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskRequestBuilder.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include "QuorvelTestSupport.h"

#include <QtCore/QSet>

#include <functional>

using namespace quorvel;

namespace errortriggers {

// Keeps a table that pairs an error case with a small piece of code meant to throw it, and runs
// the entries one at a time. The table is built once, on first use, and shared by the coverage
// test, the row builder and the test that runs a row, which refer to its entries by index. Decoder
// cases are triggered from raw bytes, parser cases from JSON decoded first, and builder cases from
// direct calls. The remaining tests check the numbering, comparison, hashing and names of the
// cases.
struct Trigger
{
    QuorvelError::Case expected;
    // Held as a callable so that nothing throws while the table is being built; the error appears
    // only when the test calls it.
    std::function<void()> run;
};

QByteArray nestedArrays(int count)
{
    // For 3 this gives `[[[]]]`. The table uses 82 levels, which is only 82 values, so the
    // structure limit it meets is the one on depth and not the budget of values.
    return QByteArray(count, '[') + QByteArray(count, ']');
}

YouTubeAskWireEnvelope decoded(const char *json)
{
    // The text given here must pass the decoder, so that the error comes from the parser call
    // around it. A decoding error would surface as the wrong case.
    return YouTubeAskWireDecoder::decode(QByteArray(json));
}

const std::vector<Trigger> &triggers()
{
    // A new error case needs an entry here, or everyCaseHasATrigger fails. An input should break
    // one rule only, so that no earlier check throws first.
    static const std::vector<Trigger> table = {
        {QuorvelError::decoderAlreadyFinished,
         [] {
             YouTubeAskWireDecoder decoder;
             decoder.append("{}");
             // This first finish has to succeed, which is why a complete document was appended;
             // the second one is the trigger.
             decoder.finish();
             decoder.finish();
         }},
        {QuorvelError::responseTooLarge,
         [] {
             YouTubeAskWireDecoder decoder;
             decoder.append(QByteArray(YouTubeAskLimits::maximumResponseBytes + 1, ' '));
         }},
        {QuorvelError::emptyResponse, [] { YouTubeAskWireDecoder::decode(""); }},
        {QuorvelError::frameTooLarge, [] { YouTubeAskWireDecoder::decode("4194305\n{}"); }},
        {QuorvelError::tooManyFrames, [] { YouTubeAskWireDecoder::decode(QByteArray("2\n{}").repeated(257)); }},
        {QuorvelError::malformedWireResponse, [] { YouTubeAskWireDecoder::decode("{"); }},
        {QuorvelError::duplicateJSONKey, [] { YouTubeAskWireDecoder::decode(R"({"a":1,"a":2})"); }},
        {QuorvelError::unsupportedJSONRoot, [] { YouTubeAskWireDecoder::decode("42"); }},
        {QuorvelError::structureLimitExceeded, [] { YouTubeAskWireDecoder::decode(nestedArrays(82)); }},
        {QuorvelError::ambiguousBootstrap,
         [] {
             // Both entries have the same target and request type and differ only in the token, so
             // nothing tells which one to use.
             YouTubeAskParser::parseBootstrap(decoded(R"([
                 {"targetId":"PAyouchat","request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":"one"},
                 {"targetId":"PAyouchat","request":"CONTINUATION_REQUEST_TYPE_GET_PANEL","token":"two"}])"));
         }},
        {QuorvelError::malformedChip,
         [] { YouTubeAskParser::parseChipsData(decoded(R"({"chipData":{}})").roots.front()); }},
        {QuorvelError::unsupportedChipDecorator,
         [] {
             YouTubeAskParser::parseChip(
                 decoded(R"({"continuation":"c","text":"Hi","navigationEndpoint":{}})").roots.front());
         }},
        {QuorvelError::malformedMessage,
         [] {
             YouTubeAskParser::parseConversation(decoded(R"({"onResponseReceivedCommands":[
                 {"appendContinuationItemsAction":{"continuationItems":[{"youChatTextMessageViewModel":{}}]}}]})"));
         }},
        {QuorvelError::invalidClientMessageID,
         [] { YouTubeAskRequestBuilder::makeDirectChipBody(YouTubeAskOpaqueCommand("c"), "youchat-"); }},
        {QuorvelError::invalidUserInput,
         [] {
             // The command has both its parts and the identifier is valid, leaving the blank
             // question as the only thing to refuse.
             YouTubeAskRequestBuilder::makeFreeTextBody(YouTubeAskOpaqueCommand("c", "p"), "youchat-1", " \n ", 0);
         }},
        {QuorvelError::requestTooLarge,
         [] {
             YouTubeAskRequestBuilder::validateRequestBodySize(
                 QByteArray(YouTubeAskLimits::maximumRequestBodyBytes + 1, 'x'));
         }},
        {QuorvelError::missingFreeTextCommandContext,
         [] { YouTubeAskRequestBuilder::makeFreeTextClickTrackingContext(YouTubeAskOpaqueCommand("c")); }},
    };
    return table;
}

} // namespace errortriggers

using errortriggers::Trigger;
using errortriggers::triggers;

class TestQuorvelErrors : public QObject
{
    Q_OBJECT

private slots:
    void everyCaseHasATrigger()
    {
        // A set counts distinct cases, so two triggers for one case cannot hide a case that has
        // none.
        QSet<int> covered;
        for (const Trigger &trigger : triggers()) {
            covered.insert(trigger.expected);
        }
        QCOMPARE(covered.size(), QuorvelError::caseCount);
    }

    void minimalInputTriggersExactlyItsCase_data()
    {
        // The column holds an index instead of the Trigger itself, which spares the struct a
        // metatype declaration.
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < triggers().size(); ++i) {
            QTest::newRow(caseName(triggers()[i].expected)) << int(i);
        }
    }

    void minimalInputTriggersExactlyItsCase()
    {
        QFETCH(int, row);
        const Trigger &trigger = triggers()[std::size_t(row)];
        QUORVEL_EXPECT_ERROR(trigger.run(), trigger.expected);
    }

    void casesKeepTheirDeclarationOrder()
    {
        // Callers and logs may rely on the index of a case.
        QCOMPARE(int(QuorvelError::decoderAlreadyFinished), 0);
        // These fixed points catch a case inserted, removed or moved before them. The check on the
        // last case fails when one is added at the end, so it must be updated together with the
        // enum.
        QCOMPARE(int(QuorvelError::malformedWireResponse), 5);
        QCOMPARE(int(QuorvelError::structureLimitExceeded), 8);
        QCOMPARE(int(QuorvelError::malformedMessage), 12);
        QCOMPARE(int(QuorvelError::missingFreeTextCommandContext), QuorvelError::caseCount - 1);
    }

    void errorsCompareAndHashByCase()
    {
        const QuorvelError chip(QuorvelError::malformedChip);
        QVERIFY(chip == QuorvelError::malformedChip);
        QVERIFY(!(chip == QuorvelError::malformedMessage));
        // Equal errors must hash alike, or a QSet or QHash could hold the same case twice.
        QCOMPARE(qHash(chip), qHash(QuorvelError(QuorvelError::malformedChip)));
        QSet<QByteArray> names;
        for (int i = 0; i < QuorvelError::caseCount; ++i) {
            // The names are stored as QByteArray so that the set compares their text; raw pointers
            // would be compared by address. The cast relies on the cases running from 0 to
            // caseCount - 1 without gaps.
            names.insert(QByteArray(caseName(QuorvelError::Case(i))));
        }
        QCOMPARE(names.size(), QuorvelError::caseCount);
        QCOMPARE(QByteArray(chip.what()), QByteArray("malformedChip"));
    }
};

QTEST_GUILESS_MAIN(TestQuorvelErrors)
#include "tst_quorvel_errors.moc"
