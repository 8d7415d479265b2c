/*
 * Cleans and orders the entries of a mix once, in the constructor, then answers questions about
 * positions in it. Entries without a title, and most navigation titles without an artist, are
 * dropped before the rest are sorted by start time. The binary searches in indexAt and
 * effectiveEndTime depend on that order, so a new way to add entries has to keep it. The text
 * helpers at the top also serve the artist and title split that both the chapter and the
 * description parser use.
 */
#include "services/scrobbling/MixTracklist.h"

#include "models/SessionId.h"

#include <QRegularExpression>

#include <algorithm>

namespace tamro {

namespace tracktext {

QString trimmedAll(const QString &text)
{
    return text.trimmed();
}

QString trimmedSpaces(const QString &text)
{
    const QStringView trimmed = trimmedSpaces(QStringView(text));
    // Equal sizes mean nothing was cut, so the string itself is returned, which shares its data
    // instead of copying it.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// The result points into the caller's text and must not outlive it. A line break stops the
// trimming even with spaces beyond it: " a\n " becomes "a\n".
QStringView trimmedSpaces(QStringView text)
{
    auto isSpace = [](QChar c) { return c.isSpace() && !isLineBreak(c.unicode()); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tracktext

MixTrackEntry MixTrackEntry::make(double startTime, std::optional<double> endTime, QString title,
                                  std::optional<QString> artist, Source source)
{
    return MixTrackEntry{sessionUniqueId(), startTime, endTime, std::move(title), std::move(artist), source};
}

QString sourceRawValue(MixTrackEntry::Source source)
{
    return source == MixTrackEntry::Source::chapters ? QStringLiteral("chapters") : QStringLiteral("description");
}

MixTrackEntry::ArtistTitle MixTrackEntry::parseArtistTitle(const QString &text)
{
    return parseArtistTitle(QStringView(text));
}

MixTrackEntry::ArtistTitle MixTrackEntry::parseArtistTitle(QStringView text)
{
    auto isSpacedDash = [](QChar c) { return c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u2212'; };
    auto isBareDash = [](QChar c) { return c == u'\u2013' || c == u'\u2014' || c == u'\u2212'; };
    // The earliest " - " (or en, em, minus dash between spaces); else the
    // earliest bare en, em or minus dash. One pass finds both.
    qsizetype at = -1;
    qsizetype length = 0;
    qsizetype bare = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bound leaves room for the dash and the space after it. "A -" at the end of a text
        // therefore does not split, while "A - " does and gives an empty title, which the
        // MixTracklist constructor later drops.
        if (c == u' ' && i + 2 < text.size() && isSpacedDash(text.at(i + 1)) && text.at(i + 2) == u' ') {
            at = i;
            length = 3;
            break;
        }
        // The first bare dash is remembered but the scan goes on, because a spaced dash further
        // along still wins: "A–B - C" gives the artist "A–B" and the title "C".
        if (bare < 0 && isBareDash(c))
            bare = i;
    }
    if (at < 0 && bare >= 0) {
        at = bare;
        length = 1;
    }
    if (at < 0)
        return {std::nullopt, tracktext::trimmedSpaces(text).toString()};
    const QStringView artist = tracktext::trimmedSpaces(text.left(at));
    QString title = tracktext::trimmedSpaces(text.mid(at + length)).toString();
    // An empty left side counts as no artist rather than an empty one, so " - Title" does not
    // raise the artist count in isMix.
    return {artist.isEmpty() ? std::nullopt : std::optional<QString>(artist.toString()), std::move(title)};
}

MixTracklist::MixTracklist(QString videoId, QList<MixTrackEntry> entries, MixTrackEntry::Source source,
                           bool hasExplicitTracklistSignal)
    : m_videoId(std::move(videoId))
    , m_source(source)
    , m_hasExplicitTracklistSignal(hasExplicitTracklistSignal)
{
    // A tracklist heading vouches for its lines, so under one an "Intro" without an artist is kept
    // as a track. Chapters never get this exemption, whatever the flag says.
    const bool isExplicit = source == MixTrackEntry::Source::description && hasExplicitTracklistSignal;
    m_entries.reserve(entries.size());
    for (MixTrackEntry &entry : entries) {
        if (entry.title.isEmpty())
            continue;
        if (!entry.artist && !isExplicit && isGenericNavigationTitle(entry.title))
            continue;
        m_entries.append(std::move(entry));
    }
    // Compares start times alone, so entries that start together keep the order they were given
    // in.
    auto earlier = [](const MixTrackEntry &a, const MixTrackEntry &b) { return a.startTime < b.startTime; };
    // Lists usually arrive in order; a stable sort of those would only copy.
    if (!std::is_sorted(m_entries.cbegin(), m_entries.cend(), earlier))
        std::stable_sort(m_entries.begin(), m_entries.end(), earlier);
}

bool MixTracklist::isGenericNavigationTitle(const QString &title)
{
    static const QStringList generic{
        QStringLiteral("intro"),        QStringLiteral("introduction"), QStringLiteral("outro"),
        QStringLiteral("verse"),        QStringLiteral("chorus"),       QStringLiteral("bridge"),
        QStringLiteral("interlude"),    QStringLiteral("opening"),      QStringLiteral("closing"),
        QStringLiteral("credits"),      QStringLiteral("main section"), QStringLiteral("q&a"),
        QStringLiteral("qa")};
    static const QStringList prefixes{
        QStringLiteral("chapter "), QStringLiteral("chapter-"), QStringLiteral("part "),
        QStringLiteral("part-"),    QStringLiteral("section "), QStringLiteral("section-"),
        QStringLiteral("segment "), QStringLiteral("segment-"), QStringLiteral("topic "),
        QStringLiteral("topic-")};
    static const QRegularExpression roman(
        QStringLiteral("^M{0,3}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3})$"));
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));

    // Kept in its own case beside the lowered copy, because the Roman numeral test below depends
    // on capitals.
    const QString trimmed = tracktext::trimmedAll(title);
    const QString t = trimmed.toLower();
    if (generic.contains(t))
        return true;
    for (const QString &prefix : prefixes) {
        if (!t.startsWith(prefix))
            continue;
        const QString rest = tracktext::trimmedSpaces(trimmed.mid(prefix.size()));
        // "Chapter-" with nothing behind it ends here; the Roman expression has optional groups
        // throughout and would match an empty string.
        if (rest.isEmpty())
            continue;
        bool fits = false;
        rest.toLongLong(&fits);
        // The whole rest has to be a number that fits 64 bits: "Chapter 3" is generic, "Chapter 3:
        // Basics" is not.
        if (fits && integer.match(rest).hasMatch())
            return true;
        // Capitals are required, so "Part IV" is generic but "Part iv" is taken as a title.
        if (rest == rest.toUpper() && roman.match(rest).hasMatch())
            return true;
    }
    return false;
}

std::optional<MixTrackEntry> MixTracklist::entryAt(double time) const
{
    const qsizetype at = indexAt(time);
    return at < 0 ? std::nullopt : std::optional(m_entries.at(at));
}

qsizetype MixTracklist::indexAt(double time) const
{
    // After this check the first entry is known to have started, which makes 0 a valid initial
    // value for `found`.
    if (m_entries.isEmpty() || time < m_entries.first().startTime)
        return -1;
    qsizetype low = 0;
    qsizetype high = m_entries.size() - 1;
    qsizetype found = 0;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        // Moving right on equality finds the last entry that has started. With starts 0, 60, 60,
        // 120 and time 70, the probes at 1 and 2 succeed, 3 fails, and the answer is 2.
        if (time >= m_entries.at(mid).startTime) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    const MixTrackEntry &entry = m_entries.at(found);
    // The end is exclusive, and just the latest started entry is asked: once it has ended, the
    // position is a gap even if an earlier entry reaches further.
    if (entry.endTime && time >= *entry.endTime)
        return -1;
    return found;
}

std::optional<double> MixTracklist::effectiveEndTime(const MixTrackEntry &entry,
                                                     std::optional<double> videoDuration) const
{
    if (entry.endTime)
        return entry.endTime;
    // Entries are ordered by start time: look among those starting with this
    // one first (every pass of a playing mix asks), then anywhere.
    auto it = std::lower_bound(m_entries.cbegin(), m_entries.cend(), entry.startTime,
                               [](const MixTrackEntry &e, double start) { return e.startTime < start; });
    while (it != m_entries.cend() && it->startTime == entry.startTime && it->id != entry.id)
        ++it;
    if (it == m_entries.cend() || it->id != entry.id)
        it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                          [&entry](const MixTrackEntry &e) { return e.id == entry.id; });
    // The next start must be strictly later. An entry sharing its start with the next one would
    // otherwise get a length of zero.
    if (it != m_entries.cend() && it + 1 != m_entries.cend() && (it + 1)->startTime > entry.startTime)
        return (it + 1)->startTime;
    // The last entry runs to the end of the video: a start of 300 and a duration of 420 give 420,
    // but a duration of 300 gives none.
    if (!m_entries.isEmpty() && m_entries.last().id == entry.id && videoDuration && *videoDuration > entry.startTime)
        return videoDuration;
    return std::nullopt;
}

std::optional<double> MixTracklist::knownDurationLowerBound() const
{
    std::optional<double> bound;
    for (const MixTrackEntry &entry : m_entries) {
        // An end may lie before its own start in the input, and an earlier entry may end after the
        // last one, hence the maximum over both values of every entry.
        const double reach = std::max(entry.startTime, entry.endTime.value_or(entry.startTime));
        if (!bound || reach > *bound)
            bound = reach;
    }
    return bound;
}

bool MixTracklist::isMix() const
{
    if (m_entries.size() < 3)
        return false;
    if (m_source == MixTrackEntry::Source::description && m_hasExplicitTracklistSignal)
        return true;
    const auto withArtist = std::count_if(m_entries.cbegin(), m_entries.cend(),
                                          [](const MixTrackEntry &e) { return e.artist.has_value(); });
    // At least half of the entries need an artist, rounded up: two of three, two of four, three of
    // five.
    return 2 * withArtist >= m_entries.size();
}

} // namespace tamro
