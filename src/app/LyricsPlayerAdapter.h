/*
 * A stateless bridge that borrows the player by reference, so the player must outlive it.
 */
#pragma once

// The player as the lyrics panels see it.

#include "LyricsPanelController.h"

namespace tamro {

class PlayerService;

class LyricsPlayerAdapter final : public LyricsPlayerPort
{
public:
    explicit LyricsPlayerAdapter(PlayerService &player, QObject *parent = nullptr);

    std::optional<Song> currentTrack() const override;
    std::optional<int> currentLyricsLineIndex() const override;
    std::optional<qint64> currentLyricsDisplayTimeMs() const override;
    bool isShowingAd() const override;
    void setCurrentLyricsLineIndex(std::optional<int> index) override;
    void setCurrentLyricsDisplayTimeMs(std::optional<qint64> milliseconds) override;
    // Each call begins a new playback intent, even when an earlier seek is still running.
    Task<void> seekWithNewIntent(double seconds) override;

private:
    PlayerService &m_player;
};

} // namespace tamro
