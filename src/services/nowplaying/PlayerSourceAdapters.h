/*
 * Declares thin adapters whose only state is a pointer to the player they wrap. Because that
 * pointer clears itself, an adapter can be shared and kept beyond its player's life. Two of them
 * wrap the same music player for different readers, and the third wraps the video player.
 */
#pragma once

// Binds the real players to the narrow views the Now Playing manager and the
// notification service read. Each holds its player weakly.

#include "services/nowplaying/NotificationService.h"
#include "services/nowplaying/NowPlayingSources.h"

#include <QPointer>

namespace tamro {

// A forward declaration is enough here and keeps the video player's header out of the files that
// include this one.
class YouTubePlayerService;

// Music side of the manager: supplies state and track for the claim and passes transport commands
// on with their issue time.
class PlayerServiceNowPlayingSource final : public NowPlayingMusicSource
{
public:
    explicit PlayerServiceNowPlayingSource(PlayerService *player) : m_player(player) {}

    PlaybackState::Kind stateKind() const override;
    std::optional<NowPlayingTrack> currentTrack() const override;
    bool hasPendingPlayVideo() const override;
    bool isQueueEmpty() const override;
    void enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &command,
                                            double issuedAtMilliseconds) override;
    void observe(QObject *context, std::function<void()> onChange) override;

private:
    QPointer<PlayerService> m_player;
};

// Read-only view for notifications; it sends no commands to the player.
class PlayerServiceNotificationSource final : public NotificationTrackSource
{
public:
    explicit PlayerServiceNotificationSource(PlayerService *player) : m_player(player) {}

    std::optional<NotifiedTrack> currentTrack() const override;
    bool isPlaying() const override;
    void observe(QObject *context, std::function<void()> onChange) override;

private:
    QPointer<PlayerService> m_player;
};

// Video side of the manager. Its methods do not check whether the video is routed; the manager
// does that before calling them.
class YouTubePlayerNowPlayingSource final : public NowPlayingVideoSource
{
public:
    // Defined in the source file, since converting the pointer to QObject needs the complete
    // class.
    explicit YouTubePlayerNowPlayingSource(YouTubePlayerService *player);

    std::optional<NowPlayingVideo> currentVideo() const override;
    bool isPlaying() const override;
    bool isPlaybackLoading() const override;
    double progress() const override;
    bool acceptsYouTubeRemoteCommand(double issuedAtMilliseconds) const override;
    void admitYouTubeRemoteCommand(double issuedAtMilliseconds) override;
    void handleRemoteSeek(double target, double issuedAtMilliseconds) override;
    void performResume(double issuedAtMilliseconds) override;
    void performPlayPause(double resumeIssuedAtMilliseconds) override;
    void performPause() override;
    void skipBackwardWithoutBeginningIntent() override;
    Task<void> handleRemoteSkipForward(double issuedAtMilliseconds) override;
    void observe(QObject *context, std::function<void()> onChange) override;

private:
    // Typed in the source file, where the player is complete.
    YouTubePlayerService *player() const;
    // Held as QObject because the player's type is incomplete here; player() casts it back.
    QPointer<QObject> m_player;
};

} // namespace tamro
