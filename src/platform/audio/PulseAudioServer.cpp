// The sound server over libpulse's threaded main loop. The loop runs on its
// own thread; results are gathered there and handed to the creating thread
// through queued calls on a receiver object, so the router only ever sees
// whole snapshots on its own thread.

#include "platform/audio/AudioOutputRouter.h"

#include "async/DiagnosticsLogger.h"

#include <QObject>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace tamro {

namespace {

class PulseAudioServer final : public AudioServerConnection
{
public:
    PulseAudioServer() = default;

    ~PulseAudioServer() override
    {
        if (m_loop) {
            pa_threaded_mainloop_lock(m_loop);
            if (m_context) {
                pa_context_set_state_callback(m_context, nullptr, nullptr);
                pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
                pa_context_disconnect(m_context);
            }
            pa_threaded_mainloop_unlock(m_loop);
            pa_threaded_mainloop_stop(m_loop);
            if (m_context)
                pa_context_unref(m_context);
            pa_threaded_mainloop_free(m_loop);
        }
        delete m_receiver;
    }

    void start(Callbacks callbacks) override
    {
        m_callbacks = std::move(callbacks);
        m_receiver = new QObject;
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            post([this] { m_callbacks.connectionChanged(false); });
            return;
        }
        pa_proplist *props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tamro");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tamro.audio-output-menu");
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Tamro", props);
        pa_proplist_free(props);
        if (!m_context) {
            post([this] { m_callbacks.connectionChanged(false); });
            return;
        }
        pa_context_set_state_callback(m_context, &PulseAudioServer::onState, this);
        // No autospawn: a missing server means a disabled menu, not a new daemon.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            post([this] { m_callbacks.connectionChanged(false); });
            return;
        }
        if (pa_threaded_mainloop_start(m_loop) < 0)
            post([this] { m_callbacks.connectionChanged(false); });
    }

    void moveSinkInput(quint32 input, quint32 sink, std::function<void(bool)> done) override
    {
        if (!m_loop || !m_context) {
            post([done] { done(false); });
            return;
        }
        auto *request = new MoveRequest{this, std::move(done)};
        pa_threaded_mainloop_lock(m_loop);
        pa_operation *op = nullptr;
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY)
            op = pa_context_move_sink_input_by_index(m_context, input, sink, &PulseAudioServer::onMoved, request);
        pa_threaded_mainloop_unlock(m_loop);
        if (op) {
            pa_operation_unref(op);
        } else {
            post([done = std::move(request->done)] { done(false); });
            delete request;
        }
    }

private:
    struct MoveRequest
    {
        PulseAudioServer *server;
        std::function<void(bool)> done;
    };

    // Runs `f` on the creating thread; dropped once the server is gone.
    template<typename F>
    void post(F f)
    {
        QMetaObject::invokeMethod(m_receiver, std::move(f), Qt::QueuedConnection);
    }

    // Loop thread from here on (the loop's lock is held in every callback).

    static void onState(pa_context *context, void *userdata)
    {
        auto *self = static_cast<PulseAudioServer *>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            pa_context_set_subscribe_callback(context, &PulseAudioServer::onEvent, self);
            const auto mask = pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT
                                                     | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation *op = pa_context_subscribe(context, mask, nullptr, nullptr))
                pa_operation_unref(op);
            self->post([self] { self->m_callbacks.connectionChanged(true); });
            self->refresh();
            self->readServerInfo();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->m_refreshing = false;
            self->post([self] { self->m_callbacks.connectionChanged(false); });
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context *, pa_subscription_event_type_t type, uint32_t, void *userdata)
    {
        auto *self = static_cast<PulseAudioServer *>(userdata);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
            self->readServerInfo();
        else
            self->refresh();
    }

    void readServerInfo()
    {
        if (pa_operation *op = pa_context_get_server_info(m_context, &PulseAudioServer::onServerInfo, this))
            pa_operation_unref(op);
    }

    static void onServerInfo(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<PulseAudioServer *>(userdata);
        const QString name = info && info->default_sink_name ? QString::fromUtf8(info->default_sink_name) : QString();
        self->post([self, name] {
            if (self->m_callbacks.defaultSink)
                self->m_callbacks.defaultSink(name);
        });
    }

    // One refresh at a time; events during it ask for one more afterwards.
    void refresh()
    {
        if (m_refreshing) {
            m_dirty = true;
            return;
        }
        m_refreshing = true;
        m_dirty = false;
        m_pendingSinks.clear();
        m_pendingInputs.clear();
        m_outstanding = 2;
        pa_operation *sinks = pa_context_get_sink_info_list(m_context, &PulseAudioServer::onSink, this);
        pa_operation *inputs = pa_context_get_sink_input_info_list(m_context, &PulseAudioServer::onSinkInput, this);
        if (sinks)
            pa_operation_unref(sinks);
        else
            --m_outstanding;
        if (inputs)
            pa_operation_unref(inputs);
        else
            --m_outstanding;
        if (m_outstanding == 0)
            m_refreshing = false;
    }

    void listDone()
    {
        if (--m_outstanding > 0)
            return;
        m_refreshing = false;
        post([self = this, sinks = m_pendingSinks, inputs = m_pendingInputs] {
            self->m_callbacks.snapshot(sinks, inputs);
        });
        if (m_dirty)
            refresh();
    }

    static void onSink(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseAudioServer *>(userdata);
        if (eol != 0) {
            self->listDone();
            return;
        }
        if (info) {
            self->m_pendingSinks.append({info->index, QString::fromUtf8(info->name),
                                         QString::fromUtf8(info->description ? info->description : "")});
        }
    }

    static void onSinkInput(pa_context *, const pa_sink_input_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<PulseAudioServer *>(userdata);
        if (eol != 0) {
            self->listDone();
            return;
        }
        if (!info)
            return;
        qint64 pid = 0;
        if (const char *text = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))
            pid = QByteArray(text).toLongLong();
        const char *nodeName = pa_proplist_gets(info->proplist, "node.name");
        self->m_pendingInputs.append({info->index, info->sink, pid, QString::fromUtf8(nodeName ? nodeName : "")});
    }

    static void onMoved(pa_context *, int success, void *userdata)
    {
        auto *request = static_cast<MoveRequest *>(userdata);
        request->server->post([done = std::move(request->done), ok = success != 0] { done(ok); });
        delete request;
    }

    Callbacks m_callbacks;
    QObject *m_receiver = nullptr;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_refreshing = false;
    bool m_dirty = false;
    int m_outstanding = 0;
    QList<AudioSinkInfo> m_pendingSinks;
    QList<AudioSinkInputInfo> m_pendingInputs;
};

} // namespace

std::unique_ptr<AudioServerConnection> AudioServerConnection::makeSystem()
{
    return std::make_unique<PulseAudioServer>();
}

} // namespace tamro
