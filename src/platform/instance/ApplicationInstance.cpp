#include "platform/instance/ApplicationInstance.h"

#include "async/DiagnosticsLogger.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace tamro {

const QString ApplicationInstance::serviceName = QStringLiteral("com.tamro.Tamro");
const QString ApplicationInstance::objectPath = QStringLiteral("/com/tamro/Tamro");
const QString ApplicationInstance::interfaceName = QStringLiteral("org.freedesktop.Application");

namespace {

const QString activationTokenKey = QStringLiteral("activation-token");

QString activationToken(const QVariantMap &platformData)
{
    return platformData.value(activationTokenKey).toString();
}

} // namespace

// The exported interface; the owner's end of the hand-off.
class ApplicationInstanceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationInstanceAdaptor(ApplicationInstance *instance)
        : QDBusAbstractAdaptor(instance)
        , m_instance(instance)
    {
    }

public slots:
    void Activate(const QVariantMap &platformData, const QDBusMessage &message)
    {
        if (admitted(message))
            emit m_instance->activateRequested(activationToken(platformData));
    }
    void Open(const QStringList &uris, const QVariantMap &platformData, const QDBusMessage &message)
    {
        if (!admitted(message))
            return;
        emit m_instance->openRequested(uris, activationToken(platformData));
    }
    void ActivateAction(const QString &actionName, const QVariantList &, const QVariantMap &platformData,
                        const QDBusMessage &message)
    {
        if (admitted(message))
            emit m_instance->actionRequested(actionName, activationToken(platformData));
    }

private:
    // Only peers of this user; anyone else gets an access error instead of
    // the empty reply.
    bool admitted(const QDBusMessage &message) const
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface *interface = bus.interface();
        const QString sender = message.service();
        if (interface && !sender.isEmpty()) {
            const QDBusReply<uint> uid = interface->serviceUid(sender);
            if (uid.isValid() && uid.value() == m_instance->m_permittedUid)
                return true;
        }
        qCWarning(lcApp, "Refused a hand-off from a caller outside this user's session bus");
        message.setDelayedReply(true);
        bus.send(message.createErrorReply(QDBusError::AccessDenied,
                                          QStringLiteral("Only this user's launches are taken.")));
        return false;
    }

    ApplicationInstance *m_instance;
};

ApplicationInstance::Request ApplicationInstance::Request::fromArguments(const QStringList &arguments)
{
    Request request;
    const QLatin1String actionPrefix("--action=");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(actionPrefix)) {
            const QString name = argument.mid(actionPrefix.size());
            if (!name.isEmpty())
                request.action = name;
        } else if (!argument.startsWith(QLatin1Char('-'))) {
            request.urls.append(argument);
        }
    }
    request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return request;
}

uint ApplicationInstance::currentUid()
{
    return uint(::getuid());
}

ApplicationInstance::ApplicationInstance(QObject *parent, uint permittedUid)
    : QObject(parent)
    , m_permittedUid(permittedUid)
{
    new ApplicationInstanceAdaptor(this);
}

ApplicationInstance::~ApplicationInstance()
{
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(objectPath);
        bus.unregisterService(serviceName);
    }
}

ApplicationInstance::Role ApplicationInstance::start(const Request &request, bool runAlone, const QString &dataFolder)
{
    m_refusal.clear();
    if (runAlone)
        return Role::alone;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        qCInfo(lcApp, "No session bus: running without single-instance hand-off");
        return startWithoutBus(dataFolder);
    }
    // The object first, so a call that arrives right after the name is ours finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApp, "Could not export %s: running without single-instance hand-off", qPrintable(objectPath));
        return startWithoutBus(dataFolder);
    }

    QVariantMap platformData;
    if (!request.activationToken.isEmpty())
        platformData.insert(activationTokenKey, request.activationToken);
    QDBusMessage call;
    if (!request.urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Open"));
        call << request.urls << platformData;
    } else if (request.action) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("ActivateAction"));
        call << *request.action << QVariant::fromValue(QVariantList()) << platformData;
    } else {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Activate"));
        call << platformData;
    }

    // An owner that quits between our claim and our call leaves the name
    // free: claim it again, a few times.
    QDBusMessage answer;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_registered = true;
            // The bus-less launches take this lock alone; holding it here
            // keeps them off the folder this process writes.
            const Role role = startWithoutBus(dataFolder);
            if (role == Role::alone)
                return Role::primary;
            bus.unregisterObject(objectPath);
            bus.unregisterService(serviceName);
            m_registered = false;
            return role;
        }
        answer = bus.call(call, QDBus::Block, handOffTimeoutMs);
        if (answer.type() != QDBusMessage::ErrorMessage) {
            bus.unregisterObject(objectPath);
            qCInfo(lcApp, "Handed the launch to the running Tamro");
            return Role::forwarded;
        }
        if (QDBusError(answer).type() != QDBusError::ServiceUnknown
            && answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            break;
    }
    bus.unregisterObject(objectPath);

    // Two processes would write one session, one settings file and one web
    // profile: a running owner that does not take the launch ends it.
    const QDBusError::ErrorType error = QDBusError(answer).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut) {
        m_refusal = QStringLiteral("Tamro is already running but did not answer within %1 seconds, so this "
                                   "launch ends. If it stays unresponsive, end it and launch Tamro again.")
                        .arg(handOffTimeoutMs / 1000);
    } else {
        m_refusal = QStringLiteral("Tamro is already running but did not take this launch (%1), so this launch ends.")
                        .arg(answer.errorName());
    }
    qCWarning(lcApp, "The running Tamro did not take the request (%s): not starting", qPrintable(answer.errorName()));
    return Role::notTaken;
}

ApplicationInstance::Role ApplicationInstance::startWithoutBus(const QString &dataFolder)
{
    if (dataFolder.isEmpty())
        return Role::alone;
    if (!QDir().mkpath(dataFolder)) {
        m_refusal = QStringLiteral("Tamro cannot create its data folder %1.").arg(dataFolder);
        return Role::dataFolderInUse;
    }
    // A lock whose process is gone is taken over; a live one is never stale.
    auto lock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(QStringLiteral("instance.lock")));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Role::alone;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application)) {
        m_refusal = QStringLiteral("Another Tamro (process %1) is using %2, so this launch ends.")
                        .arg(pid)
                        .arg(dataFolder);
    } else {
        m_refusal = QStringLiteral("Tamro cannot lock its data folder %1, so this launch ends.").arg(dataFolder);
    }
    qCWarning(lcApp, "The data folder's lock is not ours: not starting");
    return Role::dataFolderInUse;
}

} // namespace tamro

#include "ApplicationInstance.moc"
