/*
 * Reads typed fields out of parsed JSON and converts timestamps, URLs and UUIDs to and from their
 * stored forms. The field readers share one sequence: look up the key, settle absence, then check
 * the type. Failures end in modeljson::fail, which renders the JsonPath and throws
 * ModelDecodeError. The insertOptional overloads are the writing side and add a key only when
 * there is a value to store.
 */
#include "models/ModelJson.h"

#include <QJsonValue>

#include <chrono>
#include <cmath>
#include <vector>

namespace tamro {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

// The final case stands for null, since callers rule out missing values before asking for a
// description.
QString describeStoredJsonKind(const JsonValue &value)
{
    if (value.isObject())
        return QStringLiteral("an object");
    if (value.isArray())
        return QStringLiteral("an array");
    if (value.isString())
        return QStringLiteral("a string");
    if (value.isNumber())
        return QStringLiteral("a number");
    if (value.isBool())
        return QStringLiteral("a boolean");
    return QStringLiteral("null");
}

[[noreturn]] void failStoredTypeMismatch(const JsonPath &at, const char *expected, const JsonValue &found)
{
    // Reads, for instance, "expected a string, found a number".
    modeljson::fail(at, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), describeStoredJsonKind(found)));
}

[[noreturn]] void failStoredValueMissing(const JsonPath &at)
{
    modeljson::fail(at, QStringLiteral("required value is missing"));
}

} // namespace

QString JsonPath::toString() const
{
    // The links run from the innermost step to its parents, so the steps are collected first and
    // printed in reverse. The root has no parent and adds no text, which is why a top-level
    // failure has an empty path.
    std::vector<const JsonPath *> steps;
    for (const JsonPath *step = this; step && step->m_parent; step = step->m_parent)
        steps.push_back(step);
    QString text;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const JsonPath *step = *it;
        // An index of -1 marks a key step. Keys artists, index 1 and id give "artists[1].id": a
        // dot goes before a key unless it comes first, and never before a bracket.
        if (step->m_index >= 0) {
            text += QLatin1Char('[') + QString::number(step->m_index) + QLatin1Char(']');
        } else {
            if (!text.isEmpty())
                text += QLatin1Char('.');
            text += QString::fromUtf8(step->m_key.data(), qsizetype(step->m_key.size()));
        }
    }
    return text;
}

// The base class is initialised before the members, so the message is built from both strings
// before they are moved away.
ModelDecodeError::ModelDecodeError(QString keyPath, QString reason)
    : Error(keyPath.isEmpty() ? reason : keyPath + QStringLiteral(": ") + reason)
    , m_keyPath(std::move(keyPath))
    , m_reason(std::move(reason))
{
}

Timestamp Timestamp::now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const double unixSeconds = std::chrono::duration<double>(sinceEpoch).count();
    return Timestamp{unixSeconds - kReferenceDateUnixSeconds};
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    // Precision is whole milliseconds: 978307200500 ms since the Unix epoch gives 0.5.
    return Timestamp{double(dateTime.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateUnixSeconds};
}

QDateTime Timestamp::toDateTime() const
{
    // Rounds to the nearest millisecond, because a cast alone would drop a whole one whenever the
    // product lands just below it. Finer fractions are lost, so a stored value should not be
    // passed through QDateTime if it must stay exact.
    const double unixMilliseconds = (secondsSinceReferenceDate + kReferenceDateUnixSeconds) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixMilliseconds)), Qt::UTC);
}

size_t qHash(const Timestamp &timestamp, size_t seed) noexcept
{
    // The global scope is needed: an unqualified call would find only the Timestamp overload in
    // this namespace, which does not take a double.
    return ::qHash(timestamp.secondsSinceReferenceDate, seed);
}

namespace modeljson {

void fail(const JsonPath &at, const QString &reason)
{
    // The path is turned into text before the throw, as its steps live on stack frames that
    // unwinding destroys.
    throw ModelDecodeError(at.toString(), reason);
}

void requireObject(const JsonValue &value, const JsonPath &at)
{
    // Only a missing value is reported as missing here. An explicit null falls through to the type
    // check and reads "expected an object, found null", unlike in the keyed readers, where null
    // counts as absent.
    if (!value.exists())
        failStoredValueMissing(at);
    if (!value.isObject())
        failStoredTypeMismatch(at, "an object", value);
}

QString requiredString(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        failStoredValueMissing(JsonPath(at, key));
    // An empty string is a valid value and is returned as it is; only a missing key or null counts
    // as missing.
    if (!value.isString())
        failStoredTypeMismatch(JsonPath(at, key), "a string", value);
    return value.toString();
}

std::optional<QString> optionalString(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        return std::nullopt;
    // Optional covers absence, not a wrong type: a number under this key throws instead of reading
    // as absent.
    if (!value.isString())
        failStoredTypeMismatch(JsonPath(at, key), "a string", value);
    return value.toString();
}

bool requiredBool(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        failStoredValueMissing(JsonPath(at, key));
    const std::optional<bool> flag = value.boolean();
    if (!flag)
        failStoredTypeMismatch(JsonPath(at, key), "a boolean", value);
    return *flag;
}

std::optional<bool> optionalBool(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        return std::nullopt;
    const std::optional<bool> flag = value.boolean();
    if (!flag)
        failStoredTypeMismatch(JsonPath(at, key), "a boolean", value);
    // A stored false comes back as a set optional, so callers can tell it from an absent key.
    return flag;
}

double requiredNumber(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        failStoredValueMissing(JsonPath(at, key));
    const std::optional<double> number = value.number();
    if (!number)
        failStoredTypeMismatch(JsonPath(at, key), "a number", value);
    return *number;
}

std::optional<double> optionalNumber(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        return std::nullopt;
    const std::optional<double> number = value.number();
    if (!number)
        failStoredTypeMismatch(JsonPath(at, key), "a number", value);
    return number;
}

std::optional<qint64> optionalInteger(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        return std::nullopt;
    const std::optional<qint64> integer = value.integer();
    // A number that does not read as an integer gets its own message, since "found a number" would
    // not explain the refusal.
    if (!integer) {
        if (value.isNumber())
            fail(JsonPath(at, key), QStringLiteral("expected a whole number"));
        failStoredTypeMismatch(JsonPath(at, key), "a whole number", value);
    }
    return integer;
}

std::optional<QUrl> optionalUrl(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const std::optional<QString> text = optionalString(object, key, at);
    if (!text)
        return std::nullopt;
    // An empty string is present but is no URL, so it fails the read, whereas a missing key or
    // null gives an absent result.
    std::optional<QUrl> url = urlFromStoredText(*text);
    if (!url)
        fail(JsonPath(at, key), QStringLiteral("not a valid URL"));
    return url;
}

JsonValue requiredArray(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        failStoredValueMissing(JsonPath(at, key));
    if (!value.isArray())
        failStoredTypeMismatch(JsonPath(at, key), "an array", value);
    // This is a view into the parsed document, so the document must outlive it. The elements are
    // still unchecked; decodeList reads them one by one.
    return value;
}

std::optional<JsonValue> optionalArray(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const JsonValue value = object[key];
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        failStoredTypeMismatch(JsonPath(at, key), "an array", value);
    return value;
}

QString urlToStoredText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QUrl> urlFromStoredText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text, such as a % without two hex digits after it, where the
    // default mode would try to repair it.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString uuidToStoredText(const QUuid &uuid)
{
    // QUuid writes lower-case digits, hence the conversion.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromStoredText(QStringView text)
{
    // 32 hex digits and 4 hyphens. The groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8,
    // 13, 18 and 23.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            if (c != QLatin1Char('-'))
                return std::nullopt;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                       || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return std::nullopt;
        }
    }
    // The form is checked beforehand because fromString reports bad text as a null UUID, which
    // could not be told from a stored all-zero one.
    return QUuid::fromString(text);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    // An absent value leaves the object untouched, so a key already in it keeps its old value.
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    // Stays an integer inside QJsonValue, so values beyond 2^53 keep all their digits.
    if (value)
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<double> &value)
{
    // JSON has no form for NaN or infinity; such a value is left out like an
    // absent one rather than written as null.
    if (value && std::isfinite(*value))
        object.insert(key, *value);
}

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QUrl> &value)
{
    if (value)
        object.insert(key, urlToStoredText(*value));
}

} // namespace modeljson

} // namespace tamro
