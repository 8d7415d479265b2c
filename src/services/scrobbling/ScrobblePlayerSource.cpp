/*
 * Forwards reads and change signals from a PlayerService it does not own. The guarded pointer
 * becomes null when the player is destroyed, and from then on the getters answer with neutral
 * values: no track, not playing, zero.
 */
#include "services/scrobbling/ScrobblePlayerSource.h"

#include "services/player/PlayerService.h"

namespace tamro {

PlayerServiceScrobbleSource::PlayerServiceScrobbleSource(PlayerService *player)
    : m_player(player)
{
}

std::optional<Song> PlayerServiceScrobbleSource::currentTrack() const
{
    return m_player ? m_player->currentTrack() : std::nullopt;
}

bool PlayerServiceScrobbleSource::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

double PlayerServiceScrobbleSource::progress() const
{
    return m_player ? m_player->progress() : 0.0;
}

double PlayerServiceScrobbleSource::duration() const
{
    return m_player ? m_player->duration() : 0.0;
}

std::optional<QString> PlayerServiceScrobbleSource::playbackStateVideoId() const
{
    return m_player ? m_player->playbackStateVideoId() : std::nullopt;
}

qint64 PlayerServiceScrobbleSource::playbackStateObservationSequence() const
{
    return m_player ? m_player->playbackStateObservationSequence() : 0;
}

void PlayerServiceScrobbleSource::observe(QObject *context, std::function<void()> onChange)
{
    // Without a player nothing is connected, and `onChange` is not called on behalf of this call.
    if (!m_player)
        return;
    PlayerService *player = m_player.data();
    // Each connection holds its own copy of `onChange`, and Qt drops them when either the player
    // or `context` is destroyed. One player update that emits several signals runs the callback
    // several times, so it should read the current values afresh and tolerate repeats. Calling
    // observe() twice doubles the connections.
    QObject::connect(player, &PlayerService::currentTrackChanged, context, onChange);
    QObject::connect(player, &PlayerService::stateChanged, context, onChange);
    QObject::connect(player, &PlayerService::progressChanged, context, onChange);
    QObject::connect(player, &PlayerService::durationChanged, context, onChange);
    QObject::connect(player, &PlayerService::playbackStateVideoIdChanged, context, onChange);
    QObject::connect(player, &PlayerService::playbackStateObservationSequenceChanged, context, onChange);
}

} // namespace tamro
