// One pass of the scrobbling coordinator over the player's values (one
// player sample) while a 200-entry mix plays, against the same pass while
// whole tracks play: the mix pass finds the current entry, credits it and
// moves across entry boundaries, and may cost at most 1.5 times the
// whole-track pass (CPU time: in each of seven processes the median of
// thirty-one repetitions of each, interleaved; the verdict is the median of
// the processes' ratios). Both sweep 200 plays of 60 s (the
// mix's entries, or 200 tracks one after the other), so each side queues one
// scrobble a play and the ratio is the mix's own work. Exits with 2 when it
// is over. The mix pass copied the tracklist, the current entry and the
// video's id, and read the player's state for a provisional history long
// consumed, in every pass: 1.55x; without those copies and reads, 1.07-1.15x.

#include "async/ManualClock.h"
#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobblingCoordinator.h"

#include "support/ScriptedVideoClient.h"
#include "ScrobblingCoordinatorFakes.h"
#include "BenchSupport.h"
#include "WallReporter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tamro;
using namespace std::chrono_literals;
using namespace tamro::test::scrobbling;

namespace {

constexpr double kBar = 1.5;
constexpr int kEntries = 200;
constexpr double kEntrySeconds = 60;
constexpr double kStep = 0.05;
// Passes per run: 200 entries of 60 s at 0.05 s a sample sweep the whole mix
// once, crossing every boundary.
constexpr int64_t kPasses = int64_t(kEntries * kEntrySeconds / kStep);

struct Stage
{
    QTemporaryDir dir;
    ManualClock clock;
    FakePlayer player;
    FakeSettings settings;
    test::ScriptedVideoClient client;
    MixTracklistParser parser{&client};
    FakeRelay relay{QStringLiteral("Relay")};
    ScrobbleQueue queue{dir.path(), clock};
    std::unique_ptr<ScrobblingCoordinator> coordinator;

    explicit Stage(bool mix)
    {
        coordinator = std::make_unique<ScrobblingCoordinator>(player, settings, QList<ScrobbleService *>{&relay},
                                                              queue, mix ? &parser : nullptr, 2s, 10s, clock);
        if (mix) {
            WatchNextData data;
            for (int i = 0; i < kEntries; ++i)
                data.chapters.append(YouTubeChapter{{}, QStringLiteral("Artist %1 - Title %1").arg(i),
                                                    i * kEntrySeconds, {}, {}, {}});
            client.answers.push_back({data, false});
        }
        coordinator->startMonitoring();
        play(mix ? QStringLiteral("Night Mix") : QStringLiteral("Song 0"), mix ? kEntries * kEntrySeconds : kEntrySeconds);
        client.gate.resumeAll();
        settle();
    }

    // A new track playing from its start, as the player reports it.
    void play(const QString &title, double seconds)
    {
        Song song;
        song.videoId = QStringLiteral("video-") + title;
        song.title = title;
        Artist artist;
        artist.name = QStringLiteral("Singer");
        song.artists = {artist};
        song.duration = seconds;
        player.track = song;
        player.position = 0;
        player.videoDuration = seconds;
        player.playing = true;
        player.stateVideoId = song.videoId;
        ++player.sequence;
        player.changed();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            clock.advance(0s);
            QCoreApplication::processEvents();
        }
    }

    bool isMix() const
    {
        return coordinator->mixDetectionState().kind == ScrobblingCoordinator::MixDetectionState::Kind::mix;
    }
};

void pass(benchmark::State &state, bool mix)
{
    Stage stage(mix);
    if (stage.isMix() != mix) {
        state.SkipWithError(mix ? "the track was not taken as a mix" : "the track was taken as a mix");
        return;
    }
    const int64_t passesPerPlay = int64_t(kEntrySeconds / kStep);
    int64_t passes = 0;
    int tracks = 0;
    for (auto _ : state) {
        if (!mix && ++passes % passesPerPlay == 0)
            stage.play(QStringLiteral("Song %1").arg(++tracks), kEntrySeconds);
        stage.clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(kStep)));
        stage.player.position += kStep;
        stage.coordinator->pollPlayerState();
    }
    state.counters["scrobbled"] = double(stage.relay.delivered.size() + stage.queue.items().size());
}

} // namespace

int measureInOneProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    // Thirty-one repetitions of each, interleaved, of which the bar reads the
    // median: one run of each came to 1.64x in one run of every bench,
    // against 1.03-1.41x in the runs before; the fastest of fifteen to 1.51x
    // beside a two-core build, one lucky whole-track repetition 19 % under
    // its median (the medians' ratio 1.36x). The machine's pace can change
    // within a run: one run's repetitions of each side split between two
    // paces, and the two medians fell on different ones (2.37x; within one
    // pace about 1.3x). A process of a few seconds mostly keeps one pace.
    for (const bool mix : {false, true})
        benchmark::RegisterBenchmark(mix ? "mix-pass-200" : "whole-track-pass",
                                     [mix](benchmark::State &state) { pass(state, mix); })
            ->Iterations(kPasses)
            ->Repetitions(31)
            ->ReportAggregatesOnly(true);
    bench::AggregateReporter reporter;
    if (!bench::runInterleaved(argc, argv, reporter))
        return 1;

    // The median repetition's CPU time, in ns per pass.
    const double whole = reporter.medianCpu("whole-track-pass");
    const double mix = reporter.medianCpu("mix-pass-200");
    if (whole <= 0 || mix <= 0)
        return bench::notMeasured(whole <= 0 ? "whole-track-pass" : "mix-pass-200");
    const double ratio = mix / whole;
    std::printf("mix pass over %d entries: %.0f ns against %.0f ns for a whole-track pass = %.2fx (bar %.1fx) %s\n",
                kEntries, mix, whole, ratio, kBar, ratio <= kBar ? "within bar" : "OVER BAR");
    return bench::judgeRatio("mix pass against whole-track pass", ratio, kBar) ? 0 : 2;
}

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] { return measureInOneProcess(argc, argv); });
}
