#pragma once

#include "models/JsonValue.h"
#include "models/SearchResponse.h"

#include <QList>

// "music/get_search_suggestions" responses into typed-ahead suggestions.
namespace tamro::SearchSuggestionsParser {

// Live and history suggestions in order, each text once, each with a fresh id.
// A response without "contents" logs its top-level keys at debug level.
QList<SearchSuggestion> parse(const JsonValue &response);

} // namespace tamro::SearchSuggestionsParser
