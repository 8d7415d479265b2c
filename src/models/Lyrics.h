#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace tamro {

// Plain (untimed) lyrics. Empty text without a source stands for no lyrics.
struct Lyrics
{
    QString text;
    // Attribution shown with the lyrics.
    std::optional<QString> source;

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

    friend bool operator==(const SyncedLyrics &, const SyncedLyrics &) = default;
};

} // namespace tamro
