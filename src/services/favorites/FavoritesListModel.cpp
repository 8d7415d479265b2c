/*
 * Holds a copy of the favorites for a view and moves it from one list to the next with the
 * matching row signals. setItems() chooses by size: equal sizes are tried as a block move, a
 * difference of one as an insertion or removal, and what fits none of these becomes a reset. Rows
 * are matched by id alone in these steps; once the order agrees, reportChangedRows() compares all
 * fields and brings single rows up to date.
 */
#include "services/favorites/FavoritesListModel.h"

#include "models/ModelJson.h"
#include "services/favorites/FavoritesList.h"

namespace tamro {

namespace {

QString kindName(FavoriteItem::ItemType::Kind kind)
{
    // There is no default case, so a compiler that checks enum switches can point out a new kind;
    // the last known kind leaves the switch to reach the return below.
    switch (kind) {
    case FavoriteItem::ItemType::Kind::song:
        return QStringLiteral("song");
    case FavoriteItem::ItemType::Kind::album:
        return QStringLiteral("album");
    case FavoriteItem::ItemType::Kind::playlist:
        return QStringLiteral("playlist");
    case FavoriteItem::ItemType::Kind::artist:
        return QStringLiteral("artist");
    case FavoriteItem::ItemType::Kind::podcastShow:
        break;
    }
    return QStringLiteral("podcastShow");
}

// Ignores the other fields on purpose: an entry with a new title is still the same row and gets a
// data change, not a removal and insertion.
bool sameEntry(const FavoriteItem &a, const FavoriteItem &b)
{
    return a.id == b.id;
}

} // namespace

FavoritesListModel::FavoritesListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FavoritesListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FavoritesListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const FavoriteItem &item = m_items[index.row()];
    switch (role) {
    case IdRole:
        return modeljson::uuidToStoredText(item.id);
    case ContentIdRole:
        return item.contentId();
    case KindRole:
        return kindName(item.itemType.kind());
    case Qt::DisplayRole:
    case TitleRole:
        return item.title();
    case SubtitleRole:
        return item.subtitle().value_or(QString());
    case ThumbnailUrlRole:
        return item.thumbnailURL().value_or(QUrl());
    case PinnedAtRole:
        return item.pinnedAt.toDateTime();
    default:
        return {};
    }
}

QHash<int, QByteArray> FavoritesListModel::roleNames() const
{
    return {
        {IdRole, "favoriteId"},         {ContentIdRole, "contentId"}, {KindRole, "kind"},
        {TitleRole, "title"},           {SubtitleRole, "subtitle"},   {ThumbnailUrlRole, "thumbnailUrl"},
        {PinnedAtRole, "pinnedAt"},
    };
}

void FavoritesListModel::setItems(const QList<FavoriteItem> &items)
{
    if (items.size() == m_items.size()) {
        // False means the order was already equal, so only the fields are left to compare. When it
        // returns true it has dealt with the fields itself.
        if (!applyBlockMove(items))
            reportChangedRows(items);
        return;
    }
    if (applyInsertion(items) || applyRemoval(items))
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

bool FavoritesListModel::applyInsertion(const QList<FavoriteItem> &items)
{
    // Also keeps the indexes below in range, since items[i + 1] exists only in a list longer by
    // one.
    if (items.size() != m_items.size() + 1)
        return false;
    // Finds the first row that differs, then checks that the rest matches shifted by one. From [A,
    // B] to [A, X, B] it stops at 1, and old row 1 equals new row 2. If all old rows match, the
    // new one goes at the end.
    qsizetype at = 0;
    while (at < m_items.size() && sameEntry(m_items[at], items[at]))
        ++at;
    for (qsizetype i = at; i < m_items.size(); ++i) {
        if (!sameEntry(m_items[i], items[i + 1]))
            return false;
    }
    beginInsertRows({}, int(at), int(at));
    m_items.insert(at, items[at]);
    endInsertRows();
    reportChangedRows(items);
    return true;
}

bool FavoritesListModel::applyRemoval(const QList<FavoriteItem> &items)
{
    if (items.size() + 1 != m_items.size())
        return false;
    // The mirror of the insertion: from [A, X, B] to [A, B] it stops at 1, and old row 2 equals
    // new row 1.
    qsizetype at = 0;
    while (at < items.size() && sameEntry(m_items[at], items[at]))
        ++at;
    for (qsizetype i = at; i < items.size(); ++i) {
        if (!sameEntry(m_items[i + 1], items[i]))
            return false;
    }
    beginRemoveRows({}, int(at), int(at));
    m_items.removeAt(at);
    endRemoveRows();
    reportChangedRows(items);
    return true;
}

bool FavoritesListModel::applyBlockMove(const QList<FavoriteItem> &items)
{
    // The differing span [first, last] must be a rotation of the old span.
    qsizetype first = 0;
    while (first < items.size() && sameEntry(m_items[first], items[first]))
        ++first;
    // Must come before the search from the end, which relies on at least one differing row.
    if (first == items.size())
        return false;
    qsizetype last = items.size() - 1;
    while (last > first && sameEntry(m_items[last], items[last]))
        --last;
    const qsizetype span = last - first + 1;
    for (qsizetype shift = 1; shift < span; ++shift) {
        // New span = old[first+shift .. last] + old[first .. first+shift-1].
        bool matches = true;
        // From [A, B, C, D] to [B, C, A, D] the span is rows 0 to 2, and shift 1 matches: new rows
        // 0, 1, 2 are old rows 1, 2, 0.
        for (qsizetype i = 0; i < span && matches; ++i)
            matches = sameEntry(items[first + i], m_items[first + (i + shift) % span]);
        if (!matches)
            continue;
        // Qt counts the destination in rows before the move, so it is the row after the span: 3 in
        // the example above.
        beginMoveRows({}, int(first), int(first + shift - 1), {}, int(last + 1));
        QList<FavoriteItem> moved = m_items.mid(first, shift);
        m_items.remove(first, shift);
        // The block is out of the list by now, so its place is lower by its length: 2 - 1 + 1 = 2
        // puts A behind C.
        for (qsizetype i = 0; i < moved.size(); ++i)
            m_items.insert(last - shift + 1 + i, moved[i]);
        endMoveRows();
        reportChangedRows(items);
        return true;
    }
    // No rotation fits, as with [A, B, C] to [C, B, A] or a single replaced row. The answer is
    // still true because the new list is in place.
    beginResetModel();
    m_items = items;
    endResetModel();
    return true;
}

// Needs both lists to have the same length and the same ids row by row. Each row is stored before
// its signal, so a view that reads it back gets the new values.
void FavoritesListModel::reportChangedRows(const QList<FavoriteItem> &items)
{
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (hasSameFields(m_items[row], items[row]))
            continue;
        m_items[row] = items[row];
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

} // namespace tamro
