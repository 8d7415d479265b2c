/*
 * Compares what the web page reports as playing with what the queue intends, and decides whether
 * to adopt the report, keep the queue's song or schedule a recovery. A report enters through
 * reconcileWebPlaybackMetadata, which filters it by video id and passes it to updateTrackMetadata.
 * There a chain of handlers is asked in a fixed order, and the first one returning true ends the
 * processing. The id from expectedPlaybackVideoId is the yardstick for what counts as unexpected.
 * While the Tamro-initiated flag is set, a foreign track leads to recovery of the queue entry
 * instead of being adopted.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

// An empty id counts as absent, so an empty media id skips the identity check in
// reconcileWebPlaybackMetadata instead of being compared as if it named a video.
std::optional<QString> nonEmpty(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

// The order of sources is a ranking. A pending native advance wins because it names its target
// while the current index may still point elsewhere. The queue entry beats the current track,
// whose id may itself have come from a page report. The result is empty when no source has a
// value.
std::optional<QString> PlayerService::expectedPlaybackVideoId() const
{
    if (pendingNativeQueueAdvance())
        return pendingNativeQueueAdvance()->targetVideoId;
    if (activePlaybackOwnsCurrentQueueEntry() && isQueueIndex(currentIndex()))
        return m_queueStorage.at(currentIndex()).song->videoId;
    if (currentTrack())
        return currentTrack()->videoId;
    return pendingPlayVideoId();
}

// With A, B, C queued and A current, a report of C gives true. With A, B, C, B queued, a report of
// B gives false, since it does not tell which B is meant. Near the end of a song a differing id is
// enough, even one that is not in the queue.
bool PlayerService::observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &videoId) const
{
    if (!videoId || videoId->isEmpty() || !activePlaybackOwnsCurrentQueueEntry())
        return false;
    if (isQueueIndex(currentIndex()) && m_queueStorage.at(currentIndex()).song->videoId == *videoId)
        return false;
    if (songNearingEnd())
        return true;
    std::optional<int> only;
    for (int i = 0; i < m_queueStorage.size(); ++i) {
        if (m_queueStorage.at(i).song->videoId != *videoId)
            continue;
        // A second entry with this id makes the destination ambiguous, so no change of entry is
        // claimed.
        if (only)
            return false;
        only = i;
    }
    return only && *only != currentIndex();
}

// Passes a report on only when it brings something new, then tells whether the media is the
// expected video. The answer is worked out after the update, so a track adopted just now already
// counts as the target. Without a media id neither branch runs and the result is true.
bool PlayerService::reconcileWebPlaybackMetadata(const QString &title, const QString &artist,
                                                 const QString &thumbnailUrl,
                                                 const std::optional<QString> &observedVideoId,
                                                 const std::optional<QString> &mediaVideoId, bool bridgeTrackChanged,
                                                 const std::optional<MusicPlaybackOccurrence> &playbackOccurrence)
{
    const std::optional<QString> observed = nonEmpty(observedVideoId);
    const std::optional<QString> media = nonEmpty(mediaVideoId);
    bool observedMatchesMedia = false;
    bool mediaUnexpected = false;
    bool hasReport = !title.isEmpty();
    if (media) {
        observedMatchesMedia = observed == media;
        const std::optional<QString> expected = expectedPlaybackVideoId();
        mediaUnexpected = !expected || *expected != *media;
        hasReport = true;
    }
    const std::optional<Song> &track = currentTrack();
    // A missing thumbnail in the report is no change. The stored URL is compared in its fully
    // encoded text form.
    const bool thumbnailChanged = !thumbnailUrl.isEmpty()
        && (!track || !track->thumbnailURL || track->thumbnailURL->toString(QUrl::FullyEncoded) != thumbnailUrl);
    const bool metadataChanged = !title.isEmpty()
        && (!track || track->title != title || (!artist.isEmpty() && track->artistsDisplay() != artist));

    if (observedMatchesMedia) {
        // Repeated reports of a known track stop here. Changed text or artwork counts only with a
        // title, so a new thumbnail beside an empty title is not passed on by itself.
        if (bridgeTrackChanged || mediaUnexpected || (!title.isEmpty() && (metadataChanged || thumbnailChanged)))
            updateTrackMetadata(title, artist, thumbnailUrl, media, playbackOccurrence, true);
    } else if (hasReport && mediaUnexpected) {
        // The page's text belongs to another video than its media: pass on only the identity.
        updateTrackMetadata(QString(), QString(), QString(), media, playbackOccurrence, false);
    }
    return !media || observedPlaybackMatchesCurrentTarget(media);
}

// Acts while the protected navigation id is still that of the current queue entry, and sends a
// deviating page id into the same recovery path that ordinary metadata reports take.
void PlayerService::handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                                     const QString &title, const QString &artist,
                                                                     const QString &thumbnailUrl, bool)
{
    if (!isTamroInitiatedPlayback() || !isQueueIndex(currentIndex()))
        return;
    const QString &queuedVideoId = m_queueStorage.at(currentIndex()).song->videoId;
    if (protectedQueueNavigationVideoId() != queuedVideoId || !observedVideoId)
        return;
    const QString observed = observedVideoId->trimmed();
    if (observed.isEmpty() || observed == queuedVideoId)
        return;
    // The ids are known to differ at this point, so the track is passed as changed; with false the
    // handler would return before scheduling recovery.
    handleTamroInitiatedPlaybackMetadata(observed, title, artist, thumbnailUrl, true);
}

// With nothing expected, every report matches. Once an id is expected, a report without a usable
// id does not match.
bool PlayerService::observedPlaybackMatchesCurrentTarget(const std::optional<QString> &videoId) const
{
    const std::optional<QString> expected = expectedPlaybackVideoId();
    if (!expected)
        return true;
    const std::optional<QString> observed = normalizedPlaybackVideoId(videoId);
    return observed && *observed == *expected;
}

void PlayerService::updateTrackMetadata(const QString &title, const QString &artist, const QString &thumbnailUrl,
                                        const std::optional<QString> &videoId,
                                        const std::optional<MusicPlaybackOccurrence> &playbackOccurrence,
                                        bool allowsObservedArtistForMatchingVideo)
{
    qCDebug(lcPlayer, "Track metadata updated: %s - %s", qUtf8Printable(title), qUtf8Printable(artist));
    // During a deferred restore the page may fill in the awaited track but not replace the
    // restored one, so every other report is dropped.
    if (isPendingRestoredLoadDeferred()) {
        if (isAwaitingWebRestoredTrack())
            applyDeferredRestoredMetadata(title, artist, thumbnailUrl, videoId);
        return;
    }
    // After the deferral the awaited track still needs an id to be accepted, and playback that
    // Tamro started itself takes the normal path below.
    if (isAwaitingWebRestoredTrack() && videoId && !isTamroInitiatedPlayback()) {
        applyDeferredRestoredMetadata(title, artist, thumbnailUrl, videoId);
        return;
    }

    const std::optional<QUrl> thumbnail = parsedThumbnailURL(thumbnailUrl);
    const QString artistName = normalizedWebArtistName(artist);
    const Artist reportedArtist = observedArtist(artistName);
    const std::optional<QString> normalizedId = normalizedPlaybackVideoId(videoId);
    const QString resolvedId = resolvedObservedVideoId(videoId);

    const std::optional<Song> &track = currentTrack();
    bool trackChanged;
    bool observedIdDiffers = false;
    // If there is an id, it decides alone: the same id under a differently spelled title is still
    // the same track. Title and artist are compared only when the id is missing.
    if (normalizedId) {
        trackChanged = !track || track->videoId != *normalizedId;
        observedIdDiffers = trackChanged;
    } else {
        trackChanged = !track || track->title != title || track->artistsDisplay() != artistName;
    }

    // These handlers change state, and evaluation stops at the first true, so their order is part
    // of the behaviour. The Tamro handler can clear its flag and still return false, in which case
    // the later handlers see the playback as confirmed.
    if (suppressUnexpectedAutoplayAfterQueueEndIfNeeded(trackChanged, videoId, title, artistName, thumbnailUrl)
        || handleTamroInitiatedPlaybackMetadata(videoId, title, artistName, thumbnailUrl, trackChanged)
        || handleNearEndTrackChangeIfNeeded(videoId, title, artistName, thumbnailUrl, trackChanged,
                                            playbackOccurrence)
        || handleUnexpectedQueueDriftIfNeeded(videoId, title, artistName, thumbnailUrl, trackChanged)
        || finalRepeatOneSafetyNetIfNeeded(videoId, title, artistName, thumbnailUrl, trackChanged))
        return;

    // Repeat-one keeps the queue entry on display; of the reported data only the thumbnail is
    // handed over.
    if (repeatMode() == RepeatMode::one && isQueueIndex(currentIndex())) {
        keepQueueSongVisible(m_queueStorage.at(currentIndex()).song, thumbnailUrl);
        return;
    }
    if (updateCurrentTrackForMatchingVideoIfNeeded(normalizedId, title, reportedArtist, thumbnail,
                                                   allowsObservedArtistForMatchingVideo))
        return;

    if (trackChanged) {
        Song song;
        song.id = resolvedId;
        song.videoId = resolvedId;
        song.title = title;
        song.artists = {reportedArtist};
        // An observation for another video is ignored, leaving the new song without a duration
        // rather than with its predecessor's.
        if (durationObservation() && durationObservation()->videoId == resolvedId)
            song.duration = durationObservation()->duration;
        song.thumbnailURL = thumbnail;
        song.isPlayable = true;
        setCurrentTrack(song);
        // The reset comes before the cached like status is applied, so that it cannot undo it.
        resetTrackStatus();
        if (m_songLikeStatusManager) {
            if (const std::optional<LikeStatus> status =
                    m_songLikeStatusManager->cachedStatus(resolvedId, m_songLikeStatusManager->activeAccountID()))
                setCurrentTrackLikeStatus(*status);
        }
        // A change inferred from text alone does not touch the web queue; it takes a differing id.
        if (observedIdDiffers) {
            // The injected entry was chosen for the previous track.
            clearWebQueueInjectionState();
            syncWebQueue();
        }
        return;
    }
    if (currentTrack() && thumbnail && currentTrack()->thumbnailURL != thumbnail) {
        Song refreshed = *currentTrack();
        refreshed.thumbnailURL = thumbnail;
        setCurrentTrack(refreshed);
    }
}

// True means the report is dealt with and the caller must stop. False lets it continue, which
// includes a plain confirmation whose metadata may still be adopted.
bool PlayerService::handleTamroInitiatedPlaybackMetadata(const std::optional<QString> &observedVideoId,
                                                         const QString &title, const QString &artist,
                                                         const QString &thumbnailUrl, bool trackChanged)
{
    // Expiry is checked first, so a protection that has run out cannot make the code below fight
    // the page over an old navigation.
    if (clearExpiredQueueNavigationProtectionIfNeeded()) {
        setIsTamroInitiatedPlayback(false);
        clearQueueNavigationRecovery();
    }
    if (!isTamroInitiatedPlayback() || m_queueStorage.isEmpty() || !activePlaybackOwnsCurrentQueueEntry())
        return false;
    if (!isQueueIndex(currentIndex())) {
        setIsTamroInitiatedPlayback(false);
        clearQueueNavigationRecovery();
        return false;
    }
    const Song intended = m_queueStorage.at(currentIndex()).song;
    const std::optional<QString> observed = normalizedPlaybackVideoId(observedVideoId);
    // The right video with text not worth taking over confirms the navigation but keeps the
    // queue's own title and artist, hence the true result.
    if (observed && *observed == intended.videoId && shouldKeepQueueMetadata(title, artist, intended)) {
        confirmQueueNavigationTarget(intended.videoId);
        setIsTamroInitiatedPlayback(false);
        clearQueueNavigationRecovery();
        qCDebug(lcPlayer, "Confirmed intended videoId %s with incomplete metadata '%s'; keeping queue metadata",
                qUtf8Printable(intended.videoId), qUtf8Printable(title));
        keepQueueSongVisible(intended, thumbnailUrl);
        return true;
    }
    // An id outweighs the text: the intended id confirms even under another title. Without an id,
    // title and artist must both match exactly.
    const bool confirms = observed ? *observed == intended.videoId
                                   : title == intended.title && artist == intended.artistsDisplay();
    if (confirms) {
        confirmQueueNavigationTarget(intended.videoId);
        setIsTamroInitiatedPlayback(false);
        clearQueueNavigationRecovery();
        qCDebug(lcPlayer, "Confirmed Tamro-initiated playback for '%s'", qUtf8Printable(intended.title));
        return false;
    }
    // The page may still be reporting the track that is already current, for example before the
    // requested one has loaded. That is no reason to start a recovery.
    if (!trackChanged)
        return false;
    qCDebug(lcPlayer, "YouTube loaded different track '%s' (%s), re-playing intended track '%s'",
            qUtf8Printable(title), qUtf8Printable(resolvedObservedVideoId(observedVideoId)),
            qUtf8Printable(intended.title));
    // The Tamro-initiated flag is left set here, so the next report is measured against the same
    // entry again.
    scheduleQueueNavigationRecovery(intended);
    return true;
}

} // namespace tamro
