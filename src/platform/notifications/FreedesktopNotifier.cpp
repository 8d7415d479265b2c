/*
 * Sends notifications as asynchronous D-Bus calls from coroutines, so the thread is not blocked
 * while the server answers. post() first learns whether the server reads markup, escapes the body
 * if it does, then sends the Notify call and throws when the answer is an error. Where the bus is
 * not usable, authorization comes back false and post() ends quietly.
 */
#include "platform/notifications/FreedesktopNotifier.h"

#include "async/SignalAwait.h"
#include "platform/diagnostics/UITestConfig.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tamro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool FreedesktopNotifier::isUsable() const
{
    return m_bus.isConnected() && !UITestConfig::isRunningUnitTests();
}

QDBusMessage FreedesktopNotifier::notifyCall(const QString &title, const QString &body, QVariantMap hints)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    // Replaces any desktop-entry a caller put in the hints.
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.tamro.Tamro"));
    // The C++ types make the D-Bus signature, hence uint(0) for the id to replace and a plain int
    // for the time-out.
    message << QStringLiteral("Tamro") << uint(0) << QStringLiteral("com.tamro.Tamro") << title << body << QStringList()
            << hints << int(-1);
    return message;
}

QString FreedesktopNotifier::escapeBody(const QString &body)
{
    QString escaped = body;
    // The ampersand goes first, or this step would escape the ones added below: a lone < would end
    // as &amp;lt; instead of &lt;.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return escaped;
}

Task<bool> FreedesktopNotifier::requestAuthorization()
{
    if (!isUsable())
        co_return false;
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call(QStringLiteral("GetServerInformation"))));
    co_await awaitSignal(&watcher, &QDBusPendingCallWatcher::finished);
    co_return !watcher.isError();
}

Task<bool> FreedesktopNotifier::serverReadsMarkup()
{
    if (m_readsMarkup)
        co_return *m_readsMarkup;
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))));
    co_await awaitSignal(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QStringList> reply = watcher;
    // The failure is not stored in m_readsMarkup, so the next post asks the server again.
    if (reply.isError())
        co_return true; // escaping is harmless where the server shows plain text
    m_readsMarkup = reply.value().contains(QStringLiteral("body-markup"));
    co_return *m_readsMarkup;
}

Task<void> FreedesktopNotifier::post(DesktopNotification notification)
{
    if (!isUsable())
        co_return;
    const bool markup = co_await serverReadsMarkup();
    // Only the body is escaped; the title goes out as given.
    const QDBusMessage message = notifyCall(notification.title, markup ? escapeBody(notification.body) : notification.body,
                                            {{QStringLiteral("suppress-sound"), true}});
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message));
    co_await awaitSignal(&watcher, &QDBusPendingCallWatcher::finished);
    if (watcher.isError())
        throw Error(watcher.error().message());
}

} // namespace tamro
