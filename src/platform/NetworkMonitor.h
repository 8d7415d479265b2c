#pragma once

// The machine's connectivity for the pages: whether there is a usable path,
// whether it is metered or constrained, and over which kind of interface.
// Backed by QNetworkInformation; where no backend loads the monitor keeps
// claiming a connection. It never gates a request.

#include <QObject>
#include <QString>

namespace tamro {

class NetworkMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isExpensive READ isExpensive NOTIFY isExpensiveChanged)
    Q_PROPERTY(bool isConstrained READ isConstrained NOTIFY isConstrainedChanged)
    Q_PROPERTY(InterfaceType interfaceType READ interfaceType NOTIFY interfaceTypeChanged)
    Q_PROPERTY(QString statusDescription READ statusDescription NOTIFY statusDescriptionChanged)

public:
    enum class InterfaceType { wifi, cellular, wiredEthernet, loopback, other, unknown };
    Q_ENUM(InterfaceType)

    // One report of the current path.
    struct Path
    {
        bool satisfied = true;
        bool expensive = false;
        bool constrained = false;
        InterfaceType interfaceType = InterfaceType::unknown;
    };

    enum class Backend {
        // QNetworkInformation's default backend, when one loads.
        system,
        // No source of updates (tests feed paths through updatePath()).
        none,
    };

    explicit NetworkMonitor(Backend backend = Backend::system, QObject *parent = nullptr);

    // The process-wide monitor; monitoring starts when it is first used.
    static NetworkMonitor &shared();

    bool isConnected() const { return m_isConnected; }
    bool isExpensive() const { return m_isExpensive; }
    bool isConstrained() const { return m_isConstrained; }
    InterfaceType interfaceType() const { return m_interfaceType; }
    // "No internet connection", or the interface's label with " (expensive)"
    // and " (low data mode)" as they apply.
    QString statusDescription() const;

    static QString label(InterfaceType type);

    // Applies one path report; logs only a change of connectivity.
    void updatePath(const Path &path);

signals:
    void isConnectedChanged();
    void isExpensiveChanged();
    void isConstrainedChanged();
    void interfaceTypeChanged();
    void statusDescriptionChanged();

private:
    void startMonitoring();
    void readSystemPath();

    bool m_isConnected = true;
    bool m_isExpensive = false;
    bool m_isConstrained = false;
    InterfaceType m_interfaceType = InterfaceType::unknown;
};

} // namespace tamro
