/*
 * Shows the play queue to views as a flat list, one row per entry. The model keeps its own entry
 * list and the current row's index, and data() answers from both. A cosmetic write signals rows in
 * place, while a structural one is sorted here into an append or a full reset. The current index
 * arrives separately from the entries.
 */
#include "services/player/PlayerQueueModel.h"

namespace tamro {

PlayerQueueModel::PlayerQueueModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PlayerQueueModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PlayerQueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const QueueEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case VideoIdRole:
        return entry.song->videoId;
    case Qt::DisplayRole:
    case TitleRole:
        return entry.song->title;
    case ArtistsRole:
        return entry.song->artistsDisplay();
    case ThumbnailUrlRole:
        return entry.song->thumbnailURL.value_or(QUrl());
    case DurationTextRole:
        return entry.song->durationDisplay();
    case IsSuggestedRole:
        return entry.source == QueueEntry::Source::suggested;
    case IsCurrentRole:
        return index.row() == m_currentIndex;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerQueueModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},
        {VideoIdRole, "videoId"},
        {TitleRole, "title"},
        {ArtistsRole, "artists"},
        {ThumbnailUrlRole, "thumbnailUrl"},
        {DurationTextRole, "durationText"},
        {IsSuggestedRole, "isSuggested"},
        {IsCurrentRole, "isCurrent"},
    };
}

void PlayerQueueModel::replaceCosmetic(const QList<QueueEntry> &entries, const QList<int> &changedRows)
{
    // Stored before the signals, since a view may call data() again while dataChanged is emitted.
    m_entries = entries;
    for (int row : changedRows) {
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at);
    }
}

void PlayerQueueModel::replaceStructural(const QList<QueueEntry> &entries)
{
    const qsizetype oldCount = m_entries.size();
    bool isAppend = entries.size() > oldCount;
    // An append must leave the old rows equal in entry and song fields; the first difference ends
    // the loop. With 3 old rows and 5 new, a match inserts rows 3 to 4. A list of equal or shorter
    // length resets.
    for (qsizetype row = 0; isAppend && row < oldCount; ++row)
        isAppend = entries.at(row) == m_entries.at(row) && entries.at(row).song.hasSameFields(m_entries.at(row).song);
    if (isAppend) {
        beginInsertRows({}, int(oldCount), int(entries.size() - 1));
        m_entries = entries;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void PlayerQueueModel::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    const int old = std::exchange(m_currentIndex, index);
    for (int row : {old, index}) {
        // An index outside the list is stored but not signalled: going from 2 to 5 with 4 rows
        // signals row 2 alone.
        if (row >= 0 && row < m_entries.size()) {
            const QModelIndex at = this->index(row);
            Q_EMIT dataChanged(at, at, {IsCurrentRole});
        }
    }
}

} // namespace tamro
