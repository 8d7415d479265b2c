#pragma once

// What a video page pushes onto the video mode's navigation path: a video's
// watch page, a channel or a playlist. A value: two watch routes are equal
// only when every field of their videos is.

#include "models/video/YouTubeItems.h"

#include <QString>

#include <variant>

namespace tamro {

class YouTubeRoute
{
public:
    // In this order: the position is what the hash mixes in first.
    enum class Case { watch, channel, playlist };

    static YouTubeRoute watch(YouTubeVideo video) { return YouTubeRoute(std::move(video)); }
    static YouTubeRoute channel(QString channelId) { return YouTubeRoute(ChannelId{std::move(channelId)}); }
    static YouTubeRoute playlist(QString playlistId) { return YouTubeRoute(PlaylistId{std::move(playlistId)}); }

    Case kind() const { return Case(m_value.index()); }
    // The watch route's video; null for the others.
    const YouTubeVideo *video() const { return std::get_if<YouTubeVideo>(&m_value); }
    // The channel's or playlist's id; empty for a watch route.
    QString id() const;

    friend bool operator==(const YouTubeRoute &, const YouTubeRoute &) = default;

private:
    struct ChannelId
    {
        QString value;
        friend bool operator==(const ChannelId &, const ChannelId &) = default;
    };
    struct PlaylistId
    {
        QString value;
        friend bool operator==(const PlaylistId &, const PlaylistId &) = default;
    };
    template<class T>
    explicit YouTubeRoute(T value) : m_value(std::move(value))
    {
    }

    std::variant<YouTubeVideo, ChannelId, PlaylistId> m_value;
};

// The case position first, then the payload.
size_t qHash(const YouTubeRoute &route, size_t seed = 0);

} // namespace tamro
