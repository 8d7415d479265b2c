// The equalizer's route on a real PipeWire session: a child process plays a
// 100 Hz + 1 kHz tone, an outside process a 3 kHz tone, both to a null sink
// whose monitor the test records. Through the real router, graph and engine,
// our tones change by what the engine's coefficients predict and the outside
// one does not.

#include "platform/audio/AudioOutputRouter.h"
#include "platform/audio/EqualizerRoute.h"
#include "platform/audio/PipeWireAudioGraph.h"
#include "services/equalizer/EQModel.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include "platform/audio/PipeWireSession.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <numbers>

using namespace tamro;

namespace {

// Shared by the level and filter formulas. The tone files and the recorder spell the same 48000
// out as text, so all of them have to change together.
constexpr double sampleRate = 48000;

// Level in dB of `frequency` in mono float samples (Goertzel).
double levelDB(const std::vector<float> &samples, double frequency)
{
    // The angle the tone turns per sample: 1000 Hz gives 2π · 1000 / 48000, about 0.131, and a
    // coefficient of about 1.983.
    const double w = 2 * std::numbers::pi * frequency / sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float sample : samples) {
        const double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the signal at this one frequency. Phase drops out, so it doesn't
    // matter where in the tone a recording begins.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Dividing by the squared length makes recordings of different lengths comparable. The tiny
    // addend turns silence into -300 dB instead of minus infinity. No samples at all give 0 / 0, a
    // NaN, which fails every level check in the tests.
    return 10 * std::log10(power / double(samples.size() * samples.size()) + 1e-30);
}

// What the engine's filters and pre-gain do to `frequency`, in dB.
double predictedDB(const EqualizerAudioEngine &engine, double frequency)
{
    // This is a delay of one sample at the given frequency, the inverse of the usual z, so b1 and
    // a1 multiply it directly and b2 and a2 its square.
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * frequency / sampleRate);
    double gain = engine.preampLinear();
    for (qsizetype i = 0; i < engine.bands().size(); ++i) {
        const BiquadFilter::Coefficients c = engine.filter(i).targets();
        // The filters run in series, so their magnitudes multiply. The leading 1.0 in the
        // denominator is the normalised a0, and a1 and a2 carry the sign that goes with a sum
        // there.
        gain *= std::abs((c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z));
    }
    // The factor is 20 because this is an amplitude ratio, while levelDB() takes 10 on a power.
    // Both come out on the same scale and can be subtracted.
    return 20 * std::log10(gain);
}

// Levels of the 100 Hz, 1 kHz and 3 kHz tones in one recording. The first two belong to our
// player, the third to the outside one, and the frequencies are far enough apart to be measured
// separately in the mixed monitor signal.
struct Levels
{
    double low = 0, mid = 0, outside = 0;
};

// One second of a sink's monitor, after a settling quarter second.
Levels record(const QString &sink = QStringLiteral("tamro_eq"))
{
    QProcess recorder;
    recorder.start(QStringLiteral("pacat"), {QStringLiteral("--record"), QStringLiteral("--device=%1.monitor").arg(sink),
                                             QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                                             QStringLiteral("--rate=48000"), QStringLiteral("--raw")});
    recorder.waitForStarted();
    QByteArray bytes;
    // 1.25 s · 48000 · 4 bytes = 240,000 bytes.
    const auto wanted = qsizetype(1.25 * sampleRate * sizeof(float));
    // The output arrives in pieces while qWaitFor() runs the event loop, so each look appends what
    // has come in since the last.
    const bool filled = QTest::qWaitFor([&] {
        bytes += recorder.readAllStandardOutput();
        return bytes.size() >= wanted;
    }, 10000);
    // A short recording is only reported here. The level checks of the caller decide whether the
    // test fails.
    if (!filled)
        qWarning("the monitor gave %lld of %lld bytes", qlonglong(bytes.size()), qlonglong(wanted));
    recorder.kill();
    recorder.waitForFinished();
    // The division drops a last sample that was cut in half, and the copy avoids reading floats
    // from a byte buffer that may not be aligned for them.
    std::vector<float> samples(std::size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    // Drops the first 12,000 samples. The minimum keeps the range valid if fewer came. Of a full
    // recording about 48,000 remain, one second, in which all three tones complete whole cycles
    // and so hardly leak into each other.
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(std::min(samples.size(), std::size_t(sampleRate / 4))));
    return {levelDB(samples, 100), levelDB(samples, 1000), levelDB(samples, 3000)};
}

// Inputs refer to their sink by index, while the tests know only names. An empty result is normal
// while a sink hasn't appeared yet.
std::optional<quint32> sinkIndex(const AudioOutputRouter &router, const QString &name)
{
    for (const AudioSinkInfo &sink : router.sinks()) {
        if (sink.name == name)
            return sink.index;
    }
    return std::nullopt;
}

// True when exactly `count` inputs of ours exist and all of them play to this sink. An extra input
// fails it as much as a missing one, and so does an unknown sink. The tests poll it, because moves
// take effect some time after they are asked for.
bool allOwnOn(const AudioOutputRouter &router, const QString &sinkName, int count)
{
    const std::optional<quint32> index = sinkIndex(router, sinkName);
    if (!index || router.ownInputs().size() != count)
        return false;
    for (const AudioSinkInputInfo &input : router.ownInputs()) {
        if (input.sinkIndex != *index)
            return false;
    }
    return true;
}

} // namespace

// The slots share one session and run in the order they are declared, each one finding the daemons
// as the one before left them. The slot that stops the session therefore has to stay last.
class TestEqualizerRoutePipeWire : public QObject
{
    Q_OBJECT

    audiotest::PipeWireSession m_session;
    QTemporaryDir m_dir;

    // Writes a 40 s wave file and returns its path. `synth` holds pairs of wave type and
    // frequency, and each pair becomes a channel: {sine, 100, sine, 1000} has four entries, so two
    // channels, with 100 Hz on the left and 1 kHz on the right.
    QString tone(const QString &name, const QStringList &synth)
    {
        const QString path = m_dir.filePath(name);
        QStringList arguments{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-b"),
                              QStringLiteral("16"), QStringLiteral("-c"), QString::number(synth.size() / 2), path,
                              QStringLiteral("synth"), QStringLiteral("40")};
        arguments += synth;
        // Leaves headroom: a tone at -26 dB raised by 12 dB still peaks near -14 dB and doesn't
        // clip, which would spoil the comparison with the prediction.
        arguments += {QStringLiteral("gain"), QStringLiteral("-26")};
        audiotest::run(QStringLiteral("sox"), arguments);
        return path;
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = audiotest::PipeWireSession::missingTool(
                {"pipewire", "wireplumber", "pipewire-pulse", "pactl", "pacat", "paplay", "sox"});
            !missing.isEmpty())
            TAMRO_WITHOUT_TOOL(qPrintable(missing));
        QVERIFY2(m_session.start({QStringLiteral("tamro_eq"), QStringLiteral("tamro_other")}),
                 "run through scripts/integration-tests.sh: the daemons need a private runtime folder");
        audiotest::pactl({QStringLiteral("set-default-sink"), QStringLiteral("tamro_eq")});
    }

    void routesOnlyOurAudioThroughTheEqualizer()
    {
        const QString ours = tone(QStringLiteral("ours.wav"), {QStringLiteral("sine"), QStringLiteral("100"),
                                                               QStringLiteral("sine"), QStringLiteral("1000")});
        const QString outside = tone(QStringLiteral("outside.wav"), {QStringLiteral("sine"), QStringLiteral("3000")});

        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTRY_COMPARE_WITH_TIMEOUT(router.defaultSinkName(), QStringLiteral("tamro_eq"), 10000);
        // The hardware and the tap below have to work on the same graph, so they share its
        // ownership.
        auto graph = std::make_shared<PipeWireAudioGraph>();
        EqualizerRouteHardware hardware(graph);

        QProcess ourPlayer;
        ourPlayer.start(QStringLiteral("paplay"), {ours});
        qint64 outsidePid = 0;
        // Detached: a grandchild handed to init, so not of this process tree.
        QVERIFY(QProcess::startDetached(QStringLiteral("paplay"), {outside}, {}, &outsidePid));
        // No QProcess object owns the detached player, so this guard is what ends it, also when a
        // failed check returns early.
        const auto stopOutside = qScopeGuard([&] { ::kill(pid_t(outsidePid), SIGKILL); });
        // Exactly one input counts as ours although two play, and the next line waits until both
        // are known. Together they show that the router tells the two players apart.
        QTRY_VERIFY_WITH_TIMEOUT(allOwnOn(router, QStringLiteral("tamro_eq"), 1), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(router.foreignAndOwnInputCount(), 2, 10000);
        QTest::qWait(500);
        // The reference for the later levels, taken before any engine exists.
        const Levels before = record();
        // Without this floor, silence would pass the checks below: -300 dB before and -300 dB
        // after differ by 0.
        QVERIFY2(before.low > -80 && before.mid > -80 && before.outside > -80, "the tones do not reach the sink");

        {
            // The engine lives in its own block, so it is gone when the end of the test looks for
            // leftover nodes.
            EqualizerAudioEngine engine(EQBand::defaultBands(), std::make_unique<EqualizerRouteTap>(graph, &router),
                                        hardware);
            EQSettings settings = EQSettings::flat();
            settings.isEnabled = true;
            engine.apply(settings);
            QCOMPARE(engine.start(), std::nullopt);
            // Even a flat equalizer takes the streams over, as long as it is enabled.
            QTRY_VERIFY_WITH_TIMEOUT(allOwnOn(router, QString::fromLatin1(EqualizerRouteTap::tapNodeName), 1), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(engine.hasObservedAudio(), 5000);
            // Heard where the app plays.
            QCOMPARE(router.activeOutputName(), QStringLiteral("tamro_eq"));

            // Flat through the route adds no level.
            QTest::qWait(500);
            const Levels flat = record();
            QVERIFY2(std::abs(flat.low - before.low) < 0.5, qPrintable(QString::number(flat.low - before.low)));
            QVERIFY2(std::abs(flat.mid - before.mid) < 0.5, qPrintable(QString::number(flat.mid - before.mid)));
            QVERIFY(std::abs(flat.outside - before.outside) < 0.5);

            // +12 dB at 1 kHz: our tones move by what the filters predict.
            settings.bandGainsDB[3] = 12;
            settings.preset = EQPreset::custom;
            engine.apply(settings);
            // Gives the new gains time to settle, so the recording holds one steady level.
            QTest::qWait(1000);
            const Levels boosted = record();
            // Changes are taken against the first recording, so the level of the files and the
            // mixing down to mono cancel out.
            const double lowChange = boosted.low - before.low;
            const double midChange = boosted.mid - before.mid;
            QVERIFY2(std::abs(lowChange - predictedDB(engine, 100)) < 0.5,
                     qPrintable(QStringLiteral("100 Hz moved %1 dB, predicted %2").arg(lowChange).arg(predictedDB(engine, 100))));
            QVERIFY2(std::abs(midChange - predictedDB(engine, 1000)) < 0.5,
                     qPrintable(QStringLiteral("1 kHz moved %1 dB, predicted %2").arg(midChange).arg(predictedDB(engine, 1000))));
            qInfo("boost: 100 Hz %+.2f dB (predicted %+.2f), 1 kHz %+.2f dB (predicted %+.2f), 3 kHz %+.2f dB",
                  lowChange, predictedDB(engine, 100), midChange, predictedDB(engine, 1000),
                  boosted.outside - before.outside);
            // The match with the prediction alone would also hold if apply() had done nothing,
            // with 0 dB on both sides. This makes sure that something rose.
            QVERIFY2(midChange > 6, "the boost is not heard");
            QVERIFY(std::abs(boosted.outside - before.outside) < 0.5);

            // "Bass Booster": the low tone rises by what the filters predict.
            settings.bandGainsDB = eqpreset::bandGainsDB(EQPreset::bassBooster);
            settings.preset = EQPreset::bassBooster;
            engine.apply(settings);
            QTest::qWait(1000);
            const Levels bass = record();
            QVERIFY(std::abs((bass.low - before.low) - predictedDB(engine, 100)) < 0.5);
            QVERIFY(bass.low - before.low > 3);
            QVERIFY(std::abs(bass.outside - before.outside) < 0.5);

            // The default output switched: the sound goes on there, with the
            // same gains.
            audiotest::pactl({QStringLiteral("set-default-sink"), QStringLiteral("tamro_other")});
            QTRY_COMPARE_WITH_TIMEOUT(router.activeOutputName(), QStringLiteral("tamro_other"), 10000);
            QTest::qWait(500);
            // Compared with the previous recording and not with the first, as the same preset is
            // still on. The outside tone is left out: only our sound has to follow.
            const Levels moved = record(QStringLiteral("tamro_other"));
            QVERIFY2(std::abs(moved.low - bass.low) < 0.5 && std::abs(moved.mid - bass.mid) < 0.5,
                     qPrintable(QStringLiteral("%1 / %2 dB").arg(moved.low - bass.low).arg(moved.mid - bass.mid)));
            // Switched back because the checks after stop() expect our streams on the first sink.
            audiotest::pactl({QStringLiteral("set-default-sink"), QStringLiteral("tamro_eq")});
            QTRY_COMPARE_WITH_TIMEOUT(router.activeOutputName(), QStringLiteral("tamro_eq"), 10000);

            // A stream of ours that starts later is moved too.
            QProcess later;
            later.start(QStringLiteral("paplay"), {ours});
            // Two inputs now, the first player and this one.
            QTRY_VERIFY_WITH_TIMEOUT(allOwnOn(router, QString::fromLatin1(EqualizerRouteTap::tapNodeName), 2), 10000);
            later.kill();
            // Once it has ended, the count returns to one, as the check after stop() needs.
            later.waitForFinished();

            // Switched off: our streams play directly again, at their old level.
            engine.stop();
            QTRY_VERIFY_WITH_TIMEOUT(allOwnOn(router, QStringLiteral("tamro_eq"), 1), 10000);
            QTest::qWait(500);
            const Levels off = record();
            QVERIFY(std::abs(off.low - before.low) < 0.5 && std::abs(off.mid - before.mid) < 0.5);
        }
        // The lambda is called on the spot, so the macro gets a bool and looks at the nodes afresh
        // on each try.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const AudioGraphNode &node : graph->nodes()) {
                    if (node.name.startsWith(AudioOutputRouter::equalizerNodePrefix))
                        return false;
                }
                return true;
            }(),
            5000);
        ourPlayer.kill();
        ourPlayer.waitForFinished();
    }

    void anotherGraphsSweepLeavesALiveHoldersNodes()
    {
        // A second Tamro's route sweeps orphaned equalizer nodes as it
        // starts; the first one's, alive and connected, are not orphans.
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-route")});
        // The holder prints only after its streams exist, so output here means there is something
        // to sweep.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
        const auto stopHolder = qScopeGuard([&] {
            holder.kill();
            holder.waitForFinished();
        });
        PipeWireAudioGraph observer;
        QVERIFY(observer.connect());
        const auto heldNodes = [&] {
            QList<quint32> ids;
            for (const AudioGraphNode &node : observer.nodes()) {
                if (node.name.startsWith(AudioOutputRouter::equalizerNodePrefix))
                    ids.append(node.id);
            }
            return ids;
        };
        // One route makes two nodes, one for each name given to createEqStreams(). The observer
        // learns of them with a delay.
        QTRY_COMPARE_WITH_TIMEOUT(heldNodes().size(), 2, 5000);
        // The ids are kept, not just the count: nodes that were removed and made again would show
        // up as different ids.
        const QList<quint32> held = heldNodes();
        // Their owner is the holder, known through its client.
        for (const AudioGraphNode &node : observer.nodes()) {
            if (held.contains(node.id)) {
                QVERIFY(node.hasClient);
                QCOMPARE(node.processId, holder.processId());
            }
        }

        AudioOutputRouter router(AudioServerConnection::makeSystem(), ProcessTree::makeSystem());
        QTRY_VERIFY_WITH_TIMEOUT(router.isAvailable(), 10000);
        {
            // Nothing of ours plays: the start ends after its sweep.
            EqualizerRouteTap second(std::make_shared<PipeWireAudioGraph>(), &router);
            // A returned value means failure. This kind shows that the start got as far as looking
            // for a stream, and didn't stop at an earlier error.
            const std::optional<ProcessTapStartFailure> failure = second.start();
            QVERIFY(failure);
            QCOMPARE(failure->kind, ProcessTapStartFailure::Kind::noAudioSource);
        }
        QCOMPARE(heldNodes(), held);
        QCOMPARE(holder.state(), QProcess::Running);
    }

    // SIGKILL lets no destructor run, so the nodes can disappear only because the daemon drops
    // what a dead client owned.
    void aKilledProcessLeavesNoEqualizerNode()
    {
        PipeWireAudioGraph graph;
        QVERIFY(graph.connect());
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-route")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
        const auto held = [&] {
            for (const AudioGraphNode &node : graph.nodes()) {
                if (node.name.startsWith(AudioOutputRouter::equalizerNodePrefix))
                    return true;
            }
            return false;
        };
        // Seen first, or the wait for their absence would succeed before they had ever appeared.
        QTRY_VERIFY_WITH_TIMEOUT(held(), 5000);
        ::kill(pid_t(holder.processId()), SIGKILL);
        holder.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!held(), 5000);
    }

    // Last: it ends the session.
    void theDaemonGoingAwayIsReported()
    {
        PipeWireAudioGraph graph;
        QVERIFY(graph.connect());
        int lost = 0;
        graph.setLostHandler([&] { ++lost; });
        m_session.stop();
        // The handler has to have run once when the session ends.
        QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 5000);
        QVERIFY(!graph.connect());
        // With the daemon gone the call returns a failure, which is what has_value() stands for
        // here.
        QCOMPARE(graph.createEqStreams(QStringLiteral("a"), QStringLiteral("b"), {}, 48000).has_value(), true);
    }
};

// With "--hold-route": a process that makes the equalizer's streams, says
// "ready" and waits to be killed.
int holdRoute()
{
    PipeWireAudioGraph graph;
    if (!graph.connect())
        return 2;
    // A value in the result is an error. The exit codes 2 and 3 tell a failed connection from
    // failed streams.
    if (graph.createEqStreams(QString::fromLatin1(EqualizerRouteTap::tapNodeName),
                              QStringLiteral("com.tamro.Tamro.EQ.Aggregate.HELD"), {}, graph.graphRate().value_or(48000)))
        return 3;
    graph.setActive(true);
    std::puts("ready");
    // Output to a pipe is buffered, and this process never exits by itself. Without the flush the
    // waiting test would not see the line.
    std::fflush(stdout);
    // pause() returns after a handled signal, so it is called again.
    for (;;)
        ::pause();
}

int main(int argc, char **argv)
{
    // Looked at before Qt Test sees the arguments, as it would refuse an option it doesn't know.
    if (argc > 1 && std::strcmp(argv[1], "--hold-route") == 0)
        return holdRoute();
    QCoreApplication app(argc, argv);
    TestEqualizerRoutePipeWire test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_equalizerroute_pipewire.moc"
