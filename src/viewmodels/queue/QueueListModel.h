#pragma once

// The rows a queue panel shows, keyed by entry id. It follows the queue the
// panel hands it, which lags behind the player's own while a row is dragged.
// An update with the shown order of ids changes only the rows whose look or
// like state differ; any other update resets the model. Like changes touch
// only the like role, so no delegate is rebuilt for them.

#include "services/player/PlayerTypes.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class QueueListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the queue panel's controller")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        // The id as the drag carries it: upper case.
        DragPayloadRole,
        SongIdRole,
        VideoIdRole,
        TitleRole,
        ArtistsRole,
        ThumbnailUrlRole,
        DurationTextRole,
        IsExplicitRole,
        IsSuggestedRole,
        IsCurrentRole,
        IsPlayingRole,
        IsLikedRole,
        PositionTextRole,
    };

    explicit QueueListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Whether the like role may show a like, and how a song's like is read.
    void setLikeSource(std::function<bool(const Song &)> isLiked) { m_isLiked = std::move(isLiked); }
    void setAllowsLikeActions(bool allows);
    bool allowsLikeActions() const { return m_allowsLikeActions; }

    void apply(const QList<QueueEntry> &entries, int currentIndex, bool isPlaying);
    // Reads every shown song's like state again; changes only the like role.
    void refreshLikes();

    const QList<QueueEntry> &entries() const { return m_entries; }
    int currentIndex() const { return m_currentIndex; }
    bool isPlaying() const { return m_isPlaying; }
    int rowOf(const QUuid &id) const;

signals:
    void countChanged();
    // After every update: rows moved sideways by a swipe go back in place.
    void rowsNormalized();

private:
    bool likedAt(int row) const;

    QList<QueueEntry> m_entries;
    QList<bool> m_liked;
    int m_currentIndex = -1;
    bool m_isPlaying = false;
    bool m_allowsLikeActions = false;
    std::function<bool(const Song &)> m_isLiked;
};

} // namespace tamro
