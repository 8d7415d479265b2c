/*
 * Implements the text tests, number readers and tree-scanning helpers that the video parsers build
 * on. Text tests take a byte-wise path for ASCII and fall back to QString for the rest. Number and
 * container readers go through JsonSimdAccess to the simdjson element, checking that a value
 * exists before asking for its type. The two scanning functions append to a vector owned by the
 * caller, so one recursive walk can use it as a shared stack.
 */
#include "services/api/video/VideoParserSupport.h"

#include "models/JsonValueSimd.h"

#include <simdjson.h>

#include <bit>
#include <cmath>
#include <type_traits>

namespace tamro::videoparse {

bool isObjectList(const JsonValue &value) noexcept
{
    if (!value.isArray())
        return false;
    for (const JsonValue element : value.elements()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

namespace {

bool isAscii(std::string_view text) noexcept
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

// ASCII text folds the way Qt folds it, so it skips the conversion; other text
// goes through QString, where characters such as U+017F fold onto ASCII letters.
bool containsIgnoringCase(std::string_view haystack, QLatin1StringView needle)
{
    if (!isAscii(haystack))
        return toQString(haystack).contains(needle, Qt::CaseInsensitive);
    const std::size_t n = std::size_t(needle.size());
    if (n == 0)
        return true;
    if (haystack.size() < n)
        return false;
    // Tries each start position that leaves room for the whole needle: with 5 bytes of text and a
    // needle of 3, the starts are 0, 1 and 2.
    for (std::size_t start = 0; start + n <= haystack.size(); ++start) {
        std::size_t i = 0;
        while (i < n && asciiLower(haystack[start + i]) == asciiLower(needle.data()[i]))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

bool equalsIgnoringCase(std::string_view text, QLatin1StringView needle)
{
    if (!isAscii(text))
        return toQString(text).compare(needle, Qt::CaseInsensitive) == 0;
    // Comparing lengths as bytes is valid only because the text is known to be ASCII here. It also
    // keeps the loop below from reading past the needle.
    if (text.size() != std::size_t(needle.size()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i]) != asciiLower(needle.data()[i]))
            return false;
    }
    return true;
}

// Decides on bytes while it can: the first ASCII character that is not white space settles the
// answer without a conversion. Only text whose leading bytes are all blank up to a non-ASCII byte
// reaches QString, whose trimmed() knows Unicode spaces such as U+00A0. Empty text is blank.
bool isBlank(std::string_view utf8)
{
    bool ascii = true;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            ascii = false;
            break;
        }
        if (!(byte == ' ' || (byte >= '\t' && byte <= '\r')))
            return false;
    }
    if (ascii)
        return true;
    return toQString(utf8).trimmed().isEmpty();
}

std::optional<QUrl> urlFromText(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

namespace {

namespace dom = simdjson::dom;

dom::element elementOf(const JsonValue &value) noexcept
{
    return JsonSimdAccess::element(value);
}

JsonValue valueOf(const dom::element &element) noexcept
{
    return JsonSimdAccess::value(element);
}

bool isContainer(dom::element_type type) noexcept
{
    return type == dom::element_type::OBJECT || type == dom::element_type::ARRAY;
}

} // namespace

std::optional<qint64> integerOf(const JsonValue &value) noexcept
{
    std::int64_t integer = 0;
    // The type is tested first, so a double is refused instead of being converted.
    if (!value.exists() || elementOf(value).type() != dom::element_type::INT64
        || elementOf(value).get_int64().get(integer) != simdjson::SUCCESS)
        return std::nullopt;
    return qint64(integer);
}

std::optional<qint64> truncatedInteger(const JsonValue &value) noexcept
{
    if (const std::optional<qint64> integer = integerOf(value))
        return integer;
    double number = 0;
    if (!value.exists() || elementOf(value).type() != dom::element_type::DOUBLE
        || elementOf(value).get_double().get(number) != simdjson::SUCCESS || !std::isfinite(number))
        return std::nullopt;
    // The upper bound is exclusive because 2^63 does not fit in 64 signed bits, while the largest
    // value that does has no exact double. The lower bound -2^63 fits and is allowed. Casting a
    // double outside this range would be undefined. Within it, 480.9 gives 480 and -1.5 gives -1.
    constexpr double twoPow63 = 9223372036854775808.0;
    const double truncated = std::trunc(number);
    if (truncated < -twoPow63 || truncated >= twoPow63)
        return std::nullopt;
    return qint64(truncated);
}

NodeKind kindOf(const JsonValue &value) noexcept
{
    if (!value.exists())
        return NodeKind::other;
    switch (elementOf(value).type()) {
    case dom::element_type::OBJECT:
        return NodeKind::object;
    case dom::element_type::ARRAY:
        return NodeKind::array;
    default:
        return NodeKind::other;
    }
}

std::size_t appendContainerElements(const JsonValue &array, std::vector<JsonValue> &children)
{
    const std::size_t start = children.size();
    dom::array elements;
    // On a value that is no array nothing is appended, so the returned start equals the vector's
    // size and the caller's loop runs zero times.
    if (!array.exists() || elementOf(array).get_array().get(elements) != simdjson::SUCCESS)
        return start;
    for (const dom::element element : elements) {
        if (isContainer(element.type()))
            children.push_back(valueOf(element));
    }
    return start;
}

std::size_t scanMembers(const JsonValue &object, const std::string_view *wanted, JsonValue *found,
                        std::size_t wantedCount, std::vector<JsonValue> &children, const std::string_view *skipped,
                        std::size_t skippedCount)
{
    const std::size_t start = children.size();
    dom::object members;
    if (!object.exists() || elementOf(object).get_object().get(members) != simdjson::SUCCESS)
        return start;
    for (auto it = members.begin(); it != members.end(); ++it) {
        const std::string_view key = it.key();
        const dom::element value = it.value();
        for (std::size_t i = 0; i < wantedCount; ++i) {
            if (key == wanted[i]) {
                // A repeated key keeps its first value. This relies on the caller passing in
                // `found` with absent values, since a slot already filled is left alone.
                if (!found[i].exists())
                    found[i] = valueOf(value);
                break;
            }
        }
        // A wanted member that is an object or array is appended as well, so the caller's walk
        // still goes down into it. Scalars have nothing below them and stay out.
        if (!isContainer(value.type()))
            continue;
        bool skip = false;
        for (std::size_t i = 0; i < skippedCount; ++i)
            skip = skip || key == skipped[i];
        if (!skip)
            children.push_back(valueOf(value));
    }
    return start;
}

std::optional<std::string_view> firstTextContaining(const JsonValue &value, QLatin1StringView needle,
                                                    std::initializer_list<std::string_view> textKeys)
{
    if (value.isObject()) {
        // At each object the text keys are tried in the order given, not in document order, and
        // before any nested value. A string under another key is ignored, as is a bare string in
        // an array.
        for (const std::string_view name : textKeys) {
            const JsonValue candidate = value[name];
            if (candidate.isString() && containsIgnoringCase(candidate.stringView(), needle))
                return candidate.stringView();
        }
        for (const JsonMember member : value.members()) {
            if (auto found = firstTextContaining(member.value, needle, textKeys))
                return found;
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (auto found = firstTextContaining(element, needle, textKeys))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace tamro::videoparse
