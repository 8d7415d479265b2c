/*
 * Romanizes lyric lines by finding a line's script, handing the text to that script's romanizer
 * and tidying the result. The lines of a song are first scanned together, because a line of Han
 * alone may be Japanese or Chinese and its neighbours can tell which. That verdict also picks one
 * of three caches, so the same text can have different answers in different songs. Word backends
 * are made on first need and kept for later lines.
 */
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
        // Korean is romanized without a word backend, and Latin and other scripts are not
        // romanized at all, so none is made for them.
        default:
            return nullptr;
        }
    };
    return backends;
}

// The detector is built from m_backends, not from the parameter, which has been moved from by
// then. Members are built in declaration order, so m_backends must stay declared before
// m_detector.
RomanizationService::RomanizationService(RomanizationBackends backends)
    : m_backends(std::move(backends))
    , m_detector(m_backends.recognizer)
{
}

RomanizationService::~RomanizationService() = default;

TokenTranscriber *RomanizationService::backend(Script script)
{
    auto found = m_transcribers.find(script);
    // A null backend is stored as well, so a script that has none is asked for once and not on
    // every line. The map owns the backends and never drops one, which keeps the returned pointer
    // valid as long as the service.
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
    return romanize(text, SongLanguage::undecided);
}

std::optional<QString> RomanizationService::romanize(const QString &text, SongLanguage song)
{
    // Leaves before the caches are touched, so lines that need no reading take no room in them.
    if (ScriptDetector::isLatinOnly(text))
        return std::nullopt;
    // Only a line the song decides has a reading of its own there.
    const bool songDecides = song != SongLanguage::undecided && ScriptDetector::hasHan(text)
                             && !ScriptDetector::hasKanaLetters(text) && !ScriptDetector::hasKorean(text)
                             && !ScriptDetector::hasSimplifiedOnlyHan(text);
    // The key is the text alone, so the song's verdict has to lie in the choice of cache. A line
    // "東京" can be kept with a Japanese reading for one song and a Chinese one for another, and
    // neither overwrites the other.
    QHash<QString, std::optional<QString>> &cache = !songDecides                    ? m_cache
                                                    : song == SongLanguage::japanese ? m_japaneseSongCache
                                                                                     : m_chineseSongCache;
    // An entry that holds none is a hit too: the text was tried before and gave nothing.
    if (const auto cached = cache.constFind(text); cached != cache.constEnd())
        return *cached;
    // A line that the song does not decide is judged as undecided, so its entry in the shared
    // cache does not depend on which song brought it first.
    const Script script = m_detector.dominantScript(text, songDecides ? song : SongLanguage::undecided);
    std::optional<QString> result = romanizeScript(script, text);
    // A reading with Han or kana left in it is no reading: the other reader
    // of Han gets the line, and where it leaves some too, there is none.
    if (result && ScriptDetector::hasUnreadHanOrKana(*result)) {
        result.reset();
        // Only Japanese and Chinese have a second reader; for another script the result stays
        // empty.
        if (script == Script::japanese || script == Script::chinese)
            result = romanizeScript(script == Script::japanese ? Script::chinese : Script::japanese, text);
        if (result && ScriptDetector::hasUnreadHanOrKana(*result))
            result.reset();
    }
    if (result) {
        QString canonical = TextCanonicalizer::canonicalize(*result);
        // Compared after tidying: a reading equal to the original would only repeat the line, so
        // it counts as none and is cached that way.
        result = canonical == text ? std::nullopt : std::optional<QString>(std::move(canonical));
    }
    cache.insert(text, result);
    return result;
}

QHash<QUuid, QString> RomanizationService::romanizeAll(const SyncedLyrics &lyrics)
{
    // The scan stops at the first line that matches, and kana is tested before simplified
    // characters. One kana line among simplified Chinese ones therefore makes the song Japanese,
    // yet the lines with simplified characters are still judged by themselves in romanize().
    const auto anyLine = [&lyrics](bool (*holds)(const QString &)) {
        return std::any_of(lyrics.lines.cbegin(), lyrics.lines.cend(),
                           [holds](const SyncedLyricLine &line) { return holds(line.text); });
    };
    // A song with kana is Japanese; one without, where a line writes what
    // Japanese does not, Chinese.
    const SongLanguage song = anyLine(&ScriptDetector::hasKanaLetters)         ? SongLanguage::japanese
                              : anyLine(&ScriptDetector::hasSimplifiedOnlyHan) ? SongLanguage::chinese
                                                                               : SongLanguage::undecided;
    QHash<QUuid, QString> map;
    for (const SyncedLyricLine &line : lyrics.lines) {
        // Lines without a reading are left out, so an empty map tells the caller that the lyrics
        // can be shown as they are.
        if (std::optional<QString> romanized = romanize(line.text, song))
            map.insert(line.id, std::move(*romanized));
    }
    return map;
}

} // namespace tamro
