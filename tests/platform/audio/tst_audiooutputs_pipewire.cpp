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

#include "PipeWireSession.h"

using audiotest::pactl;

namespace {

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

    audiotest::PipeWireSession m_session;

private slots:
    void initTestCase()
    {
        if (const QString missing = audiotest::PipeWireSession::missingTool(
                {"pipewire", "wireplumber", "pipewire-pulse", "pactl", "pacat"});
            !missing.isEmpty())
            TAMRO_WITHOUT_TOOL(qPrintable(missing));
        QVERIFY2(m_session.start({QStringLiteral("tamro_first"), QStringLiteral("tamro_second")}),
                 "run through scripts/integration-tests.sh: the daemons need a private runtime folder");
    }

    void listsSinksAndMovesOwnStream()
    {
        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTRY_VERIFY_WITH_TIMEOUT(router.isAvailable(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(router.sinks().size() >= 2, 10000);
        QStringList descriptions;
        for (const QVariant &output : router.outputs())
            descriptions.append(output.toMap().value(QStringLiteral("description")).toString());
        QVERIFY(descriptions.contains(QStringLiteral("tamro_first")));
        QVERIFY(descriptions.contains(QStringLiteral("tamro_second")));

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
