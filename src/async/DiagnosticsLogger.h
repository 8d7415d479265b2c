#pragma once

#include "async/LogGate.h"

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

// Text from outside (a page's console, a manifest, a title) as it may appear
// in a log line: never more than one line and never a forged one. Control,
// line-separator and bidi characters and the backslash are written as
// escapes, and only the first `maxLength` characters are kept, the rest
// counted.
constexpr qsizetype kLogTextLimit = 300;
QString logSafeText(QStringView text, qsizetype maxLength = kLogTextLimit);

// A link as received (it need not parse): percent-encoded, so it stays one
// word, and cut as `logSafeText` cuts. Only for debug lines: a link can name
// what the user listens to.
QString logSafeLink(QStringView link, qsizetype maxLength = kLogTextLimit);

} // namespace tamro
