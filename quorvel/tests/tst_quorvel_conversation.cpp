// The conversation parser on hand-made panel responses.
#include <quorvel/YouTubeAskParser.h>

#include "AskFixtures.h"
#include "QuorvelTestSupport.h"

using namespace quorvel;
using namespace askfixtures;
using namespace Qt::StringLiterals;
using Value = YouTubeAskJSONValue;
using Outcome = std::optional<QuorvelError::Case>;

// Needed for the expected column of faults_data(), which stores an Outcome for each body.
Q_DECLARE_METATYPE(Outcome)

class TestQuorvelConversation : public QObject
{
    Q_OBJECT

private slots:
    void oneMessage_data();
    void oneMessage();
    void contentAcrossRootsKeepsItsOrder();
    void chipsAndCommandWithoutMessage();
    void emptyResults();
    void answerLength();
    void answersAreSanitised();
    void faults_data();
    void faults();
    void sameCommandTwiceIsOneCommand();
    void structureIsCheckedBeforeReading();
};

// The meta-object compiler reads raw string literals as plain ones, so it never sees what follows.
#ifndef Q_MOC_RUN
namespace {

QByteArray textMessage(const QByteArray &text)
{
    return R"({"youChatTextMessageViewModel":{"text":{"content":")" + text + R"("}}})";
}

QByteArray appended(const QByteArray &items)
{
    // The plural key holds an array of commands, each with its own append action around the items.
    return R"({"onResponseReceivedCommands":[{"appendContinuationItemsAction":{"continuationItems":[)" + items
        + "]}}]}";
}

QByteArray inserted(const QByteArray &items, const QByteArray &position = "INSERTION_POSITION_LAST")
{
    // The singular key holds one command object, and its operations are nested twice, an object
    // around the array. The position can be set so that a test can ask for one that is refused.
    return R"({"onResponseReceivedCommand":{"listMutationCommand":{"operations":{"operations":[)"
           R"({"insertItemSectionContent":{"contents":[)" + items + R"(],"insertByPositionInSection":)"
           R"({"position":")" + position + R"(","sectionTargetId":"chat"}}}]}}}})";
}

YouTubeAskParsedConversation parse(const QByteArray &body)
{
    // Decoding and parsing run as one call, so an error thrown by either reaches the outcome
    // macros.
    return YouTubeAskParser::parseConversation(YouTubeAskWireDecoder::decode(body));
}

QStringList texts(const YouTubeAskParsedConversation &conversation)
{
    QStringList out;
    for (const auto &message : conversation.messages()) {
        out << message.text();
    }
    return out;
}

} // namespace


void TestQuorvelConversation::oneMessage_data()
{
    QTest::addColumn<QByteArray>("body");
    // All rows must lead to the same single message, whatever wraps it.
    QTest::newRow("appended") << appended(textMessage("Hello there"));
    QTest::newRow("inserted at the end") << inserted(textMessage("Hello there"));
    // Commands are also found inside a root that is an array, and the scalars beside them are
    // passed over.
    QTest::newRow("inside a root array") << "[\"s\",5,null," + appended(textMessage("Hello there")) + "]";
    // An item view model that holds just a text counts as a message, here joined from two runs.
    QTest::newRow("item view model with text")
        << appended(R"({"youChatItemViewModel":{"text":{"runs":[{"text":"Hello "},{"text":"there"}]}}})");
    // An empty command, an unknown action, a number among the items and a user turn are skipped
    // without an error.
    QTest::newRow("beside other actions and items")
        << QByteArray(R"({"onResponseReceivedCommands":[{},{"reloadAction":{}},)"
                      R"({"appendContinuationItemsAction":{"continuationItems":[5,{"chatUserTurnViewModel":{}},)")
               + textMessage("Hello there") + "]}}]}";
}

void TestQuorvelConversation::oneMessage()
{
    QFETCH(QByteArray, body);
    const auto conversation = parse(body);
    QCOMPARE(texts(conversation), QStringList{u"Hello there"_s});
    QVERIFY(!conversation.messages().front().wasTruncated());
    QVERIFY(conversation.suggestions().empty());
    QVERIFY(!conversation.freeTextCommand());
}

void TestQuorvelConversation::contentAcrossRootsKeepsItsOrder()
{
    // The newline separates two JSON values that decode to two roots. Messages follow the order of
    // the roots and, within a root, the order of the items.
    const auto conversation = parse(appended(textMessage("one") + "," + textMessage("two")) + "\n"
                                    + inserted(textMessage("three")));
    QCOMPARE(texts(conversation), (QStringList{u"one"_s, u"two"_s, u"three"_s}));
}

void TestQuorvelConversation::chipsAndCommandWithoutMessage()
{
    // This item has chips and a command besides its text, so the text does not become a second
    // message.
    const QByteArray item = R"({"youChatItemViewModel":{"chipsData":)"
        + chipsData(chip("Explain more", "C1") + "," + chip("Explain more", "C1") + "," + chip("Quiz me", "C2"))
        + R"(,"text":"ignored","sendUserQueryCommand":)" + freeTextCommand("NEXT") + "}}";
    const auto conversation = parse(appended(textMessage("Answer") + "," + item));
    QCOMPARE(texts(conversation), QStringList{u"Answer"_s});
    // Three chips went in; the second "Explain more" has the same token C1 and merges into the
    // first.
    QCOMPARE(conversation.suggestions().size(), 2u);
    QCOMPARE(conversation.suggestions()[1].label(), u"Quiz me"_s);
    QCOMPARE(conversation.freeTextCommand(), std::optional(YouTubeAskOpaqueCommand(u"NEXT"_s, u"CTP"_s)));
}

void TestQuorvelConversation::emptyResults()
{
    QVERIFY(texts(parse(R"({"responseContext":{},"frameworkUpdates":[]})")).isEmpty());
    // A mutation command without a list mutation is simply empty, whereas an empty list mutation
    // is a fault in the table below.
    QVERIFY(texts(parse(R"({"onResponseReceivedCommand":{}})")).isEmpty());
    QVERIFY(texts(parse(R"({"onResponseReceivedCommand":{"other":1}})")).isEmpty());
    // An envelope without roots gives a conversation without messages. The return type is not
    // optional, so emptiness has to be read from its lists.
    QVERIFY(YouTubeAskParser::parseConversation(YouTubeAskWireEnvelope{}).messages().empty());
}

void TestQuorvelConversation::answerLength()
{
    // 16000 characters is the longest answer kept whole, and it is not flagged as cut.
    const auto exact = parse(appended(textMessage(QByteArray(16000, 'a'))));
    QCOMPARE(exact.messages().front().text().size(), 16000);
    QVERIFY(!exact.messages().front().wasTruncated());
    // One character more is no error: the text is cut back to 16000 and the flag tells the caller.
    const auto cut = parse(appended(textMessage(QByteArray(16001, 'a'))));
    QCOMPARE(cut.messages().front().text(), QString(16000, u'a'));
    QVERIFY(cut.messages().front().wasTruncated());
}

void TestQuorvelConversation::answersAreSanitised()
{
    // The terminal sequences vanish and the Markdown link shrinks to its label, which leaves "See
    // docs".
    const auto conversation = parse(appended(textMessage(R"(\u001b[1mSee\u001b[0m [docs](https://x.y/z))")));
    QCOMPARE(texts(conversation), QStringList{u"See docs"_s});
}

void TestQuorvelConversation::faults_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("expected");
    // Faults in the commands and items around the content give the wire error, and faults in a
    // message itself give the message error. Commands and chips report their own cases further
    // down.
    const Outcome malformed = QuorvelError::malformedWireResponse;
    const Outcome message = QuorvelError::malformedMessage;

    // Having both keys is the fault, even though one holds an empty array and the other null.
    QTest::newRow("both command keys")
        << QByteArray(R"({"onResponseReceivedCommands":[],"onResponseReceivedCommand":null})") << malformed;
    QTest::newRow("append commands not an array") << QByteArray(R"({"onResponseReceivedCommands":{}})") << malformed;
    QTest::newRow("append command not an object") << QByteArray(R"({"onResponseReceivedCommands":[1]})")
                                                  << malformed;
    QTest::newRow("append action without items")
        << QByteArray(R"({"onResponseReceivedCommands":[{"appendContinuationItemsAction":{}}]})") << malformed;
    QTest::newRow("append items not an array")
        << QByteArray(R"({"onResponseReceivedCommands":[{"appendContinuationItemsAction":{"continuationItems":{}}}]})")
        << malformed;
    QTest::newRow("mutation command not an object") << QByteArray(R"({"onResponseReceivedCommand":[]})")
                                                    << malformed;
    // Once a list mutation is present its operations are required, unlike the empty command that
    // emptyResults() accepts.
    QTest::newRow("empty list mutation")
        << QByteArray(R"({"onResponseReceivedCommand":{"listMutationCommand":{}}})") << malformed;
    // The outer operations must be an object that holds the inner array, so a direct array is
    // refused.
    QTest::newRow("operations not nested")
        << QByteArray(R"({"onResponseReceivedCommand":{"listMutationCommand":{"operations":[]}}})") << malformed;
    QTest::newRow("inner operations not an array")
        << QByteArray(R"({"onResponseReceivedCommand":{"listMutationCommand":{"operations":{"operations":{}}}}})")
        << malformed;
    QTest::newRow("operation not an object")
        << QByteArray(R"({"onResponseReceivedCommand":{"listMutationCommand":{"operations":{"operations":[1]}}}})")
        << malformed;
    // Content for the start of the list is refused instead of being read as if it came at the end.
    QTest::newRow("inserted at the start") << inserted(textMessage("x"), "INSERTION_POSITION_FIRST") << malformed;
    // The key is still there but its string is empty, which does not count as naming a section.
    QTest::newRow("inserted without a section")
        << inserted(textMessage("x")).replace(R"("sectionTargetId":"chat")", R"("sectionTargetId":"")")
        << malformed;
    // The replacement puts an unknown key next to contents, and the insert operation does not
    // tolerate it.
    QTest::newRow("insert with an extra key")
        << inserted(textMessage("x")).replace(R"("contents":)", R"("extra":1,"contents":)") << malformed;
    // An item that is both a text message and an item view model is refused; neither kind takes
    // precedence.
    QTest::newRow("item of both kinds")
        << appended(R"({"youChatTextMessageViewModel":{"text":"a"},"youChatItemViewModel":{}})") << malformed;

    // A text message must have a text, while an item view model may do without one, as the command
    // items below show.
    QTest::newRow("message without text") << appended(R"({"youChatTextMessageViewModel":{}})") << message;
    QTest::newRow("message text of no shape")
        << appended(R"({"youChatTextMessageViewModel":{"text":{"runs":[]}}})") << message;
    // Control characters, blanks, a direction mark and a terminal sequence are all that is here.
    // After sanitising nothing remains, which is an error and not an empty message.
    QTest::newRow("message of controls and blanks")
        << appended(R"({"youChatTextMessageViewModel":{"text":"\u0001 \u202e\r\n\t\u001b[0m"}})") << message;
    QTest::newRow("message that is a string") << appended(R"({"youChatTextMessageViewModel":"text"})") << message;

    // The two commands sit in separate items, so the comparison spans the whole response.
    QTest::newRow("two typed-question commands")
        << appended(R"({"youChatItemViewModel":{"sendUserQueryCommand":)" + freeTextCommand("A") + R"(}},)"
                    R"({"youChatItemViewModel":{"sendUserQueryCommand":)" + freeTextCommand("B") + "}}")
        << Outcome(QuorvelError::ambiguousBootstrap);
    // Chips from separate items are merged together too, so A with C1 and A with C2 collide.
    QTest::newRow("one label with two tokens")
        << appended(R"({"youChatItemViewModel":{"chipsData":)" + chipsData(chip("A", "C1")) + R"(}},)"
                    R"({"youChatItemViewModel":{"chipsData":)" + chipsData(chip("A", "C2")) + "}}")
        << Outcome(QuorvelError::malformedChip);
    // An empty command object is an error, not the same as having no command.
    QTest::newRow("bad typed-question command")
        << appended(R"({"youChatItemViewModel":{"sendUserQueryCommand":{}}})") << Outcome(QuorvelError::malformedChip);
    // The chip's own error comes out unchanged through the conversation parser.
    QTest::newRow("chip with an endpoint")
        << appended(R"({"youChatItemViewModel":{"chipsData":{"chipData":[{"continuation":"C","text":"A",)"
                    R"("urlEndpoint":{}}]}}})")
        << Outcome(QuorvelError::unsupportedChipDecorator);
}

void TestQuorvelConversation::faults()
{
    QFETCH(QByteArray, body);
    QFETCH(Outcome, expected);
    QUORVEL_COMPARE_OUTCOME(parse(body), expected);
}

void TestQuorvelConversation::sameCommandTwiceIsOneCommand()
{
    const QByteArray item = R"({"youChatItemViewModel":{"sendUserQueryCommand":)" + freeTextCommand("A") + "}}";
    // Both items carry token A with the same click tracking, so nothing is ambiguous.
    QCOMPARE(parse(appended(item + "," + item)).freeTextCommand()->continuation(), u"A"_s);
}

void TestQuorvelConversation::structureIsCheckedBeforeReading()
{
    // Wraps depth arrays around a null, so the null lies at exactly that depth below the root.
    const auto nested = [](int depth) {
        Value value = Value::makeNull();
        for (int i = 0; i < depth; ++i) {
            value = Value::makeArray({value});
        }
        return value;
    };
    YouTubeAskWireEnvelope envelope;
    // The null at depth 80 is still allowed, and one more array below puts it past the limit.
    // Arrays alone hold no commands, so success here means an empty conversation.
    envelope.roots = {nested(80)};
    QUORVEL_EXPECT_SUCCESS(YouTubeAskParser::parseConversation(envelope));
    envelope.roots = {nested(81)};
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseConversation(envelope), QuorvelError::structureLimitExceeded);

    // The budget spans all roots, and a fault in the content that would
    // come later does not matter once the structure fails.
    const Value block = Value::makeArray(Value::Array(1999, Value()));
    // 50 roots of 2000 values fill the budget of 100000 to the last value.
    envelope.roots = std::vector<Value>(50, block);
    QUORVEL_EXPECT_SUCCESS(YouTubeAskParser::parseConversation(envelope));
    // On its own this root would give malformedWireResponse, since its commands are not an array.
    // Behind a full budget the structure error must win, which shows that all roots are counted
    // before any content is read.
    envelope.roots.push_back(YouTubeAskWireDecoder::decode(R"({"onResponseReceivedCommands":1})").roots.front());
    QUORVEL_EXPECT_ERROR(YouTubeAskParser::parseConversation(envelope), QuorvelError::structureLimitExceeded);
}
#endif

// The slots need only a QCoreApplication, and the moc output must be included after the class it
// describes.
QTEST_GUILESS_MAIN(TestQuorvelConversation)
#include "tst_quorvel_conversation.moc"
