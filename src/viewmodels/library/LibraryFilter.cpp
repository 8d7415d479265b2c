/*
 * Answers questions about a filter from one constant table, with a row for each enum value.
 * Lookups go from filter to row, or from raw string to filter, by a short linear search. The table
 * keeps untranslated literals, and translation happens at each call, so the text follows the
 * language in force at that moment.
 */
#include "LibraryFilter.h"

#include <QCoreApplication>

namespace tamro::LibraryFilter {

namespace {

// The raw string serves twice, as the stable key and as the source text of the chip's name, so
// changing it affects both fromRawValue() and the translations.
struct Row
{
    Value filter;
    const char *raw;
    const char *symbol;
    const char *title;
    const char *message;
};

// clang-format off
const Row rows[] = {
    {All, QT_TRANSLATE_NOOP("LibraryFilter", "All"), "square.grid.2x2",
     QT_TRANSLATE_NOOP("LibraryFilter", "Your library is empty"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Save playlists, follow artists, and subscribe to podcasts on YouTube Music to see them here.")},
    {Playlists, QT_TRANSLATE_NOOP("LibraryFilter", "Playlists"), "music.note.list",
     QT_TRANSLATE_NOOP("LibraryFilter", "No playlists yet"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Create or save playlists on YouTube Music to see them here.")},
    {Albums, QT_TRANSLATE_NOOP("LibraryFilter", "Albums"), "square.stack",
     QT_TRANSLATE_NOOP("LibraryFilter", "No albums yet"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Save albums on YouTube Music to see them here.")},
    {Uploads, QT_TRANSLATE_NOOP("LibraryFilter", "Uploads"), "tray.and.arrow.up.fill",
     QT_TRANSLATE_NOOP("LibraryFilter", "No uploaded songs yet"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Upload songs to YouTube Music to browse them here.")},
    {Artists, QT_TRANSLATE_NOOP("LibraryFilter", "Artists"), "person.fill",
     QT_TRANSLATE_NOOP("LibraryFilter", "No artists yet"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Follow artists on YouTube Music to see them here.")},
    {Podcasts, QT_TRANSLATE_NOOP("LibraryFilter", "Podcasts"), "mic.fill",
     QT_TRANSLATE_NOOP("LibraryFilter", "No podcasts yet"),
     QT_TRANSLATE_NOOP("LibraryFilter", "Subscribe to podcasts on YouTube Music to see them here.")},
};
// clang-format on

const Row &row(Value filter)
{
    for (const Row &r : rows) {
        if (r.filter == filter)
            return r;
    }
    // A value outside the table gets the row of All, so callers can use the reference without a
    // check.
    return rows[0];
}

// The context must match the one in the table's QT_TRANSLATE_NOOP marks. Without a translation the
// source text comes back.
QString translated(const char *key)
{
    return QCoreApplication::translate("LibraryFilter", key);
}

} // namespace

// Listed separately from the table, so a new filter has to be added in both places.
QList<Value> allCases()
{
    return {All, Playlists, Albums, Uploads, Artists, Podcasts};
}

QString rawValue(Value filter)
{
    return QString::fromLatin1(row(filter).raw);
}

// Searches the table directly because row() would turn an unknown string's failure into All.
// "Albums" gives Albums, while "albums" gives none.
std::optional<Value> fromRawValue(const QString &raw)
{
    for (const Row &r : rows) {
        if (raw == QLatin1String(r.raw))
            return r.filter;
    }
    return std::nullopt;
}

QString displayName(Value filter)
{
    return translated(row(filter).raw);
}

QString emptySymbol(Value filter)
{
    return QString::fromLatin1(row(filter).symbol);
}

QString emptyTitle(Value filter)
{
    return translated(row(filter).title);
}

QString emptyMessage(Value filter)
{
    return translated(row(filter).message);
}

} // namespace tamro::LibraryFilter
