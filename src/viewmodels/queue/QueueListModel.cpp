/*
 * Answers data() from a copy of the entries, the current row, the playing flag and one cached like
 * per row. apply() takes in a whole new queue state and compares ids to choose between a model
 * reset and per-row change signals. refreshLikes() recomputes the cached likes alone. Both read
 * likes through likedAt(), and both finish with rowsNormalized, even when no row changed.
 */
#include "QueueListModel.h"
#include "platform/localization/FollowLanguage.h"

#include "QueueFormatting.h"

#include <QCoreApplication>

namespace tamro {

QueueListModel::QueueListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

int QueueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant QueueListModel::data(const QModelIndex &index, int role) const
{
    // The upper bound is checked too, because an index kept from before a shorter queue arrived
    // can still be valid yet point past the end.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const int row = index.row();
    const QueueEntry &entry = m_entries.at(row);
    const Song &song = *entry.song;
    switch (role) {
    case EntryIdRole:
        return entry.id.toString(QUuid::WithoutBraces);
    case DragPayloadRole:
        // The same id as EntryIdRole but in upper case, so the two strings must not be compared
        // case-sensitively.
        return entry.id.toString(QUuid::WithoutBraces).toUpper();
    case SongIdRole:
        return song.id;
    case VideoIdRole:
        return song.videoId;
    case TitleRole:
        return song.title;
    case ArtistsRole: {
        const QString artists = song.artistsDisplay();
        return artists.isEmpty() ? QCoreApplication::translate("QueueListModel", "Unknown Artist") : artists;
    }
    case ThumbnailUrlRole:
        return song.thumbnailURL.value_or(QUrl());
    case DurationTextRole:
        return formatQueueDuration(song.duration);
    case IsExplicitRole:
        return song.isExplicit.value_or(false);
    case IsSuggestedRole:
        return entry.source == QueueEntry::Source::suggested;
    case IsCurrentRole:
        return row == m_currentIndex;
    case IsPlayingRole:
        // Only the current row can report playing; a paused queue still has a current row, with
        // this role false.
        return row == m_currentIndex && m_isPlaying;
    case IsLikedRole:
        // Read from the cache, not from the like source, so a changed like shows only after
        // apply() or refreshLikes() has run.
        return m_liked.value(row, false);
    case PositionTextRole:
        return QString::number(row + 1);
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueListModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},         {DragPayloadRole, "dragPayload"}, {SongIdRole, "songId"},
            {VideoIdRole, "videoId"},         {TitleRole, "title"},             {ArtistsRole, "artists"},
            {ThumbnailUrlRole, "thumbnailUrl"}, {DurationTextRole, "durationText"}, {IsExplicitRole, "isExplicit"},
            {IsSuggestedRole, "isSuggested"}, {IsCurrentRole, "isCurrent"},     {IsPlayingRole, "isPlaying"},
            {IsLikedRole, "isLiked"},         {PositionTextRole, "positionText"}};
}

// The flag is tested first, so with like actions off every row reads as not liked and the source
// isn't called. An unset source also gives false. The row must be valid.
bool QueueListModel::likedAt(int row) const
{
    return m_allowsLikeActions && m_isLiked && m_isLiked(*m_entries.at(row).song);
}

// Linear search by id that returns the first match, or -1 when the id is not shown; callers use
// the -1 to tell that an entry has left the queue.
int QueueListModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return int(row);
    }
    return -1;
}

void QueueListModel::setAllowsLikeActions(bool allows)
{
    if (m_allowsLikeActions == allows)
        return;
    m_allowsLikeActions = allows;
    // Switching the flag off makes likedAt() false everywhere, so this pass clears the shown
    // likes; switching it on reads them from the source.
    refreshLikes();
}

void QueueListModel::apply(const QList<QueueEntry> &entries, int currentIndex, bool isPlaying)
{
    // Sizes are compared first, and the loop stops at the first differing id, so at(row) stays in
    // range for both lists. Two empty lists count as the same order.
    bool sameOrder = entries.size() == m_entries.size();
    for (qsizetype row = 0; sameOrder && row < entries.size(); ++row)
        sameOrder = entries.at(row).id == m_entries.at(row).id;

    if (!sameOrder) {
        const qsizetype oldCount = m_entries.size();
        // Entries, current row, playing flag and likes all change inside the reset, so views never
        // read a mix of old and new state. m_entries has to be assigned before the likes are
        // computed, since likedAt() looks the song up there.
        beginResetModel();
        m_entries = entries;
        m_currentIndex = currentIndex;
        m_isPlaying = isPlaying;
        m_liked.resize(m_entries.size());
        for (qsizetype row = 0; row < m_entries.size(); ++row)
            m_liked[row] = likedAt(int(row));
        endResetModel();
        // A reorder with an equal number of entries resets the rows but sends no countChanged.
        if (oldCount != m_entries.size())
            emit countChanged();
        emit rowsNormalized();
        return;
    }

    const int oldCurrent = m_currentIndex;
    const bool oldPlaying = m_isPlaying;
    // The old list is kept for the comparison below while m_entries already holds the new one,
    // which index(), likedAt() and any slot reading data() during dataChanged rely on.
    const QList<QueueEntry> old = std::exchange(m_entries, entries);
    m_currentIndex = currentIndex;
    m_isPlaying = isPlaying;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const int row = int(i);
        const QueueEntry &before = old.at(i);
        const QueueEntry &after = m_entries.at(i);
        QList<int> roles;
        // Ids are equal here, but the song's details or the entry's source may still have changed,
        // for instance when fuller metadata arrives. All text and flag roles are then announced
        // together.
        if (before.source != after.source || !before.song->hasSameFields(*after.song))
            roles << SongIdRole << VideoIdRole << TitleRole << ArtistsRole << ThumbnailUrlRole << DurationTextRole
                  << IsExplicitRole << IsSuggestedRole;
        const bool wasCurrent = row == oldCurrent;
        const bool isCurrent = row == m_currentIndex;
        // If the current row moves from 2 to 4, rows 2 and 4 are announced. If only the playing
        // flag flips, just the current row is.
        if (wasCurrent != isCurrent || (isCurrent && oldPlaying != m_isPlaying))
            roles << IsCurrentRole << IsPlayingRole;
        const bool liked = likedAt(row);
        // m_liked has one element per entry after every reset, and the count is unchanged on this
        // path, so at(i) is in range.
        if (liked != m_liked.at(i)) {
            m_liked[i] = liked;
            roles << IsLikedRole;
        }
        if (!roles.isEmpty())
            emit dataChanged(index(row), index(row), roles);
    }
    emit rowsNormalized();
}

void QueueListModel::refreshLikes()
{
    m_liked.resize(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const bool liked = likedAt(int(i));
        if (liked == m_liked.at(i))
            continue;
        m_liked[i] = liked;
        emit dataChanged(index(int(i)), index(int(i)), {IsLikedRole});
    }
    emit rowsNormalized();
}

} // namespace tamro
