/*
 * Serves a plain playlist page from the detail that m_model holds at the moment of each call. The
 * play actions reduce the loaded tracks to the playable ones and spawn runPlay(), keeping its
 * handle in m_playback. As the queue leaves songs out, a row number is not a queue position and
 * has to be converted first.
 */
#include "SimplePlaylistDetailPageViewModel.h"

#include "menus/ContextMenuModel.h"

namespace tamro {

SimplePlaylistDetailPageViewModel::SimplePlaylistDetailPageViewModel(PlaylistDetailViewModel *model,
                                                                     PlaylistPageEnvironment environment,
                                                                     QObject *parent)
    : PlaylistPageBase(model, std::move(environment), parent)
{
}

QString SimplePlaylistDetailPageViewModel::authorName() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail && detail->author ? detail->author->name : QString();
}

QString SimplePlaylistDetailPageViewModel::trackCountText() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail ? detail->trackCountDisplay() : QString();
}

bool SimplePlaylistDetailPageViewModel::canPlay() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // A loaded playlist whose songs are all unplayable counts as not playable, as does one still
    // without detail.
    return detail && !playableTracks(detail->tracks).isEmpty();
}

QList<Song> SimplePlaylistDetailPageViewModel::playableTracks(const QList<Song> &tracks)
{
    QList<Song> playable;
    for (const Song &song : tracks) {
        if (song.isPlayable)
            playable.append(song);
    }
    return playable;
}

void SimplePlaylistDetailPageViewModel::play()
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || !m_env.player)
        return;
    // With no playable song the list is empty, and runPlay() ends at its range test, as 0 is not
    // below a size of 0.
    m_playback = spawn(runPlay(m_env.player, playableTracks(detail->tracks), 0));
}

void SimplePlaylistDetailPageViewModel::shuffle()
{
    if (!m_env.player)
        return;
    // Shuffle on before the queue goes in, so the player shuffles it; a
    // smart shuffle stays.
    if (m_env.player->shuffleMode() == ShuffleMode::off) {
        m_env.player->beginIntent(true);
        m_env.player->setShuffleMode(ShuffleMode::on);
    }
    play();
}

void SimplePlaylistDetailPageViewModel::playRow(int row)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    // The start has to be a position among the playable songs. With A, an unplayable B, and C, the
    // queue is A, C, so row 2 has to start at 1. A negative position plays nothing.
    const int start = detail ? playablePosition(detail->tracks, row) : -1;
    if (start < 0 || !m_env.player)
        return;
    m_playback = spawn(runPlay(m_env.player, playableTracks(detail->tracks), start));
}

Task<void> SimplePlaylistDetailPageViewModel::runPlay(QPointer<PlaylistPlaybackPort> player, QList<Song> songs,
                                                      int start)
{
    // The player is held by QPointer, so it is tested here again and not only by the caller.
    if (!player || start < 0 || start >= songs.size())
        co_return;
    // The player opens its own intent.
    co_await player->playQueue(std::move(songs), start);
}

QObject *SimplePlaylistDetailPageViewModel::rowMenu(int row)
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || row < 0 || row >= detail->tracks.size())
        return nullptr;
    // Bound to the entry: rows may shift while the menu is open.
    const Song song = detail->tracks[row];
    // The callback looks the song up when it is chosen, so it plays the row the song has by then.
    // If the page is gone or the song is no longer listed, the position is -1 and nothing plays.
    return songMenu(song,
                    [self = QPointer(this), song] {
                        if (const int at = self ? self->rowOf(song) : -1; at >= 0)
                            self->playRow(at);
                    },
                    this);
}

} // namespace tamro
