#pragma once

// What the Now Playing manager reads and drives of the two players, narrowed
// so it can be tested on fakes.

#include "async/Task.h"
#include "services/player/PlayerService.h"
#include "services/player/PlayerTypes.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tamro {

struct NowPlayingTrack
{
    QString title;
    // The artists' names joined with ", ".
    QString artist;
    std::optional<QString> album;
    std::optional<QString> artUrl;
    std::optional<double> duration;
    QString videoId;
};

struct NowPlayingVideo
{
    QString title;
    std::optional<QString> channelName;
    QString videoId;
};

class NowPlayingMusicSource
{
public:
    virtual ~NowPlayingMusicSource() = default;

    virtual PlaybackState::Kind stateKind() const = 0;
    virtual std::optional<NowPlayingTrack> currentTrack() const = 0;
    virtual bool hasPendingPlayVideo() const = 0;
    virtual bool isQueueEmpty() const = 0;
    virtual void enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &command,
                                                    double issuedAtMilliseconds) = 0;
    // Calls `onChange` (in `context`'s lifetime) when the state or the current track changes.
    virtual void observe(QObject *context, std::function<void()> onChange) = 0;
};

class NowPlayingVideoSource
{
public:
    virtual ~NowPlayingVideoSource() = default;

    virtual std::optional<NowPlayingVideo> currentVideo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPlaybackLoading() const = 0;
    virtual double progress() const = 0;

    virtual bool acceptsYouTubeRemoteCommand(double issuedAtMilliseconds) const = 0;
    virtual void admitYouTubeRemoteCommand(double issuedAtMilliseconds) = 0;
    virtual void handleRemoteSeek(double target, double issuedAtMilliseconds) = 0;
    virtual void performResume(double issuedAtMilliseconds) = 0;
    virtual void performPlayPause(double resumeIssuedAtMilliseconds) = 0;
    virtual void performPause() = 0;
    virtual void skipBackwardWithoutBeginningIntent() = 0;
    virtual Task<void> handleRemoteSkipForward(double issuedAtMilliseconds) = 0;
    // Calls `onChange` when the video, its playing or its loading flag changes.
    virtual void observe(QObject *context, std::function<void()> onChange) = 0;
};

} // namespace tamro
