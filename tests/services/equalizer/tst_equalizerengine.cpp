#include "EqualizerTestSupport.h"
#include "FakeAudio.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QTranslator>
#include <QtTest>

#include <limits>
#include <random>
#include <thread>

using namespace tamro;
using namespace tamro::test;

Q_DECLARE_METATYPE(QList<float>)
Q_DECLARE_METATYPE(EqualizerAudioEngine::StartFailure)

namespace {

using Failure = EqualizerAudioEngine::StartFailure;
using TapFailure = ProcessTapStartFailure;

EQSettings enabledWith(QList<float> gains, float preamp = 0)
{
    return EQSettings{true, preamp, std::move(gains), EQPreset::custom};
}

std::vector<float> noise(std::size_t frames, unsigned seed, float level = 0.3f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    std::vector<float> samples(frames);
    for (float &s : samples)
        s = uniform(generator);
    return samples;
}

// Renders `frames` of silence, enough for the coefficient glide to settle.
void settle(EqualizerAudioEngine &engine, std::size_t frames = 20000)
{
    RenderBuffers buffers({std::vector<float>(frames), std::vector<float>(frames)},
                          {std::vector<float>(frames), std::vector<float>(frames)});
    engine.performRender(&buffers.inputList, std::uint32_t(frames), &buffers.outputList);
}

class Translator final : public QTranslator
{
public:
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class EqualizerEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // Coefficients
    void flatTargetsAreIdentity();
    void gainReachedAtTheDefiningFrequency_data();
    void gainReachedAtTheDefiningFrequency();
    void headroom_data();
    void headroom();
    void shortGainListLeavesLaterBandsAlone();
    void sampleRateBeforeAndAfterStart();
    void applyTouchesNeitherStateNorCoefficientsInUse();

    // Render
    void disabledWetShareGlidesOut();
    void envelopeRise_data();
    void envelopeRise();
    void observedAudio_data();
    void observedAudio();
    void oneInputTwoOutputsTakesTheMonoPath();
    void missingDataIsSkipped();
    void mismatchedFrameCountsStayInBounds();
    void nonFinitePreampLeavesTheDryPath_data();
    void nonFinitePreampLeavesTheDryPath();
    void nonFiniteGainThenFlatSoundsAgain_data();
    void nonFiniteGainThenFlatSoundsAgain();
    void nonFiniteSampleRecovers_data();
    void nonFiniteSampleRecovers();

    // Engine on the fakes
    void startAndSecondStart();
    void startFailures_data();
    void startFailures();
    void startResetsLimiterNotWetShare();
    void stopTwiceAndTeardown();
    void procWithoutClientData();
    void procFrameCountFromOutputByteSize();
    void audioThreadDrivesTheInstalledProc();
    void failureMessages_data();
    void failureMessages();
    void messagesAreTranslatedAtEachCall();

private:
    std::unique_ptr<EqualizerAudioEngine> makeEngine();

    AudioJournal m_journal;
    FakeProcessTap *m_tap = nullptr;
    std::unique_ptr<FakeAudioHardware> m_hardware;
};

void EqualizerEngineTest::init()
{
    m_journal.calls.clear();
    m_hardware = std::make_unique<FakeAudioHardware>(m_journal);
    m_tap = nullptr;
}

std::unique_ptr<EqualizerAudioEngine> EqualizerEngineTest::makeEngine()
{
    auto tap = std::make_unique<FakeProcessTap>(m_journal);
    m_tap = tap.get();
    return std::make_unique<EqualizerAudioEngine>(EQBand::defaultBands(), std::move(tap), *m_hardware);
}

void EqualizerEngineTest::flatTargetsAreIdentity()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({3, 3, 3, 3, 3, 3}));
    engine->apply(EQSettings::flat());
    for (qsizetype i = 0; i < 6; ++i) {
        const BiquadFilter::Coefficients t = engine->filter(i).targets();
        // Numerator equals denominator: the section passes everything.
        QCOMPARE(t.b0, 1.0);
        QVERIFY(qAbs(t.b1 - t.a1) < 1e-15);
        QVERIFY(qAbs(t.b2 - t.a2) < 1e-15);
    }
    QCOMPARE(engine->preampLinear(), 1.0f);
    QCOMPARE(engine->wetMixTarget(), 0.0f);

    // A fresh filter passes samples through bit for bit.
    BiquadFilter fresh;
    std::vector<float> left = noise(256, 1), right = noise(256, 2);
    const std::vector<float> leftIn = left, rightIn = right;
    fresh.processNonInterleavedStereo(left.data(), right.data(), left.size());
    QVERIFY(left == leftIn);
    QVERIFY(right == rightIn);
}

void EqualizerEngineTest::gainReachedAtTheDefiningFrequency_data()
{
    QTest::addColumn<float>("gain");
    for (int g = -12; g <= 12; g += 3)
        QTest::addRow("%d dB", g) << float(g);
}

void EqualizerEngineTest::gainReachedAtTheDefiningFrequency()
{
    QFETCH(float, gain);
    auto engine = makeEngine();
    engine->apply(enabledWith(QList<float>(6, gain)));
    const double fs = 48000;
    const QList<EQBand> &bands = EQBand::defaultBands();
    for (qsizetype i = 0; i < 6; ++i) {
        const BiquadFilter::Coefficients t = engine->filter(i).targets();
        double w = 0;
        if (bands[i].type == EQBand::FilterType::peaking)
            w = 2 * std::numbers::pi * bands[i].frequencyHz / fs;
        else if (bands[i].type == EQBand::FilterType::highShelf)
            w = std::numbers::pi;
        const double db = responseDB(t, w);
        QVERIFY2(qAbs(db - gain) < 0.01, qPrintable(QStringLiteral("band %1: %2 dB").arg(i).arg(db)));
    }
}

void EqualizerEngineTest::headroom_data()
{
    QTest::addColumn<QList<float>>("gains");
    QTest::addColumn<float>("preamp");
    QTest::addColumn<float>("expectedDB");
    QTest::newRow("one band +12") << QList<float>{12, 0, 0, 0, 0, 0} << 0.0f << -2.4f;
    QTest::newRow("preamp -12 absorbs it") << QList<float>{12, 12, 0, 0, 0, 0} << -12.0f << -12.0f;
    QTest::newRow("negative sum, no headroom") << QList<float>{-6, -6, -6, -6, -6, -6} << 3.0f << 3.0f;
    QTest::newRow("boost and preamp") << QList<float>{4, 3, 2, 1, 2, 3} << 1.0f << 0.0f;
    QTest::newRow("no gains") << QList<float>{} << 5.0f << 4.0f;
}

void EqualizerEngineTest::headroom()
{
    QFETCH(QList<float>, gains);
    QFETCH(float, preamp);
    QFETCH(float, expectedDB);
    auto engine = makeEngine();
    engine->apply(enabledWith(gains, preamp));
    QVERIFY(qAbs(engine->preampLinear() - std::pow(10.0f, expectedDB / 20.0f)) < 1e-6f);
    QCOMPARE(engine->wetMixTarget(), 1.0f);
}

void EqualizerEngineTest::shortGainListLeavesLaterBandsAlone()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({6, 6, 6, 6, 6, 6}));
    QList<BiquadFilter::Coefficients> before;
    for (qsizetype i = 0; i < 6; ++i)
        before << engine->filter(i).targets();
    engine->apply(enabledWith({-6, -6, -6}));
    for (qsizetype i = 0; i < 3; ++i)
        QVERIFY(engine->filter(i).targets() != before[i]);
    for (qsizetype i = 3; i < 6; ++i)
        QCOMPARE(engine->filter(i).targets(), before[i]);
}

void EqualizerEngineTest::sampleRateBeforeAndAfterStart()
{
    auto engine = makeEngine();
    const EQSettings settings = enabledWith({0, 0, 0, 9, 0, 0});
    const auto peakAt = [&](double fs) {
        return responseDB(engine->filter(3).targets(), 2 * std::numbers::pi * 1000 / fs);
    };
    engine->apply(settings);
    QVERIFY(qAbs(peakAt(48000) - 9) < 1e-9);
    QVERIFY(qAbs(peakAt(44100) - 9) > 0.01);

    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QVERIFY(!engine->start());
    engine->apply(settings);
    QVERIFY(qAbs(peakAt(44100) - 9) < 1e-9);

    engine->stop();
    engine->apply(settings);
    QVERIFY(qAbs(peakAt(48000) - 9) < 1e-9);
}

void EqualizerEngineTest::applyTouchesNeitherStateNorCoefficientsInUse()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({12, 12, 12, 12, 12, 12}));
    for (qsizetype i = 0; i < 6; ++i)
        QCOMPARE(engine->filter(i).coefficients(), BiquadFilter::Coefficients{});
    // The glide takes the change in gradually: one sample moves 0.4 % of the way.
    RenderBuffers one({{0.5f}, {0.5f}}, {{0}, {0}});
    engine->performRender(&one.inputList, 1, &one.outputList);
    const double target = engine->filter(3).targets().b0;
    QVERIFY(qAbs(engine->filter(3).coefficients().b0 - (1 + (target - 1) * 0.004)) < 1e-15);
}

void EqualizerEngineTest::disabledWetShareGlidesOut()
{
    auto engine = makeEngine();
    EQSettings settings = enabledWith({6, 0, 0, 0, 0, 6});
    settings.isEnabled = false;
    engine->apply(settings);
    QCOMPARE(engine->wetMix(), 1.0f);
    int firstBelow = 0;
    for (int sample = 1; sample <= 3000 && !firstBelow; ++sample) {
        RenderBuffers buffers({{0.25f}, {-0.25f}}, {{0}, {0}});
        engine->performRender(&buffers.inputList, 1, &buffers.outputList);
        if (engine->wetMix() < 0.01f)
            firstBelow = sample;
    }
    QCOMPARE(firstBelow, 2301);

    // From here on the output is the dry copy within the remaining share.
    RenderBuffers later({noise(512, 3), noise(512, 4)}, {std::vector<float>(512), std::vector<float>(512)});
    engine->performRender(&later.inputList, 512, &later.outputList);
    for (std::size_t j = 0; j < 512; ++j) {
        QVERIFY(qAbs(later.output(0)[j] - later.input(0)[j]) < 0.01f);
        QVERIFY(qAbs(later.output(1)[j] - later.input(1)[j]) < 0.01f);
    }
}

void EqualizerEngineTest::envelopeRise_data()
{
    QTest::addColumn<float>("magnitude");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("firstAbove");
    QTest::newRow("stereo at 1") << 1.0f << true << 111;
    QTest::newRow("stereo at 2") << 2.0f << true << 17;
    QTest::newRow("mono at 1") << 1.0f << false << 111;
    QTest::newRow("mono at -2") << -2.0f << false << 17;
}

void EqualizerEngineTest::envelopeRise()
{
    QFETCH(float, magnitude);
    QFETCH(bool, stereo);
    QFETCH(int, firstAbove);
    auto engine = makeEngine();
    engine->apply(enabledWith({0, 0, 0, 0, 0, 0}));
    settle(*engine);
    int crossed = 0;
    float gainBefore = 1;
    for (int sample = 1; sample <= 200; ++sample) {
        RenderBuffers buffers(stereo ? std::vector<std::vector<float>>{{magnitude}, {-magnitude}}
                                     : std::vector<std::vector<float>>{{magnitude}},
                              stereo ? std::vector<std::vector<float>>{{0}, {0}}
                                     : std::vector<std::vector<float>>{{0}});
        engine->performRender(&buffers.inputList, 1, &buffers.outputList);
        const float envelope = stereo ? engine->envStereo() : engine->envMono();
        const float gain = stereo ? engine->limiterGainStereo() : engine->limiterGainMono();
        if (!crossed && envelope > 0.99f)
            crossed = sample;
        if (crossed && sample > crossed) {
            // Past the ceiling the gain closes 4 % of the way to 0.99/envelope per sample.
            const float target = 0.99f / envelope;
            QVERIFY(qAbs(gain - (gainBefore + (target - gainBefore) * 0.04f)) < 1e-6f);
        }
        gainBefore = gain;
    }
    QCOMPARE(crossed, firstAbove);
    QCOMPARE(stereo ? engine->envMono() : engine->envStereo(), 0.0f);
}

void EqualizerEngineTest::observedAudio_data()
{
    QTest::addColumn<float>("sample");
    QTest::addColumn<bool>("observed");
    QTest::newRow("zeros") << 0.0f << false;
    QTest::newRow("negative zero") << -0.0f << false;
    QTest::newRow("1e-30") << 1e-30f << true;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << true;
}

void EqualizerEngineTest::observedAudio()
{
    QFETCH(float, sample);
    QFETCH(bool, observed);
    auto engine = makeEngine();
    std::vector<float> left(256), right(256);
    right[200] = sample;
    RenderBuffers buffers({left, right}, {std::vector<float>(256), std::vector<float>(256)});
    engine->performRender(&buffers.inputList, 256, &buffers.outputList);
    QCOMPARE(engine->hasObservedAudio(), observed);
}

void EqualizerEngineTest::oneInputTwoOutputsTakesTheMonoPath()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({0, 0, 0, 0, 0, 0}, -6));
    RenderBuffers buffers({std::vector<float>(64, 0.5f)}, {std::vector<float>(64), std::vector<float>(64, 7.0f)});
    engine->performRender(&buffers.inputList, 64, &buffers.outputList);
    const float expected = 0.5f * engine->preampLinear();
    for (std::size_t j = 0; j < 64; ++j) {
        QVERIFY(qAbs(buffers.output(0)[j] - expected) < 1e-6f);
        QCOMPARE(buffers.output(1)[j], 7.0f);
    }
    QVERIFY(engine->envMono() > 0);
    QCOMPARE(engine->envStereo(), 0.0f);
}

void EqualizerEngineTest::missingDataIsSkipped()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({0, 0, 0, 0, 0, 0}, -12));
    const std::vector<float> left = noise(64, 5), right = noise(64, 6);

    // Input 1 without data: buffer 0 is copied, nothing is processed.
    RenderBuffers partial({left, right}, {std::vector<float>(64), std::vector<float>(64, 7.0f)});
    partial.inputBuffer(1).data = nullptr;
    engine->performRender(&partial.inputList, 64, &partial.outputList);
    QVERIFY(partial.output(0) == left);
    QVERIFY(partial.output(1) == std::vector<float>(64, 7.0f));
    QCOMPARE(engine->envStereo(), 0.0f);

    // Output 0 without data: output 1 still gets its copy, again unprocessed.
    RenderBuffers noOut({left, right}, {std::vector<float>(64, 7.0f), std::vector<float>(64)});
    noOut.outputBuffer(0).data = nullptr;
    engine->performRender(&noOut.inputList, 64, &noOut.outputList);
    QVERIFY(noOut.output(1) == right);

    // No lists, or lists without buffers.
    engine->performRender(nullptr, 64, &noOut.outputList);
    engine->performRender(&noOut.inputList, 64, nullptr);
    AudioBufferList empty;
    engine->performRender(&empty, 64, &empty);
    QCOMPARE(engine->envStereo(), 0.0f);
    QCOMPARE(engine->envMono(), 0.0f);

    // Mono with a missing output: nothing at all.
    RenderBuffers mono({left}, {std::vector<float>(64, 7.0f)});
    mono.outputBuffer(0).data = nullptr;
    engine->performRender(&mono.inputList, 64, &mono.outputList);
    QCOMPARE(engine->envMono(), 0.0f);
}

void EqualizerEngineTest::mismatchedFrameCountsStayInBounds()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({3, 3, 3, 3, 3, 3}));
    // Each vector is exactly its buffer's size, so ASan sees any overrun.
    RenderBuffers buffers({noise(100, 7), noise(512, 8)}, {std::vector<float>(512, 7.0f), std::vector<float>(50, 7.0f)});
    engine->performRender(&buffers.inputList, 512, &buffers.outputList);
    // Buffer 0 copies 100 frames, the wet pass covers 50.
    for (std::size_t j = 100; j < 512; ++j)
        QCOMPARE(buffers.output(0)[j], 7.0f);
    for (std::size_t j = 50; j < 100; ++j)
        QCOMPARE(buffers.output(0)[j], buffers.input(0)[j]);
    QVERIFY(engine->envStereo() > 0);

    // A frame count larger than every buffer.
    RenderBuffers small({noise(8, 9), noise(8, 10)}, {std::vector<float>(8), std::vector<float>(8)});
    engine->performRender(&small.inputList, 4096, &small.outputList);
    RenderBuffers mono({noise(8, 11)}, {std::vector<float>(3)});
    engine->performRender(&mono.inputList, 4096, &mono.outputList);
}

void EqualizerEngineTest::nonFinitePreampLeavesTheDryPath_data()
{
    QTest::addColumn<float>("preamp");
    QTest::addColumn<bool>("throughTheModel");
    QTest::newRow("NaN, model") << std::numeric_limits<float>::quiet_NaN() << true;
    QTest::newRow("NaN, engine") << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("+Inf, engine") << std::numeric_limits<float>::infinity() << false;
}

void EqualizerEngineTest::nonFinitePreampLeavesTheDryPath()
{
    QFETCH(float, preamp);
    QFETCH(bool, throughTheModel);
    EQSettings settings = enabledWith({0, 0, 0, 0, 0, 0}, preamp);
    settings.isEnabled = false;
    if (throughTheModel) {
        settings.clampGains();
        QCOMPARE(settings.preampDB, 0.0f);
    }
    auto engine = makeEngine();
    engine->apply(settings);
    QCOMPARE(engine->preampLinear(), 1.0f);
    settle(*engine);

    RenderBuffers buffers({noise(512, 5), noise(512, 6)}, {std::vector<float>(512), std::vector<float>(512)});
    engine->performRender(&buffers.inputList, 512, &buffers.outputList);
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t j = 0; j < 512; ++j)
            QVERIFY(qAbs(buffers.output(c)[j] - buffers.input(c)[j]) < 1e-4f);
    }
}

void EqualizerEngineTest::nonFiniteGainThenFlatSoundsAgain_data()
{
    QTest::addColumn<float>("gain");
    QTest::addColumn<bool>("behindApply");
    QTest::newRow("+Inf peaking gain") << std::numeric_limits<float>::infinity() << false;
    QTest::newRow("NaN peaking gain") << std::numeric_limits<float>::quiet_NaN() << false;
    // Coefficients gone non-finite another way: the recovery must mend them too.
    QTest::newRow("non-finite targets") << 0.0f << true;
}

void EqualizerEngineTest::nonFiniteGainThenFlatSoundsAgain()
{
    QFETCH(float, gain);
    QFETCH(bool, behindApply);
    auto engine = makeEngine();
    const qsizetype band = 2;
    QList<float> gains{0, 0, 0, 0, 0, 0};
    gains[band] = gain;
    engine->apply(enabledWith(gains));
    QVERIFY(std::isfinite(engine->preampLinear()));
    if (behindApply) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const_cast<BiquadFilter &>(engine->filter(band)).setTargets({nan, nan, nan, nan, nan});
    }
    RenderBuffers during({noise(512, 7), noise(512, 8)}, {std::vector<float>(512), std::vector<float>(512)});
    engine->performRender(&during.inputList, 512, &during.outputList);

    engine->apply(enabledWith({0, 0, 0, 0, 0, 0}));
    settle(*engine);
    for (qsizetype i = 0; i < 6; ++i)
        QVERIFY(engine->filter(i).coefficients().isFinite());
    RenderBuffers after({noise(512, 9), noise(512, 10)}, {std::vector<float>(512), std::vector<float>(512)});
    engine->performRender(&after.inputList, 512, &after.outputList);
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t j = 0; j < 512; ++j)
            QVERIFY(qAbs(after.output(c)[j] - after.input(c)[j]) < 1e-3f);
    }
}

void EqualizerEngineTest::nonFiniteSampleRecovers_data()
{
    QTest::addColumn<float>("bad");
    QTest::addColumn<bool>("stereo");
    QTest::newRow("NaN stereo") << std::numeric_limits<float>::quiet_NaN() << true;
    QTest::newRow("+Inf stereo") << std::numeric_limits<float>::infinity() << true;
    QTest::newRow("NaN mono") << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("+Inf mono") << std::numeric_limits<float>::infinity() << false;
}

void EqualizerEngineTest::nonFiniteSampleRecovers()
{
    QFETCH(float, bad);
    QFETCH(bool, stereo);
    const EQSettings settings = enabledWith({5, 4, 3, 0, 0, 0}, -2);
    auto hit = makeEngine();
    auto fresh = makeEngine();
    hit->apply(settings);
    fresh->apply(settings);
    settle(*hit);
    settle(*fresh);

    const std::size_t frames = 512;
    const std::size_t channels = stereo ? 2 : 1;
    std::vector<std::vector<float>> firstIn;
    for (std::size_t c = 0; c < channels; ++c)
        firstIn.push_back(noise(frames, unsigned(20 + c), 0.8f));
    firstIn[0][100] = bad;
    RenderBuffers first(firstIn, std::vector<std::vector<float>>(channels, std::vector<float>(frames)));
    hit->performRender(&first.inputList, frames, &first.outputList);
    for (std::size_t c = 0; c < channels; ++c) {
        for (float s : first.output(c))
            QVERIFY(std::isfinite(s));
    }

    std::vector<std::vector<float>> nextIn;
    for (std::size_t c = 0; c < channels; ++c)
        nextIn.push_back(noise(frames, unsigned(30 + c), 0.8f));
    RenderBuffers next(nextIn, std::vector<std::vector<float>>(channels, std::vector<float>(frames)));
    RenderBuffers reference(nextIn, std::vector<std::vector<float>>(channels, std::vector<float>(frames)));
    hit->performRender(&next.inputList, frames, &next.outputList);
    fresh->performRender(&reference.inputList, frames, &reference.outputList);
    for (std::size_t c = 0; c < channels; ++c)
        QVERIFY(next.output(c) == reference.output(c));
}

void EqualizerEngineTest::startAndSecondStart()
{
    auto engine = makeEngine();
    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QCOMPARE(engine->start(), std::nullopt);
    QCOMPARE(m_journal.calls, (QStringList{"tap.start", "hw.rate(77)", "hw.create(77)", "hw.start(77,5)"}));
    QVERIFY(engine->isRunning());
    QCOMPARE(engine->ioProcID(), AudioDeviceIOProcID(5));
    QCOMPARE(m_hardware->installedClientData, static_cast<void *>(engine.get()));
    QVERIFY(m_hardware->installedProc == &tamroEQIOProc);
    const AudioStreamBasicDescription format = *engine->renderFormat();
    QCOMPARE(format.sampleRate, 44100.0);
    QCOMPARE(format.formatID, audioFormatLinearPCM);
    QCOMPARE(format.formatFlags, 0x29u);
    QCOMPARE(format.channelsPerFrame, 2u);
    QCOMPARE(format.bytesPerPacket, 4u);
    QCOMPARE(format.framesPerPacket, 1u);
    QCOMPARE(format.bytesPerFrame, 4u);
    QCOMPARE(format.bitsPerChannel, 32u);

    m_journal.calls.clear();
    QCOMPARE(engine->start(), std::nullopt);
    QCOMPARE(m_journal.calls, QStringList());
}

void EqualizerEngineTest::startFailures_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("tap") << "tap" << Failure::tap(TapFailure::of(TapFailure::Kind::permissionDenied)) << QString()
                         << QStringList{"tap.start"};
    QTest::newRow("rate read fails") << "rateStatus" << Failure::invalidTapFormat()
                                     << "aggregate sample rate read failed: -7"
                                     << QStringList{"tap.start", "hw.rate(77)", "tap.stop"};
    QTest::newRow("rate zero") << "rateZero" << Failure::invalidTapFormat() << "aggregate sample rate read failed: 0"
                               << QStringList{"tap.start", "hw.rate(77)", "tap.stop"};
    QTest::newRow("proc install fails") << "create" << Failure::ioProcInstall(-3)
                                        << "AudioDeviceCreateIOProcID failed: -3"
                                        << QStringList{"tap.start", "hw.rate(77)", "hw.create(77)", "tap.stop"};
    QTest::newRow("no proc id") << "noProcID" << Failure::ioProcInstall(0) << "AudioDeviceCreateIOProcID failed: 0"
                                << QStringList{"tap.start", "hw.rate(77)", "hw.create(77)", "tap.stop"};
    QTest::newRow("device start fails")
        << "deviceStart" << Failure::engineStart(QStringLiteral("pw_stream: 9")) << "AudioDeviceStart failed: 9"
        << QStringList{"tap.start", "hw.rate(77)", "hw.create(77)", "hw.start(77,5)", "hw.destroy(77,5)", "tap.stop"};
}

void EqualizerEngineTest::startFailures()
{
    QFETCH(QString, step);
    QFETCH(Failure, failure);
    QFETCH(QString, log);
    QFETCH(QStringList, calls);
    auto engine = makeEngine();
    if (step == u"tap")
        m_tap->failure = TapFailure::of(TapFailure::Kind::permissionDenied);
    else if (step == u"rateStatus")
        m_hardware->rateStatus = -7;
    else if (step == u"rateZero")
        m_hardware->sampleRate = 0;
    else if (step == u"create")
        m_hardware->createStatus = -3;
    else if (step == u"noProcID")
        m_hardware->procIDToGive = 0;
    else if (step == u"deviceStart")
        m_hardware->startStatus = 9;
    if (!log.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(log));

    QCOMPARE(engine->start(), failure);
    QCOMPARE(m_journal.calls, calls);
    QVERIFY(!engine->isRunning());
    QCOMPARE(engine->ioProcID(), AudioDeviceIOProcID(0));
    QCOMPARE(m_tap->device, AudioObjectID(0));

    // The next stop clears a render format left by the attempt.
    engine->stop();
    QVERIFY(!engine->renderFormat());
}

void EqualizerEngineTest::startResetsLimiterNotWetShare()
{
    auto engine = makeEngine();
    EQSettings settings = enabledWith({12, 12, 12, 12, 12, 12}, 12);
    settings.isEnabled = false;
    engine->apply(settings);
    RenderBuffers loud({std::vector<float>(1000, 0.9f), std::vector<float>(1000, 0.9f)},
                       {std::vector<float>(1000), std::vector<float>(1000)});
    engine->performRender(&loud.inputList, 1000, &loud.outputList);
    QVERIFY(engine->hasObservedAudio());
    QVERIFY(engine->envStereo() > 1);
    QVERIFY(engine->limiterGainStereo() < 1);
    const float wetMix = engine->wetMix();
    QVERIFY(wetMix < 0.5f);

    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QCOMPARE(engine->start(), std::nullopt);
    QVERIFY(!engine->hasObservedAudio());
    QCOMPARE(engine->envStereo(), 0.0f);
    QCOMPARE(engine->envMono(), 0.0f);
    QCOMPARE(engine->limiterGainStereo(), 1.0f);
    QCOMPARE(engine->limiterGainMono(), 1.0f);
    QCOMPARE(engine->wetMix(), wetMix);
}

void EqualizerEngineTest::stopTwiceAndTeardown()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({1, 2, 3, 4, 5, 6}, -3));
    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QVERIFY(!engine->start());
    settle(*engine, 100);
    const BiquadFilter::Coefficients inUse = engine->filter(2).coefficients();
    const float preamp = engine->preampLinear();
    m_journal.calls.clear();
    engine->stop();
    QCOMPARE(m_journal.calls, (QStringList{"hw.stop(77,5)", "hw.destroy(77,5)", "tap.stop"}));
    QVERIFY(!engine->isRunning());
    QVERIFY(!engine->renderFormat());
    QCOMPARE(engine->ioProcID(), AudioDeviceIOProcID(0));
    QCOMPARE(engine->filter(2).coefficients(), inUse);
    QCOMPARE(engine->preampLinear(), preamp);

    m_journal.calls.clear();
    engine->stop();
    QCOMPARE(m_journal.calls, QStringList{"tap.stop"});

    // Going away while running stops and destroys the procedure.
    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QVERIFY(!engine->start());
    m_journal.calls.clear();
    engine.reset();
    QCOMPARE(m_journal.calls, (QStringList{"hw.stop(77,5)", "hw.destroy(77,5)"}));
}

void EqualizerEngineTest::procWithoutClientData()
{
    RenderBuffers buffers({std::vector<float>(16, 1.0f), std::vector<float>(16, 1.0f)},
                          {std::vector<float>(16, 7.0f), std::vector<float>(16, 7.0f)});
    QCOMPARE(tamroEQIOProc(1, nullptr, &buffers.inputList, nullptr, &buffers.outputList, nullptr, nullptr), -10876);
    QVERIFY(buffers.output(0) == std::vector<float>(16, 7.0f));
}

void EqualizerEngineTest::procFrameCountFromOutputByteSize()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({0, 0, 0, 0, 0, 0}));
    RenderBuffers buffers({std::vector<float>(16, 0.5f), std::vector<float>(16, 0.5f)},
                          {std::vector<float>(16, 7.0f), std::vector<float>(16, 7.0f)});
    buffers.outputBuffer(0).dataByteSize = 40;
    QCOMPARE(tamroEQIOProc(1, nullptr, &buffers.inputList, nullptr, &buffers.outputList, nullptr, engine.get()), 0);
    for (std::size_t j = 0; j < 16; ++j) {
        QCOMPARE(buffers.output(0)[j], j < 10 ? 0.5f : 7.0f);
        QCOMPARE(buffers.output(1)[j], j < 10 ? 0.5f : 7.0f);
    }

    // An empty output list means no frames: nothing is read or written.
    auto other = makeEngine();
    AudioBufferList none;
    QCOMPARE(tamroEQIOProc(1, nullptr, &buffers.inputList, nullptr, &none, nullptr, other.get()), 0);
    QVERIFY(!other->hasObservedAudio());
}

void EqualizerEngineTest::audioThreadDrivesTheInstalledProc()
{
    auto engine = makeEngine();
    engine->apply(enabledWith({4, 3, 2, 1, 2, 3}));
    QTest::ignoreMessage(QtInfoMsg, "HAL I/O proc started at 44100.000000 Hz");
    QVERIFY(!engine->start());
    QVERIFY(!engine->hasObservedAudio());
    std::atomic<int> failures{0};
    std::thread audio([&] {
        for (int i = 0; i < 50; ++i) {
            RenderBuffers buffers({noise(256, unsigned(i)), noise(256, unsigned(i + 100))},
                                  {std::vector<float>(256), std::vector<float>(256)});
            if (m_hardware->render(&buffers.inputList, &buffers.outputList) != audioNoError)
                ++failures;
        }
    });
    audio.join();
    QCOMPARE(failures.load(), 0);
    QVERIFY(engine->hasObservedAudio());
    QVERIFY(engine->envStereo() > 0);
    engine->stop();
    QVERIFY(!engine->hasObservedAudio());
    QVERIFY(!m_hardware->installedProc);
}

void EqualizerEngineTest::failureMessages_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("description");
    QTest::newRow("tapCreation") << Failure::tap(TapFailure::tapCreation(-2147483647 - 1))
                                 << "Couldn't create the equalizer's PipeWire sink (status -2147483648)."
                                 << "tap(tapCreation(-2147483648))";
    QTest::newRow("noAudioSource") << Failure::tap(TapFailure::of(TapFailure::Kind::noAudioSource))
                                   << "The equalizer activates as soon as you start playback."
                                   << "tap(noAudioSource)";
    QTest::newRow("permissionDenied")
        << Failure::tap(TapFailure::of(TapFailure::Kind::permissionDenied))
        << "PipeWire refused Tamro access to audio. Toggle the equalizer off and on to try again."
        << "tap(permissionDenied)";
    QTest::newRow("aggregateDeviceCreation")
        << Failure::tap(TapFailure::of(TapFailure::Kind::aggregateDeviceCreation))
        << "Couldn't create the equalizer audio device. Restarting Tamro usually fixes this."
        << "tap(aggregateDeviceCreation)";
    QTest::newRow("unsupportedOS") << Failure::tap(TapFailure::of(TapFailure::Kind::unsupportedOS))
                                   << "The equalizer requires PipeWire with pipewire-pulse."
                                   << "tap(unsupportedOS)";
    QTest::newRow("ioProcInstall") << Failure::ioProcInstall(-50) << "Couldn't install the audio I/O proc (-50)."
                                   << "ioProcInstall(-50)";
    QTest::newRow("engineStart") << Failure::engineStart(QStringLiteral("pw_stream: 9"))
                                 << "Audio engine failed to start: pw_stream: 9"
                                 << "engineStart(\"pw_stream: 9\")";
    QTest::newRow("invalidTapFormat") << Failure::invalidTapFormat()
                                      << "The system didn't report a valid audio format for Tamro's output. Try "
                                         "disabling the equalizer, starting playback, then enabling it again."
                                      << "invalidTapFormat";
}

void EqualizerEngineTest::failureMessages()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    QFETCH(QString, description);
    QCOMPARE(failure.userFacingMessage(), message);
    QCOMPARE(failure.description(), description);
}

void EqualizerEngineTest::messagesAreTranslatedAtEachCall()
{
    const Failure failure = Failure::ioProcInstall(-50);
    Translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString translated = failure.userFacingMessage();
    const QString preset = eqpreset::displayName(EQPreset::rnb);
    QCoreApplication::removeTranslator(&translator);
    // The key keeps its placeholder; the status goes in afterwards.
    QCOMPARE(translated, QStringLiteral("<Couldn't install the audio I/O proc (-50).>"));
    QCOMPARE(preset, QStringLiteral("<R&B>"));
    QCOMPARE(failure.userFacingMessage(), QStringLiteral("Couldn't install the audio I/O proc (-50)."));
}

QTEST_GUILESS_MAIN(EqualizerEngineTest)
#include "tst_equalizerengine.moc"
