#pragma once

// The equalizer's tap and device on Linux: the app's streams are moved onto
// a virtual sink of the audio graph, and a playback stream of the same graph
// group carries the processed sound to the app's output. Which streams are
// the app's is the output router's business (process ancestry, never names);
// a stream not proven ours is never moved.

#include "platform/audio/AudioGraph.h"
#include "platform/audio/ProcessTap.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace tamro {

class AudioOutputRouter;

class EqualizerRouteTap final : public ProcessTapHelperProtocol
{
public:
    // `processAlive` tells whether a process still runs (orphan check).
    EqualizerRouteTap(std::shared_ptr<AudioGraph> graph, AudioOutputRouter *router,
                      std::function<bool(qint64)> processAlive = {});
    ~EqualizerRouteTap() override;

    std::optional<StartFailure> start() override;
    void stop() override;
    AudioObjectID aggregateDeviceID() const override;

    static constexpr const char *tapNodeName = "com.tamro.Tamro.EQ.Tap";
    static constexpr const char *playbackNodePrefix = "com.tamro.Tamro.EQ.Aggregate.";

private:
    void destroyOrphanedNodes();

    std::shared_ptr<AudioGraph> m_graph;
    QPointer<AudioOutputRouter> m_router;
    std::function<bool(qint64)> m_processAlive;
    bool m_active = false;
};

// The engine's device calls over the same graph: the device is the playback
// stream's node.
class EqualizerRouteHardware final : public AudioHardware
{
public:
    explicit EqualizerRouteHardware(std::shared_ptr<AudioGraph> graph);

    AudioStatus nominalSampleRate(AudioObjectID device, double &rate) override;
    AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void *clientData,
                               AudioDeviceIOProcID &procID) override;
    AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) override;
    // Default-output changes reach the listeners through installSystemAudio.
    AudioStatus addDefaultOutputDeviceListener(std::function<void()> listener) override;

private:
    std::shared_ptr<AudioGraph> m_graph;
};

// Makes `graph` and `router` the system's audio (AudioHardware::system(),
// ProcessTapHelperProtocol::makeSystem()) until uninstalled; without it the
// stand-ins that always fail answer.
void installSystemAudio(std::shared_ptr<AudioGraph> graph, AudioOutputRouter *router);
void uninstallSystemAudio();

} // namespace tamro
