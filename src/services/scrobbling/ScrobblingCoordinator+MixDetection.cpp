// Settling whether the tracked track is a mix, the durations that may be
// trusted for it, and the three timed checks that move it forward.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobblePlayerSource.h"

namespace tamro {

// Weighs the durations in order of trust. A positive song duration decides alone; otherwise any
// long value means a mix. A short player duration comes last, so it cannot hide a lower bound that
// already exceeds the threshold.
ScrobblingCoordinator::Verdict ScrobblingCoordinator::lengthVerdict(std::optional<double> songDuration,
                                                                    std::optional<double> playerDuration,
                                                                    std::optional<double> lowerBound)
{
    if (songDuration && *songDuration > 0)
        return *songDuration > longVideoThreshold ? Verdict::mix : Verdict::notMix;
    if (playerDuration && *playerDuration > longVideoThreshold)
        return Verdict::mix;
    if (lowerBound && *lowerBound > longVideoThreshold)
        return Verdict::mix;
    if (playerDuration && *playerDuration > 0)
        return Verdict::notMix;
    // Missing, zero or merely short lower bounds prove nothing, since the video may run on past
    // the last known time.
    return Verdict::noEvidence;
}

// Settles the track as a whole: the waits end, the playback recorded for a possible mix is
// dropped, and the whole-track plays held back so far are committed. A running parse is not
// stopped here, so callers deal with it first.
void ScrobblingCoordinator::resolveAsNotMix()
{
    m_mixDetectionState = MixDetectionState{MixDetectionState::Kind::notMix, std::nullopt};
    m_provisionalMixHistory = ProvisionalMixPlaybackHistory{};
    m_unknownDurationParseTask.cancel();
    m_unknownDurationParseTask = {};
    m_durationConfirmationTask.cancel();
    m_durationConfirmationTask = {};
    m_durationConfirmationCompleted = false;
    commitPendingWholeTrackScrobbles();
}

// Settles the track as a mix and credits the playback so far to its sub-tracks. Callers pass their
// own copy of the tracklist, not a reference into the state replaced here.
void ScrobblingCoordinator::resolveAsMix(const MixTracklist &tracklist)
{
    m_mixDetectionState = MixDetectionState{MixDetectionState::Kind::mix, tracklist};
    m_unknownDurationParseTask.cancel();
    m_unknownDurationParseTask = {};
    m_durationConfirmationTask.cancel();
    m_durationConfirmationTask = {};
    m_durationConfirmationCompleted = false;
    // A mix is never scrobbled as a whole.
    m_pendingWholeTrackPlays.clear();
    // Comes last, once the state already says mix: mixEntryLength uses the tracklist's effective
    // end times only in that state.
    consumeProvisionalPlayback(tracklist, m_trackedSong);
}

// Forces a decision when the track is being closed and no further duration can be waited for. Only
// a verdict of not a mix counts against it; without evidence, the tracklist that was found tips
// the balance.
void ScrobblingCoordinator::resolveAwaitingDurationForFinalization()
{
    if (m_mixDetectionState.kind != MixDetectionState::Kind::awaitingDuration)
        return;
    const MixTracklist tracklist = *m_mixDetectionState.tracklist;
    const std::optional<double> songDuration = m_trackedSong ? m_trackedSong->duration : std::nullopt;
    if (lengthVerdict(songDuration, m_trackedVideoDuration, tracklist.knownDurationLowerBound()) == Verdict::notMix)
        resolveAsNotMix();
    else
        resolveAsMix(tracklist);
}

// The player's duration counts only while its state names the same video; around a track change it
// could still belong to the previous one. Zero or less means not known.
std::optional<double> ScrobblingCoordinator::scopedPlayerDuration(const Song &song) const
{
    const std::optional<QString> videoId = m_player.playbackStateVideoId();
    const double duration = m_player.duration();
    if (videoId && *videoId == song.videoId && duration > 0)
        return duration;
    return std::nullopt;
}

// Prefers the duration recorded for the tracked video, then the song's own. Without a song, the
// recorded one applies only if no video is being tracked either.
std::optional<double> ScrobblingCoordinator::videoDuration(const std::optional<Song> &song) const
{
    // Compared in place: a playing mix asks every pass.
    const bool tracked = song ? m_currentTrackVideoId && *m_currentTrackVideoId == song->videoId
                              : !m_currentTrackVideoId;
    if (tracked && m_trackedVideoDuration)
        return m_trackedVideoDuration;
    if (song && song->duration && *song->duration > 0)
        return song->duration;
    return std::nullopt;
}

// Tells whether the player's state may be used for this song. After a track change a matching id
// may not be enough, as the state can be an old observation of the same video.
bool ScrobblingCoordinator::acceptPlaybackState(const Song &song)
{
    const std::optional<QString> videoId = m_player.playbackStateVideoId();
    if (!videoId || *videoId != song.videoId)
        return false;
    if (!m_requiredPlaybackStateSequence)
        return true;
    // With 12 required, observation 11 is refused; 12 passes and lifts the requirement, so later
    // calls check the id alone.
    if (m_player.playbackStateObservationSequence() < *m_requiredPlaybackStateSequence)
        return false;
    m_requiredPlaybackStateSequence.reset();
    return true;
}

// The common wait of the timed checks. True means the coordinator existed and was still on the
// same video in the same state when the wait ended; callers dereference self on the strength of
// that.
Task<bool> ScrobblingCoordinator::waitStillOn(QPointer<ScrobblingCoordinator> self,
                                              const Duration ScrobblingCoordinator::*delay, QString videoId,
                                              MixDetectionState::Kind kind)
{
    if (!self)
        co_return false;
    ClockRef clock(self->m_clock);
    // Read before suspending, and through a member pointer, so that callers need not touch a
    // coordinator that may be gone.
    const Duration wait = (*self).*delay;
    try {
        Task<void> pause = clock->sleep(wait);
        co_await pause;
    } catch (const CancellationError &) {
        co_return false;
    }
    co_return self && self->m_currentTrackVideoId == videoId && self->m_mixDetectionState.kind == kind;
}

void ScrobblingCoordinator::scheduleMixParseTimeout(const Song &song, const QString &videoId, qint64 generation)
{
    m_mixParseTimeoutTask = spawn(runMixParseTimeout(QPointer(this), song.title, videoId, generation));
}

Task<void> ScrobblingCoordinator::runMixParseTimeout(QPointer<ScrobblingCoordinator> self, QString title,
                                                     QString videoId, qint64 generation)
{
    Task<bool> waited = waitStillOn(self, &ScrobblingCoordinator::m_mixParseTimeout, videoId,
                                    MixDetectionState::Kind::parsing);
    const bool stillOn = co_await waited;
    // The same video may be in a later parse by now, which the state and id cannot show; the
    // generation can.
    if (!stillOn || self->m_mixParseGeneration != generation)
        co_return;
    // Comes first, so a monitor about to deliver its answer finds itself outdated.
    ++self->m_mixParseGeneration;
    // The task drops its own handle, leaving nothing recorded for a timeout that has done its
    // work.
    self->m_mixParseTimeoutTask = {};
    self->m_mixParseMonitorTask.cancel();
    self->m_mixParseMonitorTask = {};
    self->m_mixParseTask.cancel();
    self->m_mixParseTask = {};
    self->m_mixParseStartedWithoutDuration = false;
    scrobblelog::error("Mix parse timed out; resuming whole-track scrobbling");
    scrobblelog::debug("Mix parse timed out for %s", qUtf8Printable(title));
    self->resolveAsNotMix();
    self->pollPlayerState();
}

void ScrobblingCoordinator::scheduleUnknownDurationParse(const Song &song)
{
    if (!m_hasParser)
        return;
    m_unknownDurationParseTask = spawn(runUnknownDurationParse(QPointer(this), song.videoId));
}

// Parses a track whose duration has stayed unknown for the whole delay. The duration is read again
// afterwards, since it may have arrived in the meantime.
Task<void> ScrobblingCoordinator::runUnknownDurationParse(QPointer<ScrobblingCoordinator> self, QString videoId)
{
    Task<bool> waited = waitStillOn(self, &ScrobblingCoordinator::m_unknownDurationParseDelay, videoId,
                                    MixDetectionState::Kind::unresolved);
    const bool stillOn = co_await waited;
    if (!stillOn || isCancelled() || !self->m_mixTracklistParser || !self->m_trackedSong)
        co_return;
    if (self->m_requiredPlaybackStateSequence) {
        // The resolution schedules a new check once the player confirms the track.
        self->m_unknownDurationParseTask = {};
        co_return;
    }
    const Song song = *self->m_trackedSong;
    const std::optional<double> duration = song.duration;
    // Still unknown, so the parse is marked as started without a duration and a tracklist it finds
    // may need confirming.
    if (!duration || *duration <= 0) {
        self->startMixParse(song, self->m_mixTracklistParser.data(), true);
    } else if (*duration > longVideoThreshold) {
        self->startMixParse(song, self->m_mixTracklistParser.data(), false);
    } else {
        self->resolveAsNotMix();
        self->pollPlayerState();
    }
}

void ScrobblingCoordinator::scheduleAwaitingDurationConfirmation(const Song &song)
{
    m_durationConfirmationTask =
        spawn(runDurationConfirmation(QPointer(this), song.videoId, song.title, song.artistsDisplay()));
}

// Gives the player one more delay to supply a duration, then decides with what there is.
Task<void> ScrobblingCoordinator::runDurationConfirmation(QPointer<ScrobblingCoordinator> self, QString videoId,
                                                          QString title, QString artist)
{
    Task<bool> waited = waitStillOn(self, &ScrobblingCoordinator::m_unknownDurationParseDelay, videoId,
                                    MixDetectionState::Kind::awaitingDuration);
    const bool stillOn = co_await waited;
    if (!stillOn || isCancelled())
        co_return;
    const std::optional<Song> current = self->m_player.currentTrack();
    if (!current)
        co_return;
    // A changed title or artist leaves the task recorded: no further
    // confirmation for this track.
    if (current->videoId != videoId || current->title != title || current->artistsDisplay() != artist)
        co_return;
    self->m_durationConfirmationTask = {};
    // Set before deciding. If nothing settles the track now, it stays set, so later passes start
    // no new wait and may accept the lower bound; either resolution clears it.
    self->m_durationConfirmationCompleted = true;
    // The wait has just confirmed the awaiting state, which always holds a tracklist. Copied
    // because resolving replaces that state.
    const MixTracklist tracklist = *self->m_mixDetectionState.tracklist;
    const std::optional<double> songDuration = current->duration;
    if (songDuration && *songDuration > 0) {
        if (*songDuration > longVideoThreshold)
            self->resolveAsMix(tracklist);
        else
            self->resolveAsNotMix();
    } else {
        // Never settled as not a mix from the player's duration alone.
        const std::optional<double> player = self->scopedPlayerDuration(*current);
        const std::optional<double> lowerBound = tracklist.knownDurationLowerBound();
        // If neither value is long, the state stays as it is and later passes or the finalization
        // decide.
        if ((player && *player > longVideoThreshold) || (lowerBound && *lowerBound > longVideoThreshold))
            self->resolveAsMix(tracklist);
    }
    self->pollPlayerState();
}

} // namespace tamro
