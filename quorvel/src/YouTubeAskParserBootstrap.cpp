/*
 * Turns a wire envelope into a panel's opening state: suggestions, an optional command for typed
 * questions and an optional continuation for the panel itself. It gathers pointers to eligible
 * panels over all roots, walks each panel three times, once per kind of data, and then merges the
 * findings. The pointers refer into the envelope, which must stay alive and unchanged meanwhile.
 * Missing data gives nullopt, whereas malformed or contradictory data throws QuorvelError. The
 * recursive walks here pass every node they visit to enterValue, with its depth and a budget
 * shared by reference.
 */
#include <quorvel/YouTubeAskParser.h>

#include "YouTubeAskParserTraversal.h"

namespace quorvel {

using namespace parsertraversal;

namespace bootstrapparser {

bool isEligibleMarkerKey(QStringView key)
{
    return key == u"identifier" || key == u"panelId" || key == u"panelIdentifier" || key == u"targetId";
}

bool isEligibleMarkerValue(QStringView value)
{
    return value == u"PAyouchat" || value == u"engagement-panel-youchat";
}

constexpr QStringView getPanelRequest = u"CONTINUATION_REQUEST_TYPE_GET_PANEL";

} // namespace bootstrapparser

// Two things make a panel: a marker entry inside the object, or the key PAyouchat pointing at the
// value. Neither kind is searched further, so a panel nested in another is not listed a second
// time.
void YouTubeAskParser::collectEligiblePanels(const Value &value, qint64 depth, qint64 &budget,
                                             std::vector<const Value *> &panels)
{
    enterValue(value, depth, budget);
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            collectEligiblePanels(element, depth + 1, budget, panels);
        }
    } else if (const Value::Object *object = value.objectValue()) {
        if (isEligiblePanelObject(*object)) {
            panels.push_back(&value);
            return;
        }
        for (const auto &[key, child] : *object) {
            if (key == u"PAyouchat") {
                panels.push_back(&child);
            } else {
                collectEligiblePanels(child, depth + 1, budget, panels);
            }
        }
    }
}

// Looks at direct entries alone, and key and value must both match: targetId with PAyouchat
// qualifies, but title with PAyouchat does not, nor does a marker one level deeper.
bool YouTubeAskParser::isEligiblePanelObject(const Value::Object &entries)
{
    for (const auto &[key, child] : entries) {
        if (!bootstrapparser::isEligibleMarkerKey(key)) {
            continue;
        }
        if (const QString *text = child.stringPointer(); text && bootstrapparser::isEligibleMarkerValue(*text)) {
            return true;
        }
    }
    return false;
}

// The flag is inherited by everything below a sendUserQueryCommand key and is not cleared on the
// way down. A matching request without a usable token adds nothing and is no error. Repeated
// tokens are kept here, because unambiguousContinuation settles them later.
void YouTubeAskParser::collectBootstrapContinuations(const Value &value, qint64 depth,
                                                     bool insideSendUserQueryCommand, qint64 &budget,
                                                     std::vector<QString> &continuations)
{
    enterValue(value, depth, budget);
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            collectBootstrapContinuations(element, depth + 1, insideSendUserQueryCommand, budget, continuations);
        }
    } else if (const Value::Object *object = value.objectValue()) {
        // Tokens under a typed-question command belong to that command, never to the panel.
        if (!insideSendUserQueryCommand && isString(member(*object, u"request"), bootstrapparser::getPanelRequest)) {
            if (const QString *token = boundedToken(member(*object, u"token"))) {
                continuations.push_back(*token);
            }
        }
        for (const auto &[key, child] : *object) {
            collectBootstrapContinuations(child, depth + 1,
                                          insideSendUserQueryCommand || key == u"sendUserQueryCommand", budget,
                                          continuations);
        }
    }
}

void YouTubeAskParser::collectBootstrapSuggestions(const Value &value, qint64 depth, qint64 &budget,
                                                   ConversationAccumulator &content)
{
    enterValue(value, depth, budget);
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            collectBootstrapSuggestions(element, depth + 1, budget, content);
        }
    } else if (const Value::Object *object = value.objectValue()) {
        for (const auto &[key, child] : *object) {
            if (key == u"youChatItemViewModel") {
                if (const Value *chipsData = child[u"chipsData"]) {
                    for (YouTubeAskParsedSuggestion &suggestion : parseChipsData(*chipsData)) {
                        content.suggestions.push_back(std::move(suggestion));
                    }
                }
            }
            // The item is walked as well after its own chips are taken, so chips of nested items
            // follow those of the outer one.
            collectBootstrapSuggestions(child, depth + 1, budget, content);
        }
    }
}

// A command counts when it sits directly in one of the two holder view models. One malformed
// command throws out of the whole walk, and repeats are left for unambiguousFreeTextCommand.
void YouTubeAskParser::collectFreeTextCommands(const Value &value, qint64 depth, qint64 &budget,
                                               std::vector<YouTubeAskOpaqueCommand> &commands)
{
    enterValue(value, depth, budget);
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            collectFreeTextCommands(element, depth + 1, budget, commands);
        }
    } else if (const Value::Object *object = value.objectValue()) {
        for (const QStringView holder : {QStringView(u"youChatItemViewModel"), QStringView(u"chatInputViewModel")}) {
            const Value *viewModel = member(*object, holder);
            if (const Value *command = viewModel ? (*viewModel)[u"sendUserQueryCommand"] : nullptr) {
                commands.push_back(parseFreeTextCommand(*command));
            }
        }
        for (const auto &[key, child] : *object) {
            collectFreeTextCommands(child, depth + 1, budget, commands);
        }
    }
}

// Follows one fixed nesting, innertubeCommand, then continuationCommand, then request and token.
// Each step yields null when the one before it failed, so a single test below covers every earlier
// mismatch.
YouTubeAskOpaqueCommand YouTubeAskParser::parseFreeTextCommand(const Value &value)
{
    const Value::Object *outer = exactObject(&value, {u"innertubeCommand"});
    const Value::Object *command =
        outer ? exactObject(member(*outer, u"innertubeCommand"), {u"clickTrackingParams", u"continuationCommand"})
              : nullptr;
    const QString *clickTrackingParams = command ? boundedToken(member(*command, u"clickTrackingParams")) : nullptr;
    const Value::Object *continuation =
        command ? exactObject(member(*command, u"continuationCommand"), {u"request", u"token"}) : nullptr;
    // The null tests have to come first, since the request lookup dereferences continuation.
    if (!clickTrackingParams || !continuation
        || !isString(member(*continuation, u"request"), bootstrapparser::getPanelRequest)) {
        throw QuorvelError(QuorvelError::malformedChip);
    }
    const QString *token = boundedToken(member(*continuation, u"token"));
    if (!token) {
        throw QuorvelError(QuorvelError::malformedChip);
    }
    return YouTubeAskOpaqueCommand(*token, *clickTrackingParams);
}

// Comparing with the first entry is enough to prove that all agree: A, A gives A, and A, B throws.
// parseConversation calls this too, so ambiguousBootstrap can also come from a conversation
// response.
std::optional<YouTubeAskOpaqueCommand>
YouTubeAskParser::unambiguousFreeTextCommand(const std::vector<YouTubeAskOpaqueCommand> &commands)
{
    if (commands.empty()) {
        return std::nullopt;
    }
    for (const YouTubeAskOpaqueCommand &command : commands) {
        if (!(command == commands.front())) {
            throw QuorvelError(QuorvelError::ambiguousBootstrap);
        }
    }
    return commands.front();
}

// Applies the same rule to plain tokens. Here parseBootstrap may catch the error and carry on
// without a token.
std::optional<QString> YouTubeAskParser::unambiguousContinuation(const std::vector<QString> &continuations)
{
    if (continuations.empty()) {
        return std::nullopt;
    }
    for (const QString &continuation : continuations) {
        if (continuation != continuations.front()) {
            throw QuorvelError(QuorvelError::ambiguousBootstrap);
        }
    }
    return continuations.front();
}

std::optional<YouTubeAskParsedBootstrap> YouTubeAskParser::parseBootstrap(const YouTubeAskWireEnvelope &envelope)
{
    std::vector<const Value *> panels;
    // This budget runs on across all roots, while each later walk of a panel starts again from
    // zero.
    qint64 searchBudget = 0;
    for (const Value &root : envelope.roots) {
        collectEligiblePanels(root, 0, searchBudget, panels);
    }
    if (panels.empty()) {
        return std::nullopt;
    }

    struct Selection
    {
        std::vector<YouTubeAskParsedSuggestion> suggestions;
        std::optional<YouTubeAskOpaqueCommand> freeTextCommand;
    };
    std::optional<Selection> selection;
    std::vector<QString> continuations;

    for (const Value *panel : panels) {
        qint64 continuationBudget = 0;
        // Tokens are collected before the panel is judged, so a panel skipped below for having no
        // chips and no command still contributes its continuation. This walk also takes the whole
        // panel through enterValue before chip parsing, whose decorator scan has no budget of its
        // own.
        collectBootstrapContinuations(*panel, 0, false, continuationBudget, continuations);
        ConversationAccumulator content;
        qint64 suggestionBudget = 0;
        collectBootstrapSuggestions(*panel, 0, suggestionBudget, content);
        std::vector<YouTubeAskOpaqueCommand> commands;
        qint64 commandBudget = 0;
        collectFreeTextCommands(*panel, 0, commandBudget, commands);

        std::optional<YouTubeAskOpaqueCommand> command = unambiguousFreeTextCommand(commands);
        std::vector<YouTubeAskParsedSuggestion> suggestions = deduplicatedSuggestions(content.suggestions);
        // A panel with nothing to offer takes no part in the comparison, so it cannot clash with
        // one that has chips.
        if (suggestions.empty() && !command) {
            continue;
        }
        if (!selection) {
            selection = Selection{std::move(suggestions), std::move(command)};
            continue;
        }
        // Every panel that offers chips must offer the same ones.
        const bool sameLabels = std::equal(
            suggestions.begin(), suggestions.end(), selection->suggestions.begin(), selection->suggestions.end(),
            [](const YouTubeAskParsedSuggestion &a, const YouTubeAskParsedSuggestion &b) { return a.label() == b.label(); });
        // Order and count matter, as this form of std::equal is false for unequal lengths: A, B
        // against B, A or against A alone throws. Labels alone are compared, so the continuations
        // behind them may differ between panels.
        if (!sameLabels) {
            throw QuorvelError(QuorvelError::malformedChip);
        }
        // Replaces the chips together with the command, so both come from the same panel. Once a
        // command is held, later panels no longer change the selection.
        if (!selection->freeTextCommand && command) {
            selection = Selection{std::move(suggestions), std::move(command)};
        }
    }

    std::optional<QString> token;
    // The try block holds this one call, so no other parsing error is swallowed. After a caught
    // conflict token stays empty, and the result has no panel command.
    try {
        token = unambiguousContinuation(continuations);
    } catch (const QuorvelError &) {
        // Differing tokens are harmless while a panel gives something else to go on.
        if (!selection) {
            throw;
        }
    }

    // Panels were found but gave nothing usable, which the caller sees just as it sees no panel at
    // all.
    if (!token && !selection) {
        return std::nullopt;
    }
    std::optional<YouTubeAskOpaqueCommand> panelCommand;
    if (token) {
        // The panel's own command carries the token without click tracking parameters, unlike the
        // typed-question command.
        panelCommand = YouTubeAskOpaqueCommand(*token);
    }
    if (!selection) {
        return YouTubeAskParsedBootstrap(std::move(panelCommand), std::nullopt, {});
    }
    return YouTubeAskParsedBootstrap(std::move(panelCommand), std::move(selection->freeTextCommand),
                                     std::move(selection->suggestions));
}

} // namespace quorvel
