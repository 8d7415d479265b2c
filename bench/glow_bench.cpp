// The artwork glow's processing (saturation, brightness, rounded clip and
// blur on a quarter-size copy) for a 48 pt artwork at 2x from a 128 px image,
// beside decoding that 128 px JPEG, each the median of five interleaved
// repetitions in a process, judged by the median of several processes. The
// bar: the processing at most 2x the decode, so a glow costs no more than
// the artwork's own arrival. Exits with 2 when over it.

#include "ArtworkGlow.h"
#include "BenchSupport.h"
#include "services/images/ImageCache.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tamro;

namespace {

constexpr double kMaxRatio = 2.0;
constexpr int kRepetitions = 5;
constexpr int kIterations = 400;

QImage artwork()
{
    QImage image(128, 128, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 128, 128);
    gradient.setColorAt(0, QColor(220, 80, 50));
    gradient.setColorAt(1, QColor(60, 40, 180));
    painter.fillRect(image.rect(), gradient);
    QRadialGradient spot(QPointF(80, 40), 40);
    spot.setColorAt(0, QColor(250, 220, 90));
    spot.setColorAt(1, Qt::transparent);
    painter.setBrush(spot);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(80, 40), 40, 40);
    return image;
}

// Nanoseconds per call over one repetition.
double repetitionNs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kIterations; ++i)
        work();
    return double(timer.nsecsElapsed()) / kIterations;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::judgeAcrossProcesses([&] {
        QGuiApplication app(argc, argv);
        const QImage source = artwork();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "JPG", 90);

        volatile qint64 sink = 0;
        const std::vector<double> medians = bench::interleavedMedians(
            {[&] { return repetitionNs([&] { sink = sink + ImageCache::createImage(jpeg, std::nullopt).width(); }); },
             [&] {
                 return repetitionNs([&] {
                     sink = sink + ArtworkGlowProcessing::process(source, QSizeF(48, 48), 6, 2, true).width();
                 });
             }},
            kRepetitions);
        const double decode = medians[0];
        const double glow = medians[1];
        const double ratio = glow / decode;
        std::printf("decode 128 px JPEG   %10.1f us (median of %d)\n", decode / 1000, kRepetitions);
        std::printf("glow from 128 px     %10.1f us (median of %d)\n", glow / 1000, kRepetitions);
        std::printf("ratio %.2f (bar %.1f)\n", ratio, kMaxRatio);
        return bench::judgeRatio("glow against the decode", ratio, kMaxRatio) ? 0 : 2;
    });
}
