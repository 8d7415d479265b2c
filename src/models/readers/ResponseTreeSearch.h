#pragma once

#include "models/JsonValue.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// Depth-first searches for keys anywhere in a response tree, for the places
// where a parser cannot reach a renderer by a fixed path. An object is tested
// on its own keys first, then its member values are searched in document
// order; a list's elements in list order. The returned values are views into
// the same document and live as long as it does.
namespace tamro::ResponseTreeSearch {

// Every object stored under `key` anywhere in `value`, in traversal order; a
// match comes before the matches nested inside it.
QList<JsonValue> dictionaries(std::string_view key, const JsonValue &value);

// The first object stored under `key`, or nothing.
std::optional<JsonValue> firstDictionary(std::string_view key, const JsonValue &value);

// True when any object in `value` has one of `keys` (whatever its value), or,
// when `text` is given, when any string in `value` contains it, ignoring case.
bool containsAny(const std::vector<std::string_view> &keys, const std::optional<QString> &text,
                 const JsonValue &value);

// True when any object in `value` has `key`, even with a null value.
bool containsKey(std::string_view key, const JsonValue &value);

} // namespace tamro::ResponseTreeSearch
