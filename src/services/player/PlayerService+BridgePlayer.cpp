/*
 * Gives the web playback bridge its view of the player: it reads state, reports what the page is
 * playing and passes on remote commands. Calls go straight to the service, which holds the state
 * and makes the decisions, so the forwarder stores nothing but a reference. Its own work is
 * limited to fitting types, such as the lyrics line index and the remote command. The service
 * creates the forwarder on first request and hands out the same one afterwards.
 */
#include "services/player/PlayerService.h"

#include <limits>

namespace tamro {

// The bridge's interface spells some members differently from the tracked
// properties (plain values, wider integers), so the service answers it through
// this forwarder rather than by inheritance.
class PlayerService::BridgePlayer final : public PlaybackBridgePlayer
{
public:
    explicit BridgePlayer(PlayerService &player) : p(player) {}

    quint64 musicPlaybackIntentGeneration() const override { return p.musicPlaybackIntentGeneration(); }
    // Absent means that there is no current track. A video that is merely waiting to play is
    // reported by pendingPlayVideoId() instead.
    std::optional<QString> currentTrackVideoId() const override
    {
        if (!p.currentTrack())
            return std::nullopt;
        return p.currentTrack()->videoId;
    }
    std::optional<QString> pendingPlayVideoId() const override { return p.pendingPlayVideoId(); }
    // Returns a copy, so an occurrence the bridge holds does not follow later changes; stop() and
    // the privacy boundary reset the service's own.
    std::optional<MusicPlaybackOccurrence> currentMusicPlaybackOccurrence() const override
    {
        return p.currentMusicPlaybackOccurrence;
    }
    std::optional<PendingNativeQueueAdvance> pendingNativeQueueAdvance() const override
    {
        return p.pendingNativeQueueAdvance();
    }
    std::optional<QUuid> currentQueueEntryID() const override { return p.currentQueueEntryID(); }
    double progress() const override { return p.progress(); }
    double duration() const override { return p.duration(); }
    bool isRestoringPlaybackSession() const override { return p.isRestoringPlaybackSession(); }
    bool shouldAutoResumeAfterRestoredLoad() const override { return p.shouldAutoResumeAfterRestoredLoad(); }
    bool isPendingRestoredLoadDeferred() const override { return p.isPendingRestoredLoadDeferred(); }
    std::optional<Instant> protectedQueueNavigationStartedAt() const override
    {
        return p.protectedQueueNavigationStartedAt();
    }
    bool isTamroInitiatedPlayback() const override { return p.isTamroInitiatedPlayback(); }
    bool showVideo() const override { return p.showVideo(); }
    std::optional<Instant> videoWindowOpenedAt() const override { return p.videoWindowOpenedAt(); }
    std::optional<double> lastAdPlaybackProgress() const override { return p.lastAdPlaybackProgress(); }
    qint64 currentTimeMs() const override { return p.currentTimeMs(); }
    // The service counts lines in int and the bridge in qint64, so reading only widens and cannot
    // lose a value. The setter below has to check the range.
    std::optional<qint64> currentLyricsLineIndex() const override
    {
        if (!p.currentLyricsLineIndex())
            return std::nullopt;
        return qint64(*p.currentLyricsLineIndex());
    }
    std::optional<qint64> currentLyricsDisplayTimeMs() const override { return p.currentLyricsDisplayTimeMs(); }

    // The bridge's name lacks the service's "Is" here and in setAirPlayConnected(); the value goes
    // through unchanged.
    void setShowingAd(bool isShowingAd) override { p.setIsShowingAd(isShowingAd); }
    void setLastAdPlaybackProgress(double progress) override { p.setLastAdPlaybackProgress(progress); }
    void setLastAdPlaybackProgressAt(Instant instant) override { p.setLastAdPlaybackProgressAt(instant); }
    void setShowVideo(bool showVideo) override { p.setShowVideo(showVideo); }
    void setAirPlayConnected(bool isConnected) override { p.setIsAirPlayConnected(isConnected); }
    void setCurrentTimeMs(qint64 milliseconds) override { p.setCurrentTimeMs(milliseconds); }
    void setCurrentLyricsLineIndex(std::optional<qint64> index) override
    {
        // A line number beyond int is no line the lyrics view can show.
        if (index && (*index < 0 || *index > std::numeric_limits<int>::max()))
            index.reset();
        // The cast to int comes after the range test, which is made in 64 bits. Index 0 and
        // 2147483647 pass, while -1 and 2147483648 become absent, just as an absent index stays
        // absent.
        p.setCurrentLyricsLineIndex(index ? std::optional<int>(int(*index)) : std::nullopt);
    }
    void setCurrentLyricsDisplayTimeMs(std::optional<qint64> milliseconds) override
    {
        p.setCurrentLyricsDisplayTimeMs(milliseconds);
    }

    // Ordinary events, terminal events and remote commands each have their own check in the
    // service. The three signatures match, so a call sent to the wrong one would still compile.
    bool acceptsMusicBridgeEvent(const MusicPlaybackIntent &intent,
                                 std::optional<double> eventIssuedAtMilliseconds) const override
    {
        return p.acceptsMusicBridgeEvent(intent, eventIssuedAtMilliseconds);
    }
    bool acceptsMusicTerminalBridgeEvent(const MusicPlaybackIntent &intent,
                                         std::optional<double> eventIssuedAtMilliseconds) const override
    {
        return p.acceptsMusicTerminalBridgeEvent(intent, eventIssuedAtMilliseconds);
    }
    bool acceptsMusicRemoteCommand(const MusicPlaybackIntent &intent,
                                   std::optional<double> commandIssuedAtMilliseconds) const override
    {
        return p.acceptsMusicRemoteCommand(intent, commandIssuedAtMilliseconds);
    }
    bool acceptsWebMusicPlaybackOccurrence(const MusicPlaybackOccurrence &occurrence) const override
    {
        return p.acceptsWebMusicPlaybackOccurrence(occurrence);
    }
    // The three generations share one type, so the compiler cannot catch a swap; keep the order
    // document, media, native.
    void bindWebMusicPlaybackOccurrence(quint64 documentGeneration, quint64 mediaGeneration, quint64 nativeGeneration,
                                        const std::optional<QString> &videoId) override
    {
        p.bindWebMusicPlaybackOccurrence(documentGeneration, mediaGeneration, nativeGeneration, videoId);
    }

    Task<bool> reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                             std::function<bool()> shouldContinue) override
    {
        // The wrapper is no coroutine: it returns the service's task as it is. Its own parameters
        // end with this call, perhaps before the task does, so they are moved on rather than lent.
        return p.reconcilePendingNativeQueueAdvanceObservation(std::move(videoId), std::move(shouldContinue));
    }
    bool observedPlaybackMatchesCurrentTarget(const std::optional<QString> &videoId) const override
    {
        return p.observedPlaybackMatchesCurrentTarget(videoId);
    }
    // Asks about a change of queue entry, which is a separate question from whether the observed
    // video matches the current target; the bridge can put both without altering the player.
    bool observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &videoId) const override
    {
        return p.observedPlaybackWouldChangeQueueEntry(videoId);
    }
    // Two video IDs travel side by side, the observed one first and the media element's second.
    // Both are optional strings, so exchanging them would go unnoticed, as would a mix-up among
    // title, artist and thumbnail.
    bool reconcileWebPlaybackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                      const std::optional<QString> &observedVideoId,
                                      const std::optional<QString> &mediaVideoId, bool bridgeTrackChanged,
                                      const std::optional<MusicPlaybackOccurrence> &playbackOccurrence) override
    {
        return p.reconcileWebPlaybackMetadata(title, artist, thumbnailUrl, observedVideoId, mediaVideoId,
                                              bridgeTrackChanged, playbackOccurrence);
    }
    void handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                          const QString &title, const QString &artist,
                                                          const QString &thumbnailUrl, bool trackChanged) override
    {
        p.handleRejectedQueueNavigationObservationIfNeeded(observedVideoId, title, artist, thumbnailUrl, trackChanged);
    }
    // The optional arguments keep "not known" apart from a value: an absent startsPaused reaches
    // the service as absent, not as false. As with the other task, what is costly to copy is moved
    // into the call.
    Task<void> handleTrackEnded(std::optional<QString> observedVideoId,
                                std::optional<MusicPlaybackOccurrence> playbackOccurrence,
                                std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                bool identityResolutionTimedOut, std::function<bool()> shouldContinue) override
    {
        return p.handleTrackEnded(std::move(observedVideoId), std::move(playbackOccurrence), std::move(intent),
                                  startsPaused, identityResolutionTimedOut, std::move(shouldContinue));
    }
    // The attempt number goes along with the video ID, so the service can tell results for the
    // same video from different attempts apart.
    void handleWebQueueInjectionResult(const QString &videoId, qint64 attemptGeneration, bool success,
                                       const std::optional<QString> &reason) override
    {
        p.handleWebQueueInjectionResult(videoId, attemptGeneration, success, reason);
    }
    void enqueueRemoteMusicTransportCommand(PlaybackBridgeRemoteCommand command, double issuedAtMilliseconds) override
    {
        // The bridge's command becomes the service's own kind. The test names next alone and
        // everything else turns into previous, so a new bridge command needs its own case here.
        // The issue time is passed on unchanged.
        const auto kind = command == PlaybackBridgeRemoteCommand::next ? MusicRemoteTransportCommand::Kind::next
                                                                       : MusicRemoteTransportCommand::Kind::previous;
        p.enqueueRemoteMusicTransportCommand(MusicRemoteTransportCommand::simple(kind), issuedAtMilliseconds);
    }

    void updateVideoAvailability(bool hasVideo) override { p.updateVideoAvailability(hasVideo); }
    // The time is the caller's and no clock is read here, so the service works with the instant
    // the bridge chose for this observation.
    void updateAdPlaybackState(bool isShowingAd, double observedProgress, const std::optional<QString> &observedVideoId,
                               bool isAuthoritativeContent, Instant now) override
    {
        p.updateAdPlaybackState(isShowingAd, observedProgress, observedVideoId, isAuthoritativeContent, now);
    }
    void updatePlaybackState(bool isPlaying, double progress, double duration,
                             const std::optional<QString> &observedVideoId) override
    {
        p.updatePlaybackState(isPlaying, progress, duration, observedVideoId);
    }
    // Reports state without a video ID through the service's own three-argument overload; it does
    // not stand in an absent ID for the longer form.
    void updatePlaybackState(bool isPlaying, double progress, double duration) override
    {
        p.updatePlaybackState(isPlaying, progress, duration);
    }
    void updatePlaybackTransportState(bool isPlaying) override { p.updatePlaybackTransportState(isPlaying); }
    void updateLikeStatus(LikeStatus status) override { p.updateLikeStatus(status); }

private:
    // The service creates and keeps this object, so the reference must not be used once the
    // service is gone.
    PlayerService &p;
};

// Builds the forwarder on the first call and returns that same object from then on, so a bridge
// may keep the reference for as long as the service lives.
PlaybackBridgePlayer &PlayerService::bridgePlayer()
{
    if (!m_bridgePlayer)
        m_bridgePlayer = std::make_unique<BridgePlayer>(*this);
    return *m_bridgePlayer;
}

} // namespace tamro
