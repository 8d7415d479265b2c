#pragma once

#include "models/HomeSection.h"
#include "models/JsonValue.h"

#include <QList>
#include <QString>

#include <optional>

// Feed pages ("browse" of home, explore, charts, moods and genres, new
// releases, history and mood categories) into titled shelves, and the tokens
// of their further portions. Stateless; never throws.
namespace tamro::HomeResponseParser {

// The shelves of a first page, in page order. A page of no known shape logs
// its top-level keys at debug level and gives no sections.
HomeResponse parse(const JsonValue &response);
// The shelves of a continuation page.
QList<HomeSection> parseContinuation(const JsonValue &response);

// The token of the portion after a first page.
std::optional<QString> extractContinuationToken(const JsonValue &response);
// The token of the portion after a continuation page.
std::optional<QString> extractContinuationTokenFromContinuation(const JsonValue &response);

} // namespace tamro::HomeResponseParser
