#pragma once

// Small typed accessors shared by the music response parsers. A value of the
// wrong JSON type reads as absent, exactly like a missing key.

#include "models/JsonValue.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

namespace tamro::parser_support {

// A string value, or nothing for any other type.
inline std::optional<QString> textOf(const JsonValue &value)
{
    return value.string();
}

// True for an array whose every element is an object (an empty array too):
// the only list shape the parsers walk.
bool isObjectArray(const JsonValue &value);

// The object's own keys sorted ascending, as ["a", "b"]; "[]" for no keys.
QString sortedKeyList(const JsonValue &object);
// The given keys in their order, as ["a", "b"].
QString keyList(const std::vector<std::string_view> &keys);

// "https:" put in front of a scheme-relative "//" URL text.
QString withHttpsScheme(QString text);
// A URL made from the text; nothing for a missing, empty or malformed text.
std::optional<QUrl> urlFromText(const std::optional<QString> &text);

// "url" of the last element of a thumbnails array, "https:" added to a
// scheme-relative text, made into a URL.
std::optional<QUrl> lastThumbnailURL(const JsonValue &thumbnails);

} // namespace tamro::parser_support
