// Plain-JSON acceptance agrees with the public test suite, both for the strict
// reader alone and for the whole decoder.
#include <quorvel/YouTubeAskWireDecoder.h>

#include "JsonTestSuiteCases.h"
#include "QuorvelTestSupport.h"
#include "StrictJsonReader.h"

using namespace quorvel;

class TestQuorvelJsonTestSuite : public QObject
{
    Q_OBJECT

private slots:
    void plainJsonAgreement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        for (const jsontestsuite::Case &testCase : jsontestsuite::cases()) {
            QTest::newRow(testCase.name) << testCase.bytes << testCase.accepted;
        }
    }

    void plainJsonAgreement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QCOMPARE(detail::readStrictJson(bytes, detail::StrictJsonTree::build).wellFormed, accepted);

        // The decoder agrees: text that is JSON fails, if at all, only on its
        // own policy (root kind, duplicate keys, bounds); other text fails as
        // malformed, or as empty when nothing is left after the wrapping.
        const auto outcome = quorveltest::thrownCase([&] { YouTubeAskWireDecoder::decode(bytes); });
        const bool decoderAccepted = !outcome || *outcome == QuorvelError::unsupportedJSONRoot
            || *outcome == QuorvelError::duplicateJSONKey || *outcome == QuorvelError::structureLimitExceeded;
        if (!decoderAccepted) {
            QVERIFY2(*outcome == QuorvelError::malformedWireResponse || *outcome == QuorvelError::emptyResponse,
                     caseName(*outcome));
        }
        QCOMPARE(decoderAccepted, accepted);
    }

    void byteOrderMarkIsFramingNotJson()
    {
        // The suite leaves a leading byte-order mark open: plain JSON refuses
        // it, the decoder removes it before reading.
        const QByteArray bytes("\xEF\xBB\xBF{}");
        QVERIFY(!detail::readStrictJson(bytes, detail::StrictJsonTree::build).wellFormed);
        QCOMPARE(YouTubeAskWireDecoder::decode(bytes).format, YouTubeAskWireEnvelope::Format::jsonObject);
    }
};

QTEST_GUILESS_MAIN(TestQuorvelJsonTestSuite)
#include "tst_quorvel_jsontestsuite.moc"
