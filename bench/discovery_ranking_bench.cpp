// Ranking a Moods & Genres page for the command bar's discovery: 10 shelves of
// 30 playlist cards against 12 search terms, beside normalising every title
// on the page once. The page and the terms are normalised once per call and
// every pass compares those strings, so the ranking may cost at most 5 times
// the normalising (one run).

#include "BenchSupport.h"
#include "services/intelligence/CommandExecutor.h"

#include "models/HomeSection.h"
#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace tamro;

namespace {

constexpr double kBar = 5.0;

const QStringList kWords{QStringLiteral("Chill"),   QStringLiteral("Focus"),    QStringLiteral("Late Night"),
                         QStringLiteral("Workout"), QStringLiteral("Ambient"),  QStringLiteral("Jazz Café"),
                         QStringLiteral("Rock"),    QStringLiteral("Romance"),  QStringLiteral("Sleep"),
                         QStringLiteral("Party"),   QStringLiteral("Acoustic"), QStringLiteral("Hip-Hop")};

HomeResponse page()
{
    HomeResponse response;
    for (int s = 0; s < 10; ++s) {
        HomeSection section;
        section.title = kWords.at(s) + QStringLiteral(" & More, Vol. %1").arg(s + 1);
        for (int c = 0; c < 30; ++c) {
            Playlist playlist;
            playlist.id = QStringLiteral("VLPL%1-%2").arg(s).arg(c);
            playlist.title = QStringLiteral("%1 %2 — Essentials (%3)")
                                 .arg(kWords.at((s + c) % kWords.size()), kWords.at((c * 7) % kWords.size()))
                                 .arg(c);
            section.items.append(HomeSectionItem::playlist(playlist));
        }
        response.sections.append(section);
    }
    return response;
}

// Twelve terms, as a mood with its aliases and grounding gives them; most
// match nothing on the page, so every pass walks every card.
QStringList terms()
{
    return {QStringLiteral("chill"),     QStringLiteral("relax"),  QStringLiteral("calm"),  QStringLiteral("mellow"),
            QStringLiteral("laid back"), QStringLiteral("lofi"),   QStringLiteral("easy"),  QStringLiteral("soft"),
            QStringLiteral("quiet"),     QStringLiteral("gentle"), QStringLiteral("cozy"), QStringLiteral("slow")};
}

void rankPage(benchmark::State &state)
{
    const HomeResponse response = page();
    const QStringList list = terms();
    for (auto _ : state)
        benchmark::DoNotOptimize(CommandExecutor::rankedPlaylists(response, list, true));
}

void normaliseEveryTitle(benchmark::State &state)
{
    const HomeResponse response = page();
    for (auto _ : state) {
        qsizetype length = 0;
        for (const HomeSection &section : response.sections) {
            length += CommandExecutor::normalizedDiscoveryText(section.title).size();
            for (const HomeSectionItem &item : section.items) {
                if (const Playlist *playlist = item.asPlaylist())
                    length += CommandExecutor::normalizedDiscoveryText(playlist->title).size();
            }
        }
        benchmark::DoNotOptimize(length);
    }
}


} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tamro.*=false"));
        benchmark::RegisterBenchmark("rank-10x30-12-terms", rankPage);
        benchmark::RegisterBenchmark("normalise-every-title", normaliseEveryTitle);
        bench::WallReporter reporter;
        if (!bench::runRepeated(argc, argv, reporter))
            return 1;
        const double rank = reporter.cpuNanoseconds["rank-10x30-12-terms"];
        const double normalise = reporter.cpuNanoseconds["normalise-every-title"];
        if (rank <= 0 || normalise <= 0)
            return bench::notMeasured("the ranking or the normalising");
        const double ratio = rank / normalise;
        std::printf("ranking: %.0f ns against normalising %.0f ns = %.2fx (bar %.1fx) %s\n", rank, normalise, ratio, kBar,
                    ratio <= kBar ? "within bar" : "OVER BAR");
        return bench::judgeRatio("ranking against normalising", ratio, kBar) ? 0 : 2;
    });
}
