/*
 * Holds the search results as a flat list and offers a filtered view of them by kind. setItems()
 * inserts rows when the new list only extends the shown one and resets otherwise. The proxy asks
 * the model for each source row's item and passes its kind to a replaceable predicate, and its own
 * itemAt() maps a filtered row back to the same stored item.
 */
#include "SearchResultsModel.h"
#include "platform/localization/FollowLanguage.h"

#include "models/Thumbnails.h"

namespace tamro {

void SearchResultsModel::setItems(const QList<SearchResultItem> &items, bool appended)
{
    const qsizetype shown = m_items.size();
    // The claim of an append is verified: the size test comes first because this form of
    // std::equal needs the second range to be at least as long, and then every shown item must
    // match. Otherwise the reset below runs.
    const bool keepsRows = appended && items.size() >= shown
                           && std::equal(m_items.cbegin(), m_items.cend(), items.cbegin());
    if (keepsRows) {
        // An identical list needs no signal, and the insert range would be empty, which
        // beginInsertRows() does not accept.
        if (items.size() == shown)
            return;
        // Both ends are inclusive: going from 20 to 30 items inserts rows 20 to 29, so existing
        // delegates and the scroll position can stay.
        beginInsertRows({}, int(shown), int(items.size() - 1));
        m_items = items;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

// The pointer refers into m_items, so it must not be kept across setItems(). Any row out of range,
// including the -1 of an invalid index, gives null.
const SearchResultItem *SearchResultsModel::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
}

QString SearchResultsModel::iconForItem(const SearchResultItem &item)
{
    using Kind = SearchResultItem::Kind;
    switch (item.kind()) {
    case Kind::song: return QStringLiteral("music.note");
    case Kind::video: return QStringLiteral("play.rectangle");
    case Kind::album: return QStringLiteral("square.stack");
    case Kind::audiobook: return QStringLiteral("books.vertical");
    case Kind::artist: return QStringLiteral("person");
    case Kind::profile: return QStringLiteral("person.crop.circle");
    case Kind::playlist: return QStringLiteral("music.note.list");
    case Kind::podcastShow: return QStringLiteral("mic.fill");
    case Kind::podcastEpisode: return QStringLiteral("mic.badge.plus");
    }
    // Reached only for a value outside the kinds listed above; without a default case, compilers
    // can warn when a new kind is not handled.
    return QStringLiteral("music.note");
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

SearchResultsModel::SearchResultsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    const SearchResultItem *item = itemAt(index.row());
    if (!item || index.parent().isValid())
        return {};
    using Kind = SearchResultItem::Kind;
    // Videos count as songs here, and this flag guards the asSong() call below: the && keeps it
    // from being dereferenced for other kinds.
    const bool isSong = item->kind() == Kind::song || item->kind() == Kind::video;
    switch (role) {
    case ItemIdRole: return item->id();
    case Qt::DisplayRole:
    case TitleRole: return item->title();
    case SubtitleRole: return item->subtitle().value_or(QString());
    case TypeLabelRole: return item->resultType();
    case ThumbnailRole: {
        const std::optional<QUrl> url = item->thumbnailURL();
        if (!url)
            return QUrl();
        // Falls back to the original address when no higher-quality one can be derived.
        return highQualityThumbnailURL(*url).value_or(*url);
    }
    case PlaceholderSymbolRole: return iconForItem(*item);
    case IsRoundRole: return item->kind() == Kind::artist || item->kind() == Kind::profile;
    case IsExplicitRole: return isSong && item->asSong()->isExplicit.value_or(false);
    case IsSongRole: return isSong;
    case IsPlayableRole: return item->videoId().has_value();
    }
    return {};
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {TypeLabelRole, "typeLabel"},
            {ThumbnailRole, "thumbnail"},
            {PlaceholderSymbolRole, "placeholderSymbol"},
            {IsRoundRole, "isRound"},
            {IsExplicitRole, "isExplicit"},
            {IsSongRole, "isSong"},
            {IsPlayableRole, "isPlayable"}};
}

SearchResultsFilter::SearchResultsFilter(SearchResultsModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
    // Rows inserted into the source later are filtered as they arrive, without another
    // setAccepts() call.
    setDynamicSortFilter(true);
}

void SearchResultsFilter::setAccepts(Accepts accepts)
{
    m_accepts = std::move(accepts);
    // Needed because the proxy cannot see that the predicate changed; without it, the old rows
    // would stay shown.
    invalidateFilter();
}

const SearchResultItem *SearchResultsFilter::itemAt(int row) const
{
    // An out-of-range row gives an invalid index, which maps to an invalid source index and so to
    // null.
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? m_source->itemAt(source.row()) : nullptr;
}

bool SearchResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const SearchResultItem *item = m_source->itemAt(sourceRow);
    // With no predicate set, every existing item is accepted.
    return item && (!m_accepts || m_accepts(item->kind()));
}

} // namespace tamro
