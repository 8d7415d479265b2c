#pragma once

#include "platform/text/TokenTranscriber.h"

#include <QString>

#include <optional>

namespace tamro {

// The romanizers that read a backend's word tokens: transcribed words are
// joined by single spaces, a token without transcription attaches to what
// precedes it, and a token the backend joins to a neighbour takes no space
// on that side. Absent when the backend is missing or nothing is left.
namespace TokenRomanizer {
std::optional<QString> romanize(const QString &text, TokenTranscriber *backend, bool passesLatinTokens);
}

// Japanese: Latin-only tokens pass through as words of their own.
namespace JapaneseRomanizer {
inline std::optional<QString> romanize(const QString &text, TokenTranscriber *readings)
{
    return TokenRomanizer::romanize(text, readings, true);
}
}
namespace ChineseRomanizer {
inline std::optional<QString> romanize(const QString &text, TokenTranscriber *words)
{
    return TokenRomanizer::romanize(text, words, false);
}
}
namespace ThaiRomanizer {
inline std::optional<QString> romanize(const QString &text, TokenTranscriber *words)
{
    return TokenRomanizer::romanize(text, words, false);
}
}
namespace BengaliRomanizer {
inline std::optional<QString> romanize(const QString &text, TokenTranscriber *words)
{
    return TokenRomanizer::romanize(text, words, false);
}
}
namespace HindiRomanizer {
inline std::optional<QString> romanize(const QString &text, TokenTranscriber *words)
{
    return TokenRomanizer::romanize(text, words, false);
}
}

// Hangul syllables composed from their initial, medial and final jamo; every
// other code point stays. No sound changes between syllables.
namespace KoreanRomanizer {
std::optional<QString> romanize(const QString &text);
}

} // namespace tamro
