/*
 * Asks the desktop portal for a folder and falls back to a typed path in an alert. askPortal()
 * returns a nested optional: the outer level says whether the portal took the request, the inner
 * one whether a folder was picked. chooseFolder() opens the alert just when the outer level is
 * empty, so cancelling in the portal does not bring up a second dialog.
 */
#include "platform/dialogs/FolderPicker.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"
#include "platform/dialogs/DialogPresenter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <QUuid>

namespace tamro {

namespace {

const QString kFolderPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kFolderPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Absent: the portal did not take the request.
Task<std::optional<std::optional<QString>>> askPortal(const FolderRequest &request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    // The request's object path is known in advance, so its answer is
    // listened for before the call: it cannot arrive unheard.
    const QString token = QStringLiteral("tamro%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // The portal builds the path from the caller's bus name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42", and the path ends in "/request/1_42/" and the token.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString requestPath = kFolderPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto *response = new PortalResponse;
    // Runs at whichever co_return ends the task. Deletion is deferred because the task may be
    // resumed from within one of this object's signals.
    const auto cleanUp = qScopeGuard([response] { response->deleteLater(); });
    bus.connect(kFolderPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), response, SLOT(take(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(kFolderPortalService, kFolderPortalPath,
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("OpenFile"));
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("directory"), true},
                        {QStringLiteral("multiple"), false},
                        {QStringLiteral("modal"), true}};
    if (!request.acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), request.acceptLabel);
    // The empty first argument is the parent window handle, so the portal is told of no parent.
    call << QString() << request.title << options;
    // A child of the response object, so it is deleted along with it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), response);
    co_await awaitSignal(watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        qCInfo(lcExtensions, "No file chooser portal: %s", qUtf8Printable(reply.error().message()));
        co_return std::nullopt;
    }
    // The method reply just confirms the request; the user's choice comes later, in the Response
    // signal.
    const auto [code, results] = co_await awaitSignal(response, &PortalResponse::answered);
    bus.disconnect(kFolderPortalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                   QStringLiteral("Response"), response, SLOT(take(uint, QVariantMap)));
    // Zero means the user confirmed. Any other code returns an engaged outer value with nothing
    // inside, which counts as cancelled.
    if (code != 0)
        co_return std::optional<QString>();
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    // An empty list gives an empty URL, which is not a local file and so ends as cancelled too.
    const QUrl picked(uris.value(0));
    if (!picked.isLocalFile())
        co_return std::optional<QString>();
    co_return std::optional<QString>(picked.toLocalFile());
}

} // namespace

Task<std::optional<QString>> chooseFolder(FolderRequest request, DialogPresenter *fallback)
{
    // The request is a by-value parameter held in this coroutine's frame, so the reference
    // askPortal() takes stays valid while it is suspended.
    if (std::optional<std::optional<QString>> picked = co_await askPortal(request))
        co_return *picked;
    if (!fallback)
        co_return std::nullopt;
    Alert alert;
    alert.title = request.title;
    alert.text = request.message;
    alert.buttons = {request.acceptLabel.isEmpty() ? QStringLiteral("OK") : request.acceptLabel,
                     QCoreApplication::translate("FolderPicker", "Cancel")};
    alert.fieldPlaceholder = QDir::homePath();
    alert.fieldSize = QSize(360, 24);
    const AlertAnswer answer = co_await fallback->present(alert);
    QString path = answer.fieldText.trimmed();
    // Button 0 accepts; 1 is Cancel and -1 a dismissal.
    if (answer.button != 0 || path.isEmpty())
        co_return std::nullopt;
    // With a home of /home/u, "~/Music" loses its tilde and becomes "/home/u/Music". "~other" is
    // not expanded.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // A relative entry is resolved against the process's working directory.
    co_return QFileInfo(path).absoluteFilePath();
}

} // namespace tamro
