/*
 * Keeps one process-wide map of parse kinds, keyed by name: registration fills it during static
 * initialisation, and lookup and listing hand out copies. The insertIfPresent overloads stand
 * apart from it and add a key only for a value that is set.
 */
#include "ParseKinds.h"

#include <QJsonArray>
#include <QMap>

namespace tamro::tools {

namespace {

// Built on first use, so registrations from other files' static
// initialisers never meet an unconstructed table.
QMap<QString, ParseKind> &registry()
{
    static QMap<QString, ParseKind> kinds;
    return kinds;
}

} // namespace

bool registerParseKind(const QString &name, const QString &description, ParseFunction parse,
                       const QStringList &argumentNames)
{
    if (registry().contains(name))
        return false;
    registry().insert(name, ParseKind{name, description, argumentNames, std::move(parse)});
    return true;
}

QList<ParseKind> parseKinds()
{
    // QMap keeps its keys ordered, which is what sorts the list by name.
    return registry().values();
}

std::optional<ParseKind> findParseKind(const QString &name)
{
    const auto found = registry().constFind(name);
    if (found == registry().constEnd())
        return std::nullopt;
    return *found;
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QUrl> &value)
{
    // Percent-encodes the URL, so a space in the path comes out as %20.
    if (value)
        object.insert(key, value->toString(QUrl::FullyEncoded));
}

} // namespace tamro::tools
