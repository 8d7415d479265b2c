#pragma once

// The rows of the Scrobbling settings pane: one per scrobbling service, with
// its enabled flag (the "settings.enabledServices" map), its connection
// status and the one control its state offers (Connect, Cancel, Disconnect).

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ScrobbleService;
class SettingsManager;

class ScrobbleServiceRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ServiceNameRole = Qt::UserRole + 1,
        EnabledRole,
        ToggleLabelRole,
        StatusTextRole,
        ControlRole,
        // False while a connect request started from this row runs.
        ConnectEnabledRole,
    };
    // Capitalised: QML reads lower-case enum keys as undefined.
    enum class Control { Connect, Cancel, Disconnect };
    Q_ENUM(Control)

    explicit ScrobbleServiceRowModel(SettingsManager &settings, QList<ScrobbleService *> services = {},
                                     QObject *parent = nullptr);
    ~ScrobbleServiceRowModel() override;

    // The services the pane lists, in order.
    void setServices(const QList<ScrobbleService *> &services);
    int count() const { return int(m_services.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setEnabled(int row, bool enabled);
    // Starts a connect request; the row follows the service's state.
    Q_INVOKABLE void connectService(int row);
    // Disconnect, and Cancel of an attempt waiting for approval.
    Q_INVOKABLE void disconnectService(int row);

    bool isConnecting(int row) const;

signals:
    void countChanged();

private:
    class ConnectRequest;
    void refreshRow(ScrobbleService *service, const QList<int> &roles);
    void finishConnecting(ScrobbleService *service);

    SettingsManager &m_settings;
    QList<QPointer<ScrobbleService>> m_services;
    QSet<ScrobbleService *> m_connecting;
};

} // namespace tamro
