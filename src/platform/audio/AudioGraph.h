#pragma once

// The sound graph the equalizer's route lives in: the graph's rate, its nodes,
// and the pair of streams that carries the app's audio through the
// equalizer: a virtual sink the app's streams are moved onto (the tap), and a
// playback stream to the real output (the device). One graph cycle runs both;
// the capture side's real-time callback hands each cycle's buffers to the
// installed I/O procedure. PipeWireAudioGraph is the real one; tests use a
// fake.

#include "platform/audio/AudioHardware.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace tamro {

struct AudioGraphNode
{
    quint32 id = 0;
    QString name;
    // The owner's process: that of the client the node belongs to
    // ("client.id" -> the client's "pipewire.sec.pid", else its
    // "application.process.id"), else the node's own "application.process.id";
    // 0 when none is known.
    qint64 processId = 0;
    // The node belongs to a client that is still connected: the daemon
    // removes a client's nodes with it, so such a node is never orphaned.
    bool hasClient = false;

    friend bool operator==(const AudioGraphNode &, const AudioGraphNode &) = default;
};

class AudioGraph
{
public:
    struct StreamsError
    {
        // Which of the pair failed, with its negative errno.
        enum class Side { tap, playback } side = Side::tap;
        int error = 0;
    };

    virtual ~AudioGraph() = default;

    // Connects on first use; false when no daemon answers.
    virtual bool connect() = 0;
    // The rate the graph runs at; none when it cannot be read.
    virtual std::optional<double> graphRate() = 0;
    virtual QList<AudioGraphNode> nodes() = 0;
    // 0, or a negative errno.
    virtual int destroyNode(quint32 id) = 0;

    // The pair, made inactive at `rate`: a sink named `tapName`, and a
    // playback stream named `playbackName` aimed at the sink `target`
    // (empty: the default). Returns once both are ready or one failed;
    // nothing of a failed pair is left.
    virtual std::optional<StreamsError> createEqStreams(const QString &tapName, const QString &playbackName,
                                                        const QString &target, double rate) = 0;
    virtual void destroyEqStreams() = 0;
    // The playback stream's node; 0 while there is none.
    virtual quint32 playbackNodeId() const = 0;

    // The procedure each cycle runs; null for none. Set while inactive.
    virtual void setProcess(AudioDeviceIOProc proc, void *clientData) = 0;
    // Starts or stops the pair's cycles; 0 or a negative errno. Stopping
    // returns once the procedure can no longer be running.
    virtual int setActive(bool active) = 0;

    // Runs on the creating thread when the daemon goes away.
    virtual void setLostHandler(std::function<void()> handler) = 0;
};

// One cycle's planes: stereo, 32-bit float, non-interleaved. An absent side
// has null planes.
struct EqCycleBuffers
{
    const float *input[2] = {nullptr, nullptr};
    std::size_t inputFrames = 0;
    float *output[2] = {nullptr, nullptr};
    std::size_t outputCapacity = 0;
};

// One cycle of the route on the real-time thread: `proc` over the planes for
// as many frames as both sides hold. Without input the output is silence;
// without output the input is dropped. Never allocates, locks or logs.
// Returns the frames written to the output.
std::size_t runEqStreamCycle(const EqCycleBuffers &buffers, AudioDeviceIOProc proc, void *clientData,
                             AudioObjectID device);

} // namespace tamro
