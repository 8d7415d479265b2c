/*
 * Passes the lyrics panels' reads and writes straight to the player and relays the player's
 * changes as the port's signals. No player state is copied here, so each read gives the current
 * value.
 */
#include "LyricsPlayerAdapter.h"

#include "services/player/PlayerService.h"

namespace tamro {

LyricsPlayerAdapter::LyricsPlayerAdapter(PlayerService &player, QObject *parent)
    : LyricsPlayerPort(parent)
    , m_player(player)
{
    connect(&player, &PlayerService::currentTrackChanged, this, &LyricsPlayerPort::currentTrackChanged);
    // The line index and the display time share one signal, so a receiver cannot tell which moved
    // and has to read both again.
    connect(&player, &PlayerService::currentLyricsLineIndexChanged, this, &LyricsPlayerPort::lyricsLineChanged);
    connect(&player, &PlayerService::currentLyricsDisplayTimeMsChanged, this, &LyricsPlayerPort::lyricsLineChanged);
}

std::optional<Song> LyricsPlayerAdapter::currentTrack() const { return m_player.currentTrack(); }
std::optional<int> LyricsPlayerAdapter::currentLyricsLineIndex() const { return m_player.currentLyricsLineIndex(); }
std::optional<qint64> LyricsPlayerAdapter::currentLyricsDisplayTimeMs() const
{
    return m_player.currentLyricsDisplayTimeMs();
}
bool LyricsPlayerAdapter::isShowingAd() const { return m_player.isShowingAd(); }

void LyricsPlayerAdapter::setCurrentLyricsLineIndex(std::optional<int> index)
{
    m_player.setCurrentLyricsLineIndex(index);
}

void LyricsPlayerAdapter::setCurrentLyricsDisplayTimeMs(std::optional<qint64> milliseconds)
{
    m_player.setCurrentLyricsDisplayTimeMs(milliseconds);
}

Task<void> LyricsPlayerAdapter::seekWithNewIntent(double seconds)
{
    // Begun before the seek and handed to it, so the seek runs under an intent of its own and not
    // under an earlier one.
    const MusicPlaybackIntent intent = m_player.beginMusicPlaybackIntent(std::nullopt, false);
    co_await m_player.seek(seconds, intent);
}

} // namespace tamro
