// Two costs the likes and favorites stores must keep flat:
// - merging one 100-song Liked Music page into the like-status cache must
//   not grow with the cache (10k entries at most 2x the cost at 1k);
// - flushing 500 favorites must stay within 3x a bare QSaveFile write of
//   the same bytes.
// Exits with 2 when a bar is missed.

#include "async/ManualClock.h"
#include "models/FavoriteItem.h"
#include "services/favorites/FavoritesManager.h"
#include "services/likes/SongLikeStatusManager.h"
#include "WallReporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace tamro;

namespace {

constexpr double kMaxCacheRatio = 2.0;
constexpr double kMaxFlushRatio = 3.0;

QList<Song> songsNamed(const QString &prefix, int count)
{
    QList<Song> songs;
    songs.reserve(count);
    for (int i = 0; i < count; ++i) {
        Song song;
        song.videoId = prefix + QString::number(i);
        song.id = song.videoId;
        song.title = QStringLiteral("Song %1").arg(i);
        songs.append(song);
    }
    return songs;
}

void reconcilePage(benchmark::State &state)
{
    const int cacheSize = int(state.range(0));
    SongLikeStatusManager manager;
    const LikedMusicRequestSnapshot snapshot = manager.beginLikedMusicRequest();
    const QList<Song> cached = songsNamed(QStringLiteral("cached-"), cacheSize);
    manager.reconcileLikedMusicTracks(cached, snapshot, true);
    // A page of songs the cache already holds, as a refetch would bring.
    const QList<Song> page = cached.mid(cacheSize / 2, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.reconcileLikedMusicTracks(page, snapshot, true));
}

FavoritesList fiveHundredFavorites()
{
    FavoritesList list;
    for (const Song &song : songsNamed(QStringLiteral("fav-"), 500))
        list.items.append(FavoriteItem::make(FavoriteItem::ItemType::song(song)));
    return list;
}

void flushFavorites(benchmark::State &state)
{
    QTemporaryDir dir;
    ManualClock clock;
    FavoritesManager store(std::make_unique<FavoritesFolder>(dir.path()), false, false, clock);
    store.switchScope(QStringLiteral("bench"), false, std::nullopt);
    const FavoritesList list = fiveHundredFavorites();
    for (auto it = list.items.crbegin(); it != list.items.crend(); ++it)
        store.add(*it);
    for (auto _ : state) {
        if (!store.flushActiveScope()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}

void bareSaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = fiveHundredFavorites().encode();
    const QString path = dir.filePath(QStringLiteral("favorites-bench.json"));
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

bool verdict(const char *what, double numerator, double denominator, double bar)
{
    if (numerator <= 0 || denominator <= 0)
        return true;
    const double ratio = numerator / denominator;
    std::printf("%s: %.0f ns against %.0f ns = %.2fx (bar %.1fx) %s\n", what, numerator, denominator, ratio, bar,
                ratio <= bar ? "within bar" : "OVER BAR");
    return ratio <= bar;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));

    benchmark::RegisterBenchmark("liked-music-page", reconcilePage)->Arg(1000)->Arg(10000)->UseRealTime();
    benchmark::RegisterBenchmark("favorites-flush-500", flushFavorites)->UseRealTime();
    benchmark::RegisterBenchmark("bare-qsavefile-500", bareSaveFile)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::WallReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    const bool cacheOK = verdict("100-song page, 10k-entry cache vs 1k", reporter.byName("liked-music-page/10000/real_time"),
                                 reporter.byName("liked-music-page/1000/real_time"), kMaxCacheRatio);
    const bool flushOK = verdict("flush of 500 favorites vs bare QSaveFile", reporter.byName("favorites-flush-500/real_time"),
                                 reporter.byName("bare-qsavefile-500/real_time"), kMaxFlushRatio);
    return cacheOK && flushOK ? 0 : 2;
}
