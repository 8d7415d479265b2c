#pragma once

// Romanized forms of lyric lines: the line's dominant script picks the
// romanizer, the answer is tidied and cached per line text (absences too)
// for the service's lifetime. Main thread only.

#include "models/Lyrics.h"
#include "platform/text/TokenTranscriber.h"
#include "services/lyrics/romanization/ScriptDetector.h"

#include <QHash>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tamro {

struct RomanizationBackends
{
    ScriptDetector::Recognizer recognizer;
    // The word backend of a script (Japanese, Chinese, Thai, Bengali, Hindi);
    // asked once per script, on the first line that needs it.
    std::function<std::unique_ptr<TokenTranscriber>(Script)> makeTranscriber;

    // CLD2, ICU and MeCab.
    static RomanizationBackends system();
};

class RomanizationService
{
public:
    explicit RomanizationService(RomanizationBackends backends = RomanizationBackends::system());
    ~RomanizationService();

    // None when the text needs no romanization or none can be made. A text
    // alone (a title) is judged by itself.
    std::optional<QString> romanize(const QString &text);
    // Line id → romanized text, for the lines that have one. The lines are
    // one song's: where some hold kana, its lines of Han alone are Japanese;
    // where none do and some hold characters Japanese does not write,
    // Chinese. A reading never keeps a Han or kana letter unread.
    QHash<QUuid, QString> romanizeAll(const SyncedLyrics &lyrics);

private:
    std::optional<QString> romanize(const QString &text, SongLanguage song);
    std::optional<QString> romanizeScript(Script script, const QString &text);
    TokenTranscriber *backend(Script script);

    RomanizationBackends m_backends;
    ScriptDetector m_detector;
    std::map<Script, std::unique_ptr<TokenTranscriber>> m_transcribers;
    QHash<QString, std::optional<QString>> m_cache;
    // Han lines read as Japanese because their song holds kana, or as
    // Chinese because it writes what Japanese does not; the same text alone
    // may read otherwise.
    QHash<QString, std::optional<QString>> m_japaneseSongCache;
    QHash<QString, std::optional<QString>> m_chineseSongCache;
};

} // namespace tamro
