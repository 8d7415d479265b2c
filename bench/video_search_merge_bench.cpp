// The video search's next page: a 20-item page merged into 1,000 and into
// 10,000 held results through loadMore(), the client answering at once,
// each the median of five repetitions in one run. The merge keeps its
// known-id sets and appends in place, so the page costs its own size: the
// 10,000 case may cost at most 12 times the 1,000 one. Exits with 2 when the
// run is over that bar.

#include "BenchSupport.h"

#include "async/TestSupport.h"
#include "support/ScriptedVideoClient.h"
#include "video/YouTubeSearchViewModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>


using namespace tamro;

namespace {

constexpr int kPage = 20;

YouTubeSearchResponse makeResults(int from, int count, const QString &continuation)
{
    YouTubeSearchResponse response;
    response.videos.reserve(count);
    for (int i = from; i < from + count; ++i) {
        YouTubeVideo video;
        video.videoId = QStringLiteral("video-%1").arg(i);
        video.title = QStringLiteral("Video number %1").arg(i);
        video.channelName = QStringLiteral("Channel %1").arg(i % 97);
        video.viewCountText = QStringLiteral("%1 views").arg(i);
        video.thumbnailURL = QUrl(QStringLiteral("https://i.ytimg.com/vi/%1/hq.jpg").arg(i));
        response.videos.append(video);
    }
    response.continuation = continuation;
    return response;
}

void mergePage(benchmark::State &state)
{
    const int held = int(state.range(0));
    test::ScriptedVideoClient client;
    client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("search"), QStringLiteral("*")),
                        makeResults(0, held, QStringLiteral("next")));
    // A page of new ids, the last two repeating shown ones.
    YouTubeSearchResponse page = makeResults(held, kPage - 2, QStringLiteral("after"));
    page.videos.append(makeResults(0, 2, {}).videos);
    client.ready.insert(test::ScriptedVideoClient::readyKey(QStringLiteral("getSearchContinuation"),
                                                            QStringLiteral("*")),
                        std::optional(page));
    YouTubeSearchViewModel model(&client);
    model.setQuery(QStringLiteral("bench"));
    for (auto _ : state) {
        // A fresh search publishes the held results again, untimed.
        state.PauseTiming();
        waitFor(spawn(model.search()));
        client.calls.clear();
        state.ResumeTiming();
        waitFor(spawn(model.loadMore()));
        state.PauseTiming();
        if (model.results().videos.size() != held + kPage - 2)
            state.SkipWithError("the page was not merged");
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    benchmark::RegisterBenchmark("video-search-merge-20", mergePage)
        ->Arg(1000)
        ->Arg(10000)
        // A fixed count: the untimed search before each merge costs far more
        // than the merge, and the library's own count, set by the timed part
        // alone, ran for longer than any limit.
        ->Iterations(200)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    return bench::runScalingBenchmarks(argc, argv, {"1000", "10000", "1k", "10k", 12.0, true});
}
