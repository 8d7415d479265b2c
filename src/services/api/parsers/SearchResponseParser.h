#pragma once

#include "models/JsonValue.h"
#include "models/SearchResponse.h"

#include <QString>

#include <optional>

// "search" responses and their continuations into one ordered list of results
// and the token of the next page. Stateless; never throws.
namespace tamro::SearchResponseParser {

// Every section of the page's section lists (tabbed results included), in the
// service's order, each content identity once; the first non-blank token.
// A response without a section list logs its top-level keys at debug level
// and gives the empty response.
SearchResponse parse(const JsonValue &response);
// The items of a musicShelfContinuation and of the append/reload continuation
// item groups, with the next page's token.
SearchResponse parseContinuation(const JsonValue &response);

// The token of a shelf or section list: its "continuations" first, else the
// first continuation item among its "contents". Never an empty text.
std::optional<QString> extractContinuationToken(const JsonValue &container);
// The token of one continuation item entry. Never an empty text.
std::optional<QString> extractContinuationTokenFromContinuationItem(const JsonValue &entry);

} // namespace tamro::SearchResponseParser
