/*
 * Tests the JSON layer in both directions: JsonDocument parses text and hands out JsonValue views
 * for reading, while toCompactJson and appendJsonNumber write Qt values back as text. Reading is
 * checked for absent values, paths, scalars, integer limits, iteration order, bad input and the
 * lifetime of views. Writing is checked mostly by round trips, where written text is parsed,
 * converted with toQJsonValue and written again to the same bytes. Most tests parse a small
 * literal, several of them the shared sample, and the last one compares a large stored response
 * with Qt's own parser.
 */
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ModelJson.h"
#include "models/Song.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace tamro;

using JsonRead = std::function<JsonValue(const JsonValue &)>;
// Qt Test can only keep a type in a data column if the meta-type system knows it. With this a row
// can hold a whole read expression, which the test later runs on the parsed sample.
Q_DECLARE_METATYPE(JsonRead)

namespace {

QByteArray utf8Of(std::string_view text)
{
    // The length is passed on because a view need not end in a nul and may contain one: "a\0b" has
    // to arrive as three bytes.
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Every element or member as minified text, in iteration order.
QList<QByteArray> elementTexts(const JsonValue &array)
{
    QList<QByteArray> out;
    for (const JsonValue element : array.elements())
        out.append(element.toJson());
    return out;
}

QList<QByteArray> memberTexts(const JsonValue &object)
{
    QList<QByteArray> out;
    // Key and value are joined into one text, so a single list comparison checks names, values and
    // order. A null under an empty key shows up as "=null".
    for (auto [key, value] : object.members())
        out.append(utf8Of(key) + '=' + value.toJson());
    return out;
}

// The tests refer to places in this text by position. The list has seven entries, so index 7 is
// the first one past the end and index 3 is the string; adding or moving entries changes what
// those rows test.
const char *const kSample = R"({
  "contents": {
    "tabs": [
      {"tabRenderer": {"title": "Home", "content": {"id": 7}}},
      {"tabRenderer": {"title": "Explore", "selected": true}}
    ],
    "empty": {},
    "nothing": null
  },
  "list": [10, [20, 21], {"k": "v"}, "s", 1.5, null, false]
})";

} // namespace

// Each _data slot fills the table for the slot it is named after, and Qt Test runs that slot once
// per row. The names have to stay paired, or QFETCH finds no data.
class TestJsonValue : public QObject
{
    Q_OBJECT

private slots:
    void missingOrMistypedReadsAsAbsent_data();
    void missingOrMistypedReadsAsAbsent();
    void pathReads_data();
    void pathReads();
    void scalarKinds_data();
    void scalarKinds();
    void integerReads_data();
    void integerReads();
    void iterationFollowsDocumentOrder();
    void sizeCountsPastSimdjsonsSaturatedCount();
    void invalidInput_data();
    void invalidInput();
    void parseOverloadsAgree();
    void viewsSurviveMovingTheDocument();
    void toJsonIsMinifiedAndReparses();
    void compactWriting_data();
    void compactWriting();
    void orderedObjectsKeepInsertionOrder();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
    void nonFiniteNumbersAreNotWrittenAsNumbers();
    void songWithAHugeDurationSurvivesItsRoundTrip();
    void loneSurrogatesAreWrittenAsValidText();
    void toQJsonValueConvertsDeeply();
    void realResponse();
};

void TestJsonValue::missingOrMistypedReadsAsAbsent_data()
{
    QTest::addColumn<JsonRead>("read");
    // The rows below each arrive at nothing by a different route, and the test expects the same
    // behaviour from all of them.
    QTest::newRow("missing key") << JsonRead([](const JsonValue &r) { return r["missing"]; });
    QTest::newRow("key on array") << JsonRead([](const JsonValue &r) { return r["list"]["k"]; });
    QTest::newRow("index on object") << JsonRead([](const JsonValue &r) { return r["contents"][0]; });
    QTest::newRow("index on string") << JsonRead([](const JsonValue &r) { return r["list"][3][0]; });
    // The null itself is present, but it has no members, so a step into it gives an absent value.
    QTest::newRow("key on null") << JsonRead([](const JsonValue &r) { return r.path("contents", "nothing", "x"); });
    QTest::newRow("index past end") << JsonRead([](const JsonValue &r) { return r["list"][7]; });
    // A negative index does not count from the end; it is simply out of range.
    QTest::newRow("negative index") << JsonRead([](const JsonValue &r) { return r["list"][-1]; });
    // The largest 64-bit value would turn into -1 in a signed conversion, and it must not wrap
    // round to a real element.
    QTest::newRow("huge unsigned index")
        << JsonRead([](const JsonValue &r) { return r.path("list", std::numeric_limits<quint64>::max()); });
    // The path goes on after its first step has failed, so the later steps have to accept an
    // absent value.
    QTest::newRow("through an absent step")
        << JsonRead([](const JsonValue &r) { return r.path("missing", 0, "title"); });
    QTest::newRow("default constructed") << JsonRead([](const JsonValue &) { return JsonValue(); });
}

void TestJsonValue::missingOrMistypedReadsAsAbsent()
{
    QFETCH(JsonRead, read);
    // The document has to stay in scope for the whole test, since the value read from it is a view
    // into its data.
    const JsonDocument doc = JsonDocument::parse(kSample);
    QVERIFY(doc.isValid());
    const JsonValue v = read(doc.root());

    QVERIFY(!v.exists());
    QVERIFY(!v);
    // Absent is not null. A JSON null answers true to isNull(), an absent value to none of the
    // kind checks.
    QVERIFY(!v.isNull() && !v.isObject() && !v.isArray() && !v.isString() && !v.isNumber() && !v.isBool());
    QVERIFY(!v.string());
    QCOMPARE(v.toString(QStringLiteral("fallback")), QStringLiteral("fallback"));
    QVERIFY(v.stringView().empty());
    QVERIFY(!v.integer());
    QVERIFY(!v.number());
    QVERIFY(!v.boolean());
    // The two calls pass different defaults, so the result has to be the caller's default and not
    // a fixed false.
    QCOMPARE(v.toBool(true), true);
    QCOMPARE(v.toBool(), false);
    QCOMPARE(v.size(), 0);
    QVERIFY(v.elements().empty());
    QVERIFY(v.members().empty());
    QVERIFY(v.keys().empty());
    QVERIFY(!v.contains("title"));
    // An absent value writes as empty text, while a JSON null writes as "null"; that tells the two
    // apart in text form.
    QVERIFY(v.toJson().isEmpty());
    // Reading on from an absent value is allowed and stays absent, so long chains need one check
    // at the end and not one per step.
    QVERIFY(!v["x"].exists());
    QVERIFY(!v[0].exists());
}

void TestJsonValue::pathReads_data()
{
    QTest::addColumn<JsonRead>("read");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("path through objects and arrays")
        << JsonRead([](const JsonValue &r) { return r.path("contents", "tabs", 0, "tabRenderer", "content"); })
        << QByteArray(R"({"id":7})");
    QTest::newRow("at with an initializer list")
        << JsonRead([](const JsonValue &r) { return r.at({"contents", "tabs", 1, "tabRenderer", "title"}); })
        << QByteArray(R"("Explore")");
    QTest::newRow("subscripts with literals") << JsonRead([](const JsonValue &r) {
        return r["contents"]["tabs"][1]["tabRenderer"]["selected"];
    }) << QByteArray("true");
    // Index 1 of the list is [20, 21] and index 1 of that is 21. The mixed integer types also make
    // sure that the subscripts compile without ambiguity.
    QTest::newRow("unsigned and 64-bit indices") << JsonRead([](const JsonValue &r) {
        return r["list"][std::size_t(1)][qint64(1)];
    }) << QByteArray("21");
    // Keys of all three string kinds and an unsigned index can be mixed in one call.
    QTest::newRow("std::string and string_view keys") << JsonRead([](const JsonValue &r) {
        const std::string key = "contents";
        return r.path(key, std::string_view("tabs"), 0u, "tabRenderer", "title");
    }) << QByteArray(R"("Home")");
    QTest::newRow("null is present") << JsonRead([](const JsonValue &r) { return r.path("contents", "nothing"); })
                                     << QByteArray("null");
    // With no steps, path() returns the value it was called on.
    QTest::newRow("empty path is the value itself")
        << JsonRead([](const JsonValue &r) { return r.path("contents", "empty").path(); }) << QByteArray("{}");
}

void TestJsonValue::pathReads()
{
    QFETCH(JsonRead, read);
    QFETCH(QByteArray, expected);
    const JsonDocument doc = JsonDocument::parse(kSample);
    const JsonValue v = read(doc.root());
    QVERIFY(v.exists());
    QCOMPARE(v.toJson(), expected);
}

void TestJsonValue::scalarKinds_data()
{
    QTest::addColumn<QByteArray>("json");
    // This names the one kind check that must answer true; the test expects false from the other
    // five.
    QTest::addColumn<QString>("kind");
    // The variant stays invalid for null, arrays and objects, which have no scalar to compare.
    QTest::addColumn<QVariant>("scalar");

    QTest::newRow("null") << QByteArray("null") << QStringLiteral("null") << QVariant();
    QTest::newRow("true") << QByteArray("true") << QStringLiteral("bool") << QVariant(true);
    QTest::newRow("false") << QByteArray("false") << QStringLiteral("bool") << QVariant(false);
    QTest::newRow("double") << QByteArray("-2.5e-3") << QStringLiteral("number") << QVariant(-0.0025);
    QTest::newRow("escapes")
        << QByteArray(R"("a\"b\\c\n\t\/\u00e9\ud83c\udfb5")") << QStringLiteral("string")
        << QVariant(QStringLiteral("a\"b\\c\n\t/\u00e9") + QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    QTest::newRow("raw utf-8") << QByteArray("\"Bj\xC3\xB6rk \xE2\x80\xA2 \xE6\x97\xA5\"") << QStringLiteral("string")
                               << QVariant(QString::fromUtf8("Bj\xC3\xB6rk \xE2\x80\xA2 \xE6\x97\xA5"));
    // The model readers' fuzzer's input ff fe 8d ff, a pin's title as UTF-16.
    QTest::newRow("leading U+FEFF") << QByteArray("\"\xEF\xBB\xBF\xEF\xBE\x8D" "9\"") << QStringLiteral("string")
                                    << QVariant(QStringLiteral("\uFEFF\uFF8D" "9"));
    // A decoder that strips a byte order mark would lose the first U+FEFF. Both belong to the
    // string here, so the result has three characters. The split literal keeps the "a" from being
    // read as part of the code before it.
    QTest::newRow("escaped U+FEFF twice") << QByteArray(R"("\ufeff\uFEFFa")") << QStringLiteral("string")
                                          << QVariant(QStringLiteral("\uFEFF\uFEFF" "a"));
    // An empty string is still a present string, so string() must return a value here.
    QTest::newRow("empty string") << QByteArray(R"("")") << QStringLiteral("string") << QVariant(QString(""));
    // The length of 3 is given because the constructor would otherwise stop at the nul.
    QTest::newRow("embedded nul") << QByteArray(R"("a\u0000b")") << QStringLiteral("string")
                                  << QVariant(QString(QLatin1String("a\0b", 3)));
    QTest::newRow("array") << QByteArray("[1]") << QStringLiteral("array") << QVariant();
    QTest::newRow("object") << QByteArray(R"({"a":1})") << QStringLiteral("object") << QVariant();
}

void TestJsonValue::scalarKinds()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, kind);
    QFETCH(QVariant, scalar);

    const JsonDocument doc = JsonDocument::parse(json);
    QVERIFY2(doc.isValid(), qPrintable(doc.errorString()));
    const JsonValue v = doc.root();
    QVERIFY(v.exists());
    QCOMPARE(v.isNull(), kind == "null");
    QCOMPARE(v.isBool(), kind == "bool");
    QCOMPARE(v.isNumber(), kind == "number");
    QCOMPARE(v.isString(), kind == "string");
    QCOMPARE(v.isArray(), kind == "array");
    QCOMPARE(v.isObject(), kind == "object");

    QCOMPARE(v.boolean().has_value(), kind == "bool");
    QCOMPARE(v.number().has_value(), kind == "number");
    QCOMPARE(v.string().has_value(), kind == "string");
    if (kind == "bool") {
        QCOMPARE(*v.boolean(), scalar.toBool());
        // The default is the opposite of the expected value, so a right answer can only come from
        // the document.
        QCOMPARE(v.toBool(!scalar.toBool()), scalar.toBool());
    } else {
        // Anything but a real bool gives the default back; numbers and strings are not converted
        // to true or false.
        QCOMPARE(v.toBool(true), true);
    }
    if (kind == "number")
        QCOMPARE(*v.number(), scalar.toDouble());
    if (kind == "string") {
        QCOMPARE(*v.string(), scalar.toString());
        QCOMPARE(v.toString(QStringLiteral("fallback")), scalar.toString());
        // The view holds the decoded string as UTF-8 and not the escapes as they were spelled in
        // the source.
        QCOMPARE(utf8Of(v.stringView()), scalar.toString().toUtf8());
    } else {
        QVERIFY(v.stringView().empty());
        QCOMPARE(v.toString(QStringLiteral("fallback")), QStringLiteral("fallback"));
    }
}

void TestJsonValue::integerReads_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("integer"); // null: absent
    QTest::addColumn<double>("number");

    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("1") << QByteArray("1") << QVariant(qint64(1)) << 1.0;
    QTest::newRow("-1") << QByteArray("-1") << QVariant(qint64(-1)) << -1.0;
    // A number written as a double still reads as an integer if it is whole and in range: 3.0
    // gives 3 and 1e2 gives 100.
    QTest::newRow("integral double 3.0") << QByteArray("3.0") << QVariant(qint64(3)) << 3.0;
    QTest::newRow("exponent 1e2") << QByteArray("1e2") << QVariant(qint64(100)) << 100.0;
    QTest::newRow("negative zero") << QByteArray("-0.0") << QVariant(qint64(0)) << -0.0;
    // The integer must be exact here, while the same number as a double rounds up to 2^63. Reading
    // it through a double would therefore lose the last digit.
    QTest::newRow("int64 max") << QByteArray("9223372036854775807") << QVariant(max) << 9223372036854775807.0;
    QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << QVariant(min) << -9223372036854775808.0;
    // A fraction makes integer() absent; it is neither rounded nor cut off.
    QTest::newRow("fraction 3.5") << QByteArray("3.5") << QVariant() << 3.5;
    QTest::newRow("1e300") << QByteArray("1e300") << QVariant() << 1e300;
    QTest::newRow("-1e300") << QByteArray("-1e300") << QVariant() << -1e300;
    // This is one more than the largest qint64, so the read must be absent and not wrap to a
    // negative number.
    QTest::newRow("2^63 as integer") << QByteArray("9223372036854775808") << QVariant() << 9223372036854775808.0;
    // The same limit reached from a double. The largest qint64 rounds to 2^63 when converted to a
    // double, so a range check written as "not above the maximum" would let this value in.
    QTest::newRow("2^63 as double") << QByteArray("9.223372036854775808e18") << QVariant()
                                    << 9223372036854775808.0;
    QTest::newRow("uint64 max") << QByteArray("18446744073709551615") << QVariant() << 18446744073709551615.0;
}

void TestJsonValue::integerReads()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, integer);
    QFETCH(double, number);

    const JsonDocument doc = JsonDocument::parse(json);
    QVERIFY2(doc.isValid(), qPrintable(doc.errorString()));
    const JsonValue v = doc.root();
    QVERIFY(v.isNumber());
    const std::optional<qint64> read = v.integer();
    // An invalid variant in the row stands for an absent integer.
    QCOMPARE(read.has_value(), integer.isValid());
    if (read)
        QCOMPARE(*read, integer.toLongLong());
    // number() has to answer in every row, also where the value does not fit an integer.
    QVERIFY(v.number());
    QCOMPARE(*v.number(), number);
}

void TestJsonValue::iterationFollowsDocumentOrder()
{
    // The sample repeats the key "b", has an empty key and hides "deep" one level down, so order,
    // repeats and nesting are all tested on one object.
    const JsonDocument doc = JsonDocument::parse(
        R"({"b":1,"a":{"deep":[1,[2]]},"b":"again","":null,"z":[]})");
    const JsonValue root = doc.root();

    QCOMPARE(memberTexts(root),
             (QList<QByteArray>{"b=1", R"(a={"deep":[1,[2]]})", R"(b="again")", "=null", "z=[]"}));
    QCOMPARE(root.keys(), (std::vector<std::string_view>{"b", "a", "b", "", "z"}));
    // Both members named "b" count, so the size is five although there are only four different
    // keys.
    QCOMPARE(root.size(), 5);
    QCOMPARE(root["b"].integer(), std::optional<qint64>(1)); // the first of repeated keys
    QVERIFY(root.contains(""));
    QVERIFY(root.contains("z"));
    // contains() looks at direct members only, and "deep" sits inside "a".
    QVERIFY(!root.contains("deep"));

    // Containers and two-slot numbers must be stepped over whole.
    const JsonDocument list = JsonDocument::parse(R"([[1,[2,3]],{"x":[4]},5,"s",-1.5,18446744073709551615,null,true])");
    QCOMPARE(elementTexts(list.root()),
             (QList<QByteArray>{"[1,[2,3]]", R"({"x":[4]})", "5", R"("s")", "-1.5", "18446744073709551615", "null",
                                "true"}));
    QCOMPARE(list.root().size(), 8);
    // Indexing has to step over whole entries just as iteration does. Index 5 lies behind two
    // containers, and index 7 also behind the large number.
    QCOMPARE(list.root()[5].toJson(), QByteArray("18446744073709551615"));
    QCOMPARE(list.root()[7].toBool(), true);

    const JsonDocument empty = JsonDocument::parse("[{}, []]");
    QVERIFY(empty.root()[0].members().empty());
    QVERIFY(empty.root()[1].elements().empty());
    QCOMPARE(empty.root()[0].size(), 0);
    QVERIFY(empty.root()[0].keys().empty());

    // Iteration over a string or a number yields nothing.
    QVERIFY(list.root()[3].elements().empty());
    QVERIFY(list.root()[2].members().empty());

    // The ranges work with standard algorithms.
    const auto elements = list.root().elements();
    // std::distance and std::count_if work only if the iterators declare the usual traits, so
    // these lines check that at compile time as well.
    QCOMPARE(std::distance(elements.begin(), elements.end()), std::ptrdiff_t(8));
    const auto members = root.members();
    QCOMPARE(std::count_if(members.begin(), members.end(), [](const JsonMember &m) { return m.key == "b"; }),
             std::ptrdiff_t(2));
}

void TestJsonValue::sizeCountsPastSimdjsonsSaturatedCount()
{
    // simdjson keeps container sizes in 24 bits; larger ones must be counted.
    constexpr qsizetype count = 0xFFFFFF + 2;
    QByteArray json;
    // The text takes one byte for the first zero, two for each later one and two for the brackets,
    // just under this reserve, so the loop never has to reallocate.
    json.reserve(count * 2 + 2);
    json.append('[');
    for (qsizetype i = 0; i < count; ++i)
        json.append(i ? ",0" : "0");
    json.append(']');

    const JsonDocument doc = JsonDocument::parse(json);
    QVERIFY2(doc.isValid(), qPrintable(doc.errorString()));
    QCOMPARE(doc.root().size(), count);
    // The last element lies beyond the 24-bit limit, so indexing must not rely on the stored count
    // either. One step further has to be absent.
    QCOMPARE(doc.root()[count - 1].integer(), std::optional<qint64>(0));
    QVERIFY(!doc.root()[count].exists());
}

void TestJsonValue::invalidInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("whitespace only") << QByteArray("  \n ");
    QTest::newRow("unclosed object") << QByteArray(R"({"a":1)");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
    QTest::newRow("bad literal") << QByteArray("nul");
    QTest::newRow("unterminated string") << QByteArray(R"(["abc)");
    // The bytes FF and FE never occur in valid UTF-8, so the parse fails instead of passing broken
    // text on.
    QTest::newRow("invalid utf-8") << QByteArray("[\"\xFF\xFE\"]");
    // 1e400 is larger than any finite double. It is refused and does not become infinity.
    QTest::newRow("number overflow") << QByteArray("[1e400]");
    // One text holds one document; a second value behind it is an error and is not ignored.
    QTest::newRow("trailing content") << QByteArray("{} {}");
    // The brackets are balanced, so nothing but the depth of 5000 can make this fail.
    QTest::newRow("too deep") << QByteArray(5000, '[') + QByteArray(5000, ']');
}

void TestJsonValue::invalidInput()
{
    QFETCH(QByteArray, json);
    const JsonDocument doc = JsonDocument::parse(json);
    QVERIFY(!doc.isValid());
    QVERIFY(!doc.errorString().isEmpty());
    // A failed parse still gives a root, and it reads as absent. Callers can follow a path into it
    // without checking the document first.
    QVERIFY(!doc.root().exists());
    QVERIFY(!doc.root()["a"].exists());
    QCOMPARE(doc.root().size(), 0);

    // A document that never parsed anything behaves like one whose parse failed.
    const JsonDocument never;
    QVERIFY(!never.isValid());
    QVERIFY(!never.root().exists());
}

void TestJsonValue::parseOverloadsAgree()
{
    // The text is already minified with its members in order, so every overload should give back
    // exactly these bytes.
    const QByteArray text = R"({"n":123,"s":"x"})";
    const QByteArray expected = text;

    // Spare capacity holding more digits: a parser that read past the size
    // would see a different number.
    QByteArray roomy = text;
    // Growing the array and cutting it back leaves the size as before but keeps the extra room
    // behind it.
    roomy.reserve(text.size() + 256);
    roomy.append("456789\"]}");
    roomy.truncate(text.size());
    // This makes sure that the spare room really exists; without it the case would be the same as
    // the plain ones.
    QVERIFY(roomy.capacity() - roomy.size() >= 64);

    // This array borrows the memory of the first text and does not copy it, so that text has to
    // outlive it.
    const QByteArray rawData = QByteArray::fromRawData(text.constData(), text.size());
    const std::string stdString = text.toStdString();

    QCOMPARE(JsonDocument::parse(roomy).root().toJson(), expected);
    QCOMPARE(JsonDocument::parse(rawData).root().toJson(), expected);
    QCOMPARE(JsonDocument::parse(QByteArrayView(text)).root().toJson(), expected);
    QCOMPARE(JsonDocument::parse(std::string_view(stdString)).root().toJson(), expected);
    QCOMPARE(JsonDocument::parse(R"({"n":123,"s":"x"})").root().toJson(), expected);

    // A view into the middle of a larger buffer stops at its own end.
    const QByteArray larger = "[1,2]" + QByteArray("garbage");
    // The first five bytes are "[1,2]". If the parser looked at the sixth, the letters behind it
    // would make the parse fail.
    QCOMPARE(JsonDocument::parse(QByteArrayView(larger).first(5)).root().toJson(), QByteArray("[1,2]"));
}

void TestJsonValue::viewsSurviveMovingTheDocument()
{
    JsonDocument first = JsonDocument::parse(kSample);
    // The value and the view are taken before any move and are used again after each one.
    const JsonValue title = first.root().path("contents", "tabs", 1, "tabRenderer", "title");
    const std::string_view view = title.stringView();

    JsonDocument moved(std::move(first));
    // The document that was moved from reports itself invalid, while the values taken from it go
    // on working through the new owner.
    QVERIFY(!first.isValid());
    QCOMPARE(title.toString(), QStringLiteral("Explore"));

    JsonDocument assigned;
    // Move assignment is a separate path from move construction, so the same views are checked
    // again after it.
    assigned = std::move(moved);
    QCOMPARE(utf8Of(view), QByteArray("Explore"));
    QCOMPARE(assigned.root()["list"].size(), 7);

    // Each document owns its DOM: parsing another does not disturb earlier views.
    const JsonDocument other = JsonDocument::parse(R"({"contents":"other"})");
    QCOMPARE(title.toString(), QStringLiteral("Explore"));
    QCOMPARE(other.root()["contents"].toString(), QStringLiteral("other"));
}

void TestJsonValue::toJsonIsMinifiedAndReparses()
{
    const QByteArray json = "{ \"a\" : [ 1 , 2.5 , \"q\\\"\\n\\u00e9\" ] ,\n \"b\" : { } }";
    const JsonDocument doc = JsonDocument::parse(json);
    const QByteArray subtree = doc.root()["a"].toJson();
    // The string in this subtree contains no space, so any space found could only come from
    // formatting.
    QVERIFY(!subtree.contains(' '));

    const JsonDocument reread = JsonDocument::parse(subtree);
    QVERIFY2(reread.isValid(), subtree.constData());
    QCOMPARE(reread.root()[1].number(), std::optional<double>(2.5));
    QCOMPARE(reread.root()[2].toString(), QStringLiteral("q\"\n\u00e9"));
    // The subtree comes out the same on its own and inside the root, so the root's text can be
    // rebuilt by adding the outer braces and the "b" member around it.
    QCOMPARE(doc.root().toJson(), reread.root().toJson().prepend(R"({"a":)").append(R"(,"b":{}})"));
}

void TestJsonValue::compactWriting_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QByteArray>("expected");

    // The keys go in as zeta, alpha, mid and come out sorted, because QJsonObject keeps its keys
    // in order.
    QJsonObject unordered;
    unordered.insert("zeta", 1);
    unordered.insert("alpha", QJsonArray{true, QJsonValue::Null, 2.5});
    unordered.insert("mid", QJsonObject{{"y", "2"}, {"x", "1"}});
    QTest::newRow("keys sorted, no spaces")
        << QJsonValue(unordered) << QByteArray(R"({"alpha":[true,null,2.5],"mid":{"x":"1","y":"2"},"zeta":1})");

    const QString tricky = QStringLiteral("quote\" back\\ nl\n tab\t ctl\u0001 ") + QString::fromUtf8("\xC3\xA9\xF0\x9F\x8E\xB5");
    QTest::newRow("escapes and non-ASCII")
        << QJsonValue(QJsonObject{{"t", tricky}})
        << (QByteArray(R"({"t":"quote\" back\\ nl\n tab\t ctl\u0001 )") + "\xC3\xA9\xF0\x9F\x8E\xB5\"}");
    QTest::newRow("array") << QJsonValue(QJsonArray{1, "a", QJsonObject{}}) << QByteArray(R"([1,"a",{}])");
    QTest::newRow("string scalar") << QJsonValue(QStringLiteral("x\"y")) << QByteArray(R"("x\"y")");
    QTest::newRow("integer scalar") << QJsonValue(qint64(42)) << QByteArray("42");
    QTest::newRow("bool scalar") << QJsonValue(false) << QByteArray("false");
    QTest::newRow("null scalar") << QJsonValue(QJsonValue::Null) << QByteArray("null");
    QTest::newRow("undefined writes null") << QJsonValue(QJsonValue::Undefined) << QByteArray("null");
}

void TestJsonValue::compactWriting()
{
    QFETCH(QJsonValue, value);
    QFETCH(QByteArray, expected);

    const QByteArray written = toCompactJson(value);
    QCOMPARE(written, expected);
    // The overloads for objects and arrays must write the same bytes as the one for a general
    // value.
    if (value.isObject())
        QCOMPARE(toCompactJson(value.toObject()), expected);
    if (value.isArray())
        QCOMPARE(toCompactJson(value.toArray()), expected);

    // What we write, we read back unchanged.
    const JsonDocument reread = JsonDocument::parse(written);
    QVERIFY2(reread.isValid(), qPrintable(reread.errorString()));
    const QJsonValue back = toQJsonValue(reread.root());
    // JSON has no undefined, so it is written as null and comes back as null. Every other row must
    // come back equal to what went in.
    QCOMPARE(back, value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
}

void TestJsonValue::orderedObjectsKeepInsertionOrder()
{
    OrderedJsonObject first;
    // Only the ordered object keeps z, a, m as inserted. The plain object nested under "a" is
    // still sorted, so y, b comes out as b, y.
    first.insert("z", 1).insert("a", QJsonObject{{"y", 1}, {"b", 2}}).insert("m", QJsonValue::Null);
    // A repeated key keeps its first place.
    first.insert("z", "again");
    OrderedJsonObject second;
    second.insert("b", true);
    QCOMPARE(toCompactJson(first), QByteArray(R"({"z":"again","a":{"b":2,"y":1},"m":null})"));
    QCOMPARE(toCompactJson(QList<OrderedJsonObject>{first, second}),
             QByteArray(R"([{"z":"again","a":{"b":2,"y":1},"m":null},{"b":true}])"));
    QCOMPARE(toCompactJson(QList<OrderedJsonObject>{}), QByteArray("[]"));
}

void TestJsonValue::writtenNumbersReadBack_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QByteArray>("expected");
    // Doubles also go through appendJsonNumber on their own, bit for bit:
    // QJsonValue turns a whole double within 2^53 into an integer, and -0
    // into 0, before any writer sees it.
    QTest::addColumn<double>("raw");
    QTest::addColumn<QByteArray>("rawExpected");

    // Here the general writer and the direct number writer must give the same text.
    const auto d = [](const char *name, double value, const char *text) {
        QTest::newRow(name) << QJsonValue(value) << QByteArray(text) << value << QByteArray(text);
    };
    // The empty last column marks integer rows, for which the test leaves out the direct double
    // writer.
    const auto i = [](const char *name, qint64 value, const char *text) {
        QTest::newRow(name) << QJsonValue(value) << QByteArray(text) << 0.0 << QByteArray();
    };
    d("0", 0.0, "0");
    // The sign is lost on the way through QJsonValue, so the two columns differ here: "0" from the
    // general writer and "-0.0" from the direct one.
    QTest::newRow("-0 keeps its sign") << QJsonValue(-0.0) << QByteArray("0") << -0.0 << QByteArray("-0.0");
    i("2^53 - 1", (qint64(1) << 53) - 1, "9007199254740991");
    // 2^53 + 1 has no exact double, so it comes back right only if integers never pass through
    // one.
    i("2^53 + 1", (qint64(1) << 53) + 1, "9007199254740993");
    d("2^53 - 1 as a double", 9007199254740991.0, "9007199254740991");
    d("2^53 + 2 as a double", 9007199254740994.0, "9007199254740994");
    i("2^63 - 1", std::numeric_limits<qint64>::max(), "9223372036854775807");
    i("-2^63", std::numeric_limits<qint64>::min(), "-9223372036854775808");
    d("-2^63 as a double", -9223372036854775808.0, "-9223372036854775808");
    // This is too large for qint64 but fits 64 bits unsigned, so it is still written as plain
    // digits.
    d("2^63", 9223372036854775808.0, "9223372036854775808");
    d("1e19 fits 64 bits unsigned", 1e19, "10000000000000000000");
    // 2^64 is the first whole number past the unsigned range. From here on the text needs an
    // exponent, as a bare run of digits this long would not be read back.
    d("2^64 does not", 18446744073709551616.0, "1.8446744073709552e+19");
    // A negative number has only the signed range to fit in, so the exponent starts below -2^63,
    // sooner than on the positive side.
    d("-1e19 does not fit signed", -1e19, "-1e+19");
    // The last digit differs from the literal, yet both spellings name the same double. The bit
    // comparison after reading confirms it.
    d("2.5555555555555556e21", 2.5555555555555556e21, "2.5555555555555557e+21");
    d("largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308");
    d("smallest denormal", std::numeric_limits<double>::denorm_min(), "5e-324");
    d("123.25", 123.25, "123.25");
    d("0.1", 0.1, "0.1");
    d("-1.5e-7", -1.5e-7, "-1.5e-07");
}

namespace {

// Bit for bit, so -0 and 0 differ.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Written, read and written again: same bytes, same value.
void TestJsonValue::writtenNumbersReadBack()
{
    QFETCH(QJsonValue, value);
    QFETCH(QByteArray, expected);
    QFETCH(double, raw);
    QFETCH(QByteArray, rawExpected);

    QCOMPARE(toCompactJson(value), expected);
    // The number is read back once as an element and once as a member, so it is followed by a
    // different closing character each time.
    for (const QJsonValue &container : {QJsonValue(QJsonArray{value}), QJsonValue(QJsonObject{{"n", value}})}) {
        const QByteArray written = toCompactJson(container);
        const JsonDocument reread = JsonDocument::parse(written);
        QVERIFY2(reread.isValid(), written.constData());
        const JsonValue number = container.isArray() ? reread.root()[0] : reread.root()["n"];
        QVERIFY2(number.isNumber(), written.constData());
        // Values that QJsonValue holds as integers are compared exactly as qint64, and the rest
        // bit by bit. The row "2^53 - 1 as a double" takes the integer branch, because it was
        // converted on the way in.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            QCOMPARE(number.integer(), std::optional<qint64>(value.toInteger()));
        else
            QVERIFY2(sameBits(number.number().value_or(std::nan("")), value.toDouble()), written.constData());
        QCOMPARE(toCompactJson(toQJsonValue(reread.root())), written);
    }

    if (rawExpected.isEmpty())
        return;
    // The number writer appends the bare number, so the brackets that make it an array are added
    // by hand.
    QByteArray text = "[";
    appendJsonNumber(text, raw);
    text.append(']');
    QCOMPARE(text, '[' + rawExpected + ']');
    const JsonDocument reread = JsonDocument::parse(text);
    QVERIFY2(reread.isValid(), text.constData());
    // If the number were missing, the NaN would stand in for it and fail the comparison, as no row
    // contains a NaN.
    QVERIFY2(sameBits(reread.root()[0].number().value_or(std::nan("")), raw), text.constData());
    QByteArray again = "[";
    // QVERIFY2 returns from the test when it fails, so the number is known to be present when it
    // is dereferenced here.
    appendJsonNumber(again, *reread.root()[0].number());
    again.append(']');
    QCOMPARE(again, text);
}

void TestJsonValue::nonFiniteNumbersAreNotWrittenAsNumbers()
{
    // JSON has no notation for infinity or NaN. Writing null keeps the text valid and the other
    // elements in their positions.
    const QJsonArray array{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
    QCOMPARE(toCompactJson(array), QByteArray("[null,null,null]"));
}

// A stored song whose duration is beyond 64 bits used to come out as a bare
// integer its own reader refused.
void TestJsonValue::songWithAHugeDurationSurvivesItsRoundTrip()
{
    // The duration has 22 digits before the point and reads as a double. Written without an
    // exponent, it would lose its fraction and look like an integer too long for 64 bits.
    const QByteArray stored(
        R"({"id":"row-1","title":"S","videoId":"abc123","artists":[],"duration":2555555555555555555515.5})");
    const QByteArray written = toCompactJson(decodeModelJson<Song>(stored).toJson());
    QVERIFY2(written.contains("2.5555555555555557e+21"), written.constData());
    // A second pass must change nothing, so a song that is loaded and saved repeatedly does not
    // drift.
    QCOMPARE(toCompactJson(decodeModelJson<Song>(written).toJson()), written);
}

// Qt's own writer escaped them as \ud800, which the reader refuses.
void TestJsonValue::loneSurrogatesAreWrittenAsValidText()
{
    // A high surrogate followed by a letter and a low one at the end: neither has a partner, so
    // neither has a valid UTF-8 form.
    const QString text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const QByteArray written = toCompactJson(QJsonArray{text});
    const JsonDocument reread = JsonDocument::parse(written);
    QVERIFY2(reread.isValid(), written.constData());
    const QString back = reread.root()[0].toString();
    // Each lone surrogate comes back as a single UTF-16 unit, so the length stays four and "b" is
    // still at index 2. Which character replaces it is left open.
    QCOMPARE(back.size(), 4);
    QVERIFY(back.startsWith(u'a'));
    QCOMPARE(back.at(2), u'b');
    QCOMPARE(toCompactJson(toQJsonValue(reread.root())), written);
}

void TestJsonValue::toQJsonValueConvertsDeeply()
{
    const JsonDocument doc = JsonDocument::parse(
        R"({"i":9007199254740993,"d":3.0,"u":18446744073709551615,"s":"\u00e9","n":null,"b":true,)"
        R"("a":[1,{"k":[]}],"dup":1,"dup":2})");
    const QJsonValue converted = toQJsonValue(doc.root());
    QVERIFY(converted.isObject());
    const QJsonObject o = converted.toObject();

    // Integers stay exact within qint64 (2^53 + 1 here) ...
    QCOMPARE(o["i"].toInteger(), qint64(9007199254740993));
    // ... doubles stay doubles, and integers beyond qint64 become doubles.
    QCOMPARE(o["d"].toDouble(), 3.0);
    // The largest quint64 has no exact double either; both sides round to 2^64 and so compare
    // equal.
    QCOMPARE(o["u"].toDouble(), 18446744073709551615.0);
    QCOMPARE(o["s"].toString(), QStringLiteral("\u00e9"));
    QVERIFY(o["n"].isNull());
    QCOMPARE(o["b"].toBool(), true);
    QCOMPARE(o["a"].toArray(), (QJsonArray{1, QJsonObject{{"k", QJsonArray{}}}}));
    // Repeated keys resolve as JsonValue reads them: the first wins.
    QCOMPARE(o["dup"].toInteger(), qint64(1));

    // An absent value converts to undefined and a JSON null to null, so the difference survives
    // the conversion.
    QVERIFY(toQJsonValue(JsonValue()).isUndefined());
}

void TestJsonValue::realResponse()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2024_03_get_album.json"));

    const JsonDocument doc = JsonDocument::parse(bytes);
    QVERIFY2(doc.isValid(), qPrintable(doc.errorString()));
    const JsonValue root = doc.root();

    // The list is compared in document order, so this also checks iteration on a large object.
    QCOMPARE(root.keys(), (std::vector<std::string_view>{"responseContext", "contents", "trackingParams", "microformat",
                                                         "background"}));
    const JsonValue columns = root["contents"]["twoColumnBrowseResultsRenderer"];
    QCOMPARE(columns.path("tabs", 0, "tabRenderer", "content", "sectionListRenderer", "contents", 0,
                          "musicResponsiveHeaderRenderer", "straplineTextOne", "runs", 0, "text")
                 .toString(),
             QStringLiteral("Eminem"));
    const JsonValue shelf = columns.path("secondaryContents", "sectionListRenderer", "contents", 0,
                                         "musicShelfRenderer", "contents");
    // The shelf has 19 entries, so index 18 below reads the last one, behind 18 large nested
    // objects.
    QCOMPARE(shelf.size(), 19);
    QCOMPARE(shelf.path(18, "musicResponsiveListItemRenderer", "flexColumns", 0,
                        "musicResponsiveListItemFlexColumnRenderer", "text", "runs", 0, "text")
                 .toString(),
             QStringLiteral("Arose"));

    // The whole tree agrees with Qt's own parser.
    QJsonParseError error;
    const QJsonDocument qt = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // QJsonObject sorts its keys, so this compares names and values at every depth but not their
    // order, which the key list above covers for the top level.
    QCOMPARE(toQJsonValue(root).toObject(), qt.object());
}

// The generated main creates no GUI application, so the test runs without a display. The include
// after it brings in the meta-object code that Q_OBJECT needs for a class declared in a source
// file.
QTEST_GUILESS_MAIN(TestJsonValue)
#include "tst_jsonvalue.moc"
