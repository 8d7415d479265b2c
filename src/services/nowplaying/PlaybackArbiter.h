#pragma once

// Keeps music and video from sounding together and remembers which player
// the user used last, which decides where media keys go.

#include "models/AppSource.h"
#include "services/nowplaying/ArbitratedPlayers.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tamro {

class PlaybackArbiter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool routesMediaKeysToVideo READ routesMediaKeysToVideo NOTIFY routesMediaKeysToVideoChanged)

public:
    // Installs the video player's start hook; the hook holds the arbiter weakly.
    PlaybackArbiter(std::shared_ptr<ArbitratedMusicPlayer> music, std::shared_ptr<ArbitratedVideoPlayer> video,
                    QObject *parent = nullptr);
    ~PlaybackArbiter() override;

    AppSource activeSource() const { return m_activeSource; }
    // The video player is addressed only while it was used last and still has a video.
    bool routesMediaKeysToVideo() const;

    void videoWillStartPlaying();
    void musicDidStartPlaying();

Q_SIGNALS:
    void activeSourceChanged();
    void routesMediaKeysToVideoChanged();

private:
    void setActiveSource(AppSource source);

    AppSource m_activeSource = AppSource::music;
    // The intent of the last pause for a video.
    std::optional<MusicPlaybackIntent> m_lastPauseForVideo;
    std::shared_ptr<ArbitratedMusicPlayer> m_music;
    std::shared_ptr<ArbitratedVideoPlayer> m_video;
};

} // namespace tamro
