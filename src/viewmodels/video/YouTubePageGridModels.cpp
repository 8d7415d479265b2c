#include "YouTubePageGridModels.h"

#include "feeds/VideoPresentation.h"

namespace tamro {

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

} // namespace

void YouTubeVideoGridModel::setVideos(const QList<YouTubeVideo> &videos)
{
    if (m_videos == videos)
        return;
    beginResetModel();
    const bool countChanges = m_videos.size() != videos.size();
    m_videos = videos;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QVariantMap YouTubeVideoGridModel::get(int row) const
{
    if (row < 0 || row >= m_videos.size())
        return {};
    QVariantMap card = VideoPresentation::videoCard(m_videos.at(row));
    card.insert(QStringLiteral("itemId"), m_videos.at(row).videoId);
    return card;
}

int YouTubeVideoGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant YouTubeVideoGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_videos.size())
        return {};
    const YouTubeVideo &video = m_videos.at(index.row());
    switch (role) {
    case ItemIdRole:
        return video.videoId;
    case TitleRole:
        return video.title;
    case ThumbnailRole:
        return video.thumbnailURL.value_or(QUrl());
    case ChannelNameRole:
        return text(video.channelName);
    case ChannelIdRole:
        return text(video.channelId);
    case ViewCountRole:
        return text(video.viewCountText);
    case PublishedRole:
        return text(video.publishedText);
    case LengthRole:
        return text(video.lengthText);
    case IsLiveRole:
        return video.isLive;
    case IsShortRole:
        return video.isShort;
    case WatchedPercentRole:
        return video.watchedPercent ? QVariant(*video.watchedPercent) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> YouTubeVideoGridModel::roleNames() const
{
    return {
        {ItemIdRole, "itemId"},
        {TitleRole, "title"},
        {ThumbnailRole, "thumbnailURL"},
        {ChannelNameRole, "channelName"},
        {ChannelIdRole, "channelId"},
        {ViewCountRole, "viewCountText"},
        {PublishedRole, "publishedText"},
        {LengthRole, "lengthText"},
        {IsLiveRole, "isLive"},
        {IsShortRole, "isShort"},
        {WatchedPercentRole, "watchedPercent"},
    };
}

void YouTubePlaylistGridModel::setPlaylists(const QList<YouTubePlaylist> &playlists)
{
    if (m_playlists == playlists)
        return;
    beginResetModel();
    const bool countChanges = m_playlists.size() != playlists.size();
    m_playlists = playlists;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QVariantMap YouTubePlaylistGridModel::get(int row) const
{
    if (row < 0 || row >= m_playlists.size())
        return {};
    QVariantMap card = VideoPresentation::playlistCard(m_playlists.at(row));
    card.insert(QStringLiteral("itemId"), m_playlists.at(row).playlistId);
    return card;
}

int YouTubePlaylistGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_playlists.size());
}

QVariant YouTubePlaylistGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_playlists.size())
        return {};
    const YouTubePlaylist &playlist = m_playlists.at(index.row());
    switch (role) {
    case ItemIdRole:
        return playlist.playlistId;
    case TitleRole:
        return playlist.title;
    case ThumbnailRole:
        return playlist.thumbnailURL.value_or(QUrl());
    case ChannelNameRole:
        return text(playlist.channelName);
    case VideoCountRole:
        return text(playlist.videoCountText);
    case FirstVideoIdRole:
        return text(playlist.firstVideoId);
    default:
        return {};
    }
}

QHash<int, QByteArray> YouTubePlaylistGridModel::roleNames() const
{
    return {
        {ItemIdRole, "itemId"},
        {TitleRole, "title"},
        {ThumbnailRole, "thumbnailURL"},
        {ChannelNameRole, "channelName"},
        {VideoCountRole, "videoCountText"},
        {FirstVideoIdRole, "firstVideoId"},
    };
}

} // namespace tamro
