#pragma once

// printf-style lines on the "WebKit" logging category, callable from
// coroutines (Qt's logging macros put a holder of internal linkage in scope,
// which must not become part of a coroutine frame). Names, counts and codes
// only: never a cookie value, archive byte or fingerprint.

#include <QtGlobal>

namespace tamro::webkitlog {

void debug(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void info(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void warning(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void error(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

} // namespace tamro::webkitlog
