/*
 * Follows Qt's network information and keeps a connected, expensive, constrained and interface
 * state that pages can bind to. With the system backend the constructor starts monitoring: change
 * signals and one first read are queued to readSystemPath(), which builds a full Path from the
 * current readings and hands it to updatePath(). There the state is compared field by field and
 * just the differences are signalled. Without a backend the initial values, which claim a
 * connection, stay until someone calls updatePath().
 */
#include "platform/NetworkMonitor.h"

#include "async/DiagnosticsLogger.h"

#include <QNetworkInformation>

namespace tamro {

namespace {

NetworkMonitor::InterfaceType interfaceTypeOf(QNetworkInformation::TransportMedium medium)
{
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return NetworkMonitor::InterfaceType::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return NetworkMonitor::InterfaceType::cellular;
    case QNetworkInformation::TransportMedium::Ethernet:
        return NetworkMonitor::InterfaceType::wiredEthernet;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return NetworkMonitor::InterfaceType::other;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return NetworkMonitor::InterfaceType::unknown;
}

// Unknown counts as usable, so a backend that cannot tell does not make the app look offline.
// Local promises no more than the local network and therefore does not count as a connection.
bool isUsable(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return false;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return true;
}

} // namespace

NetworkMonitor::NetworkMonitor(Backend backend, QObject *parent)
    : QObject(parent)
{
    if (backend == Backend::system)
        startMonitoring();
}

NetworkMonitor &NetworkMonitor::shared()
{
    // Allocated once and never deleted, so no destructor runs during static teardown. The monitor
    // belongs to the thread of the first call, whose event loop then runs the queued reads.
    static NetworkMonitor *instance = new NetworkMonitor(Backend::system);
    return *instance;
}

void NetworkMonitor::startMonitoring()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) {
        qCInfo(lcNetwork, "No network information backend available; assuming a connection");
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    // The three signals lead to the same full read. Several may arrive for one network change; a
    // read that finds nothing new emits nothing.
    connect(information, &QNetworkInformation::reachabilityChanged, this, &NetworkMonitor::readSystemPath,
            Qt::QueuedConnection);
    connect(information, &QNetworkInformation::transportMediumChanged, this, &NetworkMonitor::readSystemPath,
            Qt::QueuedConnection);
    connect(information, &QNetworkInformation::isMeteredChanged, this, &NetworkMonitor::readSystemPath,
            Qt::QueuedConnection);
    qCInfo(lcNetwork, "Network monitoring started");
    // The first read is queued as well, so the constructor returns with the default state and
    // callers can connect before a change is signalled.
    QMetaObject::invokeMethod(this, &NetworkMonitor::readSystemPath, Qt::QueuedConnection);
}

void NetworkMonitor::readSystemPath()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    // A queued call runs later, when the instance may already be gone.
    if (!information)
        return;
    Path path;
    path.satisfied = isUsable(information->reachability());
    path.expensive = information->isMetered();
    // Qt reports no low-data mode.
    path.constrained = false;
    path.interfaceType = interfaceTypeOf(information->transportMedium());
    updatePath(path);
}

QString NetworkMonitor::label(InterfaceType type)
{
    switch (type) {
    case InterfaceType::wifi:
        return QStringLiteral("Wi-Fi");
    case InterfaceType::cellular:
        return QStringLiteral("Cellular");
    case InterfaceType::wiredEthernet:
        return QStringLiteral("Ethernet");
    case InterfaceType::loopback:
        return QStringLiteral("Loopback");
    case InterfaceType::other:
        return QStringLiteral("Other");
    case InterfaceType::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

QString NetworkMonitor::statusDescription() const
{
    if (!m_isConnected)
        return QStringLiteral("No internet connection");
    QString text = label(m_interfaceType);
    if (m_isExpensive)
        text += QStringLiteral(" (expensive)");
    if (m_isConstrained)
        text += QStringLiteral(" (low data mode)");
    return text;
}

void NetworkMonitor::updatePath(const Path &path)
{
    const bool wasConnected = m_isConnected;
    // Taken before the fields change, as the text is computed from them on demand. While offline,
    // a switch from Wi-Fi to Ethernet leaves it at "No internet connection", so
    // interfaceTypeChanged is emitted and statusDescriptionChanged is not.
    const QString previousDescription = statusDescription();

    if (m_isConnected != path.satisfied) {
        m_isConnected = path.satisfied;
        emit isConnectedChanged();
    }
    if (m_isExpensive != path.expensive) {
        m_isExpensive = path.expensive;
        emit isExpensiveChanged();
    }
    if (m_isConstrained != path.constrained) {
        m_isConstrained = path.constrained;
        emit isConstrainedChanged();
    }
    if (m_interfaceType != path.interfaceType) {
        m_interfaceType = path.interfaceType;
        emit interfaceTypeChanged();
    }
    if (statusDescription() != previousDescription)
        emit statusDescriptionChanged();

    // Logged after the fields are set, so the message names the new interface.
    if (m_isConnected != wasConnected) {
        if (m_isConnected)
            qCInfo(lcNetwork, "Network connected: %s", qUtf8Printable(statusDescription()));
        else
            qCCritical(lcNetwork, "Network disconnected");
    }
}

} // namespace tamro
