#pragma once

// Japanese word tokens on MeCab (the IPA dictionary, opened explicitly), each
// with its katakana reading (feature 7) in Latin letters, read as spoken:
// particles は, へ, を as "wa", "e", "o", and long o and u with macrons where
// the pronunciation (feature 8) draws them out ("tōkyō", as "kōhī"). A token
// without a reading has no transcription. MeCab reads half-width katakana as
// their full-width forms, figures before Japanese as kanji numerals (10日 as
// 十日; a number no counter takes in stays in figures), and a word with long
// marks or a sokuon written in as speech (すごーい, ほんっと, 本当っ) without
// them; the tokens keep the line's text.

#include "platform/text/TokenTranscriber.h"
#include "platform/text/WordTranscriber.h"

struct mecab_t;

namespace tamro {

class JapaneseReadings final : public TokenTranscriber
{
public:
    static QString defaultDictionary() { return QStringLiteral("/var/lib/mecab/dic/ipadic-utf8"); }

    explicit JapaneseReadings(QString dictionary = defaultDictionary());
    ~JapaneseReadings() override;
    JapaneseReadings(const JapaneseReadings &) = delete;
    JapaneseReadings &operator=(const JapaneseReadings &) = delete;

    // MeCab loads on the first call; when it cannot, every call answers none.
    std::optional<QList<TranscribedToken>> transcribe(const QString &text) override;

private:
    QString m_dictionary;
    bool m_triedLoading = false;
    mecab_t *m_tagger = nullptr;
    KatakanaTranscriber m_katakana;
};

} // namespace tamro
