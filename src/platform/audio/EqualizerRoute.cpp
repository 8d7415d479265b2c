#include "platform/audio/EqualizerRoute.h"

#include "async/DiagnosticsLogger.h"
#include "platform/audio/AudioOutputRouter.h"
#include "platform/audio/UnavailableAudio.h"

#include <QUuid>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace tamro {

namespace {

// Signal 0 delivers nothing and just tests for the process; EPERM means that it exists but belongs
// to another user. Pids of 0 or below are ruled out first because kill() reads them as groups of
// processes.
bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

EqualizerRouteTap::EqualizerRouteTap(std::shared_ptr<AudioGraph> graph, AudioOutputRouter *router,
                                     std::function<bool(qint64)> processAlive)
    : m_graph(std::move(graph))
    , m_router(router)
    , m_processAlive(processAlive ? std::move(processAlive) : std::function<bool(qint64)>(&processRuns))
{
}

EqualizerRouteTap::~EqualizerRouteTap()
{
    stop();
}

std::optional<ProcessTapStartFailure> EqualizerRouteTap::start()
{
    // A second start while active reports success and keeps the running streams.
    if (m_active)
        return std::nullopt;
    // Both halves are needed: the graph for the streams, the PulseAudio
    // protocol server (pipewire-pulse) for finding and moving ours.
    if (!m_router || !m_router->isAvailable() || !m_graph->connect())
        return StartFailure::of(StartFailure::Kind::unsupportedOS);

    destroyOrphanedNodes();

    // With no stream of ours there is nothing to move. Both cases end in noAudioSource; the
    // critical log marks the one where candidates exist but none is ours.
    const qsizetype own = m_router->ownInputs().size();
    if (own == 0) {
        qCInfo(lcEqualizer, "no WebKit audio process registered yet — waiting for playback");
        if (const int candidates = m_router->foreignAndOwnInputCount(); candidates > 0) {
            qCCritical(lcEqualizer,
                       "found %ld WebKit audio process(es) but none were provably owned by Tamro; skipping tap to "
                       "avoid hijacking unrelated audio",
                       long(candidates));
        }
        return StartFailure::of(StartFailure::Kind::noAudioSource);
    }
    qCInfo(lcEqualizer, "tapping %ld WebKit process object(s)", long(own));

    // Becomes the playback stream's target, so it is read before the route below is set.
    const QString output = m_router->outputSinkName();
    if (output.isEmpty()) {
        qCCritical(lcEqualizer, "could not resolve default output device UID");
        return StartFailure::of(StartFailure::Kind::aggregateDeviceCreation);
    }
    const std::optional<double> rate = m_graph->graphRate();
    if (!rate) {
        qCCritical(lcEqualizer, "could not read the audio graph's rate");
        return StartFailure::of(StartFailure::Kind::aggregateDeviceCreation);
    }
    // The tap's name is fixed, while the playback node gets a new UUID with each start.
    const QString playbackName =
        QLatin1String(playbackNodePrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (const std::optional<AudioGraph::StreamsError> error =
            m_graph->createEqStreams(QLatin1String(tapNodeName), playbackName, output, *rate)) {
        if (error->side == AudioGraph::StreamsError::Side::tap) {
            qCCritical(lcEqualizer, "AudioHardwareCreateProcessTap failed: %d", error->error);
            return StartFailure::tapCreation(error->error);
        }
        qCCritical(lcEqualizer, "AudioHardwareCreateAggregateDevice failed: %d", error->error);
        return StartFailure::of(StartFailure::Kind::aggregateDeviceCreation);
    }
    // The route names both nodes, so it is set once createEqStreams has succeeded. Setting
    // m_active is what lets stop() destroy them later.
    m_router->setEqualizerRoute(QLatin1String(tapNodeName), playbackName);
    m_active = true;
    return std::nullopt;
}

// Withdraws the route while its nodes still exist, then destroys them. It may run without a
// successful start, in which case the graph is left alone; a router already deleted has turned the
// QPointer null.
void EqualizerRouteTap::stop()
{
    if (m_router)
        m_router->clearEqualizerRoute();
    if (m_active)
        m_graph->destroyEqStreams();
    m_active = false;
}

AudioObjectID EqualizerRouteTap::aggregateDeviceID() const
{
    return m_active ? m_graph->playbackNodeId() : 0;
}

// Removes equalizer nodes that no process stands behind. A node without a client whose pid is 4242
// goes if 4242 has ended; one with pid 0 names no process and goes without that check. A failed
// removal is logged and does not stop the start.
void EqualizerRouteTap::destroyOrphanedNodes()
{
    for (const AudioGraphNode &node : m_graph->nodes()) {
        if (!node.name.startsWith(AudioOutputRouter::equalizerNodePrefix))
            continue;
        // A node of a connected client, or of a running process, is that
        // process's (this one's included): another Tamro's live equalizer.
        if (node.hasClient || (node.processId > 0 && m_processAlive(node.processId)))
            continue;
        const QByteArray name = node.name.toUtf8();
        if (const int status = m_graph->destroyNode(node.id); status == 0)
            qCInfo(lcEqualizer, "destroyed orphaned aggregate %s", name.constData());
        else
            qCCritical(lcEqualizer, "failed to destroy orphaned aggregate %s: %d", name.constData(), status);
    }
}

EqualizerRouteHardware::EqualizerRouteHardware(std::shared_ptr<AudioGraph> graph)
    : m_graph(std::move(graph))
{
}

// The rate is zeroed first, so a failure leaves no stale value. Device 0 is refused explicitly
// because playbackNodeId() can itself be 0 when there is no stream, and the two would compare
// equal.
AudioStatus EqualizerRouteHardware::nominalSampleRate(AudioObjectID device, double &rate)
{
    rate = 0;
    if (device == 0 || device != m_graph->playbackNodeId())
        return -ENOENT;
    const std::optional<double> graphRate = m_graph->graphRate();
    if (!graphRate)
        return -ENODATA;
    rate = *graphRate;
    return audioNoError;
}

// The device id doubles as the callback's handle: node 57 yields procID 57, and 0 stays free to
// mean none.
AudioStatus EqualizerRouteHardware::createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void *clientData,
                                                   AudioDeviceIOProcID &procID)
{
    procID = 0;
    if (device == 0 || device != m_graph->playbackNodeId())
        return -ENOENT;
    m_graph->setProcess(proc, clientData);
    procID = device;
    return audioNoError;
}

AudioStatus EqualizerRouteHardware::destroyIOProcID(AudioObjectID, AudioDeviceIOProcID procID)
{
    if (procID == 0)
        return -ENOENT;
    // With the callback gone, a cycle that still runs writes silence.
    m_graph->setProcess(nullptr, nullptr);
    return audioNoError;
}

AudioStatus EqualizerRouteHardware::startDevice(AudioObjectID device, AudioDeviceIOProcID procID)
{
    if (procID == 0 || device != m_graph->playbackNodeId())
        return -ENOENT;
    return m_graph->setActive(true);
}

// The arguments are not needed, as the graph has a single stream pair to pause.
AudioStatus EqualizerRouteHardware::stopDevice(AudioObjectID, AudioDeviceIOProcID)
{
    return m_graph->setActive(false);
}

AudioStatus EqualizerRouteHardware::addDefaultOutputDeviceListener(std::function<void()>)
{
    // The system object keeps the listeners; see installSystemAudio.
    return audioNoError;
}

namespace {

// What system() and makeSystem() answer with: the installed route, else the
// stand-ins. Calls come from the main thread; the lock covers the listeners,
// which the router's notification reads.
class SystemAudio final : public AudioHardware
{
public:
    // Serves for uninstalling too, with both arguments null. The old router connection and lost
    // handler are detached before the members change, so a replaced graph no longer triggers the
    // listeners.
    void install(std::shared_ptr<AudioGraph> graph, AudioOutputRouter *router)
    {
        std::lock_guard lock(m_mutex);
        QObject::disconnect(m_connection);
        if (m_graph)
            m_graph->setLostHandler({});
        m_graph = graph;
        m_router = router;
        // The parameter was copied to m_graph above, so it can be moved from here.
        m_hardware = graph ? std::make_unique<EqualizerRouteHardware>(std::move(graph)) : nullptr;
        if (router) {
            m_connection = QObject::connect(router, &AudioOutputRouter::defaultSinkChanged, router,
                                            [this] { notifyListeners(); });
        }
        // A daemon gone is an output gone: the listeners restart the engine,
        // which then reports why it cannot run.
        if (m_graph)
            m_graph->setLostHandler([this] { notifyListeners(); });
    }

    std::unique_ptr<ProcessTapHelperProtocol> makeTap()
    {
        std::lock_guard lock(m_mutex);
        if (!m_graph)
            return makeUnavailableProcessTap();
        return std::make_unique<EqualizerRouteTap>(m_graph, m_router);
    }

    AudioStatus nominalSampleRate(AudioObjectID device, double &rate) override
    {
        // Like the calls below, this looks up the target anew, so an install or uninstall takes
        // effect with the next call.
        return current().nominalSampleRate(device, rate);
    }
    AudioStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void *clientData,
                               AudioDeviceIOProcID &procID) override
    {
        return current().createIOProcID(device, proc, clientData, procID);
    }
    AudioStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        return current().destroyIOProcID(device, procID);
    }
    AudioStatus startDevice(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        return current().startDevice(device, procID);
    }
    AudioStatus stopDevice(AudioObjectID device, AudioDeviceIOProcID procID) override
    {
        return current().stopDevice(device, procID);
    }
    AudioStatus addDefaultOutputDeviceListener(std::function<void()> listener) override
    {
        std::lock_guard lock(m_mutex);
        m_listeners.push_back(std::move(listener));
        return audioNoError;
    }

private:
    void notifyListeners()
    {
        std::vector<std::function<void()>> listeners;
        {
            // The listeners are copied and then run without the lock. One that restarts the engine
            // comes back through current() or makeTap(), which lock the same non-recursive mutex
            // and would deadlock.
            std::lock_guard lock(m_mutex);
            listeners = m_listeners;
        }
        for (const auto &listener : listeners)
            listener();
    }

    AudioHardware &current()
    {
        std::lock_guard lock(m_mutex);
        return m_hardware ? static_cast<AudioHardware &>(*m_hardware) : unavailableAudioHardware();
    }

    std::mutex m_mutex;
    std::shared_ptr<AudioGraph> m_graph;
    QPointer<AudioOutputRouter> m_router;
    std::unique_ptr<EqualizerRouteHardware> m_hardware;
    // Kept across install() and uninstall, so a listener added once also hears the graphs
    // installed later.
    std::vector<std::function<void()>> m_listeners;
    QMetaObject::Connection m_connection;
};

SystemAudio &systemAudio()
{
    // Built on first use, and the same object for the whole process.
    static SystemAudio audio;
    return audio;
}

} // namespace

void installSystemAudio(std::shared_ptr<AudioGraph> graph, AudioOutputRouter *router)
{
    systemAudio().install(std::move(graph), router);
}

void uninstallSystemAudio()
{
    systemAudio().install(nullptr, nullptr);
}

AudioHardware &AudioHardware::system()
{
    return systemAudio();
}

std::unique_ptr<ProcessTapHelperProtocol> ProcessTapHelperProtocol::makeSystem()
{
    return systemAudio().makeTap();
}

} // namespace tamro
