#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

// One logging category per area of the app, named "tamro.<Category>".
// Privacy: cookies, keys, tokens and URLs carrying them are never logged;
// ids and search text only at debug level.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
Q_DECLARE_LOGGING_CATEGORY(lcAPI)
Q_DECLARE_LOGGING_CATEGORY(lcWebKit)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcUI)
Q_DECLARE_LOGGING_CATEGORY(lcNotification)
Q_DECLARE_LOGGING_CATEGORY(lcAI)
Q_DECLARE_LOGGING_CATEGORY(lcHaptic)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcScripting)
Q_DECLARE_LOGGING_CATEGORY(lcAirPlay)
Q_DECLARE_LOGGING_CATEGORY(lcScrobbling)
Q_DECLARE_LOGGING_CATEGORY(lcExtensions)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcEqualizer)

namespace tamro {

// A URL as it may appear in a log line: scheme, host and path only. Queries
// and fragments carry keys and tokens, user info carries credentials.
QString logSafeUrl(const QUrl &url);

} // namespace tamro
