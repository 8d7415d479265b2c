// The render-path count links the engine alone: the system's audio is the
// stand-in here, since the test hands the engine its fakes.

#include "platform/audio/UnavailableAudio.h"

namespace tamro {

AudioHardware &AudioHardware::system()
{
    return unavailableAudioHardware();
}

std::unique_ptr<ProcessTapHelperProtocol> ProcessTapHelperProtocol::makeSystem()
{
    return makeUnavailableProcessTap();
}

} // namespace tamro
