#pragma once

// Notifications through org.freedesktop.Notifications on the session bus:
// silent, named after the app's desktop entry, never replacing one another.

#include "platform/notifications/DesktopNotifier.h"

#include <QDBusConnection>

#include <optional>

namespace tamro {

class FreedesktopNotifier final : public DesktopNotifier
{
public:
    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    // False without a session bus, under a unit-test host, or when no
    // notification server answers.
    Task<bool> requestAuthorization() override;
    Task<void> post(DesktopNotification notification) override;

    // Service text must never turn into markup on servers that read it.
    static QString escapeBody(const QString &body);

private:
    bool isUsable() const;
    Task<bool> serverReadsMarkup();

    QDBusConnection m_bus;
    std::optional<bool> m_readsMarkup;
};

} // namespace tamro
