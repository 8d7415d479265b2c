/*
 * Turns lyric text into Latin letters in two ways: by joining the word tokens a backend
 * transcribes, or by computing Hangul syllables arithmetically without a backend. Both paths build
 * one string and end in the same trimming step, which turns an empty result into an absent one.
 * Callers therefore never receive an empty romanization.
 */
#include "services/lyrics/romanization/Romanizers.h"

#include "platform/text/UnicodeText.h"
#include "services/lyrics/romanization/ScriptDetector.h"

#include <array>

namespace tamro {

namespace {

std::optional<QString> nonEmptyTrimmed(const QString &result)
{
    const QString trimmed = text::trimTabsAndSpaces(result);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void appendWord(QString &result, const QString &word)
{
    if (!result.isEmpty())
        result.append(u' ');
    result.append(word);
}

} // namespace

std::optional<QString> TokenRomanizer::romanize(const QString &text, TokenTranscriber *backend, bool passesLatinTokens)
{
    if (!backend)
        return std::nullopt;
    const std::optional<QList<TranscribedToken>> tokens = backend->transcribe(text);
    if (!tokens)
        return std::nullopt;
    QString result;
    bool held = false;
    for (const TranscribedToken &token : *tokens) {
        // With the pass-through on, a Latin token keeps its own spelling even if the backend
        // supplied a transcription.
        const bool latinWord = passesLatinTokens && ScriptDetector::isLatinOnly(token.text);
        const QString &piece = latinWord || !token.latin ? token.text : *token.latin;
        // An untranscribed token gets a space before it only when it joins the next one, as an
        // opening bracket does: "kimi", "(" joining next and "ai" give "kimi (ai".
        const bool spaced = !held && token.joining != Joining::toPrevious
                            && (latinWord || token.latin || token.joining == Joining::toNext);
        if (spaced)
            appendWord(result, piece);
        else
            result.append(piece);
        held = token.joining == Joining::toNext;
    }
    return nonEmptyTrimmed(result);
}

std::optional<QString> KoreanRomanizer::romanize(const QString &text)
{
    static constexpr std::array<const char *, 19> initials = {
        "g", "kk", "n", "d", "tt", "r", "m", "b", "pp", "s", "ss", "", "j", "jj", "ch", "k", "t", "p", "h"};
    static constexpr std::array<const char *, 21> medials = {
        "a", "ae", "ya", "yae", "eo", "e", "yeo", "ye", "o", "wa", "wae",
        "oe", "yo", "u", "wo", "we", "wi", "yu", "eu", "ui", "i"};
    static constexpr std::array<const char *, 28> finals = {
        "", "k", "k", "k", "n", "n", "n", "t", "l", "l", "l", "l", "l", "l",
        "l", "l", "m", "p", "p", "t", "t", "ng", "t", "t", "k", "t", "p", "t"};
    QString result;
    result.reserve(text.size() * 3);
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0xAC00 && c <= 0xD7A3) {
            // Syllables are laid out by initial, then medial, then final, with 21 * 28 = 588 per
            // initial. For 한 (U+D55C) s is 10588: 10588 / 588 = 18 "h", 4 / 28 = 0 "a", 10588 % 28
            // = 4 "n", so "han".
            const char32_t s = c - 0xAC00;
            result.append(QLatin1StringView(initials[s / 588]));
            result.append(QLatin1StringView(medials[(s % 588) / 28]));
            result.append(QLatin1StringView(finals[s % 28]));
        } else {
            result.append(QString::fromUcs4(&c, 1));
        }
    }
    return nonEmptyTrimmed(result);
}

} // namespace tamro
