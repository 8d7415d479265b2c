#include "services/lyrics/romanization/ScriptDetector.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/uniset.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>
#include <string>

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

// The Han characters Japanese text is written in: JIS X 0208 as ICU's
// Shift_JIS converter encodes it, with the vendor kanji it carries.
icu::UnicodeSet japaneseKanji()
{
    icu::UnicodeSet kanji;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("Shift_JIS", &status);
    if (U_SUCCESS(status))
        ucnv_getUnicodeSet(converter, kanji.toUSet(), UCNV_ROUNDTRIP_SET, &status);
    ucnv_close(converter);
    kanji.freeze();
    return kanji;
}

// Simplified forms (those ICU's Simplified-Traditional writes otherwise)
// that Japanese does not write. Forms both share (国, 学, 会) are not among
// them.
icu::UnicodeSet simplifiedOnly(const icu::UnicodeSet &japanese)
{
    icu::UnicodeSet forms;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> traditional(
        icu::Transliterator::createInstance("Simplified-Traditional", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !traditional) {
        forms.freeze();
        return forms;
    }
    // The rules' source set also holds characters they leave as they are.
    icu::UnicodeSet candidates;
    traditional->getSourceSet(candidates);
    candidates.retainAll(icu::UnicodeSet(u"[:Han:]", status)).removeAll(japanese);
    for (int32_t range = 0; range < candidates.getRangeCount(); ++range) {
        for (UChar32 c = candidates.getRangeStart(range); c <= candidates.getRangeEnd(range); ++c) {
            icu::UnicodeString written(c);
            traditional->transliterate(written);
            if (written != icu::UnicodeString(c))
                forms.add(c);
        }
    }
    forms.freeze();
    return forms;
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

bool ScriptDetector::hasSimplifiedOnlyHan(const QString &text)
{
    static const icu::UnicodeSet japanese = japaneseKanji();
    // Without ICU's converter data nothing can be told apart.
    if (japanese.isEmpty())
        return false;
    const std::u32string codePoints = text.toStdU32String();
    const auto outsideJapanese = [](char32_t c) {
        UErrorCode status = U_ZERO_ERROR;
        return !japanese.contains(UChar32(c)) && uscript_getScript(UChar32(c), &status) == USCRIPT_HAN;
    };
    // Most lines hold none; the simplified forms are found once, when one does.
    if (std::none_of(codePoints.cbegin(), codePoints.cend(), outsideJapanese))
        return false;
    static const icu::UnicodeSet simplified = simplifiedOnly(japanese);
    return std::any_of(codePoints.cbegin(), codePoints.cend(),
                       [](char32_t c) { return simplified.contains(UChar32(c)); });
}

bool ScriptDetector::hasUnreadHanOrKana(const QString &reading)
{
    for (const char32_t c : reading.toUcs4()) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(c), &status);
        if (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA)
            return true;
    }
    return false;
}

Script ScriptDetector::dominantScript(const QString &text, SongLanguage song) const
{
    const bool han = hasHan(text);
    if (hasKanaLetters(text))
        return Script::japanese;
    if (han && !hasKorean(text)) {
        // Characters Japanese does not write are Chinese, in any song.
        if (hasSimplifiedOnlyHan(text))
            return Script::chinese;
        // A song's Han lines read as its other lines do: a song with kana
        // writes its Japanese words in kanji alone too.
        if (song == SongLanguage::japanese)
            return Script::japanese;
        if (song == SongLanguage::chinese)
            return Script::chinese;
    }
    // The middle dot or long mark of Japanese, beside no Hangul (사랑・평화
    // is Korean with a dot).
    if (hasKana(text) && !hasKorean(text))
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
