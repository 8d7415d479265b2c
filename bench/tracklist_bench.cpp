// Tracklist work that grows with the input:
// - reading a 300-line description against splitting it into lines and
//   matching the timestamp expression once per line (bar 3x);
// - crediting 2,000 recorded segments to a 200-entry tracklist against a bare
//   loop over the same entry-segment pairs (bar 4x).
// Exits with 2 when a bar is missed.

#include "BenchSupport.h"
#include "services/scrobbling/MixTracklistExtraction.h"
#include "services/scrobbling/ProvisionalMixPlaybackHistory.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include "WallReporter.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tamro;

namespace {

constexpr double kDescriptionBar = 3.0;
constexpr double kCreditingBar = 4.0;

// Prose, links and a 200-line tracklist, as long mixes describe themselves.
QString description()
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("Recorded live at the club, thanks to everyone who came by (part %1).\n").arg(i);
    text += QStringLiteral("Tracklist:\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("%1:%2:%3 Artist number %4 - Song title %4 (Extended Mix)\n")
                    .arg(i / 20)
                    .arg((i * 3) % 60, 2, 10, QLatin1Char('0'))
                    .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))
                    .arg(i);
    for (int i = 0; i < 49; ++i)
        text += QStringLiteral("Follow us: https://example.invalid/profile/%1\n").arg(i);
    return text;
}

void readDescription(benchmark::State &state)
{
    const QString text = description();
    for (auto _ : state) {
        auto list = tracklist::parseFromDescription(text, QStringLiteral("Night mix"), QStringLiteral("vid"));
        benchmark::DoNotOptimize(list);
        if (!list || list->entries().size() != 200)
            state.SkipWithError("the tracklist was not read");
    }
}

// What any reader does: splits the description into lines (views, as the
// reader's are) and matches each once.
void matchOncePerLine(benchmark::State &state)
{
    const QString text = description();
    const QRegularExpression expression(QStringLiteral("(?:(\\d+):)?(\\d+):([0-5]\\d)(?![\\d:])"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    for (auto _ : state) {
        int matched = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            matched += expression.match(line).hasMatch() ? 1 : 0;
        benchmark::DoNotOptimize(matched);
    }
}

MixTracklist twoHundredEntries()
{
    QList<MixTrackEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.append(MixTrackEntry::make(i * 60.0, std::nullopt, QStringLiteral("Song %1").arg(i),
                                           QStringLiteral("Artist"), MixTrackEntry::Source::description));
    return MixTracklist(QStringLiteral("vid"), entries, MixTrackEntry::Source::description, true);
}

// 2,000 stretches of 5 s, each after a seek, over the 12,000 s of the mix.
ProvisionalMixPlaybackHistory twoThousandSegments()
{
    ProvisionalMixPlaybackHistory history;
    for (int i = 0; i < 2000; ++i)
        history.record(i * 6.0, i * 6.0 + 5.0, 1'700'000'000.0 + i * 10.0);
    return history;
}

void credit(benchmark::State &state)
{
    const MixTracklist list = twoHundredEntries();
    const ProvisionalMixPlaybackHistory history = twoThousandSegments();
    if (history.segmentCount() != 2000)
        state.SkipWithError("the segments merged");
    const PlaybackScrobbleTracker::Thresholds thresholds{0.5, 240, 30, true};
    for (auto _ : state) {
        auto credits = history.credits(list, 12000.0, thresholds);
        benchmark::DoNotOptimize(credits);
    }
}

void bareLoop(benchmark::State &state)
{
    std::vector<std::pair<double, double>> entries;
    for (int i = 0; i < 200; ++i)
        entries.emplace_back(i * 60.0, i * 60.0 + 60.0);
    std::vector<std::pair<double, double>> segments;
    for (int i = 0; i < 2000; ++i)
        segments.emplace_back(i * 6.0, i * 6.0 + 5.0);
    for (auto _ : state) {
        double overlap = 0;
        for (const auto &[entryStart, entryEnd] : entries) {
            for (const auto &[segmentStart, segmentEnd] : segments) {
                const double from = std::max(entryStart, segmentStart);
                const double to = std::min(entryEnd, segmentEnd);
                if (to > from)
                    overlap += to - from;
            }
        }
        benchmark::DoNotOptimize(overlap);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        // Nine repetitions each, the fastest counting: single runs and even
        // medians of five moved by a third and more between runs on a shared
        // machine, and other work only adds time to this CPU-bound work.
        using Body = void (*)(benchmark::State &);
        const std::pair<const char *, Body> bodies[] = {{"description-300-lines", readDescription},
                                                        {"match-once-per-line", matchOncePerLine},
                                                        {"credit-200x2000", credit},
                                                        {"bare-loop-200x2000", bareLoop}};
        for (const auto &[name, body] : bodies)
            benchmark::RegisterBenchmark(name, body)
                ->UseRealTime()
                ->Repetitions(9)
                ->MinTime(0.05)
                ->ReportAggregatesOnly(true)
                ->ComputeStatistics("min", bench::minimum);
        bench::AggregateReporter reporter;
        if (!bench::runBenchmarks(argc, argv, reporter))
            return 1;

        // The fastest of each benchmark's repetitions.
        const std::optional<bool> description =
            bench::ratioVerdict("300-line description", reporter.fastest("description-300-lines"),
                                reporter.fastest("match-once-per-line"), kDescriptionBar);
        const std::optional<bool> crediting = bench::ratioVerdict(
            "crediting 200 x 2000", reporter.fastest("credit-200x2000"), reporter.fastest("bare-loop-200x2000"), kCreditingBar);
        if (!description)
            return bench::notMeasured("the 300-line description or its single match per line");
        if (!crediting)
            return bench::notMeasured("the crediting or its bare loop");
        return *description && *crediting ? 0 : 2;
    });
}
