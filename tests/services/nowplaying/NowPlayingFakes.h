#pragma once

// Recording players for the system-integration services.

#include "services/nowplaying/ArbitratedPlayers.h"

#include <QStringList>

namespace tamro::test {

class FakeArbitratedMusic : public ArbitratedMusicPlayer
{
public:
    bool active = false;
    quint64 generation = 0;
    QStringList calls;

    bool isMusicActive() const override { return active; }
    MusicPlaybackIntent beginMusicPlaybackIntent() override
    {
        calls << QStringLiteral("begin");
        return MusicPlaybackIntent{++generation};
    }
    Task<void> pause(MusicPlaybackIntent intent) override
    {
        calls << QStringLiteral("pause(%1)%2").arg(intent.generation).arg(intent.generation == generation ? "" : " stale");
        co_return;
    }
};

class FakeArbitratedVideo : public ArbitratedVideoPlayer
{
public:
    bool currentVideo = false;
    bool playing = false;
    QStringList calls;
    std::function<void()> hook;
    std::function<void()> onVideoChange;

    bool hasCurrentVideo() const override { return currentVideo; }
    bool isPlaying() const override { return playing; }
    void beginYouTubePlaybackIntent() override { calls << QStringLiteral("beginIntent"); }
    void performPause() override { calls << QStringLiteral("pause"); }
    void setPlaybackWillStart(std::function<void()> h) override { hook = std::move(h); }
    void observeCurrentVideo(QObject *, std::function<void()> onChange) override { onVideoChange = std::move(onChange); }

    void setCurrentVideo(bool present)
    {
        currentVideo = present;
        if (onVideoChange)
            onVideoChange();
    }
};

} // namespace tamro::test
