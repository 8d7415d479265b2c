// One progress report on a video bar whose video has 200 chapters, beside the
// same report on a video without chapters, in one run, each the median of
// five repetitions. A report reads what the lane shows: the fraction, the two
// time texts and the chapter spans. Bar: at most 2x, so spans are built once
// per (chapters, duration) and not per report. Exits with 2 when over it.

#include "BenchSupport.h"
#include "../tests/services/videoplayer/SilentWatchController.h"
#include "async/ManualClock.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "videobar/VideoPlayerBarModel.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tamro;

namespace {

constexpr int kReports = 20'000;
constexpr double kMaxRatio = 2.0;
constexpr double kDuration = 12'000;

void BM_ProgressReport(benchmark::State &state)
{
    const int chapterCount = int(state.range(0));
    ManualClock clock;
    test::SilentWatchController page;
    YouTubePlayerService service(nullptr, &page, [] { return false; }, std::chrono::seconds(15), clock);
    YouTubeVideo video;
    video.videoId = QStringLiteral("bench");
    video.title = QStringLiteral("A long video");
    service.play(video);
    YouTubePlayerService::PlaybackUpdate update =
        YouTubePlayerService::PlaybackUpdate::ready(video.videoId, true, 0, kDuration);
    service.updatePlaybackState(update);
    QList<YouTubeChapter> chapters;
    for (int i = 0; i < chapterCount; ++i) {
        YouTubeChapter chapter;
        chapter.videoId = video.videoId;
        chapter.title = QStringLiteral("Chapter %1").arg(chapterCount - i);
        chapter.startTime = kDuration * (chapterCount - 1 - i) / chapterCount;
        chapters << chapter;
    }
    service.setChapters(chapters);
    VideoPlayerBarServices services;
    services.player = &service;
    services.clock = &clock;
    VideoPlayerBarModel bar(services, false);
    bar.setShown(true);
    if (bar.chapterProgressSegments().size() != chapterCount) {
        state.SkipWithError("chapters not set up");
        return;
    }
    for (auto _ : state) {
        qsizetype sink = 0;
        for (int i = 0; i < kReports; ++i) {
            update.progress = (i % 40'000) * 0.25;
            service.updatePlaybackState(update);
            sink += bar.elapsedText().size() + bar.remainingText().size() + bar.chapterProgressSegments().size()
                    + qsizetype(bar.displayFraction() * 10);
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_ProgressReport)->Arg(0)->Arg(200)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::runMedianComparison(argc, argv,
                                      {"comparison (20k reports)", "BM_ProgressReport/0", "no chapters",
                                       "BM_ProgressReport/200", "200 chapters / none", kMaxRatio});
}
