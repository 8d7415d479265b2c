#pragma once

#include "services/player/PlayerTypes.h"

#include <QAbstractListModel>

namespace tamro {

// The play queue for views. A cosmetic write (same ids, videos and sources)
// changes only the rows whose fields differ; appending inserts rows; any
// other structural write resets the model.
class PlayerQueueModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        VideoIdRole,
        TitleRole,
        ArtistsRole,
        ThumbnailUrlRole,
        DurationTextRole,
        IsSuggestedRole,
        IsCurrentRole,
    };

    explicit PlayerQueueModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Same positions; only `changedRows` hold other song fields.
    void replaceCosmetic(const QList<QueueEntry> &entries, const QList<int> &changedRows);
    void replaceStructural(const QList<QueueEntry> &entries);
    void setCurrentIndex(int index);

private:
    QList<QueueEntry> m_entries;
    int m_currentIndex = 0;
};

} // namespace tamro
