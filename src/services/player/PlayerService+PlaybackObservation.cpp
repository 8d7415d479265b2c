#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

std::optional<QString> nonEmpty(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<QString> PlayerService::expectedPlaybackVideoId() const
{
    if (pendingNativeQueueAdvance())
        return pendingNativeQueueAdvance()->targetVideoId;
    if (activePlaybackOwnsCurrentQueueEntry() && isQueueIndex(currentIndex()))
        return m_queueStorage.at(currentIndex()).song.videoId;
    if (currentTrack())
        return currentTrack()->videoId;
    return pendingPlayVideoId();
}

bool PlayerService::observedPlaybackWouldChangeQueueEntry(const std::optional<QString> &videoId) const
{
    if (!videoId || videoId->isEmpty() || !activePlaybackOwnsCurrentQueueEntry())
        return false;
    if (isQueueIndex(currentIndex()) && m_queueStorage.at(currentIndex()).song.videoId == *videoId)
        return false;
    if (songNearingEnd())
        return true;
    std::optional<int> only;
    for (int i = 0; i < m_queueStorage.size(); ++i) {
        if (m_queueStorage.at(i).song.videoId != *videoId)
            continue;
        if (only)
            return false;
        only = i;
    }
    return only && *only != currentIndex();
}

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
    const bool thumbnailChanged = !thumbnailUrl.isEmpty()
        && (!track || !track->thumbnailURL || track->thumbnailURL->toString() != thumbnailUrl);
    const bool metadataChanged = !title.isEmpty()
        && (!track || track->title != title || (!artist.isEmpty() && track->artistsDisplay() != artist));

    if (observedMatchesMedia) {
        if (bridgeTrackChanged || mediaUnexpected || (!title.isEmpty() && (metadataChanged || thumbnailChanged)))
            updateTrackMetadata(title, artist, thumbnailUrl, media, playbackOccurrence, true);
    } else if (hasReport && mediaUnexpected) {
        // The page's text belongs to another video than its media: pass on only the identity.
        updateTrackMetadata(QString(), QString(), QString(), media, playbackOccurrence, false);
    }
    return !media || observedPlaybackMatchesCurrentTarget(media);
}

void PlayerService::handleRejectedQueueNavigationObservationIfNeeded(const std::optional<QString> &observedVideoId,
                                                                     const QString &title, const QString &artist,
                                                                     const QString &thumbnailUrl, bool)
{
    if (!isTamroInitiatedPlayback() || !isQueueIndex(currentIndex()))
        return;
    const QString &queuedVideoId = m_queueStorage.at(currentIndex()).song.videoId;
    if (protectedQueueNavigationVideoId() != queuedVideoId || !observedVideoId)
        return;
    const QString observed = observedVideoId->trimmed();
    if (observed.isEmpty() || observed == queuedVideoId)
        return;
    handleTamroInitiatedPlaybackMetadata(observed, title, artist, thumbnailUrl, true);
}

void PlayerService::updateTrackMetadata(const QString &title, const QString &artist, const QString &,
                                        const std::optional<QString> &, const std::optional<MusicPlaybackOccurrence> &,
                                        bool)
{
    qCDebug(lcPlayer, "Track metadata updated: %s - %s", qUtf8Printable(title), qUtf8Printable(artist));
    qCDebug(lcPlayer, "updateTrackMetadata() is not built yet");
}

bool PlayerService::handleTamroInitiatedPlaybackMetadata(const std::optional<QString> &, const QString &,
                                                         const QString &, const QString &, bool)
{
    qCDebug(lcPlayer, "handleTamroInitiatedPlaybackMetadata() is not built yet");
    return false;
}

} // namespace tamro
