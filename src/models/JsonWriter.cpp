/*
 * Turns Qt JSON values into compact UTF-8 text by appending to one QByteArray handed down the
 * whole recursion. A toCompactJson overload creates the buffer, and appendValue picks the writer
 * by type, coming back through appendObject and appendArray for nested values. An
 * OrderedJsonObject keeps insertion order for its own members only: their values go through
 * appendValue, so nested objects come out in key order.
 */
#include "models/JsonWriter.h"

#include <QVariant>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tamro {

namespace {

// Both limits are exact as doubles, which the largest 64-bit integers are not, so appendJsonNumber
// compares with < against the power itself.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

template<class T>
void appendChars(QByteArray &out, T value, auto... format)
{
    // Room for the longest text produced here, 20 characters for a 64-bit integer and 24 for a
    // shortest-form double such as -2.2250738585072014e-308, so to_chars cannot run out.
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    out.append(buffer.data(), qsizetype(result.ptr - buffer.data()));
}

void appendString(QByteArray &out, const QString &text)
{
    // toUtf8 turns lone surrogates into valid UTF-8, which the reader accepts;
    // escaping then works on bytes, as every multi-byte sequence is >= 0x80.
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Plain bytes are copied in runs, not singly. For a"b the run a goes out first, then the
        // escape, and the next run starts at b, past the quote.
        out.append(run, qsizetype(p - run));
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
            out.append(escaped, qsizetype(sizeof escaped));
        }
        }
    }
    // Flushes what follows the last escape, which is the whole text when nothing needed escaping.
    out.append(run, qsizetype(end - run));
    out.append('"');
}

void appendValue(QByteArray &out, const QJsonValue &value);

void appendObject(QByteArray &out, const QJsonObject &object)
{
    out.append('{');
    bool first = true;
    // QJsonObject iterates in key order, so equal objects give equal bytes.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        appendString(out, it.key());
        out.append(':');
        appendValue(out, it.value());
    }
    out.append('}');
}

void appendArray(QByteArray &out, const QJsonArray &array)
{
    out.append('[');
    bool first = true;
    for (const QJsonValue &element : array) {
        if (!first)
            out.append(',');
        first = false;
        appendValue(out, element);
    }
    out.append(']');
}

void appendValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QJsonValue::Double: {
        // QJsonValue keeps integers apart from doubles; only toVariant tells.
        const QVariant number = value.toVariant();
        // Going through double would round integers beyond 2^53: 9007199254740993 would be written
        // as 9007199254740992.
        if (number.typeId() == QMetaType::LongLong)
            appendChars(out, number.toLongLong());
        else
            appendJsonNumber(out, number.toDouble());
        return;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array:
        appendArray(out, value.toArray());
        return;
    case QJsonValue::Object:
        appendObject(out, value.toObject());
        return;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        return;
    }
}

} // namespace

void appendJsonNumber(QByteArray &out, double value)
{
    // Must come before the whole-number test: trunc leaves infinity unchanged, so it would pass
    // there and be written as inf, which is not JSON.
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    if (value == 0) {
        // A bare "-0" reads back as the integer 0.
        out.append(std::signbit(value) ? "-0.0" : "0");
        return;
    }
    // 3.0 gives 3, 1e19 fits only the unsigned range and gives 10000000000000000000, and 1e20
    // gives 1e+20. The range tests also guard the casts, as converting an out-of-range double to
    // an integer is undefined.
    if (std::trunc(value) == value) {
        // Whole numbers are written as integers only where the reader takes
        // them as one (64 bits, signed or not); beyond, in exponent form.
        if (value >= -kTwoPow63 && value < kTwoPow63)
            appendChars(out, std::int64_t(value));
        else if (value >= 0 && value < kTwoPow64)
            appendChars(out, std::uint64_t(value));
        else
            appendChars(out, value, std::chars_format::scientific);
        return;
    }
    // Shortest text that reads back as the same double; with a fraction it
    // always has a point or an exponent.
    appendChars(out, value);
}

QByteArray toCompactJson(const QJsonObject &object)
{
    QByteArray out;
    appendObject(out, object);
    return out;
}

QByteArray toCompactJson(const QJsonArray &array)
{
    QByteArray out;
    appendArray(out, array);
    return out;
}

QByteArray toCompactJson(const QJsonValue &value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    // Keys are found by a linear search, so the cost of building an object grows with the square
    // of its member count.
    for (auto &member : m_members) {
        if (member.first == key) {
            member.second = value;
            return *this;
        }
    }
    m_members.append({key, value});
    return *this;
}

namespace {

void appendOrderedObject(QByteArray &out, const OrderedJsonObject &object)
{
    out.append('{');
    bool first = true;
    for (const auto &[key, value] : object.members()) {
        if (!first)
            out.append(',');
        first = false;
        appendString(out, key);
        out.append(':');
        appendValue(out, value);
    }
    out.append('}');
}

} // namespace

QByteArray toCompactJson(const OrderedJsonObject &object)
{
    QByteArray out;
    appendOrderedObject(out, object);
    return out;
}

QByteArray toCompactJson(const QList<OrderedJsonObject> &objects)
{
    QByteArray out;
    out.append('[');
    bool first = true;
    for (const OrderedJsonObject &object : objects) {
        if (!first)
            out.append(',');
        first = false;
        appendOrderedObject(out, object);
    }
    out.append(']');
    return out;
}

} // namespace tamro
