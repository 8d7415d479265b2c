#include "platform/audio/AudioOutputRouter.h"

#include "async/DiagnosticsLogger.h"

#include <QPointer>
#include <QVariantMap>

namespace tamro {

AudioOutputRouter::AudioOutputRouter(std::unique_ptr<AudioServerConnection> connection,
                                     std::shared_ptr<const ProcessTree> tree, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_tree(std::move(tree))
{
    QPointer<AudioOutputRouter> self(this);
    m_connection->start({
        [self](bool connected) {
            if (self)
                self->onConnectionChanged(connected);
        },
        [self](const QList<AudioSinkInfo> &sinks, const QList<AudioSinkInputInfo> &inputs) {
            if (self)
                self->onSnapshot(sinks, inputs);
        },
    });
}

AudioOutputRouter::~AudioOutputRouter() = default;

QVariantList AudioOutputRouter::outputs() const
{
    const QString active = activeOutputName();
    QVariantList list;
    list.reserve(m_sinks.size());
    for (const AudioSinkInfo &sink : m_sinks) {
        list.append(QVariantMap{
            {QStringLiteral("name"), sink.name},
            {QStringLiteral("description"), sink.description.isEmpty() ? sink.name : sink.description},
            {QStringLiteral("active"), sink.name == active},
        });
    }
    return list;
}

QString AudioOutputRouter::activeOutputName() const
{
    for (const AudioSinkInputInfo &input : m_ownInputs) {
        for (const AudioSinkInfo &sink : m_sinks) {
            if (sink.index == input.sinkIndex)
                return sink.name;
        }
    }
    return sinkIndexOf(m_chosenName) ? m_chosenName : QString();
}

void AudioOutputRouter::moveTo(const QString &name)
{
    if (!m_available || !sinkIndexOf(name)) {
        qCWarning(lcAirPlay) << "Audio output move ignored: no such output";
        return;
    }
    m_chosenName = name;
    // Every choice tries each stream again, also those a refused move left.
    m_tried.clear();
    moveOwnInputs();
    emit changed();
}

void AudioOutputRouter::onConnectionChanged(bool connected)
{
    if (connected == m_available)
        return;
    m_available = connected;
    if (!connected) {
        qCWarning(lcAirPlay) << "Sound server unavailable; audio output menu disabled";
        m_sinks.clear();
        m_ownInputs.clear();
        m_tried.clear();
    }
    emit changed();
}

void AudioOutputRouter::onSnapshot(const QList<AudioSinkInfo> &sinks, const QList<AudioSinkInputInfo> &inputs)
{
    QList<AudioSinkInputInfo> own;
    for (const AudioSinkInputInfo &input : inputs) {
        if (input.processId > 0 && m_tree->contains(input.processId))
            own.append(input);
    }
    const bool same = sinks == m_sinks && own == m_ownInputs;
    m_sinks = sinks;
    m_ownInputs = std::move(own);
    moveOwnInputs();
    if (!same)
        emit changed();
}

std::optional<quint32> AudioOutputRouter::sinkIndexOf(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    for (const AudioSinkInfo &sink : m_sinks) {
        if (sink.name == name)
            return sink.index;
    }
    return std::nullopt;
}

void AudioOutputRouter::moveOwnInputs()
{
    const std::optional<quint32> target = sinkIndexOf(m_chosenName);
    if (!target)
        return;
    for (const AudioSinkInputInfo &input : std::as_const(m_ownInputs)) {
        if (input.sinkIndex == *target || m_tried.contains(input.index))
            continue;
        m_tried.insert(input.index);
        m_connection->moveSinkInput(input.index, *target, [](bool ok) {
            // The next snapshot shows where the stream really plays.
            if (!ok)
                qCWarning(lcAirPlay) << "Sound server refused to move a stream";
        });
    }
}

} // namespace tamro
