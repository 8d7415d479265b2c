// Appending a further page of 5 shelves to a browse feed's view model (the
// sections list and the shelves' model the page draws from) when it holds
// 50 shelves against when it holds 5. The bar: at most 2x, each size the
// median of five short interleaved repetitions (the untimed set-up of each
// append, a fresh feed, costs some fifty times the append).

#include "BenchSupport.h"
#include "feed/BrowseFeedViewModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

using namespace tamro;

namespace {

// Appends pages straight into the feed's state, as a continuation does.
class BenchFeed final : public FeedPageModel
{
public:
    BenchFeed() : FeedPageModel(FeedServices{}, nullptr) {}
    Task<void> load() override { co_return; }
    Task<void> loadMore() override { co_return; }
    Task<void> refresh() override { co_return; }
    void replace(const QList<HomeSection> &sections) { setSections(sections); }
    void append(const QList<HomeSection> &page) { setSections(sections() + page); }
};

QList<HomeSection> shelves(int first, int count)
{
    QList<HomeSection> result;
    for (int s = first; s < first + count; ++s) {
        HomeSection section{QStringLiteral("s%1").arg(s), QStringLiteral("Shelf %1").arg(s), {}, s % 3 == 0};
        for (int i = 0; i < 20; ++i) {
            Song song;
            song.id = song.videoId = QStringLiteral("v%1-%2").arg(s).arg(i);
            song.title = QStringLiteral("Song %1").arg(i);
            song.duration = 200;
            section.items.append(HomeSectionItem::song(song));
        }
        result.append(section);
    }
    return result;
}

void BM_appendPage(benchmark::State &state)
{
    const int held = int(state.range(0));
    const QList<HomeSection> base = shelves(0, held);
    const QList<HomeSection> page = shelves(held, 5);
    BenchFeed feed;
    for (auto _ : state) {
        state.PauseTiming();
        feed.replace({});
        // No event loop runs here: the rows the model let go wait for it,
        // and without this they pile up until the run is out of memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        feed.replace(base);
        state.ResumeTiming();
        feed.append(page);
    }
    if (feed.sectionCount() != held + 5 || feed.shelves()->rowCount() != held + 5)
        state.SkipWithError("the page was not appended");
}

BENCHMARK(BM_appendPage)->Arg(5)->Arg(50)->Repetitions(5)->MinTime(0.01)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false\ntamro.*.info=false"));
    return bench::runScalingBenchmarks(argc, argv, {"5", "50", "5 shelves", "50 shelves", 2.0, true});
}
