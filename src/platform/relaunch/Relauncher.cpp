/*
 * Restarts the application through a detached shell that waits for the old process. relaunch()
 * passes script() to /bin/sh along with the caller's executable, pid and arguments.
 */
#include "platform/relaunch/Relauncher.h"

#include "async/DiagnosticsLogger.h"

#include <QCoreApplication>
#include <QProcess>

namespace tamro {

QString Relauncher::currentExecutable()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    return appImage.isEmpty() ? QCoreApplication::applicationFilePath() : appImage;
}

QString Relauncher::script()
{
    // `kill -0` sends no signal, it only tests the pid. 0.5 s plus 95 rounds of 0.1 s makes the 10
    // s limit, after which exec runs regardless. `shift` drops the pid, so "$@" holds just the
    // arguments.
    return QStringLiteral("pid=\"$1\"; shift; sleep 0.5; i=0; "
                          "while kill -0 \"$pid\" 2>/dev/null && [ \"$i\" -lt 95 ]; do sleep 0.1; i=$((i+1)); done; "
                          "exec \"$0\" \"$@\"");
}

bool Relauncher::relaunch(const QString &executable, qint64 pid, const QStringList &arguments)
{
    qCInfo(lcExtensions, "Restarting app...");
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    shell.setArguments(QStringList{QStringLiteral("-c"), script(), executable, QString::number(pid)} + arguments);
    if (shell.startDetached())
        return true;
    qCCritical(lcExtensions, "Failed to run restart script: %s", qUtf8Printable(shell.errorString()));
    QProcess::startDetached(executable, arguments);
    return false;
}

} // namespace tamro
