// The equalizer's render path through its I/O procedure on 1,024-frame
// stereo buffers, beside a bare six-section biquad cascade over the same
// samples, in one run. Bars: silence after a loud signal costs at most 1.5×
// a loud buffer (subnormals are flushed), and a buffer at most 3× the bare
// cascade. The program exits with 2 when the run is over a bar.

#include "BenchSupport.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QMap>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tamro;

namespace {

// Times three ways of processing a buffer and compares their medians. Two drive an
// EqualizerAudioEngine through tamroEQIOProc, on loud tones and on silence after them; the third
// runs a plain filter loop with coefficients read from an engine given the same settings. Each
// timed iteration starts with the same copy into a Buffers object, so that cost is on both sides
// of each ratio. MedianReporter files the medians under the function names, which main looks up as
// strings, so renaming a benchmark means changing main too.
constexpr std::size_t kFrames = 1024;
// Being fixed, the count makes the silence benchmark average over the same length of decay in each
// repetition.
constexpr int kIterations = 4000; // about 85 s of audio at 48 kHz
constexpr double kMaxSilenceRatio = 1.5;
constexpr double kMaxCascadeRatio = 3.0;

const EQSettings kSettings{true, 0, eqpreset::bandGainsDB(EQPreset::acoustic), EQPreset::acoustic};

// Two detuned tones well above full scale, so the limiter works throughout.
std::vector<std::vector<float>> loudSignal(std::size_t buffers)
{
    // One unbroken run of samples per channel: buffer b starts at b * kFrames, so 64 buffers make
    // 65,536 samples, about 1.37 s.
    std::vector<std::vector<float>> channels(2, std::vector<float>(kFrames * buffers));
    for (std::size_t j = 0; j < kFrames * buffers; ++j) {
        const double t = double(j) / 48000;
        channels[0][j] = float(0.9 * std::sin(2 * M_PI * 97 * t) + 0.6 * std::sin(2 * M_PI * 3100 * t));
        channels[1][j] = float(0.9 * std::sin(2 * M_PI * 131 * t) + 0.6 * std::sin(2 * M_PI * 7700 * t));
    }
    return channels;
}

struct Buffers
{
    std::vector<float> in[2];
    std::vector<float> out[2];
    AudioBuffer inBuffers[2];
    AudioBuffer outBuffers[2];
    AudioBufferList inList{2, inBuffers};
    AudioBufferList outList{2, outBuffers};

    Buffers()
    {
        for (int c = 0; c < 2; ++c) {
            in[c].assign(kFrames, 0.0f);
            out[c].assign(kFrames, 0.0f);
            // One channel per AudioBuffer, 1024 * 4 = 4096 bytes. The pointers are taken after
            // assign() has sized the vectors, which must not be resized afterwards.
            inBuffers[c] = AudioBuffer{1, std::uint32_t(kFrames * sizeof(float)), in[c].data()};
            outBuffers[c] = AudioBuffer{1, std::uint32_t(kFrames * sizeof(float)), out[c].data()};
        }
    }
    // The AudioBuffer entries hold raw pointers into this object's vectors, so a copy would still
    // read and write the original's samples.
    Buffers(const Buffers &) = delete;
    Buffers &operator=(const Buffers &) = delete;

    // Copies in place, so those pointers stay valid. Each channel of the signal needs at least
    // (buffer + 1) * kFrames samples; buffer 3 starts at sample 3072.
    void load(const std::vector<std::vector<float>> &signal, std::size_t buffer)
    {
        for (int c = 0; c < 2; ++c)
            std::memcpy(in[c].data(), signal[std::size_t(c)].data() + buffer * kFrames, kFrames * sizeof(float));
    }
    AudioStatus render(EqualizerAudioEngine &engine)
    {
        return tamroEQIOProc(0, nullptr, &inList, nullptr, &outList, nullptr, &engine);
    }
};

constexpr std::size_t kSignalBuffers = 64;

void BM_LoudBuffer(benchmark::State &state)
{
    EqualizerAudioEngine engine(EQBand::defaultBands());
    engine.apply(kSettings);
    const auto signal = loudSignal(kSignalBuffers);
    Buffers buffers;
    std::size_t i = 0;
    for (auto _ : state) {
        buffers.load(signal, i++ % kSignalBuffers);
        benchmark::DoNotOptimize(buffers.render(engine));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
// Keep at least two repetitions: the library computes no median for a single run, and
// MedianReporter stores nothing else.
BENCHMARK(BM_LoudBuffer)->Iterations(kIterations)->Repetitions(3)->ReportAggregatesOnly(true);

// Silence right after loud audio: the shelf state and the envelopes decay
// through the subnormal range while it runs.
void BM_SilenceAfterLoud(benchmark::State &state)
{
    EqualizerAudioEngine engine(EQBand::defaultBands());
    engine.apply(kSettings);
    const auto signal = loudSignal(kSignalBuffers);
    Buffers buffers;
    // Untimed: two passes over the signal, 128 buffers or about 2.7 s, load the engine's state, so
    // the timed loop starts at the first silent buffer.
    for (std::size_t i = 0; i < 2 * kSignalBuffers; ++i) {
        buffers.load(signal, i % kSignalBuffers);
        buffers.render(engine);
    }
    const std::vector<std::vector<float>> silence(2, std::vector<float>(kFrames));
    for (auto _ : state) {
        buffers.load(silence, 0);
        benchmark::DoNotOptimize(buffers.render(engine));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_SilenceAfterLoud)->Iterations(kIterations)->Repetitions(3)->ReportAggregatesOnly(true);

// The same six sections with fixed coefficients, both channels in one pass
// as the engine runs them: copy in, filter in double, store floats between
// sections; no glide, preamp, limiter or crossfade.
void BM_BareCascade(benchmark::State &state)
{
    // This engine never renders; it only turns the settings into coefficients, so apply() has to
    // come before targets() is read.
    EqualizerAudioEngine engine(EQBand::defaultBands());
    engine.apply(kSettings);
    BiquadFilter::Coefficients sections[6];
    for (int s = 0; s < 6; ++s)
        sections[s] = engine.filter(s).targets();
    // Per section: left z1 and z2, then right z1 and z2. Kept outside the loop so that each buffer
    // carries on from the one before.
    double z[6][4] = {};
    const auto signal = loudSignal(kSignalBuffers);
    Buffers buffers;
    std::size_t i = 0;
    for (auto _ : state) {
        buffers.load(signal, i++ % kSignalBuffers);
        for (int c = 0; c < 2; ++c)
            std::memcpy(buffers.out[c].data(), buffers.in[c].data(), kFrames * sizeof(float));
        float *left = buffers.out[0].data();
        float *right = buffers.out[1].data();
        for (int s = 0; s < 6; ++s) {
            const BiquadFilter::Coefficients &k = sections[s];
            double lz1 = z[s][0], lz2 = z[s][1], rz1 = z[s][2], rz2 = z[s][3];
            for (std::size_t j = 0; j < kFrames; ++j) {
                const double xl = left[j];
                // Transposed direct form II. lz1 takes in the old lz2, so it must be updated
                // first. With b0 = 0.5, b1 = 0.2, a1 = -0.3 and b2 = a2 = 0, an input of 1 from
                // rest gives yl = 0.5 and lz1 = 0.2 + 0.15 = 0.35, which is the next output if the
                // input is then 0.
                const double yl = k.b0 * xl + lz1;
                lz1 = k.b1 * xl - k.a1 * yl + lz2;
                lz2 = k.b2 * xl - k.a2 * yl;
                left[j] = float(yl);
                const double xr = right[j];
                const double yr = k.b0 * xr + rz1;
                rz1 = k.b1 * xr - k.a1 * yr + rz2;
                rz2 = k.b2 * xr - k.a2 * yr;
                right[j] = float(yr);
            }
            z[s][0] = lz1, z[s][1] = lz2, z[s][2] = rz1, z[s][3] = rz2;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_BareCascade)->Iterations(kIterations)->Repetitions(3)->ReportAggregatesOnly(true);

// Keeps the median real time per benchmark.
class MedianReporter : public bench::Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // function_name leaves out the iteration and repetition suffixes, so the key is plain
            // BM_LoudBuffer. No benchmark here sets a unit, so the times are in nanoseconds.
            if (run.aggregate_name == "median")
                medians[QString::fromStdString(run.run_name.function_name)] = run.GetAdjustedRealTime();
        }
    }
    QMap<QString, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        MedianReporter reporter;
        if (!bench::runInterleaved(argc, argv, reporter))
            return 1;

        const double loud = reporter.medians.value(QStringLiteral("BM_LoudBuffer"));
        const double silence = reporter.medians.value(QStringLiteral("BM_SilenceAfterLoud"));
        const double bare = reporter.medians.value(QStringLiteral("BM_BareCascade"));
        // value() gives 0 for a benchmark without a median, so this also keeps the divisions below
        // from dividing by zero.
        if (loud <= 0 || silence <= 0 || bare <= 0)
            return bench::notMeasured("a loud buffer, silence or the bare cascade");
        const double silenceRatio = silence / loud;
        const double cascadeRatio = loud / bare;
        std::printf("\n%-34s %10s %8s %6s\n", "comparison (1,024 stereo frames)", "ns", "ratio", "bar");
        std::printf("%-34s %10.0f\n", "loud buffer", loud);
        std::printf("%-34s %10.0f %7.2fx %5.1fx %s\n", "silence after loud / loud", silence, silenceRatio,
                    kMaxSilenceRatio, silenceRatio <= kMaxSilenceRatio ? "within bar" : "OVER BAR");
        // The ns column holds the divisor here, the bare cascade's time, whereas the silence row
        // shows its numerator.
        std::printf("%-34s %10.0f %7.2fx %5.1fx %s\n", "loud / bare six-section cascade", bare, cascadeRatio,
                    kMaxCascadeRatio, cascadeRatio <= kMaxCascadeRatio ? "within bar" : "OVER BAR");
        // Both verdicts are taken before they are combined, so a failed first one does not skip
        // the second.
        const bool silenceWithin = bench::judgeRatio("silence after loud against loud", silenceRatio, kMaxSilenceRatio);
        const bool cascadeWithin = bench::judgeRatio("loud against the bare cascade", cascadeRatio, kMaxCascadeRatio);
        return silenceWithin && cascadeWithin ? 0 : 2;
    });
}
