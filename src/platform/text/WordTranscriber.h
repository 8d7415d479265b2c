#pragma once

// Word tokens and their Latin form on ICU: a word break iterator for the
// locale, and one transliterator ("Han-Latin", "Thai-Latin", ...) for letter,
// kana and ideograph words. Number and punctuation words get no
// transcription; whitespace is skipped.

#include "platform/text/TokenTranscriber.h"

#include <unicode/brkiter.h>
#include <unicode/translit.h>

#include <memory>

namespace tamro {

class WordTranscriber final : public TokenTranscriber
{
public:
    WordTranscriber(QString locale, QString transliteratorId);
    ~WordTranscriber() override;

    // The iterator and transliterator load on the first call; when either
    // fails, every call answers none.
    std::optional<QList<TranscribedToken>> transcribe(const QString &text) override;

private:
    bool load();

    QString m_locale;
    QString m_transliteratorId;
    bool m_triedLoading = false;
    std::unique_ptr<icu::BreakIterator> m_words;
    std::unique_ptr<icu::Transliterator> m_latin;
};

// Katakana to Latin on ICU, with the spellings it marks "~" mended to
// Hepburn: small ya, yu and yo combinations (キョ "ki~yo" reads "kyo", ジョ
// "ji~yo" "jo"), the loanword syllables (ヴァ "va", ウィ "wi", トゥ "tu",
// デュ "dyu") and a sokuon before nothing to double (アッ "a"); ヂ and ヅ,
// which ICU writes "dji" and "dzu", read "ji" and "zu".
class KatakanaTranscriber
{
public:
    KatakanaTranscriber();
    ~KatakanaTranscriber();
    // None when ICU cannot load the transliterator.
    std::optional<QString> transcribe(const QString &katakana);
    static QString mendSmallKana(QString latin);

private:
    bool m_triedLoading = false;
    std::unique_ptr<icu::Transliterator> m_latin;
};

} // namespace tamro
