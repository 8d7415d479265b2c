#pragma once

// What the equalizer reads of the music player: whether it is in the playing
// state, its volume and its position. The application points `shared` at its
// player; while none is set, playback counts as inactive at position 0.

namespace tamro {

class EqualizerPlayback
{
public:
    virtual ~EqualizerPlayback() = default;

    // The player's state is `playing` (not loading, buffering or paused).
    virtual bool isStatePlaying() const = 0;
    // 0 is muted.
    virtual double volume() const = 0;
    // Position of the current track in seconds.
    virtual double progress() const = 0;

    static EqualizerPlayback *shared();
    static void setShared(EqualizerPlayback *playback);
};

} // namespace tamro
