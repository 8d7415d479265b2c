#pragma once

// Readers shared by the video-site parsers. Internal to this folder.
//
// The parsers never throw or log: a missing member or a member of another type
// makes only its own value absent. Strings stay views into the document until
// they enter a model.

#include "models/JsonValue.h"

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace tamro::videoparse {

// An array whose every element is an object (the empty array included). Any
// other element makes the whole value count as absent.
bool isObjectList(const JsonValue &value) noexcept;

// The value's text when it is a string.
inline std::optional<std::string_view> utf8Of(const JsonValue &value) noexcept
{
    if (!value.isString())
        return std::nullopt;
    return value.stringView();
}

inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

inline std::optional<QString> stringOf(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return toQString(value.stringView());
}

inline std::optional<QString> toOptionalQString(const std::optional<std::string_view> &utf8)
{
    if (!utf8)
        return std::nullopt;
    return toQString(*utf8);
}

inline bool stringEquals(const JsonValue &value, std::string_view expected) noexcept
{
    return value.isString() && value.stringView() == expected;
}

inline bool stringStartsWith(const JsonValue &value, std::string_view prefix) noexcept
{
    return value.isString() && value.stringView().starts_with(prefix);
}

// Case-insensitive tests with Qt's Unicode case folding (Qt::CaseInsensitive);
// the needle is lower-case ASCII.
bool containsIgnoringCase(std::string_view haystack, QLatin1StringView needle);

// The first string under one of `textKeys`, anywhere below `value` in document
// order, that contains `needle` ignoring case.
std::optional<std::string_view> firstTextContaining(const JsonValue &value, QLatin1StringView needle,
                                                    std::initializer_list<std::string_view> textKeys);
bool equalsIgnoringCase(std::string_view text, QLatin1StringView needle);

// True when the text holds nothing but white space and line breaks.
bool isBlank(std::string_view utf8);

// The one URL reader: valid in strict mode and not empty.
std::optional<QUrl> urlFromText(const QString &text);

// An integer: a number the document holds as a 64-bit signed integer. A
// double (even 480.0) or an unsigned value beyond that range is no integer.
std::optional<qint64> integerOf(const JsonValue &value) noexcept;

// A number read as a whole number: an integer as it is, a double truncated
// toward zero when finite and within 64 bits; anything else is no value.
std::optional<qint64> truncatedInteger(const JsonValue &value) noexcept;

// The whole-tree walks read the document through these, one call per object
// or array instead of several per member: on documents of a megabyte the
// per-member calls cost more than simdjson's own parse.

enum class NodeKind { other, object, array };
NodeKind kindOf(const JsonValue &value) noexcept;

// Appends the array's elements that are objects or arrays to `children`, in
// order; returns where they start.
std::size_t appendContainerElements(const JsonValue &array, std::vector<JsonValue> &children);

// One pass over an object's members: the first value of each wanted key lands
// in `found`, and every member value that is an object or an array and is not
// named in `skipped` is appended to `children`, in document order. Returns
// where this object's children start; the caller walks them and then shrinks
// `children` back to that size.
std::size_t scanMembers(const JsonValue &object, const std::string_view *wanted, JsonValue *found,
                        std::size_t wantedCount, std::vector<JsonValue> &children, const std::string_view *skipped,
                        std::size_t skippedCount);

template<std::size_t N, std::size_t S = 0>
std::size_t scanMembers(const JsonValue &object, const std::array<std::string_view, N> &wanted,
                        std::array<JsonValue, N> &found, std::vector<JsonValue> &children,
                        const std::array<std::string_view, S> &skipped = {})
{
    return scanMembers(object, wanted.data(), found.data(), N, children, skipped.data(), S);
}

} // namespace tamro::videoparse
