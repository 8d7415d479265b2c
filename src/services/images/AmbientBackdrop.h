#pragma once

#include "async/Task.h"
#include "models/Appearance.h"
#include "services/images/ColorExtractor.h"
#include "services/images/Storyboard.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace tamro {

class ImageSource;

namespace AmbientBackdrop {

// The style's name in the settings, localised through the app's translations
// (the style itself, its raw values and its order are the settings model's).
QString displayName(AmbientBackdropStyle style);

// Live falls back to soft under reduce motion or low power.
AmbientBackdropStyle effectiveStyle(AmbientBackdropStyle style, bool reduceMotion, bool lowPowerMode);
// A change restarts the load: video, effective style, or (live only) the
// presence of a storyboard descriptor.
QString loadKey(const std::optional<QString> &videoId, AmbientBackdropStyle effective, bool hasStoryboardSpec);
std::optional<QUrl> fallbackThumbnailURL(const std::optional<QString> &videoId, const ArtworkHosts &hosts = {});

// Seconds since 1 January 2001 UTC, the drift's time base.
double driftTime(double wallMilliseconds);

// Which frames' layers are drawn and how the upper one is blended.
struct CrossFade
{
    int lower = 0;       // drawn at opacity 1 - fraction
    int upper = 0;       // drawn over it at opacity fraction
    double fraction = 0; // 0 when only one layer is drawn
    bool single = true;
};
// A non-finite fraction counts as absent.
CrossFade crossFade(int frameCount, std::optional<double> liveFraction, bool reduceMotion);

constexpr int maximumBlobs = 5;
struct BlobLayout
{
    double x;
    double y;
    double period;
    double phase;
};
const std::array<BlobLayout, maximumBlobs> &blobLayouts();

// A blob's centre in a picture of `size`; still without a time.
QPointF blobCentre(int index, QSizeF size, std::optional<double> timeSeconds);
double blobOpacity(double intensity, bool dark);
double baseIntensity(AmbientBackdropStyle effective);

// Non-finite or out-of-range sides become 0.
QSize sanitizedSize(QSizeF size);

constexpr int pictureScale = 4;
constexpr double blurRadius = 46.0;

// One layer of the aurora for a picture of `size` points, painted at a
// quarter of it and blurred once as a group: shown scaled up by the view.
// Up to five blobs in `colors`' order; additive in dark.
QImage paintLayer(const QList<QColor> &colors, QSizeF size, std::optional<double> timeSeconds, bool dark,
                  double intensity);

// A separable approximation of a gaussian blur (three box passes per axis)
// of premultiplied ARGB pixels, in place.
void blur(QImage &image, double sigma);

// What the backdrop has loaded, and the colours it draws from.
struct State
{
    ColorExtractor::ColorPalette palette = ColorExtractor::defaultPalette();
    QList<QColor> thumbnailSwatches;
    QList<QList<QColor>> frameSwatches;
    std::optional<QString> loadedVideoId;

    bool colorsAreCurrent(const std::optional<QString> &videoId) const;
    QList<QColor> fallbackColors(const std::optional<QString> &videoId) const;
    QList<QList<QColor>> renderFrames(const std::optional<QString> &videoId, AmbientBackdropStyle effective) const;
    // The flat tint's colour under reduce transparency (drawn at 0.14).
    QColor flatTint(const std::optional<QString> &videoId) const;
};

struct LoadInput
{
    std::optional<QString> videoId;
    std::optional<QUrl> thumbnailURL;
    AmbientBackdropStyle effective = AmbientBackdropStyle::off;
    std::optional<QString> storyboardSpec;
    ArtworkHosts hosts;
};

// Loads the thumbnail's palette and swatches and, in live style, the
// storyboard's (or the numbered stills') swatch lists, applying them to
// `state` on the main thread; a cancelled load changes nothing more.
// `state` must outlive the task.
Task<void> load(LoadInput input, ImageSource *source, State *state);

} // namespace AmbientBackdrop

} // namespace tamro
