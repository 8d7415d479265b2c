// Two costs the likes and favorites stores must keep flat:
// - merging one 100-song Liked Music page into the like-status cache must
//   not grow with the cache (10k entries at most 2x the cost at 1k);
// - flushing 500 favorites must stay within 1.5x the floor any flush of
//   them pays, measured beside it: encoding the list into the file's JSON
//   and a bare QSaveFile write of those bytes, then the folder's sync (a
//   replaced file is on the disk once its folder entry is; the store syncs
//   it too). The file's form fixes the encoding, which costs several times
//   the write (printed beside it), so the bar bounds what the store adds on
//   top: folder checks, waits, copies. Each side is the fastest of nine
//   repetitions, interleaved: a sync waits for whatever else the disk is
//   writing, and other work only adds time.
// Exits with 2 when a bar is missed, 1 when a figure is missing.

#include "BenchSupport.h"
#include "async/ManualClock.h"
#include "models/FavoriteItem.h"
#include "services/favorites/FavoritesManager.h"
#include "services/likes/SongLikeStatusManager.h"
#include "WallReporter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// QSaveFile syncs the file itself before its rename.
bool saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()
           && syncFolder(QFileInfo(path).absolutePath());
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

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));

        benchmark::RegisterBenchmark("liked-music-page", reconcilePage)->Arg(1000)->Arg(10000)->UseRealTime();
        using Body = void (*)(benchmark::State &);
        const std::pair<const char *, Body> saves[] = {{"favorites-flush-500", flushFavorites},
                                                       {"encode-and-qsavefile-500", encodeAndSaveFile},
                                                       {"bare-qsavefile-500", bareSaveFile}};
        for (const auto &[name, body] : saves)
            benchmark::RegisterBenchmark(name, body)->UseRealTime()->Repetitions(9)->ComputeStatistics("min",
                                                                                                        bench::minimum);

        bench::AggregateReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;

        std::printf("\n");
        const std::optional<bool> cacheOK =
            bench::ratioVerdict("100-song page, 10k-entry cache vs 1k", reporter.byName("liked-music-page/10000/real_time"),
                    reporter.byName("liked-music-page/1000/real_time"), kMaxCacheRatio);
        const double floor = reporter.fastest("encode-and-qsavefile-500");
        const double bare = reporter.fastest("bare-qsavefile-500");
        if (floor > 0 && bare > 0)
            std::printf("floor: encoding and writing 500 favorites %.0f ns, the bare write alone %.0f ns (%.2fx)\n", floor,
                        bare, floor / bare);
        const std::optional<bool> flushOK = bench::ratioVerdict("flush of 500 favorites vs encoding and bare QSaveFile",
                                                    reporter.fastest("favorites-flush-500"), floor, kMaxFlushRatio);
        if (!cacheOK)
            return bench::notMeasured("the Liked Music page at 1k or 10k cached songs");
        if (!flushOK)
            return bench::notMeasured("the favorites flush or its floor");
        return *cacheOK && *flushOK ? 0 : 2;
    });
}
