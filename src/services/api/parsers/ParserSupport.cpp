/*
 * Checks list shapes, formats key lists and turns thumbnail texts into URLs. lastThumbnailURL
 * chains the helpers: isObjectArray checks the list, withHttpsScheme completes the text and
 * urlFromText validates it, with nothing returned when a step fails. No state is kept.
 */
#include "services/api/parsers/ParserSupport.h"

#include <algorithm>

namespace tamro::parser_support {

bool isObjectArray(const JsonValue &value)
{
    if (!value.isArray())
        return false;
    for (const JsonValue element : value.elements()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

QString keyList(const std::vector<std::string_view> &keys)
{
    QString list = QStringLiteral("[");
    bool first = true;
    for (const std::string_view key : keys) {
        if (!first)
            list += QStringLiteral(", ");
        first = false;
        list += QLatin1Char('"') + QString::fromUtf8(key.data(), qsizetype(key.size())) + QLatin1Char('"');
    }
    list += QLatin1Char(']');
    return list;
}

QString sortedKeyList(const JsonValue &object)
{
    std::vector<std::string_view> keys = object.keys();
    // Compares bytes, so upper case sorts before lower case: "B" comes before "a".
    std::sort(keys.begin(), keys.end());
    return keyList(keys);
}

QString withHttpsScheme(QString text)
{
    if (text.startsWith(QLatin1String("//")))
        text.prepend(QLatin1String("https:"));
    return text;
}

std::optional<QUrl> urlFromText(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text that the default tolerant mode would try to repair.
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> lastThumbnailURL(const JsonValue &thumbnails)
{
    if (!isObjectArray(thumbnails) || thumbnails.size() == 0)
        return std::nullopt;
    auto text = textOf(thumbnails[thumbnails.size() - 1]["url"]);
    if (!text)
        return std::nullopt;
    return urlFromText(withHttpsScheme(std::move(*text)));
}

} // namespace tamro::parser_support
