#include "services/nowplaying/PlaybackArbiter.h"

#include "async/DiagnosticsLogger.h"

#include <QPointer>

namespace tamro {

PlaybackArbiter::PlaybackArbiter(std::shared_ptr<ArbitratedMusicPlayer> music,
                                 std::shared_ptr<ArbitratedVideoPlayer> video, QObject *parent)
    : QObject(parent), m_music(std::move(music)), m_video(std::move(video))
{
    QPointer<PlaybackArbiter> self(this);
    m_video->setPlaybackWillStart([self] {
        if (self)
            self->videoWillStartPlaying();
    });
    m_video->observeCurrentVideo(this, [this] { Q_EMIT routesMediaKeysToVideoChanged(); });
}

PlaybackArbiter::~PlaybackArbiter() = default;

bool PlaybackArbiter::routesMediaKeysToVideo() const
{
    return m_activeSource == AppSource::video && m_video->hasCurrentVideo();
}

void PlaybackArbiter::setActiveSource(AppSource source)
{
    if (m_activeSource == source)
        return;
    const bool routedBefore = routesMediaKeysToVideo();
    m_activeSource = source;
    Q_EMIT activeSourceChanged();
    if (routesMediaKeysToVideo() != routedBefore)
        Q_EMIT routesMediaKeysToVideoChanged();
}

void PlaybackArbiter::videoWillStartPlaying()
{
    setActiveSource(AppSource::video);
    // Always opened, so queued remote music commands from before the video die too.
    const MusicPlaybackIntent intent = m_music->beginMusicPlaybackIntent();
    if (!m_music->isMusicActive())
        return;
    // A video's start is announced again once its page plays, and music
    // that only waits to load stays active past its pause: a pause with no
    // music request since the last one repeats it, and is told once.
    const bool repeated = m_lastPauseForVideo && intent.generation == m_lastPauseForVideo->generation + 1;
    if (!repeated)
        qCInfo(lcPlayer) << "Arbiter: pausing music for video playback";
    m_lastPauseForVideo = intent;
    // The pause carries the intent: a newer music request before it runs wins.
    spawn([music = m_music, intent]() -> Task<void> { co_await music->pause(intent); });
}

void PlaybackArbiter::musicDidStartPlaying()
{
    if (m_activeSource == AppSource::music)
        return;
    setActiveSource(AppSource::music);
    if (!m_video->isPlaying())
        return;
    qCInfo(lcPlayer) << "Arbiter: pausing video for music playback";
    m_video->beginYouTubePlaybackIntent();
    m_video->performPause();
}

} // namespace tamro
