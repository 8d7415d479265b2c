// The render path on its audio thread: no allocation and no lock over
// 1,000 buffers through the I/O procedure. This executable counts
// allocations and locks (RealtimeCounters.h), so it is built without
// sanitizers (they bring their own).

#include "FakeAudio.h"
#include "EqualizerTestSupport.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QtTest>

#include <limits>
#include <thread>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "RealtimeCounters.h"

using namespace tamro;
using namespace tamro::test;

class EqualizerRealtimeTest : public QObject
{
    Q_OBJECT

private slots:
    void countersSeeTheRenderingThread();
    void renderPathNeitherAllocatesNorLocks();
};

void EqualizerRealtimeTest::countersSeeTheRenderingThread()
{
    // The interposed functions must be the ones the process uses, or a zero
    // below would prove nothing.
    g_allocations = 0;
    g_locks = 0;
    std::thread probe([] {
        t_counting = true;
        void *(*volatile mallocFn)(std::size_t) = &malloc;
        void *block = mallocFn(32);
        int *object = new int(3);
        pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        pthread_mutex_lock(&mutex);
        pthread_mutex_unlock(&mutex);
        std::mutex standard;
        standard.lock();
        standard.unlock();
        t_counting = false;
        delete object;
        free(block);
    });
    probe.join();
    QCOMPARE(g_allocations.load(), 2);
    QCOMPARE(g_locks.load(), 2);
}

void EqualizerRealtimeTest::renderPathNeitherAllocatesNorLocks()
{
    AudioJournal journal;
    FakeAudioHardware hardware(journal);
    EqualizerAudioEngine engine(EQBand::defaultBands(), std::make_unique<FakeProcessTap>(journal), hardware);
    const EQSettings rock{true, -2, eqpreset::bandGainsDB(EQPreset::rock), EQPreset::rock};
    const EQSettings pop{true, 3, eqpreset::bandGainsDB(EQPreset::pop), EQPreset::pop};
    engine.apply(rock);
    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QVERIFY(!engine.start());
    QVERIFY(hardware.installedProc);

    // Everything the audio thread touches is made before it counts.
    constexpr std::size_t frames = 512;
    std::vector<float> signal(frames);
    for (std::size_t j = 0; j < frames; ++j)
        signal[j] = 1.2f * float(std::sin(0.05 * double(j)));
    RenderBuffers stereo({signal, signal}, {std::vector<float>(frames), std::vector<float>(frames)});
    RenderBuffers mono({signal}, {std::vector<float>(frames)});
    RenderBuffers spoiled({signal, signal}, {std::vector<float>(frames), std::vector<float>(frames)});
    spoiled.input(0)[100] = std::numeric_limits<float>::quiet_NaN();

    g_allocations = 0;
    g_locks = 0;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    unsigned csr = 0;
    std::thread audio([&] {
        t_counting = true;
        for (int i = 0; i < 1000; ++i) {
            RenderBuffers &buffers = i == 500 ? spoiled : i % 10 == 9 ? mono : stereo;
            if (hardware.render(&buffers.inputList, &buffers.outputList) != audioNoError)
                failures.fetch_add(1, std::memory_order_relaxed);
        }
#if defined(__x86_64__)
        csr = _mm_getcsr();
#endif
        t_counting = false;
        done = true;
    });
    // Settings change while audio renders, as the main thread does.
    for (int i = 0; !done; ++i)
        engine.apply(i % 2 ? rock : pop);
    audio.join();

    QCOMPARE(failures.load(), 0);
    QCOMPARE(g_allocations.load(), 0);
    QCOMPARE(g_locks.load(), 0);
    QVERIFY(engine.hasObservedAudio());
    for (float s : stereo.output(0))
        QVERIFY(std::isfinite(s));
#if defined(__x86_64__)
    // Flush-to-zero and denormals-are-zero on the audio thread.
    QCOMPARE(csr & 0x8040u, 0x8040u);
#endif
    engine.stop();
}

QTEST_GUILESS_MAIN(EqualizerRealtimeTest)
#include "tst_equalizerrealtime.moc"
