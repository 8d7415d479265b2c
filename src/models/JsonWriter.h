#pragma once

// Compact JSON text for request bodies and stored files. Qt orders object
// keys, so equal objects always give equal bytes (the response cache's keys
// depend on that). Non-ASCII text is written as UTF-8, not escaped.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace tamro {

QByteArray toCompactJson(const QJsonObject &object);
QByteArray toCompactJson(const QJsonArray &array);
// Any value, scalars included; Undefined is written as null.
QByteArray toCompactJson(const QJsonValue &value);

} // namespace tamro
