#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tamro {

enum class Script { latin, japanese, korean, chinese, thai, bengali, hindi, other };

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

    // In a Japanese song (one whose other lines hold kana) a line of Han
    // characters without kana or Hangul is Japanese.
    Script dominantScript(const QString &text, bool inJapaneseSong = false) const;

private:
    // True for "ja", false for "zh…", none for anything else.
    std::optional<bool> isJapaneseCJKText(const QString &text) const;

    Recognizer m_recognizer;
};

} // namespace tamro
