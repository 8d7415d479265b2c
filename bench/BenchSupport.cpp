#include "BenchSupport.h"
#include "WallReporter.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <string>

namespace tamro::bench {

namespace {

constexpr const char *kBareSuffix = "/bare-parse";
constexpr const char *kPipelineSuffix = "/parse+models";

struct Timing
{
    qsizetype bytes = 0;
    double bareNs = 0;
    double pipelineNs = 0;
};

QMap<QString, qsizetype> &registeredSizes()
{
    static QMap<QString, qsizetype> sizes;
    return sizes;
}

// Each row whose recording could not be read: its label and the file.
QMap<QString, QString> &missingRecordings()
{
    static QMap<QString, QString> missing;
    return missing;
}

// Repetitions of each side of a parser row in each process, interleaved with
// every other row's: one timing of each row let a slow stretch of the run
// fall on one side only (a row at 4.01x against its 4x bar, 2.28x and 2.98x
// in the runs before).
constexpr int kParserRepetitions = 5;

// The console output plus the CPU time per iteration of every run, kept for
// the closing table: of repeated runs, their median.
class RatioReporter : public Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            const QString name = QString::fromStdString(run.run_name.function_name);
            const double ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (name.endsWith(QLatin1String(kBareSuffix)))
                m_timings[name.chopped(int(qstrlen(kBareSuffix)))].bareNs = ns;
            else if (name.endsWith(QLatin1String(kPipelineSuffix)))
                m_timings[name.chopped(int(qstrlen(kPipelineSuffix)))].pipelineNs = ns;
        }
    }

    const QMap<QString, Timing> &timings() const { return m_timings; }

private:
    QMap<QString, Timing> m_timings;
};

} // namespace

QString realFixturesDir()
{
    const QByteArray overridden = qgetenv("TAMRO_REAL_FIXTURES");
    return overridden.isEmpty() ? QStringLiteral(TAMRO_REAL_FIXTURES_DIR) : QString::fromLocal8Bit(overridden);
}

QByteArray readRealFixture(const QString &fileName)
{
    QFile file(QDir(realFixturesDir()).filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

void parserRepetitions(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Repetitions(kParserRepetitions)->ReportAggregatesOnly(true);
}

} // namespace

benchmark::internal::Benchmark *registerBareParse(const std::string &name, QByteArray bytes)
{
    return benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State &state) {
        simdjson::dom::parser parser;
        for (auto _ : state) {
            simdjson::dom::element root;
            const auto error = parser.parse(bytes.constData(), size_t(bytes.size())).get(root);
            if (error) {
                state.SkipWithError(simdjson::error_message(error));
                break;
            }
            benchmark::DoNotOptimize(root);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    });
}

void registerParserBenchmarks(const QString &label, const QString &fileName, ModelBuilder toModels)
{
    const QByteArray bytes = readRealFixture(fileName);
    if (bytes.isEmpty()) {
        missingRecordings().insert(label, fileName);
        return;
    }
    registeredSizes().insert(label, bytes.size());

    registerBareParse((label + QLatin1String(kBareSuffix)).toStdString(), bytes)->Apply(parserRepetitions);
    benchmark::RegisterBenchmark((label + QLatin1String(kPipelineSuffix)).toStdString().c_str(),
                                 [bytes, toModels](benchmark::State &state) {
                                     for (auto _ : state) {
                                         const JsonDocument document = JsonDocument::parse(bytes);
                                         if (!document.isValid()) {
                                             state.SkipWithError(qPrintable(document.errorString()));
                                             break;
                                         }
                                         toModels(document.root());
                                     }
                                     state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
                                 })
        ->Apply(parserRepetitions);
}

namespace {

int parseInOneProcess(int argc, char **argv, double maxRatio)
{
    // Short repetitions (a time of the caller's stands): the rows take a few
    // seconds in each process.
    static char minTime[] = "--benchmark_min_time=0.05";
    std::vector<char *> arguments = interleavedArguments(argc, argv, {minTime});
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A row without its recording measures nothing: the bench cannot pass.
    for (auto it = missingRecordings().cbegin(); it != missingRecordings().cend(); ++it)
        std::fprintf(stderr, "MISSING %s: %s not found in %s\n", qPrintable(it.key()), qPrintable(it.value()),
                     qPrintable(realFixturesDir()));
    if (!missingRecordings().isEmpty())
        return 1;
    if (registeredSizes().isEmpty()) {
        std::fprintf(stderr, "no recorded responses found (set TAMRO_REAL_FIXTURES)\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-32s %10s %14s %16s %7s\n", "response", "bytes", "bare parse ns", "parse+models ns", "ratio");
    bool withinBar = true;
    bool measured = true;
    for (auto it = registeredSizes().cbegin(); it != registeredSizes().cend(); ++it) {
        const Timing timing = reporter.timings().value(it.key());
        // Every registered row is judged: one left without either time (a
        // filter, a run that reported nothing) leaves the bench unjudged.
        if (timing.bareNs <= 0 || timing.pipelineNs <= 0) {
            std::printf("%-32s %10lld %14.0f %16.0f %7s NOT MEASURED\n", qPrintable(it.key()), qint64(it.value()),
                        timing.bareNs, timing.pipelineNs, "-");
            measured = false;
            continue;
        }
        const double ratio = timing.pipelineNs / timing.bareNs;
        const bool within = judgeRatio(it.key().toStdString(), ratio, maxRatio);
        withinBar &= within;
        std::printf("%-32s %10lld %14.0f %16.0f %6.2fx %s\n", qPrintable(it.key()), qint64(it.value()), timing.bareNs,
                    timing.pipelineNs, ratio, within ? "within bar" : "OVER BAR");
    }
    if (!reporter.noErrors() || !withinBar)
        return 2;
    return measured ? 0 : 1;
}

} // namespace

int runParserBenchmarks(int argc, char **argv, double maxRatio)
{
    return judgeAcrossProcesses([&] { return parseInOneProcess(argc, argv, maxRatio); });
}

namespace {

// Keeps each run's CPU time per benchmark and size argument; of repeated
// runs, the fastest where it was computed (`repeatedAt`), else their median.
class ScalingReporter : public Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const int rank = run.run_type != Run::RT_Aggregate ? 1
                : run.aggregate_name == "median"               ? 2
                : run.aggregate_name == "min"                  ? 3
                                                               : 0;
            if (run.error_occurred || rank == 0)
                continue;
            double &ns = nanoseconds[run.run_name.function_name][run.run_name.args];
            int &kept = m_ranks[run.run_name.function_name][run.run_name.args];
            if (rank < kept)
                continue;
            kept = rank;
            ns = run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::string, std::map<std::string, double>> nanoseconds;

private:
    std::map<std::string, std::map<std::string, int>> m_ranks;
};

} // namespace

namespace {

int scaleInOneProcess(int argc, char **argv, const ScalingBar &bar)
{
    std::vector<char *> arguments = interleavedArguments(argc, argv);
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ScalingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool withinBar = true;
    // The bar is the larger of its own ratio and the floor's with a margin.
    // An operation's cost at either size against the floor's says nothing of
    // how it grows: one cheaper than the floor at the small size and no
    // dearer at the large one grows faster than the floor.
    const double floorMargin = bar.floorMargin;
    double maxRatio = bar.maxRatio;
    std::string floorName;
    double floorRatio = 0;
    for (const std::string &name : bar.floorNames) {
        const auto pass = reporter.nanoseconds.find(name);
        if (pass == reporter.nanoseconds.end() || !pass->second.count(bar.smallArg)
            || !pass->second.count(bar.largeArg)) {
            withinBar &= !bar.missingFails;
            continue;
        }
        const double ratio = pass->second.at(bar.largeArg) / pass->second.at(bar.smallArg);
        if (floorName.empty() || ratio > floorRatio) {
            floorName = name;
            floorRatio = ratio;
        }
    }
    if (!floorName.empty())
        maxRatio = std::max(maxRatio, floorMargin * floorRatio);
    const auto isBarePass = [&bar](const std::string &name) {
        return std::find(bar.floorNames.cbegin(), bar.floorNames.cend(), name) != bar.floorNames.cend();
    };
    const std::string smallHeading = std::string(bar.smallLabel) + " (ns)";
    const std::string largeHeading = std::string(bar.largeLabel) + " (ns)";
    std::printf("\n%-24s %14s %14s %8s\n", "operation", smallHeading.c_str(), largeHeading.c_str(), "ratio");
    int judged = 0;
    for (const auto &[name, byArgs] : reporter.nanoseconds) {
        const auto small = byArgs.find(bar.smallArg);
        const auto large = byArgs.find(bar.largeArg);
        if (small == byArgs.end() || large == byArgs.end()) {
            if (bar.missingFails)
                withinBar = false;
            continue;
        }
        const double ratio = large->second / small->second;
        if (isBarePass(name)) {
            std::printf("%-24s %14.0f %14.0f %8.2f %s\n", name.c_str(), small->second, large->second, ratio,
                        name == floorName ? "floor" : "bare pass (below the floor)");
            continue;
        }
        const bool within = judgeRatio(name, ratio, maxRatio);
        withinBar &= within;
        ++judged;
        std::printf("%-24s %14.0f %14.0f %8.2f %s\n", name.c_str(), small->second, large->second, ratio,
                    within ? "within bar" : "OVER BAR");
    }
    if (maxRatio > bar.maxRatio)
        std::printf("bar %.2f: %.2fx the floor's own ratio, over the bar of %.1f\n", maxRatio, floorMargin, bar.maxRatio);
    // An operation that failed at every size left no row above.
    if (!reporter.noErrors())
        withinBar = false;
    if (!withinBar)
        return 2;
    // A run that timed no operation at both sizes judged nothing.
    if (judged == 0)
        return notMeasured("no operation timed at both sizes");
    return 0;
}

} // namespace

int runScalingBenchmarks(int argc, char **argv, const ScalingBar &bar)
{
    return judgeAcrossProcesses([&] { return scaleInOneProcess(argc, argv, bar); });
}

namespace {

// Set in the processes a bench starts of itself.
constexpr const char *kOneProcessVariable = "TAMRO_BENCH_ONE_PROCESS";
// A process's own layout (where its heap lands, its hash seed) sets one
// side of a comparison of cheap loops up to a third above the other for the
// whole process: seen in about one process in ten of an unchanged tree. The
// verdict is the median of this many processes' ratios.
constexpr int kComparisonProcesses = 7;

// This process's command line as it was started (the caller may have taken
// words off argv).
QStringList ownCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &word : file.readAll().split('\0'))
        words << QString::fromLocal8Bit(word);
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

int compareInOneProcess(int argc, char **argv, const MedianComparison &comparison)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
    AggregateReporter reporter;
    // Interleaved, so load that comes and goes falls on both sides alike.
    if (!runInterleaved(argc, argv, reporter))
        return 1;

    const double base = reporter.median(comparison.baseName);
    const double compared = reporter.median(comparison.comparedName);
    // Both sides are judged: a side left without a time (a filter, a name
    // that matches no benchmark) leaves the bench unjudged.
    if (base <= 0 || compared <= 0)
        return notMeasured(base > 0 ? comparison.comparedName : comparison.baseName);
    const double ratio = compared / base;
    std::printf("\n%-48s %12s %8s %6s\n", comparison.heading, "ns", "ratio", "bar");
    std::printf("%-48s %12.0f\n", comparison.baseLabel, base);
    std::printf("%-48s %12.0f %7.2fx %5.1fx %s\n", comparison.comparedLabel, compared, ratio, comparison.maxRatio,
                ratio <= comparison.maxRatio ? "within bar" : "OVER BAR");
    return judgeRatio(comparison.comparedLabel, ratio, comparison.maxRatio) ? 0 : 2;
}

struct ProcessRatio
{
    double ratio = 0;
    double bar = 0;
    double share() const { return ratio / bar; }
};

// The ratios a process's output handed on (`judgeRatio`), by name.
std::map<std::string, ProcessRatio> processRatios(const QByteArray &output)
{
    std::map<std::string, ProcessRatio> ratios;
    for (const QByteArray &line : output.split('\n')) {
        // The console report may leave a colour's reset before it.
        const qsizetype at = line.indexOf(kProcessRatioLine);
        if (at < 0)
            continue;
        const QList<QByteArray> words = line.mid(at + qsizetype(std::strlen(kProcessRatioLine))).split(' ');
        bool ratioRead = false;
        bool barRead = false;
        ProcessRatio ratio;
        if (words.size() >= 3) {
            ratio.ratio = words[0].toDouble(&ratioRead);
            ratio.bar = words[1].toDouble(&barRead);
        }
        if (ratioRead && barRead && ratio.bar > 0)
            ratios[words.mid(2).join(' ').toStdString()] = ratio;
    }
    return ratios;
}

} // namespace

int judgeAcrossProcesses(const std::function<int()> &oneProcess)
{
    if (qEnvironmentVariableIsSet(kOneProcessVariable))
        return oneProcess();

    QStringList command = ownCommandLine();
    if (command.isEmpty()) {
        std::fprintf(stderr, "cannot read this process's command line\n");
        return 1;
    }
    const QString program = command.takeFirst();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kOneProcessVariable), QStringLiteral("1"));
    std::map<std::string, std::vector<ProcessRatio>> judged;
    for (int i = 0; i < kComparisonProcesses; ++i) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, command);
        process.waitForFinished(-1);
        const QByteArray output = process.readAllStandardOutput();
        const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        const std::map<std::string, ProcessRatio> ratios = processRatios(output);
        const bool ran = status == 0 || status == 2;
        const bool anyOver = std::any_of(ratios.cbegin(), ratios.cend(),
                                         [](const auto &entry) { return entry.second.share() > 1; });
        // Over a bar of its own, a check of the process (an operation's own,
        // a restore that lost songs) fails the bench whatever the ratios read.
        const bool checkFailed = status == 2 && !anyOver;
        // The first process's table stands for all; a process that could not
        // give its ratios ends the bench with what it printed.
        if (i == 0 || !ran || ratios.empty() || checkFailed)
            std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
        if (!ran)
            return status > 0 ? status : 1;
        if (checkFailed) {
            std::printf("process %d of %d failed a check of its own\n", i + 1, kComparisonProcesses);
            return 2;
        }
        if (ratios.empty())
            return 1;
        for (const auto &[name, ratio] : ratios)
            judged[name].push_back(ratio);
    }
    bool withinBars = true;
    std::printf("\nverdicts, each the median of the processes' ratios:\n");
    for (auto &[name, ratios] : judged) {
        std::sort(ratios.begin(), ratios.end(),
                  [](const ProcessRatio &a, const ProcessRatio &b) { return a.share() < b.share(); });
        const ProcessRatio median = ratios[ratios.size() / 2];
        const bool within = median.share() <= 1;
        withinBars &= within;
        std::printf("%s: in %zu processes", name.c_str(), ratios.size());
        for (const ProcessRatio &each : ratios)
            std::printf(" %.2fx", each.ratio);
        std::printf("; median %.2fx against %.2fx: %s\n", median.ratio, median.bar,
                    within ? "within bar" : "OVER BAR");
    }
    return withinBars ? 0 : 2;
}

std::vector<double> interleavedMedians(const std::vector<std::function<double()>> &sides, int rounds)
{
    std::vector<std::vector<double>> measured(sides.size());
    std::vector<size_t> order(sides.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::mt19937 shuffler(std::random_device{}());
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const size_t side : order)
            measured[side].push_back(sides[side]());
    }
    std::vector<double> medians;
    for (std::vector<double> &values : measured) {
        std::sort(values.begin(), values.end());
        medians.push_back(values.empty() ? 0 : values[values.size() / 2]);
    }
    return medians;
}

int runMedianComparison(int argc, char **argv, const MedianComparison &comparison)
{
    return judgeAcrossProcesses([&] { return compareInOneProcess(argc, argv, comparison); });
}

} // namespace tamro::bench
