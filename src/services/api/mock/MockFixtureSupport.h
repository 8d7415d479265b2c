#pragma once

// Small helpers shared by the sources of the UI-test music client.

#include "models/Artist.h"
#include "models/JsonValue.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tamro::mockfixture {

// An artist the mock makes up: no artwork, no subtitle, kind unknown.
inline Artist artist(QString id, QString name)
{
    Artist made;
    made.id = std::move(id);
    made.name = std::move(name);
    return made;
}

// An artist known only by name, with the inline id of `idNamespace`.
inline Artist inlineArtist(const QString &name, const QString &idNamespace)
{
    return artist(Artist::inlineId(name, idNamespace), name);
}

// `prefix` followed by `number` in plain decimal.
inline QString numbered(const char *prefix, qint64 number)
{
    return QLatin1String(prefix) + QString::number(number);
}

// The member when it is a JSON string; anything else counts as absent.
inline std::optional<QString> string(const JsonValue &object, std::string_view key)
{
    return object[key].string();
}

// The member when it is a JSON boolean.
inline std::optional<bool> boolean(const JsonValue &object, std::string_view key)
{
    return object[key].boolean();
}

// An array whose elements are all objects (the empty array included).
inline bool isArrayOfObjects(const JsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const JsonValue element : value.elements()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

} // namespace tamro::mockfixture
