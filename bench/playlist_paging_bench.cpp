// Playlist paging: one 100-track page applied onto 10,000 loaded tracks
// (through loadMore(), the client answering at once) beside one
// element-wise copy of that 10,000-song list, each the median of five short
// interleaved repetitions in a process, the median of several processes the
// verdict. The bar: the page at most 5x the copy, which a constant number of
// passes keeps and a per-row scan of the shown rows would not. Exits with 2
// when the verdict is over it.

#include "BenchSupport.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "playlist/PlaylistDetailViewModel.h"
#include "support/ScriptedMusicClient.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace tamro;

namespace {

// Sets the length of both the loaded list and the copied list, so the two timings stay comparable.
// The benchmark names spell out 100 and 10k as plain text and do not follow a change here.
constexpr int kLoaded = 10000;
constexpr int kPage = 100;

// Every id derives from `i`, so songs with different numbers never share one, while artists repeat
// every 97 songs: 0 and 97 both get UCartist0.
Song makeSong(int i)
{
    Song song;
    song.id = QStringLiteral("id-%1").arg(i);
    song.videoId = QStringLiteral("video-%1").arg(i);
    song.title = QStringLiteral("Song number %1").arg(i);
    Artist artist;
    artist.id = QStringLiteral("UCartist%1").arg(i % 97);
    artist.name = QStringLiteral("Artist %1").arg(i % 97);
    song.artists = {artist};
    song.duration = 200 + i % 60;
    song.thumbnailURL = QUrl(QStringLiteral("https://img.example/%1.jpg").arg(i));
    song.playlistSetVideoId = QStringLiteral("set-%1").arg(i);
    return song;
}

// Covers `from` up to but excluding `from + count`: the page, makeSongs(10000, 100), starts at
// id-10000, right after the loaded list's last id-9999.
QList<Song> makeSongs(int from, int count)
{
    QList<Song> list;
    list.reserve(count);
    for (int i = from; i < from + count; ++i)
        list.append(makeSong(i));
    return list;
}

// Answers the first page and every further page at once.
class ImmediateClient final : public test::ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;
    // Filled once before the timing loop; both getters return copies of these members, so every
    // iteration gets the same answer.
    PlaylistTracksResponse first;
    PlaylistContinuationResponse page;

    Task<PlaylistTracksResponse> getPlaylist(QString) override { co_return first; }
    Task<PlaylistContinuationResponse> getPlaylistContinuation(QString, bool) override { co_return page; }
};

// Each iteration builds a new model, because a second loadMore() on the same one would start from
// a longer list than the 10,000 tracks being judged.
void applyPage(benchmark::State &state)
{
    ManualClock clock;
    ImmediateClient client(clock);
    client.first.detail.id = QStringLiteral("PLbench");
    client.first.detail.title = QStringLiteral("Bench");
    client.first.detail.thumbnailURL = QUrl(QStringLiteral("https://img.example/list.jpg"));
    client.first.detail.tracks = makeSongs(0, kLoaded);
    // 10,500 in total against 10,000 delivered, so the count agrees with the continuation token
    // that more tracks remain.
    client.first.detail.trackCount = kLoaded + 5 * kPage;
    client.first.continuationToken = QStringLiteral("next");
    client.page.tracks = makeSongs(kLoaded, kPage);
    client.page.continuationToken = QStringLiteral("after");
    Playlist playlist;
    playlist.id = QStringLiteral("PLbench");
    playlist.title = QStringLiteral("Bench");
    for (auto _ : state) {
        auto model = std::make_unique<PlaylistDetailViewModel>(playlist, &client, nullptr, clock);
        waitFor(spawn(model->ensureLoaded()));
        // The first load is finished by now, so its cost stays out of the measured span.
        const auto begin = std::chrono::steady_clock::now();
        waitFor(spawn(model->loadMore()));
        const auto end = std::chrono::steady_clock::now();
        // Expects 10,100 tracks. Without this check a loadMore() that added nothing would look
        // very fast and pass the bar.
        if (model->playlistDetail()->tracks.size() != kLoaded + kPage)
            state.SkipWithError("the page was not applied");
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        // Destroyed after `end` was read, so freeing the tracks is not counted.
        model.reset();
    }
}

// Appends song by song because assigning a QList only shares its storage, which would make the
// baseline almost free. Reserving first keeps regrowth out of it.
void copySongs(benchmark::State &state)
{
    const QList<Song> loaded = makeSongs(0, kLoaded);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QList<Song> copy;
        copy.reserve(loaded.size());
        for (const Song &song : loaded)
            copy.append(song);
        benchmark::DoNotOptimize(copy.constData());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}

// Keeps the median of each benchmark's repetitions.
class MedianReporter final : public bench::Reporter
{
public:
    // Keyed by the registered benchmark name, which main() uses for its lookup.
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Single repetitions and the other aggregates, such as the mean, are passed over.
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        Reporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
        // The name must match the lookup below, and both benchmarks need the same unit, since the
        // medians are divided as they stand.
        benchmark::RegisterBenchmark("playlist-apply-page-100-onto-10k", applyPage)
            ->UseManualTime()
            ->Repetitions(5)
            ->MinTime(0.05)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("copy-10k-songs", copySongs)
            ->UseManualTime()
            ->Repetitions(5)
            ->MinTime(0.05)
            ->Unit(benchmark::kMicrosecond);
        MedianReporter reporter;
        if (!bench::runInterleaved(argc, argv, reporter))
            return 1;
        const auto page = reporter.medians.find("playlist-apply-page-100-onto-10k");
        const auto copy = reporter.medians.find("copy-10k-songs");
        // Checked before dividing; a run without both medians returns 2, so it cannot count as
        // within the bar.
        if (page == reporter.medians.end() || copy == reporter.medians.end() || copy->second <= 0) {
            std::printf("missing a median: not judged\n");
            return 2;
        }
        constexpr double bar = 5.0;
        // For example, 1500 us against 500 us gives 3.00, within the bar; 2600 us gives 5.20, over
        // it.
        const double ratio = page->second / copy->second;
        std::printf("page onto 10k: %.1f us, copy of 10k: %.1f us, ratio %.2f (bar %.1f) %s\n", page->second,
                    copy->second, ratio, bar, ratio <= bar ? "within bar" : "OVER BAR");
        return bench::judgeRatio("page onto 10k against a copy of 10k", ratio, bar) ? 0 : 2;
    });
}
