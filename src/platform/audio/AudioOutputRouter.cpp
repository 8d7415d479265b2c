/*
 * Keeps the last snapshot of the server's sinks and streams and steers the app's streams towards
 * the wanted output. Snapshots, a new default sink, the user's choice and the equalizer route each
 * update the state and then call moveOwnInputs, which picks the targets; moveInput sends the
 * requests. A request changes no stored placement: only the next snapshot shows where a stream
 * plays.
 */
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
    // The callbacks are held by the connection, so they guard against the router being gone
    // instead of capturing a bare pointer.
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
        [self](const QString &name) {
            if (self)
                self->onDefaultSink(name);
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
        // The equalizer's sink is a station on the way, not an output.
        if (sink.name.startsWith(equalizerNodePrefix))
            continue;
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
    // Through the equalizer, the app is heard where its output stream plays.
    const QList<AudioSinkInputInfo> playing =
        m_equalizerPlayback ? QList<AudioSinkInputInfo>{*m_equalizerPlayback} : m_ownInputs;
    // The first stream on a listed sink outside the equalizer decides, even if others play
    // elsewhere. App streams sitting on the tap sink match nothing here, so without a playback
    // stream the result falls back to the choice.
    for (const AudioSinkInputInfo &input : playing) {
        for (const AudioSinkInfo &sink : m_sinks) {
            if (sink.index == input.sinkIndex && !sink.name.startsWith(equalizerNodePrefix))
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
    // Kept by name, not index, so the choice survives its sink disappearing: outputSinkName falls
    // back to the default sink meanwhile and returns to the choice once it is listed again.
    m_chosenName = name;
    // Every choice tries each stream again, also those a refused move left.
    m_tried.clear();
    moveOwnInputs();
    emit changed();
}

QString AudioOutputRouter::outputSinkName() const
{
    return sinkIndexOf(m_chosenName) ? m_chosenName : m_defaultSinkName;
}

void AudioOutputRouter::setEqualizerRoute(const QString &tapSink, const QString &playback)
{
    m_tapSinkName = tapSink;
    m_equalizerPlaybackName = playback;
    m_tried.clear();
    moveOwnInputs();
}

void AudioOutputRouter::clearEqualizerRoute()
{
    if (m_tapSinkName.isEmpty())
        return;
    // Cleared before moveOwnInputs, which takes the equalizer branch for as long as this name is
    // set.
    m_tapSinkName.clear();
    m_equalizerPlaybackName.clear();
    // Without this, activeOutputName would go on following the equalizer's stream until the next
    // snapshot.
    m_equalizerPlayback.reset();
    m_tried.clear();
    moveOwnInputs();
    emit changed();
}

void AudioOutputRouter::onDefaultSink(const QString &name)
{
    if (name == m_defaultSinkName)
        return;
    m_defaultSinkName = name;
    // With a route set and nothing chosen, this makes the equalizer's output follow the new
    // default. Without a route, streams on ordinary sinks are left to the server.
    moveOwnInputs();
    emit defaultSinkChanged();
    emit changed();
}

void AudioOutputRouter::onConnectionChanged(bool connected)
{
    if (connected == m_available)
        return;
    m_available = connected;
    // Everything learned from the server is dropped, but the chosen name and the route's names
    // stay, so they apply again once a later snapshot lists their sinks.
    if (!connected) {
        qCWarning(lcAirPlay) << "Sound server unavailable; audio output menu disabled";
        m_sinks.clear();
        m_ownInputs.clear();
        m_equalizerPlayback.reset();
        m_candidateCount = 0;
        m_defaultSinkName.clear();
        m_tried.clear();
    }
    emit changed();
}

void AudioOutputRouter::onSnapshot(const QList<AudioSinkInfo> &sinks, const QList<AudioSinkInputInfo> &inputs)
{
    QList<AudioSinkInputInfo> own;
    std::optional<AudioSinkInputInfo> equalizerPlayback;
    int candidates = 0;
    for (const AudioSinkInputInfo &input : inputs) {
        if (input.name.startsWith(equalizerNodePrefix)) {
            // Other streams with the prefix are skipped altogether: neither counted nor moved.
            if (!m_equalizerPlaybackName.isEmpty() && input.name == m_equalizerPlaybackName)
                equalizerPlayback = input;
            continue;
        }
        ++candidates;
        // A stream with an unknown process (0) still counts as a candidate but is never moved.
        if (input.processId > 0 && m_tree->contains(input.processId))
            own.append(input);
    }
    // Compared before the members are overwritten, or every snapshot would look unchanged.
    const bool same = sinks == m_sinks && own == m_ownInputs && equalizerPlayback == m_equalizerPlayback;
    m_sinks = sinks;
    m_ownInputs = std::move(own);
    m_equalizerPlayback = std::move(equalizerPlayback);
    m_candidateCount = candidates;
    // Runs even for an unchanged snapshot; moveInput drops what is already placed or tried. A tap
    // sink or stream that was missing when the route was set gets its move here.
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
    const std::optional<quint32> output = sinkIndexOf(outputSinkName());
    if (!m_tapSinkName.isEmpty()) {
        // Through the equalizer: the app's streams into its sink, its output
        // stream to where the app plays.
        if (const std::optional<quint32> tap = sinkIndexOf(m_tapSinkName)) {
            for (const AudioSinkInputInfo &input : std::as_const(m_ownInputs))
                moveInput(input, *tap);
        }
        if (m_equalizerPlayback && output)
            moveInput(*m_equalizerPlayback, *output);
        // The direct rules below never apply while a route is set, even if the tap sink is not
        // listed yet; the app's streams then stay where they are.
        return;
    }
    if (!output)
        return;
    const bool chosen = sinkIndexOf(m_chosenName).has_value();
    for (const AudioSinkInputInfo &input : std::as_const(m_ownInputs)) {
        // Without a choice the server's own placement stands, except on an
        // equalizer sink that is going away.
        bool onEqualizer = false;
        for (const AudioSinkInfo &sink : std::as_const(m_sinks))
            onEqualizer = onEqualizer || (sink.index == input.sinkIndex && sink.name.startsWith(equalizerNodePrefix));
        if (chosen || onEqualizer)
            moveInput(input, *output);
    }
}

void AudioOutputRouter::moveInput(const AudioSinkInputInfo &input, quint32 target)
{
    // The fallback target + 1 can never equal target, so an input with no entry always passes. For
    // input 7 and target 3, the lookup first gives 4 and the move is sent; after the insert it
    // gives 3 and the next snapshot sends nothing. A new target 5 passes and overwrites the entry.
    if (input.sinkIndex == target || m_tried.value(input.index, target + 1) == target)
        return;
    m_tried.insert(input.index, target);
    // A refusal leaves the entry in m_tried, so the same move is not repeated until the map is
    // cleared or another target replaces it.
    m_connection->moveSinkInput(input.index, target, [](bool ok) {
        // The next snapshot shows where the stream really plays.
        if (!ok)
            qCWarning(lcAirPlay) << "Sound server refused to move a stream";
    });
}

} // namespace tamro
