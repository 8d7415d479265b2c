/*
 * Flattens two source models and three optional single rows into one list. The position helpers
 * derive where a section starts from the counts and flags, and rowCount() and data() rest on them,
 * so a field that alters the number of rows must change between the matching begin and end calls.
 * Source signals lead to a precise insert, remove or refresh where the change is simple, and
 * otherwise to a full reset that reads counts and role ids afresh. Cards are built on request and
 * not kept.
 */
#include "VideoGridRowsModel.h"
#include "platform/localization/FollowLanguage.h"

#include <algorithm>

namespace tamro {

VideoGridRowsModel::VideoGridRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

void VideoGridRowsModel::setSource(QAbstractItemModel *source)
{
    if (m_source == source)
        return;
    // The stored handles cut just the links made for the old source; if the same object also
    // serves as leading, those connections stay.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        // A dying source has already cleared the QPointer by the time it emits destroyed, so
        // resetAll() sees null and drops to zero videos.
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { videosInserted(first, last); }),
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &from, const QModelIndex &to) { videosChanged(from.row(), to.row()); }),
            connect(source, &QAbstractItemModel::rowsRemoved, this, &VideoGridRowsModel::resetAll),
            connect(source, &QAbstractItemModel::rowsMoved, this, &VideoGridRowsModel::resetAll),
            connect(source, &QAbstractItemModel::modelReset, this, &VideoGridRowsModel::resetAll),
            connect(source, &QAbstractItemModel::layoutChanged, this, &VideoGridRowsModel::resetAll),
            connect(source, &QObject::destroyed, this, &VideoGridRowsModel::resetAll),
        };
    }
    resetAll();
    emit sourceChanged();
}

void VideoGridRowsModel::setLeading(QAbstractItemModel *leading)
{
    if (m_leading == leading)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_leadingConnections))
        disconnect(connection);
    m_leadingConnections.clear();
    m_leading = leading;
    if (leading) {
        m_leadingConnections = {
            connect(leading, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { leadingInserted(first, last); }),
            connect(leading, &QAbstractItemModel::rowsRemoved, this,
                    [this](const QModelIndex &, int first, int last) { leadingRemoved(first, last); }),
            connect(leading, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &from, const QModelIndex &to) { leadingDataChanged(from.row(), to.row()); }),
            connect(leading, &QAbstractItemModel::rowsMoved, this, &VideoGridRowsModel::resetAll),
            connect(leading, &QAbstractItemModel::modelReset, this, &VideoGridRowsModel::resetAll),
            connect(leading, &QAbstractItemModel::layoutChanged, this, &VideoGridRowsModel::resetAll),
            connect(leading, &QObject::destroyed, this, &VideoGridRowsModel::resetAll),
        };
    }
    resetAll();
    emit leadingChanged();
}

void VideoGridRowsModel::setColumns(int columns)
{
    // Keeps the column count at one or more, which the divisions by it rely on.
    columns = std::max(1, columns);
    if (m_columns == columns)
        return;
    // The rows keep their delegates: the tail grows or shrinks and every
    // card row takes its new cards.
    const int oldRows = cardRowsFor(m_videoCount);
    // Worked out in place because cardRowsFor() still divides by the old m_columns. Ten videos
    // going from 4 to 3 columns need 4 rows instead of 3, so one row is inserted after the old
    // third.
    const int newRows = (m_videoCount + columns - 1) / columns;
    const int first = firstCardRow();
    if (newRows > oldRows) {
        beginInsertRows({}, first + oldRows, first + newRows - 1);
        m_columns = columns;
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows({}, first + newRows, first + oldRows - 1);
        m_columns = columns;
        endRemoveRows();
    } else {
        m_columns = columns;
    }
    if (newRows > 0)
        emit dataChanged(index(first), index(first + newRows - 1), {CardsRole, FirstIndexRole});
    emit columnsChanged();
}

// Takes the member by reference so that it flips between begin and end, where rowCount() must
// switch. The caller computes the row before the flip; no optional row's position depends on its
// own flag, so the same number serves showing and hiding.
void VideoGridRowsModel::toggleRow(bool &flag, bool on, int row)
{
    if (flag == on)
        return;
    if (on) {
        beginInsertRows({}, row, row);
        flag = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        flag = false;
        endRemoveRows();
    }
}

void VideoGridRowsModel::setShowsFooter(bool on)
{
    if (m_showsFooter == on)
        return;
    toggleRow(m_showsFooter, on, footerRow());
    emit showsFooterChanged();
}

void VideoGridRowsModel::setShowsHeading(bool on)
{
    if (m_showsHeading == on)
        return;
    toggleRow(m_showsHeading, on, headingRow());
    emit showsHeadingChanged();
}

void VideoGridRowsModel::setShowsPaging(bool on)
{
    if (m_showsPaging == on)
        return;
    toggleRow(m_showsPaging, on, pagingRow());
    emit showsPagingChanged();
}

YouTubeVideo VideoGridRowsModel::video(int index) const
{
    if (!m_source || index < 0 || index >= m_videoCount)
        return {};
    return m_roles.read(*m_source, index);
}

int VideoGridRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return pagingRow() + (m_showsPaging ? 1 : 0);
}

QVariant VideoGridRowsModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (index.parent().isValid() || row < 0 || row >= rowCount())
        return {};
    // With the footer hidden, footerRow() equals the row of whatever follows, so an optional kind
    // needs its flag tested too. Two leading rows, footer, heading, ten videos at 4 columns and
    // paging take rows 0–1, 2, 3, 4–6 and 7.
    RowKind kind = Cards;
    if (row < m_leadingCount)
        kind = Leading;
    else if (m_showsFooter && row == footerRow())
        kind = Footer;
    else if (m_showsHeading && row == headingRow())
        kind = Heading;
    else if (m_showsPaging && row == pagingRow())
        kind = Paging;
    switch (role) {
    case KindRole:
        return int(kind);
    case LeadingIndexRole:
        return kind == Leading ? row : -1;
    case LeadingRole: {
        QVariantMap values;
        if (kind != Leading || !m_leading)
            return values;
        // The row is copied under its role names, so a delegate can reach the fields without
        // knowing the leading model's role ids.
        const QModelIndex at = m_leading->index(row, 0);
        const QHash<int, QByteArray> names = m_leading->roleNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            values.insert(QString::fromUtf8(it.value()), m_leading->data(at, it.key()));
        return values;
    }
    case FirstIndexRole:
        return kind == Cards ? (row - firstCardRow()) * m_columns : -1;
    case CardsRole: {
        QVariantList cards;
        if (kind != Cards || !m_source)
            return cards;
        // With two leading rows, footer, heading and ten videos at 4 columns, row 6 starts at
        // video (6 − 4) × 4 = 8 and ends at min(10, 12), giving two cards.
        const int first = (row - firstCardRow()) * m_columns;
        const int end = std::min(m_videoCount, first + m_columns);
        cards.reserve(end - first);
        for (int i = first; i < end; ++i)
            cards.append(VideoPresentation::videoCard(m_roles.read(*m_source, i)));
        return cards;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> VideoGridRowsModel::roleNames() const
{
    return {{KindRole, "kind"},
            {LeadingIndexRole, "leadingIndex"},
            {LeadingRole, "leading"},
            {CardsRole, "cards"},
            {FirstIndexRole, "firstIndex"}};
}

void VideoGridRowsModel::resetAll()
{
    beginResetModel();
    // This model looks up role ids nowhere else, so between resets they are taken as fixed.
    m_roles = m_source ? VideoPresentation::VideoRoles::of(*m_source) : VideoPresentation::VideoRoles{};
    m_videoCount = m_source ? m_source->rowCount() : 0;
    m_leadingCount = m_leading ? m_leading->rowCount() : 0;
    endResetModel();
    emit videoCountChanged();
}

void VideoGridRowsModel::videosInserted(int first, int last)
{
    // An insertion before the end shifts the later videos into other cells and rows, which a reset
    // covers.
    if (first != m_videoCount) {
        resetAll();
        return;
    }
    // Five videos after ten at 4 columns: 3 rows become 4, so one row is inserted, and the old
    // third row, which held two cards, is refreshed to hold four.
    const int oldCount = m_videoCount;
    const int newCount = oldCount + (last - first + 1);
    const int oldRows = cardRowsFor(oldCount);
    const int newRows = cardRowsFor(newCount);
    const int firstRow = firstCardRow();
    if (newRows > oldRows) {
        beginInsertRows({}, firstRow + oldRows, firstRow + newRows - 1);
        m_videoCount = newCount;
        endInsertRows();
    } else {
        m_videoCount = newCount;
    }
    // A partly filled last row takes the first new cards.
    if (oldCount % m_columns != 0)
        emit dataChanged(index(firstRow + oldRows - 1), index(firstRow + oldRows - 1), {CardsRole});
    emit videoCountChanged();
}

void VideoGridRowsModel::videosChanged(int first, int last)
{
    if (first < 0 || last < first || m_videoCount == 0)
        return;
    last = std::min(last, m_videoCount - 1);
    const int firstRow = firstCardRow();
    // Integer division turns video indexes into card rows: videos 3 to 5 at 4 columns touch rows 0
    // and 1.
    emit dataChanged(index(firstRow + first / m_columns), index(firstRow + last / m_columns), {CardsRole});
}

void VideoGridRowsModel::leadingInserted(int first, int last)
{
    // Leading rows come first, so their numbers here equal those in the leading model. A start
    // beyond the known count means the two are out of step, and a reset counts anew.
    if (first > m_leadingCount) {
        resetAll();
        return;
    }
    beginInsertRows({}, first, last);
    m_leadingCount += last - first + 1;
    endInsertRows();
    // The rows below moved down: their index is what a card's click names.
    if (last + 1 < m_leadingCount)
        emit dataChanged(index(last + 1), index(m_leadingCount - 1), {LeadingIndexRole});
}

void VideoGridRowsModel::leadingRemoved(int first, int last)
{
    if (last >= m_leadingCount) {
        resetAll();
        return;
    }
    // Removing rows 1–2 of five leaves three, and the survivors now at rows 1 and 2 get their new
    // index announced.
    beginRemoveRows({}, first, last);
    m_leadingCount -= last - first + 1;
    endRemoveRows();
    if (first < m_leadingCount)
        emit dataChanged(index(first), index(m_leadingCount - 1), {LeadingIndexRole});
}

void VideoGridRowsModel::leadingDataChanged(int first, int last)
{
    if (first < 0 || last < first || first >= m_leadingCount)
        return;
    emit dataChanged(index(first), index(std::min(last, m_leadingCount - 1)), {LeadingRole});
}

} // namespace tamro
