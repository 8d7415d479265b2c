#include "services/videoplayer/YouTubePlayerService.h"

#include "async/DiagnosticsLogger.h"

namespace tamro {

void YouTubePlayerService::popOutToWindow()
{
    if (!m_currentVideo)
        return;
    qCInfo(lcPlayer, "YouTubePlayer: pop out to floating window");
    setSurfaceLocation(SurfaceLocation::floating);
}

void YouTubePlayerService::dockInline()
{
    if (!m_currentVideo)
        return;
    qCInfo(lcPlayer, "YouTubePlayer: dock inline");
    setSurfaceLocation(SurfaceLocation::inline_);
}

void YouTubePlayerService::requestPopIn()
{
    if (m_surfaceLocation != SurfaceLocation::floating || !m_currentVideo)
        return;
    setPopInRequest(m_currentVideo);
}

void YouTubePlayerService::inlineSurfaceWillDisappear(const QString &videoId)
{
    // A page that lost the video to another page reports too late to matter.
    if (m_activeInlineVideoId != videoId)
        return;
    setActiveInlineVideoId(std::nullopt);
    if (m_isQuitting)
        return;

    if (!isCurrentVideo(videoId) || m_surfaceLocation != SurfaceLocation::inline_) {
        setPauseInPlaceOnDisappear(false);
        return;
    }
    if (m_pauseInPlaceOnDisappear) {
        // The switch to the music mode paused it: leave it loaded where it is.
        setPauseInPlaceOnDisappear(false);
        return;
    }
    if (m_isPlaying && m_shouldPopOutOnNavigateAway && m_shouldPopOutOnNavigateAway())
        popOutToWindow();
    else
        stop();
}

void YouTubeWatchPlaybackLifecycle::synchronizeLoadedData(const QString &videoId, YouTubePlayerService &player,
                                                          const WatchNextData &data)
{
    // Data of a video the user already left belongs to nobody.
    if (!player.currentVideo() || player.currentVideo()->videoId != videoId)
        return;
    player.setUpNext(data.related);
    player.setChapters(data.chapters);
}

} // namespace tamro
