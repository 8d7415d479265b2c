#include "services/lyrics/romanization/RomanizationService.h"

#include "platform/ai/LanguageRecognizer.h"
#include "platform/text/JapaneseReadings.h"
#include "platform/text/WordTranscriber.h"
#include "services/lyrics/romanization/Romanizers.h"
#include "services/lyrics/romanization/TextCanonicalizer.h"

#include <algorithm>

namespace tamro {

RomanizationBackends RomanizationBackends::system()
{
    RomanizationBackends backends;
    backends.recognizer = [](const QString &text) { return LanguageRecognizer::dominantLanguage(text); };
    backends.makeTranscriber = [](Script script) -> std::unique_ptr<TokenTranscriber> {
        switch (script) {
        case Script::japanese:
            return std::make_unique<JapaneseReadings>();
        case Script::chinese:
            return std::make_unique<WordTranscriber>(QStringLiteral("zh"), QStringLiteral("Han-Latin"));
        case Script::thai:
            return std::make_unique<WordTranscriber>(QStringLiteral("th"), QStringLiteral("Thai-Latin"));
        case Script::bengali:
            return std::make_unique<WordTranscriber>(QStringLiteral("bn"), QStringLiteral("Bengali-Latin"));
        case Script::hindi:
            return std::make_unique<WordTranscriber>(QStringLiteral("hi"), QStringLiteral("Devanagari-Latin"));
        default:
            return nullptr;
        }
    };
    return backends;
}

RomanizationService::RomanizationService(RomanizationBackends backends)
    : m_backends(std::move(backends))
    , m_detector(m_backends.recognizer)
{
}

RomanizationService::~RomanizationService() = default;

TokenTranscriber *RomanizationService::backend(Script script)
{
    auto found = m_transcribers.find(script);
    if (found == m_transcribers.end())
        found = m_transcribers.emplace(script, m_backends.makeTranscriber ? m_backends.makeTranscriber(script) : nullptr).first;
    return found->second.get();
}

std::optional<QString> RomanizationService::romanizeScript(Script script, const QString &text)
{
    switch (script) {
    case Script::japanese:
        return JapaneseRomanizer::romanize(text, backend(script));
    case Script::korean:
        return KoreanRomanizer::romanize(text);
    case Script::chinese:
        return ChineseRomanizer::romanize(text, backend(script));
    case Script::thai:
        return ThaiRomanizer::romanize(text, backend(script));
    case Script::bengali:
        return BengaliRomanizer::romanize(text, backend(script));
    case Script::hindi:
        return HindiRomanizer::romanize(text, backend(script));
    case Script::latin:
    case Script::other:
        break;
    }
    return std::nullopt;
}

std::optional<QString> RomanizationService::romanize(const QString &text)
{
    return romanize(text, false);
}

std::optional<QString> RomanizationService::romanize(const QString &text, bool inJapaneseSong)
{
    if (ScriptDetector::isLatinOnly(text))
        return std::nullopt;
    // Only a line the song decides has a reading of its own there.
    const bool songDecides = inJapaneseSong && ScriptDetector::hasHan(text) && !ScriptDetector::hasKana(text)
                             && !ScriptDetector::hasKorean(text);
    QHash<QString, std::optional<QString>> &cache = songDecides ? m_japaneseSongCache : m_cache;
    if (const auto cached = cache.constFind(text); cached != cache.constEnd())
        return *cached;
    std::optional<QString> result = romanizeScript(m_detector.dominantScript(text, songDecides), text);
    if (result) {
        QString canonical = TextCanonicalizer::canonicalize(*result);
        result = canonical == text ? std::nullopt : std::optional<QString>(std::move(canonical));
    }
    cache.insert(text, result);
    return result;
}

QHash<QUuid, QString> RomanizationService::romanizeAll(const SyncedLyrics &lyrics)
{
    const bool japaneseSong = std::any_of(lyrics.lines.cbegin(), lyrics.lines.cend(), [](const SyncedLyricLine &line) {
        return ScriptDetector::hasKanaLetters(line.text);
    });
    QHash<QUuid, QString> map;
    for (const SyncedLyricLine &line : lyrics.lines) {
        if (std::optional<QString> romanized = romanize(line.text, japaneseSong))
            map.insert(line.id, std::move(*romanized));
    }
    return map;
}

} // namespace tamro
