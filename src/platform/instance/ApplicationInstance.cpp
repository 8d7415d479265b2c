#include "platform/instance/ApplicationInstance.h"

#include "async/DiagnosticsLogger.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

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

ApplicationInstance::Role ApplicationInstance::start(const Request &request, bool runAlone)
{
    if (runAlone)
        return Role::alone;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        qCInfo(lcApp, "No session bus: running without single-instance hand-off");
        return Role::alone;
    }
    // The object first, so a call that arrives right after the name is ours finds it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcApp, "Could not export %s: running alone", qPrintable(objectPath));
        return Role::alone;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_registered = true;
        return Role::primary;
    }
    bus.unregisterObject(objectPath);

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
    const QDBusMessage answer = bus.call(call, QDBus::Block, 10'000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcApp, "The running Tamro did not take the request (%s): running alone",
                  qPrintable(answer.errorName()));
        return Role::alone;
    }
    qCInfo(lcApp, "Handed the launch to the running Tamro");
    return Role::forwarded;
}

} // namespace tamro

#include "ApplicationInstance.moc"
