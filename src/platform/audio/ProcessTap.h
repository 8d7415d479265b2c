#pragma once

// The private tap of Tamro's own audio and the device around it, as the
// equalizer's render engine uses them: start, stop, and the device on which
// the engine installs its I/O procedure.

#include "platform/audio/AudioHardware.h"

#include <memory>
#include <optional>

namespace tamro {

struct ProcessTapStartFailure
{
    enum class Kind { tapCreation, noAudioSource, permissionDenied, aggregateDeviceCreation, unsupportedOS };

    Kind kind = Kind::noAudioSource;
    // The platform status of tapCreation; 0 for the other kinds.
    AudioStatus status = 0;

    static ProcessTapStartFailure tapCreation(AudioStatus status) { return {Kind::tapCreation, status}; }
    static ProcessTapStartFailure of(Kind kind) { return {kind, 0}; }

    friend bool operator==(const ProcessTapStartFailure &, const ProcessTapStartFailure &) = default;
};

class ProcessTapHelperProtocol
{
public:
    using StartFailure = ProcessTapStartFailure;

    virtual ~ProcessTapHelperProtocol() = default;

    // Nothing on success (also when a tap already exists).
    virtual std::optional<StartFailure> start() = 0;
    // Releases the device and the tap; harmless when there are none.
    virtual void stop() = 0;
    // The device wrapping the tap; 0 while there is none.
    virtual AudioObjectID aggregateDeviceID() const = 0;

    // A new tap for this process. Until a backend is built in it never starts
    // (unsupportedOS).
    static std::unique_ptr<ProcessTapHelperProtocol> makeSystem();
};

} // namespace tamro
