#pragma once

// The two neighbours of the page bridge, seen through narrow interfaces: the
// player core that receives the page's events, and the player web view that
// owns the document state, the web view and the coordinator. The player-core
// and player-web-view services implement them; tests use recording fakes.
// Everything here runs on the main thread.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Song.h"
#include "services/player/PlayerTypes.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace tamro {

class PlaybackBridgeCoordinator;

// The page's media-session next/previous actions, as handed to the player's
// remote transport command queue.
enum class PlaybackBridgeRemoteCommand { next, previous };

// What the bridge reads from and calls on the player core. Setters write only
// when the value changes. Asynchronous calls take their arguments by value and
// a synchronous continuation test that the player re-runs between its steps.
class PlaybackBridgePlayer
{
public:
    virtual ~PlaybackBridgePlayer() = default;

    // State read by the bridge.
    virtual quint64 musicPlaybackIntentGeneration() const = 0;
    // The video id of `currentTrack`; absent without a current track.
    virtual std::optional<QString> currentTrackVideoId() const = 0;
    virtual std::optional<QString> pendingPlayVideoId() const = 0;
    virtual std::optional<MusicPlaybackOccurrence> currentMusicPlaybackOccurrence() const = 0;
    virtual std::optional<PendingNativeQueueAdvance> pendingNativeQueueAdvance() const = 0;
    virtual std::optional<QUuid> currentQueueEntryID() const = 0;
    virtual double progress() const = 0;
    virtual double duration() const = 0;
    virtual bool isRestoringPlaybackSession() const = 0;
    virtual bool shouldAutoResumeAfterRestoredLoad() const = 0;
    virtual bool isPendingRestoredLoadDeferred() const = 0;
    virtual std::optional<Instant> protectedQueueNavigationStartedAt() const = 0;
    virtual bool isTamroInitiatedPlayback() const = 0;
    virtual bool showVideo() const = 0;
    virtual std::optional<Instant> videoWindowOpenedAt() const = 0;
    virtual std::optional<double> lastAdPlaybackProgress() const = 0;
    virtual qint64 currentTimeMs() const = 0;
    virtual std::optional<qint64> currentLyricsLineIndex() const = 0;
    virtual std::optional<qint64> currentLyricsDisplayTimeMs() const = 0;

    // Observable properties the bridge writes.
    virtual void setShowingAd(bool isShowingAd) = 0;
    virtual void setLastAdPlaybackProgress(double progress) = 0;
    virtual void setLastAdPlaybackProgressAt(Instant instant) = 0;
    virtual void setShowVideo(bool showVideo) = 0;
    virtual void setAirPlayConnected(bool isConnected) = 0;
    virtual void setCurrentTimeMs(qint64 milliseconds) = 0;
    virtual void setCurrentLyricsLineIndex(std::optional<qint64> index) = 0;
    virtual void setCurrentLyricsDisplayTimeMs(std::optional<qint64> milliseconds) = 0;

    // Admission of page events and commands under the current intent.
    virtual bool acceptsMusicBridgeEvent(const MusicPlaybackIntent &intent,
                                         std::optional<double> eventIssuedAtMilliseconds) const = 0;
    virtual bool acceptsMusicTerminalBridgeEvent(const MusicPlaybackIntent &intent,
                                                 std::optional<double> eventIssuedAtMilliseconds) const = 0;
    virtual bool acceptsMusicRemoteCommand(const MusicPlaybackIntent &intent,
                                           std::optional<double> commandIssuedAtMilliseconds) const = 0;
    virtual bool acceptsWebMusicPlaybackOccurrence(const MusicPlaybackOccurrence &occurrence) const = 0;
    // The bridge ignores the resulting occurrence.
    virtual void bindWebMusicPlaybackOccurrence(quint64 documentGeneration, quint64 mediaGeneration,
                                                quint64 nativeGeneration, const std::optional<QString> &videoId) = 0;

    // Web queue synchronisation and playback identity.
    virtual Task<bool> reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                                     std::function<bool()> shouldContinue) = 0;
    virtual bool observedPlaybackMatchesCurrentTarget(const std::optional<QString> &videoId) const = 0;
    virtual bool observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &videoId) const = 0;
    virtual bool reconcileWebPlaybackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                              const std::optional<QString> &observedVideoId,
                                              const std::optional<QString> &mediaVideoId, bool bridgeTrackChanged,
                                              const std::optional<MusicPlaybackOccurrence> &playbackOccurrence) = 0;
    virtual void handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                                  const QString &title, const QString &artist,
                                                                  const QString &thumbnailUrl, bool trackChanged) = 0;
    virtual Task<void> handleTrackEnded(std::optional<QString> observedVideoId,
                                        std::optional<MusicPlaybackOccurrence> playbackOccurrence,
                                        std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                        bool identityResolutionTimedOut, std::function<bool()> shouldContinue) = 0;
    virtual void handleWebQueueInjectionResult(const QString &videoId, qint64 attemptGeneration, bool success,
                                               const std::optional<QString> &reason) = 0;
    virtual void enqueueRemoteMusicTransportCommand(PlaybackBridgeRemoteCommand command,
                                                    double issuedAtMilliseconds) = 0;

    // Playback state from the page.
    virtual void updateVideoAvailability(bool hasVideo) = 0;
    virtual void updateAdPlaybackState(bool isShowingAd, double observedProgress,
                                       const std::optional<QString> &observedVideoId, bool isAuthoritativeContent,
                                       Instant now) = 0;
    virtual void updatePlaybackState(bool isPlaying, double progress, double duration,
                                     const std::optional<QString> &observedVideoId) = 0;
    // The same for the current target's own video (a deferred restored load).
    virtual void updatePlaybackState(bool isPlaying, double progress, double duration) = 0;
    virtual void updatePlaybackTransportState(bool isPlaying) = 0;
    virtual void updateLikeStatus(LikeStatus status) = 0;
};

// What the bridge reads from and calls on the player web view.
class PlaybackBridgeWebView
{
public:
    virtual ~PlaybackBridgeWebView() = default;

    // The web view's current coordinator; a replaced one stops acting.
    virtual const PlaybackBridgeCoordinator *coordinator() const = 0;
    // The current web view, by identity only; null before it exists.
    virtual const QObject *webView() const = 0;
    virtual const WebPlaybackDocumentGeneration &documentGeneration() const = 0;
    virtual std::optional<qint64> pendingDocumentID() const = 0;
    virtual std::optional<qint64> committedDocumentID() const = 0;
    virtual std::optional<qint64> activeDocumentNavigationID() const = 0;
    // Wall-clock milliseconds of the running document load's start.
    virtual std::optional<double> documentNavigationStartedAtMilliseconds() const = 0;

    virtual void confirmRouterNavigationIfNeeded(const std::optional<QString> &videoId) = 0;
    virtual void resumeReadyAdvertisementIfPresent() = 0;
};

} // namespace tamro
