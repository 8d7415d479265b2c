#include "models/JsonWriter.h"

#include <QJsonDocument>

namespace tamro {

QByteArray toCompactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray toCompactJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray toCompactJson(const QJsonValue &value)
{
    if (value.isObject())
        return toCompactJson(value.toObject());
    if (value.isArray())
        return toCompactJson(value.toArray());
    // QJsonDocument holds only containers: write a one-element array and
    // strip its brackets.
    const QByteArray wrapped = toCompactJson(QJsonArray{value.isUndefined() ? QJsonValue() : value});
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace tamro
