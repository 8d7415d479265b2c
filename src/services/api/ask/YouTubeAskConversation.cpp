/*
 * Builds and advances the state of an Ask conversation without changing an existing one: each step
 * returns a new value, or nullopt when it is refused. A bootstrap becomes a conversation through
 * makeDirectConversation or materialized. appendingUserTurn then adds the question and marks it
 * pending, and command or pendingFreeTextSubmission hands out the opaque command for that pending
 * turn only. continued merges the parsed answer and leaves nothing pending, which opens the next
 * turn.
 */
#include "services/api/ask/YouTubeAskConversation.h"

#include <quorvel/YouTubeAskLimits.h>

#include <QDebug>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tamro {

namespace ask_text {

QString trimmed(const QString &text)
{
    // QChar::isSpace is exactly Zs, Zl, Zp, U+0009-U+000D and U+0085.
    return text.trimmed();
}

namespace {

// More than `limit` user-perceived characters; stops counting past the limit.
bool exceedsGraphemes(const QString &text, qint64 limit)
{
    // size() counts UTF-16 units, and a character takes at least one, so a text this short cannot
    // exceed the limit and needs no boundary scan.
    if (text.size() <= limit)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    // Starts at position 0, so each boundary found closes one character, the last at the end of
    // the text. With limit 2, "abc" reaches count 3 and returns true, while "e" plus a combining
    // accent plus "a" is also three units but counts 2.
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            return true;
    }
    return false;
}

} // namespace

// Expects text already passed through trimmed(): a string of spaces is not empty and would get
// past the first test.
bool isAcceptableUserInput(const QString &trimmedText)
{
    if (trimmedText.isEmpty())
        return false;
    if (exceedsGraphemes(trimmedText, quorvel::YouTubeAskLimits::maximumUserInputCharacters))
        return false;
    // A separate bound from the character count, because one perceived character may be made of
    // many code points and so take many bytes.
    return trimmedText.toUtf8().size() <= quorvel::YouTubeAskLimits::maximumUserInputBytes;
}

} // namespace ask_text

namespace {

// Each call draws a new UUID, so two messages with the same text remain distinct.
YouTubeAskMessage makeMessage(YouTubeAskMessage::Role role, QString text, bool wasTruncated = false)
{
    return YouTubeAskMessage{QUuid::createUuid(), role, std::move(text), wasTruncated};
}

QList<YouTubeAskSuggestion> visibleSuggestions(const QList<YouTubeAskSuggestionState> &states)
{
    QList<YouTubeAskSuggestion> out;
    out.reserve(states.size());
    for (const auto &state : states)
        out.append(state.visible);
    return out;
}

QList<YouTubeAskMessage> assistantMessages(const quorvel::YouTubeAskParsedConversation &parsed)
{
    QList<YouTubeAskMessage> out;
    for (const auto &message : parsed.messages())
        out.append(makeMessage(YouTubeAskMessage::Role::assistant, message.text(), message.wasTruncated()));
    return out;
}

// The common builder of the first and every later state.
YouTubeAskConversation build(const QList<YouTubeAskMessage> &previousMessages,
                             const quorvel::YouTubeAskParsedConversation &parsed,
                             const YouTubeAskBindingState &binding,
                             const std::optional<YouTubeAskOpaqueCommand> &freeTextCommand)
{
    // Starts from a fresh value, not a copy of the earlier conversation, so the pending markers
    // are not carried over and the next turn can be asked.
    YouTubeAskConversation conversation;
    // Every parsed suggestion gets a new ID and is stored with its command. IDs from an earlier
    // state therefore no longer match once an answer has brought new chips.
    for (const auto &suggestion : parsed.suggestions()) {
        conversation.suggestionStates.append(YouTubeAskSuggestionState{
            YouTubeAskSuggestion{YouTubeAskSuggestion::ID::make(), suggestion.label()}, suggestion.command()});
    }
    conversation.messages = previousMessages + assistantMessages(parsed);
    conversation.id = binding.conversationID;
    conversation.revision = binding.revision;
    // Derived from the states just built, so the visible chips and the stored commands share IDs
    // and order.
    conversation.suggestions = visibleSuggestions(conversation.suggestionStates);
    conversation.freeTextCommand = freeTextCommand;
    conversation.binding = binding;
    return conversation;
}

YouTubeAskOpaqueCommand fixtureFreeTextCommand()
{
    return YouTubeAskOpaqueCommand(QStringLiteral("fixture-free-text-continuation"),
                                   QStringLiteral("fixture-click-tracking"));
}

} // namespace

// Free text needs a binding, a command to send it with, and no question still waiting, whether
// typed or picked from a chip.
bool YouTubeAskConversation::canSubmitFreeText() const
{
    return binding && freeTextCommand && !pendingSuggestionID && !pendingFreeTextInput;
}

std::optional<YouTubeAskConversation>
YouTubeAskConversation::appendingUserTurn(const YouTubeAskSuggestion::ID &suggestionID) const
{
    // One turn at a time: a second tap before the answer arrives is refused and adds no second
    // message.
    if (pendingSuggestionID || pendingFreeTextInput)
        return std::nullopt;
    const auto chip = std::find_if(suggestions.cbegin(), suggestions.cend(),
                                   [&](const YouTubeAskSuggestion &s) { return s.id == suggestionID; });
    // An ID that is not among the current chips, such as one kept from before the last answer, is
    // refused.
    if (chip == suggestions.cend())
        return std::nullopt;
    YouTubeAskConversation next = *this;
    // The message takes the chip's own text, so the transcript shows what was offered under that
    // ID.
    next.messages.append(makeMessage(YouTubeAskMessage::Role::user, chip->text));
    next.pendingSuggestionID = suggestionID;
    return next;
}

std::optional<YouTubeAskConversation> YouTubeAskConversation::appendingUserTurn(const QString &text) const
{
    // Trimmed before the checks and before storing, so the limits apply to exactly the text that
    // is kept and later sent.
    const QString question = ask_text::trimmed(text);
    if (!canSubmitFreeText() || !ask_text::isAcceptableUserInput(question))
        return std::nullopt;
    YouTubeAskConversation next = *this;
    next.messages.append(makeMessage(YouTubeAskMessage::Role::user, question));
    next.pendingSuggestionID.reset();
    next.pendingFreeTextInput = question;
    return next;
}

std::optional<YouTubeAskConversation::FreeTextSubmission>
YouTubeAskConversation::pendingFreeTextSubmission(const QString &text) const
{
    // Trimmed the same way as in appendingUserTurn, so a caller may pass the raw input again and
    // still match the pending question.
    const QString question = ask_text::trimmed(text);
    if (!pendingFreeTextInput || question != *pendingFreeTextInput || messages.isEmpty())
        return std::nullopt;
    const YouTubeAskMessage &last = messages.constLast();
    // The question must also be the last message and come from the user, so the command goes out
    // only while transcript and pending text agree.
    if (last.role != YouTubeAskMessage::Role::user || last.text != *pendingFreeTextInput || !freeTextCommand)
        return std::nullopt;
    return FreeTextSubmission{*freeTextCommand, *pendingFreeTextInput};
}

std::optional<YouTubeAskOpaqueCommand> YouTubeAskConversation::command(const YouTubeAskSuggestion::ID &suggestionID) const
{
    // Gives out a command only for the chip marked pending, so appendingUserTurn has to come first
    // and its result must be the conversation asked here.
    if (!pendingSuggestionID || *pendingSuggestionID != suggestionID)
        return std::nullopt;
    for (const auto &state : suggestionStates) {
        if (state.visible.id == suggestionID)
            return state.command;
    }
    // Reached when a chip has no stored state, as in conversations made by testing(), which fills
    // only the visible suggestions.
    return std::nullopt;
}

std::optional<YouTubeAskConversation>
YouTubeAskConversation::materialized(const YouTubeAskBootstrap &bootstrap,
                                     const quorvel::YouTubeAskParsedConversation &parsed)
{
    // Two different free-text commands leave no way to tell which one belongs to this
    // conversation, so none is built. If just one side has a command, that one is used.
    if (bootstrap.freeTextCommand && parsed.freeTextCommand() && *bootstrap.freeTextCommand != *parsed.freeTextCommand())
        return std::nullopt;
    const std::optional<YouTubeAskOpaqueCommand> freeText =
        bootstrap.freeTextCommand ? bootstrap.freeTextCommand : parsed.freeTextCommand();
    // Parsed suggestions replace the bootstrap's as a whole; the two sets are never mixed.
    if (!parsed.suggestions().empty())
        return build({}, parsed, bootstrap.binding, freeText);

    // Without parsed suggestions the bootstrap's chips stay, along with their IDs and commands, so
    // an ID the view already holds keeps working.
    YouTubeAskConversation conversation;
    conversation.id = bootstrap.binding.conversationID;
    conversation.revision = bootstrap.binding.revision;
    conversation.messages = assistantMessages(parsed);
    conversation.suggestions = bootstrap.suggestions;
    conversation.suggestionStates = bootstrap.suggestionStates;
    conversation.freeTextCommand = freeText;
    conversation.binding = bootstrap.binding;
    return conversation;
}

std::optional<YouTubeAskConversation>
YouTubeAskConversation::continued(const YouTubeAskConversation &conversation,
                                  const quorvel::YouTubeAskParsedConversation &parsed)
{
    // The binding supplies the ID and revision of the next state, so a conversation without one,
    // such as a read-only transcript, cannot go on.
    if (!conversation.binding)
        return std::nullopt;
    YouTubeAskBindingState binding = *conversation.binding;
    // Counts answers merged since the start: a binding at revision 0 becomes 1 after the first
    // answer and 2 after the second, while the conversation ID stays the same.
    binding.revision += 1;
    // A new command replaces the old one, and an answer without one keeps the old. Suggestions
    // differ: an answer that brings none leaves no chips.
    const std::optional<YouTubeAskOpaqueCommand> freeText =
        parsed.freeTextCommand() ? parsed.freeTextCommand() : conversation.freeTextCommand;
    return build(conversation.messages, parsed, binding, freeText);
}

YouTubeAskConversation YouTubeAskConversation::testing(const QList<YouTubeAskMessage> &messages,
                                                       const QStringList &suggestions, bool allowsFreeText)
{
    YouTubeAskConversation conversation;
    conversation.id = QUuid::createUuid();
    conversation.revision = messages.isEmpty() ? 0 : 1;
    conversation.messages = messages;
    for (const QString &text : suggestions)
        conversation.suggestions.append(YouTubeAskSuggestion{YouTubeAskSuggestion::ID::make(), text});
    // Without free text there is no binding either, so canSubmitFreeText() is false and
    // continued() returns nullopt for such a value.
    if (allowsFreeText) {
        conversation.freeTextCommand = fixtureFreeTextCommand();
        conversation.binding = YouTubeAskBindingState{QStringLiteral("fixture-video"), 0,
                                                      YouTubeAskAccountBinding{QStringLiteral("fixture-scope")}, 0,
                                                      conversation.id, conversation.revision};
    }
    return conversation;
}

// Copies only identity and messages. With no chips, commands or binding, both appendingUserTurn
// overloads and continued() refuse it.
YouTubeAskConversation YouTubeAskConversation::readOnlyTranscript() const
{
    YouTubeAskConversation transcript;
    transcript.id = id;
    transcript.revision = revision;
    transcript.messages = messages;
    return transcript;
}

QString YouTubeAskConversation::description()
{
    return QString::fromLatin1(redactedConversationText);
}

// The conversation parameter is unnamed and unread, so streaming one prints the fixed text and
// none of its messages. The saver restores the stream's quoting on return.
QDebug operator<<(QDebug debug, const YouTubeAskConversation &)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedConversationText;
    return debug;
}

YouTubeAskConversation makeDirectConversation(const YouTubeAskBootstrap &bootstrap)
{
    YouTubeAskConversation conversation;
    conversation.id = bootstrap.binding.conversationID;
    conversation.revision = bootstrap.binding.revision;
    // Read from the states, not from bootstrap.suggestions, so each chip shown has a command
    // behind it. The conversation starts with no messages.
    conversation.suggestions = visibleSuggestions(bootstrap.suggestionStates);
    conversation.suggestionStates = bootstrap.suggestionStates;
    conversation.freeTextCommand = bootstrap.freeTextCommand;
    conversation.binding = bootstrap.binding;
    return conversation;
}

YouTubeAskBootstrap makeFixtureBootstrap(const QString &videoID, const QStringList &suggestions, bool allowsFreeText)
{
    YouTubeAskBootstrap bootstrap;
    bootstrap.videoID = videoID;
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        YouTubeAskSuggestionState state{YouTubeAskSuggestion{YouTubeAskSuggestion::ID::make(), suggestions.at(i)},
                                        YouTubeAskOpaqueCommand(QStringLiteral("fixture-suggestion-%1").arg(i))};
        // The visible part is copied before the state is moved from, so this order matters; both
        // lists then hold the same ID.
        bootstrap.suggestions.append(state.visible);
        bootstrap.suggestionStates.append(std::move(state));
    }
    if (allowsFreeText)
        bootstrap.freeTextCommand = fixtureFreeTextCommand();
    // Set whether or not free text is allowed, so a conversation made from this bootstrap can be
    // continued through its chips. The conversation ID is new on each call.
    bootstrap.binding = YouTubeAskBindingState{videoID, 0, YouTubeAskAccountBinding{QStringLiteral("fixture-scope")}, 0,
                                               QUuid::createUuid(), 0};
    return bootstrap;
}

} // namespace tamro
