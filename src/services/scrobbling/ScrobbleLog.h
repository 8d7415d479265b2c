#pragma once

// printf-style lines on the "Scrobbling" logging category, callable from
// coroutines (Qt's logging macros put a holder of internal linkage in scope,
// which must not become part of a coroutine frame). Never a session key or
// token; user names, titles and artists at debug level only.

#include <QtGlobal>

namespace tamro::scrobblelog {

void debug(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void info(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void warning(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void error(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

} // namespace tamro::scrobblelog
