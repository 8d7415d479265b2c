/*
 * Turns each synced line into a time range by looking at the line after it and at its own
 * duration.
 */
#include "services/lyrics/LyricsLineRanges.h"

#include <algorithm>
#include <limits>

namespace tamro {

QList<LyricsLineRange> bridgeLineRanges(const SyncedLyrics &lyrics)
{
    constexpr qint64 maximum = std::numeric_limits<qint64>::max();
    QList<LyricsLineRange> ranges;
    ranges.reserve(lyrics.lines.size());
    for (qsizetype i = 0; i < lyrics.lines.size(); ++i) {
        const SyncedLyricLine &line = lyrics.lines[i];
        qint64 end = i + 1 < lyrics.lines.size() ? lyrics.lines[i + 1].timeInMs : maximum;
        if (line.duration > 0) {
            qint64 lineEnd = 0;
            if (__builtin_add_overflow(line.timeInMs, line.duration, &lineEnd))
                lineEnd = maximum;
            // Lines at 1000 and 5000: a first duration of 2500 ends it at 3500, one of 6000 still
            // ends it at 5000.
            end = std::min(end, lineEnd);
        }
        ranges.append(LyricsLineRange{line.timeInMs, end});
    }
    return ranges;
}

} // namespace tamro
