#pragma once

// Ends a test for want of a system tool: a skip on a developer's machine, a
// failure under CI (the CI variable set, as CI services set it to "true"),
// where a skipped integration test would read as a pass nobody looks at.

#include <QByteArray>
#include <QTest>
#include <QtGlobal>

namespace tamro::test {

inline bool toolsRequired()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "false" && ci != "0";
}

} // namespace tamro::test

#define TAMRO_WITHOUT_TOOL(message)            \
    do {                                       \
        if (::tamro::test::toolsRequired())    \
            QFAIL(message);                    \
        QSKIP(message);                        \
    } while (false)
