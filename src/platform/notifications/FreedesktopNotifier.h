#pragma once

// Notifications through org.freedesktop.Notifications on the session bus:
// silent, named after the app's desktop entry, never replacing one another.

#include "platform/notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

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
    // A Notify call of the app's own: named after its desktop entry, never
    // replacing another, the server's default time-out; `hints` beside the
    // desktop entry.
    static QDBusMessage notifyCall(const QString &title, const QString &body, QVariantMap hints = {});

private:
    bool isUsable() const;
    Task<bool> serverReadsMarkup();

    QDBusConnection m_bus;
    std::optional<bool> m_readsMarkup;
};

} // namespace tamro
