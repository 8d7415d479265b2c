/*
 * Keeps one process-wide pointer to the player, null until setShared runs and never deleted here.
 */
#include "services/equalizer/EqualizerPlayback.h"

namespace tamro {

namespace {
EqualizerPlayback *sharedPlayback = nullptr;
}

EqualizerPlayback *EqualizerPlayback::shared()
{
    return sharedPlayback;
}

void EqualizerPlayback::setShared(EqualizerPlayback *playback)
{
    sharedPlayback = playback;
}

} // namespace tamro
