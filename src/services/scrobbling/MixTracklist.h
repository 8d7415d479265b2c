#pragma once

// The sub-tracks of one long video (a mix): cleaned and ordered at
// construction, looked up by position, and split into artist and title.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tamro {

struct MixTrackEntry
{
    enum class Source { chapters, description };

    // Fresh for every entry built, so two parses of one video never compare equal.
    QUuid id;
    double startTime = 0;
    std::optional<double> endTime;
    QString title;
    std::optional<QString> artist;
    Source source = Source::chapters;

    static MixTrackEntry make(double startTime, std::optional<double> endTime, QString title,
                              std::optional<QString> artist, Source source);

    struct ArtistTitle
    {
        std::optional<QString> artist;
        QString title;
        friend bool operator==(const ArtistTitle &, const ArtistTitle &) = default;
    };
    // 'Artist - Title' at the earliest spaced dash, else at the earliest bare
    // en/em/minus dash; a bare hyphen never splits.
    static ArtistTitle parseArtistTitle(const QString &text);
    static ArtistTitle parseArtistTitle(QStringView text);

    friend bool operator==(const MixTrackEntry &, const MixTrackEntry &) = default;
};

// "chapters" or "description", as log lines name a source.
QString sourceRawValue(MixTrackEntry::Source source);

class MixTracklist
{
public:
    MixTracklist(QString videoId, QList<MixTrackEntry> entries, MixTrackEntry::Source source,
                 bool hasExplicitTracklistSignal);

    const QString &videoId() const { return m_videoId; }
    const QList<MixTrackEntry> &entries() const { return m_entries; }
    MixTrackEntry::Source source() const { return m_source; }
    bool hasExplicitTracklistSignal() const { return m_hasExplicitTracklistSignal; }

    // The sub-track playing at a video position; none in a gap after an
    // entry's end or before the first start.
    std::optional<MixTrackEntry> entryAt(double time) const;
    // The index in entries() of entryAt's entry, -1 for none: every pass of a
    // playing mix asks, and most need no copy of it.
    qsizetype indexAt(double time) const;
    std::optional<double> effectiveEndTime(const MixTrackEntry &entry, std::optional<double> videoDuration) const;
    // The latest position the list proves the video reaches.
    std::optional<double> knownDurationLowerBound() const;
    bool isMix() const;

    // 'Intro', 'Chapter 3', 'Part IV': a part of a video rather than a song.
    static bool isGenericNavigationTitle(const QString &title);

    friend bool operator==(const MixTracklist &, const MixTracklist &) = default;

private:
    QString m_videoId;
    QList<MixTrackEntry> m_entries;
    MixTrackEntry::Source m_source;
    bool m_hasExplicitTracklistSignal;
};

namespace tracktext {

// Line breaks as the description grammar counts them.
inline bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
// Trims white space including line breaks.
QString trimmedAll(const QString &text);
// Trims white space other than line breaks.
QString trimmedSpaces(const QString &text);
QStringView trimmedSpaces(QStringView text);

} // namespace tracktext

} // namespace tamro
