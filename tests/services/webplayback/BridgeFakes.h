/*
 * Stands in for the player and the web view that a playback bridge coordinator works with, so that
 * a test can set what the coordinator reads and then look at what it called. Public fields feed
 * the const getters directly, while logged calls append a text to `calls`; the simple setters also
 * store the value, so a later read sees it. The two coroutine calls can be parked on a gate, which
 * the test opens once it has changed the state it wants changed in between. The text helpers fix
 * the spelling used in the log, so expected strings have to follow them.
 */
#pragma once

// Recording fakes of the bridge's two neighbours. Every call that changes
// something is logged as a short text; reads are not.

#include "async/Clock.h"
#include "async/Error.h"
#include "services/webplayback/PlaybackBridgeCoordinator.h"
#include "services/webplayback/PlaybackBridgeInterfaces.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <functional>

namespace tamro::testing {

// A missing value logs as "none" and an empty string as nothing, so "rejected(none)" and
// "rejected()" are different observations.
inline QString text(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("none");
}

// QString::number keeps six significant digits by default: 12.5 stays "12.5", but 1234567 becomes
// "1.23457e+06". Large times that lie close together can therefore log the same text. An integer
// argument is ambiguous between this overload and the bool one, which is why the qint64 values
// below are formatted without text().
inline QString text(double value)
{
    return QString::number(value);
}

inline QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Something a fake awaits until the test opens it. Not cancellable, like a
// player call that does not look at the task.
class Gate
{
public:
    void open()
    {
        // The list is emptied before anyone is resumed, so a coroutine that waits again joins a
        // fresh list and needs another open(). The handles are not owned here, so the waiting
        // coroutines must still exist at this point.
        auto waiters = std::exchange(m_waiters, {});
        for (const auto &[context, handle] : waiters)
            detail::resumeLater(context, handle);
    }
    // Lets a test confirm that a call has reached the gate. Opening with nobody waiting leaves no
    // trace: the next wait still suspends.
    bool hasWaiters() const { return !m_waiters.empty(); }

    class Awaiter
    {
    public:
        explicit Awaiter(Gate &gate) : m_gate(gate) {}
        // Never ready, because the gate keeps no open state; each wait() suspends until a later
        // open().
        bool await_ready() const noexcept { return false; }
        template<class P>
        void await_suspend(std::coroutine_handle<P> handle)
        {
            // The context is looked up here, while the promise type is still known; the stored
            // handle is type-erased and no longer tells it.
            m_gate.m_waiters.emplace_back(detail::contextOf(handle), handle);
        }
        void await_resume() const noexcept {}

    private:
        Gate &m_gate;
    };
    Awaiter wait() { return Awaiter(*this); }

private:
    std::vector<std::pair<TaskContext *, std::coroutine_handle<>>> m_waiters;
};

class FakePlayer final : public PlaybackBridgePlayer
{
public:
    QStringList calls;

    quint64 intentGeneration = 0;
    // Events count as belonging to the current intent only when issued strictly after this time.
    double intentIssuedAt = 0;
    bool acceptsPriorTerminalEvent = false;
    // Same id as the default video in the page messages, so an unmodified report matches the
    // current track.
    std::optional<QString> currentTrack = QStringLiteral("abc");
    std::optional<QString> pendingPlay;
    std::optional<MusicPlaybackOccurrence> currentOccurrence;
    std::optional<PendingNativeQueueAdvance> advance;
    std::optional<QUuid> queueEntry = QUuid::createUuid();
    double ownProgress = 0;
    double ownDuration = 0;
    bool restoringSession = false;
    bool autoResumeAfterRestoredLoad = false;
    bool restoredLoadDeferred = false;
    std::optional<Instant> protectedNavigationStartedAt;
    bool tamroInitiated = false;
    bool videoShown = false;
    std::optional<Instant> videoOpenedAt;
    // Has no getter in this class; a test reads the field itself, as with adProgressAt and
    // airPlay.
    bool showingAd = false;
    std::optional<double> adProgress;
    std::optional<Instant> adProgressAt;
    bool airPlay = false;
    qint64 timeMs = 0;
    std::optional<qint64> lyricsLine;
    std::optional<qint64> lyricsTime;

    bool acceptsOccurrence = true;
    bool wouldChangeQueueEntry = false;
    // Empty means the fake works out its own answer; a value overrides that answer. The same holds
    // for metadataResult.
    std::optional<bool> reconcileResult;
    std::optional<bool> metadataResult;
    // Metadata reconciliation that moves the queue to this entry.
    std::optional<QUuid> metadataMovesQueueTo;
    bool gateReconcile = false;
    bool throwInReconcile = false;
    bool gateTrackEnded = false;
    // Shared by gateReconcile and gateTrackEnded, so one open() releases waiters of both kinds.
    Gate gate;

    quint64 musicPlaybackIntentGeneration() const override { return intentGeneration; }
    std::optional<QString> currentTrackVideoId() const override { return currentTrack; }
    std::optional<QString> pendingPlayVideoId() const override { return pendingPlay; }
    std::optional<MusicPlaybackOccurrence> currentMusicPlaybackOccurrence() const override { return currentOccurrence; }
    std::optional<PendingNativeQueueAdvance> pendingNativeQueueAdvance() const override { return advance; }
    std::optional<QUuid> currentQueueEntryID() const override { return queueEntry; }
    double progress() const override { return ownProgress; }
    double duration() const override { return ownDuration; }
    bool isRestoringPlaybackSession() const override { return restoringSession; }
    bool shouldAutoResumeAfterRestoredLoad() const override { return autoResumeAfterRestoredLoad; }
    bool isPendingRestoredLoadDeferred() const override { return restoredLoadDeferred; }
    std::optional<Instant> protectedQueueNavigationStartedAt() const override { return protectedNavigationStartedAt; }
    bool isTamroInitiatedPlayback() const override { return tamroInitiated; }
    bool showVideo() const override { return videoShown; }
    std::optional<Instant> videoWindowOpenedAt() const override { return videoOpenedAt; }
    std::optional<double> lastAdPlaybackProgress() const override { return adProgress; }
    qint64 currentTimeMs() const override { return timeMs; }
    std::optional<qint64> currentLyricsLineIndex() const override { return lyricsLine; }
    std::optional<qint64> currentLyricsDisplayTimeMs() const override { return lyricsTime; }

    void setShowingAd(bool value) override
    {
        calls << QStringLiteral("ad=") + text(value);
        showingAd = value;
    }
    void setLastAdPlaybackProgress(double value) override
    {
        calls << QStringLiteral("adProgress=") + text(value);
        adProgress = value;
    }
    void setLastAdPlaybackProgressAt(Instant instant) override
    {
        calls << QStringLiteral("adProgressAt");
        adProgressAt = instant;
    }
    void setShowVideo(bool value) override
    {
        calls << QStringLiteral("showVideo=") + text(value);
        videoShown = value;
    }
    void setAirPlayConnected(bool value) override
    {
        calls << QStringLiteral("airPlay=") + text(value);
        airPlay = value;
    }
    void setCurrentTimeMs(qint64 value) override
    {
        calls << QStringLiteral("timeMs=%1").arg(value);
        timeMs = value;
    }
    void setCurrentLyricsLineIndex(std::optional<qint64> value) override
    {
        calls << QStringLiteral("lyricsLine=") + (value ? QString::number(*value) : QStringLiteral("none"));
        lyricsLine = value;
    }
    void setCurrentLyricsDisplayTimeMs(std::optional<qint64> value) override
    {
        calls << QStringLiteral("lyricsTime=") + (value ? QString::number(*value) : QStringLiteral("none"));
        lyricsTime = value;
    }

    bool acceptsMusicBridgeEvent(const MusicPlaybackIntent &intent, std::optional<double> issuedAt) const override
    {
        // A missing or non-finite time is refused. With intentIssuedAt at T and a matching
        // generation, T + 10 passes and T itself does not. Infinity would pass the comparison
        // alone, hence the isfinite test.
        return intent.generation == intentGeneration && issuedAt && std::isfinite(*issuedAt)
               && *issuedAt > intentIssuedAt;
    }
    bool acceptsMusicTerminalBridgeEvent(const MusicPlaybackIntent &intent,
                                         std::optional<double> issuedAt) const override
    {
        if (acceptsMusicBridgeEvent(intent, issuedAt))
            return true;
        // Admits the end of an earlier playback, if the test allows it. With intentGeneration 2
        // issued at T, an event of generation 1 at T - 5 passes here, but the same event at T + 5
        // fails both rules: wrong generation for the first, too late for the second.
        return acceptsPriorTerminalEvent && issuedAt && std::isfinite(*issuedAt) && *issuedAt <= intentIssuedAt
               && intent.generation <= intentGeneration;
    }
    bool acceptsMusicRemoteCommand(const MusicPlaybackIntent &intent, std::optional<double> issuedAt) const override
    {
        return acceptsMusicBridgeEvent(intent, issuedAt);
    }
    bool acceptsWebMusicPlaybackOccurrence(const MusicPlaybackOccurrence &) const override { return acceptsOccurrence; }
    void bindWebMusicPlaybackOccurrence(quint64 documentGeneration, quint64 mediaGeneration, quint64 nativeGeneration,
                                        const std::optional<QString> &videoId) override
    {
        // Only logged: currentOccurrence stays as it was, so a test that needs the bound
        // occurrence to be readable must set that field.
        calls << QStringLiteral("bind(%1,%2,%3,%4)")
                     .arg(documentGeneration)
                     .arg(mediaGeneration)
                     .arg(nativeGeneration)
                     .arg(text(videoId));
    }

    Task<bool> reconcilePendingNativeQueueAdvanceObservation(std::optional<QString> videoId,
                                                             std::function<bool()> shouldContinue) override
    {
        // Logged first, so the attempt shows up even when the call then throws or parks. The throw
        // comes before the gate, so throwInReconcile wins over gateReconcile.
        calls << QStringLiteral("reconcile(%1)").arg(text(videoId));
        if (throwInReconcile)
            throw Error(QStringLiteral("reconcile failed"));
        if (gateReconcile)
            co_await gate.wait();
        // Asked after the gate, so a test can make the work stale while it is parked. A refusal
        // here beats a preset reconcileResult.
        if (!shouldContinue())
            co_return false;
        if (reconcileResult)
            co_return *reconcileResult;
        // Without a pending advance anything is accepted. With one that targets "next", only
        // "next" gives true; "abc" or a missing id gives false.
        co_return !advance || (videoId && *videoId == advance->targetVideoId);
    }
    bool observedPlaybackMatchesCurrentTarget(const std::optional<QString> &videoId) const override
    {
        // The first target present wins: pending advance, then current track, then pending play.
        // With currentTrack "abc" and an advance to "next", observing "abc" is a mismatch.
        std::optional<QString> expected;
        if (advance)
            expected = advance->targetVideoId;
        else if (currentTrack)
            expected = currentTrack;
        else
            expected = pendingPlay;
        // No target accepts any observation, even a missing id; once there is a target, a missing
        // or empty id never matches.
        return !expected || (videoId && !videoId->isEmpty() && *videoId == *expected);
    }
    bool observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &) const override
    {
        return wouldChangeQueueEntry;
    }
    bool reconcileWebPlaybackMetadata(const QString &, const QString &, const QString &,
                                      const std::optional<QString> &, const std::optional<QString> &mediaVideoId, bool,
                                      const std::optional<MusicPlaybackOccurrence> &) override
    {
        calls << QStringLiteral("metadata(%1)").arg(text(mediaVideoId));
        // The queue moves before the result is chosen, so a test can combine a changed queue entry
        // with a returned false.
        if (metadataMovesQueueTo)
            queueEntry = metadataMovesQueueTo;
        if (metadataResult)
            return *metadataResult;
        // A report without a media id is accepted, but one with an empty id is compared and fails
        // whenever a target exists.
        return !mediaVideoId || observedPlaybackMatchesCurrentTarget(mediaVideoId);
    }
    void handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                          const QString &, const QString &, const QString &,
                                                          bool) override
    {
        calls << QStringLiteral("rejected(%1)").arg(text(observedVideoId));
    }
    Task<void> handleTrackEnded(std::optional<QString> observedVideoId,
                                std::optional<MusicPlaybackOccurrence> occurrence,
                                std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                bool identityResolutionTimedOut, std::function<bool()> shouldContinue) override
    {
        // Logs the arguments before any wait, reducing the occurrence to its media generation and
        // the intent to its generation, for example "trackEnded(abc,1,intent 0,none,resolved)".
        calls << QStringLiteral("trackEnded(%1,%2,intent %3,%4,%5)")
                     .arg(text(observedVideoId))
                     .arg(occurrence ? QString::number(occurrence->mediaGeneration) : QStringLiteral("none"))
                     .arg(intent ? QString::number(intent->generation) : QStringLiteral("none"))
                     .arg(startsPaused ? text(*startsPaused) : QStringLiteral("none"))
                     .arg(identityResolutionTimedOut ? QStringLiteral("timed out") : QStringLiteral("resolved"));
        if (gateTrackEnded)
            co_await gate.wait();
        // The second entry appears only if the work is still wanted after the gate. A first entry
        // without "trackEnded done" means the handler is still parked or was told to stop.
        if (shouldContinue())
            calls << QStringLiteral("trackEnded done");
    }
    void handleWebQueueInjectionResult(const QString &videoId, qint64 attempt, bool success,
                                       const std::optional<QString> &reason) override
    {
        calls << QStringLiteral("injection(%1,%2,%3,%4)").arg(videoId).arg(attempt).arg(text(success)).arg(text(reason));
    }
    void enqueueRemoteMusicTransportCommand(PlaybackBridgeRemoteCommand command, double issuedAt) override
    {
        // Any command other than next is logged as "previous".
        calls << QStringLiteral("remote(%1,%2)")
                     .arg(command == PlaybackBridgeRemoteCommand::next ? QStringLiteral("next")
                                                                        : QStringLiteral("previous"))
                     .arg(text(issuedAt));
    }

    void updateVideoAvailability(bool hasVideo) override { calls << QStringLiteral("hasVideo=") + text(hasVideo); }
    void updateAdPlaybackState(bool isShowingAd, double progress, const std::optional<QString> &videoId,
                               bool authoritative, Instant) override
    {
        // Leaves showingAd and adProgress alone; those change through their own setters. The
        // several-argument form of arg() fills all places in one pass, so a percent sign within a
        // value is not taken for a placeholder.
        calls << QStringLiteral("adState(%1,%2,%3,%4)")
                     .arg(text(isShowingAd), text(progress), text(videoId), text(authoritative));
    }
    void updatePlaybackState(bool isPlaying, double progress, double duration,
                             const std::optional<QString> &videoId) override
    {
        calls << QStringLiteral("state(%1,%2,%3,%4)").arg(text(isPlaying), text(progress), text(duration), text(videoId));
    }
    void updatePlaybackState(bool isPlaying, double progress, double duration) override
    {
        // Logged under a different name from the overload that takes a video id, so a test can
        // tell which of the two was called. Neither changes ownProgress or ownDuration.
        calls << QStringLiteral("ownState(%1,%2,%3)").arg(text(isPlaying), text(progress), text(duration));
    }
    void updatePlaybackTransportState(bool isPlaying) override
    {
        calls << QStringLiteral("transport(%1)").arg(text(isPlaying));
    }
    void updateLikeStatus(LikeStatus status) override { calls << QStringLiteral("like=") + rawValue(status); }

    // Calls whose text starts with `prefix`.
    QStringList callsStartingWith(const QString &prefix) const
    {
        // Keeps call order and duplicates. Prefixes can catch more than one kind of call: "ad"
        // matches "ad=", "adProgress=" and "adState(", and "trackEnded" also matches "trackEnded
        // done".
        QStringList result;
        for (const QString &call : calls) {
            if (call.startsWith(prefix))
                result << call;
        }
        return result;
    }
};

class FakeWebView final : public PlaybackBridgeWebView
{
public:
    QStringList calls;
    // Not owned. It can be set only after the coordinator has been built, since the coordinator
    // takes this fake in its constructor.
    const PlaybackBridgeCoordinator *currentCoordinator = nullptr;
    // Serves as the identity of the view: the harness puts its address in the sender of each
    // message.
    QObject view;
    // When false, webView() returns null although the object above still exists, so a sender can
    // keep pointing at it.
    bool hasView = true;
    WebPlaybackDocumentGeneration generation;
    std::optional<qint64> pending;
    // Equals the documentID in the page messages; changing one without the other makes them
    // disagree.
    std::optional<qint64> committed = 42;
    std::optional<qint64> active;
    std::optional<double> navigationStartedAt;

    const PlaybackBridgeCoordinator *coordinator() const override { return currentCoordinator; }
    const QObject *webView() const override { return hasView ? &view : nullptr; }
    const WebPlaybackDocumentGeneration &documentGeneration() const override { return generation; }
    std::optional<qint64> pendingDocumentID() const override { return pending; }
    std::optional<qint64> committedDocumentID() const override { return committed; }
    std::optional<qint64> activeDocumentNavigationID() const override { return active; }
    std::optional<double> documentNavigationStartedAtMilliseconds() const override { return navigationStartedAt; }
    void confirmRouterNavigationIfNeeded(const std::optional<QString> &videoId) override
    {
        calls << QStringLiteral("router(%1)").arg(text(videoId));
    }
    void resumeReadyAdvertisementIfPresent() override { calls << QStringLiteral("resumeAd"); }

    // Commits documents until `current` owns playback.
    void commitUpTo(quint64 current)
    {
        // Runs the full reserve, start, commit sequence for each generation, and does nothing if
        // `current` is already reached. Document ids are separate and stay untouched.
        while (generation.currentGeneration < current) {
            const quint64 n = generation.reserveGeneration();
            generation.markNavigationStarted(n);
            generation.commitNavigation(n);
        }
    }
    // A new document load is under way.
    void beginLoad(double startedAt)
    {
        // Stops short of the commit that commitUpTo makes, so the load stays in progress. The
        // pending id is one above the committed one: 43 with the default 42, or 1 when nothing is
        // committed. The active navigation id is not set here.
        generation.markNavigationStarted(generation.reserveGeneration());
        navigationStartedAt = startedAt;
        pending = (committed ? *committed : 0) + 1;
    }
};

} // namespace tamro::testing
