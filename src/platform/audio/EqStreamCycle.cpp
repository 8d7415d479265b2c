/*
 * Runs the equalizer callback once over a pair of stereo planes and returns how many frames of
 * output are valid, writing silence when there is no input, no callback or a failed one.
 */
#include "platform/audio/AudioGraph.h"

#include <algorithm>
#include <cstring>

namespace tamro {

std::size_t runEqStreamCycle(const EqCycleBuffers &buffers, AudioDeviceIOProc proc, void *clientData,
                             AudioObjectID device)
{
    if (!buffers.output[0] || !buffers.output[1] || buffers.outputCapacity == 0)
        return 0;
    const bool hasInput = buffers.input[0] && buffers.input[1] && buffers.inputFrames > 0;
    // The smaller side sets the length: 256 frames in with room for 1024 give 256 frames, or 1024
    // bytes per plane.
    const std::size_t frames = hasInput ? std::min(buffers.inputFrames, buffers.outputCapacity) : buffers.outputCapacity;
    const auto bytes = std::uint32_t(frames * sizeof(float));
    if (!hasInput || !proc) {
        std::memset(buffers.output[0], 0, bytes);
        std::memset(buffers.output[1], 0, bytes);
        return frames;
    }
    // The render path only reads its input; the list type is shared with the
    // output's, hence the casts.
    AudioBuffer in[2] = {{1, bytes, const_cast<float *>(buffers.input[0])},
                         {1, bytes, const_cast<float *>(buffers.input[1])}};
    AudioBuffer out[2] = {{1, bytes, buffers.output[0]}, {1, bytes, buffers.output[1]}};
    const AudioBufferList inputList{2, in};
    AudioBufferList outputList{2, out};
    const AudioTimeStamp now{};
    // A failing callback may have left half-written samples, so both planes are zeroed and the
    // frame count still stands.
    if (proc(device, &now, &inputList, &now, &outputList, &now, clientData) != audioNoError) {
        std::memset(buffers.output[0], 0, bytes);
        std::memset(buffers.output[1], 0, bytes);
    }
    return frames;
}

} // namespace tamro
