// The mix decision step of every pass, the tracklist parse with its monitor,
// and the following of sub-tracks once the track is a mix.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobbleQueue.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

// For log lines only; the scrobble itself falls back to the song's artists. Callers use
// constData() within the same statement, while the temporary is alive.
QByteArray entryArtist(const MixTrackEntry &entry)
{
    return entry.artist ? entry.artist->toUtf8() : QByteArrayLiteral("?");
}

// Zero and negative lengths are treated like a missing one, so they never pass for a short track.
bool positive(const std::optional<double> &value)
{
    return value && *value > 0;
}

} // namespace

// Moves the decision one step further with what is known at this pass. The song's own duration can
// settle it either way, while the player's can only speak for a mix, since a short value from the
// player may not be the final one.
void ScrobblingCoordinator::resolveMixDetection(const Song &song)
{
    using Kind = MixDetectionState::Kind;
    const std::optional<double> own = positive(song.duration) ? song.duration : std::nullopt;
    const std::optional<double> duration = own ? own : scopedPlayerDuration(song);
    switch (m_mixDetectionState.kind) {
    case Kind::mix:
    case Kind::notMix:
        // Both outcomes are final here; a later change of duration does not reopen them.
        return;
    case Kind::unresolved:
        if (!m_mixTracklistParser) {
            // Without a parser no tracklist can be had, so there is nothing to wait for.
            resolveAsNotMix();
        } else if (!duration || !own) {
            // A short player duration alone does not settle the track.
            if (duration && *duration > longVideoThreshold)
                startMixParse(song, m_mixTracklistParser.data(), true);
            else if (!m_unknownDurationParseTask.isValid())
                scheduleUnknownDurationParse(song);
        } else if (*duration > longVideoThreshold) {
            // The song's own duration is already long, so the parse result will need no
            // confirmation.
            startMixParse(song, m_mixTracklistParser.data(), false);
        } else {
            // A duration exactly at the threshold still counts as short.
            resolveAsNotMix();
        }
        return;
    case Kind::parsing:
        // The duration may arrive while the parse runs. A short one makes the parse pointless, a
        // long one removes the need to confirm its result, and zero changes nothing.
        if (song.duration) {
            if (*song.duration > 0 && *song.duration <= longVideoThreshold) {
                // The fetch is cancelled first, so that an answer already on its way carries an
                // old generation and cannot overturn the decision.
                cancelMixTracklistFetch();
                resolveAsNotMix();
            } else if (*song.duration > longVideoThreshold) {
                m_mixParseStartedWithoutDuration = false;
            }
        }
        return;
    case Kind::awaitingDuration: {
        // A copy, because resolving replaces the state that owns the tracklist. The state is
        // entered only with a tracklist set, which makes the dereference valid.
        const MixTracklist tracklist = *m_mixDetectionState.tracklist;
        const std::optional<double> player = scopedPlayerDuration(song);
        const std::optional<double> lowerBound = tracklist.knownDurationLowerBound();
        // Evidence is tried from strongest to weakest: the song's duration decides both ways, a
        // long player duration decides for a mix, and the tracklist's lower bound counts only
        // after the confirmation delay has given a real duration time to arrive.
        if (own) {
            if (*own > longVideoThreshold)
                resolveAsMix(tracklist);
            else
                resolveAsNotMix();
        } else if (player && *player > longVideoThreshold) {
            resolveAsMix(tracklist);
        } else if (m_durationConfirmationCompleted && lowerBound && *lowerBound > longVideoThreshold) {
            resolveAsMix(tracklist);
        } else if (!m_durationConfirmationCompleted && !m_durationConfirmationTask.isValid()) {
            // One confirmation at a time, and none after it has completed; otherwise each pass
            // would start another.
            scheduleAwaitingDurationConfirmation(song);
        }
        return;
    }
    }
}

// Starts three tasks for one parse: the parse itself, its timeout and the monitor that applies the
// answer. It acts only from the unresolved state, so a running parse is never doubled.
void ScrobblingCoordinator::startMixParse(const Song &song, MixTracklistParser *parser, bool startedWithoutDuration)
{
    if (m_mixDetectionState.kind != MixDetectionState::Kind::unresolved || !parser)
        return;
    // This may be the very task making the call; it has nothing left to do afterwards.
    m_unknownDurationParseTask.cancel();
    m_unknownDurationParseTask = {};
    // State, flag and generation are all set before anything is spawned, so the tasks find them in
    // place however soon they run.
    m_mixDetectionState = MixDetectionState{MixDetectionState::Kind::parsing, std::nullopt};
    m_mixParseStartedWithoutDuration = startedWithoutDuration;
    // Identifies this parse. The monitor and the timeout compare it after waiting and give up if
    // another parse or a cancellation has raised it.
    const qint64 generation = ++m_mixParseGeneration;
    const QString videoId = song.videoId;
    QPointer<MixTracklistParser> guardedParser(parser);
    m_mixParseTask = spawn([guardedParser, videoId]() -> Task<std::optional<MixTracklist>> {
        if (!guardedParser)
            co_return std::nullopt;
        std::optional<MixTracklist> result = co_await guardedParser->parseTracklist(videoId);
        co_return result;
    });
    scheduleMixParseTimeout(song, videoId, generation);
    m_mixParseMonitorTask = spawn(monitorMixParse(QPointer(this), m_mixParseTask, generation, videoId, song));
}

// Waits for the parse and passes its answer on, provided the answer still concerns the current
// track.
Task<void> ScrobblingCoordinator::monitorMixParse(QPointer<ScrobblingCoordinator> self,
                                                  TaskHandle<std::optional<MixTracklist>> parse, qint64 generation,
                                                  QString videoId, Song song)
{
    std::optional<MixTracklist> result;
    try {
        std::optional<MixTracklist> answer = co_await awaitUnlessCancelled(parse);
        result = std::move(answer);
    } catch (...) {
        // A failed parse decides nothing here: the state stays at parsing, and the timeout later
        // settles the track as not a mix.
        co_return;
    }
    // The video id alone would not do: the same video can be parsed again, and only the generation
    // tells the two parses apart.
    if (!self || isCancelled() || self->m_mixParseGeneration != generation || self->m_currentTrackVideoId != videoId)
        co_return;
    self->applyMixParseResult(std::move(result), videoId, song);
}

// Turns the answer into a decision, then polls so that the decision takes effect at once. An empty
// answer or a tracklist that is not a mix gives the same outcome, not a mix.
void ScrobblingCoordinator::applyMixParseResult(std::optional<MixTracklist> result, const QString &videoId,
                                                const Song &song)
{
    // The answer has come in time, so the timeout must not overrule it later.
    m_mixParseTimeoutTask.cancel();
    m_mixParseTimeoutTask = {};
    const std::optional<Song> current = m_player.currentTrack();
    if (!current)
        return;
    // Title and artists are compared as well, because the player can show different details under
    // the same video id.
    if (current->videoId != videoId || current->title != song.title
        || current->artistsDisplay() != song.artistsDisplay()) {
        // No longer the track that was parsed.
        m_mixParseMonitorTask = {};
        if (!deferPendingRegularTrackFinalizationIfNeeded())
            cancelMixTracklistFetch();
        pollPlayerState();
        return;
    }
    m_mixParseTask = {};
    m_mixParseMonitorTask = {};
    // Refreshed before any decision, since resolveAsMix hands the tracked song on when it credits
    // the playback so far.
    m_trackedSong = *current;
    updateTrackedVideoDuration(*current);
    // A short duration from the song itself outweighs any tracklist that was found.
    if (positive(current->duration) && *current->duration <= longVideoThreshold) {
        m_mixParseStartedWithoutDuration = false;
        resolveAsNotMix();
        pollPlayerState();
        return;
    }
    // Confirmation is needed when the parse began without a song duration, there is still none,
    // and the player reports nothing or a short value. A long player duration is enough to skip
    // it.
    bool needsConfirmation = false;
    if (m_mixParseStartedWithoutDuration && !positive(current->duration)) {
        const std::optional<double> player = scopedPlayerDuration(*current);
        needsConfirmation = !player || *player <= longVideoThreshold;
    }
    m_mixParseStartedWithoutDuration = false;
    if (result && result->isMix()) {
        if (needsConfirmation) {
            m_mixDetectionState = MixDetectionState{MixDetectionState::Kind::awaitingDuration, *result};
            // Each wait for a duration begins with its confirmation still to come, so the lower
            // bound is not used too early.
            m_durationConfirmationCompleted = false;
        } else {
            resolveAsMix(*result);
        }
        scrobblelog::info("Mix tracklist loaded: %lld sub-tracks", qlonglong(result->entries().size()));
        scrobblelog::debug("Mix tracklist is for %s", qUtf8Printable(song.title));
    } else {
        resolveAsNotMix();
    }
    pollPlayerState();
}

// Ends all work on the mix question but leaves the detection state as it is; a caller that wants a
// decision makes it afterwards.
void ScrobblingCoordinator::cancelMixTracklistFetch()
{
    // Raised before the cancelling, so a task that has already finished waiting is turned away
    // too.
    ++m_mixParseGeneration;
    for (TaskHandle<void> *task :
         {&m_unknownDurationParseTask, &m_durationConfirmationTask, &m_mixParseMonitorTask, &m_mixParseTimeoutTask}) {
        task->cancel();
        *task = {};
    }
    m_mixParseTask.cancel();
    m_mixParseTask = {};
    m_durationConfirmationCompleted = false;
    m_mixParseStartedWithoutDuration = false;
}

// Length in seconds, or nothing when no end is known. The result is not checked for sign, so
// callers must filter out zero and negative values.
std::optional<double> ScrobblingCoordinator::mixEntryLength(const MixTrackEntry &entry,
                                                            const std::optional<Song> &song) const
{
    if (m_mixDetectionState.kind == MixDetectionState::Kind::mix && m_mixDetectionState.tracklist) {
        const std::optional<double> end =
            m_mixDetectionState.tracklist->effectiveEndTime(entry, videoDuration(song));
        if (!end)
            return std::nullopt;
        // An entry from 600 s with an effective end at 840 s gives 240 s.
        return *end - entry.startTime;
    }
    if (!entry.endTime)
        return std::nullopt;
    return *entry.endTime - entry.startTime;
}

// Follows the position through the tracklist: closes the old sub-track when the entry under it
// changes, opens the new one, then counts the sample and checks whether to announce or scrobble.
void ScrobblingCoordinator::handleMixPlayback(const Song &track, const MixTracklist &tracklist, double progress,
                                              bool isPlaying)
{
    // Points into the tracklist, which outlives the pass.
    const qsizetype at = tracklist.indexAt(progress);
    // A negative index means the position lies in no entry; the old sub-track is then closed and
    // no new one is opened.
    const MixTrackEntry *entry = at < 0 ? nullptr : &tracklist.entries().at(at);
    // Compared by id, so two positions without an entry count as no change.
    const std::optional<QUuid> entryId = entry ? std::optional(entry->id) : std::nullopt;
    const std::optional<QUuid> currentId = m_currentMixEntry ? std::optional(m_currentMixEntry->id) : std::nullopt;
    if (entryId != currentId) {
        if (m_currentMixEntry) {
            // A copy, because finalizeMixEntry resets the member while still being handed the
            // entry.
            const MixTrackEntry old = *m_currentMixEntry;
            const std::optional<double> end = tracklist.effectiveEndTime(old, videoDuration(track));
            if (end && m_mixEntryTracker && progress >= *end) {
                // With an end at 300 s, a step from 299.5 to 300.5 credits the old entry up to 300
                // only. Steps of 2 s or more look like a seek and earn nothing.
                const double step = progress - m_mixEntryTracker->lastProgress;
                // An ordinary step across the boundary: credit up to it.
                if (step > 0 && step < 2)
                    m_mixEntryTracker->accumulate(*end, isPlaying, nowSeconds());
            }
            // Must run before the new entry starts, as both use the same tracker and the old one
            // may still qualify now.
            finalizeMixEntry(old, track);
        }
        if (entry)
            startMixEntry(*entry, progress);
        else
            m_currentMixEntry.reset();
    }
    // The entry just started is the current one too: its first sample counts.
    if (!entry || !m_mixEntryTracker)
        return;
    PlaybackScrobbleTracker &tracker = *m_mixEntryTracker;
    // A jump of more than 5 s in either direction is a seek, and the skipped stretch must not
    // count as listening.
    if (std::abs(progress - tracker.lastProgress) > 5) {
        // For a scrobbled entry starting at 600 s, a jump from 780 to 603 is a replay and may
        // scrobble again. A jump to 650 is a plain seek: the listened time is cleared but the
        // scrobbled mark stays, so no second scrobble follows.
        if (tracker.hasScrobbled && progress < tracker.lastProgress - 5 && progress <= entry->startTime + 5) {
            m_mixEntryScrobbledIds.remove(entry->id);
            tracker = newTracker(progress);
            scrobblelog::debug("Mix replay detected at %.1fs for sub-track '%s'", progress,
                               qUtf8Printable(entry->title));
        } else {
            tracker.accumulatedPlayTime = 0;
            scrobblelog::debug("Mix seek detected at %.1fs, resetting sub-track accumulation for '%s'", progress,
                               qUtf8Printable(entry->title));
        }
    }
    tracker.accumulate(progress, isPlaying, nowSeconds());
    if (!m_mixEntryTracker->hasSentNowPlaying && isPlaying)
        sendMixNowPlaying(*entry, track);
    if (m_mixEntryTracker && !m_mixEntryTracker->hasScrobbled)
        checkMixEntryScrobbleThreshold(*entry, track);
}

// Sets up the tracker for an entry, taking over time gathered before the track was known to be a
// mix.
void ScrobblingCoordinator::startMixEntry(const MixTrackEntry &entry, double progress)
{
    m_currentMixEntry = entry;
    std::optional<CurrentMixCredit> credit = std::move(m_provisionalCurrentMixCredit);
    // Moving from an optional leaves it engaged, so it is emptied explicitly; the credit must be
    // used once at most.
    m_provisionalCurrentMixCredit.reset();
    // The credit belongs to one entry and is dropped if another one starts first.
    if (credit && credit->entryId != entry.id)
        credit.reset();
    // Entering within the first 5 s counts as a new play: for a start at 600 s, position 604
    // clears the old mark and 700 keeps it. This comes before the credit is applied, which may set
    // the mark again.
    if (m_mixEntryScrobbledIds.contains(entry.id) && progress <= entry.startTime + 5)
        m_mixEntryScrobbledIds.remove(entry.id);
    PlaybackScrobbleTracker tracker = newTracker(progress);
    if (credit) {
        // Keeps the original start, so the scrobble carries the time the play really began.
        if (credit->credit.startTime)
            tracker.startTime = *credit->credit.startTime;
        tracker.accumulatedPlayTime = std::max(0.0, credit->credit.accumulatedPlayTime);
        if (credit->credit.hasScrobbled) {
            tracker.hasScrobbled = true;
            m_mixEntryScrobbledIds.insert(entry.id);
        }
    }
    if (m_mixEntryScrobbledIds.contains(entry.id))
        tracker.hasScrobbled = true;
    m_mixEntryTracker = tracker;
    scrobblelog::debug("Mix sub-track started: %s - %s at %.1fs", entryArtist(entry).constData(),
                       qUtf8Printable(entry.title), entry.startTime);
}

// Gives the entry a last chance to scrobble before its tracker is discarded. The entry passed in
// must not be the member itself, which is reset here.
void ScrobblingCoordinator::finalizeMixEntry(const MixTrackEntry &entry, const std::optional<Song> &song)
{
    if (m_mixEntryTracker && !m_mixEntryTracker->hasScrobbled)
        checkMixEntryScrobbleThreshold(entry, song);
    scrobblelog::debug("Mix sub-track finalized: %s - %s (accumulated: %.1fs, scrobbled: %d)",
                       entryArtist(entry).constData(), qUtf8Printable(entry.title),
                       m_mixEntryTracker ? m_mixEntryTracker->accumulatedPlayTime : 0.0,
                       m_mixEntryTracker ? int(m_mixEntryTracker->hasScrobbled) : 0);
    m_currentMixEntry.reset();
    m_mixEntryTracker.reset();
}

// Queues the sub-track once enough of it has been heard, and marks it so that later passes leave
// it alone.
void ScrobblingCoordinator::checkMixEntryScrobbleThreshold(const MixTrackEntry &entry, const std::optional<Song> &song)
{
    if (!m_mixEntryTracker)
        return;
    const std::optional<double> length = mixEntryLength(entry, song);
    const double listened = m_mixEntryTracker->accumulatedPlayTime;
    // An entry without a usable length qualifies by the minimum seconds alone.
    const std::optional<double> usable = positive(length) ? length : std::nullopt;
    if (!thresholds(true).qualifies(listened, usable))
        return;
    // Marked in both places: the tracker covers the current stay in the entry, the id set covers
    // coming back to it midway.
    m_mixEntryTracker->hasScrobbled = true;
    m_mixEntryScrobbledIds.insert(entry.id);
    // The entry's own artist comes first, then the artists of the whole video, then a fixed text.
    QString artist = entry.artist.value_or(song ? song->artistsDisplay() : QStringLiteral("Unknown Artist"));
    std::optional<QString> videoId;
    if (song)
        videoId = song->videoId;
    m_queue.enqueue(ScrobbleTrack::make(entry.title, std::move(artist), std::nullopt, usable,
                                        m_mixEntryTracker->startTime, videoId));
    // Follows the enqueue because scheduling does nothing on an empty queue.
    scheduleQueueFlushIfNeeded(flushDelay);
    scrobblelog::info("Mix scrobble (accumulated: %.1fs)", listened);
    scrobblelog::debug("Mix scrobble: %s - %s", entryArtist(entry).constData(), qUtf8Printable(entry.title));
}

} // namespace tamro
