/*
 * Formats printf-style arguments into one UTF-8 line and passes it to the Qt logging macro of the
 * matching level. The four functions differ only in that level and share their body through a
 * macro, because va_start must run in the variadic function itself.
 */
#include "services/scrobbling/ScrobbleLog.h"

#include "async/DiagnosticsLogger.h"

#include <QString>

#include <cstdarg>

namespace tamro::scrobblelog {

namespace {

QByteArray formatLine(const char *format, va_list arguments)
{
    return QString::vasprintf(format, arguments).toUtf8();
}

} // namespace

// Expects the enclosing function's last named parameter to be called `format`. The level check
// comes first and returns from that function, so a disabled level costs no formatting. The
// finished line goes through "%s" so that a percent sign in a title is not read as a format again,
// and `line` keeps the bytes alive during the call.
#define TAMRO_SCROBBLE_LOG(enabled, macro)                                                                               \
    if (!lcScrobbling().enabled())                                                                                         \
        return;                                                                                                        \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    const QByteArray line = formatLine(format, arguments);                                                             \
    va_end(arguments);                                                                                                 \
    macro(lcScrobbling, "%s", line.constData());

void debug(const char *format, ...)
{
    TAMRO_SCROBBLE_LOG(isDebugEnabled, qCDebug)
}

void info(const char *format, ...)
{
    TAMRO_SCROBBLE_LOG(isInfoEnabled, qCInfo)
}

void warning(const char *format, ...)
{
    TAMRO_SCROBBLE_LOG(isWarningEnabled, qCWarning)
}

void error(const char *format, ...)
{
    TAMRO_SCROBBLE_LOG(isCriticalEnabled, qCCritical)
}

#undef TAMRO_SCROBBLE_LOG

} // namespace tamro::scrobblelog
