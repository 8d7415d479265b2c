#include "models/video/YouTubeRoute.h"

#include <QHashFunctions>

namespace tamro {

QString YouTubeRoute::id() const
{
    if (const auto *channel = std::get_if<ChannelId>(&m_value))
        return channel->value;
    if (const auto *playlist = std::get_if<PlaylistId>(&m_value))
        return playlist->value;
    return {};
}

size_t qHash(const YouTubeRoute &route, size_t seed)
{
    // The case first, so a channel and a playlist of one id hash apart.
    seed = qHashMulti(seed, int(route.kind()));
    if (const YouTubeVideo *video = route.video())
        return qHash(*video, seed);
    return qHash(route.id(), seed);
}

} // namespace tamro
