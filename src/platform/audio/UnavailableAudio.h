#pragma once

// Stand-ins for a machine without the audio graph: nothing can be tapped,
// every device call fails, and no device notification arrives.

#include "platform/audio/AudioHardware.h"
#include "platform/audio/ProcessTap.h"

#include <memory>

namespace tamro {

AudioHardware &unavailableAudioHardware();
std::unique_ptr<ProcessTapHelperProtocol> makeUnavailableProcessTap();

} // namespace tamro
