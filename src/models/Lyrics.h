#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace tamro {

// Plain (untimed) lyrics. Empty text without a source stands for no lyrics.
struct Lyrics
{
    QString text;
    // Attribution shown with the lyrics.
    std::optional<QString> source = {};

    bool isEmpty() const { return text.isEmpty(); }

    friend bool operator==(const Lyrics &, const Lyrics &) = default;
};

// One word of a word-timed line.
struct TimedWord
{
    qint64 timeInMs = 0;
    QString word;

    friend bool operator==(const TimedWord &, const TimedWord &) = default;
};

// One timed line. Two parses of the same text give different ids.
struct SyncedLyricLine
{
    QUuid id;
    // Start of the line in milliseconds from the start of the track.
    qint64 timeInMs = 0;
    // 0: the line lasts until the next one starts.
    qint64 duration = 0;
    QString text;
    std::optional<QList<TimedWord>> words;
    std::optional<QString> romanizedText;

    friend bool operator==(const SyncedLyricLine &, const SyncedLyricLine &) = default;
};

// A synced lyrics document and the name of its origin.
struct SyncedLyrics
{
    QList<SyncedLyricLine> lines;
    QString source;

    // Where a line stands relative to playback.
    enum class LineStatus { previous, current, upcoming };

    // Lines of text with fresh ids and no timing, as one song.
    static SyncedLyrics untimed(const QStringList &texts, QString source = {})
    {
        SyncedLyrics lyrics{{}, std::move(source)};
        for (const QString &text : texts) {
            SyncedLyricLine line;
            line.id = QUuid::createUuid();
            line.text = text;
            lyrics.lines.append(std::move(line));
        }
        return lyrics;
    }

    friend bool operator==(const SyncedLyrics &, const SyncedLyrics &) = default;
};

// The outcome of a lyrics lookup. The cases are in order of preference:
// synced before plain before unavailable.
class LyricResult
{
public:
    enum class Kind { synced, plain, unavailable };

    LyricResult() = default; // unavailable
    static LyricResult fromSynced(SyncedLyrics lyrics) { return LyricResult(std::move(lyrics)); }
    static LyricResult fromPlain(Lyrics lyrics) { return LyricResult(std::move(lyrics)); }
    static LyricResult unavailable() { return LyricResult(); }

    Kind kind() const { return Kind(m_payload.index()); }
    const SyncedLyrics *synced() const { return std::get_if<SyncedLyrics>(&m_payload); }
    const Lyrics *plain() const { return std::get_if<Lyrics>(&m_payload); }

    friend bool operator==(const LyricResult &, const LyricResult &) = default;

private:
    template<class Payload>
    explicit LyricResult(Payload payload) : m_payload(std::move(payload)) {}

    std::variant<SyncedLyrics, Lyrics, std::monostate> m_payload = std::monostate{};
};

// The query handed to every lyrics source.
struct LyricsSearchInfo
{
    QString title;
    // The artist line as displayed.
    QString artist;
    std::optional<QString> album;
    // Seconds.
    std::optional<double> duration;
    // The cache key of the lyrics service.
    QString videoId;
};

} // namespace tamro
