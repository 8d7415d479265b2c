#pragma once

// What the artist pages need of the player and the library, as narrow
// interfaces the app implements over its services and tests replace with
// recording fakes.

#include "async/Task.h"
#include "feed/FeedPorts.h"
#include "models/Artist.h"
#include "models/Podcast.h"
#include "models/Song.h"
#include "services/player/PlayerTypes.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tamro {

class ArtistPlaybackPort
{
public:
    virtual ~ArtistPlaybackPort() = default;
    // Taken in the click, so a later action supersedes this one.
    virtual MusicPlaybackIntent beginIntent() = 0;
    // The newest intent's generation.
    virtual quint64 currentIntentGeneration() const = 0;
    // Installs `songs` as the queue at `startIndex` and starts it; installs
    // nothing when the intent is stale or the list empty.
    virtual Task<void> installAndStart(QList<Song> songs, int startIndex, MusicPlaybackIntent intent) = 0;
    // The whole list as the queue, from `startIndex`, under a fresh intent.
    virtual Task<void> playQueue(QList<Song> songs, int startIndex) = 0;
    virtual Task<void> playMix(QString playlistId, std::optional<QString> startVideoId,
                               MusicPlaybackIntent intent) = 0;
    virtual Task<void> playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent) = 0;
};

// The library's write pipeline for subscriptions: changes the library list
// at once, undoes it when the service refuses, and throws then.
class ArtistSubscriptionPort
{
public:
    virtual ~ArtistSubscriptionPort() = default;
    virtual Task<void> setSubscribed(Artist artist, QString channelId, bool subscribed) = 0;
};

// Any member may be null: no client loads nothing, no player plays nothing,
// no account shows no subscribe button, no seed shuffles from zero.
struct ArtistServices
{
    ArtistPlaybackPort *playback = nullptr;
    ArtistSubscriptionPort *subscriptions = nullptr;
    // A fresh seed for each Shuffle.
    std::function<quint32()> shuffleSeed;
};

} // namespace tamro
