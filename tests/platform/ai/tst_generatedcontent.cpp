/*
 * Pins how JSON from a model is read, both strictly and as a growing prefix, and how schemas and
 * errors are put into text. The strict reader takes exactly one whole value or throws a
 * decodingFailure; the partial reader takes whatever has arrived and keeps the part that later
 * text can't contradict. Most results are compared through toJson, which writes without blanks in
 * member order, so one byte string checks order and values together. The stream test joins both
 * readers: its last snapshot must match a strict read of the collected text.
 */
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationError.h"
#include "platform/ai/GenerationSchema.h"

#include <QSet>
#include <QTest>

using namespace tamro;

class TestGeneratedContent : public QObject
{
    Q_OBJECT

private slots:
    void strictReadKeepsOrderAndValues_data();
    void strictReadKeepsOrderAndValues();
    void strictReadRejects_data();
    void strictReadRejects();
    void partialRead_data();
    void partialRead();
    void partialReadMarksOpenValues();
    void streamSnapshotsShareOneId();
    void laterDuplicateReplacesInPlace();
    void typedReadsNameTheFault();
    void schemaWrittenInItsOwnOrder();
    void errorDescriptions();
};

void TestGeneratedContent::strictReadKeepsOrderAndValues_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("written");
    // Blanks between tokens go, but the members stay in the order z, a, m instead of being sorted.
    QTest::newRow("order kept") << QByteArray(R"( { "z" : "1", "a" : [ ] , "m" : {} } )")
                                << QByteArray(R"({"z":"1","a":[],"m":{}})");
    // Numbers are kept by value, not by spelling: 1e2 is written as 100.
    QTest::newRow("scalars") << QByteArray(R"([true,false,null,-0.5,12,1e2])")
                             << QByteArray(R"([true,false,null,-0.5,12,100])");
    QTest::newRow("escapes") << QByteArray(R"("a\"b\\c\/d\b\f\n\r\t\u00e9\ud83c\udfb5")")
                             << QByteArray("\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\xc3\xa9\xf0\x9f\x8e\xb5\"");
    QTest::newRow("raw UTF-8") << QByteArray("\"Caf\xc3\xa9 \xe3\x81\x82\"") << QByteArray("\"Caf\xc3\xa9 \xe3\x81\x82\"");
    // Half a surrogate pair has no UTF-8 form, so it is written back as an escape and not replaced
    // by another character.
    QTest::newRow("lone surrogate survives") << QByteArray(R"("\ud800x")") << QByteArray(R"("\ud800x")");
    QTest::newRow("nested") << QByteArray(R"({"a":[{"b":["c"]}]})") << QByteArray(R"({"a":[{"b":["c"]}]})");
}

void TestGeneratedContent::strictReadKeepsOrderAndValues()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, written);
    const GeneratedContent content = GeneratedContent::fromJson(json);
    QCOMPARE(content.toJson(), written);
    QVERIFY(content.isComplete());
    // What is written reads back the same.
    QCOMPARE(GeneratedContent::fromJson(content.toJson()), content);
}

void TestGeneratedContent::strictReadRejects_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only blanks") << QByteArray("  \n");
    QTest::newRow("trailing comma") << QByteArray(R"({"a":"b",})");
    QTest::newRow("missing colon") << QByteArray(R"({"a" "b"})");
    // A strict read must use up the whole input, so a second value is an error even though the
    // first is well formed.
    QTest::newRow("two values") << QByteArray(R"({} {})");
    QTest::newRow("leading zero") << QByteArray("01");
    QTest::newRow("bare minus") << QByteArray("-");
    QTest::newRow("cut literal") << QByteArray("tru");
    QTest::newRow("unterminated string") << QByteArray(R"({"a":"b)");
    QTest::newRow("unclosed object") << QByteArray(R"({"a":"b")");
    // An ordinary literal, so the input holds a real newline inside the string; in a raw literal
    // it would be the legal escape \n.
    QTest::newRow("raw newline in string") << QByteArray("\"a\nb\"");
    QTest::newRow("unknown escape") << QByteArray(R"("\x")");
    QTest::newRow("short unicode escape") << QByteArray(R"("\u12")");
    QTest::newRow("non-hex unicode escape") << QByteArray(R"("\u12g4")");
    QTest::newRow("single quotes") << QByteArray("{'a':'b'}");
    // The brackets balance, so depth is the only fault: 65 levels are one more than the 64 the
    // partial reader is seen to keep below.
    QTest::newRow("too deep") << QByteArray(65, '[') + QByteArray(65, ']');
}

void TestGeneratedContent::strictReadRejects()
{
    QFETCH(QByteArray, json);
    try {
        GeneratedContent::fromJson(json);
        // Reached only if nothing was thrown; it records the failure and returns from the slot.
        QFAIL("read did not fail");
    } catch (const GenerationError &error) {
        QCOMPARE(error.kind(), GenerationError::Kind::decodingFailure);
        QVERIFY(!error.debugDescription().isEmpty());
    }
}

// Each row pairs the text received so far with what may already be shown. Open strings, arrays and
// objects appear as if closed, while keys without a value and scalars that may still change are
// held back.
void TestGeneratedContent::partialRead_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("seen");
    QTest::newRow("nothing") << QByteArray() << QByteArray("null");
    QTest::newRow("open object") << QByteArray("{") << QByteArray("{}");
    // Half a key can't name a member yet, so the object stays empty.
    QTest::newRow("half key") << QByteArray(R"({"act)") << QByteArray("{}");
    QTest::newRow("key without value") << QByteArray(R"({"action":)") << QByteArray("{}");
    QTest::newRow("begun string") << QByteArray(R"({"action":"pl)") << QByteArray(R"({"action":"pl"})");
    QTest::newRow("opened string") << QByteArray(R"({"a":")") << QByteArray(R"({"a":""})");
    // The backslash waits for the rest of its escape; showing it would put a character on screen
    // that the next piece takes away.
    QTest::newRow("half escape") << QByteArray(R"({"a":"x\)") << QByteArray(R"({"a":"x"})");
    QTest::newRow("half unicode escape") << QByteArray(R"({"a":"x\u00)") << QByteArray(R"({"a":"x"})");
    // The low half may arrive with the next piece, so the high half is withheld for now.
    QTest::newRow("high surrogate awaiting its pair") << QByteArray(R"({"a":"x\ud83c)") << QByteArray(R"({"a":"x"})");
    // Here another escape follows, so no low half can come, and the lone half is kept as in a
    // strict read.
    QTest::newRow("lone high surrogate before an escape") << QByteArray(R"({"a":"x\ud800\n"})") << QByteArray(R"({"a":"x\ud800\n"})");
    // \xc3 opens a two-byte character. The text ends before the incomplete sequence instead of
    // showing a replacement character.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("{\"a\":\"caf\xc3") << QByteArray(R"({"a":"caf"})");
    QTest::newRow("cut four-byte sequence") << QByteArray("{\"a\":\"x\xf0\x9f\x8e") << QByteArray(R"({"a":"x"})");
    QTest::newRow("array items begun") << QByteArray(R"({"h":["one","tw)") << QByteArray(R"({"h":["one","tw"]})");
    QTest::newRow("array after comma") << QByteArray(R"({"h":["one",)") << QByteArray(R"({"h":["one"]})");
    QTest::newRow("cut literal") << QByteArray(R"({"a":"b","c":tr)") << QByteArray(R"({"a":"b"})");
    // 12 could still become 120, so the member is left out. In the next row the comma ends the
    // number and it appears.
    QTest::newRow("number may grow") << QByteArray(R"({"a":"b","n":12)") << QByteArray(R"({"a":"b"})");
    QTest::newRow("closed number") << QByteArray(R"({"n":12,)") << QByteArray(R"({"n":12})");
    QTest::newRow("nested open") << QByteArray(R"({"a":{"b":["c)") << QByteArray(R"({"a":{"b":["c"]}})");
    QTest::newRow("complete") << QByteArray(R"({"a":"b"})") << QByteArray(R"({"a":"b"})");
    // Text after a finished value does no harm here, whereas the strict reader rejects a second
    // value.
    QTest::newRow("text after the value ignored") << QByteArray(R"({"a":"b"} and more)") << QByteArray(R"({"a":"b"})");
    // Reading stops at the second comma: what came before is kept, and "b" after it is not picked
    // up.
    QTest::newRow("syntax error stops") << QByteArray(R"({"a":"x",,"b":"y"})") << QByteArray(R"({"a":"x"})");
    QTest::newRow("garbage") << QByteArray("Sure! here") << QByteArray("null");
    // 70 levels are opened, but only the first 64 are kept, and the writer closes them.
    QTest::newRow("too deep stops") << QByteArray(70, '[') << QByteArray(64, '[') + QByteArray(64, ']');
}

void TestGeneratedContent::partialRead()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, seen);
    const GenerationID id;
    const GeneratedContent content = GeneratedContent::fromPartialJson(prefix, id);
    QCOMPARE(content.toJson(), seen);
    QCOMPARE(content.id(), std::optional<GenerationID>(id));
}

void TestGeneratedContent::partialReadMarksOpenValues()
{
    // The text breaks off inside the string of "c". The members before it are closed and complete,
    // while "c" and the object around it are not.
    const GeneratedContent content = GeneratedContent::fromPartialJson(R"({"a":"done","b":["x"],"c":"open)");
    QVERIFY(!content.isComplete());
    QVERIFY(content.property(u"a")->isComplete());
    QVERIFY(content.property(u"b")->isComplete());
    QVERIFY(!content.property(u"c")->isComplete());
    QVERIFY(GeneratedContent::fromPartialJson(R"({"a":"b"})").isComplete());
}

// The pieces join to one object. After the second, "opening" is whole but "vibe" has no value yet,
// so that snapshot shows one member. The shared id lets a reader recognise the snapshots as stages
// of one answer.
void TestGeneratedContent::streamSnapshotsShareOneId()
{
    GeneratedContentStream stream;
    GeneratedContentStream other;
    QVERIFY(stream.id() != other.id());
    const GeneratedContent first = stream.append(R"({"opening":"Sta)");
    const GeneratedContent second = stream.append(R"(rts","vibe":)");
    const GeneratedContent last = stream.append(R"("warm"})");
    QCOMPARE(first.id(), std::optional(stream.id()));
    QCOMPARE(second.id(), std::optional(stream.id()));
    QCOMPARE(last.id(), std::optional(stream.id()));
    QCOMPARE(second.toJson(), QByteArray(R"({"opening":"Starts"})"));
    // Compared as JSON text, so the id carried by the snapshot plays no part.
    QCOMPARE(last.toJson(), GeneratedContent::fromJson(stream.text()).toJson());
    QVERIFY(last.isComplete());
}

// The later value wins but takes the place of the first: "a" stays ahead of "b" with the value
// "3".
void TestGeneratedContent::laterDuplicateReplacesInPlace()
{
    const GeneratedContent content = GeneratedContent::fromJson(R"({"a":"1","b":"2","a":"3"})");
    QCOMPARE(content.toJson(), QByteArray(R"({"a":"3","b":"2"})"));
    QCOMPARE(content.requiredString(u"a"), QStringLiteral("3"));
}

void TestGeneratedContent::typedReadsNameTheFault()
{
    const GeneratedContent content = GeneratedContent::fromJson(R"({"s":"x","n":1,"list":["a",2],"none":null})");
    QCOMPARE(content.requiredString(u"s"), QStringLiteral("x"));
    // An optional read treats an explicit null and an absent member alike.
    QCOMPARE(content.optionalStringArray(u"none"), std::nullopt);
    QCOMPARE(content.optionalStringArray(u"absent"), std::nullopt);
    // Pairs each expected message with the read that must cause it. The wording is compared
    // exactly, so changing a message means changing it here too.
    const QList<std::pair<QString, std::function<void()>>> failing{
        {QStringLiteral("Missing property \"t\""), [&] { content.requiredString(u"t"); }},
        {QStringLiteral("Property \"n\" is a number, not a string"), [&] { content.requiredString(u"n"); }},
        {QStringLiteral("Property \"s\" is a string, not an array"), [&] { content.requiredStringArray(u"s"); }},
        {QStringLiteral("Expected a string but found a number"), [&] { content.requiredStringArray(u"list"); }},
        {QStringLiteral("Property \"n\" is a number, not an array"), [&] { content.optionalStringArray(u"n"); }},
        {QStringLiteral("Expected an object but found a string"), [&] { GeneratedContent(QStringLiteral("x")).requiredString(u"a"); }},
    };
    // One loop serves all the pairs, and a read that does not throw is reported with the message
    // it should have given.
    for (const auto &[message, read] : failing) {
        try {
            read();
            QFAIL(qPrintable(QStringLiteral("no failure: ") + message));
        } catch (const GenerationError &error) {
            QCOMPARE(error.kind(), GenerationError::Kind::decodingFailure);
            QCOMPARE(error.debugDescription(), message);
        }
    }
}

void TestGeneratedContent::schemaWrittenInItsOwnOrder()
{
    // The expected text shows three rules: properties keep the order given, a trailing true leaves
    // "alpha" out of "required", and an empty description writes no key, as for "count". The
    // choices likewise stay as "b", "a".
    const GenerationSchema schema = GenerationSchema::structure(QStringLiteral("Thing"), {}, {
        {QStringLiteral("zeta"), QStringLiteral("First."), GenerationSchema::anyOf(QStringLiteral("Kind"), {}, {QStringLiteral("b"), QStringLiteral("a")})},
        {QStringLiteral("alpha"), QStringLiteral("Second."), GenerationSchema::arrayOf(GenerationSchema::string()), true},
        {QStringLiteral("count"), QString(), GenerationSchema::integer()},
    });
    QCOMPARE(schema.toJson(),
             QByteArray(R"({"title":"Thing","type":"object","properties":{)"
                        R"("zeta":{"type":"string","enum":["b","a"],"description":"First."},)"
                        R"("alpha":{"type":"array","items":{"type":"string"},"description":"Second."},)"
                        R"("count":{"type":"integer"}},)"
                        R"("required":["zeta","count"],"additionalProperties":false})"));
}

void TestGeneratedContent::errorDescriptions()
{
    using Kind = GenerationError::Kind;
    // Listed by hand, so a new kind is tested only once it is added here.
    const QList<Kind> kinds{Kind::exceededContextWindowSize, Kind::assetsUnavailable, Kind::guardrailViolation,
                            Kind::unsupportedGuide, Kind::unsupportedLanguageOrLocale, Kind::decodingFailure,
                            Kind::rateLimited, Kind::concurrentRequests, Kind::refusal, Kind::other};
    QSet<QString> messages;
    QSet<QString> names;
    for (Kind kind : kinds) {
        // The word "secret" in the debug text is the marker that the checks below look for in the
        // other texts.
        const GenerationError error(kind, QStringLiteral("user typed secret words"));
        QVERIFY(!error.localizedDescription().isEmpty());
        QCOMPARE(error.userMessage(), error.localizedDescription());
        // The debug text may quote the user; what() and the message never do.
        QVERIFY(!QString::fromUtf8(error.what()).contains(QStringLiteral("secret")));
        QVERIFY(!error.localizedDescription().contains(QStringLiteral("secret")));
        messages.insert(error.localizedDescription());
        names.insert(rawValue(kind));
    }
    // A set drops duplicates, so the sizes match only if no two listed kinds share a message or a
    // name.
    QCOMPARE(messages.size(), kinds.size());
    QCOMPARE(names.size(), kinds.size());
    QCOMPARE(rawValue(Kind::other), QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(TestGeneratedContent)
#include "tst_generatedcontent.moc"
