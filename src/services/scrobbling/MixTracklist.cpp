#include "services/scrobbling/MixTracklist.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace tamro {

namespace tracktext {

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString trimmedAll(const QString &text)
{
    return text.trimmed();
}

QString trimmedSpaces(const QString &text)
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
    // A version-4 id from the process's seeded generator: entry ids must only
    // be unique, and the system generator costs a system call per id.
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char *>(words), sizeof(words));
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return MixTrackEntry{QUuid::fromRfc4122(bytes), startTime, endTime, std::move(title), std::move(artist), source};
}

QString sourceRawValue(MixTrackEntry::Source source)
{
    return source == MixTrackEntry::Source::chapters ? QStringLiteral("chapters") : QStringLiteral("description");
}

MixTrackEntry::ArtistTitle MixTrackEntry::parseArtistTitle(const QString &text)
{
    static const std::array<QString, 4> spaced{QStringLiteral(" - "), QStringLiteral(" \u2013 "),
                                               QStringLiteral(" \u2014 "), QStringLiteral(" \u2212 ")};
    static const std::array<QString, 3> bare{QStringLiteral("\u2013"), QStringLiteral("\u2014"),
                                             QStringLiteral("\u2212")};
    auto earliest = [&text](const auto &separators) -> std::pair<qsizetype, qsizetype> {
        qsizetype best = -1;
        qsizetype length = 0;
        for (const QString &separator : separators) {
            const qsizetype at = text.indexOf(separator);
            // Ties go to the earlier separator of the list.
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                length = separator.size();
            }
        }
        return {best, length};
    };
    auto [at, length] = earliest(spaced);
    if (at < 0)
        std::tie(at, length) = earliest(bare);
    if (at < 0)
        return {std::nullopt, tracktext::trimmedSpaces(text)};
    QString artist = tracktext::trimmedSpaces(text.left(at));
    QString title = tracktext::trimmedSpaces(text.mid(at + length));
    return {artist.isEmpty() ? std::nullopt : std::optional<QString>(artist), title};
}

MixTracklist::MixTracklist(QString videoId, QList<MixTrackEntry> entries, MixTrackEntry::Source source,
                           bool hasExplicitTracklistSignal)
    : m_videoId(std::move(videoId))
    , m_source(source)
    , m_hasExplicitTracklistSignal(hasExplicitTracklistSignal)
{
    const bool isExplicit = source == MixTrackEntry::Source::description && hasExplicitTracklistSignal;
    for (MixTrackEntry &entry : entries) {
        if (entry.title.isEmpty())
            continue;
        if (!entry.artist && !isExplicit && isGenericNavigationTitle(entry.title))
            continue;
        m_entries.append(std::move(entry));
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const MixTrackEntry &a, const MixTrackEntry &b) { return a.startTime < b.startTime; });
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

    const QString trimmed = tracktext::trimmedAll(title);
    const QString t = trimmed.toLower();
    if (generic.contains(t))
        return true;
    for (const QString &prefix : prefixes) {
        if (!t.startsWith(prefix))
            continue;
        const QString rest = tracktext::trimmedSpaces(trimmed.mid(prefix.size()));
        if (rest.isEmpty())
            continue;
        bool fits = false;
        rest.toLongLong(&fits);
        if (fits && integer.match(rest).hasMatch())
            return true;
        if (rest == rest.toUpper() && roman.match(rest).hasMatch())
            return true;
    }
    return false;
}

std::optional<MixTrackEntry> MixTracklist::entryAt(double time) const
{
    if (m_entries.isEmpty() || time < m_entries.first().startTime)
        return std::nullopt;
    qsizetype low = 0;
    qsizetype high = m_entries.size() - 1;
    qsizetype found = 0;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (time >= m_entries.at(mid).startTime) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    const MixTrackEntry &entry = m_entries.at(found);
    if (entry.endTime && time >= *entry.endTime)
        return std::nullopt;
    return entry;
}

std::optional<double> MixTracklist::effectiveEndTime(const MixTrackEntry &entry,
                                                     std::optional<double> videoDuration) const
{
    if (entry.endTime)
        return entry.endTime;
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [&entry](const MixTrackEntry &e) { return e.id == entry.id; });
    if (it != m_entries.cend() && it + 1 != m_entries.cend() && (it + 1)->startTime > entry.startTime)
        return (it + 1)->startTime;
    if (!m_entries.isEmpty() && m_entries.last().id == entry.id && videoDuration && *videoDuration > entry.startTime)
        return videoDuration;
    return std::nullopt;
}

std::optional<double> MixTracklist::knownDurationLowerBound() const
{
    std::optional<double> bound;
    for (const MixTrackEntry &entry : m_entries) {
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
    return 2 * withArtist >= m_entries.size();
}

} // namespace tamro
