#pragma once

// The search results as list rows: every item of the applied results, a
// continuation page appended in place, a new result set reset. The filter of
// the selected chip is a proxy over it.

#include "models/SearchResponse.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search view model")

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        TypeLabelRole,
        ThumbnailRole,
        PlaceholderSymbolRole,
        IsRoundRole,
        IsExplicitRole,
        IsSongRole,
        IsPlayableRole,
    };

    explicit SearchResultsModel(QObject *parent = nullptr);

    // `appended`: `items` begins with the rows shown, which stay; the rest
    // is inserted after them. Anything else replaces the rows.
    void setItems(const QList<SearchResultItem> &items, bool appended);
    const QList<SearchResultItem> &items() const { return m_items; }
    const SearchResultItem *itemAt(int row) const;

    // The placeholder's symbol for a kind.
    static QString iconForItem(const SearchResultItem &item);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SearchResultItem> m_items;
};

// The rows of the kinds a filter lists, in their order.
class SearchResultsFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search view model")

public:
    using Accepts = std::function<bool(SearchResultItem::Kind)>;

    SearchResultsFilter(SearchResultsModel *source, QObject *parent = nullptr);
    void setAccepts(Accepts accepts);
    const SearchResultItem *itemAt(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    SearchResultsModel *m_source;
    Accepts m_accepts;
};

} // namespace tamro
