#pragma once

// The audio device calls the equalizer's render engine makes: the nominal
// rate of its device, installing an I/O procedure, starting and stopping the
// device with it, and the default-output notification. The PipeWire backend
// implements it; tests substitute a fake that records the calls.

#include <cstdint>
#include <functional>

namespace tamro {

using AudioObjectID = std::uint32_t;
// A platform status; 0 is success, anything else a failure.
using AudioStatus = std::int32_t;
inline constexpr AudioStatus audioNoError = 0;

// One non-interleaved buffer of 32-bit float samples. `data` may be absent.
struct AudioBuffer
{
    std::uint32_t numberChannels = 1;
    std::uint32_t dataByteSize = 0;
    void *data = nullptr;
};

struct AudioBufferList
{
    std::uint32_t numberBuffers = 0;
    AudioBuffer *buffers = nullptr;
};

struct AudioTimeStamp
{
    double sampleTime = 0;
    std::uint64_t hostTime = 0;
};

// Runs on the real-time audio thread once per hardware buffer.
using AudioDeviceIOProc = AudioStatus (*)(AudioObjectID device, const AudioTimeStamp *now,
                                          const AudioBufferList *inputData, const AudioTimeStamp *inputTime,
                                          AudioBufferList *outputData, const AudioTimeStamp *outputTime,
                                          void *clientData);

// Linear PCM as the render path takes it.
struct AudioStreamBasicDescription
{
    double sampleRate = 0;
    std::uint32_t formatID = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;

    friend bool operator==(const AudioStreamBasicDescription &, const AudioStreamBasicDescription &) = default;
};

inline constexpr std::uint32_t audioFormatLinearPCM = 0x6c70636d; // 'lpcm'
inline constexpr std::uint32_t audioFormatFlagIsFloat = 0x1;
inline constexpr std::uint32_t audioFormatFlagIsPacked = 0x8;
inline constexpr std::uint32_t audioFormatFlagIsNonInterleaved = 0x20;

// Identifies an installed I/O procedure; 0 is none.
using AudioDeviceIOProcID = std::uint64_t;

class AudioHardware
{
public:
    virtual ~AudioHardware() = default;

    virtual AudioStatus nominalSampleRate(AudioObjectID device, double &rate) = 0;
    virtual AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void *clientData,
                                       AudioDeviceIOProcID &procID) = 0;
    virtual AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) = 0;
    virtual AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) = 0;
    // Returns once the procedure can no longer be running.
    virtual AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) = 0;
    // `listener` runs on a platform thread whenever the default output device
    // changes; it is never removed.
    virtual AudioStatus addDefaultOutputDeviceListener(std::function<void()> listener) = 0;

    // The machine's audio system. Until a backend is built in, every device
    // call fails and no notification ever arrives.
    static AudioHardware &system();
};

} // namespace tamro
