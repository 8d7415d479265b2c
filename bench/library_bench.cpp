// Library reconciler: one `apply` of a partial album page (n/10 albums)
// over n shown albums with n/50 pending album edits. Album matching must
// not grow quadratically, so 4k albums may cost at most 6x what 1k cost,
// or 1.15x what a bare match of the same albums scales by in the same run
// where that is more; each cost the fastest of fifteen repetitions.

#include "BenchSupport.h"

#include "models/library/LibraryContentReconciler.h"

#include <benchmark/benchmark.h>

#include <QSet>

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

LibraryContentSnapshot shownAlbums(qint64 n)
{
    LibraryContentSnapshot shown;
    shown.accountScope = QStringLiteral("scope");
    shown.albumsSource = LibraryAlbumsSource::dedicated;
    for (qint64 i = 0; i < n; ++i)
        shown.albums.append(makeAlbum(i));
    return shown;
}

// The page lists albums by their playlist ids, as a partial page can.
LibraryContentParser::LibraryContent partialPage(qint64 n, const LibraryContentSnapshot &shown)
{
    LibraryContentParser::LibraryContent page;
    page.accountScope = shown.accountScope;
    page.albumsSource = LibraryAlbumsSource::partial;
    for (qint64 i = 0; i < n / 10; ++i) {
        Album album;
        album.id = QStringLiteral("OLAK5uy_%1").arg(i * 7 % n);
        album.title = QStringLiteral("Unknown Album");
        page.albums.append(album);
    }
    return page;
}

void applyPartialPage(benchmark::State &state)
{
    const qint64 n = state.range(0);
    // Not const: the pending edits are recorded against it.
    LibraryContentSnapshot shown = shownAlbums(n);

    LibraryContentReconciler base;
    // n/50 pending edits, half additions of new albums, half removals.
    for (qint64 i = 0; i < n / 50; ++i) {
        if (i % 2 == 0)
            base.addAlbum(makeAlbum(n + i), shown);
        else
            base.removeAlbum(QStringLiteral("MPREb_%1").arg(i), QStringLiteral("OLAK5uy_%1").arg(i), shown);
    }

    const LibraryContentParser::LibraryContent page = partialPage(n, shown);
    for (auto _ : state) {
        LibraryContentReconciler reconciler = base;
        benchmark::DoNotOptimize(reconciler.apply(page, shown));
    }
}

// The floor beside it, the least a match by identity pays: the shown albums
// copied out one by one into a fresh list, both ids of each put in a hash
// set, and each of the page's ids looked up in it. No reconciler.
void bareMatch(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const LibraryContentSnapshot shown = shownAlbums(n);
    const LibraryContentParser::LibraryContent page = partialPage(n, shown);
    for (auto _ : state) {
        QList<Album> list;
        list.reserve(shown.albums.size());
        QSet<QString> present;
        present.reserve(shown.albums.size() * 2);
        for (const Album &album : shown.albums) {
            list.append(album);
            present.insert(album.id);
            present.insert(album.libraryTargetId.value_or(QString()));
        }
        int matched = 0;
        for (const Album &album : page.albums)
            matched += present.contains(album.id);
        benchmark::DoNotOptimize(matched);
        benchmark::DoNotOptimize(list.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("library-apply-partial-albums", applyPartialPage)->Apply(bench::repeatedAt<1000, 4000>);
    benchmark::RegisterBenchmark("bare-match", bareMatch)->Apply(bench::repeatedAt<1000, 4000>);
    return bench::runScalingBenchmarks(argc, argv, {"1000", "4000", "1k", "4k", 6.0, true, {"bare-match"}});
}
