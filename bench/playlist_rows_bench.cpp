// Playlist rows: one 100-row page appended to the page's list model at
// 10,000 rows against 1,000 rows, each the median of five interleaved
// repetitions in each of several processes, the median process's ratio the
// verdict (of five in one run, one slow median of the floor at 1,000 rows
// set the floor's ratio under the model's). The bar: at most 2x, which
// inserting only the new rows keeps and a reset (or a copy of every row)
// would not; where the bare list work of such an append, measured beside
// it, scales by more, at most that ratio.
// Exits with 2 when over it.

#include "BenchSupport.h"

#include "async/ManualClock.h"
#include "playlist/PlaylistDetailViewModel.h"
#include "playlist/PlaylistTrackListModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace tamro;

namespace {

Song makeSong(int i)
{
    Song song;
    song.id = song.videoId = QStringLiteral("video-%1").arg(i);
    song.title = QStringLiteral("Song number %1").arg(i);
    Artist artist;
    artist.id = QStringLiteral("UCartist%1").arg(i % 97);
    artist.name = QStringLiteral("Artist %1").arg(i % 97);
    song.artists = {artist};
    song.duration = 200 + i % 60;
    song.playlistSetVideoId = QStringLiteral("set-%1").arg(i);
    return song;
}

PlaylistDetail detailWith(int count)
{
    PlaylistDetail detail;
    detail.id = QStringLiteral("PLbench");
    detail.title = QStringLiteral("Bench");
    for (int i = 0; i < count; ++i)
        detail.tracks.append(makeSong(i));
    return detail;
}

// A page's view model and list model at `held` rows, with the details
// before and after one 100-row page.
struct RowsScene
{
    explicit RowsScene(int held) : held(held), base(detailWith(held)), grown(detailWith(held + 100)) { }
    // The view model's detail grows by a page without announcing it.
    void grow()
    {
        vm.replacePlaylistDetail(base);
        vm.blockSignals(true);
        vm.replacePlaylistDetail(grown);
        vm.blockSignals(false);
    }
    const int held;
    const PlaylistDetail base;
    const PlaylistDetail grown;
    ManualClock clock;
    Playlist playlist = [] {
        Playlist p;
        p.id = QStringLiteral("PLbench");
        return p;
    }();
    PlaylistDetailViewModel vm{playlist, nullptr, nullptr, clock};
    PlaylistTrackListModel rows{&vm};
};

void BM_appendRows(benchmark::State &state)
{
    RowsScene scene(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.grow();
        state.ResumeTiming();
        // The announcement is what is measured.
        emit scene.vm.tracksAppended(scene.held, 100);
    }
    if (scene.rows.rowCount() != scene.held + 100)
        state.SkipWithError("the page was not appended");
}

// The floor beside it, after the same set-up: the bare list work of such an
// append, the same 100 songs copied onto a list holding the page's songs
// with the room the model keeps (half as many again and a page).
void BM_bareAppend(benchmark::State &state)
{
    RowsScene scene(int(state.range(0)));
    const int held = scene.held;
    for (auto _ : state) {
        state.PauseTiming();
        scene.grow();
        QList<Song> list;
        list.reserve(held + held / 2 + 100);
        list.append(scene.base.tracks);
        state.ResumeTiming();
        list.append(scene.vm.playlistDetail()->tracks.mid(held, 100));
        state.PauseTiming();
        benchmark::DoNotOptimize(list.size());
        list = {};
        state.ResumeTiming();
    }
}

// A fixed count of iterations: the untimed set-up of each (two details of up
// to 10,100 songs) costs far more than the timed append, and the library's
// own count, set by the timed part alone, ran for longer than any limit.
BENCHMARK(BM_appendRows)->Arg(1000)->Arg(10000)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_bareAppend)->Arg(1000)->Arg(10000)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"1000", "10000", "1,000 rows", "10,000 rows", 2.0, true, {"BM_bareAppend"}});
}
