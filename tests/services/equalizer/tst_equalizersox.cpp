// The render path against sox as an independent implementation: sox makes
// the signals, then runs them through its own shelves and peaking sections
// (and, apart from the formulas, through its plain biquad with our
// coefficients). Both must agree sample for sample.

#include "EqualizerTestSupport.h"
#include "FakeAudio.h"
#include "services/equalizer/EqualizerAudioEngine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

// Renders one second of noise or of a sweep through the engine and through two sox effect chains,
// then compares the float samples one by one. The data function crosses settings, signals and
// channel layouts; for each row the test has sox synthesise the input, settles a fresh engine,
// feeds it the input in blocks, and hands the same bytes back to sox once per chain. Both sides
// exchange headerless files in one temporary folder, so each command line has to state the sample
// format itself. initTestCase must have found the executable before a row runs.
Q_DECLARE_METATYPE(EQSettings)

namespace {

constexpr int sampleRate = 48000;
// An absolute difference in linear sample value: 1e-5 lies 100 dB below full scale, which leaves
// room for rounding to 32-bit floats but not for a wrong coefficient.
constexpr double tolerance = 1e-5;
constexpr std::size_t chunkFrames = 1024;

QString number(double value)
{
    // Seventeen significant digits let a double survive the trip through text, so sox parses the
    // very value the engine holds.
    return QString::number(value, 'g', 17);
}

QStringList rawFormat(int channels)
{
    // sox applies format options to the file named after them, so this list is repeated before the
    // input and before the output.
    return {"-t", "raw", "-r", QString::number(sampleRate), "-e", "floating-point", "-b", "32", "-c",
            QString::number(channels)};
}

} // namespace

class EqualizerSoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesSox_data();
    void matchesSox();

private:
    QByteArray sox(const QStringList &arguments, const QByteArray &input = {});

    QString m_sox;
    QTemporaryDir m_dir;
};

void EqualizerSoxTest::initTestCase()
{
    m_sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (m_sox.isEmpty())
        QFAIL("sox is not installed (scripts/install-deps.sh installs it)");
    QVERIFY(m_dir.isValid());
}

// Runs sox once and returns what it wrote, or an empty array on failure, which the callers notice
// by the size. "@in" and "@out" in the arguments stand for the two files, which each run
// overwrites.
QByteArray EqualizerSoxTest::sox(const QStringList &arguments, const QByteArray &input)
{
    const QString in = m_dir.filePath(QStringLiteral("in.raw"));
    const QString out = m_dir.filePath(QStringLiteral("out.raw"));
    QStringList args = arguments;
    args.replaceInStrings(QStringLiteral("@in"), in);
    args.replaceInStrings(QStringLiteral("@out"), out);
    // A null input, the default, means sox generates the signal itself. The block's end closes and
    // flushes the file before sox starts to read it.
    if (!input.isNull()) {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return {};
    }
    QProcess process;
    process.start(m_sox, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "sox failed:" << args << process.readAllStandardError();
        return {};
    }
    QFile result(out);
    if (!result.open(QIODevice::ReadOnly))
        return {};
    return result.readAll();
}

void EqualizerSoxTest::matchesSox_data()
{
    QTest::addColumn<EQSettings>("settings");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("channels");
    const QList<std::pair<const char *, EQSettings>> settings{
        {"acoustic", {true, 0, eqpreset::bandGainsDB(EQPreset::acoustic), EQPreset::acoustic}},
        {"bassBooster", {true, 0, eqpreset::bandGainsDB(EQPreset::bassBooster), EQPreset::bassBooster}},
        {"vocalBooster", {true, 0, eqpreset::bandGainsDB(EQPreset::vocalBooster), EQPreset::vocalBooster}},
        {"trebleReducer", {true, 0, eqpreset::bandGainsDB(EQPreset::trebleReducer), EQPreset::trebleReducer}},
        {"custom ±12, preamp -6", {true, -6, {12, -12, 12, -12, 12, -12}, EQPreset::custom}},
    };
    // Five settings, two signals and two layouts give 20 rows, named like "acoustic, sweep, mono".
    for (const auto &[name, value] : settings) {
        for (const char *signal : {"pinknoise", "sweep"}) {
            for (int channels : {2, 1})
                QTest::addRow("%s, %s, %s", name, signal, channels == 2 ? "stereo" : "mono")
                    << value << QString::fromLatin1(signal) << channels;
        }
    }
}

void EqualizerSoxTest::matchesSox()
{
    QFETCH(EQSettings, settings);
    QFETCH(QString, signal);
    QFETCH(int, channels);

    // -D turns dithering off, since added noise would differ from the engine's output; -n stands
    // for no input file.
    QStringList generate{"-D", "-n"};
    generate << rawFormat(channels) << "@out" << "synth" << "1";
    if (signal == u"pinknoise")
        generate << "pinknoise" << "vol" << "0.12";
    else
        generate << "sine" << "20-20000" << "vol" << "0.15";
    const QByteArray input = sox(generate);
    // In stereo 384000 bytes are 96000 floats, or 48000 frames. A failed sox run gives 0 frames
    // and stops at the next check.
    const std::size_t frames = std::size_t(input.size()) / sizeof(float) / std::size_t(channels);
    QCOMPARE(frames, std::size_t(sampleRate));
    const float *interleaved = reinterpret_cast<const float *>(input.constData());

    // Ours: a fresh engine at the rate used before any start, glide settled.
    AudioJournal journal;
    FakeAudioHardware hardware(journal);
    EqualizerAudioEngine engine(EQBand::defaultBands(), std::make_unique<FakeProcessTap>(journal), hardware);
    engine.apply(settings);
    {
        // At 48000 Hz these frames last about 0.42 s. The sox chains use fixed coefficients from
        // their first sample, so the engine must have stopped gliding before the signal begins;
        // silence leaves nothing ringing in the filters.
        std::vector<std::vector<float>> silence(std::size_t(channels), std::vector<float>(20000));
        RenderBuffers buffers(silence, silence);
        engine.performRender(&buffers.inputList, 20000, &buffers.outputList);
    }
    std::vector<float> ours(frames * std::size_t(channels));
    // 48000 frames make 46 full blocks and a last one of 896, so filter state lost between blocks
    // would show as a difference.
    for (std::size_t start = 0; start < frames; start += chunkFrames) {
        const std::size_t count = std::min(chunkFrames, frames - start);
        auto chunk = std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(count));
        for (std::size_t j = 0; j < count; ++j) {
            for (int c = 0; c < channels; ++c)
                chunk[std::size_t(c)][j] = interleaved[(start + j) * std::size_t(channels) + std::size_t(c)];
        }
        RenderBuffers buffers(chunk, std::vector<std::vector<float>>(std::size_t(channels), std::vector<float>(count)));
        engine.performRender(&buffers.inputList, std::uint32_t(count), &buffers.outputList);
        for (std::size_t j = 0; j < count; ++j) {
            for (int c = 0; c < channels; ++c)
                ours[(start + j) * std::size_t(channels) + std::size_t(c)] = buffers.output(std::size_t(c))[j];
        }
    }

    // The sox chains hold no limiter, so a limited sample could not match them. Too small a change
    // would let an engine that filters nothing look right.
    float peak = 0, change = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        peak = std::max(peak, std::fabs(ours[i]));
        change = std::max(change, std::fabs(ours[i] - interleaved[i]));
    }
    // Below the limiter's reach, and far from a pass-through.
    QVERIFY2(peak < 0.9f, qPrintable(QString::number(peak)));
    QVERIFY(change > 0.01f);

    const QList<EQBand> &bands = EQBand::defaultBands();
    // Without a unit, sox's vol takes an amplitude factor, hence the linear value and not
    // decibels.
    const QString preamp = number(engine.preampLinear());
    QStringList formulas{"-D"};
    formulas << rawFormat(channels) << "@in" << rawFormat(channels) << "@out";
    // The shelves take gain, frequency, width, while equalizer takes frequency, width, gain. The
    // suffix tells sox how to read the width: "s" as a shelf slope, "q" as a Q factor.
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const QString gain = number(settings.bandGainsDB[i]);
        const QString frequency = number(bands[i].frequencyHz);
        const QString q = number(bands[i].q);
        if (bands[i].type == EQBand::FilterType::lowShelf)
            formulas << "bass" << gain << frequency << q + u's';
        else if (bands[i].type == EQBand::FilterType::highShelf)
            formulas << "treble" << gain << frequency << q + u's';
        else
            formulas << "equalizer" << frequency << q + u'q' << gain;
    }
    formulas << "vol" << preamp;

    QStringList sections{"-D"};
    sections << rawFormat(channels) << "@in" << rawFormat(channels) << "@out";
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const BiquadFilter::Coefficients t = engine.filter(i).targets();
        // sox expects b0 b1 b2 a0 a1 a2; the literal 1 is a0, as the engine's coefficients are
        // already divided by it.
        sections << "biquad" << number(t.b0) << number(t.b1) << number(t.b2) << "1" << number(t.a1) << number(t.a2);
    }
    sections << "vol" << preamp;

    // A failed check ends the test, so a failure that names biquad sections means the formulas
    // chain had already matched.
    for (const QStringList &chain : {formulas, sections}) {
        const QByteArray reference = sox(chain, input);
        QCOMPARE(std::size_t(reference.size()), ours.size() * sizeof(float));
        const float *expected = reinterpret_cast<const float *>(reference.constData());
        double worst = 0;
        std::size_t worstAt = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const double difference = std::fabs(double(ours[i]) - double(expected[i]));
            if (difference > worst) {
                worst = difference;
                worstAt = i;
            }
        }
        // The sample number counts interleaved values: in stereo, 2051 is the right channel of
        // frame 1025. The text after "@out" is the effect chain.
        QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("%1 apart at sample %2 (%3)")
                                                    .arg(worst)
                                                    .arg(worstAt)
                                                    .arg(chain.mid(chain.indexOf("@out") + 1).join(u' '))));
    }
}

QTEST_GUILESS_MAIN(EqualizerSoxTest)
#include "tst_equalizersox.moc"
