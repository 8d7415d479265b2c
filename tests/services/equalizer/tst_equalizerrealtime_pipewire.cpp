// The real callback of the equalizer's route on a private PipeWire session:
// a child's tone is moved onto the route's sink, and over two seconds of
// cycles the daemon's data thread neither allocates nor locks in our path.
// Built without sanitizers: RealtimeCounters.h replaces the allocator.

#include "RealtimeCounters.h"

#include "FakeAudio.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/PipeWireAudioGraph.h"
#include "platform/audio/PipeWireSession.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QRegularExpression>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Counted on the data thread and read on the main one. Relaxed order is enough, since the number
// guards no other data.
std::atomic<int> g_cycles{0};

// The engine's procedure, counted from the data thread's first cycle on.
AudioStatus countingProc(AudioObjectID device, const AudioTimeStamp *now, const AudioBufferList *input,
                         const AudioTimeStamp *inputTime, AudioBufferList *output, const AudioTimeStamp *outputTime,
                         void *clientData)
{
    // Set again on each cycle, because the thread is PipeWire's own and offers the test no place
    // to run code once at its start.
    t_counting = true;
    g_cycles.fetch_add(1, std::memory_order_relaxed);
    // clientData is the engine handed to setProcess() and goes through unchanged.
    return tamroEQIOProc(device, now, input, inputTime, output, outputTime, clientData);
}

} // namespace

class EqualizerRealtimePipeWireTest : public QObject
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
        QVERIFY2(m_session.start({QStringLiteral("tamro_eq")}),
                 "run through scripts/integration-tests.sh: the daemons need a private runtime folder");
        audiotest::pactl({QStringLiteral("set-default-sink"), QStringLiteral("tamro_eq")});
    }

    void theRealCallbackNeitherAllocatesNorLocks()
    {
        AudioJournal journal;
        FakeAudioHardware hardware(journal);
        EqualizerAudioEngine engine(EQBand::defaultBands(), std::make_unique<FakeProcessTap>(journal), hardware);
        engine.apply({true, -2, eqpreset::bandGainsDB(EQPreset::rock), EQPreset::rock});
        // The engine itself starts on the fakes. Only the cycles come from the real graph below,
        // which calls the engine through countingProc.
        QVERIFY(!engine.start());

        // Declared after the engine, so on an early return from a failed check the graph, which
        // holds a bare pointer to the engine, is destroyed first.
        PipeWireAudioGraph graph;
        QVERIFY(graph.connect());
        QVERIFY(!graph.createEqStreams(QStringLiteral("com.tamro.Tamro.EQ.Tap"),
                                       QStringLiteral("com.tamro.Tamro.EQ.Aggregate.RT"), QStringLiteral("tamro_eq"),
                                       graph.graphRate().value_or(48000)));
        graph.setProcess(&countingProc, &engine);
        QCOMPARE(graph.setActive(true), 0);

        QProcess tone;
        // An endless source: random bytes read as float32. About one value in 256 has an exponent
        // of all ones, which makes it NaN or infinite.
        tone.start(QStringLiteral("pacat"), {QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                             QStringLiteral("--device=com.tamro.Tamro.EQ.Tap"), QStringLiteral("/dev/urandom")});
        QVERIFY(tone.waitForStarted());
        // The first cycles and the first sound pass before the counters are cleared, so the zeros
        // below speak of steady running.
        QTRY_VERIFY_WITH_TIMEOUT(g_cycles.load() > 0 && engine.hasObservedAudio(), 10000);
        g_allocations = 0;
        g_locks = 0;
        const int before = g_cycles.load();
        QTest::qWait(2000);
        const int cycles = g_cycles.load() - before;
        QCOMPARE(graph.setActive(false), 0);
        // Zero counts mean nothing if the callback hardly ran. At 48 kHz and 1024 frames a cycle,
        // for instance, two seconds give about 93 cycles.
        QVERIFY2(cycles > 20, qPrintable(QString::number(cycles)));
        QCOMPARE(g_allocations.load(), 0);
        QCOMPARE(g_locks.load(), 0);
        tone.kill();
        tone.waitForFinished();
        // The streams go before the engine stops, as their callback uses it.
        graph.destroyEqStreams();
        engine.stop();
    }
};

QTEST_GUILESS_MAIN(EqualizerRealtimePipeWireTest)
#include "tst_equalizerrealtime_pipewire.moc"
