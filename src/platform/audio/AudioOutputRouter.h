#pragma once

// The audio-output menu's model: the sound server's outputs (sinks), the one
// playing the app's streams, and moving those streams. The app's streams are
// the sink inputs whose client process lies in this process tree. A chosen
// output also takes streams that start later in the run. Failures are logged,
// never thrown: without a server the list is empty and `available` false, and
// after a failed move the check stays on the output that really plays.

#include "platform/audio/ProcessTree.h"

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

signals:
    void changed();

private:
    void onConnectionChanged(bool connected);
    void onSnapshot(const QList<AudioSinkInfo> &sinks, const QList<AudioSinkInputInfo> &inputs);
    std::optional<quint32> sinkIndexOf(const QString &name) const;
    void moveOwnInputs();

    std::unique_ptr<AudioServerConnection> m_connection;
    std::shared_ptr<const ProcessTree> m_tree;
    bool m_available = false;
    QList<AudioSinkInfo> m_sinks;
    QList<AudioSinkInputInfo> m_ownInputs;
    QString m_chosenName;
    // Inputs already sent towards the chosen sink: each is tried once per
    // choice, so a refused move does not loop on every later snapshot.
    QSet<quint32> m_tried;
};

} // namespace tamro
