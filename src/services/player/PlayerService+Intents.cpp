#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

bool isPresentAndFinite(std::optional<double> value)
{
    return value && std::isfinite(*value);
}

} // namespace

MusicPlaybackIntent PlayerService::beginMusicPlaybackIntent(std::optional<double> issuedAtMilliseconds,
                                                            bool allowsPriorTerminalEvent)
{
    invalidateRemoteMusicTransportCommands();
    const quint64 prior = musicPlaybackIntentGeneration();
    setMusicPlaybackIntentGeneration(prior + 1);
    setMusicPlaybackReservationGeneration(musicPlaybackReservationGeneration() + 1);
    setMusicPlaybackIntentAcceptsPriorTerminalEvent(allowsPriorTerminalEvent);
    if (allowsPriorTerminalEvent) {
        setMusicPlaybackMinimumAcceptedTerminalIntentGeneration(
            std::min(musicPlaybackMinimumAcceptedTerminalIntentGeneration(), prior));
    } else {
        setMusicPlaybackMinimumAcceptedTerminalIntentGeneration(musicPlaybackIntentGeneration());
    }
    const double issued =
        isPresentAndFinite(issuedAtMilliseconds) ? *issuedAtMilliseconds : m_clock.wallMilliseconds();
    setMusicPlaybackIntentIssuedAtMilliseconds(issued);
    return MusicPlaybackIntent{musicPlaybackIntentGeneration()};
}

bool PlayerService::acceptsMusicPlaybackIntent(const MusicPlaybackIntent &intent) const
{
    return intent.generation == musicPlaybackIntentGeneration();
}

bool PlayerService::acceptsMusicBridgeEvent(const MusicPlaybackIntent &intent,
                                            std::optional<double> eventIssuedAtMilliseconds) const
{
    if (intent.generation != musicPlaybackIntentGeneration())
        return false;
    if (!isPresentAndFinite(eventIssuedAtMilliseconds))
        return false;
    return *eventIssuedAtMilliseconds > musicPlaybackIntentIssuedAtMilliseconds();
}

bool PlayerService::acceptsMusicTerminalBridgeEvent(const MusicPlaybackIntent &intent,
                                                    std::optional<double> eventIssuedAtMilliseconds) const
{
    if (acceptsMusicBridgeEvent(intent, eventIssuedAtMilliseconds))
        return true;
    return musicPlaybackIntentAcceptsPriorTerminalEvent() && isPresentAndFinite(eventIssuedAtMilliseconds)
        && *eventIssuedAtMilliseconds <= musicPlaybackIntentIssuedAtMilliseconds()
        && musicPlaybackMinimumAcceptedTerminalIntentGeneration() <= intent.generation
        && intent.generation <= musicPlaybackIntentGeneration();
}

bool PlayerService::acceptsMusicRemoteCommand(const MusicPlaybackIntent &intent,
                                              std::optional<double> commandIssuedAtMilliseconds) const
{
    if (intent.generation != musicPlaybackIntentGeneration() || !isPresentAndFinite(commandIssuedAtMilliseconds))
        return false;
    if (remoteMusicTransportIntent && remoteMusicTransportIntent->generation == intent.generation)
        return *commandIssuedAtMilliseconds >= musicPlaybackIntentIssuedAtMilliseconds();
    return *commandIssuedAtMilliseconds > musicPlaybackIntentIssuedAtMilliseconds();
}

std::optional<QString> PlayerService::presentVideoId() const
{
    if (currentTrack())
        return currentTrack()->videoId;
    return pendingPlayVideoId();
}

MusicPlaybackReservation PlayerService::reserveMusicPlaybackIntent()
{
    setMusicPlaybackReservationGeneration(musicPlaybackReservationGeneration() + 1);
    return MusicPlaybackReservation{musicPlaybackIntentGeneration(), musicPlaybackReservationGeneration(),
                                    queueLoadGeneration, queueEntryIDOwningCurrentPlayback(), presentVideoId()};
}

bool PlayerService::acceptsMusicPlaybackReservation(const MusicPlaybackReservation &reservation) const
{
    return reservation.playbackGeneration == musicPlaybackIntentGeneration()
        && reservation.reservationGeneration == musicPlaybackReservationGeneration()
        && queueEntryIDOwningCurrentPlayback() == reservation.queueEntryID
        && presentVideoId() == reservation.videoID;
}

std::optional<MusicPlaybackIntent> PlayerService::claimMusicPlaybackIntent(const MusicPlaybackReservation &reservation)
{
    if (reservation.playbackGeneration != musicPlaybackIntentGeneration()
        || reservation.reservationGeneration != musicPlaybackReservationGeneration())
        return std::nullopt;
    return beginMusicPlaybackIntent(std::nullopt, false);
}

std::optional<MusicPlaybackIntent> PlayerService::claimMusicPlaybackIntent(const MusicPlaybackReservation &reservation,
                                                                           const QUuid &queueEntryID)
{
    if (!queueIndexOfEntry(queueEntryID))
        return std::nullopt;
    return claimMusicPlaybackIntent(reservation);
}

void PlayerService::scheduleMusicPlaybackIntentTask(std::optional<QUuid> expectedQueueEntryID,
                                                    IntentOperation operation)
{
    const quint64 generation = musicPlaybackIntentGeneration();
    spawn([self = QPointer<PlayerService>(this), generation, expectedQueueEntryID,
           operation = std::move(operation)]() -> Task<void> {
        if (!self || self->musicPlaybackIntentGeneration() != generation)
            co_return;
        if (expectedQueueEntryID && self->currentQueueEntryID() != expectedQueueEntryID)
            co_return;
        co_await operation(*self, MusicPlaybackIntent{generation});
    });
}

std::optional<QUuid> PlayerService::queueEntryIDOwningCurrentPlayback() const
{
    if (!currentTrack() || !activePlaybackQueueEntryID())
        return std::nullopt;
    const QUuid active = *activePlaybackQueueEntryID();
    const std::optional<int> row = queueIndexOfEntry(active);
    if (row && m_queueStorage.at(*row).song->videoId == currentTrack()->videoId)
        return active;
    return std::nullopt;
}

std::optional<QUuid> PlayerService::currentQueueEntryID(const Song &matching) const
{
    const int index = currentIndex();
    if (index < 0 || index >= m_queueStorage.size())
        return std::nullopt;
    const QueueEntry &entry = m_queueStorage.at(index);
    if (entry.song->id == matching.id && entry.song->videoId == matching.videoId)
        return entry.id;
    return std::nullopt;
}

bool PlayerService::activePlaybackOwnsCurrentQueueEntry() const
{
    return activePlaybackQueueEntryID() && activePlaybackQueueEntryID() == currentQueueEntryID();
}

bool PlayerService::hasNoLoadedMusicPlayback() const
{
    return !currentTrack() && !pendingPlayVideoId() && !currentEpisode();
}

std::optional<int> PlayerService::activePlaybackQueueIndex() const
{
    if (!activePlaybackQueueEntryID())
        return std::nullopt;
    return queueIndexOfEntry(*activePlaybackQueueEntryID());
}

void PlayerService::resumeMixContinuationFetchWaiters()
{
    mixContinuationFetchWaiters.resumeAll();
}

bool PlayerService::finishMixContinuationRequest(const QUuid &requestID)
{
    if (activeMixContinuationRequestID() != requestID)
        return false;
    setActiveMixContinuationRequestID(std::nullopt);
    setIsFetchingMoreMixSongs(false);
    return true;
}

} // namespace tamro
