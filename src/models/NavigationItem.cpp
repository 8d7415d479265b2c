/*
 * Keeps the title and icon of each music section in one table and answers lookups from it. Going
 * from a section to its texts indexes the table by enum value; going from a raw value back to a
 * section searches the titles. The same English title serves as stored identity and as translation
 * key, so rewording one changes both.
 */
#include "models/NavigationItem.h"

#include <QCoreApplication>

#include <array>

namespace tamro {

namespace {

struct Section
{
    NavigationItem item;
    const char *title;
    const char *icon;
};

// Titles are the translation keys; icons are freedesktop-style names the
// view maps to its own glyphs.
const std::array<Section, 10> sections{{
    {NavigationItem::home, QT_TRANSLATE_NOOP("NavigationItem", "Home"), "house"},
    {NavigationItem::explore, QT_TRANSLATE_NOOP("NavigationItem", "Explore"), "globe"},
    {NavigationItem::search, QT_TRANSLATE_NOOP("NavigationItem", "Search"), "magnifyingglass"},
    {NavigationItem::charts, QT_TRANSLATE_NOOP("NavigationItem", "Charts"), "chart.line.uptrend.xyaxis"},
    {NavigationItem::moodsAndGenres, QT_TRANSLATE_NOOP("NavigationItem", "Moods & Genres"),
     "theatermask.and.paintbrush"},
    {NavigationItem::newReleases, QT_TRANSLATE_NOOP("NavigationItem", "New Releases"), "sparkles"},
    {NavigationItem::podcasts, QT_TRANSLATE_NOOP("NavigationItem", "Podcasts"), "mic.fill"},
    {NavigationItem::likedMusic, QT_TRANSLATE_NOOP("NavigationItem", "Liked Music"), "heart.fill"},
    {NavigationItem::library, QT_TRANSLATE_NOOP("NavigationItem", "Library"), "square.stack.fill"},
    {NavigationItem::history, QT_TRANSLATE_NOOP("NavigationItem", "History"), "clock.arrow.circlepath"},
}};

const Section &sectionOf(NavigationItem item)
{
    // No search and no bounds check: row n must describe the enumerator with value n. charts has
    // value 3 and therefore sits in the fourth row. A new section needs its row at the matching
    // position and a larger array size.
    return sections[std::size_t(item)];
}

} // namespace

QString rawValue(NavigationItem item)
{
    return QString::fromUtf8(sectionOf(item).title);
}

template<>
std::optional<NavigationItem> fromRawValue<NavigationItem>(QStringView raw)
{
    for (const Section &section : sections) {
        if (raw == QLatin1StringView(section.title))
            return section.item;
    }
    return std::nullopt;
}

QList<NavigationItem> allNavigationItems()
{
    QList<NavigationItem> items;
    for (const Section &section : sections)
        items.append(section.item);
    return items;
}

QString displayName(NavigationItem item)
{
    // The context string must equal the one in the table's QT_TRANSLATE_NOOP entries, or the
    // lookup finds no translation and returns the English title.
    return QCoreApplication::translate("NavigationItem", sectionOf(item).title);
}

QString iconName(NavigationItem item)
{
    return QString::fromLatin1(sectionOf(item).icon);
}

} // namespace tamro
