// The strict pass: grammar, duplicate keys, bounds and the first fault in reading order.
#include <quorvel/YouTubeAskJSONDuplicateKeyValidator.h>

#include "QuorvelTestSupport.h"
#include "StrictJsonReader.h"

using namespace quorvel;
using namespace Qt::StringLiterals;
using Outcome = std::optional<QuorvelError::Case>;

// Makes the optional usable as a test data column. The declaration belongs outside any namespace
// and before the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(Outcome)

namespace {

// nested(2, "1") gives [[1]]. With no inner text the innermost array is empty, so the number of
// brackets alone sets the depth.
QByteArray nested(int depth, const QByteArray &inner = {})
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// The tail goes in after the last element without a separator, so it brings its own comma:
// arrayOf(2, "0", ",0") gives [0,0,0], and a tail of "," leaves a trailing comma.
QByteArray arrayOf(int count, const QByteArray &element, const QByteArray &tail = {})
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        out += (i ? "," : "") + element;
    }
    return out + tail + "]";
}

// objectOf(2) gives {"k0":0,"k1":0}. The index keeps the keys distinct, so a large object tests
// the member limit without running into the duplicate rule.
QByteArray objectOf(int count, const QByteArray &tail = {})
{
    QByteArray out = "{";
    for (int i = 0; i < count; ++i) {
        out += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    }
    return out + tail + "}";
}

// An array of `groups` arrays of `perGroup` numbers: 1 + groups + groups * perGroup values.
QByteArray groupedValues(int groups, int perGroup)
{
    // For example, 2 groups of 3 make 1 + 2 + 6 = 9 values.
    return arrayOf(groups, arrayOf(perGroup, "0"));
}

// The same count with objects, whose keys must not count as values.
QByteArray groupedMembers(int groups, int perGroup)
{
    return arrayOf(groups, objectOf(perGroup));
}

} // namespace

class TestQuorvelStrictJson : public QObject
{
    Q_OBJECT

private slots:
    void validate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Outcome>("expected");
        // An empty outcome means that validation reports no error.
        const Outcome ok;
        const Outcome malformed = QuorvelError::malformedWireResponse;
        const Outcome duplicate = QuorvelError::duplicateJSONKey;
        const Outcome limit = QuorvelError::structureLimitExceeded;

        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"a":2})") << duplicate;
        QTest::newRow("key repeated through an escape") << QByteArray(R"({"a":1,"\u0061":2})") << duplicate;
        // One key is U+00E9 and the other is e followed by U+0301. They are canonically equivalent
        // and count as the same key although their bytes differ.
        QTest::newRow("precomposed and decomposed key")
            << QByteArray("{\"\xC3\xA9\":1,\"e\xCC\x81\":2}") << duplicate;
        QTest::newRow("astral key escaped and plain")
            << QByteArray("{\"\xF0\x9F\x98\x80\":1,\"\\ud83d\\ude00\":2}") << duplicate;
        QTest::newRow("keys differing in case") << QByteArray(R"({"a":1,"A":2})") << ok;
        // Keys are tracked per object. Neither a sibling nor an object nested under the same key
        // is a repetition.
        QTest::newRow("same key in two objects") << QByteArray(R"([{"a":1},{"a":{"a":2}}])") << ok;

        // Counting the root as depth 0, the deepest allowed value sits at depth 80. The innermost
        // of 81 arrays is there, and an 82nd goes one too deep.
        QTest::newRow("81 nested arrays") << nested(81) << ok;
        QTest::newRow("82 nested arrays") << nested(82) << limit;
        // A scalar takes a level of its own. Inside 80 arrays the number is at depth 80, inside 81
        // it is at 81 and exceeds the limit.
        QTest::newRow("number in 80 arrays") << nested(80, "1") << ok;
        QTest::newRow("number in 81 arrays") << nested(81, "1") << limit;
        QTest::newRow("deep objects") << QByteArray("{\"a\":").repeated(81) + "1" + QByteArray(81, '}') << limit;

        QTest::newRow("2048 elements") << arrayOf(2048, "0") << ok;
        QTest::newRow("2049 elements") << arrayOf(2049, "0") << limit;
        // The comma after element 2048 already announces another one, so the limit is reported
        // before the bracket reveals the grammar fault.
        QTest::newRow("2048 elements and a trailing comma") << arrayOf(2048, "0", ",") << limit;
        QTest::newRow("2048 members") << objectOf(2048) << ok;
        QTest::newRow("2049 members") << objectOf(2049) << limit;

        // 1 + 123 + 123 * 812 = 100000 values.
        QTest::newRow("100000 values") << groupedValues(123, 812) << ok;
        // The groups alone make up the 100000 values of the row above, and the tail adds one more
        // to the outer array. That array has 124 elements, far below its own limit, so the total
        // is what fails.
        QTest::newRow("100001 values") << arrayOf(123, arrayOf(812, "0"), ",0") << limit;
        // Counting the 99876 keys as well would nearly double the total and exceed the limit.
        QTest::newRow("keys are not values") << groupedMembers(123, 812) << ok;

        QTest::newRow("leading zero") << QByteArray("[01]") << malformed;
        QTest::newRow("lone minus") << QByteArray("[-]") << malformed;
        QTest::newRow("minus at the end") << QByteArray("[-") << malformed;
        QTest::newRow("trailing full stop") << QByteArray("[1.]") << malformed;
        QTest::newRow("leading full stop") << QByteArray("[.5]") << malformed;
        QTest::newRow("exponent without digits") << QByteArray("[1e]") << malformed;
        QTest::newRow("signed exponent without digits") << QByteArray("[1e+]") << malformed;
        QTest::newRow("leading plus") << QByteArray("[+1]") << malformed;
        QTest::newRow("minus zero") << QByteArray("[-0]") << ok;
        QTest::newRow("zero point five") << QByteArray("[0.5]") << ok;
        QTest::newRow("upper-case exponent with plus") << QByteArray("[1E+2]") << ok;
        QTest::newRow("negative exponent") << QByteArray("[1e-2]") << ok;
        QTest::newRow("integer beyond 64 bits") << QByteArray("[123456789012345678901234567890]") << ok;
        // A number too small for a double is accepted as zero, whereas one too large is refused,
        // since it has no finite value.
        QTest::newRow("underflow to zero") << QByteArray("[1e-400]") << ok;
        QTest::newRow("overflow past double") << QByteArray("[1e400]") << malformed;
        // No exponent is needed to overflow: 400 nines are close to 1e400, and the largest double
        // is about 1.8e308.
        QTest::newRow("long mantissa overflow") << QByteArray("[") + QByteArray(400, '9') + "]" << malformed;

        QTest::newRow("raw tab in string") << QByteArray("[\"a\tb\"]") << malformed;
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u12"])") << malformed;
        QTest::newRow("unknown escape") << QByteArray(R"(["\x"])") << malformed;
        QTest::newRow("backslash at the end") << QByteArray("[\"\\") << malformed;
        QTest::newRow("lone high surrogate") << QByteArray(R"(["\ud800"])") << malformed;
        QTest::newRow("lone low surrogate") << QByteArray(R"(["\udc00"])") << malformed;
        // The second escape is valid by itself, but a high surrogate must be followed by a low
        // one.
        QTest::newRow("high surrogate and a letter") << QByteArray(R"(["\ud800\u0041"])") << malformed;
        QTest::newRow("surrogate pair") << QByteArray(R"(["\ud83d\ude00"])") << ok;
        // These bytes are the slash stretched to two bytes. UTF-8 allows just the shortest form.
        QTest::newRow("overlong encoding") << QByteArray("[\"\xC0\xAF\"]") << malformed;
        // Decoded mechanically, these bytes give U+D800, a surrogate, which UTF-8 may not encode.
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << malformed;
        // The bytes would stand for U+110000, the first value past the Unicode range.
        QTest::newRow("beyond U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]") << malformed;
        QTest::newRow("cut sequence") << QByteArray("[\"\xE2\x82\"]") << malformed;
        // The escape is legal although a raw zero byte in a string is not, so decoded strings can
        // contain U+0000 and must be handled by length.
        QTest::newRow("escaped NUL") << QByteArray(R"(["\u0000"])") << ok;

        QTest::newRow("empty object then a letter") << QByteArray("{}x") << malformed;
        QTest::newRow("empty object then blanks") << QByteArray("{}  \r\n\t ") << ok;
        // JSON knows four whitespace characters: space, tab, line feed and carriage return.
        QTest::newRow("form feed is no whitespace") << QByteArray("[\f]") << malformed;
        QTest::newRow("no-break space is no whitespace") << QByteArray("[\xC2\xA0]") << malformed;
        QTest::newRow("literal cut short") << QByteArray("[tru]") << malformed;
        QTest::newRow("literal in capitals") << QByteArray("[True]") << malformed;
        QTest::newRow("empty document") << QByteArray("") << malformed;
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})") << malformed;
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << malformed;
        QTest::newRow("mismatched close") << QByteArray("[}") << malformed;
        QTest::newRow("scalar root") << QByteArray("\"text\"") << ok;

        // The first fault in reading order wins, whatever follows it.
        QTest::newRow("duplicate before a grammar fault") << QByteArray(R"({"a":1,"a":2,})") << duplicate;
        // The number 01 breaks the grammar before the second key is reached.
        QTest::newRow("grammar fault before a duplicate") << QByteArray(R"({"a":01,"a":2})") << malformed;
        // The 82nd bracket exceeds the depth limit, well before the x is read.
        QTest::newRow("depth before a grammar fault") << QByteArray(100, '[') + "x" << limit;
        // The repetition is known once the second key has been read, so it comes ahead of the
        // depth fault in that key's value.
        QTest::newRow("duplicate before a depth fault")
            << QByteArray(R"({"a":0,"a":)") + nested(90) + "}" << duplicate;
        QTest::newRow("depth before a duplicate")
            << QByteArray(R"({"b":)") + nested(90) + R"(,"a":0,"a":1})" << limit;
    }

    void validate()
    {
        QFETCH(QByteArray, json);
        QFETCH(Outcome, expected);
        QUORVEL_COMPARE_OUTCOME(YouTubeAskJSONDuplicateKeyValidator::validate(json), expected);
    }

    void veryDeepNestingIsReadWithoutRecursion()
    {
        // A million levels would overflow any recursive reader's stack.
        const QByteArray deep = nested(1000000);
        QUORVEL_EXPECT_ERROR(YouTubeAskJSONDuplicateKeyValidator::validate(deep), QuorvelError::structureLimitExceeded);
        // Exceeding the depth limit does not end the grammar check. The reader goes on to the last
        // bracket and still reports the document as well formed.
        const detail::StrictJsonDocument document = detail::readStrictJson(deep, detail::StrictJsonTree::build);
        QVERIFY(document.wellFormed);
        // With no closing brackets the input ends while a million arrays are open, which has to be
        // noticed without recursion too.
        QVERIFY(!detail::readStrictJson(QByteArray(1000000, '['), detail::StrictJsonTree::build).wellFormed);
    }

    void treeHoldsDecodedValues()
    {
        // Plain literals: the meta-object compiler misreads backslashes in raw strings.
        const QByteArray json = "{\"s\":\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\","
                                "\"n\":[-0,1.5e3,12345678901234567890],"
                                "\"t\":true,\"f\":false,\"z\":null,\"k\\u00e9y\":{}}";
        const detail::StrictJsonDocument document = detail::readStrictJson(json, detail::StrictJsonTree::build);
        QVERIFY(document.wellFormed);
        QVERIFY(!document.policyFault);
        // The ten are the root, s, n and its three numbers, t, f, z and the empty object under the
        // last key. Keys are not counted.
        QCOMPARE(document.valueCount, 10);
        const YouTubeAskJSONValue &root = document.root;
        QCOMPARE(root[u"s"]->stringValue(), std::optional<QString>(u"a\"\\/\b\f\n\r\t\u00e9"_s
                                                                     + QString::fromUcs4(U"\U0001F600", 1)));
        const auto &numbers = *root[u"n"]->arrayValue();
        // Negative zero compares equal to zero, so the sign bit is the way to tell that the minus
        // was kept.
        QVERIFY(std::signbit(*numbers[0].numberValue()));
        QCOMPARE(*numbers[1].numberValue(), 1500.0);
        // This integer is larger than a signed 64-bit type can hold. It is expected as the nearest
        // double, the same rounding the literal here goes through.
        QCOMPARE(*numbers[2].numberValue(), 12345678901234567890.0);
        QCOMPARE(root[u"t"]->boolValue(), std::optional<bool>(true));
        QCOMPARE(root[u"f"]->boolValue(), std::optional<bool>(false));
        QVERIFY(root[u"z"]->isNull());
        QVERIFY(root[u"k\u00e9y"]->isObject());
    }

    void leadingZeroWidthNoBreakSpaceIsKept()
    {
        // U+FEFF inside a document is a character like any other, escaped or raw.
        const QByteArray json = "{\"\\ufeffa\":\"\xEF\xBB\xBF\",\"a\":2}";
        const detail::StrictJsonDocument document = detail::readStrictJson(json, detail::StrictJsonTree::build);
        QVERIFY(document.wellFormed && !document.policyFault);
        // If U+FEFF were dropped, both keys would read as a and collide, leaving fewer than two
        // members.
        QCOMPARE(document.root.objectValue()->size(), 2u);
        // The value consists of nothing but a raw U+FEFF, so a decoder that strips a leading one
        // would return an empty string.
        QCOMPARE(document.root[u"\ufeffa"]->stringValue(), std::optional<QString>(u"\ufeff"_s));
        QCOMPARE(document.root[u"a"]->numberValue(), std::optional<double>(2));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestQuorvelStrictJson)
#include "tst_quorvel_strictjson.moc"
