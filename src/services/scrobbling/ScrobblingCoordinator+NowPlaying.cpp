// Now-playing announcements: once per play, best effort, never retried; a
// newer announcement or the end of the track cancels one still in flight.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobbleService.h"

namespace tamro {

// Without a tracker there is no play to announce, so the call does nothing. The timestamp is the
// play's start, not the moment of sending.
void ScrobblingCoordinator::sendNowPlaying(const Song &song)
{
    if (!m_trackTracker)
        return;
    // Raised before any request runs, so later passes of pollPlayerState() skip this play even if
    // the services fail to take it.
    m_trackTracker->hasSentNowPlaying = true;
    fanOutNowPlaying(wholeTrackRecord(song, song.duration, m_trackTracker->startTime), false);
}

void ScrobblingCoordinator::sendMixNowPlaying(const MixTrackEntry &entry, const Song &song)
{
    if (!m_mixEntryTracker)
        return;
    m_mixEntryTracker->hasSentNowPlaying = true;
    // A sub-track with no artist of its own falls back to the song's artists. It carries no album,
    // and its video id is that of the whole mix.
    fanOutNowPlaying(ScrobbleTrack::make(entry.title, entry.artist.value_or(song.artistsDisplay()), std::nullopt,
                                         mixEntryLength(entry, song), m_mixEntryTracker->startTime, song.videoId),
                     true);
}

void ScrobblingCoordinator::fanOutNowPlaying(const ScrobbleTrack &record, bool mix)
{
    // Must come before the loop, or the handles appended below would be cancelled too.
    cancelNowPlayingTasks();
    for (ScrobbleService *service : enabledConnectedServices())
        m_nowPlayingTasks.append(spawn(announce(QPointer(this), QPointer(service), record, mix)));
}

// Song data and guarded pointers are taken by value because the coroutine can outlive the call
// that spawned it.
Task<void> ScrobblingCoordinator::announce(QPointer<ScrobblingCoordinator> self, QPointer<ScrobbleService> service,
                                           ScrobbleTrack record, bool mix)
{
    if (!self || !service)
        co_return;
    // Read before the await, since the service may be gone by the time a failure is logged.
    const QString name = service->serviceName();
    // Cancellation is swallowed silently because a newer announcement causes it routinely; other
    // errors stop here as debug lines.
    try {
        co_await service->updateNowPlaying(record);
    } catch (const CancellationError &) {
    } catch (...) {
        const QString description = scrobbleErrorDescription(std::current_exception());
        if (mix)
            scrobblelog::debug("Mix now playing failed for %s (non-critical): %s", qUtf8Printable(name),
                               qUtf8Printable(description));
        else
            scrobblelog::debug("Now playing update failed for %s (non-critical): %s", qUtf8Printable(name),
                               qUtf8Printable(description));
    }
}

void ScrobblingCoordinator::cancelNowPlayingTasks()
{
    for (const TaskHandle<void> &task : std::as_const(m_nowPlayingTasks))
        task.cancel();
    m_nowPlayingTasks.clear();
}

} // namespace tamro
