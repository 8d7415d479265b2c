#pragma once

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskJSONValue.h>
#include <quorvel/YouTubeAskParsedModels.h>
#include <quorvel/YouTubeAskWireDecoder.h>

#include <optional>
#include <vector>

namespace quorvel {

// Reads the Ask panel out of decoded responses. Fail-closed and bounded: it
// looks only inside objects that mark themselves as the panel, accepts commands
// in exact shapes only, and bounds every walk in depth and size.
class YouTubeAskParser
{
public:
    // The panel entry point of a watch page, or nothing when it offers none.
    static std::optional<YouTubeAskParsedBootstrap> parseBootstrap(const YouTubeAskWireEnvelope &envelope);

    // Messages, chips and the next typed-question command of one panel response.
    static YouTubeAskParsedConversation parseConversation(const YouTubeAskWireEnvelope &envelope);

    // Text of a string or of a {content}/{simpleText}/{runs} object; throws malformedError otherwise.
    static QString visibleText(const YouTubeAskJSONValue &value, QuorvelError::Case malformedError);

    // The chips of a "chipsData" value, in order.
    static std::vector<YouTubeAskParsedSuggestion> parseChipsData(const YouTubeAskJSONValue &value);
    static YouTubeAskParsedSuggestion parseChip(const YouTubeAskJSONValue &chip);

    // Merges chips by label; one label with two different tokens is malformedChip.
    static std::vector<YouTubeAskParsedSuggestion>
    deduplicatedSuggestions(const std::vector<YouTubeAskParsedSuggestion> &suggestions);

    // The typed-question command in its one accepted shape; throws malformedChip otherwise.
    static YouTubeAskOpaqueCommand parseFreeTextCommand(const YouTubeAskJSONValue &value);

private:
    struct ConversationAccumulator;

    static void collectEligiblePanels(const YouTubeAskJSONValue &value, qint64 depth, qint64 &budget,
                                      std::vector<const YouTubeAskJSONValue *> &panels);
    static bool isEligiblePanelObject(const YouTubeAskJSONValue::Object &entries);
    static void collectBootstrapContinuations(const YouTubeAskJSONValue &value, qint64 depth,
                                              bool insideSendUserQueryCommand, qint64 &budget,
                                              std::vector<QString> &continuations);
    static void collectBootstrapSuggestions(const YouTubeAskJSONValue &value, qint64 depth, qint64 &budget,
                                            ConversationAccumulator &content);
    static void collectFreeTextCommands(const YouTubeAskJSONValue &value, qint64 depth, qint64 &budget,
                                        std::vector<YouTubeAskOpaqueCommand> &commands);
    static std::optional<YouTubeAskOpaqueCommand>
    unambiguousFreeTextCommand(const std::vector<YouTubeAskOpaqueCommand> &commands);
    static std::optional<QString> unambiguousContinuation(const std::vector<QString> &continuations);

    static void validateStructure(const YouTubeAskJSONValue &value, qint64 depth, qint64 &budget);
    static void collectConfirmedConversationContent(const YouTubeAskJSONValue &root, ConversationAccumulator &content);
    static void parseConfirmedConversationResponse(const YouTubeAskJSONValue::Object &entries,
                                                   ConversationAccumulator &content);
    static void parseConfirmedLegacyCommands(const YouTubeAskJSONValue &value, ConversationAccumulator &content);
    static void parseConfirmedAppendAction(const YouTubeAskJSONValue &value, ConversationAccumulator &content);
    static void parseConfirmedMutationCommand(const YouTubeAskJSONValue &value, ConversationAccumulator &content);
    static void parseConfirmedInsertItemSectionContent(const YouTubeAskJSONValue &value,
                                                       ConversationAccumulator &content);
    static void parseConfirmedContinuationItem(const YouTubeAskJSONValue &item, ConversationAccumulator &content);
    static void parseYouChatItemViewModel(const YouTubeAskJSONValue &value, bool includeMessages,
                                          ConversationAccumulator &content);
    static YouTubeAskParsedMessage parseMessageViewModel(const YouTubeAskJSONValue &value);

    static bool containsUnsupportedChipDecorator(const YouTubeAskJSONValue &value, const QString &expectedVisibleText);
    static bool isSupportedOnClickDecorator(const YouTubeAskJSONValue &value, const QString &expectedVisibleText);
    static bool isSupportedInsertOperation(const YouTubeAskJSONValue &value, const QString &expectedVisibleText);
    static bool isSupportedUserTurnContent(const YouTubeAskJSONValue &value, const QString &expectedVisibleText);
    static bool isSupportedLoadingContent(const YouTubeAskJSONValue &value);
    static bool isSupportedLoadingAnimation(const YouTubeAskJSONValue *value);
    static bool isSupportedScrollConfig(const YouTubeAskJSONValue *value);
};

} // namespace quorvel
