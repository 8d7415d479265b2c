#pragma once

// Small accessors shared by the renderer-tree readers. Internal to
// src/models/readers; not part of the readers' public surface.

#include "models/JsonValue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace tamro::readers_support {

// The value as UTF-8 text, or nothing when it is not a string.
inline std::optional<std::string_view> utf8Text(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.stringView();
}

inline std::optional<QString> stringOf(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.string();
}

inline bool textEquals(const JsonValue &value, std::string_view expected)
{
    const auto utf8 = utf8Text(value);
    return utf8 && *utf8 == expected;
}

inline bool textStartsWith(const JsonValue &value, std::string_view prefix)
{
    const auto utf8 = utf8Text(value);
    return utf8 && utf8->starts_with(prefix);
}

// True for a list whose every element is an object (an empty list included):
// the only list shape the readers walk.
inline bool isObjectList(const JsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const JsonValue element : value.elements()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

// The words of a text split at any whitespace or line break, empty words dropped.
inline QList<QStringView> splitAtWhitespace(QStringView text)
{
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isSpace()) {
            if (start >= 0)
                words.append(text.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return words;
}

// Whitespace and line breaks removed from both ends.
inline QString trimmedText(const QString &text)
{
    return text.trimmed();
}

} // namespace tamro::readers_support
