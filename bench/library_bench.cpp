// Library reconciler: one `apply` of a partial album page (n/10 albums)
// over n shown albums with n/50 pending album edits. Album matching must
// not grow quadratically, so 4k albums may cost at most 6x what 1k cost.

#include "BenchSupport.h"

#include "models/library/LibraryContentReconciler.h"

#include <benchmark/benchmark.h>

using namespace tamro;
using LibraryContentParser::LibraryAlbumsSource;

namespace {

Album makeAlbum(qint64 i)
{
    Album album;
    album.id = QStringLiteral("MPREb_%1").arg(i);
    album.title = QStringLiteral("Album %1").arg(i);
    album.libraryTargetId = QStringLiteral("OLAK5uy_%1").arg(i);
    return album;
}

void applyPartialPage(benchmark::State &state)
{
    const qint64 n = state.range(0);
    LibraryContentSnapshot shown;
    shown.accountScope = QStringLiteral("scope");
    shown.albumsSource = LibraryAlbumsSource::dedicated;
    for (qint64 i = 0; i < n; ++i)
        shown.albums.append(makeAlbum(i));

    LibraryContentReconciler base;
    // n/50 pending edits, half additions of new albums, half removals.
    for (qint64 i = 0; i < n / 50; ++i) {
        if (i % 2 == 0)
            base.addAlbum(makeAlbum(n + i), shown);
        else
            base.removeAlbum(QStringLiteral("MPREb_%1").arg(i), QStringLiteral("OLAK5uy_%1").arg(i), shown);
    }

    LibraryContentParser::LibraryContent page;
    page.accountScope = shown.accountScope;
    page.albumsSource = LibraryAlbumsSource::partial;
    // The page lists albums by their playlist ids, as a partial page can.
    for (qint64 i = 0; i < n / 10; ++i) {
        Album album;
        album.id = QStringLiteral("OLAK5uy_%1").arg(i * 7 % n);
        album.title = QStringLiteral("Unknown Album");
        page.albums.append(album);
    }

    for (auto _ : state) {
        LibraryContentReconciler reconciler = base;
        benchmark::DoNotOptimize(reconciler.apply(page, shown));
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("library-apply-partial-albums", applyPartialPage)->Arg(1000)->Arg(4000);
    return bench::runScalingBenchmarks(argc, argv, {"1000", "4000", "1k", "4k", 6.0, true});
}
