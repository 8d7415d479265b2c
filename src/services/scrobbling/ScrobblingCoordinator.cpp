/*
 * Turns changes in player state into scrobbles and now-playing announcements. Signals from the
 * player and the services are merged into queued passes of pollPlayerState(), which spots track
 * changes, adds up listening time and acts on whether the track is a mix, an ordinary track or
 * still undecided. Plays that qualify go to the queue, which is flushed after a delay. Monitoring
 * must be started before signals have any effect, and generation counters make work posted under
 * an earlier monitoring period harmless.
 */
#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/settings/ScrobblingSettingsProviding.h"

#include <QMetaObject>

namespace tamro {

namespace {

// The services are not owned here; a guarded pointer reads as null once its service is destroyed.
QList<QPointer<ScrobbleService>> guarded(const QList<ScrobbleService *> &services)
{
    QList<QPointer<ScrobbleService>> result;
    for (ScrobbleService *service : services)
        result.append(service);
    return result;
}

} // namespace

// Player, settings, queue and clock are held by reference and must stay valid while the
// coordinator uses them. Nothing is polled until startMonitoring().
ScrobblingCoordinator::ScrobblingCoordinator(ScrobblePlayerSource &player, ScrobblingSettingsProviding &settings,
                                             QList<ScrobbleService *> services, ScrobbleQueue &queue,
                                             MixTracklistParser *mixTracklistParser,
                                             Duration unknownDurationParseDelay, Duration mixParseTimeout,
                                             Clock &clock, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_settings(settings)
    , m_services(guarded(services))
    , m_queue(queue)
    , m_mixTracklistParser(mixTracklistParser)
    , m_hasParser(mixTracklistParser != nullptr)
    , m_unknownDurationParseDelay(unknownDurationParseDelay)
    , m_mixParseTimeout(mixParseTimeout)
    , m_clock(clock)
{
    // The connections stay; the monitoring generation decides whether a
    // change still leads to a pass.
    m_player.observe(this, [this] { observationFired(false, m_monitoringGeneration); });
    // The lambda reads the generation when the signal fires, not when it is connected, so one
    // connection serves repeated starts and stops.
    for (ScrobbleService *service : services)
        connect(service, &ScrobbleService::authStateChanged, this,
                [this] { observationFired(true, m_monitoringGeneration); });
}

// Cancels running work but finalizes nothing. Listening not yet queued is kept only if
// stopMonitoring(true) or prepareForTermination() ran first.
ScrobblingCoordinator::~ScrobblingCoordinator()
{
    ++m_monitoringGeneration;
    ++m_flushTaskGeneration;
    ++m_mixParseGeneration;
    m_flushTask.cancel();
    m_mixParseMonitorTask.cancel();
    m_mixParseTimeoutTask.cancel();
    m_mixParseTask.cancel();
    m_unknownDurationParseTask.cancel();
    m_durationConfirmationTask.cancel();
    for (const PendingMixFinalization &pending : std::as_const(m_pendingMixFinalizations)) {
        pending.finalizationTask.cancel();
        pending.parseTask.cancel();
    }
    for (const TaskHandle<void> &task : std::as_const(m_nowPlayingTasks))
        task.cancel();
}

// Takes the same route as a change of login state: a poll followed by a queue flush.
void ScrobblingCoordinator::notifyEnabledServicesChanged()
{
    observationFired(true, m_monitoringGeneration);
}

// Merges a burst of signals into one pass per kind. Ten player changes before the event loop runs
// again lead to a single poll.
void ScrobblingCoordinator::observationFired(bool eligibility, qint64 generation)
{
    if (!m_isMonitoring)
        return;
    // The two kinds have separate slots because an eligibility pass also schedules a flush; a
    // waiting player pass must not swallow it.
    std::optional<qint64> &posted = eligibility ? m_eligibilityPassPosted : m_playerPassPosted;
    // Comparing generations, not just presence, matters after a restart. A pass posted under
    // generation 4 does not block a new one under 6, since stopping and starting each raise the
    // number by one.
    if (posted == generation)
        return;
    posted = generation;
    // Queued delivery runs the pass from the event loop, outside the signal that caused it. With
    // this as context object, Qt drops the call if the coordinator is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, eligibility, generation] {
            std::optional<qint64> &posted = eligibility ? m_eligibilityPassPosted : m_playerPassPosted;
            // Cleared before polling, so a change signalled during the pass can post another. A
            // stale pass leaves the slot of a newer generation alone.
            if (posted == generation)
                posted.reset();
            if (!m_isMonitoring || m_monitoringGeneration != generation)
                return;
            pollPlayerState();
            if (eligibility)
                scheduleQueueFlushIfNeeded(flushDelay);
        },
        Qt::QueuedConnection);
}

// A second call while monitoring does nothing. The immediate poll picks up a track that is already
// playing, without waiting for a signal.
void ScrobblingCoordinator::startMonitoring()
{
    if (m_isMonitoring)
        return;
    m_isMonitoring = true;
    ++m_monitoringGeneration;
    scrobblelog::info("Scrobbling coordinator started monitoring");
    pollPlayerState();
    scheduleQueueFlushIfNeeded(flushDelay);
}

void ScrobblingCoordinator::stopMonitoring(bool finalizeCurrentTrack)
{
    // Must precede the cancellations below: finalizing may detach a running parse, which would
    // otherwise be cancelled with its listening uncredited. The parameter hides the method of the
    // same name, hence the explicit this.
    if (finalizeCurrentTrack)
        this->finalizeCurrentTrack();
    ++m_monitoringGeneration;
    ++m_flushTaskGeneration;
    m_flushTask.cancel();
    m_flushTask = {};
    cancelMixTracklistFetch();
    // The parse has just been cancelled, so staying in this state would mean waiting for a result
    // that never comes. Other states are kept when the track is not finalized.
    if (m_mixDetectionState.kind == MixDetectionState::Kind::parsing)
        m_mixDetectionState = MixDetectionState{};
    cancelNowPlayingTasks();
    m_isMonitoring = false;
    scrobblelog::info("Scrobbling coordinator stopped monitoring");
}

// Uses wall time because the values become scrobble timestamps; 1500 ms gives 1.5.
double ScrobblingCoordinator::nowSeconds() const
{
    return m_clock.wallMilliseconds() / 1000.0;
}

PlaybackScrobbleTracker ScrobblingCoordinator::newTracker(double progress) const
{
    return PlaybackScrobbleTracker::starting(nowSeconds(), progress);
}

// Built from the settings on each call, so a changed threshold applies from the next check. Mix
// callers pass true, since the length of a sub-track may be unknown; whole-track callers pass
// false.
PlaybackScrobbleTracker::Thresholds ScrobblingCoordinator::thresholds(bool allowsUnknownDuration) const
{
    PlaybackScrobbleTracker::Thresholds result;
    result.percent = m_settings.scrobblePercentThreshold();
    result.minSeconds = m_settings.scrobbleMinSeconds();
    result.minScrobbleDuration = minScrobbleDuration;
    result.allowsUnknownDuration = allowsUnknownDuration;
    return result;
}

// One pass: settle a track change, refresh the duration, look for a restart, advance mix
// detection, then account for the listening according to the resulting state.
void ScrobblingCoordinator::pollPlayerState()
{
    using Kind = MixDetectionState::Kind;
    // With no enabled and connected service the whole pass is skipped, so no listening is
    // accumulated meanwhile.
    if (!hasAnyEnabledConnectedService())
        return;
    const std::optional<Song> current = m_player.currentTrack();
    const bool playing = m_player.isPlaying();
    const double progress = m_player.progress();

    if (!current) {
        if (m_currentTrackVideoId)
            finalizeCurrentTrack();
        return;
    }
    const Song &song = *current;
    if (!m_currentTrackVideoId || *m_currentTrackVideoId != song.videoId) {
        finalizeCurrentTrack();
        startTrackingNewTrack(song, std::nullopt);
    } else if (m_currentTrackTitle != song.title || m_currentTrackArtist != song.artistsDisplay()) {
        // Same video id but different title or artist: treated as a new track, though the player's
        // state may still describe the old one. If the last observation was number 17, state from
        // number 18 on is required. The first branch needs no such wait.
        const qint64 required = m_player.playbackStateObservationSequence() + 1;
        finalizeCurrentTrack();
        startTrackingNewTrack(song, required);
    }

    // Until the player state is accepted, the pass stops here, so a stale position is not credited
    // to the new song.
    if (!acceptPlaybackState(song))
        return;
    // The duration is updated first because the recheck of the captured play depends on it.
    updateTrackedVideoDuration(song);
    revalidatePendingWholeTrackLatchIfNeeded();

    // Back more than 5 s after the play was scrobbled: a new play.
    if (m_trackTracker && m_trackTracker->hasScrobbled && progress < m_trackTracker->lastProgress - 5) {
        // With the last position at 180 s, 174 s starts a new play and 176 s does not. An
        // undecided track just swaps its tracker, keeping its parse and history; an ordinary one
        // is finalized and tracked afresh. A mix is left to handleMixPlayback().
        if (m_mixDetectionState.isUndecided()) {
            refreshPendingWholeTrackPlay(*m_trackTracker);
            m_trackTracker = newTracker(progress);
        } else if (m_mixDetectionState.kind == Kind::notMix) {
            finalizeCurrentTrack();
            startTrackingNewTrack(song, std::nullopt);
        }
    }

    // May change the state, so it has to run before the switch.
    resolveMixDetection(song);
    switch (m_mixDetectionState.kind) {
    case Kind::unresolved:
    case Kind::parsing:
    case Kind::awaitingDuration:
        accumulateWholeTrack(progress, playing, true);
        // Comes after accumulating, so the time from this pass counts toward the capture.
        capturePendingWholeTrackScrobbleIfNeeded(song);
        // Announcing an undecided track could name a whole mix as one song. It is therefore held
        // back until the duration check has completed without settling the matter.
        if (m_mixDetectionState.kind == Kind::awaitingDuration && m_durationConfirmationCompleted && m_trackTracker
            && !m_trackTracker->hasSentNowPlaying && playing)
            sendNowPlaying(song);
        break;
    case Kind::mix: {
        // No copy: nothing a pass calls replaces the detection state, and a
        // playing mix passes several times a second.
        const MixTracklist &tracklist = *m_mixDetectionState.tracklist;
        // Must run before live handling, so that the ids already scrobbled and the open credit are
        // in place when the current entry is examined.
        consumeProvisionalPlayback(tracklist, m_trackedSong);
        handleMixPlayback(song, tracklist, progress, playing);
        break;
    }
    case Kind::notMix:
        // No provisional segments are needed once the track is known not to be a mix.
        accumulateWholeTrack(progress, playing, false);
        if (m_trackTracker && !m_trackTracker->hasSentNowPlaying && playing)
            sendNowPlaying(song);
        if (m_trackTracker && !m_trackTracker->hasScrobbled && m_trackedVideoDuration)
            checkScrobbleThreshold(song, *m_trackedVideoDuration);
        break;
    }
}

// Overwrites the tracked state without settling it, so the previous track has to be finalized
// first. The new tracker starts at the current position, which need not be zero.
void ScrobblingCoordinator::startTrackingNewTrack(const Song &song, std::optional<qint64> requiredPlaybackStateSequence)
{
    m_currentTrackVideoId = song.videoId;
    m_currentTrackTitle = song.title;
    m_currentTrackArtist = song.artistsDisplay();
    m_trackedSong = song;
    m_trackTracker = newTracker(m_player.progress());
    m_requiredPlaybackStateSequence = requiredPlaybackStateSequence;
    m_pendingWholeTrackPlays.clear();
    m_trackedVideoDuration.reset();
    if (song.duration && *song.duration > 0)
        m_trackedVideoDuration = *song.duration;
    // With a required sequence the player's duration still belongs to the
    // previous item.
    if (!requiredPlaybackStateSequence)
        updateTrackedVideoDuration(song);
    m_mixDetectionState = MixDetectionState{};
    m_currentMixEntry.reset();
    m_mixEntryTracker.reset();
    m_provisionalCurrentMixCredit.reset();
    m_mixEntryScrobbledIds.clear();
    m_provisionalMixHistory = ProvisionalMixPlaybackHistory{};
    m_durationConfirmationCompleted = false;
    m_mixParseStartedWithoutDuration = false;
    // Runs after the resets, so it works from the new track's state and not from leftovers of the
    // previous one.
    scheduleUnknownDurationParse(song);
    scrobblelog::debug("Started tracking: %s by %s", qUtf8Printable(song.title),
                       qUtf8Printable(song.artistsDisplay()));
}

// The song's own length wins. The player's is a substitute, used when it is positive and its state
// belongs to the same video; if neither is available, the value already held stays.
void ScrobblingCoordinator::updateTrackedVideoDuration(const Song &song)
{
    if (song.duration && *song.duration > 0) {
        m_trackedVideoDuration = *song.duration;
        return;
    }
    const std::optional<QString> playbackVideoId = m_player.playbackStateVideoId();
    if (playbackVideoId && *playbackVideoId == song.videoId && m_player.duration() > 0)
        m_trackedVideoDuration = m_player.duration();
}

} // namespace tamro
