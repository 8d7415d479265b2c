#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <string_view>

namespace tamro {

// The one reader of "whole number" texts: an optional sign followed by ASCII
// digits only, nothing else, within the 64-bit range. Locale digits, spaces,
// separators and out-of-range values give no value.
std::optional<qint64> parseStrictInteger(QStringView text);
std::optional<qint64> parseStrictInteger(std::string_view text);

// Range-checked arithmetic for durations and counts built from parts.
std::optional<qint64> checkedMultiply(qint64 a, qint64 b);
std::optional<qint64> checkedAdd(qint64 a, qint64 b);

} // namespace tamro
