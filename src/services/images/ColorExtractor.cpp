/*
 * Derives display colours from an image by shrinking it to a small square and averaging the pixels
 * that carry usable colour. extractPalette blends them into one mean and derives three related
 * colours from it, while extractSwatches groups them by hue and returns the strongest groups. When
 * nothing usable is found, the first returns defaultPalette and the second an empty list, so
 * callers of the second need their own fallback. Neither changes its input or any shared state.
 */
#include "services/images/ColorExtractor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace tamro::ColorExtractor {

namespace {

struct Hsb
{
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

Hsb toHsb(double r, double g, double b)
{
    float h = 0;
    float s = 0;
    float v = 0;
    QColor::fromRgbF(float(r), float(g), float(b)).getHsvF(&h, &s, &v);
    // Qt reports a hue of -1 for greys; it becomes 0 so that later arithmetic stays in 0 to 1.
    return {h < 0 ? 0.0 : double(h), double(s), double(v)};
}

// Clamps hue, saturation and brightness because QColor returns an invalid colour for components
// out of range. Callers may therefore scale them freely; alpha is passed as given.
QColor fromHsb(double h, double s, double v, double alpha = 1.0)
{
    return QColor::fromHsvF(float(std::clamp(h, 0.0, 1.0)), float(std::clamp(s, 0.0, 1.0)),
                            float(std::clamp(v, 0.0, 1.0)), float(alpha));
}

QColor adjustColorForLightMode(double r, double g, double b)
{
    const Hsb hsb = toHsb(r, g, b);
    // Makes a pale tint: brightness 0.2 becomes 0.66, and anything above about 0.46 reaches 1.
    return fromHsb(hsb.hue, hsb.saturation * 0.4, std::min(1.0, hsb.brightness * 1.3 + 0.4));
}

} // namespace

QColor themeAccent()
{
    return QColor(0xff, 0x00, 0x56);
}

const ColorPalette &defaultPalette()
{
    static const ColorPalette palette = [] {
        QColor tint = themeAccent();
        tint.setAlphaF(0.3f);
        return ColorPalette{QColor::fromRgbF(0.15f, 0.15f, 0.15f), QColor::fromRgbF(0.08f, 0.08f, 0.08f), tint};
    }();
    return palette;
}

QImage sample(const QImage &image, int side)
{
    if (image.isNull())
        return {};
    // The last conversion fixes the byte order in memory to R, G, B, A on every platform, which
    // the row[4 * x] reads in both extractors rely on. Values stay premultiplied, so transparent
    // areas read as dark.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

ColorPalette extractPalette(const QImage &image)
{
    const QImage pixels = sample(image, 8);
    if (pixels.isNull())
        return defaultPalette();
    double sumR = 0;
    double sumG = 0;
    double sumB = 0;
    double sumWeight = 0;
    bool kept = false;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const double r = row[4 * x] / 255.0;
            const double g = row[4 * x + 1] / 255.0;
            const double b = row[4 * x + 2] / 255.0;
            const double max = std::max({r, g, b});
            // Skips near-black and near-white pixels, which would wash out the mean. It also
            // guarantees a non-zero max for the division below.
            if (!(max > 0.1 && max < 0.95))
                continue;
            const double min = std::min({r, g, b});
            // Greys still count at 0.3 and fully saturated pixels at 1.0; max 0.8 with min 0.4
            // gives 0.65.
            const double weight = 0.3 + 0.7 * ((max - min) / max);
            sumR += r * weight;
            sumG += g * weight;
            sumB += b * weight;
            sumWeight += weight;
            kept = true;
        }
    }
    if (!kept || !(sumWeight > 0))
        return defaultPalette();
    const double r = sumR / sumWeight;
    const double g = sumG / sumWeight;
    const double b = sumB / sumWeight;
    const Hsb hsb = toHsb(r, g, b);
    const double saturation = std::min(1.0, hsb.saturation * 1.2);
    // The first two colours are darkened versions of the mean: brightness 0.5 gives 0.3 and 0.15,
    // with 0.05 as the floor. The third starts from the mean without the saturation boost.
    return {fromHsb(hsb.hue, saturation, std::max(0.05, hsb.brightness * 0.6)),
            fromHsb(hsb.hue, saturation, std::max(0.05, hsb.brightness * 0.3)), adjustColorForLightMode(r, g, b)};
}

QList<QColor> extractSwatches(const QImage &image, int maxCount)
{
    const QImage pixels = sample(image, 24);
    if (pixels.isNull() || maxCount <= 0)
        return {};
    struct Bucket
    {
        double weight = 0;
        double r = 0;
        double g = 0;
        double b = 0;
    };
    std::array<Bucket, 12> buckets{};
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar *row = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const double r = row[4 * x] / 255.0;
            const double g = row[4 * x + 1] / 255.0;
            const double b = row[4 * x + 2] / 255.0;
            const double max = std::max({r, g, b});
            const double min = std::min({r, g, b});
            if (!(max > 0.12 && max < 0.97))
                continue;
            const double saturation = (max - min) / max;
            // Greys have no meaningful hue. Dropping them also keeps d above zero for the
            // divisions that follow.
            if (!(saturation > 0.18))
                continue;
            const double d = max - min;
            double hue;
            // Standard hue formula in degrees, by dominant channel. fmod keeps the sign, so reds
            // leaning to blue come out negative: (0.8, 0.2, 0.35) gives -15, which wraps to 345
            // and lands in bucket 11.
            if (max == r)
                hue = 60.0 * std::fmod((g - b) / d, 6.0);
            else if (max == g)
                hue = 60.0 * ((b - r) / d + 2.0);
            else
                hue = 60.0 * ((r - g) / d + 4.0);
            if (hue < 0)
                hue += 360.0;
            // Each bucket spans 30 degrees; the cap keeps a hue of exactly 360 inside the array.
            const int index = std::min(11, int(std::floor(hue / 360.0 * 12.0)));
            const double weight = max * saturation;
            Bucket &bucket = buckets[std::size_t(index)];
            bucket.weight += weight;
            bucket.r += r * weight;
            bucket.g += g * weight;
            bucket.b += b * weight;
        }
    }
    std::vector<std::pair<double, QColor>> swatches;
    for (const Bucket &bucket : buckets) {
        if (!(bucket.weight > 0))
            continue;
        const Hsb hsb = toHsb(bucket.r / bucket.weight, bucket.g / bucket.weight, bucket.b / bucket.weight);
        // Brightness is held between 0.55 and 0.9, so even a dark group gives a visible colour:
        // 0.4 becomes 0.44 and is raised to 0.55.
        swatches.emplace_back(bucket.weight, fromHsb(hsb.hue, std::min(1.0, hsb.saturation * 1.35),
                                                     std::max(0.55, std::min(0.9, hsb.brightness * 1.1))));
    }
    // Heaviest group first. Equal weights keep their hue order, so the same image gives the same
    // list.
    std::stable_sort(swatches.begin(), swatches.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QColor> colours;
    for (std::size_t i = 0; i < swatches.size() && int(i) < maxCount; ++i)
        colours.append(swatches[i].second);
    return colours;
}

} // namespace tamro::ColorExtractor
