#pragma once

// The cards of the channel and user-playlists grids: a list of
// videos or playlists as list rows, replaced whole when the page loads.
// An equal list keeps its rows (and the delegates over them).

#include "feeds/YouTubeCardRoles.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// What both grids share: the count and the replacement of the list.
class YouTubeCardGridModel : public QAbstractListModel, public YouTubeCardRoles
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the video page grids")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    using QAbstractListModel::QAbstractListModel;

    template<class Item>
    void replace(QList<Item> &items, const QList<Item> &next)
    {
        if (items == next)
            return;
        beginResetModel();
        const bool countChanges = items.size() != next.size();
        items = next;
        endResetModel();
        if (countChanges)
            emit countChanged();
    }
    // A card's map with its "itemId"; empty outside the list.
    template<class Item>
    static QVariantMap cardAt(const QList<Item> &items, int row, QVariant (*value)(const Item &, int))
    {
        if (row < 0 || row >= items.size())
            return {};
        QVariantMap card = value(items.at(row), CardRole).toMap();
        card.insert(QStringLiteral("itemId"), value(items.at(row), ItemIdRole));
        return card;
    }
    static bool holds(const QModelIndex &index, qsizetype size)
    {
        return index.isValid() && index.row() >= 0 && index.row() < size;
    }
};

class YouTubeVideoGridModel : public YouTubeCardGridModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a video page's view model")

public:
    using YouTubeCardGridModel::YouTubeCardGridModel;

    void setVideos(const QList<YouTubeVideo> &videos) { replace(m_videos, videos); }
    const QList<YouTubeVideo> &videos() const { return m_videos; }
    // A card's values (VideoPresentation's map) and its "itemId".
    Q_INVOKABLE QVariantMap get(int row) const { return cardAt(m_videos, row, &videoValue); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<YouTubeVideo> m_videos;
};

class YouTubePlaylistGridModel : public YouTubeCardGridModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a video page's view model")

public:
    using YouTubeCardGridModel::YouTubeCardGridModel;

    void setPlaylists(const QList<YouTubePlaylist> &playlists) { replace(m_playlists, playlists); }
    const QList<YouTubePlaylist> &playlists() const { return m_playlists; }
    Q_INVOKABLE QVariantMap get(int row) const { return cardAt(m_playlists, row, &playlistValue); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<YouTubePlaylist> m_playlists;
};

} // namespace tamro
