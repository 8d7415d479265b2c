/*
 * Serves the script commands on D-Bus and admits only callers whose Unix user is the permitted
 * one. Each slot goes through run(), which performs the command at once when the caller's user is
 * cached, and otherwise queues it and asks the bus. senderUserArrived() then performs or refuses
 * the queued calls in order. perform() converts the values, calls the handler and settles the
 * reply: direct calls are answered by Qt from the slot's return, while held calls and errors are
 * answered by hand with the automatic reply withheld.
 */
#include "platform/scripting/ScriptingAdaptor.h"

#include "async/DiagnosticsLogger.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace tamro {

// Must equal the "D-Bus Interface" class info in the header, which is the name Qt publishes.
const QString ScriptingAdaptor::interfaceName = QStringLiteral("com.tamro.Tamro.Scripting");

namespace {

// Names of callers gone long ago pile up: past this many, start afresh.
constexpr qsizetype senderUserCacheLimit = 256;

// Names the commands whose slots return a QString. A held call's reply is built by hand, so this
// decides whether it carries a string or is empty, to match the published signature.
bool repliesWithText(ScriptCommand command)
{
    return command == ScriptCommand::getPlayerInfo || command == ScriptCommand::getPlayQueue;
}

} // namespace

// Numbers without a case of their own, such as ScriptError's default 0, become the general Failed
// error.
QString ScriptingAdaptor::errorName(int scriptErrorNumber)
{
    switch (scriptErrorNumber) {
    case ScriptError::invalidParameter:
        return QStringLiteral("com.tamro.Tamro.Error.InvalidParameter");
    case ScriptError::notFound:
        return QStringLiteral("com.tamro.Tamro.Error.NotFound");
    case ScriptError::refused:
        return QStringLiteral("com.tamro.Tamro.Error.Refused");
    default:
        return QStringLiteral("com.tamro.Tamro.Error.Failed");
    }
}

uint ScriptingAdaptor::currentUid()
{
    return uint(::getuid());
}

// Works recursively: each branch opens one layer and passes what it finds back in. A bus array of
// the integers 3 and 5 arrives as a QDBusArgument and leaves as a QVariantList of 3 and 5. Values
// that are already plain, an invalid one included, are returned unchanged.
QVariant ScriptingAdaptor::plainValue(const QVariant &value)
{
    const int type = value.userType();
    if (type == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (type == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &element : value.toList())
            list.append(plainValue(element));
        return list;
    }
    if (type == QMetaType::QVariantMap) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.insert(it.key(), plainValue(it.value()));
        return map;
    }
    if (type != qMetaTypeId<QDBusArgument>())
        return value;

    // Arrays of anything but strings and bytes, and dictionaries, stay
    // marshalled after demarshalling the message.
    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        // asVariant() takes the current element and moves on, which is what ends the loop. A
        // nested array or dictionary comes out as another QDBusArgument for the recursive call.
        while (!argument.atEnd())
            list.append(plainValue(argument.asVariant()));
        argument.endArray();
        return list;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // Key and value are both taken before the entry is closed, even when the key turns out
            // to be unusable.
            const QVariant key = plainValue(argument.asVariant());
            const QVariant entry = plainValue(argument.asVariant());
            argument.endMapEntry();
            // QVariantMap has string keys only, so an entry keyed by, say, an integer is dropped.
            if (key.userType() == QMetaType::QString)
                map.insert(key.toString(), entry);
        }
        argument.endMap();
        return map;
    }
    // A variant comes out of asVariant() still wrapped as a QDBusVariant, and the recursive call
    // unwraps it.
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plainValue(argument.asVariant());
    default:
        // Structures carry nothing a command takes: an invalid value is refused as such.
        return {};
    }
}

// The handler is neither owned nor deleted here, so it has to outlive the adaptor.
ScriptingAdaptor::ScriptingAdaptor(QObject *host, ScriptCommandHandler *handler, const QDBusConnection &bus,
                                   uint permittedUid)
    : QDBusAbstractAdaptor(host)
    , m_handler(handler)
    , m_bus(bus)
    , m_permittedUid(permittedUid)
{
    // Introspection finds slot parameter types by name: without this the
    // methods taking a variant are left out of the published interface.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
}

void ScriptingAdaptor::replyWithError(const QDBusMessage &message, const QString &name, const QString &text) const
{
    // The automatic empty reply is withheld; the error goes in its place.
    message.setDelayedReply(true);
    m_bus.send(message.createErrorReply(name, text));
}

void ScriptingAdaptor::refuse(const QDBusMessage &message) const
{
    // The standard AccessDenied name keeps this apart from the Refused error, which reports a
    // command the handler itself turned down.
    qCWarning(lcScripting, "Refused a script command from a caller outside this user's session bus");
    replyWithError(message, QDBusError::errorString(QDBusError::AccessDenied),
                   QStringLiteral("Script commands are only taken from this user's session."));
}

// Returns the text only when the command ran at once without an error. In the other cases it
// returns an empty string, which Qt does not send because the message is marked as having a
// delayed reply.
QString ScriptingAdaptor::run(const QDBusMessage &message, ScriptCommand command, const QVariant &directParameter,
                              const QVariantMap &arguments)
{
    // The host is exported on this bus alone, so a call has a sender there:
    // it must be a peer of this user (the bus's own policy may be wider).
    QDBusConnectionInterface *bus = m_bus.interface();
    const QString sender = message.service();
    if (!bus || sender.isEmpty()) {
        refuse(message);
        return {};
    }
    Call call{message, command, directParameter, arguments};
    const auto known = m_senderUsers.constFind(sender);
    // The direct path needs a cached user and an empty queue for this caller, so that a new call
    // cannot overtake held ones.
    if (known != m_senderUsers.cend() && !m_held.contains(sender)) {
        if (*known != m_permittedUid) {
            refuse(message);
            return {};
        }
        return perform(call, false);
    }
    // Held until the bus says who the caller is, behind the caller's earlier calls.
    message.setDelayedReply(true);
    QList<Call> &held = m_held[sender];
    held.append(std::move(call));
    // A size of one means this call opened the queue. Later calls from the same caller only join
    // it, so a single lookup answers for them all.
    if (held.size() == 1) {
        auto *watcher =
            new QDBusPendingCallWatcher(bus->asyncCall(QStringLiteral("GetConnectionUnixUser"), sender), this);
        // `finished` is delivered through the event loop, so connecting after the call was sent
        // misses nothing. The adaptor is the watcher's parent and the context object, so the
        // lambda does not run once the adaptor is gone.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, sender](QDBusPendingCallWatcher *finished) { senderUserArrived(sender, finished); });
    }
    return {};
}

// Only a valid answer is cached. A failed lookup refuses the calls queued so far, and the caller's
// next call asks the bus again.
void ScriptingAdaptor::senderUserArrived(const QString &sender, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> user = *watcher;
    if (user.isValid()) {
        // With 256 callers stored, the next answer empties the cache and leaves one entry.
        // Forgotten callers merely cost a new lookup.
        if (m_senderUsers.size() >= senderUserCacheLimit)
            m_senderUsers.clear();
        m_senderUsers.insert(sender, user.value());
    }
    // Taken out of the hash before any call runs, so the loop works on its own list even if m_held
    // changes meanwhile.
    const QList<Call> calls = m_held.take(sender);
    for (const Call &call : calls) {
        if (user.isValid() && user.value() == m_permittedUid)
            perform(call, true);
        else
            refuse(call.message);
    }
}

// `held` tells who replies: false leaves it to Qt, which uses the returned text, and true sends
// the reply here because the slot returned long ago.
QString ScriptingAdaptor::perform(const Call &call, bool held)
{
    QVariantMap plainArguments;
    for (auto it = call.arguments.cbegin(); it != call.arguments.cend(); ++it)
        plainArguments.insert(it.key(), plainValue(it.value()));
    const ScriptResult result = m_handler->perform(call.command, plainValue(call.directParameter), plainArguments);
    // A reply is either a value or an error: the error wins.
    if (result.error) {
        replyWithError(call.message, errorName(result.error->number), result.error->message);
        return {};
    }
    // A query whose handler gave neither text nor error is answered with an empty string.
    const QString text = result.text.value_or(QString());
    if (held) {
        QDBusMessage reply = call.message.createReply();
        if (repliesWithText(call.command))
            reply << text;
        m_bus.send(reply);
    }
    return text;
}

// Qt fills in the trailing QDBusMessage itself, and it is not part of the bus signature. The void
// slots drop run()'s text, so a direct call gets an empty reply.
void ScriptingAdaptor::Play(const QDBusMessage &m) { run(m, ScriptCommand::play); }
// Taken as a variant so that the call matches whatever type is inside; judging the type is left to
// the handler.
void ScriptingAdaptor::PlayVideo(const QDBusVariant &videoId, const QDBusMessage &m)
{
    run(m, ScriptCommand::playVideo, videoId.variant());
}
void ScriptingAdaptor::Pause(const QDBusMessage &m) { run(m, ScriptCommand::pause); }
void ScriptingAdaptor::PlayPause(const QDBusMessage &m) { run(m, ScriptCommand::playPause); }
void ScriptingAdaptor::NextTrack(const QDBusMessage &m) { run(m, ScriptCommand::nextTrack); }
void ScriptingAdaptor::PreviousTrack(const QDBusMessage &m) { run(m, ScriptCommand::previousTrack); }
void ScriptingAdaptor::SetVolume(const QDBusVariant &volume, const QDBusMessage &m)
{
    run(m, ScriptCommand::setVolume, volume.variant());
}
void ScriptingAdaptor::ToggleShuffle(const QDBusMessage &m) { run(m, ScriptCommand::toggleShuffle); }
void ScriptingAdaptor::CycleRepeat(const QDBusMessage &m) { run(m, ScriptCommand::cycleRepeat); }
void ScriptingAdaptor::ToggleMute(const QDBusMessage &m) { run(m, ScriptCommand::toggleMute); }
QString ScriptingAdaptor::GetPlayerInfo(const QDBusMessage &m) { return run(m, ScriptCommand::getPlayerInfo); }
void ScriptingAdaptor::LikeTrack(const QDBusMessage &m) { run(m, ScriptCommand::likeTrack); }
void ScriptingAdaptor::DislikeTrack(const QDBusMessage &m) { run(m, ScriptCommand::dislikeTrack); }
QString ScriptingAdaptor::GetPlayQueue(const QDBusMessage &m) { return run(m, ScriptCommand::getPlayQueue); }
void ScriptingAdaptor::PlayTrackAtIndex(const QDBusVariant &index, const QDBusMessage &m)
{
    run(m, ScriptCommand::playTrackAtIndex, index.variant());
}
// The options dictionary becomes the command's named arguments.
void ScriptingAdaptor::PlayVideos(const QDBusVariant &videoIds, const QVariantMap &options, const QDBusMessage &m)
{
    run(m, ScriptCommand::playVideos, videoIds.variant(), options);
}
void ScriptingAdaptor::AddToQueue(const QDBusVariant &videoIds, const QVariantMap &options, const QDBusMessage &m)
{
    run(m, ScriptCommand::addToQueue, videoIds.variant(), options);
}
void ScriptingAdaptor::RemoveFromQueue(const QDBusVariant &videoId, const QDBusMessage &m)
{
    run(m, ScriptCommand::removeFromQueue, videoId.variant());
}

} // namespace tamro
