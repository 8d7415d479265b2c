// Visible text shapes, suggestion chips under the decoration whitelist, and merging.
#include <quorvel/YouTubeAskParser.h>

#include "AskFixtures.h"
#include "QuorvelTestSupport.h"

using namespace quorvel;
using namespace askfixtures;
using namespace Qt::StringLiterals;
using Outcome = std::optional<QuorvelError::Case>;

// Lets the test table store an Outcome in a column and QFETCH read it back. The macro has to stand
// at global scope, ahead of the first use of the type as a metatype.
Q_DECLARE_METATYPE(Outcome)

class TestQuorvelChips : public QObject
{
    Q_OBJECT

private slots:
    void visibleText_data();
    void visibleText();
    void singleChip_data();
    void singleChip();
    void chipListsReadInOrder();
    void chipsMergeByLabel();
};

// The meta-object compiler reads raw string literals as plain ones, so it never sees what follows.
#ifndef Q_MOC_RUN
void TestQuorvelChips::visibleText_data()
{
    // Each value is wrapped in an array of one element, so strings, numbers and null can be tried
    // in the same way as objects.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected"); // null when the shape is refused
    QTest::newRow("string") << QByteArray(R"(["plain"])") << u"plain"_s;
    // Unknown keys beside a known shape, such as style here or bold in a run, do no harm.
    QTest::newRow("content") << QByteArray(R"([{"content":"c","style":1}])") << u"c"_s;
    QTest::newRow("simple text") << QByteArray(R"([{"simpleText":"s"}])") << u"s"_s;
    QTest::newRow("runs joined") << QByteArray(R"([{"runs":[{"text":"a "},{"text":"b","bold":true}]}])")
                                 << u"a b"_s;
    // Joining no runs would give an empty text; the shape is refused instead.
    QTest::newRow("empty runs") << QByteArray(R"([{"runs":[]}])") << QString();
    // One bad run spoils the whole text, so the "a" before it is not returned as a partial result.
    QTest::newRow("run without text") << QByteArray(R"([{"runs":[{"text":"a"},{}]}])") << QString();
    QTest::newRow("run that is a string") << QByteArray(R"([{"runs":["a"]}])") << QString();
    // An object with two known shapes is refused instead of one of them taking precedence.
    QTest::newRow("two shapes") << QByteArray(R"([{"simpleText":"a","runs":[{"text":"b"}]}])") << QString();
    QTest::newRow("no shape") << QByteArray(R"([{"label":"a"}])") << QString();
    QTest::newRow("content holding a number") << QByteArray(R"([{"content":5}])") << QString();
    QTest::newRow("number") << QByteArray("[5]") << QString();
    QTest::newRow("null") << QByteArray("[null]") << QString();
}

void TestQuorvelChips::visibleText()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // The element is held by value, because the decoded array is a temporary that ends with this
    // statement.
    const YouTubeAskJSONValue element = json(value).arrayValue()->front();
    // The test is for null, not for empty: a default-constructed QString marks the rows that must
    // be refused.
    if (expected.isNull()) {
        // The caller's own error case comes back.
        QUORVEL_EXPECT_ERROR(YouTubeAskParser::visibleText(element, QuorvelError::malformedMessage),
                             QuorvelError::malformedMessage);
        // A second error case shows that the parser hands back what it was given and not one fixed
        // case.
        QUORVEL_EXPECT_ERROR(YouTubeAskParser::visibleText(element, QuorvelError::malformedChip),
                             QuorvelError::malformedChip);
    } else {
        QCOMPARE(YouTubeAskParser::visibleText(element, QuorvelError::malformedMessage), expected);
    }
}

void TestQuorvelChips::singleChip_data()
{
    QTest::addColumn<QByteArray>("chip");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("label");
    // An empty Outcome stands for success, matching what thrownCase() returns when nothing is
    // thrown.
    const Outcome ok;
    const Outcome malformed = QuorvelError::malformedChip;
    const Outcome unsupported = QuorvelError::unsupportedChipDecorator;
    const QByteArray token65536(65536, 'T');

    QTest::newRow("bare chip") << QByteArray(R"({"continuation":"T","text":"Hi"})") << ok << u"Hi"_s;
    QTest::newRow("decorated chip") << chip("Summarize", "T") << ok << u"Summarize"_s;
    // The click handler key is found whatever its case, and its content then passes the same
    // checks as usual.
    QTest::newRow("click handler in capitals")
        << QByteArray(R"({"continuation":"T","text":"Hi","ONCLICK":)" + standardOnClick("Hi") + "}") << ok
        << u"Hi"_s;
    // The user turn and the loading item may come in either order.
    QTest::newRow("loading item before the user turn")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)" + onClick(loadingItem() + "," + userTurn("Hi"))
                      + "}")
        << ok << u"Hi"_s;
    QTest::newRow("user turn echoes the text before sanitising")
        << QByteArray(R"({"continuation":"T","text":"Hi https://x.y","onClick":)"
                      + standardOnClick("Hi https://x.y") + "}")
        << ok << u"Hi [link omitted]"_s;
    QTest::newRow("label made of a link") << QByteArray(R"({"continuation":"T","text":"https://x.y/z"})") << ok
                                          << u"[link omitted]"_s;
    // 200 characters is the longest label taken. The row of 201 below is refused, not cut to fit.
    QTest::newRow("label of 200") << QByteArray(R"({"continuation":"T","text":")" + QByteArray(200, 'a') + "\"}")
                                  << ok << QString(200, u'a');
    QTest::newRow("token of 65536") << QByteArray(R"({"continuation":")" + token65536 + R"(","text":"Hi"})") << ok
                                    << u"Hi"_s;

    QTest::newRow("not an object") << QByteArray(R"(["T"])") << malformed << QString();
    QTest::newRow("no continuation") << QByteArray(R"({"text":"Hi"})") << malformed << QString();
    QTest::newRow("empty continuation") << QByteArray(R"({"continuation":"","text":"Hi"})") << malformed << QString();
    QTest::newRow("numeric continuation") << QByteArray(R"({"continuation":7,"text":"Hi"})") << malformed
                                          << QString();
    // The additional T before the closing quote brings the token to 65537 characters.
    QTest::newRow("token of 65537")
        << QByteArray(R"({"continuation":")" + token65536 + R"(T","text":"Hi"})") << malformed << QString();
    QTest::newRow("no text") << QByteArray(R"({"continuation":"T"})") << malformed << QString();
    QTest::newRow("text of no shape") << QByteArray(R"({"continuation":"T","text":{"runs":[]}})") << malformed
                                      << QString();
    QTest::newRow("label of 201") << QByteArray(R"({"continuation":"T","text":")" + QByteArray(201, 'a') + "\"}")
                                  << malformed << QString();
    QTest::newRow("label empty after sanitising")
        << QByteArray(R"({"continuation":"T","text":" \u001b[0m "})") << malformed << QString();

    // The key alone decides; its value here is an empty object.
    QTest::newRow("endpoint") << QByteArray(R"({"continuation":"T","text":"Hi","navigationEndpoint":{}})")
                              << unsupported << QString();
    // The search for forbidden keys goes down through objects and arrays, and a null value does
    // not excuse the key.
    QTest::newRow("command deep inside")
        << QByteArray(R"({"continuation":"T","text":"Hi","a":{"b":[1,{"watchCommand":null}]}})") << unsupported
        << QString();
    // The word counts in the middle of a key too, not just at its end.
    QTest::newRow("decorator anywhere in a key")
        << QByteArray(R"({"continuation":"T","text":"Hi","x":{"myDecoratorKind":1}})") << unsupported << QString();
    QTest::newRow("command metadata") << QByteArray(R"({"continuation":"T","text":"Hi","commandMetadata":{}})")
                                      << unsupported << QString();
    QTest::newRow("innertube command") << QByteArray(R"({"continuation":"T","text":"Hi","InnertubeCommand":1})")
                                       << unsupported << QString();
    // This chip has two faults, a label of 201 characters and an endpoint key. Getting the
    // decorator error shows that the keys are checked before the label.
    QTest::newRow("decorator beats a bad label")
        << QByteArray(R"({"continuation":"T","text":")" + QByteArray(201, 'a') + R"(","fooEndpoint":1})")
        << unsupported << QString();
    QTest::newRow("user turn differing by one character")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)" + standardOnClick("Ho") + "}") << unsupported
        << QString();
    // The number of contents is right, but two of one kind do not replace the missing loading
    // item.
    QTest::newRow("two user turns")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)" + onClick(userTurn("Hi") + "," + userTurn("Hi"))
                      + "}")
        << unsupported << QString();
    QTest::newRow("three contents")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)"
                      + onClick(userTurn("Hi") + "," + loadingItem() + "," + loadingItem()) + "}")
        << unsupported << QString();
    // chopped(1) takes off the handler's last brace so that x lands inside the handler; of the two
    // braces added, one closes the handler and the other the chip.
    QTest::newRow("click handler with an extra key")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)" + standardOnClick("Hi").chopped(1)
                      + R"(,"x":1}})")
        << unsupported << QString();
    QTest::newRow("click handler that is a string")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":"go"})") << unsupported << QString();
    // replace() changes both animations of the loading item, as each has a loop.
    QTest::newRow("loop that is a string")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)"
                      + standardOnClick("Hi").replace(R"("loop":true)", R"("loop":"yes")") + "}")
        << unsupported << QString();
    // A number is accepted for loop as well as a boolean, while the string in the row above is
    // not.
    QTest::newRow("numeric loop")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)"
                      + standardOnClick("Hi").replace(R"("loop":true)", R"("loop":0)") + "}")
        << ok << u"Hi"_s;
    // The key stays and its string becomes empty, which is not enough for a scroll position.
    QTest::newRow("empty scroll position")
        << QByteArray(R"({"continuation":"T","text":"Hi","onClick":)"
                      + standardOnClick("Hi").replace("SCROLL_POSITION_END", "") + "}")
        << unsupported << QString();
}

void TestQuorvelChips::singleChip()
{
    // This local hides the fixture function chip() for the rest of the slot.
    QFETCH(QByteArray, chip);
    QFETCH(Outcome, expected);
    QFETCH(QString, label);
    const YouTubeAskJSONValue value = json("[" + chip + "]").arrayValue()->front();
    std::optional<YouTubeAskParsedSuggestion> suggestion;
    // The emplace happens inside the checked call, so one parse gives both the outcome and the
    // value. When the parse throws, the optional stays empty.
    QUORVEL_COMPARE_OUTCOME(suggestion.emplace(YouTubeAskParser::parseChip(value)), expected);
    // No expected error means the chip must have parsed, so only here may the suggestion be
    // dereferenced.
    if (!expected) {
        QCOMPARE(suggestion->label(), label);
        // The click tracking inside the click handler is not carried over to the chip's command.
        QVERIFY(!suggestion->command().clickTrackingParams());
    }
}

void TestQuorvelChips::chipListsReadInOrder()
{
    const auto suggestions =
        YouTubeAskParser::parseChipsData(json(chipsData(chip("One", "T1") + "," + chip("Two", "T2"))));
    QCOMPARE(suggestions.size(), 2u);
    QCOMPARE(suggestions[0].label(), u"One"_s);
    QCOMPARE(suggestions[1].command(), YouTubeAskOpaqueCommand(u"T2"_s));
    // An empty list is a valid result, while the missing chipData key below is an error.
    QVERIFY(YouTubeAskParser::parseChipsData(json(chipsData(""))).empty());

    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseChipsData(json("{}")), QuorvelError::malformedChip);
    // The chip list must be the object itself; an array around it is not unwrapped.
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseChipsData(json(R"([{"chipData":[]}])")),
                         QuorvelError::malformedChip);
    // The first bad chip ends the list with its own error.
    QUORVEL_EXPECT_ERROR(
        YouTubeAskParser::parseChipsData(json(chipsData(chip("One", "T1") + R"(,{"continuation":"T","text":"x",)"
                                                                            R"("fooCommand":1},{"text":"y"})"))),
        QuorvelError::unsupportedChipDecorator);
}

void TestQuorvelChips::chipsMergeByLabel()
{
    // Merging is a step of its own after parsing. The second One has the same token T1, so it is
    // dropped and the first keeps its place ahead of Two.
    const auto merged = YouTubeAskParser::deduplicatedSuggestions(YouTubeAskParser::parseChipsData(
        json(chipsData(chip("One", "T1") + "," + chip("Two", "T2") + "," + chip("One", "T1")))));
    QCOMPARE(merged.size(), 2u);
    QCOMPARE(merged[0].label(), u"One"_s);
    QCOMPARE(merged[1].label(), u"Two"_s);

    // Labels are compared after sanitising.
    const auto sanitisedDuplicate = YouTubeAskParser::parseChipsData(
        json(chipsData(chip("One", "T1") + R"(,{"continuation":"T2","text":"  One\u202e"})")));
    // Blanks and the direction mark fall away, so both labels read One while the tokens are T1 and
    // T2. Compared raw they would be two separate chips and no error would come.
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::deduplicatedSuggestions(sanitisedDuplicate),
                         QuorvelError::malformedChip);
}
#endif

// The main function gives the slots a QCoreApplication without any GUI; the moc output comes last
// because it needs the class above.
QTEST_GUILESS_MAIN(TestQuorvelChips)
#include "tst_quorvel_chips.moc"
