#include "ArtworkGlow.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "services/images/ImageCache.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamro {

namespace {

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
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown)
        .toAlignedRect()
        .intersected(QRect(QPoint(0, 0), image));
}

std::vector<float> gaussianKernel(double sigma)
{
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = float(w);
        sum += w;
    }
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
    style.scale = w > h ? 1.16 : 1.22;
    style.blurRadius = std::min(7.0, 0.18 * std::max(w, h));
    style.opacity = dark ? 0.4 : 0.5;
    return style;
}

void ArtworkGlowProcessing::adjustColours(QImage &image, double saturation, double brightness)
{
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
            auto channel = [&](float c) { return int(std::lround(std::clamp(lum + s * (c - lum) + b, 0.0f, 255.0f))); };
            line[x] = qRgba(channel(r), channel(g), channel(bl), qAlpha(p));
        }
    }
}

void ArtworkGlowProcessing::blur(QImage &image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> kernel = gaussianKernel(sigma);
    const int radius = int(kernel.size() / 2);
    const int w = image.width();
    const int h = image.height();
    std::vector<float> planes(size_t(w) * h * 4);
    std::vector<float> pass(planes.size());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float *px = &planes[(size_t(y) * w + x) * 4];
            px[0] = float(qRed(line[x]));
            px[1] = float(qGreen(line[x]));
            px[2] = float(qBlue(line[x]));
            px[3] = float(qAlpha(line[x]));
        }
    }
    // Pixels beyond the edge are transparent: the halo fades into nothing.
    auto run = [&](const std::vector<float> &from, std::vector<float> &to, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = horizontal ? x + k : x;
                    const int sy = horizontal ? y : y + k;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    const float weight = kernel[k + radius];
                    const float *src = &from[(size_t(sy) * w + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        acc[c] += weight * src[c];
                }
                std::copy(acc, acc + 4, &to[(size_t(y) * w + x) * 4]);
            }
        }
    };
    run(planes, pass, true);
    run(pass, planes, false);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float *px = &planes[(size_t(y) * w + x) * 4];
            const int a = std::clamp(int(std::lround(px[3])), 0, 255);
            auto c = [a](float v) { return std::clamp(int(std::lround(v)), 0, a); };
            line[x] = qRgba(c(px[0]), c(px[1]), c(px[2]), a);
        }
    }
}

QImage ArtworkGlowProcessing::process(const QImage &source, QSizeF drawnSize, double cornerRadius,
                                      double devicePixelRatio, bool dark, double *margin)
{
    const double dpr = finitePositive(devicePixelRatio) > 0 ? devicePixelRatio : 1.0;
    const double width = finitePositive(drawnSize.width());
    const double height = finitePositive(drawnSize.height());
    if (source.isNull() || width <= 0 || height <= 0) {
        if (margin)
            *margin = 0;
        return {};
    }
    const ArtworkGlowStyle style = ArtworkGlowStyle::forArtwork(width, height, dark);
    // A quarter of the drawn size: the blur leaves no finer detail.
    const double pixelsPerPoint = dpr / 4;
    const QSize inner(std::max(1, int(std::lround(width * pixelsPerPoint))),
                      std::max(1, int(std::lround(height * pixelsPerPoint))));
    // The blur radius read as the Gaussian's standard deviation, in the
    // quarter image's pixels; the canvas leaves three deviations for the spread.
    const double sigma = style.blurRadius * pixelsPerPoint;
    const int pad = sigma > 0 ? int(std::ceil(3 * sigma)) : 0;

    QImage art = source.copy(coverRect(source.size(), QSizeF(inner)))
                     .scaled(inner, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    adjustColours(art, style.saturation, style.brightness);

    QImage canvas(inner + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        const double radius = finitePositive(cornerRadius) * pixelsPerPoint;
        clip.addRoundedRect(QRectF(pad, pad, inner.width(), inner.height()), radius, radius);
        painter.setClipPath(clip);
        painter.drawImage(QPoint(pad, pad), art);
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
    setIdentity(value.isValid() && !value.isNull() ? std::optional(value.toString()) : std::nullopt);
}

void ArtworkGlowLoader::setTargetSize(QSizeF size)
{
    if (size == m_targetSize)
        return;
    m_targetSize = size;
    emit sourcesChanged();
}

void ArtworkGlowLoader::setArtworkWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit styleChanged();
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
    m_task.start(m_identity.value_or(QStringLiteral("none")), [this](QString key) { return load(std::move(key)); });
}

Task<void> ArtworkGlowLoader::load(QString key)
{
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
                co_return;
            }
            if (!self || isCancelled())
                co_return;
        }
    }
    const QList<QUrl> sources = m_sources;
    const std::optional<QSizeF> target = m_targetSize.isEmpty() ? std::nullopt : std::optional(m_targetSize);
    QImage loaded;
    for (const QUrl &url : sources) {
        if (isCancelled())
            co_return;
        QImage image = co_await glowImageSource().image(url, target);
        if (!self || isCancelled())
            co_return;
        if (!image.isNull()) {
            loaded = std::move(image);
            break;
        }
    }
    if (!sources.isEmpty() && loaded.isNull())
        qCDebug(lcUI, "No artwork glow for %s: none of %d sources loaded", qPrintable(key), int(sources.size()));
    setLoaded(loaded);
    if (!loaded.isNull())
        setVisible(true, m_reduceMotion ? 0 : ArtworkGlowStyle::fadeInMs);
}

void ArtworkGlowLoader::setVisible(bool on, int fadeMs)
{
    if (on == m_visible && fadeMs == m_fadeMs)
        return;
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
    setFlag(ItemHasContents);
}

void ArtworkGlowImage::setLoader(ArtworkGlowLoader *loader)
{
    if (loader == m_loader)
        return;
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
        imageNode->setOwnsTexture(true);
        imageNode->setFiltering(QSGTexture::Linear);
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        imageNode->setTexture(window()->createTextureFromImage(image));
        m_textureDirty = false;
    }
    imageNode->setRect(QRectF(0, 0, width(), height()));
    return imageNode;
}

} // namespace tamro
