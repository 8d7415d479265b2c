/*
 * Forwards each call to a real player through a weak pointer and copies its data into the small
 * structs the manager and the notification service read. Once a player is destroyed, queries
 * return neutral values (idle, empty, false or 0) and commands do nothing, so callers need no test
 * of their own.
 */
#include "services/nowplaying/PlayerSourceAdapters.h"

#include "services/videoplayer/YouTubePlayerService.h"

namespace tamro {

PlaybackState::Kind PlayerServiceNowPlayingSource::stateKind() const
{
    // Idle makes decideClaim() fall through to the track test, and as the track is then empty too,
    // a vanished player ends in a release unless a video is routed.
    return m_player ? m_player->state().kind() : PlaybackState::Kind::idle;
}

std::optional<NowPlayingTrack> PlayerServiceNowPlayingSource::currentTrack() const
{
    if (!m_player || !m_player->currentTrack())
        return std::nullopt;
    const Song &song = *m_player->currentTrack();
    NowPlayingTrack track;
    track.title = song.title;
    track.artist = song.artistsDisplay();
    // A song without an album or thumbnail leaves the field unset, which differs from an empty
    // string.
    if (song.album)
        track.album = song.album->title;
    if (song.thumbnailURL)
        track.artUrl = song.thumbnailURL->toString();
    track.duration = song.duration;
    track.videoId = song.videoId;
    return track;
}

bool PlayerServiceNowPlayingSource::hasPendingPlayVideo() const
{
    return m_player && m_player->pendingPlayVideoId().has_value();
}

bool PlayerServiceNowPlayingSource::isQueueEmpty() const
{
    // A missing player counts as an empty queue. Together with no track and no pending video, this
    // makes handleMusicSkip() drop the command.
    return !m_player || m_player->queue().isEmpty();
}

void PlayerServiceNowPlayingSource::enqueueRemoteMusicTransportCommand(const MusicRemoteTransportCommand &command,
                                                                       double issuedAtMilliseconds)
{
    if (m_player)
        m_player->enqueueRemoteMusicTransportCommand(command, issuedAtMilliseconds);
}

void PlayerServiceNowPlayingSource::observe(QObject *context, std::function<void()> onChange)
{
    if (!m_player)
        return;
    // The context is the receiver, so destroying it ends these connections; the manager relies on
    // that when it starts a new observation.
    QObject::connect(m_player, &PlayerService::stateChanged, context, onChange);
    QObject::connect(m_player, &PlayerService::currentTrackChanged, context, onChange);
    QObject::connect(m_player, &PlayerService::pendingPlayVideoIdChanged, context, onChange);
}

std::optional<NotifiedTrack> PlayerServiceNotificationSource::currentTrack() const
{
    if (!m_player || !m_player->currentTrack())
        return std::nullopt;
    const Song &song = *m_player->currentTrack();
    // Identified by the song's id, whereas the Now Playing track above carries the video id.
    return NotifiedTrack{song.id, song.title, song.artistsDisplay()};
}

bool PlayerServiceNotificationSource::isPlaying() const
{
    // Strictly playing: loading and buffering are false here, though decideClaim() treats them as
    // active.
    return m_player && m_player->state().kind() == PlaybackState::Kind::playing;
}

void PlayerServiceNotificationSource::observe(QObject *context, std::function<void()> onChange)
{
    if (!m_player)
        return;
    QObject::connect(m_player, &PlayerService::stateChanged, context, onChange);
    QObject::connect(m_player, &PlayerService::currentTrackChanged, context, onChange);
}

YouTubePlayerNowPlayingSource::YouTubePlayerNowPlayingSource(YouTubePlayerService *player) : m_player(player) {}

YouTubePlayerService *YouTubePlayerNowPlayingSource::player() const
{
    // The cast holds because m_player is set only in the constructor, from a YouTubePlayerService.
    // A cleared pointer stays null through it.
    return static_cast<YouTubePlayerService *>(m_player.data());
}

std::optional<NowPlayingVideo> YouTubePlayerNowPlayingSource::currentVideo() const
{
    if (!player() || !player()->currentVideo())
        return std::nullopt;
    const YouTubeVideo &video = *player()->currentVideo();
    return NowPlayingVideo{video.title, video.channelName, video.videoId};
}

bool YouTubePlayerNowPlayingSource::isPlaying() const
{
    return player() && player()->isPlaying();
}

bool YouTubePlayerNowPlayingSource::isPlaybackLoading() const
{
    return player() && player()->isPlaybackLoading();
}

double YouTubePlayerNowPlayingSource::progress() const
{
    // With the player gone, a relative seek is worked out from 0, but handleRemoteSeek() then does
    // nothing with it.
    return player() ? player()->progress() : 0;
}

bool YouTubePlayerNowPlayingSource::acceptsYouTubeRemoteCommand(double t) const
{
    // False without a player, so admitToVideo() stops before any action.
    return player() && player()->acceptsYouTubeRemoteCommand(t);
}

void YouTubePlayerNowPlayingSource::admitYouTubeRemoteCommand(double t)
{
    // Admitting a command means claiming the playback intent for its issue time on the player.
    if (YouTubePlayerService *p = player())
        p->claimYouTubeRemoteCommandIntent(t);
}

void YouTubePlayerNowPlayingSource::handleRemoteSeek(double target, double t)
{
    if (YouTubePlayerService *p = player())
        p->handleRemoteSeek(target, t);
}

void YouTubePlayerNowPlayingSource::performResume(double t)
{
    if (YouTubePlayerService *p = player())
        p->performResume(t);
}

void YouTubePlayerNowPlayingSource::performPlayPause(double t)
{
    if (YouTubePlayerService *p = player())
        p->performPlayPause(t);
}

void YouTubePlayerNowPlayingSource::performPause()
{
    if (YouTubePlayerService *p = player())
        p->performPause();
}

void YouTubePlayerNowPlayingSource::skipBackwardWithoutBeginningIntent()
{
    if (YouTubePlayerService *p = player())
        p->skipBackwardWithoutBeginningIntent();
}

Task<void> YouTubePlayerNowPlayingSource::handleRemoteSkipForward(double t)
{
    // Without a player the task completes at once. The pointer is not used again after the await,
    // so the player may go away while it is suspended.
    if (YouTubePlayerService *p = player())
        co_await p->handleRemoteSkipForward(t);
}

void YouTubePlayerNowPlayingSource::observe(QObject *context, std::function<void()> onChange)
{
    YouTubePlayerService *p = player();
    if (!p)
        return;
    // These three signals cover what videoClaimInput() reads from the source. Progress is not
    // observed, so ordinary playback does not cause evaluations.
    QObject::connect(p, &YouTubePlayerService::currentVideoChanged, context, onChange);
    QObject::connect(p, &YouTubePlayerService::isPlayingChanged, context, onChange);
    QObject::connect(p, &YouTubePlayerService::isPlaybackLoadingChanged, context, onChange);
}

} // namespace tamro
