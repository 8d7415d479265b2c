#include "async/DiagnosticsLogger.h"

Q_LOGGING_CATEGORY(lcAuth, "tamro.Auth")
Q_LOGGING_CATEGORY(lcAPI, "tamro.API")
Q_LOGGING_CATEGORY(lcWebKit, "tamro.WebKit")
Q_LOGGING_CATEGORY(lcPlayer, "tamro.Player")
Q_LOGGING_CATEGORY(lcUI, "tamro.UI")
Q_LOGGING_CATEGORY(lcNotification, "tamro.Notification")
Q_LOGGING_CATEGORY(lcAI, "tamro.AI")
Q_LOGGING_CATEGORY(lcHaptic, "tamro.Haptic")
Q_LOGGING_CATEGORY(lcNetwork, "tamro.Network")
Q_LOGGING_CATEGORY(lcUpdater, "tamro.Updater")
Q_LOGGING_CATEGORY(lcApp, "tamro.App")
Q_LOGGING_CATEGORY(lcScripting, "tamro.Scripting")
Q_LOGGING_CATEGORY(lcAirPlay, "tamro.AirPlay")
Q_LOGGING_CATEGORY(lcScrobbling, "tamro.Scrobbling")
Q_LOGGING_CATEGORY(lcExtensions, "tamro.Extensions")
Q_LOGGING_CATEGORY(lcHistory, "tamro.History")
Q_LOGGING_CATEGORY(lcEqualizer, "tamro.Equalizer")

namespace tamro {

QString logSafeUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

} // namespace tamro
