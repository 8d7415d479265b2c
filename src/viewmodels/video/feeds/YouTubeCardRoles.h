#pragma once

// The roles of the video pages' card rows and each item's value under
// them: the channel and user-playlists grids and the search
// rows read their videos, playlists and channels through these, each model
// naming only the roles its rows carry.

#include "models/video/YouTubeItems.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <initializer_list>

namespace tamro {

class YouTubeCardRoles
{
public:
    enum Role {
        // The search rows' kind: header, channel, video, playlist or paging.
        KindRole = Qt::UserRole + 1,
        ItemIdRole,
        TitleRole,
        ThumbnailRole,
        // video: channel name; playlist: owner name
        ChannelNameRole,
        ChannelIdRole,
        ViewCountRole,
        PublishedRole,
        LengthRole,
        IsLiveRole,
        IsShortRole,
        WatchedPercentRole,
        HandleRole,
        SubscriberCountRole,
        DescriptionRole,
        VideoCountRole,
        FirstVideoIdRole,
        // What the row view shows: VideoPresentation's map of the item.
        CardRole,
    };

    static QVariant videoValue(const YouTubeVideo &video, int role);
    static QVariant playlistValue(const YouTubePlaylist &playlist, int role);
    static QVariant channelValue(const YouTubeChannel &channel, int role);

    // The names QML reads `roles` by.
    static QHash<int, QByteArray> namesOf(std::initializer_list<Role> roles);
};

} // namespace tamro
