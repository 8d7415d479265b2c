#pragma once

// Compact JSON text for request bodies and stored files: the one writer for
// everything the app stores. Qt orders object keys, so equal objects always
// give equal bytes (the response cache's keys depend on that). Non-ASCII text
// is written as UTF-8, not escaped.
//
// Whatever is written reads back through JsonDocument as the same value:
// whole numbers are written as integers only within 64 bits (signed or not),
// others in the shortest form that reads back exactly (exponent form for
// large ones), -0 keeps its sign. Non-finite numbers have no JSON form and are
// written as null; stores that keep them have forms of their own.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace tamro {

QByteArray toCompactJson(const QJsonObject &object);
QByteArray toCompactJson(const QJsonArray &array);
// Any value, scalars included; Undefined is written as null.
QByteArray toCompactJson(const QJsonValue &value);
// One number as toCompactJson writes it.
void appendJsonNumber(QByteArray &out, double value);

// An object whose members are written in the order they were inserted, for
// files whose format fixes that order. Inserting a key again replaces its
// value in place.
class OrderedJsonObject
{
public:
    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    const QList<QPair<QString, QJsonValue>> &members() const { return m_members; }

private:
    QList<QPair<QString, QJsonValue>> m_members;
};

QByteArray toCompactJson(const OrderedJsonObject &object);
// An array of such objects.
QByteArray toCompactJson(const QList<OrderedJsonObject> &objects);

} // namespace tamro
