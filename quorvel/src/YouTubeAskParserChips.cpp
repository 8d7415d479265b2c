/*
 * Parses suggestion chips into pairs of label and command, and refuses chips that carry commands,
 * endpoints or decorators it does not recognise. For each chip, parseChip extracts the text, scans
 * the entire chip and then sanitises the label. An onclick entry passes if the isSupported
 * functions find one expected list mutation, which inserts the chip's own text as a user turn
 * beside a loading item. visibleText serves message parsing as well, so its caller chooses the
 * error to throw. Repeats are collapsed by deduplicatedSuggestions once the callers have gathered
 * chips from all their sources.
 */
#include <quorvel/YouTubeAskParser.h>
#include <quorvel/YouTubeAskVisibleTextSanitizer.h>

#include "YouTubeAskParserTraversal.h"

#include <QtCore/QHash>

namespace quorvel {

using namespace parsertraversal;

// Takes a plain string, or an object holding one of content, simpleText or runs. Runs are joined
// with no separator, so "Sum" and " up" give "Sum up". An empty string is returned as it is,
// whereas an empty runs array throws.
QString YouTubeAskParser::visibleText(const Value &value, QuorvelError::Case malformedError)
{
    if (const QString *text = value.stringPointer()) {
        return *text;
    }
    const Value::Object *object = value.objectValue();
    if (!object) {
        throw QuorvelError(malformedError);
    }
    const Value *content = member(*object, u"content");
    const Value *simpleText = member(*object, u"simpleText");
    const Value *runs = member(*object, u"runs");
    // Two forms side by side throw even if their texts agree, since nothing says which one is
    // shown.
    if (int(content != nullptr) + int(simpleText != nullptr) + int(runs != nullptr) != 1) {
        throw QuorvelError(malformedError);
    }
    if (const Value *single = content ? content : simpleText) {
        if (const QString *text = single->stringPointer()) {
            return *text;
        }
        throw QuorvelError(malformedError);
    }
    // runs cannot be null here: exactly one form is present, and the other two have been ruled
    // out.
    const Value::Array *parts = runs->arrayValue();
    if (!parts || parts->empty()) {
        throw QuorvelError(malformedError);
    }
    QString joined;
    for (const Value &run : *parts) {
        const Value *text = run[u"text"];
        if (!text || !text->isString()) {
            throw QuorvelError(malformedError);
        }
        joined += *text->stringPointer();
    }
    return joined;
}

// One bad chip throws and loses the whole list, so callers never get part of it. An empty chipData
// array is valid and gives an empty list.
std::vector<YouTubeAskParsedSuggestion> YouTubeAskParser::parseChipsData(const Value &value)
{
    const Value *chipData = value[u"chipData"];
    const Value::Array *chips = chipData ? chipData->arrayValue() : nullptr;
    if (!chips) {
        throw QuorvelError(QuorvelError::malformedChip);
    }
    std::vector<YouTubeAskParsedSuggestion> suggestions;
    suggestions.reserve(chips->size());
    for (const Value &chip : *chips) {
        suggestions.push_back(parseChip(chip));
    }
    return suggestions;
}

YouTubeAskParsedSuggestion YouTubeAskParser::parseChip(const Value &chip)
{
    const Value::Object *object = chip.objectValue();
    const QString *continuation = object ? boundedToken(member(*object, u"continuation")) : nullptr;
    const Value *text = object ? member(*object, u"text") : nullptr;
    if (!continuation || !text) {
        throw QuorvelError(QuorvelError::malformedChip);
    }
    const QString visible = visibleText(*text, QuorvelError::malformedChip);
    // Needs the raw text, so it comes before sanitising. Were the sanitised label passed instead,
    // a chip whose text the sanitiser changes would no longer match its own echoed turn.
    if (containsUnsupportedChipDecorator(chip, visible)) {
        throw QuorvelError(QuorvelError::unsupportedChipDecorator);
    }
    std::optional<YouTubeAskSanitizedText> label = YouTubeAskVisibleTextSanitizer::sanitizeChipLabel(visible);
    if (!label) {
        throw QuorvelError(QuorvelError::malformedChip);
    }
    return YouTubeAskParsedSuggestion(std::move(label->text), YouTubeAskOpaqueCommand(*continuation));
}

// Searches at any depth and stops at the first unsupported key. It takes no depth or budget, and
// relies on the callers having walked the same tree through enterValue: parseConversation does so
// in validateStructure, parseBootstrap in collectBootstrapContinuations. Keep those walks ahead of
// chip parsing.
bool YouTubeAskParser::containsUnsupportedChipDecorator(const Value &value, const QString &expectedVisibleText)
{
    if (const Value::Array *array = value.arrayValue()) {
        for (const Value &element : *array) {
            if (containsUnsupportedChipDecorator(element, expectedVisibleText)) {
                return true;
            }
        }
        return false;
    }
    const Value::Object *object = value.objectValue();
    if (!object) {
        return false;
    }
    for (const auto &[key, child] : *object) {
        // Keys are compared in lower case, so onClick and ONCLICK are treated alike.
        const QString lowered = key.toLower();
        if (lowered == u"onclick") {
            // A recognised onclick is skipped, not searched, because its own listMutationCommand
            // key ends in "command" and would be refused below.
            if (isSupportedOnClickDecorator(child, expectedVisibleText)) {
                continue;
            }
            return true;
        }
        // For example, watchEndpoint and textDecorators are refused, while text and continuation
        // pass. commandMetadata needs a test of its own, as it ends in neither suffix.
        if (lowered == u"innertubecommand" || lowered == u"commandmetadata" || lowered.endsWith(u"command")
            || lowered.endsWith(u"endpoint") || lowered.contains(u"decorator")) {
            return true;
        }
        if (containsUnsupportedChipDecorator(child, expectedVisibleText)) {
            return true;
        }
    }
    return false;
}

// Works down the expected nesting one level at a time, and any mismatch gives false. parseChip
// then reports unsupportedChipDecorator, not malformedChip.
bool YouTubeAskParser::isSupportedOnClickDecorator(const Value &value, const QString &expectedVisibleText)
{
    const Value::Object *onClick = exactObject(&value, {u"clickTrackingParams", u"listMutationCommand"});
    if (!onClick || !nonEmptyString(member(*onClick, u"clickTrackingParams"))) {
        return false;
    }
    const Value::Object *mutation = exactObject(member(*onClick, u"listMutationCommand"), {u"operations"});
    const Value::Object *operations =
        mutation ? exactObject(member(*mutation, u"operations"), {u"operations", u"scrollConfig"}) : nullptr;
    if (!operations) {
        return false;
    }
    const Value *list = member(*operations, u"operations");
    const Value::Array *inner = list ? list->arrayValue() : nullptr;
    // The size test must precede front(), which is undefined on an empty array.
    return inner && inner->size() == 1 && isSupportedInsertOperation(inner->front(), expectedVisibleText)
        && isSupportedScrollConfig(member(*operations, u"scrollConfig"));
}

// The contents must be one user turn and one loading item, in either order.
bool YouTubeAskParser::isSupportedInsertOperation(const Value &value, const QString &expectedVisibleText)
{
    const Value::Object *operation = exactObject(&value, {u"insertItemSectionContent"});
    const Value::Object *insert =
        operation ? exactObject(member(*operation, u"insertItemSectionContent"),
                                {u"contents", u"insertByPositionInSection"})
                  : nullptr;
    if (!insert) {
        return false;
    }
    const Value *contentsValue = member(*insert, u"contents");
    const Value::Array *contents = contentsValue ? contentsValue->arrayValue() : nullptr;
    if (!contents || contents->size() != 2) {
        return false;
    }
    int userTurns = 0;
    int loadingItems = 0;
    for (const Value &element : *contents) {
        if (exactObject(&element, {u"chatUserTurnViewModel"})) {
            if (!isSupportedUserTurnContent(element, expectedVisibleText)) {
                return false;
            }
            ++userTurns;
        } else if (exactObject(&element, {u"chatLoadingViewModel"})) {
            if (!isSupportedLoadingContent(element)) {
                return false;
            }
            ++loadingItems;
        } else {
            return false;
        }
    }
    // The size of two does not settle this alone: two user turns would count 2 and 0, and are
    // refused here.
    if (userTurns != 1 || loadingItems != 1) {
        return false;
    }
    const Value::Object *position =
        exactObject(member(*insert, u"insertByPositionInSection"), {u"position", u"sectionTargetId"});
    return position && nonEmptyString(member(*position, u"position"))
        && nonEmptyString(member(*position, u"sectionTargetId"));
}

// The echo is compared with the joined text, so a chip with the runs "Sum" and " up" needs the
// single string "Sum up" here.
bool YouTubeAskParser::isSupportedUserTurnContent(const Value &value, const QString &expectedVisibleText)
{
    const Value::Object *outer = exactObject(&value, {u"chatUserTurnViewModel"});
    const Value::Object *turn =
        outer ? exactObject(member(*outer, u"chatUserTurnViewModel"), {u"backgroundStyle", u"text"}) : nullptr;
    // The echoed turn must be the chip's own text, before sanitising.
    return turn && nonEmptyString(member(*turn, u"backgroundStyle"))
        && isString(member(*turn, u"text"), expectedVisibleText);
}

// The light and dark animations are both required and pass through the same check.
bool YouTubeAskParser::isSupportedLoadingContent(const Value &value)
{
    const Value::Object *outer = exactObject(&value, {u"chatLoadingViewModel"});
    const Value::Object *loading =
        outer ? exactObject(member(*outer, u"chatLoadingViewModel"),
                            {u"animation", u"darkThemeAnimation", u"loadingAnimationA11yLabel", u"targetId"})
              : nullptr;
    return loading && nonEmptyString(member(*loading, u"loadingAnimationA11yLabel"))
        && nonEmptyString(member(*loading, u"targetId")) && isSupportedLoadingAnimation(member(*loading, u"animation"))
        && isSupportedLoadingAnimation(member(*loading, u"darkThemeAnimation"));
}

bool YouTubeAskParser::isSupportedLoadingAnimation(const Value *value)
{
    const Value::Object *outer = exactObject(value, {u"lottieAnimationViewModel"});
    const Value::Object *lottie =
        outer ? exactObject(member(*outer, u"lottieAnimationViewModel"), {u"loop", u"trustedAnimationUrl"}) : nullptr;
    if (!lottie) {
        return false;
    }
    // loop is dereferenced without a null test, which relies on exactObject matching only objects
    // that hold every listed key. Its value is not looked at, so 0, 1, true and false are all
    // accepted.
    const Value *loop = member(*lottie, u"loop");
    if (loop->kind() != Value::Kind::number && loop->kind() != Value::Kind::boolean) {
        return false;
    }
    const Value::Object *url = exactObject(member(*lottie, u"trustedAnimationUrl"),
                                           {u"privateDoNotAccessOrElseTrustedResourceUrlWrappedValue"});
    return url && nonEmptyString(member(*url, u"privateDoNotAccessOrElseTrustedResourceUrlWrappedValue"));
}

// Checks the shape alone: the target IDs must be non-empty, but are not compared with those of the
// insertion.
bool YouTubeAskParser::isSupportedScrollConfig(const Value *value)
{
    const Value::Object *outer = exactObject(value, {u"scrollToItem"});
    const Value::Object *scroll =
        outer ? exactObject(member(*outer, u"scrollToItem"), {u"item", u"scrollPosition"}) : nullptr;
    if (!scroll || !nonEmptyString(member(*scroll, u"scrollPosition"))) {
        return false;
    }
    const Value::Object *item = exactObject(member(*scroll, u"item"), {u"itemTargetId", u"sectionTargetId"});
    return item && nonEmptyString(member(*item, u"itemTargetId")) && nonEmptyString(member(*item, u"sectionTargetId"));
}

// Keeps the first chip for each label, in order of appearance. With label and continuation written
// as pairs, A/1, B/2, A/1 gives A/1, B/2, while A/1, A/3 throws because one label would stand for
// two commands.
std::vector<YouTubeAskParsedSuggestion>
YouTubeAskParser::deduplicatedSuggestions(const std::vector<YouTubeAskParsedSuggestion> &suggestions)
{
    std::vector<YouTubeAskParsedSuggestion> kept;
    // Maps each label to an index into kept, not a pointer, as push_back may move the elements.
    QHash<QString, std::size_t> firstByLabel;
    for (const YouTubeAskParsedSuggestion &suggestion : suggestions) {
        const auto seen = firstByLabel.constFind(suggestion.label());
        if (seen == firstByLabel.constEnd()) {
            firstByLabel.insert(suggestion.label(), kept.size());
            kept.push_back(suggestion);
        } else if (kept[*seen].command().continuation() != suggestion.command().continuation()) {
            throw QuorvelError(QuorvelError::malformedChip);
        }
    }
    return kept;
}

} // namespace quorvel
