#pragma once

// The table of response kinds that tamro-parse knows. Each area registers its
// kinds from its own kinds_<area>.cpp file, found by the build on its own:
//
//   namespace tamro::tools::music_kinds {
//   TAMRO_PARSE_KINDS(music)
//   {
//       registerParseKind("home", "first page of a feed", [](const ParseInput &input) {
//           return homeResponseJson(HomeResponseParser::parse(input.root));
//       });
//   }
//   }
//
// The build merges these files: the area name must be unique, and each file
// keeps its helpers and using-directives inside its own namespace.

#include "models/JsonValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tamro::tools {

struct ParseInput
{
    JsonValue root;
    // The words after FILE on the command line, as many as the kind names.
    QStringList arguments;
};

using ParseFunction = std::function<QJsonValue(const ParseInput &)>;

struct ParseKind
{
    QString name;
    QString description;
    // Names of the extra arguments the kind needs, shown in --list.
    QStringList argumentNames;
    ParseFunction parse;
};

// Adds a kind; a name registered twice keeps the first and returns false.
bool registerParseKind(const QString &name, const QString &description, ParseFunction parse,
                       const QStringList &argumentNames = {});

// Every kind, sorted by name.
QList<ParseKind> parseKinds();
std::optional<ParseKind> findParseKind(const QString &name);

// Helpers for the kinds' JSON forms: absent optionals are left out.
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value);
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<qint64> &value);
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QUrl> &value);

template<class T, class ToJson>
QJsonArray jsonArray(const QList<T> &values, ToJson &&toJson)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(toJson(value));
    return array;
}

} // namespace tamro::tools

#define TAMRO_PARSE_KINDS(area)                                                                           \
    static void tamroRegisterParseKinds_##area();                                                         \
    [[maybe_unused]] static const bool tamroParseKindsRegistered_##area = (tamroRegisterParseKinds_##area(), true); \
    static void tamroRegisterParseKinds_##area()
