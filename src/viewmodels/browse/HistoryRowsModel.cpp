/*
 * Flattens history sections into one list of title and song rows for a QML view. apply compares
 * the new sections with the ones held and picks no change, an insertion at the end or a full
 * reset; rowsOf builds the rows for both of the latter. Each row carries its section index and its
 * position among that section's songs, which is the pair the view model uses to find the song
 * again.
 */
#include "HistoryRowsModel.h"

namespace tamro {

HistoryRowsModel::HistoryRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HistoryRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    // A null song marks a title row; the roles below fall back to empty values for it.
    const Song *song = row.value ? &*row.value : nullptr;
    switch (role) {
    case IsHeaderRole: return !song;
    // The section's id, "-" and the song's position.
    case RowIdRole: return song ? row.sectionId + QLatin1Char('-') + QString::number(row.song) : row.sectionId;
    case TitleRole: return song ? song->title : row.title;
    case ArtistsRole: return song ? song->artistsDisplay() : QString();
    case DurationRole: return song ? song->durationDisplay() : QString();
    case ExplicitRole: return song && song->isExplicit.value_or(false);
    case VideoIdRole: return song ? song->videoId : QString();
    case ThumbnailRole: return song && song->thumbnailURL ? song->thumbnailURL->toString() : QString();
    case SectionRole: return row.section;
    case SongIndexRole: return row.song;
    case DividerRole: return song && !row.isLast;
    default: return {};
    }
}

QHash<int, QByteArray> HistoryRowsModel::roleNames() const
{
    return {{IsHeaderRole, "isHeader"},   {RowIdRole, "rowId"},         {TitleRole, "title"},
            {ArtistsRole, "artists"},     {DurationRole, "duration"},   {ExplicitRole, "isExplicit"},
            {VideoIdRole, "videoId"},     {ThumbnailRole, "thumbnailUrl"}, {SectionRole, "section"},
            {SongIndexRole, "songIndex"}, {DividerRole, "showsDivider"}};
}

// Positions in this list, not in section.items, are the song indexes used in the rows. For items
// song, album, song the second song has index 1.
QList<Song> HistoryRowsModel::songsOf(const HomeSection &section)
{
    QList<Song> songs;
    for (const HomeSectionItem &item : section.items) {
        if (const Song *song = item.asSong())
            songs.append(*song);
    }
    return songs;
}

// firstSection is the index of the first section passed, so rows added later continue the
// numbering. A section without songs still yields its title row.
QList<HistoryRowsModel::Row> HistoryRowsModel::rowsOf(const QList<HomeSection> &sections, int firstSection)
{
    QList<Row> rows;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const HomeSection &section = sections[s];
        const int index = firstSection + int(s);
        rows.append(Row{index, -1, false, section.id, section.title, std::nullopt});
        const QList<Song> songs = songsOf(section);
        for (qsizetype i = 0; i < songs.size(); ++i)
            rows.append(Row{index, int(i), i == songs.size() - 1, section.id, {}, songs[i]});
    }
    return rows;
}

void HistoryRowsModel::apply(const QList<HomeSection> &sections)
{
    if (sections == m_sections)
        return;
    const qsizetype kept = m_sections.size();
    // An empty model counts as a prefix of anything, so the first page is inserted too, not reset.
    if (sections.size() > kept && std::equal(m_sections.begin(), m_sections.end(), sections.begin())) {
        const QList<Row> added = rowsOf(sections.mid(kept), int(kept));
        m_sections = sections;
        // The range is inclusive. With 7 rows held and a new section of 3 songs, 4 rows are added
        // as 7 to 10. It cannot be empty, as each added section brings a title row.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size() - 1));
        m_rows.append(added);
        endInsertRows();
        return;
    }
    beginResetModel();
    m_sections = sections;
    m_rows = rowsOf(sections, 0);
    endResetModel();
}

} // namespace tamro
