// The video playback service applying page reports: 100k updatePlaybackState
// calls with 5,000 up-next videos and 50 history entries beside the same with
// empty lists, interleaved in one process. Bar: the full lists cost at most
// 1.2× the empty ones (a report must not copy or compare the lists), the
// median of several processes' ratios. The program exits with 2 when that is
// over the bar.

#include "BenchSupport.h"
#include "../tests/services/videoplayer/SilentWatchController.h"
#include "async/ManualClock.h"
#include "services/videoplayer/YouTubePlayerService.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tamro;

namespace {

constexpr int kUpdates = 100'000;
constexpr double kMaxRatio = 1.2;

// The index is zero-padded to six digits but never cut: 7 gives "video000007", while 1,000,000
// gives "video1000000". Ids from the watched range therefore can't collide with those of the
// current or up-next videos.
YouTubeVideo makeVideo(int index)
{
    YouTubeVideo video{};
    video.videoId = QStringLiteral("video%1").arg(index, 6, 10, QLatin1Char('0'));
    video.title = QStringLiteral("A video title of ordinary length, number %1").arg(index);
    video.channelName = QStringLiteral("Channel");
    video.lengthText = QStringLiteral("12:34");
    return video;
}

// Builds the service in the state to be measured. The clock and page stay with the caller, which
// declares them before the service so that they are destroyed after it.
std::unique_ptr<YouTubePlayerService> makeService(ManualClock &clock, test::SilentWatchController &page,
                                                  bool fullLists)
{
    YouTubePlayerService::Environment environment;
    environment.resolvedAmbientStyle = [] { return AmbientBackdropStyle::soft; };
    environment.reduceMotion = [] { return false; };
    environment.lowPowerMode = [] { return false; };
    auto service = std::make_unique<YouTubePlayerService>(nullptr, &page, [] { return true; },
                                                          std::chrono::seconds(15), clock, environment);
    // One more than the 50 history entries the benchmark checks for.
    const int watched = fullLists ? 51 : 0;
    for (int i = 0; i < watched; ++i)
        service->play(makeVideo(1'000'000 + i));
    // Both cases end on the same current video, so the reports carry the same id and only the
    // lists differ.
    service->play(makeVideo(0));
    if (fullLists) {
        QList<YouTubeVideo> upNext;
        for (int i = 1; i <= 5000; ++i)
            upNext << makeVideo(i);
        service->setUpNext(upNext);
    }
    return service;
}

void BM_UpdatePlaybackState(benchmark::State &state)
{
    const bool fullLists = state.range(0) != 0;
    ManualClock clock;
    test::SilentWatchController page;
    const std::unique_ptr<YouTubePlayerService> service = makeService(clock, page, fullLists);
    // Without this check, lists that failed to fill would compare empty with empty and pass the
    // bar. The current video is tested first because its id is dereferenced just below.
    if (!service->currentVideo() || service->upNext().size() != (fullLists ? 5000 : 0)
        || service->history().size() != (fullLists ? 50 : 0)) {
        state.SkipWithError("lists not set up");
        return;
    }
    YouTubePlayerService::PlaybackUpdate update =
        YouTubePlayerService::PlaybackUpdate::ready(service->currentVideo()->videoId, true, 0, 600);
    update.playbackOccurrence = YouTubePlaybackOccurrence{1, 1};
    for (auto _ : state) {
        for (int i = 0; i < kUpdates; ++i) {
            // Progress moves 0.25 s and the issue time 250 ms per report, so the two advance
            // together. At the last report i * 250 is 24,999,750, which still fits an int.
            update.progress = i * 0.25;
            update.eventIssuedAtMilliseconds = 1'700'000'000'000.0 + i * 250;
            service->updatePlaybackState(update);
        }
        benchmark::DoNotOptimize(service->progress());
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
    clock.advance(std::chrono::seconds(1));
}
// The argument becomes part of the run name, by which main tells the cases apart: /0 is empty, /1
// is full. One iteration makes each sample exactly 100,000 reports.
BENCHMARK(BM_UpdatePlaybackState)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::runMedianComparison(argc, argv,
                                      {"comparison (100k reports)", "BM_UpdatePlaybackState/0",
                                       "empty up next and history", "BM_UpdatePlaybackState/1",
                                       "5,000 up next, 50 history / empty", kMaxRatio});
}
