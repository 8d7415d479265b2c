#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tamro {

enum class Script { latin, japanese, korean, chinese, thai, bengali, hindi, other };

// What a song's lines as a whole say its lines of Han alone are.
enum class SongLanguage { undecided, japanese, chinese };

// Tests on the code points of a text and the choice of its dominant script.
// The language recognizer is asked only about Han text without kana.
class ScriptDetector
{
public:
    // Text → dominant language code ("ja", "zh-Hant", "un", ...).
    using Recognizer = std::function<QString(const QString &)>;

    explicit ScriptDetector(Recognizer recognizer);

    static bool isLatinOnly(const QString &text);
    static bool hasKorean(const QString &text);
    static bool hasThai(const QString &text);
    static bool hasBengali(const QString &text);
    static bool hasHindi(const QString &text);
    static bool hasKana(const QString &text);
    static bool hasHan(const QString &text);
    // Kana that spell words: not the middle dot or the long mark alone, which
    // other scripts' text borrows.
    static bool hasKanaLetters(const QString &text);
    // Han characters Japanese does not write: simplified forms outside the
    // Japanese character set (爱, 们, 这, 时, 间), from ICU's data.
    static bool hasSimplifiedOnlyHan(const QString &text);
    // Whether a romanization left a Han or kana letter unread.
    static bool hasUnreadHanOrKana(const QString &reading);

    // A line of Han without kana letters or Hangul reads as its song says,
    // unless it holds characters Japanese does not write, which are Chinese.
    Script dominantScript(const QString &text, SongLanguage song = SongLanguage::undecided) const;

private:
    // True for "ja", false for "zh…", none for anything else.
    std::optional<bool> isJapaneseCJKText(const QString &text) const;

    Recognizer m_recognizer;
};

} // namespace tamro
