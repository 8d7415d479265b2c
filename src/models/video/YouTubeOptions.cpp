/*
 * Keeps the explore destinations and search filters as constant tables with one row per enum case,
 * and turns a case into its raw value, request value or display name by using it as the index.
 * Parsing goes the other way and scans the rows for the raw text. The player's quality labels come
 * from a separate small table, matched by level name. Translation happens in translated() at each
 * call, so no translated text is stored.
 */
#include "models/video/YouTubeOptions.h"

#include <QCoreApplication>
#include <QHashFunctions>

#include <iterator>

namespace tamro {

namespace youtube_options {

// Translation context of every display name here.
constexpr const char kContext[] = "YouTube";

// Row order has to follow Case, because the methods index with the case itself: sports is 2 and
// reads the third row.
struct DestinationRow
{
    YouTubeDestination::Case value;
    QStringView raw;
    const char *displayName;
};

constexpr DestinationRow kDestinations[] = {
    {YouTubeDestination::gaming, u"gaming", QT_TRANSLATE_NOOP("YouTube", "Gaming")},
    {YouTubeDestination::news, u"news", QT_TRANSLATE_NOOP("YouTube", "News")},
    {YouTubeDestination::sports, u"sports", QT_TRANSLATE_NOOP("YouTube", "Sports")},
    {YouTubeDestination::live, u"live", QT_TRANSLATE_NOOP("YouTube", "Live")},
    {YouTubeDestination::fashion, u"fashion", QT_TRANSLATE_NOOP("YouTube", "Fashion & Beauty")},
    {YouTubeDestination::learning, u"learning", QT_TRANSLATE_NOOP("YouTube", "Learning")},
};

struct FilterRow
{
    YouTubeSearchFilter::Case value;
    QStringView raw;
    const char *displayName;
    const char *params;
};

constexpr FilterRow kFilters[] = {
    {YouTubeSearchFilter::all, u"all", QT_TRANSLATE_NOOP("YouTube", "All"), nullptr},
    {YouTubeSearchFilter::videos, u"videos", QT_TRANSLATE_NOOP("YouTube", "Videos"), "EgIQAQ=="},
    {YouTubeSearchFilter::channels, u"channels", QT_TRANSLATE_NOOP("YouTube", "Channels"), "EgIQAg=="},
    {YouTubeSearchFilter::playlists, u"playlists", QT_TRANSLATE_NOOP("YouTube", "Playlists"), "EgIQAw=="},
};

// The last case plus one is the row count: learning is 5, so six rows. This checks the count, not
// the order, and a case added behind the last one has to be named here in its place.
static_assert(std::size(kDestinations) == YouTubeDestination::learning + 1);
static_assert(std::size(kFilters) == YouTubeSearchFilter::playlists + 1);

// The lookup uses kContext, which has to equal the context in the QT_TRANSLATE_NOOP marks, or the
// English text would come back untranslated.
QString translated(const char *english)
{
    return QCoreApplication::translate(kContext, english);
}

} // namespace youtube_options

using namespace youtube_options;

// ---- YouTubeDestination ----------------------------------------------------

std::optional<YouTubeDestination> YouTubeDestination::fromRawValue(QStringView raw)
{
    for (const DestinationRow &row : kDestinations) {
        if (raw == row.raw)
            return YouTubeDestination(row.value);
    }
    return std::nullopt;
}

const QList<YouTubeDestination> &YouTubeDestination::allCases()
{
    // Built on the first call and returned by reference afterwards. The list is written out by
    // hand, so a new case has to be added here as well as to the table.
    static const QList<YouTubeDestination> cases{gaming, news, sports, live, fashion, learning};
    return cases;
}

QString YouTubeDestination::rawValue() const
{
    return kDestinations[m_case].raw.toString();
}

QString YouTubeDestination::browseId() const
{
    // Gaming gives "FEgaming_destination", so changing a raw value changes the browse id too.
    return QStringLiteral("FE") + kDestinations[m_case].raw.toString() + QStringLiteral("_destination");
}

QString YouTubeDestination::displayName() const
{
    return translated(kDestinations[m_case].displayName);
}

size_t qHash(YouTubeDestination destination, size_t seed) noexcept
{
    return ::qHash(int(destination.value()), seed);
}

// ---- YouTubeSearchFilter ---------------------------------------------------

std::optional<YouTubeSearchFilter> YouTubeSearchFilter::fromRawValue(QStringView raw)
{
    for (const FilterRow &row : kFilters) {
        if (raw == row.raw)
            return YouTubeSearchFilter(row.value);
    }
    return std::nullopt;
}

const QList<YouTubeSearchFilter> &YouTubeSearchFilter::allCases()
{
    static const QList<YouTubeSearchFilter> cases{all, videos, channels, playlists};
    return cases;
}

QString YouTubeSearchFilter::rawValue() const
{
    return kFilters[m_case].raw.toString();
}

QString YouTubeSearchFilter::displayName() const
{
    return translated(kFilters[m_case].displayName);
}

std::optional<QString> YouTubeSearchFilter::searchParams() const
{
    // A null params pointer marks the filter that adds nothing to the request; an empty string
    // would not say the same.
    if (!kFilters[m_case].params)
        return std::nullopt;
    return QString::fromLatin1(kFilters[m_case].params);
}

size_t qHash(YouTubeSearchFilter filter, size_t seed) noexcept
{
    return ::qHash(int(filter.value()), seed);
}

// ---- YouTubeQuality --------------------------------------------------------

QString YouTubeQuality::displayName(const QString &level)
{
    static constexpr struct
    {
        QStringView level;
        QStringView label;
    } kLabels[] = {
        {u"highres", u"4320p (8K)"}, {u"hd2880", u"2880p"}, {u"hd2160", u"2160p (4K)"}, {u"hd1440", u"1440p"},
        {u"hd1080", u"1080p"},       {u"hd720", u"720p"},   {u"large", u"480p"},         {u"medium", u"360p"},
        {u"small", u"240p"},         {u"tiny", u"144p"},
    };
    for (const auto &row : kLabels) {
        if (level == row.level)
            return row.label.toString();
    }
    // Handled apart from the table: this label is translated at each call, while the table's
    // labels are returned as written.
    if (level == u"auto")
        return translated(QT_TRANSLATE_NOOP("YouTube", "Auto"));
    return level;
}

} // namespace tamro
