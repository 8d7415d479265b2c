// Artwork work on the hot paths, each against its bar in the same run:
// - decoding a 1200 x 1200 JPEG for a 160 x 160 target costs at most 0.35 of
//   its full decode (the scaled decode lets the JPEG decoder skip detail), or
//   1.15x the decoder's own shrink measured beside it where that is more;
// - one drifting aurora layer for a 1920 x 1080 backdrop costs at most a
//   tenth of the 125 ms tick at which it redraws.
// Each cost is the fastest of nine repetitions, interleaved with the others'.
// Exits with 2 when a figure is over its bar.

#include "BenchSupport.h"
#include "services/images/AmbientBackdrop.h"
#include "services/images/ImageCache.h"

#include "WallReporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QFont>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

using namespace tamro;

namespace {

constexpr double kMaxDecodeRatio = 0.35;
// Or this much over the decoder's own shrink, where that is more: one bar
// that moves with its floor, not one that jumps where the floor crosses the
// share.
constexpr double kMaxOverFloor = 1.15;
constexpr double kTickNs = 125e6;
constexpr double kMaxTickShare = 0.1;

// An artwork-like picture: gradients and soft shapes, saved as a q90 JPEG.
QByteArray artworkJpeg()
{
    QImage image(1200, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 1200, 1200);
    gradient.setColorAt(0, QColor(30, 60, 160));
    gradient.setColorAt(0.5, QColor(220, 120, 40));
    gradient.setColorAt(1, QColor(20, 140, 80));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        QRadialGradient spot(QPointF(random.bounded(1200), random.bounded(1200)), 40 + random.bounded(160));
        spot.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 200, 230, 200));
        spot.setColorAt(1, Qt::transparent);
        painter.setBrush(spot);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(spot.center(), spot.radius(), spot.radius());
    }
    painter.setPen(QPen(Qt::white, 3));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 64, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Tamro\nArtwork"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

const QByteArray &jpeg()
{
    static const QByteArray bytes = artworkJpeg();
    return bytes;
}

// Five short repetitions in each process, of which the bar reads the
// fastest: other work on the machine only adds time (one run of each had the
// scaled decode at 1.35x the floor, 0.99-1.10x in the runs before).
void repeated(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Repetitions(5)->MinTime(0.1)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::minimum);
}

void fullDecode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCache::createImage(jpeg(), std::nullopt));
}
BENCHMARK(fullDecode)->Name("decode-full")->Unit(benchmark::kMillisecond)->Apply(repeated);

void thumbnailDecode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCache::createImage(jpeg(), QSizeF(160, 160)));
}
BENCHMARK(thumbnailDecode)->Name("decode-160")->Unit(benchmark::kMillisecond)->Apply(repeated);

// The platform's floor for the same result: the JPEG decoder's own shrink by
// 4 at the same quality setting, straight through QImageReader. The entropy
// decoding of the whole file is paid whatever the scale.
void bareScaledDecode(benchmark::State &state)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(jpeg());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setQuality(49);
        reader.setScaledSize(QSize(300, 300));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(bareScaledDecode)->Name("decode-quarter-bare")->Unit(benchmark::kMillisecond)->Apply(repeated);

const QList<QColor> kColours{QColor(220, 60, 80), QColor(60, 120, 220), QColor(240, 190, 60), QColor(90, 200, 140),
                             QColor(160, 80, 220)};

void auroraLayer(benchmark::State &state)
{
    double t = 700'000'000.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AmbientBackdrop::paintLayer(kColours, QSizeF(1920, 1080), t, true, 1.0));
        t += 0.125;
    }
}
BENCHMARK(auroraLayer)->Name("aurora-layer-1920x1080")->Unit(benchmark::kMillisecond)->Apply(repeated);

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QGuiApplication app(argc, argv);
        bench::AggregateReporter reporter;
        if (!bench::runInterleaved(argc, argv, reporter))
            return 1;

        // The fastest repetition's CPU time of each; 0 for one that did not run.
        const double full = reporter.fastestCpu("decode-full");
        const double thumbnail = reporter.fastestCpu("decode-160");
        const double floor = reporter.fastestCpu("decode-quarter-bare");
        const double aurora = reporter.fastestCpu("aurora-layer-1920x1080");
        if (full <= 0)
            return bench::notMeasured("decode-full");
        if (thumbnail <= 0)
            return bench::notMeasured("decode-160");
        if (floor <= 0)
            return bench::notMeasured("decode-quarter-bare");
        if (aurora <= 0)
            return bench::notMeasured("aurora-layer-1920x1080");
        const double ratio = thumbnail / full;
        std::printf("decode for 160 x 160: %.2f ms, full decode %.2f ms: %.3f of it (bar %.2f)\n",
                    thumbnail / 1e6, full / 1e6, ratio, kMaxDecodeRatio);
        const double overFloor = thumbnail / floor;
        std::printf("floor: the decoder's own shrink by 4, %.2f ms, %.3f of the full decode; the app's decode "
                    "%.2fx of it (bar %.2fx where that is more than %.2f of the full decode)\n",
                    floor / 1e6, floor / full, overFloor, kMaxOverFloor, kMaxDecodeRatio);
        // Within the bar, or within the margin over the floor: as one bar on the
        // ratio, the larger of the two.
        const double decodeBar = std::max(kMaxDecodeRatio, kMaxOverFloor * floor / full);
        const bool decodeWithin = bench::judgeRatio("decode for 160 x 160 against the full decode", ratio, decodeBar);
        std::printf("decode for 160 x 160 %s\n", decodeWithin ? "within bar" : "OVER BAR");

        const double share = aurora / kTickNs;
        const bool auroraWithin = share <= kMaxTickShare;
        std::printf("aurora layer 1920 x 1080: %.2f ms, %.3f of the 125 ms tick (bar %.2f) %s\n",
                    aurora / 1e6, share, kMaxTickShare, auroraWithin ? "within bar" : "OVER BAR");
        return decodeWithin && auroraWithin ? 0 : 2;
    });
}
