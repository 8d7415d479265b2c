#pragma once

// Small text rules shared by the lyrics code: conversions to and from ICU
// strings, trimming that leaves line breaks alone, and an integer reader that
// takes ASCII digits only.

#include <QString>

#include <unicode/unistr.h>

#include <optional>

namespace tamro::text {

inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Tab or a Unicode space separator (Zs). QString::trimmed would also take
// line breaks and other control characters.
bool isTabOrSpaceSeparator(char32_t codePoint);
QString trimTabsAndSpaces(const QString &text);

// The value of a run of ASCII digits, optionally signed; none when the text
// is empty, holds anything else (a non-ASCII digit too) or overflows.
std::optional<qint64> readAsciiInteger(QStringView text, bool allowSign = false);

} // namespace tamro::text
