#include "platform/instance/ApplicationInstance.h"

#include "async/DiagnosticsLogger.h"
#include "platform/notifications/FreedesktopNotifier.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLockFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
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

const char *lockErrorName(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::NoError:
        return "no error";
    case QLockFile::LockFailedError:
        return "held";
    case QLockFile::PermissionError:
        return "no permission to write its lock file";
    case QLockFile::UnknownError:
        return "its lock file could not be written";
    }
    return "unknown";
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
            const Role role = startWithoutBus(dataFolder, true);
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

ApplicationInstance::Role ApplicationInstance::startWithoutBus(const QString &dataFolder, bool ownsBusName)
{
    if (dataFolder.isEmpty())
        return Role::alone;
    if (!QDir().mkpath(dataFolder)) {
        m_refusal = QStringLiteral("Tamro cannot create its data folder %1.").arg(dataFolder);
        return Role::dataFolderInUse;
    }
    // A lock whose process is gone is taken over; a live one is never stale.
    const QString lockPath = QDir(dataFolder).filePath(QStringLiteral("instance.lock"));
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    errno = 0;
    const bool locked = lock->tryLock(0);
    const int cause = errno;
    if (locked) {
        m_lock = std::move(lock);
        return Role::alone;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    const bool held = lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application);
    // The lock file could not be written (a full disk, a read-only folder):
    // that is no other Tamro, so the launch runs on without the lock.
    if (!held) {
        qCWarning(lcApp, "Could not lock the data folder (%s, %s): running without its lock",
                  lockErrorName(lock->error()), cause ? std::strerror(cause) : "cause unknown");
        return Role::alone;
    }
    // QLockFile takes a lock of this machine over once its process is gone;
    // one written on another machine (a restored or shared home) it never
    // calls stale, and whether its process lives cannot be told from here.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        if (ownsBusName) {
            qCWarning(lcApp, "The data folder's lock was written on another machine: running on, as the session "
                             "bus's name keeps this the only Tamro here");
            return Role::alone;
        }
        m_refusal = QStringLiteral("Tamro on another machine (%1, process %2) holds %3, so this launch ends. "
                                   "If Tamro is not running there, remove that file and launch Tamro again.")
                        .arg(host)
                        .arg(pid)
                        .arg(lockPath);
        qCWarning(lcApp, "The data folder's lock was written on another machine: not starting");
        return Role::dataFolderInUse;
    }
    m_refusal = QStringLiteral("Another Tamro (process %1) is using %2, so this launch ends.")
                    .arg(pid)
                    .arg(dataFolder);
    qCWarning(lcApp, "The data folder's lock is held by another live Tamro: not starting");
    return Role::dataFolderInUse;
}

namespace {

bool notifyRefusal(const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // A folder's name must not turn into markup; escaping is harmless where
    // the server shows plain text.
    const QDBusMessage notify =
        FreedesktopNotifier::notifyCall(QStringLiteral("Tamro did not start"), FreedesktopNotifier::escapeBody(text),
                                        {{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}});
    const QDBusMessage answer = bus.call(notify, QDBus::Block, 3000);
    return answer.type() == QDBusMessage::ReplyMessage;
}

void showRefusalWindow(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
Window {
    required property string message
    title: "Tamro"
    flags: Qt.Dialog
    width: 440
    height: column.implicitHeight + 32
    visible: true
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        Label { text: message; textFormat: Text.PlainText; wrapMode: Text.Wrap; Layout.fillWidth: true }
        Button { text: "OK"; Layout.alignment: Qt.AlignRight; onClicked: close() }
    }
}
)",
                      QUrl());
    std::unique_ptr<QObject> window(component.createWithInitialProperties({{QStringLiteral("message"), text}}));
    auto *shown = qobject_cast<QWindow *>(window.get());
    if (!shown) {
        qCWarning(lcApp, "The refusal window could not be made: %s", qPrintable(component.errorString()));
        return;
    }
    QEventLoop loop;
    QObject::connect(shown, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible)
            loop.quit();
    });
    // Never lingers for good.
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void ApplicationInstance::announceRefusal() const
{
    if (m_refusal.isEmpty())
        return;
    if (notifyRefusal(m_refusal)) {
        qCInfo(lcApp, "Said why this launch ends in a desktop notification");
        return;
    }
    if (::isatty(STDERR_FILENO))
        return;
    showRefusalWindow(m_refusal);
}

} // namespace tamro

#include "ApplicationInstance.moc"
