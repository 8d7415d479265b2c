/*
 * Turns a video's pictures into blurred layers of soft colour blobs. load fetches the images, has
 * their colours extracted on the background executor and stores the result in State, tagged with
 * the video it belongs to. The State methods compare that tag with the video being shown, so
 * colours of a previous video are replaced by defaults until the new load has written its own.
 * renderFrames gives the colour lists, crossFade picks which two of them to blend from the list
 * count, and paintLayer draws one list. Apart from load, which writes State, and blur, which works
 * in place, the functions depend on their arguments alone.
 */
#include "services/images/AmbientBackdrop.h"

#include "async/BackgroundExecutor.h"
#include "services/images/ImageSource.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamro::AmbientBackdrop {

namespace backdrop_detail {

struct ThumbnailColours
{
    ColorExtractor::ColorPalette palette;
    QList<QColor> swatches;
};

// The lambda captures the image by value, so the background job holds its own reference to the
// pixels after this call has returned. Both extractions share one job, so palette and swatches
// arrive together.
Task<ThumbnailColours> thumbnailColours(QImage image)
{
    return runInBackground<ThumbnailColours>(defaultBackgroundExecutor(), [image] {
        return ThumbnailColours{ColorExtractor::extractPalette(image), ColorExtractor::extractSwatches(image, 5)};
    });
}

Task<QList<QColor>> swatches(QImage image)
{
    return runInBackground<QList<QColor>>(defaultBackgroundExecutor(), [image] { return ColorExtractor::extractSwatches(image, 5); });
}

// Box widths whose three passes approximate a gaussian of `sigma`.
std::array<int, 3> boxesForGauss(double sigma)
{
    // Width of the single box size that would match sigma if three equal passes could hit it
    // exactly. It is rarely an odd integer, so the passes mix the odd widths on either side of it.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    // Only odd widths have a centre pixel; blur turns each one into a radius with (box - 1) / 2.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // Number of passes that use the narrower box, chosen so that the summed variance comes closest
    // to sigma squared. For sigma 11.5, ideal is about 23.02, lower is 23 and m is round(285 / 96)
    // = 3, so all three boxes are 23 wide.
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[std::size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box pass along a line of `count` pixels `stride` apart, edges clamped.
void boxLine(const quint32 *source, quint32 *target, int count, int stride, int radius)
{
    if (count <= 0)
        return;
    const int width = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    auto add = [&](quint32 pixel, int sign) {
        sums[0] += sign * int(pixel & 0xff);
        sums[1] += sign * int((pixel >> 8) & 0xff);
        sums[2] += sign * int((pixel >> 16) & 0xff);
        sums[3] += sign * int(pixel >> 24);
    };
    // Positions beyond either end repeat the edge pixel. The window therefore always holds exactly
    // `width` samples and the divisor stays constant.
    auto at = [&](int i) { return source[std::size_t(std::clamp(i, 0, count - 1)) * std::size_t(stride)]; };
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    for (int i = 0; i < count; ++i) {
        // Adding width / 2 rounds to nearest instead of down. With radius 1 and channel values 10,
        // 20, 30 the first window is 10 + 10 + 20 = 40, giving (40 + 1) / 3 = 13.
        target[std::size_t(i) * std::size_t(stride)] = quint32((sums[0] + width / 2) / width)
                                                       | quint32((sums[1] + width / 2) / width) << 8
                                                       | quint32((sums[2] + width / 2) / width) << 16
                                                       | quint32((sums[3] + width / 2) / width) << 24;
        // Slides the window to i + 1, which is why it follows the write for i.
        add(at(i + radius + 1), 1);
        add(at(i - radius), -1);
    }
}

} // namespace backdrop_detail

using namespace backdrop_detail;

QString displayName(AmbientBackdropStyle style)
{
    switch (style) {
    case AmbientBackdropStyle::off:
        return QCoreApplication::translate("AmbientBackdropStyle", "Off");
    case AmbientBackdropStyle::soft:
        return QCoreApplication::translate("AmbientBackdropStyle", "Soft");
    case AmbientBackdropStyle::glow:
        return QCoreApplication::translate("AmbientBackdropStyle", "Glow");
    case AmbientBackdropStyle::live:
        return QCoreApplication::translate("AmbientBackdropStyle", "Live (follows video)");
    }
    // Reached only by a value outside the four cases above.
    return {};
}

AmbientBackdropStyle effectiveStyle(AmbientBackdropStyle style, bool reduceMotion, bool lowPowerMode)
{
    if (style == AmbientBackdropStyle::live && (reduceMotion || lowPowerMode))
        return AmbientBackdropStyle::soft;
    return style;
}

QString loadKey(const std::optional<QString> &videoId, AmbientBackdropStyle effective, bool hasStoryboardSpec)
{
    // The storyboard flag counts in live style only, so a descriptor that turns up while another
    // style is in effect leaves the key unchanged.
    const bool live = effective == AmbientBackdropStyle::live && hasStoryboardSpec;
    return videoId.value_or(QStringLiteral("-")) + QLatin1Char('|') + tamro::rawValue(effective) + QLatin1Char('|')
           + (live ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QUrl> fallbackThumbnailURL(const std::optional<QString> &videoId, const ArtworkHosts &hosts)
{
    if (!videoId || videoId->isEmpty())
        return std::nullopt;
    const QUrl url = hosts.imageUrl(QStringLiteral("/vi/%1/mqdefault.jpg").arg(*videoId));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

double driftTime(double wallMilliseconds)
{
    // The offset is 1 January 2001 in Unix seconds, so the input must be Unix milliseconds:
    // 978307260000 gives 60.
    return wallMilliseconds / 1000.0 - 978'307'200.0;
}

CrossFade crossFade(int frameCount, std::optional<double> liveFraction, bool reduceMotion)
{
    if (frameCount < 2 || reduceMotion)
        return {};
    const double fraction = liveFraction && std::isfinite(*liveFraction) ? *liveFraction : 0.0;
    // Spreads the fraction over the gaps between frames. Five frames at 0.6 give p = 2.4: frame 2
    // below, frame 3 above at 0.4. At 1.0, p is 4 and both indices are the last frame with
    // fraction 0.
    const double p = (frameCount - 1) * fraction;
    const double floored = std::floor(p);
    const int i = floored <= 0 ? 0 : int(std::min(floored, double(frameCount - 1)));
    const int j = std::min(i + 1, frameCount - 1);
    return {i, j, p - i, false};
}

const std::array<BlobLayout, maximumBlobs> &blobLayouts()
{
    // x and y are fractions of the picture's sides. period divides seconds inside a sine, so a
    // full sideways swing takes 2π times as long, about 119 s for the first blob. The differing
    // periods and phases keep the blobs from moving in step.
    static const std::array<BlobLayout, maximumBlobs> layouts{{
        {0.28, 0.24, 19, 0},
        {0.74, 0.2, 23, 1.7},
        {0.18, 0.58, 29, 3.1},
        {0.82, 0.64, 31, 4.6},
        {0.5, 0.42, 37, 5.9},
    }};
    return layouts;
}

QPointF blobCentre(int index, QSizeF size, std::optional<double> timeSeconds)
{
    const BlobLayout &blob = blobLayouts()[std::size_t(std::clamp(index, 0, maximumBlobs - 1))];
    double dx = 0;
    double dy = 0;
    if (timeSeconds) {
        const double t = *timeSeconds;
        // The drift stays within 12% of the width and 10% of the height around the resting place.
        // In a 400 x 300 picture blob 0 rests at (112, 72) and moves at most 48 sideways and 30 up
        // or down.
        dx = std::sin(t / blob.period + blob.phase) * 0.12 * size.width();
        dy = std::cos(t / (blob.period + 6) + blob.phase) * 0.1 * size.height();
    }
    return {blob.x * size.width() + dx, blob.y * size.height() + dy};
}

double blobOpacity(double intensity, bool dark)
{
    return intensity * (dark ? 0.55 : 0.3);
}

double baseIntensity(AmbientBackdropStyle effective)
{
    return effective == AmbientBackdropStyle::soft ? 0.7 : 1.0;
}

QSize sanitizedSize(QSizeF size)
{
    const auto side = [](double value) {
        // The range test comes before the cast because converting a NaN or an oversized double to
        // int is undefined. Sides between 0 and 1 truncate to 0 as well.
        if (!std::isfinite(value) || value <= 0 || value > 100'000)
            return 0;
        return int(value);
    };
    return {side(size.width()), side(size.height())};
}

void blur(QImage &image, double sigma)
{
    // Written as a negation so that a NaN sigma also leaves the image untouched.
    if (image.isNull() || !(sigma > 0))
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Row step in pixels, valid because the format is now 32 bits per pixel; taken after the
    // conversion, which may change the row length.
    const int stride = int(image.bytesPerLine() / 4);
    std::vector<quint32> scratch(std::size_t(stride) * std::size_t(h));
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    for (int box : boxesForGauss(sigma)) {
        const int radius = (box - 1) / 2;
        // Rows go from pixels to scratch and columns from scratch back to pixels, so each round
        // ends with its result in the image, ready for the next box.
        for (int y = 0; y < h; ++y)
            boxLine(pixels + std::size_t(y) * stride, scratch.data() + std::size_t(y) * stride, w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxLine(scratch.data() + x, pixels + x, h, stride, radius);
    }
}

QImage paintLayer(const QList<QColor> &colors, QSizeF size, std::optional<double> timeSeconds, bool dark,
                  double intensity)
{
    const QSize points = sanitizedSize(size);
    // Rounds up and keeps at least one pixel: 401 points become 101 pixels, and an empty size
    // still yields a valid transparent 1 x 1 picture.
    const QSize pixels(std::max(1, (points.width() + pictureScale - 1) / pictureScale),
                       std::max(1, (points.height() + pictureScale - 1) / pictureScale));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (points.isEmpty())
        return picture;
    const double opacity = blobOpacity(intensity, dark);
    const double scale = 1.0 / pictureScale;
    const double radius = points.width() / 2.0 * scale;
    {
        // The inner scope ends the painter before blur writes to the pixels directly.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(dark ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < std::min<qsizetype>(colors.size(), maximumBlobs); ++k) {
            const QPointF centre = blobCentre(k, QSizeF(points), timeSeconds) * scale;
            QColor inner = colors.at(k);
            inner.setAlphaF(float(opacity * inner.alphaF()));
            QColor outer = colors.at(k);
            // The gradient reaches zero alpha at the radius and stays there beyond it, so the
            // corners of the square drawn below remain empty.
            outer.setAlpha(0);
            QRadialGradient gradient(centre, radius);
            gradient.setColorAt(0, inner);
            gradient.setColorAt(1, outer);
            painter.setBrush(gradient);
            painter.drawRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
        }
    }
    blur(picture, blurRadius * scale);
    return picture;
}

bool State::colorsAreCurrent(const std::optional<QString> &videoId) const
{
    // Two absent ids also match, so a fresh State counts as current when there is no video; its
    // palette is the default one anyway.
    return loadedVideoId == videoId;
}

// Never returns an empty list: without usable swatches it gives two palette colours.
QList<QColor> State::fallbackColors(const std::optional<QString> &videoId) const
{
    const bool current = colorsAreCurrent(videoId);
    if (current && !thumbnailSwatches.isEmpty())
        return thumbnailSwatches;
    const ColorExtractor::ColorPalette &source = current ? palette : ColorExtractor::defaultPalette();
    return {source.primary, source.secondary};
}

QList<QList<QColor>> State::renderFrames(const std::optional<QString> &videoId, AmbientBackdropStyle effective) const
{
    if (effective == AmbientBackdropStyle::live && colorsAreCurrent(videoId) && !frameSwatches.isEmpty())
        return frameSwatches;
    return {fallbackColors(videoId)};
}

QColor State::flatTint(const std::optional<QString> &videoId) const
{
    return colorsAreCurrent(videoId) ? palette.primary : ColorExtractor::defaultPalette().primary;
}

// input is taken by value because the coroutine still reads it after suspending. source is used
// after suspensions too, so it must stay alive as long as state.
Task<void> load(LoadInput input, ImageSource *source, State *state)
{
    if (input.effective == AmbientBackdropStyle::off)
        co_return;
    std::optional<ThumbnailColours> colours;
    const std::optional<QUrl> thumbnail = input.thumbnailURL ? input.thumbnailURL : fallbackThumbnailURL(input.videoId, input.hosts);
    if (thumbnail) {
        const QImage image = co_await source->image(*thumbnail, QSizeF(1280, 720));
        if (!image.isNull())
            colours = co_await thumbnailColours(image);
    }
    if (isCancelled())
        co_return;
    // Must be read before loadedVideoId is overwritten below. On a reload of the same video the
    // old frame colours stay visible until new ones replace them.
    const bool sameVideo = state->loadedVideoId == input.videoId;
    state->palette = colours ? colours->palette : ColorExtractor::defaultPalette();
    state->thumbnailSwatches = colours ? colours->swatches : QList<QColor>();
    if (!sameVideo)
        state->frameSwatches.clear();
    state->loadedVideoId = input.videoId;

    if (input.effective != AmbientBackdropStyle::live) {
        state->frameSwatches.clear();
        co_return;
    }
    // A spec that doesn't parse, or a sheet that yields no swatches, falls through to the stills
    // below.
    if (input.storyboardSpec) {
        if (const auto sheet = StoryboardSheet::parse(*input.storyboardSpec, input.hosts)) {
            const auto frames = co_await loadStoryboardSwatches(*sheet, source);
            if (frames && !frames->isEmpty()) {
                if (isCancelled())
                    co_return;
                state->frameSwatches = *frames;
                co_return;
            }
        }
    }
    const QList<QUrl> urls = storyboardFrameURLs(input.videoId, input.hosts);
    // Stills without an image or without swatches are dropped and the rest keep their order. If
    // none remain, renderFrames falls back to the thumbnail's colours.
    QList<QList<QColor>> kept;
    for (const QUrl &url : urls) {
        const QImage image = co_await source->image(url, QSizeF(320, 180));
        if (image.isNull())
            continue;
        const QList<QColor> found = co_await swatches(image);
        if (!found.isEmpty())
            kept.append(found);
    }
    if (isCancelled())
        co_return;
    state->frameSwatches = kept;
}

} // namespace tamro::AmbientBackdrop
