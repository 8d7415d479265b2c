#pragma once

// Reading and writing the JSON forms of the stored models (saved playback
// session, favorites, pinned items). The rules every model follows:
// field names are the keys; absent optionals are left out on write; on read
// a missing key and null both mean absent and unknown keys are ignored; a
// value of the wrong type fails the read, naming the key where it sits.

#include "async/Error.h"
#include "models/JsonValue.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <string_view>

namespace tamro {

// The position of a value inside a stored document, such as
// "itemType.song._0.artists[1].id". Each step points at its parent on the
// caller's stack, so nothing is built unless a read fails.
class JsonPath
{
public:
    JsonPath() = default;
    JsonPath(const JsonPath &parent, std::string_view key)
        : m_parent(&parent), m_key(key)
    {
    }
    JsonPath(const JsonPath &parent, qsizetype index)
        : m_parent(&parent), m_index(index)
    {
    }

    QString toString() const;

private:
    const JsonPath *m_parent = nullptr;
    std::string_view m_key;
    qsizetype m_index = -1;
};

// A stored model that could not be read. `keyPath()` names the offending key
// ("" for the top-level value).
class ModelDecodeError : public Error
{
public:
    ModelDecodeError(QString keyPath, QString reason);

    const QString &keyPath() const { return m_keyPath; }
    const QString &reason() const { return m_reason; }

private:
    QString m_keyPath;
    QString m_reason;
};

// A point in time as stored: seconds since 2001-01-01 00:00:00 UTC. Kept as
// the stored double so a file read and written again keeps its exact value.
struct Timestamp
{
    double secondsSinceReferenceDate = 0;

    static Timestamp now();
    static Timestamp fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const;

    friend bool operator==(const Timestamp &, const Timestamp &) = default;
    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
};

size_t qHash(const Timestamp &timestamp, size_t seed = 0) noexcept;

// The case of an enumeration whose stored form is its raw string, by exact
// match; each enumeration specialises it beside its `rawValue` overload.
template<class E>
std::optional<E> fromRawValue(QStringView raw);

namespace modeljson {

[[noreturn]] void fail(const JsonPath &at, const QString &reason);

inline bool isAbsent(const JsonValue &value)
{
    return !value.exists() || value.isNull();
}

// Fails unless `value` is an object.
void requireObject(const JsonValue &value, const JsonPath &at);

QString requiredString(const JsonValue &object, std::string_view key, const JsonPath &at);
std::optional<QString> optionalString(const JsonValue &object, std::string_view key, const JsonPath &at);
bool requiredBool(const JsonValue &object, std::string_view key, const JsonPath &at);
std::optional<bool> optionalBool(const JsonValue &object, std::string_view key, const JsonPath &at);
double requiredNumber(const JsonValue &object, std::string_view key, const JsonPath &at);
std::optional<double> optionalNumber(const JsonValue &object, std::string_view key, const JsonPath &at);
std::optional<qint64> optionalInteger(const JsonValue &object, std::string_view key, const JsonPath &at);
// A string holding an absolute or relative URL; anything else fails the read.
std::optional<QUrl> optionalUrl(const JsonValue &object, std::string_view key, const JsonPath &at);
// The array under `key`; fails when missing, null or not an array.
JsonValue requiredArray(const JsonValue &object, std::string_view key, const JsonPath &at);
// The array under `key`, or absent when missing or null.
std::optional<JsonValue> optionalArray(const JsonValue &object, std::string_view key, const JsonPath &at);

// A raw-value enumeration stored as its string; any other string fails the read.
template<class E>
std::optional<E> optionalRawValue(const JsonValue &object, std::string_view key, const JsonPath &at)
{
    const std::optional<QString> raw = optionalString(object, key, at);
    if (!raw)
        return std::nullopt;
    const std::optional<E> value = fromRawValue<E>(*raw);
    if (!value)
        fail(JsonPath(at, key), QStringLiteral("unknown value \"%1\"").arg(*raw));
    return value;
}

// Reads every element of an array with T::fromJson, failing on the first bad one.
template<class T>
QList<T> decodeList(const JsonValue &array, const JsonPath &at)
{
    QList<T> result;
    result.reserve(array.size());
    qsizetype index = 0;
    for (const JsonValue element : array.elements()) {
        result.append(T::fromJson(element, JsonPath(at, index)));
        ++index;
    }
    return result;
}

template<class T>
QJsonArray encodeList(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// URL text as stored (fully percent-encoded), and back. Empty and malformed
// texts are no URL.
QString urlToStoredText(const QUrl &url);
std::optional<QUrl> urlFromStoredText(const QString &text);

// The canonical 36-character upper-case form, and back (either case accepted).
QString uuidToStoredText(const QUuid &uuid);
std::optional<QUuid> uuidFromStoredText(QStringView text);

void insertOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<bool> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<qint64> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<double> &value);
void insertOptional(QJsonObject &object, const QString &key, const std::optional<QUrl> &value);

} // namespace modeljson

// Parses `bytes` and reads one T from the top-level value. Throws
// ModelDecodeError when the bytes are not JSON or the value does not read.
template<class T>
T decodeModelJson(QByteArrayView bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        modeljson::fail(JsonPath(), QStringLiteral("not valid JSON"));
    return T::fromJson(document.root());
}

} // namespace tamro
