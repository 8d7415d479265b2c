#include "platform/cookies/WebKitLog.h"

#include "async/DiagnosticsLogger.h"

#include <QString>

#include <cstdarg>

namespace tamro::webkitlog {

namespace {

QByteArray formatLine(const char *format, va_list arguments)
{
    return QString::vasprintf(format, arguments).toUtf8();
}

} // namespace

#define TAMRO_WEBKIT_LOG(enabled, macro)                                                                               \
    if (!lcWebKit().enabled())                                                                                         \
        return;                                                                                                        \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    const QByteArray line = formatLine(format, arguments);                                                             \
    va_end(arguments);                                                                                                 \
    macro(lcWebKit, "%s", line.constData());

void debug(const char *format, ...)
{
    TAMRO_WEBKIT_LOG(isDebugEnabled, qCDebug)
}

void info(const char *format, ...)
{
    TAMRO_WEBKIT_LOG(isInfoEnabled, qCInfo)
}

void warning(const char *format, ...)
{
    TAMRO_WEBKIT_LOG(isWarningEnabled, qCWarning)
}

void error(const char *format, ...)
{
    TAMRO_WEBKIT_LOG(isCriticalEnabled, qCCritical)
}

#undef TAMRO_WEBKIT_LOG

} // namespace tamro::webkitlog
