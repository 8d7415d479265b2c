/*
 * Supplies the row counts, values and role names of the video and playlist grids, while the shared
 * base replaces their lists and signals the change.
 */
#include "YouTubePageGridModels.h"

namespace tamro {

int YouTubeVideoGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant YouTubeVideoGridModel::data(const QModelIndex &index, int role) const
{
    // holds() has to pass before at() is reached, since at() requires a row inside the list.
    return holds(index, m_videos.size()) ? videoValue(m_videos.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> YouTubeVideoGridModel::roleNames() const
{
    return namesOf({ItemIdRole, TitleRole, ThumbnailRole, ChannelNameRole, ChannelIdRole, ViewCountRole, PublishedRole,
                    LengthRole, IsLiveRole, IsShortRole, WatchedPercentRole});
}

int YouTubePlaylistGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_playlists.size());
}

QVariant YouTubePlaylistGridModel::data(const QModelIndex &index, int role) const
{
    return holds(index, m_playlists.size()) ? playlistValue(m_playlists.at(index.row()), role) : QVariant();
}

QHash<int, QByteArray> YouTubePlaylistGridModel::roleNames() const
{
    // Delegates can bind only to roles named here, so a new playlist role must be added to this
    // list too.
    return namesOf({ItemIdRole, TitleRole, ThumbnailRole, ChannelNameRole, VideoCountRole, FirstVideoIdRole});
}

} // namespace tamro
