// Repainting the home feed's loading skeleton for one frame on the software
// raster: its 64 shimmering shapes (4 shelves: a title bar and 5 cards of
// artwork and two text lines) at their on-screen sizes into one window-sized
// image. Bar: at most a quarter of a 16.7 ms frame.
// Exits with 2 when the figure is over its bar.

#include "SkeletonShape.h"

#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace tamro;

namespace {

constexpr double kFrameNs = 16.7e6;
constexpr double kMaxFrameShare = 0.25;

struct Placed
{
    QRectF rect;
    double radius;
};

// HomeLoadingView's layout: 24/20 padding, 32 between shelves, a 150 x 20
// title, 12 below it, cards 160 wide 16 apart with 8 between their parts.
std::vector<Placed> homeLoadingShapes()
{
    std::vector<Placed> shapes;
    double y = 20;
    for (int shelf = 0; shelf < 4; ++shelf) {
        shapes.push_back({QRectF(24, y, 150, 20), 4});
        const double cardTop = y + 20 + 12;
        for (int card = 0; card < 5; ++card) {
            const double x = 24 + card * (160 + 16);
            shapes.push_back({QRectF(x, cardTop, 160, 160), 8});
            shapes.push_back({QRectF(x, cardTop + 168, 128, 14), 4});
            shapes.push_back({QRectF(x, cardTop + 190, 80, 12), 4});
        }
        y = cardTop + 202 + 32;
    }
    return shapes;
}

void homeLoadingFrame(benchmark::State &state)
{
    const std::vector<Placed> shapes = homeLoadingShapes();
    QImage frame(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    const QColor base(255, 255, 255, 20);
    const QColor primary(Qt::white);
    double phase = 0;
    for (auto _ : state) {
        frame.fill(Qt::black);
        QPainter painter(&frame);
        for (const Placed &shape : shapes) {
            SkeletonShape::paintShape(&painter, shape.rect, SkeletonShape::Rectangle, shape.radius, phase, false, base,
                                      primary);
        }
        painter.end();
        phase = phase + 0.011 >= 1 ? 0 : phase + 0.011;
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["shapes"] = double(shapes.size());
}
BENCHMARK(homeLoadingFrame)->Name("home-loading-frame")->Unit(benchmark::kMillisecond);

class BarReporter : public bench::Reporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        Reporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
                continue;
            ns[run.run_name.function_name] =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::string, double> ns;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    BarReporter reporter;
    if (!bench::runBenchmarks(argc, argv, reporter))
        return 1;

    bool within = true;
    if (reporter.ns.count("home-loading-frame")) {
        const double share = reporter.ns["home-loading-frame"] / kFrameNs;
        within = share <= kMaxFrameShare;
        std::printf("home loading skeleton, 64 shapes: %.2f ms, %.3f of a 16.7 ms frame (bar %.2f) %s\n",
                    reporter.ns["home-loading-frame"] / 1e6, share, kMaxFrameShare,
                    share <= kMaxFrameShare ? "within bar" : "OVER BAR");
    }
    return within ? 0 : 2;
}
