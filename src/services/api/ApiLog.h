#pragma once

// printf-style lines on the "API" logging category, for coroutines: Qt's
// logging macros keep a holder of internal linkage in scope, which must not
// become part of a coroutine frame. Format strings are checked like printf's.

#include <QtGlobal>

namespace tamro::apilog {

void debug(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void info(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void warning(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
void error(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

} // namespace tamro::apilog
