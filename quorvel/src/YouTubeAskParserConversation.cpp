/*
 * Reads messages, chips and typed-question commands from conversation responses, following a few
 * fixed paths below each root where the bootstrap search looks at every depth. The whole envelope
 * is walked through enterValue first; then the roots, in order, fill one ConversationAccumulator,
 * and chips and commands are reduced once all roots are read. Two response shapes, a list of
 * append actions and a single list mutation, end in the same item parser. Known containers of the
 * wrong shape throw, while unrelated entries are passed over. An exception abandons everything
 * gathered, so callers never receive part of a conversation.
 */
#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskVisibleTextSanitizer.h>

#include "YouTubeAskParserTraversal.h"

namespace quorvel {

using namespace parsertraversal;

namespace conversationparser {

// Being noreturn, it lets callers use a pointer right after testing it, with no return statement
// of their own.
[[noreturn]] void malformedResponse()
{
    throw QuorvelError(QuorvelError::malformedWireResponse);
}

} // namespace conversationparser

YouTubeAskParsedConversation YouTubeAskParser::parseConversation(const YouTubeAskWireEnvelope &envelope)
{
    // One budget covers all roots together. The walk must finish before any content is read,
    // because the chip decorator scan recurses without a limit of its own.
    qint64 budget = 0;
    for (const Value &root : envelope.roots) {
        validateStructure(root, 0, budget);
    }
    ConversationAccumulator content;
    for (const Value &root : envelope.roots) {
        collectConfirmedConversationContent(root, content);
    }
    // Works across all roots, so a chip repeated in two responses appears once. Messages are not
    // deduplicated and keep the order in which they arrived.
    std::vector<YouTubeAskParsedSuggestion> suggestions = deduplicatedSuggestions(content.suggestions);
    std::optional<YouTubeAskOpaqueCommand> command = unambiguousFreeTextCommand(content.freeTextCommands);
    return YouTubeAskParsedConversation(std::move(content.messages), std::move(suggestions), std::move(command));
}

// Collects nothing; its whole effect lies in giving every node to enterValue with its depth and
// the running budget.
void YouTubeAskParser::validateStructure(const Value &value, qint64 depth, qint64 &budget)
{
    enterValue(value, depth, budget);
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            validateStructure(element, depth + 1, budget);
        }
    } else if (const Value::Object *object = value.objectValue()) {
        for (const auto &[key, child] : *object) {
            validateStructure(child, depth + 1, budget);
        }
    }
}

// A root may be one response object or an array of them. Only that one level is opened: arrays
// inside the array and scalar values are ignored.
void YouTubeAskParser::collectConfirmedConversationContent(const Value &root, ConversationAccumulator &content)
{
    if (const Value::Object *object = root.objectValue()) {
        parseConfirmedConversationResponse(*object, content);
    } else if (const Value::Array *array = root.arrayValue()) {
        for (const Value &element : *array) {
            if (const Value::Object *object = element.objectValue()) {
                parseConfirmedConversationResponse(*object, content);
            }
        }
    }
}

// The two keys differ by a final s and stand for different shapes. Having both throws, even if one
// of them is empty, and having neither means the object holds no conversation content.
void YouTubeAskParser::parseConfirmedConversationResponse(const Value::Object &entries,
                                                          ConversationAccumulator &content)
{
    const Value *legacy = member(entries, u"onResponseReceivedCommands");
    const Value *mutation = member(entries, u"onResponseReceivedCommand");
    if (legacy && mutation) {
        conversationparser::malformedResponse();
    }
    if (legacy) {
        parseConfirmedLegacyCommands(*legacy, content);
    } else if (mutation) {
        parseConfirmedMutationCommand(*mutation, content);
    }
}

// An empty list is valid and adds nothing. Entries must be objects, but those without an append
// action are skipped.
void YouTubeAskParser::parseConfirmedLegacyCommands(const Value &value, ConversationAccumulator &content)
{
    const Value::Array *commands = value.arrayValue();
    if (!commands) {
        conversationparser::malformedResponse();
    }
    for (const Value &command : *commands) {
        if (!command.isObject()) {
            conversationparser::malformedResponse();
        }
        if (const Value *append = command[u"appendContinuationItemsAction"]) {
            parseConfirmedAppendAction(*append, content);
        }
    }
}

// Once the append action is present its item array is required, though it may be empty.
void YouTubeAskParser::parseConfirmedAppendAction(const Value &value, ConversationAccumulator &content)
{
    const Value *itemsValue = value[u"continuationItems"];
    const Value::Array *items = itemsValue ? itemsValue->arrayValue() : nullptr;
    if (!items) {
        conversationparser::malformedResponse();
    }
    for (const Value &item : *items) {
        parseConfirmedContinuationItem(item, content);
    }
}

void YouTubeAskParser::parseConfirmedMutationCommand(const Value &value, ConversationAccumulator &content)
{
    const Value::Object *command = value.objectValue();
    if (!command) {
        conversationparser::malformedResponse();
    }
    const Value *listMutation = member(*command, u"listMutationCommand");
    // Some other kind of command, so it is ignored. Past this point the mutation has to be well
    // formed.
    if (!listMutation) {
        return;
    }
    const Value::Object *mutation = listMutation->objectValue();
    // The key operations occurs twice, an object holding the array. A mismatch at any step leaves
    // null, so the one test below catches them all.
    const Value *outer = mutation && !mutation->empty() ? member(*mutation, u"operations") : nullptr;
    const Value *inner = outer && outer->isObject() ? (*outer)[u"operations"] : nullptr;
    const Value::Array *operations = inner ? inner->arrayValue() : nullptr;
    if (!operations) {
        conversationparser::malformedResponse();
    }
    for (const Value &operation : *operations) {
        if (!operation.isObject()) {
            conversationparser::malformedResponse();
        }
        if (const Value *insert = operation[u"insertItemSectionContent"]) {
            parseConfirmedInsertItemSectionContent(*insert, content);
        }
    }
}

// The accumulator can only append, so it has no way to show content placed elsewhere in the
// section. Unlike the check on a chip's onclick, this sets no limit on the number or kind of
// items.
void YouTubeAskParser::parseConfirmedInsertItemSectionContent(const Value &value, ConversationAccumulator &content)
{
    const Value::Object *insert = exactObject(&value, {u"contents", u"insertByPositionInSection"});
    const Value *contentsValue = insert ? member(*insert, u"contents") : nullptr;
    const Value::Array *contents = contentsValue ? contentsValue->arrayValue() : nullptr;
    const Value::Object *position =
        insert ? exactObject(member(*insert, u"insertByPositionInSection"), {u"position", u"sectionTargetId"})
               : nullptr;
    // Content inserted anywhere but at the end is refused.
    if (!contents || !position || !isString(member(*position, u"position"), u"INSERTION_POSITION_LAST")
        || !nonEmptyString(member(*position, u"sectionTargetId"))) {
        conversationparser::malformedResponse();
    }
    for (const Value &item : *contents) {
        parseConfirmedContinuationItem(item, content);
    }
}

// Scalars and items with neither view model are skipped without error, so other item kinds may
// stand among the messages.
void YouTubeAskParser::parseConfirmedContinuationItem(const Value &item, ConversationAccumulator &content)
{
    const Value::Object *object = item.objectValue();
    if (!object) {
        return;
    }
    const Value *textMessage = member(*object, u"youChatTextMessageViewModel");
    const Value *itemViewModel = member(*object, u"youChatItemViewModel");
    if (textMessage && itemViewModel) {
        conversationparser::malformedResponse(); // could be read two ways
    }
    if (textMessage) {
        content.messages.push_back(parseMessageViewModel(*textMessage));
    } else if (itemViewModel) {
        parseYouChatItemViewModel(*itemViewModel, true, content);
    }
}

void YouTubeAskParser::parseYouChatItemViewModel(const Value &value, bool includeMessages,
                                                 ConversationAccumulator &content)
{
    const Value::Object *object = value.objectValue();
    if (!object) {
        return;
    }
    // Its mere presence matters further down: even an empty chip list keeps the item's text from
    // becoming a message.
    const Value *chipsData = member(*object, u"chipsData");
    if (chipsData) {
        for (YouTubeAskParsedSuggestion &suggestion : parseChipsData(*chipsData)) {
            content.suggestions.push_back(std::move(suggestion));
        }
    }
    // With includeMessages false the item gives its chips and nothing else, so the typed-question
    // command is left out along with the text.
    if (!includeMessages) {
        return;
    }
    if (const Value *command = member(*object, u"sendUserQueryCommand")) {
        content.freeTextCommands.push_back(parseFreeTextCommand(*command));
    }
    // An item with chips never reads as a message, even when it has text.
    if (!chipsData && member(*object, u"text")) {
        // Passes the whole view model, because parseMessageViewModel looks up text itself.
        content.messages.push_back(parseMessageViewModel(value));
    }
}

// Text that the sanitiser rejects throws and so fails the entire response. Truncation is no error:
// the shortened text is kept, and wasTruncated travels with the message.
YouTubeAskParsedMessage YouTubeAskParser::parseMessageViewModel(const Value &value)
{
    const Value *text = value[u"text"];
    if (!text) {
        throw QuorvelError(QuorvelError::malformedMessage);
    }
    const QString visible = visibleText(*text, QuorvelError::malformedMessage);
    std::optional<YouTubeAskSanitizedText> answer = YouTubeAskVisibleTextSanitizer::sanitizeAnswer(visible);
    if (!answer) {
        throw QuorvelError(QuorvelError::malformedMessage);
    }
    return YouTubeAskParsedMessage(std::move(answer->text), answer->wasTruncated);
}

} // namespace quorvel
