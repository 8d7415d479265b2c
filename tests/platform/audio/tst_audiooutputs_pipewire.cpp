// The audio-output router against a real sound server: PipeWire with its
// PulseAudio front end, started here in the test's private runtime folder
// (scripts/integration-tests.sh gives HOME, XDG_RUNTIME_DIR and a session
// bus), two null sinks, and a silent stream played by a child process.

#include "platform/audio/AudioOutputRouter.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace tamro;

namespace {

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sink index of the sink input `input`, from `pactl list sink-inputs`.
int sinkOfInput(quint32 input)
{
    const QString text = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    const QStringList blocks = text.split(QStringLiteral("Sink Input #"));
    for (const QString &block : blocks) {
        if (!block.startsWith(QString::number(input) + QLatin1Char('\n')))
            continue;
        const auto match = QRegularExpression(QStringLiteral("\\n\\s*Sink: (\\d+)")).match(block);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return -1;
}

} // namespace

class TestAudioOutputsPipeWire : public QObject
{
    Q_OBJECT

    QList<QProcess *> m_daemons;

    QProcess *startDaemon(const QString &program)
    {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, {});
        m_daemons.prepend(process);
        return process;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"pipewire", "wireplumber", "pipewire-pulse", "pactl", "pacat"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("the PipeWire packages are not installed (scripts/install-deps.sh)");
        }
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(!runtime.isEmpty() && runtime.startsWith(QDir::tempPath()),
                 "run through scripts/integration-tests.sh: the daemons need a private runtime folder");
        startDaemon(QStringLiteral("pipewire"));
        QTest::qWait(300);
        startDaemon(QStringLiteral("wireplumber"));
        startDaemon(QStringLiteral("pipewire-pulse"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runtime + QStringLiteral("/pulse/native")), 10000);
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=tamro_first"),
               QStringLiteral("sink_properties=device.description=First")});
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=tamro_second"),
               QStringLiteral("sink_properties=device.description=Second")});
    }

    void cleanupTestCase()
    {
        for (QProcess *daemon : std::as_const(m_daemons)) {
            daemon->terminate();
            if (!daemon->waitForFinished(3000))
                daemon->kill();
        }
    }

    void listsSinksAndMovesOwnStream()
    {
        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTRY_VERIFY_WITH_TIMEOUT(router.isAvailable(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(router.sinks().size() >= 2, 10000);
        QStringList descriptions;
        for (const QVariant &output : router.outputs())
            descriptions.append(output.toMap().value(QStringLiteral("description")).toString());
        QVERIFY(descriptions.contains(QStringLiteral("First")));
        QVERIFY(descriptions.contains(QStringLiteral("Second")));

        // Silence from a child process: a sink input of this process tree.
        QProcess stream;
        stream.start(QStringLiteral("pacat"),
                     {QStringLiteral("--raw"), QStringLiteral("--device=tamro_first"), QStringLiteral("/dev/zero")});
        QVERIFY(stream.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(router.activeOutputName(), QStringLiteral("tamro_first"), 10000);

        quint32 secondIndex = 0;
        for (const AudioSinkInfo &sink : router.sinks()) {
            if (sink.name == QStringLiteral("tamro_second"))
                secondIndex = sink.index;
        }
        router.moveTo(QStringLiteral("tamro_second"));
        QTRY_COMPARE_WITH_TIMEOUT(router.activeOutputName(), QStringLiteral("tamro_second"), 10000);
        const QString inputs = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        const QStringList firstLine = inputs.split(QLatin1Char('\n')).value(0).split(QLatin1Char('\t'));
        QCOMPARE(sinkOfInput(firstLine.value(0).toUInt()), int(secondIndex));

        // A stream that starts later follows the choice.
        QProcess later;
        later.start(QStringLiteral("pacat"),
                    {QStringLiteral("--raw"), QStringLiteral("--device=tamro_first"), QStringLiteral("/dev/zero")});
        QVERIFY(later.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList lines = pactl({QStringLiteral("list"), QStringLiteral("short"),
                                                 QStringLiteral("sink-inputs")})
                                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (lines.size() < 2)
                    return false;
                for (const QString &line : lines) {
                    if (line.split(QLatin1Char('\t')).value(1).toUInt() != secondIndex)
                        return false;
                }
                return true;
            }(),
            10000);
        stream.kill();
        later.kill();
        stream.waitForFinished();
        later.waitForFinished();
    }

    void withoutServerTheMenuIsDisabled()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/tamro-test-socket");
        bool reported = false;
        bool connected = true;
        auto connection = AudioServerConnection::makeSystem();
        connection->start({[&](bool now) {
                               reported = true;
                               connected = now;
                           },
                           [](const QList<AudioSinkInfo> &, const QList<AudioSinkInputInfo> &) {}});
        QTRY_VERIFY_WITH_TIMEOUT(reported, 10000);
        QVERIFY(!connected);
        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTest::qWait(500);
        QVERIFY(!router.isAvailable());
        QVERIFY(router.outputs().isEmpty());
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_GUILESS_MAIN(TestAudioOutputsPipeWire)
#include "tst_audiooutputs_pipewire.moc"
