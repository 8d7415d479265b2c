/*
 * Hashes the video-site items field by field and collects the ids from a list of videos. Each hash
 * feeds a seeded HashFeeder and returns its result; the two detail types feed their nested item
 * and video list the same way. The field lists mirror the defaulted comparisons in the header.
 */
#include "models/video/YouTubeItems.h"

#include "models/ModelHash.h"

namespace tamro {

size_t qHash(const YouTubeVideo &video, size_t seed)
{
    // A field added to the struct joins operator== by itself but has to be added here by hand, or
    // videos differing just in that field would share a hash.
    return HashFeeder(seed)
        .add(video.videoId)
        .add(video.title)
        .add(video.channelName)
        .add(video.channelId)
        .add(video.lengthText)
        .add(video.viewCountText)
        .add(video.publishedText)
        .add(video.thumbnailURL)
        .add(video.isLive)
        .add(video.isShort)
        .add(video.watchedPercent)
        .result();
}

size_t qHash(const YouTubeChannel &channel, size_t seed)
{
    return HashFeeder(seed)
        .add(channel.channelId)
        .add(channel.name)
        .add(channel.handle)
        .add(channel.subscriberCountText)
        .add(channel.descriptionSnippet)
        .add(channel.thumbnailURL)
        .result();
}

size_t qHash(const YouTubeChannelDetail &detail, size_t seed)
{
    return HashFeeder(seed).add(detail.channel).add(detail.videos).result();
}

size_t qHash(const YouTubePlaylist &playlist, size_t seed)
{
    return HashFeeder(seed)
        .add(playlist.playlistId)
        .add(playlist.title)
        .add(playlist.channelName)
        .add(playlist.videoCountText)
        .add(playlist.thumbnailURL)
        .add(playlist.firstVideoId)
        .add(playlist.viewCountText)
        .result();
}

size_t qHash(const YouTubePlaylistDetail &detail, size_t seed)
{
    return HashFeeder(seed).add(detail.playlist).add(detail.videos).add(detail.continuation).result();
}

QStringList videoIds(const QList<YouTubeVideo> &videos)
{
    QStringList ids;
    // Keeps order and duplicates: videos a, b, a give a, b, a.
    for (const YouTubeVideo &video : videos)
        ids.append(video.videoId);
    return ids;
}

} // namespace tamro
