#pragma once

// The audio-output menu's model: the sound server's outputs (sinks), the one
// playing the app's streams, and moving those streams. The app's streams are
// the sink inputs whose client process lies in this process tree. A chosen
// output also takes streams that start later in the run. Failures are logged,
// never thrown: without a server the list is empty and `available` false, and
// after a failed move the check stays on the output that really plays.

#include "platform/audio/ProcessTree.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

struct AudioSinkInfo
{
    quint32 index = 0;
    QString name;
    QString description;

    friend bool operator==(const AudioSinkInfo &, const AudioSinkInfo &) = default;
};

struct AudioSinkInputInfo
{
    quint32 index = 0;
    quint32 sinkIndex = 0;
    // The client's process id; 0 when the server does not know it.
    qint64 processId = 0;
    // The stream's node name ("node.name"); empty when it has none.
    QString name = {};

    friend bool operator==(const AudioSinkInputInfo &, const AudioSinkInputInfo &) = default;
};

// The link to the sound server. Every callback runs on the thread that
// created the connection, never inside a call into it.
class AudioServerConnection
{
public:
    struct Callbacks
    {
        // The server became reachable (true) or was lost / never found (false).
        std::function<void(bool)> connectionChanged;
        // The full lists after any change of sinks or sink inputs.
        std::function<void(const QList<AudioSinkInfo> &, const QList<AudioSinkInputInfo> &)> snapshot;
        // The server's default sink, at the start and after each change.
        std::function<void(const QString &)> defaultSink = {};
    };

    virtual ~AudioServerConnection() = default;

    virtual void start(Callbacks callbacks) = 0;
    // `done` reports whether the server accepted the move.
    virtual void moveSinkInput(quint32 input, quint32 sink, std::function<void(bool)> done) = 0;

    // The libpulse client (PulseAudio, or PipeWire through pipewire-pulse).
    static std::unique_ptr<AudioServerConnection> makeSystem();
};

class AudioOutputRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed)
    Q_PROPERTY(QVariantList outputs READ outputs NOTIFY changed)
    Q_PROPERTY(QString activeOutputName READ activeOutputName NOTIFY changed)

public:
    AudioOutputRouter(std::unique_ptr<AudioServerConnection> connection, std::shared_ptr<const ProcessTree> tree,
                      QObject *parent = nullptr);
    ~AudioOutputRouter() override;

    bool isAvailable() const { return m_available; }
    const QList<AudioSinkInfo> &sinks() const { return m_sinks; }
    // For the menu: one map per sink with "name", "description" and "active".
    QVariantList outputs() const;
    // The sink playing the app's streams; with none playing, the chosen one
    // if it still exists; otherwise empty.
    QString activeOutputName() const;

    // Moves the app's streams, present and future, to the sink `name`.
    // Unknown names are ignored.
    Q_INVOKABLE void moveTo(const QString &name);

    // The server's default sink; empty while unknown.
    const QString &defaultSinkName() const { return m_defaultSinkName; }
    // The output the app plays on: the chosen one while it exists, else the
    // default sink; empty when neither is known.
    QString outputSinkName() const;

    // The equalizer's route. While it is set, the app's own streams go to the
    // sink `tapSink`, and the stream named `playback` (the equalizer's output)
    // to the app's output; cleared, they go back to the app's output. Streams
    // named with `equalizerNodePrefix` are never counted as the app's.
    void setEqualizerRoute(const QString &tapSink, const QString &playback);
    void clearEqualizerRoute();
    bool hasEqualizerRoute() const { return !m_tapSinkName.isEmpty(); }
    // The app's own streams, the equalizer's excluded.
    const QList<AudioSinkInputInfo> &ownInputs() const { return m_ownInputs; }
    // Every stream of every program, the equalizer's excluded.
    int foreignAndOwnInputCount() const { return m_candidateCount; }

    static constexpr QLatin1StringView equalizerNodePrefix{"com.tamro.Tamro.EQ."};

signals:
    void changed();
    void defaultSinkChanged();

private:
    void onConnectionChanged(bool connected);
    void onSnapshot(const QList<AudioSinkInfo> &sinks, const QList<AudioSinkInputInfo> &inputs);
    std::optional<quint32> sinkIndexOf(const QString &name) const;
    void moveOwnInputs();
    void moveInput(const AudioSinkInputInfo &input, quint32 target);
    void onDefaultSink(const QString &name);

    std::unique_ptr<AudioServerConnection> m_connection;
    std::shared_ptr<const ProcessTree> m_tree;
    bool m_available = false;
    QList<AudioSinkInfo> m_sinks;
    QList<AudioSinkInputInfo> m_ownInputs;
    // The equalizer's own output stream while it exists.
    std::optional<AudioSinkInputInfo> m_equalizerPlayback;
    int m_candidateCount = 0;
    QString m_chosenName;
    QString m_defaultSinkName;
    QString m_tapSinkName;
    QString m_equalizerPlaybackName;
    // Inputs already sent towards their target: each is tried once per
    // target, so a refused move does not loop on every later snapshot.
    QHash<quint32, quint32> m_tried;
};

} // namespace tamro
