// The All filter's merge: one mergeSearchResponses over n results spread on
// nine category responses, a tenth of them repeats of earlier ones. Seen
// identities live in a hash set, so 2,000 results may cost at most 12 times
// what 200 cost (the fastest of fifteen repetitions, in one run), or, where the
// floor beside it scales worse, as much as it: the bare work of such a merge,
// every item copied into one list and its id put in a hash set.

#include "BenchSupport.h"

#include "platform/memorypressure/AllocatorPolicy.h"
#include "search/SearchViewModel.h"

#include <QSet>

#include <benchmark/benchmark.h>

using namespace tamro;

namespace {

QList<SearchResponse> categories(qint64 n)
{
    QList<SearchResponse> responses(9);
    for (qint64 i = 0; i < n; ++i) {
        // Every tenth result repeats one found earlier, in another category.
        const qint64 id = i % 10 == 9 ? i / 2 : i;
        Song song;
        song.id = song.videoId = QStringLiteral("video-%1").arg(id);
        song.title = QStringLiteral("Song %1").arg(id);
        SearchResponse &response = responses[i % 9];
        response.items.append(i % 2 ? SearchResultItem::video(song) : SearchResultItem::song(song));
    }
    return responses;
}

void mergeCategories(benchmark::State &state)
{
    const QList<SearchResponse> responses = categories(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchViewModel::mergeSearchResponses(responses));
}

void bareMerge(benchmark::State &state)
{
    const QList<SearchResponse> responses = categories(state.range(0));
    for (auto _ : state) {
        QList<SearchResultItem> merged;
        QSet<QString> seen;
        for (const SearchResponse &response : responses)
            for (const SearchResultItem &item : response.items)
                if (const Song *song = item.asSong(); song && !seen.contains(song->videoId)) {
                    seen.insert(song->videoId);
                    merged.append(item);
                }
        benchmark::DoNotOptimize(merged.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The app's own heap policy: with glibc's defaults the merge's buffers
    // at 2,000 results now and then came fresh from the kernel, page faults
    // included, and the run's median tripled.
    applyAllocatorPolicy();
    benchmark::RegisterBenchmark("search-merge-categories", mergeCategories)->Apply(bench::repeatedAt<200, 2000>);
    benchmark::RegisterBenchmark("bare-merge", bareMerge)->Apply(bench::repeatedAt<200, 2000>);
    return bench::runScalingBenchmarks(argc, argv, {"200", "2000", "200", "2k", 12.0, true, {"bare-merge"}});
}
