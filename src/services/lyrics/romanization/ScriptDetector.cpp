#include "services/lyrics/romanization/ScriptDetector.h"

namespace tamro {

namespace {

bool anyIn(const QString &text, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    for (const char32_t c : text.toUcs4()) {
        for (const auto &[low, high] : ranges) {
            if (c >= low && c <= high)
                return true;
        }
    }
    return false;
}

} // namespace

ScriptDetector::ScriptDetector(Recognizer recognizer)
    : m_recognizer(std::move(recognizer))
{
}

bool ScriptDetector::isLatinOnly(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        const bool latin = c <= 0x024F || (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x20CF)
                           || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFFF0 && c <= 0xFFFF);
        if (!latin)
            return false;
    }
    return true;
}

bool ScriptDetector::hasKorean(const QString &text)
{
    return anyIn(text, {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7AF}});
}

bool ScriptDetector::hasThai(const QString &text) { return anyIn(text, {{0x0E00, 0x0E7F}}); }
bool ScriptDetector::hasBengali(const QString &text) { return anyIn(text, {{0x0980, 0x09FF}}); }
bool ScriptDetector::hasHindi(const QString &text) { return anyIn(text, {{0x0900, 0x097F}}); }

std::optional<bool> ScriptDetector::isJapaneseCJKText(const QString &text) const
{
    if (!m_recognizer)
        return std::nullopt;
    const QString language = m_recognizer(text);
    if (language == u"ja")
        return true;
    if (language.startsWith(u"zh"))
        return false;
    return std::nullopt;
}

// Half-width katakana (U+FF66–U+FF9F, with their voiced marks) are kana
// too; U+FF61–U+FF65 before them are punctuation (｡ ｢ ｣ ､ ･).
bool ScriptDetector::hasKana(const QString &text)
{
    return anyIn(text, {{0x3040, 0x30FF}, {0xFF66, 0xFF9F}});
}

bool ScriptDetector::hasKanaLetters(const QString &text)
{
    return anyIn(text, {{0x3041, 0x3096}, {0x30A1, 0x30FA}, {0xFF66, 0xFF9D}});
}

bool ScriptDetector::hasHan(const QString &text) { return anyIn(text, {{0x4E00, 0x9FFF}}); }

Script ScriptDetector::dominantScript(const QString &text, bool inJapaneseSong) const
{
    const bool kana = hasKana(text);
    const bool han = hasHan(text);
    if (kana)
        return Script::japanese;
    // A song with kana in it writes its Japanese words in kanji alone too.
    if (han && inJapaneseSong && !hasKorean(text))
        return Script::japanese;
    // Asked once, only for Han text without kana.
    const std::optional<bool> japanese = han ? isJapaneseCJKText(text) : std::nullopt;
    if (han && japanese == true)
        return Script::japanese;
    if (hasKorean(text))
        return Script::korean;
    if (han)
        return Script::chinese;
    if (hasThai(text))
        return Script::thai;
    if (hasBengali(text))
        return Script::bengali;
    if (hasHindi(text))
        return Script::hindi;
    if (isLatinOnly(text))
        return Script::latin;
    return Script::other;
}

} // namespace tamro
