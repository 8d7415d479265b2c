#pragma once

// The audio graph of the PipeWire daemon, over libpipewire on a thread loop
// of its own. Calls come from one thread (the creating one) and wait at most
// half a second for the daemon; the pair's real-time callback runs on the
// daemon's data thread and never allocates, locks or logs.

#include "platform/audio/AudioGraph.h"

#include <memory>

namespace tamro {

class PipeWireAudioGraph final : public AudioGraph
{
public:
    PipeWireAudioGraph();
    ~PipeWireAudioGraph() override;
    PipeWireAudioGraph(const PipeWireAudioGraph &) = delete;
    PipeWireAudioGraph &operator=(const PipeWireAudioGraph &) = delete;

    bool connect() override;
    std::optional<double> graphRate() override;
    QList<AudioGraphNode> nodes() override;
    int destroyNode(quint32 id) override;
    std::optional<StreamsError> createEqStreams(const QString &tapName, const QString &playbackName,
                                                const QString &target, double rate) override;
    void destroyEqStreams() override;
    quint32 playbackNodeId() const override;
    void setProcess(AudioDeviceIOProc proc, void *clientData) override;
    int setActive(bool active) override;
    void setLostHandler(std::function<void()> handler) override;

    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace tamro
