#pragma once

// Starts a new instance of the app once this one has gone. A detached shell
// waits half a second, then for this process to exit (at most 10 s: the new
// instance would otherwise find the session's bus name still owned and hand
// itself over to the one quitting), then execs the executable. The
// executable, the pid and the arguments reach the shell as positional
// parameters, never spliced into its script, so any path works.

#include <QString>
#include <QStringList>

namespace tamro {

class Relauncher
{
public:
    // The file to start again: the AppImage when running from one, else the
    // application's own executable.
    static QString currentExecutable();
    // The shell's script: $0 the executable, $1 the pid to wait for, the
    // rest the arguments.
    static QString script();

    // False when the shell could not start; the executable was then started
    // at once instead. The caller quits either way.
    static bool relaunch(const QString &executable, qint64 pid, const QStringList &arguments);
};

} // namespace tamro
