// The wire decoder: wrapping, framing, limits and the decoder's life cycle.
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include "QuorvelTestSupport.h"

using namespace quorvel;
using Format = YouTubeAskWireEnvelope::Format;
using Outcome = std::optional<QuorvelError::Case>;

// Feeds byte strings to YouTubeAskWireDecoder and compares either the error case it throws or the
// envelope it returns. The table in framing_data pairs a body with its outcome and framing runs it
// row by row, while the bounds tests build large bodies with the helpers below and try a limit and
// the step past it. The static decode takes a whole body in one call; the last tests drive a
// decoder object by hand, appending first and then finishing once. Outcome and Format are declared
// as metatypes here, outside the namespaces, so that the tables can use them as column types.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Format)

namespace {

// The size tests use this value and one more than it, so they follow a change of the limit. The
// row with the literal 4194305 in framing_data does not, and has to be edited along with it.
constexpr qsizetype frameLimit = YouTubeAskLimits::maximumFrameBytes;

// A JSON array holding one string, exactly `size` bytes long.
QByteArray paddedDocument(qsizetype size)
{
    // The brackets and quotes take 4 bytes, so `size` must be at least 4. The filler needs no
    // escaping, which keeps the length exact.
    return "[\"" + QByteArray(size - 4, 'x') + "\"]";
}

// An array of `count` values (itself included) that stays within the entry bound.
QByteArray documentOfValues(int count)
{
    // The outer array is one value and so is an inner array, so an inner array of n zeros uses n +
    // 1 of the count. For 40000, 39999 are left after the outer array: 19 inner arrays of 2000
    // zeros use 38019, and a last one of 1979 zeros uses the other 1980.
    QByteArray out = "[";
    int remaining = count - 1;
    bool first = true;
    while (remaining > 0) {
        // One value is set aside for the inner array itself. With a single value left, `inner` is
        // 0 and an empty array makes up the count.
        const int inner = std::min(remaining - 1, 2000);
        out += first ? "[" : ",[";
        first = false;
        for (int i = 0; i < inner; ++i) {
            out += i ? ",0" : "0";
        }
        out += "]";
        remaining -= inner + 1;
    }
    return out + "]";
}

QByteArray lengthPrefixed(const QByteArray &frame)
{
    // The length covers the frame alone, not its own digits or line feed. Nothing is written after
    // the frame, so in repeated copies the next length starts right behind a closing bracket.
    return QByteArray::number(frame.size()) + "\n" + frame;
}

} // namespace

// Qt Test calls the private slots by itself and pairs a slot with the one of the same name ending
// in _data, running it once per row. Slots share no state: a test that needs a decoder object
// makes its own, because one cannot be used again after finish.
class TestQuorvelDecoder : public QObject
{
    Q_OBJECT

private slots:
    void framing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Outcome>("expected");
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("roots");
        QTest::addColumn<bool>("prefix");
        // An empty optional means that no error is expected. In rows that expect an error, the
        // last three columns are only fillers, since framing does not compare them.
        const Outcome ok;
        const Outcome malformed = QuorvelError::malformedWireResponse;
        const Outcome empty = QuorvelError::emptyResponse;
        const Outcome root = QuorvelError::unsupportedJSONRoot;

        QTest::newRow("empty body") << QByteArray() << empty << Format::jsonObject << 0 << false;
        // Byte-order mark, blanks and guard are all taken off before the decoder looks for
        // content, so what is left here is empty rather than malformed.
        QTest::newRow("only wrapping") << QByteArray("\xEF\xBB\xBF \n)]}'") << empty << Format::jsonObject << 0 << false;
        QTest::newRow("only wrapping and comma") << QByteArray(")]}',\n ") << empty << Format::jsonObject << 0 << false;
        QTest::newRow("guard, comma, line feed, object")
            << QByteArray(")]}',\n{\"a\":1}") << ok << Format::jsonObject << 1 << true;
        QTest::newRow("loop guard") << QByteArray("for(;;);{}") << ok << Format::jsonObject << 1 << true;
        QTest::newRow("while guard") << QByteArray(" while(1);[1]") << ok << Format::jsonArray << 1 << true;
        QTest::newRow("guard after other text") << QByteArray("x)]}'{}") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("second guard stays") << QByteArray(")]}')]}'{}") << malformed << Format::jsonObject << 0 << false;
        // A comma is dropped only as part of a guard, as in the rows above; alone it is ordinary
        // text that is not JSON.
        QTest::newRow("comma without guard") << QByteArray(",{}") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << ok << Format::jsonObject << 1 << false;
        // The mark counts as wrapping only at the very start of the body. Blanks before it turn it
        // into content.
        QTest::newRow("byte-order mark after blanks")
            << QByteArray(" \xEF\xBB\xBF{}") << malformed << Format::jsonObject << 0 << false;

        QTest::newRow("array") << QByteArray(" [1,2] \n") << ok << Format::jsonArray << 1 << false;
        // Digits are read as a frame length only when a line break ends them, so this is a JSON
        // number and fails on its root kind.
        QTest::newRow("bare number") << QByteArray("42") << root << Format::jsonObject << 0 << false;
        QTest::newRow("bare string") << QByteArray("\"x\"") << root << Format::jsonObject << 0 << false;
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"a":2})") << Outcome(QuorvelError::duplicateJSONKey)
                                      << Format::jsonObject << 0 << false;
        // Text the reader refuses never reaches the strict pass's own faults.
        QTest::newRow("repeated key, then a grammar fault")
            << QByteArray(R"({"a":1,"a":2,})") << malformed << Format::jsonObject << 0 << false;

        QTest::newRow("length frame") << QByteArray("2\n{}") << ok << Format::lengthPrefixedJSON << 1 << false;
        QTest::newRow("length frame after CR LF") << QByteArray("2\r\n{}") << ok << Format::lengthPrefixedJSON << 1 << false;
        QTest::newRow("length frame after CR") << QByteArray("2\r{}") << ok << Format::lengthPrefixedJSON << 1 << false;
        QTest::newRow("blank lines between frames")
            << QByteArray("2\n{}\n\n\r\n3\n[1]\n") << ok << Format::lengthPrefixedJSON << 2 << false;
        QTest::newRow("leading zeros") << QByteArray("0002\n{}") << ok << Format::lengthPrefixedJSON << 1 << false;
        QTest::newRow("blanks after the length") << QByteArray("2 \t\n{}") << ok << Format::lengthPrefixedJSON << 1 << false;
        QTest::newRow("guarded length frame")
            << QByteArray(")]}'\n2\n[]") << ok << Format::lengthPrefixedJSON << 1 << true;
        // A length of 0 is refused outright, not taken as an empty frame.
        QTest::newRow("zero length") << QByteArray("0\n{}") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("length past the end") << QByteArray("5\n{}") << malformed << Format::jsonObject << 0 << false;
        // 4194305 is 4 MiB plus one. Only 2 bytes follow, yet the error is not the malformed one
        // of the row above, so the limit has to be checked before the length is compared with the
        // bytes at hand.
        QTest::newRow("length over the frame limit")
            << QByteArray("4194305\n{}") << Outcome(QuorvelError::frameTooLarge) << Format::jsonObject << 0 << false;
        QTest::newRow("digits with a blank inside") << QByteArray("1 2\n{}") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("text after a frame") << QByteArray("2\n{}x") << malformed << Format::jsonObject << 0 << false;
        // The 5 has no line break after it, so it is not a complete length, and the good first
        // frame does not rescue the response.
        QTest::newRow("unterminated second length")
            << QByteArray("2\n{}\n5") << malformed << Format::jsonObject << 0 << false;
        // The root rule holds inside a frame too: the 2 bytes are valid JSON but neither an object
        // nor an array.
        QTest::newRow("frame of a scalar") << QByteArray("2\n42") << root << Format::jsonObject << 0 << false;
        QTest::newRow("frame that is not JSON") << QByteArray("2\n{x") << malformed << Format::jsonObject << 0 << false;

        QTest::newRow("two lines") << QByteArray("{}\n[]") << ok << Format::newlineDelimitedJSON << 2 << false;
        QTest::newRow("lines with CR LF and blanks")
            << QByteArray("{}\r\n\n  \n[1]\r\n") << ok << Format::newlineDelimitedJSON << 2 << false;
        QTest::newRow("two objects on one line") << QByteArray("{} {}") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("line of a scalar") << QByteArray("{}\n42") << root << Format::jsonObject << 0 << false;
        QTest::newRow("line that is not JSON") << QByteArray("{}\n{") << malformed << Format::jsonObject << 0 << false;
        QTest::newRow("line with a repeated key")
            << QByteArray("{}\n{\"a\":1,\"a\":2}") << Outcome(QuorvelError::duplicateJSONKey) << Format::jsonObject
            << 0 << false;
        // Line breaks inside one document do not make it newline-delimited; the body counts as a
        // single object.
        QTest::newRow("document split across lines")
            << QByteArray("{\n\"a\": [1,\n2]\n}") << ok << Format::jsonObject << 1 << false;
    }

    void framing()
    {
        QFETCH(QByteArray, body);
        QFETCH(Outcome, expected);
        QFETCH(Format, format);
        QFETCH(int, roots);
        QFETCH(bool, prefix);
        std::optional<YouTubeAskWireEnvelope> envelope;
        // The optional lets the result be assigned inside the macro's expression and read
        // afterwards. It holds a value only if decode returned, hence the test of `expected`
        // before it is dereferenced.
        QUORVEL_COMPARE_OUTCOME(envelope = YouTubeAskWireDecoder::decode(body), expected);
        if (!expected) {
            QCOMPARE(envelope->format, format);
            QCOMPARE(envelope->frameCount(), roots);
            QCOMPARE(envelope->hadXSSIPrefix, prefix);
            for (const YouTubeAskJSONValue &value : envelope->roots) {
                QVERIFY(value.isObject() || value.isArray());
            }
        }
    }

    void rootsKeepTheirOrderAndContent()
    {
        // The 7 directly after `[1]` is the length of the second frame, whose text is 7 bytes
        // long. No separator is needed because the first length says where its frame ends.
        const auto envelope = YouTubeAskWireDecoder::decode("3\n[1]7\n{\"a\":2}");
        QCOMPARE(envelope.format, Format::lengthPrefixedJSON);
        QCOMPARE(envelope.roots.size(), 2u);
        QCOMPARE(envelope.roots[0].arrayValue()->front().numberValue(), std::optional<double>(1));
        QCOMPARE((*envelope.roots[1][u"a"]).numberValue(), std::optional<double>(2));
    }

    void frameCountBounds_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<Format>("format");
        QTest::newRow("length-prefixed") << QByteArray("2\n{}") << Format::lengthPrefixedJSON;
        QTest::newRow("newline-delimited") << QByteArray("{}\n") << Format::newlineDelimitedJSON;
    }

    void frameCountBounds()
    {
        QFETCH(QByteArray, unit);
        QFETCH(Format, format);
        // The blanks at the end must not count as frame 257, or the largest allowed response would
        // be refused.
        const auto envelope = YouTubeAskWireDecoder::decode(unit.repeated(256) + " \n");
        QCOMPARE(envelope.format, format);
        QCOMPARE(envelope.frameCount(), 256);
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode(unit.repeated(257)), QuorvelError::tooManyFrames);
    }

    void documentSizeBounds()
    {
        QCOMPARE(YouTubeAskWireDecoder::decode(paddedDocument(frameLimit)).format, Format::jsonArray);
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode(paddedDocument(frameLimit + 1)),
                             QuorvelError::frameTooLarge);

        // The body is longer than the limit by its length line, which must not be counted against
        // the frame.
        const auto framed = YouTubeAskWireDecoder::decode(lengthPrefixed(paddedDocument(frameLimit)));
        QCOMPARE(framed.format, Format::lengthPrefixedJSON);

        // Lines: one at the limit passes, a longer one fails before any reading.
        const QByteArray atLimit = paddedDocument(frameLimit);
        // This body is 3 bytes over the limit in total, so the bound has to apply to a line and
        // not to the body as a whole.
        QCOMPARE(YouTubeAskWireDecoder::decode(atLimit + "\n[]").format, Format::newlineDelimitedJSON);
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode(paddedDocument(frameLimit + 1) + "\n[]"),
                             QuorvelError::frameTooLarge);
        // The long line comes second here, so checking the first line alone would not be enough.
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode("[]\n" + paddedDocument(frameLimit + 1)),
                             QuorvelError::frameTooLarge);
    }

    void valueBudgetSpansTheWholeResponse()
    {
        const QByteArray document = documentOfValues(40000);
        QCOMPARE(YouTubeAskWireDecoder::decode(document).format, Format::jsonArray);
        // One document of 40000 values passes by itself, but three make 120000. The count must
        // therefore run on from document to document instead of starting again; the next check
        // asks the same of length-prefixed frames.
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode(document + "\n" + document + "\n" + document),
                             QuorvelError::structureLimitExceeded);
        QUORVEL_EXPECT_ERROR(
            YouTubeAskWireDecoder::decode(lengthPrefixed(document).repeated(3)), QuorvelError::structureLimitExceeded);
        // Exactly the budget across documents still passes.
        const auto envelope = YouTubeAskWireDecoder::decode(documentOfValues(50000) + "\n" + documentOfValues(50000));
        QCOMPARE(envelope.frameCount(), 2);
        // Two times 50000 is the budget of 100000 values, and the single extra value here goes
        // over it.
        QUORVEL_EXPECT_ERROR(YouTubeAskWireDecoder::decode(documentOfValues(50000) + "\n" + documentOfValues(50001)),
                             QuorvelError::structureLimitExceeded);
    }

    void responseSizeBound()
    {
        const qsizetype limit = YouTubeAskLimits::maximumResponseBytes;
        YouTubeAskWireDecoder decoder;
        // The braces and their blanks fill half the limit and the next append the other half, so
        // one more byte is the first to go over.
        decoder.append("{}" + QByteArray(limit / 2 - 2, ' '));
        decoder.append(QByteArray(limit / 2, ' '));
        QUORVEL_EXPECT_ERROR(decoder.append("x"), QuorvelError::responseTooLarge);
        // The refused byte was not kept.
        QCOMPARE(decoder.finish().format, Format::jsonObject);
    }

    void finishedDecoderRefusesEverything()
    {
        YouTubeAskWireDecoder decoder;
        decoder.append("{}");
        QCOMPARE(decoder.finish().frameCount(), 1);
        QUORVEL_EXPECT_ERROR(decoder.finish(), QuorvelError::decoderAlreadyFinished);
        QUORVEL_EXPECT_ERROR(decoder.append("{}"), QuorvelError::decoderAlreadyFinished);

        YouTubeAskWireDecoder failing;
        failing.append("{");
        // A finish that throws also ends the decoder's life: the second call reports
        // decoderAlreadyFinished, not the first error again.
        QUORVEL_EXPECT_ERROR(failing.finish(), QuorvelError::malformedWireResponse);
        QUORVEL_EXPECT_ERROR(failing.finish(), QuorvelError::decoderAlreadyFinished);
    }

    void bytesMayArriveInPieces()
    {
        YouTubeAskWireDecoder decoder;
        const QByteArray body = ")]}'\n{\"a\":[\"\xC3\xA9\"]}";
        // Single bytes split both the guard and the two-byte é across calls, so neither can be
        // recognised within one piece. The view points at the loop variable and is valid for this
        // pass only.
        for (const char byte : body) {
            decoder.append(QByteArrayView(&byte, 1));
        }
        const auto envelope = decoder.finish();
        QVERIFY(envelope.hadXSSIPrefix);
        QCOMPARE(envelope.roots.front()[u"a"]->arrayValue()->front().stringValue(),
                 std::optional<QString>(QStringLiteral("\u00e9")));
    }
};

// Runs on a QCoreApplication, so no display is needed. The include below brings in the meta-object
// code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestQuorvelDecoder)
#include "tst_quorvel_decoder.moc"
