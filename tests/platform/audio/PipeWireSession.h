#pragma once

// A private PipeWire session for integration tests: the daemon, its session
// manager and its PulseAudio front end, started in the test's runtime folder
// (scripts/integration-tests.sh gives HOME, XDG_RUNTIME_DIR and a session
// bus) and stopped with the object.

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "support/MissingTool.h"

namespace audiotest {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pactl(const QStringList &arguments)
{
    return run(QStringLiteral("pactl"), arguments);
}

class PipeWireSession
{
public:
    ~PipeWireSession() { stop(); }

    // Ends the daemons, session manager first.
    void stop()
    {
        for (QProcess *daemon : std::as_const(m_daemons)) {
            daemon->terminate();
            if (!daemon->waitForFinished(3000))
                daemon->kill();
            delete daemon;
        }
        m_daemons.clear();
    }

    // Empty on success, else why the session cannot run here.
    static QString missingTool(std::initializer_list<const char *> tools)
    {
        for (const char *tool : tools) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps.sh)").arg(QLatin1String(tool));
        }
        return {};
    }

    // Starts the daemons and loads a null sink per name; false when the
    // front end never came up.
    bool start(const QStringList &nullSinks)
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !runtime.startsWith(QDir::tempPath()))
            return false;
        // A server named in the environment would take the daemons', the
        // tools' and the code's connections to another session.
        for (const QString &name : QProcessEnvironment::systemEnvironment().keys()) {
            if (name.startsWith(QLatin1String("PULSE_")) || name.startsWith(QLatin1String("PIPEWIRE_")))
                qunsetenv(name.toLocal8Bit().constData());
        }
        startDaemon(QStringLiteral("pipewire"));
        QTest::qWait(300);
        startDaemon(QStringLiteral("wireplumber"));
        startDaemon(QStringLiteral("pipewire-pulse"));
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(runtime + QStringLiteral("/pulse/native")); }, 10000))
            return false;
        for (const QString &sink : nullSinks) {
            pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                   QStringLiteral("sink_name=") + sink,
                   QStringLiteral("sink_properties=device.description=") + sink});
        }
        return true;
    }

private:
    void startDaemon(const QString &program)
    {
        auto *process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, {});
        m_daemons.prepend(process);
    }

    QList<QProcess *> m_daemons;
};

} // namespace audiotest
