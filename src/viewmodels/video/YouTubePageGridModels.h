#pragma once

// The cards of the channel, playlist and user-playlists grids: a list of
// videos or playlists as list rows, replaced whole when the page loads.
// An equal list keeps its rows (and the delegates over them).

#include "models/video/YouTubeItems.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class YouTubeVideoGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a video page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        ThumbnailRole,
        ChannelNameRole,
        ChannelIdRole,
        ViewCountRole,
        PublishedRole,
        LengthRole,
        IsLiveRole,
        IsShortRole,
        WatchedPercentRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setVideos(const QList<YouTubeVideo> &videos);
    const QList<YouTubeVideo> &videos() const { return m_videos; }
    // A card's values (VideoPresentation's map) and its "itemId".
    Q_INVOKABLE QVariantMap get(int row) const;
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<YouTubeVideo> m_videos;
};

class YouTubePlaylistGridModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a video page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        TitleRole,
        ThumbnailRole,
        ChannelNameRole,
        VideoCountRole,
        FirstVideoIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setPlaylists(const QList<YouTubePlaylist> &playlists);
    const QList<YouTubePlaylist> &playlists() const { return m_playlists; }
    Q_INVOKABLE QVariantMap get(int row) const;
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<YouTubePlaylist> m_playlists;
};

} // namespace tamro
