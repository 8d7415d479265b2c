#pragma once

// Helpers shared by the model tests: read a model from JSON text, write and
// read it back, and tell where a read failed.

#include "models/JsonWriter.h"
#include "models/ModelJson.h"

#include <QByteArray>
#include <QString>

namespace tamro::test {

template<class T>
T decodeText(const QByteArray &json)
{
    return decodeModelJson<T>(json);
}

template<class T>
QByteArray encodeBytes(const T &value)
{
    return toCompactJson(value.toJson());
}

template<class T>
T roundTrip(const T &value)
{
    return decodeModelJson<T>(encodeBytes(value));
}

// The key path a failed read names, or "<read>" when the text reads fine.
template<class T>
QString decodeFailurePath(const QByteArray &json)
{
    try {
        (void)decodeModelJson<T>(json);
    } catch (const ModelDecodeError &error) {
        return error.keyPath();
    }
    return QStringLiteral("<read>");
}

} // namespace tamro::test
