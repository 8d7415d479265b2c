// One progress report on a music bar whose long mix has 200 sub-tracks,
// beside the same report on a bar without sub-tracks, each the median of
// five interleaved repetitions in a process, judged by the median of several
// processes. A report reads what the lane redraws: the
// position, the time texts and the current sub-track. The bar: at most 2x,
// so segments cost neither a rebuild nor a full scan per report. Exits with
// 2 when over it.

#include "BenchSupport.h"
#include "PlayerBarModel.h"
#include "PlayerTestSupport.h"
#include "services/scrobbling/MixTracklist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 2.0;
constexpr int kRepetitions = 5;
constexpr int kIterations = 20000;
constexpr double kDuration = 12000;

class Tracklist : public QObject
{
    Q_OBJECT
public:
    std::optional<MixTracklist> list;
signals:
    void tracklistChanged();
};

struct Bar
{
    test::TempSettings prefs;
    test::FakePlayerWebView web;
    test::TestPlayerService player{*prefs.settings, web};
    Tracklist tracklist;
    PlayerBarModel model{player, nullptr,
                         PlayerBarTracklist{&tracklist, [this]() -> const MixTracklist * {
                                                return tracklist.list ? &*tracklist.list : nullptr;
                                            }}};

    explicit Bar(int segments)
    {
        player.setCurrentTrack(test::song(QStringLiteral("mix")));
        player.setDuration(kDuration);
        if (segments > 0) {
            QList<MixTrackEntry> entries;
            for (int i = 0; i < segments; ++i)
                entries.append(MixTrackEntry::make(kDuration * i / segments, std::nullopt,
                                                   QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(i),
                                                   MixTrackEntry::Source::chapters));
            tracklist.list.emplace(QStringLiteral("mix"), entries, MixTrackEntry::Source::chapters, true);
            emit tracklist.tracklistChanged();
        }
        model.setShown(true);
    }
};

// Nanoseconds per report over one repetition, going on from `position`.
double repetitionNs(Bar &bar, double &position)
{
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kIterations; ++i) {
        // A quarter-second report, as the page sends them.
        position = position + 0.25 >= kDuration ? 0 : position + 0.25;
        bar.player.setProgress(position);
        sink = sink + bar.model.currentSegmentId().size() + bar.model.elapsedText().size()
            + qsizetype(bar.model.displayFraction() * 10);
    }
    return double(timer.nsecsElapsed()) / kIterations;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false"));
        Bar plain(0);
        Bar mix(200);
        if (mix.model.progressSegments().size() != 200) {
            std::fprintf(stderr, "the mix has no segments\n");
            return 1;
        }
        double plainPosition = 0;
        double mixPosition = 0;
        const std::vector<double> medians = bench::interleavedMedians(
            {[&] { return repetitionNs(plain, plainPosition); }, [&] { return repetitionNs(mix, mixPosition); }},
            kRepetitions);
        const double none = medians[0];
        const double segmented = medians[1];
        const double ratio = segmented / none;
        std::printf("report, no segments   %10.2f us (median of %d)\n", none / 1000, kRepetitions);
        std::printf("report, 200 segments  %10.2f us (median of %d)\n", segmented / 1000, kRepetitions);
        std::printf("ratio %.2f (bar %.1f)\n", ratio, kMaxRatio);
        return bench::judgeRatio("200 sub-tracks against none", ratio, kMaxRatio) ? 0 : 2;
    });
}

#include "player_bar_bench.moc"
