#pragma once

// The narrow views of the two players that system integration needs, so the
// arbiter and the Now Playing side can be tested on fakes. The adapters at
// the bottom bind them to the real services.

#include "async/Task.h"
#include "services/player/PlayerTypes.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tamro {

class PlayerService;
class YouTubePlayerService;

// What the arbiter reads and drives of the music player.
class ArbitratedMusicPlayer
{
public:
    virtual ~ArbitratedMusicPlayer() = default;

    // Playing, loading, awaiting confirmation or a load pending.
    virtual bool isMusicActive() const = 0;
    virtual MusicPlaybackIntent beginMusicPlaybackIntent() = 0;
    virtual Task<void> pause(MusicPlaybackIntent intent) = 0;
};

// What the arbiter reads and drives of the video player.
class ArbitratedVideoPlayer
{
public:
    virtual ~ArbitratedVideoPlayer() = default;

    virtual bool hasCurrentVideo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void beginYouTubePlaybackIntent() = 0;
    virtual void performPause() = 0;
    virtual void setPlaybackWillStart(std::function<void()> hook) = 0;
    // Calls `onChange` (in `context`'s lifetime) whenever the current video changes.
    virtual void observeCurrentVideo(QObject *context, std::function<void()> onChange) = 0;
};

class PlayerServiceArbitration final : public ArbitratedMusicPlayer
{
public:
    explicit PlayerServiceArbitration(PlayerService *player);

    bool isMusicActive() const override;
    MusicPlaybackIntent beginMusicPlaybackIntent() override;
    Task<void> pause(MusicPlaybackIntent intent) override;

private:
    // Weak, and typed in the source file where the player is complete.
    QPointer<QObject> m_player;
    PlayerService *player() const;
};

class YouTubePlayerArbitration final : public ArbitratedVideoPlayer
{
public:
    explicit YouTubePlayerArbitration(YouTubePlayerService *player);

    bool hasCurrentVideo() const override;
    bool isPlaying() const override;
    void beginYouTubePlaybackIntent() override;
    void performPause() override;
    void setPlaybackWillStart(std::function<void()> hook) override;
    void observeCurrentVideo(QObject *context, std::function<void()> onChange) override;

private:
    QPointer<QObject> m_player;
    YouTubePlayerService *player() const;
};

} // namespace tamro
