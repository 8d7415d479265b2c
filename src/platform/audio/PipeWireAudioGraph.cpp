/*
 * Implements the audio graph on a PipeWire client connection, with a virtual sink that receives
 * the app's sound and a playback stream that sends it on. connect() starts a loop thread whose
 * callbacks mirror the daemon's nodes, clients and clock rate into a shared state; the public
 * methods read and change that state under the loop's lock, and wait for the daemon through
 * bounded round trips. A separate data thread moves the samples and takes no lock. It is
 * coordinated by atomics: a flag admits cycles, and a counter lets teardown wait for them.
 */
#include "platform/audio/PipeWireAudioGraph.h"

#include "async/DiagnosticsLogger.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>
#include <unistd.h>

namespace tamro {

namespace {

// Bounds one wait, not a whole call: connect() makes two round trips and can take up to 1000 ms.
constexpr int daemonWaitMilliseconds = 500;

// Turns a property's text into a rate, or nothing. "48000" gives 48000.0; a null pointer, "abc",
// "0" and "2000000" give nullopt. Writing the test as !(rate > 0) also rejects NaN.
std::optional<double> parseRate(const char *text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double rate = QByteArray(text).trimmed().toDouble(&ok);
    if (!ok || !(rate > 0) || rate > 1e6)
        return std::nullopt;
    return rate;
}

} // namespace

// All that the PipeWire callbacks touch; they get it as their data pointer, so it must outlive the
// loop thread. The static handlers up to onPlaybackState run on that thread with the loop's lock
// held, onTapProcess on the data thread without it.
struct PipeWireAudioGraph::State
{
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_registry *registry = nullptr;
    pw_metadata *settings = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook metadataListener{};

    // Loop thread, under the loop's lock. A node's client id rides along
    // until the list is read: its client may be announced after it.
    QHash<quint32, AudioGraphNode> nodes;
    QHash<quint32, quint32> nodeClients;
    // Client id -> its process (0 when it names none).
    QHash<quint32, qint64> clients;
    // The settings rate wins over the core's default in graphRate().
    std::optional<double> settingsRate;
    std::optional<double> coreRate;
    int syncSeq = 0;
    bool synced = false;
    bool lost = false;

    pw_stream *tap = nullptr;
    pw_stream *playback = nullptr;
    spa_hook tapListener{};
    spa_hook playbackListener{};
    pw_stream_state tapState = PW_STREAM_STATE_UNCONNECTED;
    pw_stream_state playbackState = PW_STREAM_STATE_UNCONNECTED;

    // Read by the data thread.
    std::atomic<AudioDeviceIOProc> proc{nullptr};
    std::atomic<void *> clientData{nullptr};
    std::atomic<bool> active{false};
    // Number of process callbacks now running. Teardown clears `active` and then waits for this to
    // reach 0 before it touches the streams.
    std::atomic<int> inCycle{0};
    std::atomic<quint32> playbackNode{0};

    // Belongs to the thread that creates the graph, so the queued lost notice runs there.
    // Destroying it discards notices still pending.
    QObject receiver;
    std::function<void()> lostHandler;

    // Waits (the lock held) until `done` holds or the daemon's half second is up.
    template<typename Done>
    bool waitUntil(Done done)
    {
        // The deadline is absolute and computed once, so wake-ups meant for other changes do not
        // lengthen the wait.
        timespec deadline{};
        pw_thread_loop_get_time(loop, &deadline, qint64(daemonWaitMilliseconds) * SPA_NSEC_PER_MSEC);
        while (!done()) {
            // Waiting gives up the lock, which lets the loop thread run the callbacks that make
            // `done` true. A timeout checks once more, in case the condition came true at the last
            // moment.
            if (pw_thread_loop_timed_wait_full(loop, &deadline) != 0)
                return done();
        }
        return true;
    }

    // Asks the daemon to answer after all it was sent before, so the events of earlier requests
    // have been handled when this returns true. The caller holds the lock. False means no
    // connection, a lost one or a timeout.
    bool roundTrip()
    {
        if (!core || lost)
            return false;
        synced = false;
        // The lock held here keeps onCoreDone from running before the new number is stored;
        // otherwise the answer could be compared with the old one and missed.
        syncSeq = pw_core_sync(core, PW_ID_CORE, syncSeq);
        return waitUntil([this] { return synced || lost; }) && !lost;
    }

    // Stops and destroys both streams, or whichever one exists. The order matters: new cycles are
    // barred, running ones finish, and then the streams go. It takes the lock itself, so callers
    // release theirs first.
    void releaseStreams()
    {
        active = false;
        // The data thread leaves its cycle without taking the lock.
        while (inCycle.load() > 0)
            QThread::yieldCurrentThread();
        pw_thread_loop_lock(loop);
        for (auto [stream, hook] : {std::pair{&tap, &tapListener}, std::pair{&playback, &playbackListener}}) {
            if (*stream) {
                // The hook is unlinked first, so destroying the stream cannot call back and
                // overwrite the states reset below.
                spa_hook_remove(hook);
                pw_stream_destroy(*stream);
                *stream = nullptr;
            }
        }
        tapState = playbackState = PW_STREAM_STATE_UNCONNECTED;
        playbackNode = 0;
        pw_thread_loop_unlock(loop);
    }

    // Under the lock.
    void dropConnection()
    {
        // The proxies go before the core they were made from, since disconnecting it would free
        // them and leave these pointers dangling.
        if (settings) {
            spa_hook_remove(&metadataListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(settings));
            settings = nullptr;
        }
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
            registry = nullptr;
        }
        if (core) {
            spa_hook_remove(&coreListener);
            pw_core_disconnect(core);
            core = nullptr;
        }
        nodes.clear();
        settingsRate.reset();
        coreRate.reset();
        // Cleared along with the core, so that the next connect() and its round trips do not stop
        // at the old loss.
        lost = false;
    }

    static void onCoreInfo(void *data, const pw_core_info *info)
    {
        auto *self = static_cast<State *>(data);
        if (info && info->props)
            self->coreRate = parseRate(spa_dict_lookup(info->props, "default.clock.rate"));
    }

    // The number check skips late answers: if trip 7 timed out and trip 8 is waiting, the answer
    // to 7 does not end it.
    static void onCoreDone(void *data, uint32_t id, int seq)
    {
        auto *self = static_cast<State *>(data);
        if (id == PW_ID_CORE && seq == self->syncSeq) {
            self->synced = true;
            pw_thread_loop_signal(self->loop, false);
        }
    }

    // A broken pipe on the core itself means that the daemon is gone; other errors are ignored.
    // Waiters are woken at once so that they need not sit out their timeout. The handler is queued
    // to the receiver's thread because it may restart the engine, and a wait for the daemon from
    // this loop thread would block the very events it waits for.
    static void onCoreError(void *data, uint32_t id, int, int res, const char *)
    {
        auto *self = static_cast<State *>(data);
        if (id != PW_ID_CORE || res != -EPIPE)
            return;
        self->lost = true;
        pw_thread_loop_signal(self->loop, false);
        QMetaObject::invokeMethod(&self->receiver, [self] {
            qCWarning(lcEqualizer) << "PipeWire daemon connection lost";
            if (self->lostHandler)
                self->lostHandler();
        }, Qt::QueuedConnection);
    }

    // A removed property arrives with a null value, which parseRate turns into nullopt, so
    // graphRate() falls back to the core's rate.
    static int onMetadataProperty(void *data, uint32_t subject, const char *key, const char *, const char *value)
    {
        auto *self = static_cast<State *>(data);
        if (subject == PW_ID_CORE && key && std::strcmp(key, "clock.rate") == 0)
            self->settingsRate = parseRate(value);
        return 0;
    }

    // Sorts the daemon's announcements into nodes, clients and the settings metadata. Events can
    // come in different orders, so nothing is joined here; nodes() does that on reading.
    static void onGlobal(void *data, uint32_t id, uint32_t, const char *type, uint32_t, const spa_dict *props)
    {
        auto *self = static_cast<State *>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
            AudioGraphNode node;
            node.id = id;
            if (props) {
                if (const char *name = spa_dict_lookup(props, PW_KEY_NODE_NAME))
                    node.name = QString::fromUtf8(name);
                // What the node says of itself. nodes() replaces it when the node's client has a
                // pid.
                if (const char *pid = spa_dict_lookup(props, PW_KEY_APP_PROCESS_ID))
                    node.processId = QByteArray(pid).toLongLong();
                if (const char *client = spa_dict_lookup(props, PW_KEY_CLIENT_ID))
                    self->nodeClients.insert(id, QByteArray(client).toUInt());
            }
            self->nodes.insert(id, node);
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
            // The daemon's own record of the peer (SO_PEERCRED) first: what
            // the client says of itself comes second.
            qint64 pid = 0;
            if (props) {
                // The second key is read only if the first gave nothing positive: 1200 from the
                // daemon beats 7 from the client, but a missing or zero daemon value lets the 7
                // through.
                for (const char *key : {PW_KEY_SEC_PID, PW_KEY_APP_PROCESS_ID}) {
                    if (const char *value = spa_dict_lookup(props, key); value && pid <= 0)
                        pid = QByteArray(value).toLongLong();
                }
            }
            // Stored even when no pid was found, because the entry alone tells nodes() that the
            // client is connected.
            self->clients.insert(id, qMax<qint64>(pid, 0));
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0 && !self->settings && props) {
            const char *name = spa_dict_lookup(props, PW_KEY_METADATA_NAME);
            if (!name || std::strcmp(name, "settings") != 0)
                return;
            // Binding makes the daemon send the current properties, which reach onMetadataProperty
            // during the second round trip of connect(). The test on `settings` above keeps it to
            // one binding.
            self->settings = static_cast<pw_metadata *>(
                pw_registry_bind(self->registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
            if (self->settings) {
                static const pw_metadata_events events = {PW_VERSION_METADATA_EVENTS, &State::onMetadataProperty};
                pw_metadata_add_listener(self->settings, &self->metadataListener, &events, self);
            }
        }
    }

    // Ids of all kinds share one number space and the event does not name the kind, so each table
    // is tried; a missing key is no error.
    static void onGlobalRemove(void *data, uint32_t id)
    {
        auto *self = static_cast<State *>(data);
        self->nodes.remove(id);
        self->nodeClients.remove(id);
        self->clients.remove(id);
    }

    // Wakes createEqStreams, which waits for both streams to become ready.
    static void onTapState(void *data, pw_stream_state, pw_stream_state state, const char *)
    {
        auto *self = static_cast<State *>(data);
        self->tapState = state;
        pw_thread_loop_signal(self->loop, false);
    }

    static void onPlaybackState(void *data, pw_stream_state, pw_stream_state state, const char *)
    {
        auto *self = static_cast<State *>(data);
        self->playbackState = state;
        // The node id is not known when the stream is created, so it is read again at each state
        // change. Until then it is SPA_ID_INVALID, which playbackNodeId() reports as 0.
        if (self->playback)
            self->playbackNode = pw_stream_get_node_id(self->playback);
        pw_thread_loop_signal(self->loop, false);
    }

    // Data thread: one cycle of the pair.
    static void onTapProcess(void *data)
    {
        // The tap's callback drives both streams: it takes a buffer from each, runs the equalizer
        // from one into the other and gives both back. The playback stream has no process callback
        // of its own, which works because the shared group puts both into the same cycle.
        auto *self = static_cast<State *>(data);
        // Counted before `active` is read. The other way round, teardown could see 0 and destroy
        // the streams between the check and the count.
        self->inCycle.fetch_add(1);
        if (self->active.load()) {
            pw_buffer *in = pw_stream_dequeue_buffer(self->tap);
            pw_buffer *out = pw_stream_dequeue_buffer(self->playback);
            EqCycleBuffers planes;
            if (in && in->buffer->n_datas >= 2 && in->buffer->datas[0].data && in->buffer->datas[1].data) {
                // Starts at the maximum so that the shorter plane decides: 1024 and 512 bytes give
                // 256 and 128 samples, so 128 frames.
                std::size_t frames = SIZE_MAX;
                for (int k = 0; k < 2; ++k) {
                    const spa_data &d = in->buffer->datas[k];
                    // Offset and size come from the peer and are clamped to the mapped memory.
                    // With maxsize 4096, offset 1024 and size 4096, the size becomes 3072, or 768
                    // samples.
                    const uint32_t offset = std::min(d.chunk->offset, d.maxsize);
                    const uint32_t size = std::min(d.chunk->size, d.maxsize - offset);
                    planes.input[k] = static_cast<const float *>(SPA_PTROFF(d.data, offset, void));
                    frames = std::min<std::size_t>(frames, size / sizeof(float));
                }
                planes.inputFrames = frames;
            }
            if (out && out->buffer->n_datas >= 2 && out->buffer->datas[0].data && out->buffer->datas[1].data) {
                // Room in frames, taken from the smaller plane: 8192 bytes hold 2048 floats. If
                // the graph asks for 256, the cycle fills just 256.
                std::size_t capacity = std::min(out->buffer->datas[0].maxsize, out->buffer->datas[1].maxsize)
                    / sizeof(float);
                if (out->requested > 0)
                    capacity = std::min<std::size_t>(capacity, out->requested);
                planes.output[0] = static_cast<float *>(out->buffer->datas[0].data);
                planes.output[1] = static_cast<float *>(out->buffer->datas[1].data);
                planes.outputCapacity = capacity;
            }
            // Called even when a buffer is missing: without input it writes silence, and without
            // output planes it returns 0.
            const std::size_t written = runEqStreamCycle(planes, self->proc.load(), self->clientData.load(),
                                                         self->playbackNode.load());
            if (out) {
                // The chunk tells the graph how much is valid: 256 frames make 1024 bytes in each
                // of the first two planes. Further planes are marked empty, as nothing was written
                // to them.
                for (uint32_t k = 0; k < out->buffer->n_datas; ++k) {
                    spa_chunk *chunk = out->buffer->datas[k].chunk;
                    chunk->offset = 0;
                    chunk->stride = sizeof(float);
                    chunk->size = k < 2 ? uint32_t(written * sizeof(float)) : 0;
                }
                // A dequeued buffer goes back whatever the cycle produced; one kept here would be
                // lost to the stream's pool.
                pw_stream_queue_buffer(self->playback, out);
            }
            if (in)
                pw_stream_queue_buffer(self->tap, in);
        }
        self->inCycle.fetch_sub(1);
    }
};

PipeWireAudioGraph::PipeWireAudioGraph()
    : d(std::make_unique<State>())
{
}

// Tears down from the inside out. The loop is stopped without the lock, because stopping joins the
// thread, which may need the lock to finish. The context goes before the loop it runs on. Without
// a loop nothing was ever created.
PipeWireAudioGraph::~PipeWireAudioGraph()
{
    if (!d->loop)
        return;
    d->releaseStreams();
    pw_thread_loop_lock(d->loop);
    d->dropConnection();
    pw_thread_loop_unlock(d->loop);
    pw_thread_loop_stop(d->loop);
    pw_context_destroy(d->context);
    pw_thread_loop_destroy(d->loop);
}

// Reuses a live connection, replaces a lost one, or starts from nothing. Loop and context are made
// once and survive a reconnect; the core, registry and settings are renewed.
bool PipeWireAudioGraph::connect()
{
    if (d->core && !d->lost)
        return true;
    if (d->core) {
        // The daemon went away: drop what pointed into it and try afresh.
        d->releaseStreams();
        pw_thread_loop_lock(d->loop);
        d->dropConnection();
        pw_thread_loop_unlock(d->loop);
    }
    if (!d->loop) {
        pw_init(nullptr, nullptr);
        d->loop = pw_thread_loop_new("tamro-eq", nullptr);
        if (!d->loop)
            return false;
        d->context = pw_context_new(pw_thread_loop_get_loop(d->loop), nullptr, 0);
        if (!d->context || pw_thread_loop_start(d->loop) < 0) {
            qCWarning(lcEqualizer) << "PipeWire: no client context";
            return false;
        }
    }
    // The loop thread is running by now, so the core and its listeners are set up under the lock.
    // No event is handled before they are in place, except while a round trip waits.
    pw_thread_loop_lock(d->loop);
    d->core = pw_context_connect(d->context, nullptr, 0);
    if (!d->core) {
        pw_thread_loop_unlock(d->loop);
        qCInfo(lcEqualizer) << "PipeWire daemon not reachable";
        return false;
    }
    // PipeWire keeps the pointer to the event table rather than a copy, so the tables here and
    // below are static.
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.info = &State::onCoreInfo;
        events.done = &State::onCoreDone;
        events.error = &State::onCoreError;
        return events;
    }();
    pw_core_add_listener(d->core, &d->coreListener, &coreEvents, d.get());
    d->registry = pw_core_get_registry(d->core, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events registryEvents = {PW_VERSION_REGISTRY_EVENTS, &State::onGlobal,
                                                      &State::onGlobalRemove};
    if (d->registry)
        pw_registry_add_listener(d->registry, &d->registryListener, &registryEvents, d.get());
    // Two trips: the globals, then what binding the settings brought.
    const bool answered = d->roundTrip() && d->roundTrip();
    pw_thread_loop_unlock(d->loop);
    if (!answered) {
        qCWarning(lcEqualizer) << "PipeWire daemon did not answer";
        return false;
    }
    return true;
}

std::optional<double> PipeWireAudioGraph::graphRate()
{
    if (!d->loop)
        return std::nullopt;
    pw_thread_loop_lock(d->loop);
    // With 44100 set in the settings and 48000 as the core's default, the result is 44100; with
    // neither known it is nullopt.
    const std::optional<double> rate = d->settingsRate ? d->settingsRate : d->coreRate;
    pw_thread_loop_unlock(d->loop);
    return rate;
}

QList<AudioGraphNode> PipeWireAudioGraph::nodes()
{
    if (!d->loop)
        return {};
    pw_thread_loop_lock(d->loop);
    // Brings the tables up to date first. The result is ignored, so a daemon that does not answer
    // in time yields the last known list.
    d->roundTrip();
    QList<AudioGraphNode> list;
    list.reserve(d->nodes.size());
    for (AudioGraphNode node : std::as_const(d->nodes)) {
        // A node that named no client looks up PW_ID_ANY, which matches no entry. With client 33
        // at pid 1200, its node that claims 7 is listed with 1200; if the client's pid is 0, the 7
        // stays. hasClient is set either way.
        const auto client = d->clients.constFind(d->nodeClients.value(node.id, PW_ID_ANY));
        if (client != d->clients.constEnd()) {
            node.hasClient = true;
            if (*client > 0)
                node.processId = *client;
        }
        list.append(node);
    }
    pw_thread_loop_unlock(d->loop);
    // QHash has no fixed order; sorting by id makes the list repeatable.
    std::sort(list.begin(), list.end(), [](const AudioGraphNode &a, const AudioGraphNode &b) { return a.id < b.id; });
    return list;
}

// A negative result covers just the sending of the request. Whether the daemon carried it out
// shows after the round trip: a node still listed then counts as refused and gives -EPERM.
int PipeWireAudioGraph::destroyNode(quint32 id)
{
    if (!d->loop || !d->registry)
        return -ENOTCONN;
    pw_thread_loop_lock(d->loop);
    const int result = pw_registry_destroy(d->registry, id);
    d->roundTrip();
    const bool gone = !d->nodes.contains(id);
    pw_thread_loop_unlock(d->loop);
    return result < 0 ? result : (gone ? 0 : -EPERM);
}

// Creates the tap and then the playback stream, both paused, and waits until they are ready.
// Returns nullopt on success; otherwise the side that failed with a negative errno, after
// releasing whatever was made. An existing pair is destroyed first.
std::optional<AudioGraph::StreamsError> PipeWireAudioGraph::createEqStreams(const QString &tapName,
                                                                            const QString &playbackName,
                                                                            const QString &target, double rate)
{
    using Side = StreamsError::Side;
    if (!d->core || d->lost)
        return StreamsError{Side::tap, -ENOTCONN};
    if (d->tap || d->playback)
        destroyEqStreams();

    // One group: one graph cycle runs both streams.
    const QByteArray group = "tamro-eq-" + QByteArray::number(qint64(getpid()));
    spa_audio_info_raw format{};
    // Planar float, one plane per channel: this is the layout onTapProcess relies on when it reads
    // datas[0] and datas[1] as float arrays.
    format.format = SPA_AUDIO_FORMAT_F32P;
    // Drops any fraction: 44100.0 becomes 44100, and the node rate below reads "1/44100".
    format.rate = uint32_t(rate);
    format.channels = 2;
    format.position[0] = SPA_AUDIO_CHANNEL_FL;
    format.position[1] = SPA_AUDIO_CHANNEL_FR;
    // MAP_BUFFERS makes the data pointers usable in the callback, RT_PROCESS runs it on the data
    // thread, and INACTIVE holds both streams paused until setActive(true).
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                       | PW_STREAM_FLAG_RT_PROCESS | PW_STREAM_FLAG_INACTIVE);

    static const pw_stream_events tapEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &State::onTapState;
        events.process = &State::onTapProcess;
        return events;
    }();
    static const pw_stream_events playbackEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &State::onPlaybackState;
        return events;
    }();

    pw_thread_loop_lock(d->loop);
    std::optional<StreamsError> failure;
    const QByteArray rateText = QByteArray::number(format.rate);
    // The media class makes this input stream appear as a sink, so that other streams can be moved
    // onto it.
    pw_properties *tapProps = pw_properties_new(PW_KEY_MEDIA_CLASS, "Audio/Sink", PW_KEY_NODE_NAME,
                                                tapName.toUtf8().constData(), PW_KEY_NODE_DESCRIPTION, "Tamro EQ",
                                                PW_KEY_NODE_GROUP, group.constData(), PW_KEY_NODE_VIRTUAL, "true",
                                                SPA_KEY_AUDIO_POSITION, "FL,FR", nullptr);
    pw_properties_setf(tapProps, PW_KEY_NODE_RATE, "1/%u", format.rate);
    d->tap = pw_stream_new(d->core, "Tamro EQ", tapProps);
    if (!d->tap) {
        failure = StreamsError{Side::tap, -errno};
    } else {
        pw_stream_add_listener(d->tap, &d->tapListener, &tapEvents, d.get());
        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
        const int result = pw_stream_connect(d->tap, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1);
        if (result < 0)
            failure = StreamsError{Side::tap, result};
    }
    // Tried only after the tap succeeded, so the reported side is the first one that failed.
    if (!failure) {
        pw_properties *playbackProps = pw_properties_new(
            PW_KEY_MEDIA_CLASS, "Stream/Output/Audio", PW_KEY_NODE_NAME, playbackName.toUtf8().constData(),
            PW_KEY_NODE_DESCRIPTION, "Tamro EQ Aggregate", PW_KEY_NODE_GROUP, group.constData(),
            PW_KEY_MEDIA_NAME, "Tamro EQ Aggregate", nullptr);
        pw_properties_setf(playbackProps, PW_KEY_NODE_RATE, "1/%u", format.rate);
        // Without a target the session manager picks the output.
        if (!target.isEmpty())
            pw_properties_set(playbackProps, PW_KEY_TARGET_OBJECT, target.toUtf8().constData());
        d->playback = pw_stream_new(d->core, "Tamro EQ Aggregate", playbackProps);
        if (!d->playback) {
            failure = StreamsError{Side::playback, -errno};
        } else {
            pw_stream_add_listener(d->playback, &d->playbackListener, &playbackEvents, d.get());
            uint8_t storage[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
            const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
            const int result = pw_stream_connect(d->playback, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1);
            if (result < 0)
                failure = StreamsError{Side::playback, result};
        }
    }
    if (!failure) {
        // Paused is enough, since streams connected as inactive do not go on to streaming by
        // themselves.
        const auto ready = [](pw_stream_state state) {
            return state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING;
        };
        // A lost daemon or a stream error ends the wait early. The playback node's id is awaited
        // too, because it is the device id that callers use.
        d->waitUntil([&] {
            return d->lost || d->tapState == PW_STREAM_STATE_ERROR || d->playbackState == PW_STREAM_STATE_ERROR
                || (ready(d->tapState) && ready(d->playbackState) && d->playbackNode.load() != 0
                    && d->playbackNode.load() != SPA_ID_INVALID);
        });
        // The wait's result is not used; the states tell which side to blame. A stream in error
        // gives -EIO, one that is merely not ready gives -ETIMEDOUT, and the tap is checked first.
        if (!ready(d->tapState))
            failure = StreamsError{Side::tap, d->tapState == PW_STREAM_STATE_ERROR ? -EIO : -ETIMEDOUT};
        else if (!ready(d->playbackState) || d->playbackNode.load() == 0 || d->playbackNode.load() == SPA_ID_INVALID)
            failure = StreamsError{Side::playback, d->playbackState == PW_STREAM_STATE_ERROR ? -EIO : -ETIMEDOUT};
    }
    pw_thread_loop_unlock(d->loop);
    // Called after unlocking, as releaseStreams waits for the data thread and takes the lock
    // itself.
    if (failure)
        d->releaseStreams();
    return failure;
}

void PipeWireAudioGraph::destroyEqStreams()
{
    if (d->loop)
        d->releaseStreams();
}

quint32 PipeWireAudioGraph::playbackNodeId() const
{
    const quint32 node = d->playbackNode.load();
    return node == SPA_ID_INVALID ? 0 : node;
}

// Takes no lock, so it does not hold up the data thread; the values apply from the next cycle that
// loads them. A null callback makes cycles write silence.
void PipeWireAudioGraph::setProcess(AudioDeviceIOProc proc, void *clientData)
{
    d->clientData = clientData;
    d->proc = proc;
}

// Starts or pauses both streams. When setActive(false) returns, no cycle is inside the callback
// and none will enter it, so its client data may then be released.
int PipeWireAudioGraph::setActive(bool active)
{
    if (!d->loop || !d->tap || !d->playback)
        return -ENOENT;
    // Pausing closes the gate before the daemon is asked, so no new cycle begins work meanwhile.
    if (!active)
        d->active = false;
    pw_thread_loop_lock(d->loop);
    int result = pw_stream_set_active(d->tap, active);
    if (result >= 0)
        result = pw_stream_set_active(d->playback, active);
    const bool answered = d->roundTrip();
    pw_thread_loop_unlock(d->loop);
    // Opened last, and only if both streams accepted and the daemon answered; until then cycles
    // return without touching a buffer.
    if (active && result >= 0 && answered)
        d->active = true;
    if (!active) {
        while (d->inCycle.load() > 0)
            QThread::yieldCurrentThread();
    }
    if (result < 0)
        return result;
    return answered ? 0 : -ETIMEDOUT;
}

void PipeWireAudioGraph::setLostHandler(std::function<void()> handler)
{
    // A plain member that the queued notice reads on the receiver's thread, so it should be set
    // from that thread. An empty handler leaves just the log line.
    d->lostHandler = std::move(handler);
}

} // namespace tamro
