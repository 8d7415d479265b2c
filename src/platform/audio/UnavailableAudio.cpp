#include "platform/audio/UnavailableAudio.h"

namespace tamro {

namespace {

constexpr AudioStatus unavailableStatus = -1;

class UnavailableAudioHardware final : public AudioHardware
{
public:
    AudioStatus nominalSampleRate(AudioObjectID, double &rate) override
    {
        rate = 0;
        return unavailableStatus;
    }
    AudioStatus createIOProcID(AudioObjectID, AudioDeviceIOProc, void *, AudioDeviceIOProcID &procID) override
    {
        procID = 0;
        return unavailableStatus;
    }
    AudioStatus destroyIOProcID(AudioObjectID, AudioDeviceIOProcID) override { return unavailableStatus; }
    AudioStatus startDevice(AudioObjectID, AudioDeviceIOProcID) override { return unavailableStatus; }
    AudioStatus stopDevice(AudioObjectID, AudioDeviceIOProcID) override { return unavailableStatus; }
    AudioStatus addDefaultOutputDeviceListener(std::function<void()>) override { return audioNoError; }
};

class UnavailableProcessTap final : public ProcessTapHelperProtocol
{
public:
    std::optional<StartFailure> start() override { return StartFailure::of(StartFailure::Kind::unsupportedOS); }
    void stop() override {}
    AudioObjectID aggregateDeviceID() const override { return 0; }
};

} // namespace

AudioHardware &unavailableAudioHardware()
{
    static UnavailableAudioHardware hardware;
    return hardware;
}

std::unique_ptr<ProcessTapHelperProtocol> makeUnavailableProcessTap()
{
    return std::make_unique<UnavailableProcessTap>();
}

} // namespace tamro
