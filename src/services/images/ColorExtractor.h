#pragma once

#include <QColor>
#include <QImage>
#include <QList>

namespace tamro {

// The colours of one decoded artwork. Pure functions, callable from any
// thread. Samples come from a smooth (area-averaging) downscale of the whole
// image in premultiplied RGBA, so transparent areas read as dark; colours are
// taken as they are stored (no colour-space conversion).
namespace ColorExtractor {

struct ColorPalette
{
    QColor primary;   // the average colour, more saturated, at 60 % brightness
    QColor secondary; // the same at 30 % brightness
    QColor lightTint; // pale and bright, for the light appearance

    friend bool operator==(const ColorPalette &, const ColorPalette &) = default;
};

// The app's accent colour (Theme.accent in the views).
QColor themeAccent();
// Greys 0.15 and 0.08, and the accent at 0.3.
const ColorPalette &defaultPalette();

// The default palette when the image is null or has no pixel that is
// neither near-black nor near-white.
ColorPalette extractPalette(const QImage &image);

// Up to `maxCount` vivid colours, most dominant first, from twelve 30° hue
// buckets of a 24 x 24 sample; empty when no pixel is vivid enough.
QList<QColor> extractSwatches(const QImage &image, int maxCount);

// The image smooth-scaled to `side` x `side`, as premultiplied RGBA bytes.
QImage sample(const QImage &image, int side);

} // namespace ColorExtractor

} // namespace tamro
