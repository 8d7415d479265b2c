/*
 * Turns an artwork image into a blurred, colour-boosted halo and draws it in the Qt Quick scene. A
 * change of identity starts a coroutine that fades out the old glow, tries the source URLs in
 * order and stores the first image that loads. That image is kept unprocessed, so a change of
 * size, corner radius, pixel ratio or colour scheme runs the processing again without another
 * load. The result is announced by a signal, on which the drawing item marks its texture dirty and
 * uploads a new one at its next paint.
 */
#include "ArtworkGlow.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "services/images/ImageCache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tamro {

namespace {

// Null selects the default. These are plain pointers shared by all loaders, so an object set here
// must outlive its use.
ImageSource *g_glowImageSource = nullptr;
Clock *g_glowClock = nullptr;

ImageSource &glowImageSource()
{
    return g_glowImageSource ? *g_glowImageSource : *ImageCache::shared();
}

Clock &glowClock()
{
    return g_glowClock ? *g_glowClock : Clock::system();
}

double finitePositive(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// The part of `image` that covers `target` when scaled to fill it.
QRect coverRect(QSize image, QSizeF target)
{
    if (image.isEmpty() || target.isEmpty())
        return QRect(QPoint(0, 0), image);
    // The larger ratio makes the image fill both directions; the excess is cut equally from two
    // sides. For a 200x100 image and a 50x50 target the scale is max(0.25, 0.5) = 0.5, so 100x100
    // source pixels are kept, starting at (50, 0).
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    // Aligning rounds outwards to whole pixels, which can pass the image's edge, so the result is
    // cut back to the image.
    return QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown)
        .toAlignedRect()
        .intersected(QRect(QPoint(0, 0), image));
}

// SSE code that runs while the upper halves of the vector registers are
// left dirty (AVX code elsewhere in the process that never cleared them)
// pays a merge on every instruction, several times its cost on recent
// x86 cores. Clearing them first costs one instruction.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperAvx()
{
    // Kept in its own function because the target attribute enables AVX just here; the rest of the
    // file needs no AVX support.
    _mm256_zeroupper();
}
void clearVectorUpperHalves()
{
    // The processor is asked once. Without AVX the instruction would be illegal, so it is skipped.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        clearUpperAvx();
}
#else
void clearVectorUpperHalves() { }
#endif

std::vector<float> gaussianKernel(double sigma)
{
    // Three deviations on both sides hold nearly all of the curve: sigma 3.5 gives ceil(10.5) =
    // 11, so 23 weights. Sigma must be positive, since it is a divisor below; blur() returns early
    // otherwise.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = float(w);
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so the blur does not change the
    // brightness of an even area.
    for (float &w : kernel)
        w = float(w / sum);
    return kernel;
}

} // namespace

ArtworkGlowStyle ArtworkGlowStyle::forArtwork(double width, double height, bool dark)
{
    const double w = finitePositive(width);
    const double h = finitePositive(height);
    ArtworkGlowStyle style;
    style.saturation = dark ? 1.85 : 2.05;
    style.brightness = dark ? 0.0 : 0.04;
    // Square artwork takes the larger scale, as the comparison is strict.
    style.scale = w > h ? 1.16 : 1.22;
    // The radius grows with the longer side up to a cap: 30 points give 5.4, while 48 would give
    // 8.64 and are held at 7.
    style.blurRadius = std::min(7.0, 0.18 * std::max(w, h));
    style.opacity = dark ? 0.4 : 0.5;
    return style;
}

void ArtworkGlowProcessing::adjustColours(QImage &image, double saturation, double brightness)
{
    // The arithmetic needs straight colours. In premultiplied ones the added brightness would
    // weigh more on translucent pixels and could lift a channel above its alpha.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const float s = float(saturation);
    const float b = float(brightness * 255.0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const float r = float(qRed(p));
            const float g = float(qGreen(p));
            const float bl = float(qBlue(p));
            const float lum = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
            // Moves a channel away from the pixel's luminance by the factor s, then adds the
            // brightness. With s = 1.85 and b = 0, the colour (200, 100, 100) has luminance
            // 121.26; red reaches 266.9 and is clamped to 255, green and blue drop to 82.
            auto channel = [&](float c) { return int(std::lround(std::clamp(lum + s * (c - lum) + b, 0.0f, 255.0f))); };
            line[x] = qRgba(channel(r), channel(g), channel(bl), qAlpha(p));
        }
    }
}

void ArtworkGlowProcessing::blur(QImage &image, double sigma)
{
    // Written as a negation so that a NaN sigma also returns here.
    if (!(sigma > 0) || image.isNull())
        return;
    // Averaging premultiplied values weights each colour by its alpha, so transparent pixels do
    // not darken the halo's edge.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = gaussianKernel(sigma);
    clearVectorUpperHalves();
    const int radius = int(kernel.size() / 2);
    const int w = image.width();
    const int h = image.height();
    // One pixel's four channels in one vector register.
    using Pixel = float __attribute__((vector_size(16)));
    // A 2D Gaussian splits into a horizontal and a vertical pass, which costs two kernel lengths
    // per pixel instead of their product. The values stay floats between the passes, so rounding
    // happens once, at the end.
    std::vector<Pixel> planes(size_t(w) * h);
    std::vector<Pixel> pass(planes.size());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        Pixel *row = &planes[size_t(y) * w];
        for (int x = 0; x < w; ++x)
            row[x] = Pixel{float(qRed(line[x])), float(qGreen(line[x])), float(qBlue(line[x])), float(qAlpha(line[x]))};
    }
    // Pixels beyond the edge are transparent: the halo fades into nothing.
    // Each pass adds one tap at a time over a whole row, so a pixel's sum
    // keeps its taps' order while neighbouring pixels add independently.
    for (int y = 0; y < h; ++y) {
        const Pixel *src = &planes[size_t(y) * w];
        Pixel *dst = &pass[size_t(y) * w];
        for (int k = -radius; k <= radius; ++k) {
            const float weight = kernel[size_t(k + radius)];
            // The bounds keep x + k inside the row: k = -2 starts at x = 2, and k = 3 stops before
            // w - 3. When the offset is wider than the image the range is empty.
            for (int x = std::max(0, -k), end = std::min(w, w - k); x < end; ++x)
                dst[x] += weight * src[x + k];
        }
    }
    // The first pass has finished reading planes, so it is reused as the second pass's target.
    // That pass adds to it and must start from zero.
    std::fill(planes.begin(), planes.end(), Pixel{});
    for (int y = 0; y < h; ++y) {
        Pixel *dst = &planes[size_t(y) * w];
        // The range of k is clipped so that y + k stays within the image, leaving out the
        // transparent rows beyond it.
        for (int k = std::max(-radius, -y), last = std::min(radius, h - 1 - y); k <= last; ++k) {
            const float weight = kernel[size_t(k + radius)];
            const Pixel *src = &pass[size_t(y + k) * w];
            for (int x = 0; x < w; ++x)
                dst[x] += weight * src[x];
        }
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const Pixel *row = &planes[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            // Adding 0.5 before the cut to int rounds to nearest. Colours are limited to the
            // rounded alpha, because a premultiplied channel must not exceed it.
            const int a = std::clamp(int(row[x][3] + 0.5f), 0, 255);
            line[x] = qRgba(std::clamp(int(row[x][0] + 0.5f), 0, a), std::clamp(int(row[x][1] + 0.5f), 0, a),
                            std::clamp(int(row[x][2] + 0.5f), 0, a), a);
        }
    }
}

QImage ArtworkGlowProcessing::process(const QImage &source, QSizeF drawnSize, double cornerRadius,
                                      double devicePixelRatio, bool dark, double *margin)
{
    // A zero, negative or non-finite ratio counts as 1.
    const double dpr = finitePositive(devicePixelRatio) > 0 ? devicePixelRatio : 1.0;
    const double width = finitePositive(drawnSize.width());
    const double height = finitePositive(drawnSize.height());
    if (source.isNull() || width <= 0 || height <= 0) {
        if (margin)
            *margin = 0;
        return {};
    }
    clearVectorUpperHalves();
    const ArtworkGlowStyle style = ArtworkGlowStyle::forArtwork(width, height, dark);
    // A quarter of the drawn size: the blur leaves no finer detail.
    const double pixelsPerPoint = dpr / 4;
    // Artwork of 48x48 points at ratio 2 has 0.5 pixels per point, so inner is 24x24. The blur
    // radius 7 becomes sigma 3.5, pad is 11, the canvas is 46x46 and the reported margin is 22
    // points. At least one pixel remains for tiny artwork.
    const QSize inner(std::max(1, int(std::lround(width * pixelsPerPoint))),
                      std::max(1, int(std::lround(height * pixelsPerPoint))));
    // The blur radius read as the Gaussian's standard deviation, in the
    // quarter image's pixels; the canvas leaves three deviations for the spread.
    const double sigma = style.blurRadius * pixelsPerPoint;
    // Same reach as the kernel in gaussianKernel(), so the blur is not cut off at the canvas edge.
    const int pad = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;

    // Cropping to the target's proportions first lets the scaling ignore the aspect ratio without
    // visible distortion.
    QImage art = source.copy(coverRect(source.size(), QSizeF(inner)))
                     .scaled(inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    adjustColours(art, style.saturation, style.brightness);

    // The rounded clip by coverage of each pixel's centre, antialiased over
    // one pixel, straight into the premultiplied canvas.
    QImage canvas(inner + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // Capped at half the shorter side, so opposite corners cannot overlap; a larger radius gives a
    // pill or circle.
    const double radius = std::min({finitePositive(cornerRadius) * pixelsPerPoint, inner.width() / 2.0,
                                    inner.height() / 2.0});
    for (int y = 0; y < inner.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(canvas.scanLine(y + pad)) + pad;
        const double cy = y + 0.5;
        // How far the pixel's centre lies inside the top or bottom corner band, or 0 between them;
        // dx does the same sideways.
        const double dy = std::max({radius - cy, cy - (inner.height() - radius), 0.0});
        for (int x = 0; x < inner.width(); ++x) {
            const double cx = x + 0.5;
            const double dx = std::max({radius - cx, cx - (inner.width() - radius), 0.0});
            double coverage = 1;
            // Both distances are positive just in the four corner squares. With radius 4, pixel
            // (0, 0) is 4.95 from the arc's centre and gets coverage 0, (1, 0) is 4.30 away and
            // gets 0.20, and (1, 1) is 3.54 away and gets 0.96.
            if (dx > 0 && dy > 0)
                coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
            const QRgb p = from[x];
            // The colours are still straight here, so coverage scales the alpha alone and
            // qPremultiply() then applies it to the colours.
            const int alpha = int(std::lround(qAlpha(p) * coverage));
            to[x] = qPremultiply(qRgba(qRed(p), qGreen(p), qBlue(p), alpha));
        }
    }
    blur(canvas, sigma);
    if (margin)
        *margin = pad / pixelsPerPoint;
    return canvas;
}

void ArtworkGlowLoader::setImageSource(ImageSource *source)
{
    g_glowImageSource = source;
}

void ArtworkGlowLoader::setClock(Clock *clock)
{
    g_glowClock = clock;
}

ArtworkGlowLoader::ArtworkGlowLoader(QObject *parent)
    : QObject(parent)
{
}

ArtworkGlowLoader::~ArtworkGlowLoader() = default;

void ArtworkGlowLoader::classBegin()
{
    // The flag starts out true, so a loader created from C++ works at once. For one created in QML
    // this holds back loading and processing until its initial properties are set.
    m_complete = false;
}

void ArtworkGlowLoader::componentComplete()
{
    m_complete = true;
    reprocess();
    restart();
}

void ArtworkGlowLoader::setSources(const QList<QUrl> &sources)
{
    // New sources under the same identity do not reload.
    if (sources == m_sources)
        return;
    m_sources = sources;
    emit sourcesChanged();
}

void ArtworkGlowLoader::setIdentity(const std::optional<QString> &identity)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    emit identityChanged();
    restart();
}

QVariant ArtworkGlowLoader::identityVariant() const
{
    return m_identity ? QVariant(*m_identity) : QVariant();
}

void ArtworkGlowLoader::setIdentityVariant(const QVariant &value)
{
    // QML's undefined arrives as an invalid variant and its null as a null one; both mean no
    // identity.
    setIdentity(value.isValid() && !value.isNull() ? std::optional(value.toString()) : std::nullopt);
}

void ArtworkGlowLoader::setTargetSize(QSizeF size)
{
    if (size == m_targetSize)
        return;
    // Starts no load: the size is a hint for the image source, read by the next load.
    m_targetSize = size;
    emit sourcesChanged();
}

void ArtworkGlowLoader::setArtworkWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit styleChanged();
    // Processes the already loaded image again, synchronously, within the setter.
    reprocess();
}

void ArtworkGlowLoader::setArtworkHeight(double height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit styleChanged();
    reprocess();
}

void ArtworkGlowLoader::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    emit styleChanged();
    reprocess();
}

void ArtworkGlowLoader::setDevicePixelRatio(double ratio)
{
    if (ratio == m_dpr)
        return;
    m_dpr = ratio;
    emit styleChanged();
    reprocess();
}

void ArtworkGlowLoader::setDark(bool on)
{
    if (on == m_dark)
        return;
    m_dark = on;
    emit styleChanged();
    reprocess();
}

void ArtworkGlowLoader::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}

ArtworkGlowStyle ArtworkGlowLoader::style() const
{
    return ArtworkGlowStyle::forArtwork(m_width, m_height, m_dark);
}

void ArtworkGlowLoader::restart()
{
    if (!m_complete)
        return;
    // An absent identity and the literal text "none" give the same key.
    m_task.start(m_identity.value_or(QStringLiteral("none")), [this](QString key) { return load(std::move(key)); });
}

Task<void> ArtworkGlowLoader::load(QString key)
{
    // The loader may be destroyed while the coroutine is suspended, so self is checked after a
    // wait before members are touched. The key is taken by value so that it lives in the
    // coroutine's frame.
    QPointer<ArtworkGlowLoader> self(this);
    // Fade the shown glow out first.
    if (!m_loaded.isNull() && m_visible) {
        if (m_reduceMotion) {
            setVisible(false, 0);
        } else {
            setVisible(false, ArtworkGlowStyle::fadeOutMs);
            try {
                co_await glowClock().sleep(std::chrono::milliseconds(ArtworkGlowStyle::fadeOutMs));
            } catch (const CancellationError &) {
                // Returns without touching members. A load cancelled here has already set
                // m_visible to false, so a following load skips the fade-out.
                co_return;
            }
            if (!self || isCancelled())
                co_return;
        }
    }
    // Read after the fade-out, so sources set during it are the ones tried. The copy keeps the
    // loop valid if the property changes during an await.
    const QList<QUrl> sources = m_sources;
    const std::optional<QSizeF> target = m_targetSize.isEmpty() ? std::nullopt : std::optional(m_targetSize);
    QImage loaded;
    for (const QUrl &url : sources) {
        if (isCancelled())
            co_return;
        QImage image = co_await glowImageSource().image(url, target);
        if (!self || isCancelled())
            co_return;
        // A null image means this candidate failed, and the next one is tried.
        if (!image.isNull()) {
            loaded = std::move(image);
            break;
        }
    }
    if (!sources.isEmpty() && loaded.isNull())
        qCDebug(lcUI, "No artwork glow for %s: none of %d sources loaded", qPrintable(key), int(sources.size()));
    // Also runs with a null image, which clears the previous glow. The new image is set before it
    // is made visible, so the fade-in never shows the old one.
    setLoaded(loaded);
    if (!loaded.isNull())
        setVisible(true, m_reduceMotion ? 0 : ArtworkGlowStyle::fadeInMs);
}

void ArtworkGlowLoader::setVisible(bool on, int fadeMs)
{
    if (on == m_visible && fadeMs == m_fadeMs)
        return;
    // Both values are stored before the single signal that announces them, so a handler sees the
    // new duration together with the new visibility.
    m_fadeMs = fadeMs;
    m_visible = on;
    emit visibilityChanged();
}

void ArtworkGlowLoader::setLoaded(const QImage &image)
{
    m_loaded = image;
    reprocess();
}

void ArtworkGlowLoader::reprocess()
{
    if (!m_complete)
        return;
    if (m_loaded.isNull()) {
        if (m_processed.isNull())
            return;
        m_processed = QImage();
        m_margin = 0;
    } else {
        m_processed = ArtworkGlowProcessing::process(m_loaded, QSizeF(m_width, m_height), m_cornerRadius, m_dpr,
                                                     m_dark, &m_margin);
        ++m_processCount;
    }
    emit imageChanged();
}

ArtworkGlowImage::ArtworkGlowImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Qt Quick calls updatePaintNode() just for items with this flag.
    setFlag(ItemHasContents);
}

void ArtworkGlowImage::setLoader(ArtworkGlowLoader *loader)
{
    if (loader == m_loader)
        return;
    // Without this, the previous loader would go on marking this item's texture dirty.
    disconnect(m_connection);
    m_loader = loader;
    if (m_loader) {
        m_connection = connect(m_loader, &ArtworkGlowLoader::imageChanged, this, [this] {
            m_textureDirty = true;
            update();
        });
    }
    m_textureDirty = true;
    emit loaderChanged();
    update();
}

// May run on the render thread, but Qt blocks the GUI thread meanwhile, so the loader can be read
// here. The returned node replaces the one passed in, so a node no longer wanted is deleted and
// null returned.
QSGNode *ArtworkGlowImage::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    const QImage image = m_loader ? m_loader->processedImage() : QImage();
    if (image.isNull() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    auto *imageNode = static_cast<QSGImageNode *>(node);
    if (!imageNode) {
        imageNode = window()->createImageNode();
        // The node deletes its texture when it is given another one or is itself destroyed.
        imageNode->setOwnsTexture(true);
        imageNode->setFiltering(QSGTexture::Linear);
        // A fresh node has no texture, so one is needed even if the image has not changed.
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        imageNode->setTexture(window()->createTextureFromImage(image));
        m_textureDirty = false;
    }
    // The small texture is stretched over the whole item, so resizing the item alone needs no new
    // upload.
    imageNode->setRect(QRectF(0, 0, width(), height()));
    return imageNode;
}

} // namespace tamro
