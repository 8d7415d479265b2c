/*
 * Forwards the arbiter's questions and commands to the real music and video players. Both adapters
 * hold their player weakly and look it up again on each call. Once a player is destroyed, queries
 * answer false, commands do nothing and a requested music intent comes back default-constructed.
 */
#include "services/nowplaying/ArbitratedPlayers.h"

#include "services/player/PlayerService.h"
#include "services/videoplayer/YouTubePlayerService.h"

namespace tamro {

PlayerServiceArbitration::PlayerServiceArbitration(PlayerService *player) : m_player(player) {}

PlayerService *PlayerServiceArbitration::player() const
{
    // The cast is sound because the constructor accepts nothing but a PlayerService. It needs the
    // complete type, and a null pointer stays null.
    return static_cast<PlayerService *>(m_player.data());
}

YouTubePlayerArbitration::YouTubePlayerArbitration(YouTubePlayerService *player) : m_player(player) {}

YouTubePlayerService *YouTubePlayerArbitration::player() const
{
    return static_cast<YouTubePlayerService *>(m_player.data());
}

bool PlayerServiceArbitration::isMusicActive() const
{
    PlayerService *p = player();
    if (!p)
        return false;
    // Playback that is still on its way counts as active, so a caller sees the music player as
    // busy before the state reaches playing.
    const auto kind = p->state().kind();
    return kind == PlaybackState::Kind::playing || kind == PlaybackState::Kind::loading
        || p->isAwaitingPlaybackConfirmation() || p->pendingPlayVideoId().has_value();
}

MusicPlaybackIntent PlayerServiceArbitration::beginMusicPlaybackIntent()
{
    PlayerService *p = player();
    if (!p)
        return {};
    return p->beginMusicPlaybackIntent(std::nullopt, false);
}

Task<void> PlayerServiceArbitration::pause(MusicPlaybackIntent intent)
{
    if (PlayerService *p = player())
        co_await p->pause(intent);
}

bool YouTubePlayerArbitration::hasCurrentVideo() const
{
    return player() && player()->currentVideo().has_value();
}

bool YouTubePlayerArbitration::isPlaying() const
{
    return player() && player()->isPlaying();
}

void YouTubePlayerArbitration::beginYouTubePlaybackIntent()
{
    if (YouTubePlayerService *p = player())
        p->beginYouTubePlaybackIntent(std::nullopt);
}

void YouTubePlayerArbitration::performPause()
{
    if (YouTubePlayerService *p = player())
        p->performPause();
}

void YouTubePlayerArbitration::setPlaybackWillStart(std::function<void()> hook)
{
    if (YouTubePlayerService *p = player())
        p->setPlaybackWillStart(std::move(hook));
}

void YouTubePlayerArbitration::observeCurrentVideo(QObject *context, std::function<void()> onChange)
{
    // The connection ends when either the player or the context is destroyed. Each call adds
    // another connection, so a second call with the same callback makes it run twice per change.
    if (YouTubePlayerService *p = player())
        QObject::connect(p, &YouTubePlayerService::currentVideoChanged, context, std::move(onChange));
}

} // namespace tamro
