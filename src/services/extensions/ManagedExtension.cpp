/*
 * Translates the extensions list to and from its JSON file, an array with one object per
 * extension. Encoding leaves out optional values that are not set, and decoding reads an absent or
 * null key as not set, so a list survives the round trip. Decoding is strict: the first problem
 * refuses the whole file with a reason, and an empty reason is how callers recognise success.
 */
#include "services/extensions/ManagedExtension.h"

#include "models/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tamro {

namespace {

// Strict: the standard alphabet, padded to a multiple of four.
std::optional<QByteArray> strictBase64(const QString &text)
{
    // "QQ==" has four characters, two of them padding, so the loop checks "QQ" and the result is
    // the single byte "A". "A===" also counts two as padding, so the loop meets the second
    // character, an "=", and refuses the text.
    if (text.size() % 4 != 0)
        return std::nullopt;
    const qsizetype padding = text.endsWith(QLatin1String("==")) ? 2 : text.endsWith(QLatin1Char('=')) ? 1 : 0;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool valid = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'+' || c == u'/';
        if (!valid)
            return std::nullopt;
    }
    // The loop let only ASCII through, so toLatin1() loses nothing.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

QByteArray encodeManagedExtensions(const QList<ManagedExtension> &extensions)
{
    QList<OrderedJsonObject> objects;
    objects.reserve(extensions.size());
    for (const ManagedExtension &extension : extensions) {
        OrderedJsonObject object;
        object.insert(QStringLiteral("id"), extension.id)
            .insert(QStringLiteral("name"), extension.name)
            .insert(QStringLiteral("isEnabled"), extension.isEnabled)
            .insert(QStringLiteral("relativePath"), extension.relativePath);
        if (extension.optionsPath)
            object.insert(QStringLiteral("optionsPath"), *extension.optionsPath);
        if (extension.popupPath)
            object.insert(QStringLiteral("popupPath"), *extension.popupPath);
        // toBase64() writes the standard alphabet with padding by default, which is the form
        // strictBase64() accepts.
        if (extension.localBookmark)
            object.insert(QStringLiteral("localBookmark"), QString::fromLatin1(extension.localBookmark->toBase64()));
        objects.append(object);
    }
    return toCompactJson(objects);
}

ManagedExtensionList decodeManagedExtensions(const QByteArray &bytes)
{
    // A refusal carries no extensions, not even the entries decoded before the bad one.
    const auto refuse = [](const QString &reason) { return ManagedExtensionList{{}, reason}; };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("not JSON (%1)").arg(parseError.errorString()));
    if (!document.isArray())
        return refuse(QStringLiteral("the top level is not an array"));
    ManagedExtensionList list;
    const QJsonArray array = document.array();
    for (qsizetype index = 0; index < array.size(); ++index) {
        if (!array.at(index).isObject())
            return refuse(QStringLiteral("entry %1 is not an object").arg(index));
        const QJsonObject object = array.at(index).toObject();
        QString problem;
        // The type must match exactly: the text "true" is no valid "isEnabled". Only the first
        // problem is kept, and indexes count from 0, so a second record without a name reads:
        // entry 1 has no valid "name".
        const auto required = [&](const char *key, QJsonValue::Type type) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.type() != type && problem.isEmpty())
                problem = QStringLiteral("entry %1 has no valid \"%2\"").arg(index).arg(QLatin1String(key));
            return value;
        };
        const auto optionalText = [&](const char *key) -> std::optional<QString> {
            const QJsonValue value = object.value(QLatin1String(key));
            // Null and absent mean the same; any other type that is not text is a problem, not a
            // missing value.
            if (value.isNull() || value.isUndefined())
                return std::nullopt;
            if (!value.isString()) {
                if (problem.isEmpty())
                    problem = QStringLiteral("entry %1 has an invalid \"%2\"").arg(index).arg(QLatin1String(key));
                return std::nullopt;
            }
            return value.toString();
        };
        // After a problem the remaining fields are still read, with defaults for bad values; the
        // check at the end of the loop discards the record.
        ManagedExtension extension;
        extension.id = required("id", QJsonValue::String).toString();
        extension.name = required("name", QJsonValue::String).toString();
        extension.isEnabled = required("isEnabled", QJsonValue::Bool).toBool();
        // Taken as it stands. ExtensionsManager::servedFolder() checks it each time the folder is
        // to be used.
        extension.relativePath = required("relativePath", QJsonValue::String).toString();
        extension.optionsPath = optionalText("optionsPath");
        extension.popupPath = optionalText("popupPath");
        if (const std::optional<QString> bookmark = optionalText("localBookmark")) {
            extension.localBookmark = strictBase64(*bookmark);
            if (!extension.localBookmark && problem.isEmpty())
                problem = QStringLiteral("entry %1 has an invalid \"localBookmark\"").arg(index);
        }
        if (!problem.isEmpty())
            return refuse(problem);
        list.extensions.append(extension);
    }
    // An empty array is a valid list with no extensions, unlike an empty file, which is not JSON.
    return list;
}

} // namespace tamro
