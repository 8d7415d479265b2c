// The conversation values: turn-taking, the first and later states built from
// parsed answers, the fixture values and what they print.
#include "services/api/ask/YouTubeAskConversation.h"

#include "AskAnswers.h"

#include <QDebug>
#include <QTest>

using namespace tamro;
using namespace Qt::StringLiterals;
using Role = YouTubeAskMessage::Role;

// A conversation is treated as a value: taking a turn or applying an answer yields a new one, and
// an empty optional means the step was refused. Most tests start from open() and compare the
// result with the conversation it came from.
class TestYouTubeAskConversation : public QObject
{
    Q_OBJECT

private slots:
    void pendingBlocksEveryFurtherTurn();
    void chipTurns();
    void questionLimits_data();
    void questionLimits();
    void pendingQuestionMatchesOnlyItsText_data();
    void pendingQuestionMatchesOnlyItsText();
    void materialized();
    void continuedRaisesTheRevisionAndReplacesChips();
    void directConversationAndFixtures();
    void readOnlyTranscriptCannotContinue();
    void printsOnlyARedactedText();
};

namespace {

// What a conversation is built from before any answer. `freeText` is the continuation of the
// command for typed questions; nullopt leaves typed questions to the first answer.
YouTubeAskBootstrap bootstrap(bool withChips, std::optional<QString> freeText)
{
    YouTubeAskBootstrap value;
    value.videoID = u"v1"_s;
    if (withChips) {
        YouTubeAskSuggestionState state{{YouTubeAskSuggestion::ID::make(), u"Summarize"_s},
                                        YouTubeAskOpaqueCommand(u"boot-chip"_s)};
        // Taken from the state rather than built anew, so the visible chip and the state holding
        // its command share one ID.
        value.suggestions = {state.visible};
        value.suggestionStates = {state};
    }
    value.panelCommand = YouTubeAskOpaqueCommand(u"panel"_s);
    // Carries the same second argument as the commands parsed from the hand-made answers. Two
    // commands in these tests therefore differ by their continuation alone, such as "B" against
    // "A".
    if (freeText)
        value.freeTextCommand = YouTubeAskOpaqueCommand(*freeText, u"CTP"_s);
    // The fresh UUID is what a conversation built from this bootstrap takes as its id.
    value.binding = {u"v1"_s, 3, {u"scope"_s}, 2, QUuid::createUuid(), 0};
    return value;
}

// A conversation with two chips (tokens C1, C2) and typed questions allowed.
YouTubeAskConversation open()
{
    // The bootstrap below has neither chips nor a free-text command, so both come from this answer
    // and nothing in the two can conflict.
    const auto first = askanswers::parsed(askanswers::answer({"Hi"}, {{"One", "C1"}, {"Two", "C2"}}, "FT"));
    return *YouTubeAskConversation::materialized(bootstrap(false, std::nullopt), first);
}

// The temporary stream is gone at the end of its statement, so `text` is complete when it is read.
// Trimming drops the space QDebug may put after a value.
template<class T>
QString printed(const T &value)
{
    QString text;
    QDebug(&text) << value;
    return text.trimmed();
}

} // namespace

// One turn may be open at a time, whichever kind it is: a pending chip blocks chips and questions,
// and so does a pending question.
void TestYouTubeAskConversation::pendingBlocksEveryFurtherTurn()
{
    const YouTubeAskConversation conversation = open();
    QVERIFY(conversation.canSubmitFreeText());

    const auto chipPending = conversation.appendingUserTurn(conversation.suggestions[0].id);
    QVERIFY(chipPending);
    QVERIFY(!chipPending->canSubmitFreeText());
    QVERIFY(!chipPending->appendingUserTurn(conversation.suggestions[1].id));
    QVERIFY(!chipPending->appendingUserTurn(u"a question"_s));

    // Branches from the same untouched conversation as the chip turn, which works because taking a
    // turn leaves the original as it was.
    const auto questionPending = conversation.appendingUserTurn(u"a question"_s);
    QVERIFY(questionPending);
    QVERIFY(!questionPending->canSubmitFreeText());
    QVERIFY(!questionPending->appendingUserTurn(conversation.suggestions[0].id));
    QVERIFY(!questionPending->appendingUserTurn(u"another"_s));

    YouTubeAskConversation withoutFreeText = conversation;
    // With nothing pending, the missing command alone is enough to refuse a typed question.
    withoutFreeText.freeTextCommand.reset();
    QVERIFY(!withoutFreeText.canSubmitFreeText());
    QVERIFY(!withoutFreeText.appendingUserTurn(u"a question"_s));
}

void TestYouTubeAskConversation::chipTurns()
{
    const YouTubeAskConversation conversation = open();
    const auto chip = conversation.suggestions[1];
    // An ID that belongs to none of the offered chips is refused.
    QVERIFY(!conversation.appendingUserTurn(YouTubeAskSuggestion::ID::make()));

    const auto pending = conversation.appendingUserTurn(chip.id);
    QVERIFY(pending);
    QCOMPARE(pending->messages.size(), conversation.messages.size() + 1);
    QCOMPARE(pending->messages.last().role, Role::user);
    // The chip's label becomes the user's message, while its token stays in the command.
    QCOMPARE(pending->messages.last().text, u"Two"_s);
    QCOMPARE(pending->pendingSuggestionID, std::optional(chip.id));
    // Chips and revision stay as they were while the turn is pending; both change when the answer
    // is applied.
    QCOMPARE(pending->suggestions, conversation.suggestions);
    QCOMPARE(pending->revision, conversation.revision);

    // Only the pending chip has a command.
    QVERIFY(!conversation.command(chip.id));
    QVERIFY(!pending->command(conversation.suggestions[0].id));
    const auto command = pending->command(chip.id);
    QVERIFY(command);
    QCOMPARE(command->continuation(), u"C2"_s);
}

void TestYouTubeAskConversation::questionLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The line separator U+2028 counts as blank too, so nothing is left after trimming.
    QTest::newRow("blank") << u" \t\n\u2028 "_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("16000 characters") << QString(16000, u'x') << true;
    QTest::newRow("16001 characters") << QString(16001, u'x') << false;
    // 16003 characters as typed, but 16000 once trimmed, so the length is measured after trimming.
    QTest::newRow("16000 padded with blanks") << u"  "_s + QString(16000, u'x') + u"\n"_s << true;
    // 16000 user-perceived characters (e with a combining accent), 48000 UTF-8 bytes.
    QTest::newRow("combining marks count once") << QString(u"e\u0301"_s).repeated(16000) << true;
    // 9000 characters (a thumb with a skin tone) of eight UTF-8 bytes each.
    QTest::newRow("over the byte limit") << QString(u"\U0001F44D\U0001F3FD"_s).repeated(9000) << false;
}

// Two limits apply, one in characters and one in bytes. The thumbs come to 9000 characters, well
// under 16000, but 72000 bytes, so bytes alone refuse them; 48000 bytes still pass.
void TestYouTubeAskConversation::questionLimits()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const auto pending = open().appendingUserTurn(text);
    QCOMPARE(bool(pending), accepted);
    if (accepted) {
        // The trimmed text is what gets stored, both in the transcript and as the pending input.
        QCOMPARE(pending->messages.last().text, text.trimmed());
        QCOMPARE(pending->pendingFreeTextInput, std::optional(text.trimmed()));
        QVERIFY(!pending->pendingSuggestionID);
    }
}

void TestYouTubeAskConversation::pendingQuestionMatchesOnlyItsText_data()
{
    QTest::addColumn<QString>("submitted");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << u"What is it?"_s << true;
    QTest::newRow("blank-padded") << u"  What is it?\n"_s << true;
    // Lacks the question mark: apart from surrounding blanks the text has to match exactly.
    QTest::newRow("other") << u"What is it"_s << false;
    QTest::newRow("empty") << QString() << false;
}

// A submission is handed out only for the question that is pending. The blanks around it are
// dropped on both sides, so the padded row matches and yields the trimmed text.
void TestYouTubeAskConversation::pendingQuestionMatchesOnlyItsText()
{
    QFETCH(QString, submitted);
    QFETCH(bool, matches);
    const auto pending = open().appendingUserTurn(u" What is it? "_s);
    QVERIFY(pending);
    const auto submission = pending->pendingFreeTextSubmission(submitted);
    QCOMPARE(bool(submission), matches);
    if (matches) {
        QCOMPARE(submission->userInputText, u"What is it?"_s);
        QCOMPARE(submission->command, YouTubeAskOpaqueCommand(u"FT"_s, u"CTP"_s));
    }
    // Nothing pending: nothing to submit.
    QVERIFY(!open().pendingFreeTextSubmission(u"What is it?"_s));
}

// Covers the first answer, where bootstrap and answer are merged: chips come from the answer if it
// has any, and the free-text command may come from either side as long as the two agree.
void TestYouTubeAskConversation::materialized()
{
    // Chips in the answer replace the bootstrap's.
    const YouTubeAskBootstrap withChips = bootstrap(true, u"FT"_s);
    const auto replaced = YouTubeAskConversation::materialized(
        withChips, askanswers::parsed(askanswers::answer({"Hello"}, {{"New", "N1"}})));
    QVERIFY(replaced);
    QCOMPARE(replaced->id, withChips.binding.conversationID);
    QCOMPARE(replaced->revision, 0u);
    QCOMPARE(replaced->suggestions.size(), 1);
    QCOMPARE(replaced->suggestions[0].text, u"New"_s);
    QCOMPARE(replaced->messages.size(), 1);
    QCOMPARE(replaced->messages[0].role, Role::assistant);
    // This answer brings no free-text command, so the bootstrap's is kept.
    QCOMPARE(replaced->freeTextCommand, withChips.freeTextCommand);
    QCOMPARE(replaced->binding, std::optional(withChips.binding));

    // No chips in the answer: the bootstrap's stay, with their commands.
    const auto kept = YouTubeAskConversation::materialized(withChips, askanswers::parsed(askanswers::answer({"Hello"})));
    QVERIFY(kept);
    QCOMPARE(kept->suggestions, withChips.suggestions);
    QCOMPARE(kept->suggestionStates, withChips.suggestionStates);

    // The answer's free-text command fills in, a differing one refuses.
    const auto filled = YouTubeAskConversation::materialized(bootstrap(false, std::nullopt),
                                                             askanswers::parsed(askanswers::answer({"x"}, {}, "A")));
    QCOMPARE(filled->freeTextCommand, std::optional(YouTubeAskOpaqueCommand(u"A"_s, u"CTP"_s)));
    // "B" in the bootstrap against "A" in the answer: the whole conversation is refused rather
    // than one command being preferred.
    QVERIFY(!YouTubeAskConversation::materialized(bootstrap(false, u"B"_s),
                                                  askanswers::parsed(askanswers::answer({"x"}, {}, "A"))));
}

// Covers later answers, which follow other rules than the first: a new free-text command replaces
// the old one instead of being refused, and an answer without chips leaves none.
void TestYouTubeAskConversation::continuedRaisesTheRevisionAndReplacesChips()
{
    const YouTubeAskConversation conversation = open();
    const auto oldChip = conversation.suggestions[0].id;
    const auto first = YouTubeAskConversation::continued(
        *conversation.appendingUserTurn(oldChip), askanswers::parsed(askanswers::answer({"A1"}, {{"Next", "X"}})));
    QVERIFY(first);
    QCOMPARE(first->revision, 1u);
    // The binding carries its own copy of the revision, which has to rise together with the
    // conversation's.
    QCOMPARE(first->binding->revision, 1u);
    QVERIFY(!first->pendingSuggestionID);
    // The old chip was replaced by "Next", so its ID is no longer known, although no turn is
    // pending.
    QVERIFY(!first->appendingUserTurn(oldChip));
    // The earlier free-text command stays when the answer brings none.
    QCOMPARE(first->freeTextCommand, conversation.freeTextCommand);

    const auto second = YouTubeAskConversation::continued(*first->appendingUserTurn(u"Why?"_s),
                                                          askanswers::parsed(askanswers::answer({"A2"}, {}, "FT2")));
    QVERIFY(second);
    QCOMPARE(second->revision, 2u);
    QCOMPARE(second->id, conversation.id);
    QVERIFY(second->suggestions.isEmpty());
    QCOMPARE(second->freeTextCommand, std::optional(YouTubeAskOpaqueCommand(u"FT2"_s, u"CTP"_s)));
    QStringList texts;
    for (const auto &message : second->messages)
        texts << message.text;
    // The chip's label "One" and the typed "Why?" both stand as user messages between the answers,
    // in the order they were taken.
    QCOMPARE(texts, (QStringList{u"Hi"_s, u"One"_s, u"A1"_s, u"Why?"_s, u"A2"_s}));
    QVERIFY(!second->pendingFreeTextInput);
}

// Covers the ways to get a conversation without a parsed answer: straight from a bootstrap, from
// the fixture bootstrap, and from given messages and chips.
void TestYouTubeAskConversation::directConversationAndFixtures()
{
    const YouTubeAskBootstrap value = bootstrap(true, u"FT"_s);
    const YouTubeAskConversation direct = makeDirectConversation(value);
    QCOMPARE(direct.id, value.binding.conversationID);
    QVERIFY(direct.messages.isEmpty());
    QCOMPARE(direct.suggestions, value.suggestions);
    QCOMPARE(direct.binding, std::optional(value.binding));
    QVERIFY(direct.canSubmitFreeText());

    const YouTubeAskBootstrap fixture = makeFixtureBootstrap(u"vid"_s, {u"a"_s, u"b"_s}, true);
    QCOMPARE(fixture.suggestionStates.size(), 2);
    // The fixture commands are numbered from zero, so the second chip ends in 1.
    QCOMPARE(fixture.suggestionStates[1].command, YouTubeAskOpaqueCommand(u"fixture-suggestion-1"_s));
    QCOMPARE(fixture.freeTextCommand, std::optional(YouTubeAskOpaqueCommand(u"fixture-free-text-continuation"_s,
                                                                             u"fixture-click-tracking"_s)));
    QCOMPARE(fixture.binding.accountBinding.scopeID, u"fixture-scope"_s);
    QVERIFY(!makeFixtureBootstrap(u"vid"_s, {}, false).freeTextCommand);

    const YouTubeAskMessage hello{QUuid::createUuid(), Role::assistant, u"hello"_s, false};
    const auto testing = YouTubeAskConversation::testing({hello}, {u"chip"_s}, true);
    QCOMPARE(testing.revision, 1u);
    QCOMPARE(testing.binding->conversationID, testing.id);
    QVERIFY(testing.canSubmitFreeText());
    // Chips without commands: selectable, never sendable.
    const auto pending = testing.appendingUserTurn(testing.suggestions[0].id);
    QVERIFY(pending && !pending->command(testing.suggestions[0].id));
    // With no messages, chips or free text there is no binding and the revision is 0, against 1
    // for the conversation above.
    const auto bare = YouTubeAskConversation::testing({}, {}, false);
    QCOMPARE(bare.revision, 0u);
    QVERIFY(!bare.binding && !bare.freeTextCommand);
}

// Keeps the id and every message, including the question still unanswered, but drops the chips,
// the binding and the pending input. Without those an answer arriving later cannot be applied.
void TestYouTubeAskConversation::readOnlyTranscriptCannotContinue()
{
    const auto pending = *open().appendingUserTurn(u"q"_s);
    const YouTubeAskConversation transcript = pending.readOnlyTranscript();
    QCOMPARE(transcript.messages, pending.messages);
    QCOMPARE(transcript.id, pending.id);
    QVERIFY(transcript.suggestions.isEmpty() && !transcript.binding && !transcript.pendingFreeTextInput);
    QVERIFY(!transcript.canSubmitFreeText());
    QVERIFY(!YouTubeAskConversation::continued(transcript, askanswers::parsed(askanswers::answer({"x"}))));
}

void TestYouTubeAskConversation::printsOnlyARedactedText()
{
    // The question is in the message list and in the pending input as well, so printing either of
    // them would show it.
    auto conversation = *open().appendingUserTurn(u"my secret question"_s);
    QCOMPARE(printed(conversation), u"<redacted YouTube Ask conversation>"_s);
    QCOMPARE(YouTubeAskConversation::description(), u"<redacted YouTube Ask conversation>"_s);
}

QTEST_GUILESS_MAIN(TestYouTubeAskConversation)
#include "tst_youtubeaskconversation.moc"
