#pragma once

#include <quorvel/QuorvelError.h>
#include <quorvel/YouTubeAskJSONValue.h>
#include <quorvel/YouTubeAskLimits.h>
#include <quorvel/YouTubeAskParsedModels.h>

#include "TextMetrics.h"

#include <initializer_list>
#include <vector>

namespace quorvel {

// What one read of panel content gathers, in document order.
struct YouTubeAskParser::ConversationAccumulator
{
    std::vector<YouTubeAskParsedMessage> messages;
    std::vector<YouTubeAskParsedSuggestion> suggestions;
    std::vector<YouTubeAskOpaqueCommand> freeTextCommands;
};

namespace parsertraversal {

using Value = YouTubeAskJSONValue;

// Entering a value at `depth` in a walk: bounded depth, values and entries.
inline void enterValue(const Value &value, qint64 depth, qint64 &budget)
{
    qint64 entries = 0;
    if (const Value::Object *object = value.objectValue()) {
        entries = qint64(object->size());
    } else if (const Value::Array *array = value.arrayValue()) {
        entries = qint64(array->size());
    }
    if (depth > YouTubeAskJSONBounds::maximumDepth || budget >= YouTubeAskJSONBounds::maximumValues
        || entries > YouTubeAskJSONBounds::maximumContainerEntries) {
        throw QuorvelError(QuorvelError::structureLimitExceeded);
    }
    ++budget;
}

inline bool hasExactlyKeys(const Value::Object &object, std::initializer_list<QStringView> keys)
{
    if (object.size() != keys.size()) {
        return false;
    }
    for (const QStringView key : keys) {
        if (object.find(key) == object.end()) {
            return false;
        }
    }
    return true;
}

// The object of a value whose keys are exactly the given set, or nothing.
inline const Value::Object *exactObject(const Value *value, std::initializer_list<QStringView> keys)
{
    const Value::Object *object = value ? value->objectValue() : nullptr;
    return object && hasExactlyKeys(*object, keys) ? object : nullptr;
}

inline const Value *member(const Value::Object &object, QStringView key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

inline const QString *nonEmptyString(const Value *value)
{
    const QString *text = value ? value->stringPointer() : nullptr;
    return text && !text->isEmpty() ? text : nullptr;
}

// A non-empty string of at most maximumTokenCharacters characters.
inline const QString *boundedToken(const Value *value)
{
    const QString *text = nonEmptyString(value);
    if (!text || detail::exceedsGraphemes(*text, YouTubeAskJSONBounds::maximumTokenCharacters)) {
        return nullptr;
    }
    return text;
}

inline bool isString(const Value *value, QStringView expected)
{
    const QString *text = value ? value->stringPointer() : nullptr;
    return text && *text == expected;
}

} // namespace parsertraversal

} // namespace quorvel
