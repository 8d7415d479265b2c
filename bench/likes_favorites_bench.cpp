// Two costs the likes and favorites stores must keep flat:
// - merging one 100-song Liked Music page into the like-status cache must
//   not grow with the cache (10k entries at most 2x the cost at 1k);
// - flushing 500 favorites must stay within 1.5x the floor any flush of
//   them pays, measured beside it: encoding the list into the file's JSON
//   and a bare QSaveFile write of those bytes. The file's form fixes the
//   encoding, which costs several times the write (printed beside it), so
//   the bar bounds what the store adds on top: folder checks, waits, copies.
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
constexpr double kMaxFlushRatio = 1.5;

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

bool saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void bareSaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = fiveHundredFavorites().encode();
    const QString path = dir.filePath(QStringLiteral("favorites-bench.json"));
    for (auto _ : state) {
        if (!saveFile(path, bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

// The floor: the list's own encoding, then the bare write of its bytes.
void encodeAndSaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const FavoritesList list = fiveHundredFavorites();
    const QString path = dir.filePath(QStringLiteral("favorites-bench.json"));
    for (auto _ : state) {
        if (!saveFile(path, list.encode())) {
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
    benchmark::RegisterBenchmark("encode-and-qsavefile-500", encodeAndSaveFile)->UseRealTime();
    benchmark::RegisterBenchmark("bare-qsavefile-500", bareSaveFile)->UseRealTime();

    bench::WallReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\n");
    const bool cacheOK = verdict("100-song page, 10k-entry cache vs 1k", reporter.byName("liked-music-page/10000/real_time"),
                                 reporter.byName("liked-music-page/1000/real_time"), kMaxCacheRatio);
    const double floor = reporter.byName("encode-and-qsavefile-500/real_time");
    const double bare = reporter.byName("bare-qsavefile-500/real_time");
    if (floor > 0 && bare > 0)
        std::printf("floor: encoding and writing 500 favorites %.0f ns, the bare write alone %.0f ns (%.2fx)\n", floor,
                    bare, floor / bare);
    const bool flushOK = verdict("flush of 500 favorites vs encoding and bare QSaveFile",
                                 reporter.byName("favorites-flush-500/real_time"), floor, kMaxFlushRatio);
    return cacheOK && flushOK ? 0 : 2;
}
