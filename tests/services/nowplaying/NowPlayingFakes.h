/*
 * Stands in for the music and video players so that tests can script what a player reports and
 * read back what it was told to do. Queries return plain public fields, and commands append a
 * short string to a list, so one comparison checks both the choice of command and its order.
 * Callbacks handed over by the code under test are stored, and a test fires them by hand. Apart
 * from setCurrentVideo(), writing a field notifies nobody, so a test sets the whole state first
 * and then calls the stored callback.
 */
#pragma once

// Recording players for the system-integration services.

#include "services/nowplaying/ArbitratedPlayers.h"

#include <QStringList>

namespace tamro::test {

class FakeArbitratedMusic : public ArbitratedMusicPlayer
{
public:
    bool active = false;
    // Number of the newest intent. It starts at 0 and is raised before use, so the first intent
    // handed out carries 1.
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
        // The suffix shows whether a newer intent was begun before this pause ran. After two
        // begins, a pause holding intent 1 is recorded as "pause(1) stale", and one holding intent
        // 2 as "pause(2)".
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
    // Empty until setPlaybackWillStart() stores a callback. Calling it before then throws
    // std::bad_function_call.
    std::function<void()> hook;
    std::function<void()> onVideoChange;

    bool hasCurrentVideo() const override { return currentVideo; }
    bool isPlaying() const override { return playing; }
    void beginYouTubePlaybackIntent() override { calls << QStringLiteral("beginIntent"); }
    void performPause() override { calls << QStringLiteral("pause"); }
    void setPlaybackWillStart(std::function<void()> h) override { hook = std::move(h); }
    void observeCurrentVideo(QObject *, std::function<void()> onChange) override { onVideoChange = std::move(onChange); }

    // Stores the flag before notifying, so an observer that asks hasCurrentVideo() from inside the
    // callback gets the new answer. Without an observer it only changes the flag.
    void setCurrentVideo(bool present)
    {
        currentVideo = present;
        if (onVideoChange)
            onVideoChange();
    }
};

} // namespace tamro::test

#include "services/nowplaying/NowPlayingSources.h"

namespace tamro::test {

class FakeMusicSource : public NowPlayingMusicSource
{
public:
    PlaybackState::Kind state = PlaybackState::Kind::idle;
    std::optional<NowPlayingTrack> track;
    bool pending = false;
    bool queueEmpty = true;
    QStringList sent;
    std::function<void()> onChange;

    PlaybackState::Kind stateKind() const override { return state; }
    std::optional<NowPlayingTrack> currentTrack() const override { return track; }
    bool hasPendingPlayVideo() const override { return pending; }
    bool isQueueEmpty() const override { return queueEmpty; }
    // The second argument is dropped, so expectations don't depend on when a command was issued.
    // Seeks record their number in arg()'s default short form: a delta of 15.0 becomes
    // "relativeSeek(15)".
    void enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &c, double) override
    {
        using K = MusicRemoteTransportCommand::Kind;
        switch (c.kind) {
        case K::relativeSeek: sent << QStringLiteral("relativeSeek(%1)").arg(c.delta); break;
        case K::absoluteSeek: sent << QStringLiteral("absoluteSeek(%1)").arg(c.position); break;
        case K::play: sent << "play"; break;
        case K::pause: sent << "pause"; break;
        case K::togglePlayPause: sent << "togglePlayPause"; break;
        case K::next: sent << "next"; break;
        case K::previous: sent << "previous"; break;
        }
    }
    void observe(QObject *, std::function<void()> f) override { onChange = std::move(f); }
};

class FakeVideoSource : public NowPlayingVideoSource
{
public:
    std::optional<NowPlayingVideo> video;
    bool playing = false;
    bool loading = false;
    double position = 0;
    // The answer to the admission question. Asking leaves no trace in calls, while admitting does,
    // so a refused command can be told apart from an admitted one.
    bool accepts = true;
    QStringList calls;
    std::function<void()> onChange;

    std::optional<NowPlayingVideo> currentVideo() const override { return video; }
    bool isPlaying() const override { return playing; }
    bool isPlaybackLoading() const override { return loading; }
    double progress() const override { return position; }
    bool acceptsYouTubeRemoteCommand(double) const override { return accepts; }
    void admitYouTubeRemoteCommand(double) override { calls << "admit"; }
    // Records the target it is given, not an offset, and leaves position as it was. A test that
    // needs the position to move must set it.
    void handleRemoteSeek(double target, double) override { calls << QStringLiteral("seek(%1)").arg(target); }
    void performResume(double) override { calls << "resume"; }
    void performPlayPause(double) override { calls << "playPause"; }
    void performPause() override { calls << "pause"; }
    void skipBackwardWithoutBeginningIntent() override { calls << "skipBack"; }
    Task<void> handleRemoteSkipForward(double) override
    {
        calls << "skipForward";
        co_return;
    }
    void observe(QObject *, std::function<void()> f) override { onChange = std::move(f); }
};

} // namespace tamro::test
