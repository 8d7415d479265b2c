#pragma once

// The favorites of the active scope as a list model for the shelf. A new
// list is applied as the smallest change that explains it (one insertion,
// one removal, one block move, changed rows), so a reorder is a move, not a
// reset; rows whose fields differ are reported even when the order is equal.

#include "models/FavoriteItem.h"

#include <QAbstractListModel>

namespace tamro {

class FavoritesListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ContentIdRole,
        KindRole,
        TitleRole,
        SubtitleRole,
        ThumbnailUrlRole,
        PinnedAtRole,
    };

    explicit FavoritesListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<FavoriteItem> &items() const { return m_items; }
    void setItems(const QList<FavoriteItem> &items);

private:
    bool applyInsertion(const QList<FavoriteItem> &items);
    bool applyRemoval(const QList<FavoriteItem> &items);
    bool applyBlockMove(const QList<FavoriteItem> &items);
    void reportChangedRows(const QList<FavoriteItem> &items);

    QList<FavoriteItem> m_items;
};

} // namespace tamro
