/*
 * Formats printf-style arguments into one UTF-8 line and hands it to the logging category at one
 * of four levels. Each function asks the category first, so a disabled level costs no formatting.
 */
#include "services/api/ApiLog.h"

#include "async/DiagnosticsLogger.h"

#include <QString>

#include <cstdarg>

namespace tamro::apilog {

namespace {

// Consumes `arguments`: the caller still owes va_end and must not read the list again.
QByteArray formatApiLine(const char *format, va_list arguments)
{
    return QString::vasprintf(format, arguments).toUtf8();
}

} // namespace

void debug(const char *format, ...)
{
    if (!lcAPI().isDebugEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const QByteArray line = formatApiLine(format, arguments);
    va_end(arguments);
    // The finished text goes through "%s" so that a percent sign inside it is not read as a format
    // directive a second time.
    qCDebug(lcAPI, "%s", line.constData());
}

void info(const char *format, ...)
{
    if (!lcAPI().isInfoEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const QByteArray line = formatApiLine(format, arguments);
    va_end(arguments);
    qCInfo(lcAPI, "%s", line.constData());
}

void warning(const char *format, ...)
{
    if (!lcAPI().isWarningEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const QByteArray line = formatApiLine(format, arguments);
    va_end(arguments);
    qCWarning(lcAPI, "%s", line.constData());
}

void error(const char *format, ...)
{
    if (!lcAPI().isCriticalEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const QByteArray line = formatApiLine(format, arguments);
    va_end(arguments);
    qCCritical(lcAPI, "%s", line.constData());
}

} // namespace tamro::apilog
