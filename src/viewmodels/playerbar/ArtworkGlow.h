#pragma once

// The soft coloured halo behind the bar's artwork: its look per colour
// scheme and size, the image processing (saturation, brightness, rounded
// clip and blur, once per identity on a quarter-size copy), the load that
// tries the candidate images in order, and the item that draws the result.

#include "async/Clock.h"
#include "async/KeyedTask.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class ImageSource;

struct ArtworkGlowStyle
{
    double saturation = 1;
    double brightness = 0;
    double scale = 1;
    double blurRadius = 0;
    double opacity = 0;

    static constexpr int fadeOutMs = 160;
    static constexpr int fadeInMs = 220;

    static ArtworkGlowStyle forArtwork(double width, double height, bool dark);
};

struct ArtworkGlowProcessing
{
    // The processed glow of `source` for artwork `drawnSize` points with
    // `cornerRadius`, at a quarter of its drawn size in device pixels, the
    // blur's spread included around it. `margin` receives that spread in
    // points on every side.
    static QImage process(const QImage &source, QSizeF drawnSize, double cornerRadius, double devicePixelRatio,
                          bool dark, double *margin = nullptr);
    // Saturation (luminance-preserving, Rec. 709 weights) and an added
    // brightness, in place, on an ARGB32 image.
    static void adjustColours(QImage &image, double saturation, double brightness);
    // A Gaussian blur of standard deviation `sigma` pixels, in place, on a
    // premultiplied image.
    static void blur(QImage &image, double sigma);
};

class ArtworkGlowLoader : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QList<QUrl> sources READ sources WRITE setSources NOTIFY sourcesChanged)
    // Absent (null or undefined in QML): the identity "none".
    Q_PROPERTY(QVariant identity READ identityVariant WRITE setIdentityVariant NOTIFY identityChanged)
    Q_PROPERTY(QSizeF targetSize READ targetSize WRITE setTargetSize NOTIFY sourcesChanged)
    Q_PROPERTY(double artworkWidth READ artworkWidth WRITE setArtworkWidth NOTIFY styleChanged)
    Q_PROPERTY(double artworkHeight READ artworkHeight WRITE setArtworkHeight NOTIFY styleChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY styleChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY styleChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY styleChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(bool glowVisible READ glowVisible NOTIFY visibilityChanged)
    Q_PROPERTY(int fadeMs READ fadeMs NOTIFY visibilityChanged)
    Q_PROPERTY(double glowScale READ glowScale NOTIFY styleChanged)
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY styleChanged)
    Q_PROPERTY(double glowOpacity READ glowOpacity NOTIFY styleChanged)
    Q_PROPERTY(double margin READ margin NOTIFY imageChanged)

public:
    explicit ArtworkGlowLoader(QObject *parent = nullptr);
    ~ArtworkGlowLoader() override;

    // Where every loader loads from and waits on; unset: the shared image
    // cache and the system clock.
    static void setImageSource(ImageSource *source);
    static void setClock(Clock *clock);

    QList<QUrl> sources() const { return m_sources; }
    void setSources(const QList<QUrl> &sources);
    std::optional<QString> identity() const { return m_identity; }
    void setIdentity(const std::optional<QString> &identity);
    QSizeF targetSize() const { return m_targetSize; }
    void setTargetSize(QSizeF size);
    double artworkWidth() const { return m_width; }
    void setArtworkWidth(double width);
    double artworkHeight() const { return m_height; }
    void setArtworkHeight(double height);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double devicePixelRatio() const { return m_dpr; }
    void setDevicePixelRatio(double ratio);
    bool dark() const { return m_dark; }
    void setDark(bool on);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);

    bool hasImage() const { return !m_loaded.isNull(); }
    bool glowVisible() const { return m_visible; }
    int fadeMs() const { return m_fadeMs; }
    double glowScale() const { return style().scale; }
    double blurRadius() const { return style().blurRadius; }
    double glowOpacity() const { return style().opacity; }
    double margin() const { return m_margin; }
    // The loaded image as the cache gave it, and the processed glow.
    QImage loadedImage() const { return m_loaded; }
    QImage processedImage() const { return m_processed; }
    int processCount() const { return m_processCount; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void sourcesChanged();
    void identityChanged();
    void styleChanged();
    void reduceMotionChanged();
    void imageChanged();
    void visibilityChanged();

private:
    ArtworkGlowStyle style() const;
    QVariant identityVariant() const;
    void setIdentityVariant(const QVariant &value);
    void restart();
    Task<void> load(QString key);
    void setVisible(bool on, int fadeMs);
    void setLoaded(const QImage &image);
    void reprocess();

    QList<QUrl> m_sources;
    std::optional<QString> m_identity;
    QSizeF m_targetSize;
    double m_width = 0;
    double m_height = 0;
    double m_cornerRadius = 0;
    double m_dpr = 1;
    bool m_dark = true;
    bool m_reduceMotion = false;
    bool m_complete = true;

    QImage m_loaded;
    QImage m_processed;
    double m_margin = 0;
    int m_processCount = 0;
    bool m_visible = false;
    int m_fadeMs = 0;
    KeyedTask<QString> m_task;
};

// Draws a loader's processed glow over its own bounds.
class ArtworkGlowImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamro::ArtworkGlowLoader *loader READ loader WRITE setLoader NOTIFY loaderChanged)
public:
    explicit ArtworkGlowImage(QQuickItem *parent = nullptr);

    ArtworkGlowLoader *loader() const { return m_loader; }
    void setLoader(ArtworkGlowLoader *loader);

signals:
    void loaderChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QPointer<ArtworkGlowLoader> m_loader;
    QMetaObject::Connection m_connection;
    bool m_textureDirty = true;
};

} // namespace tamro
