/*
 * Turns text into 64-bit integers and does arithmetic that reports overflow as an empty optional.
 * Both parse overloads share one template, so UTF-16 and byte text follow the same rules.
 */
#include "models/readers/StrictInteger.h"

#include <limits>
#include <string_view>

namespace tamro {

namespace {

template <typename Char>
std::optional<qint64> parseStrictIntegerImpl(const Char *data, qsizetype size)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < size && (data[i] == Char('+') || data[i] == Char('-'))) {
        negative = data[i] == Char('-');
        ++i;
    }
    // Rejects empty text and a lone sign before any digit is read.
    if (i == size)
        return std::nullopt;
    // Accumulate as a negative number: its range is one larger than the positive one.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < size; ++i) {
        const Char c = data[i];
        if (c < Char('0') || c > Char('9'))
            return std::nullopt;
        const int digit = int(c - Char('0'));
        // Checks before multiplying, since signed overflow is undefined. At min / 10, which is
        // -922337203685477580, a last digit up to 8 still fits.
        if (value < min / 10 || (value == min / 10 && digit > -(min % 10)))
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // "9223372036854775808" reaches min, which has no positive counterpart; only the form with a
    // minus sign is accepted.
    if (value == min)
        return std::nullopt;
    return -value;
}

} // namespace

std::optional<qint64> parseStrictInteger(QStringView text)
{
    return parseStrictIntegerImpl(text.utf16(), text.size());
}

std::optional<qint64> parseStrictInteger(std::string_view text)
{
    return parseStrictIntegerImpl(text.data(), qsizetype(text.size()));
}

std::optional<qint64> checkedMultiply(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

std::optional<qint64> checkedAdd(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

} // namespace tamro
