#pragma once

// Reading a tracklist out of a video's chapters or the timestamp lines of its
// description. Internal to the tracklist parser; free functions so the tests
// reach each step.

#include "models/video/YouTubeWatch.h"
#include "services/scrobbling/MixTracklist.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro::tracklist {

struct DescriptionLine
{
    int lineIndex = 0;
    double startTime = 0;
    QString title;
    std::optional<QString> artist;
    // The text before the timestamp is a tracklist heading ('Tracklist: 00:00 …').
    bool hasInlineHeading = false;
    friend bool operator==(const DescriptionLine &, const DescriptionLine &) = default;
};

struct DescriptionBlock
{
    int startLineIndex = 0;
    QList<DescriptionLine> lines;
    // For a block: a heading introduces it; for a candidate run: it is the
    // run that heading introduces.
    bool hasHeading = false;
    friend bool operator==(const DescriptionBlock &, const DescriptionBlock &) = default;
};

// Seconds of "m:ss" or "h:mm:ss" (ASCII digits; minutes unbounded with two pieces).
std::optional<double> timeInterval(const QString &text);
std::optional<double> timeInterval(QStringView text);
// The line without the timestamp at [start, end), with its brackets, list
// number and surrounding dashes and bars.
QString label(const QString &line, qsizetype start, qsizetype end, bool includePrefix);
bool isTracklistHeading(const QString &text);
bool hasTracklistHeading(int lineIndex, const QStringList &lines);
std::optional<DescriptionLine> descriptionLine(const QString &line, int lineIndex);
QList<DescriptionBlock> descriptionBlocks(const QStringList &lines);
QList<QList<DescriptionLine>> increasingRuns(const QList<DescriptionLine> &lines);
// The same, moving the lines instead of copying them.
QList<QList<DescriptionLine>> increasingRuns(QList<DescriptionLine> &&lines);
bool isGenericPresenterArtist(const std::optional<QString> &artist);
bool isLikelyAgendaLine(const DescriptionLine &line);
bool hasPresentationSignal(const std::optional<QString> &videoTitle);
QList<DescriptionBlock> candidates(const DescriptionBlock &block, const std::optional<QString> &videoTitle);
QList<DescriptionBlock> candidates(DescriptionBlock &&block, const std::optional<QString> &videoTitle);
// Split at every line-break character: CR LF gives an extra blank line.
QStringList descriptionLines(const QString &description);
std::optional<DescriptionBlock> bestDescriptionTracklistBlock(const QString &description,
                                                              const std::optional<QString> &videoTitle);

std::optional<MixTracklist> parseFromDescription(const std::optional<QString> &description,
                                                 const std::optional<QString> &videoTitle, const QString &videoId);
std::optional<MixTracklist> parseFromChapters(const QList<YouTubeChapter> &chapters, const QString &videoId);

} // namespace tamro::tracklist
