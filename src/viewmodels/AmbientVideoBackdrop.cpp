/*
 * Paints a reduced picture of colours taken from a video's artwork, which the scene graph
 * stretches over the item. Setters lead to inputsDidChange(), which restarts the colour load, sets
 * the drift timer and repaints. repaint() shows the new picture at once or has m_fade blend to it
 * from the one on screen, and updatePaintNode() uploads the result. Loaded colours live in
 * m_state, which the load is given and paintPicture() reads. Loading and painting wait until the
 * component is complete, and loading also needs a window.
 */
#include "AmbientVideoBackdrop.h"

#include "async/Clock.h"
#include "platform/desktop/DesktopPreferences.h"
#include "services/images/ImageCache.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace tamro {

namespace AB = AmbientBackdrop;

namespace backdrop_view {

ImageSource *g_backdropImageSource = nullptr;
// Built on first use. Each load copies the hosts as it starts, so a new value reaches only later
// loads.
ArtworkHosts &backdropHosts()
{
    static ArtworkHosts instance;
    return instance;
}

AmbientBackdropStyle toStyle(AmbientVideoBackdrop::Style style)
{
    // There is no default label, so a compiler can warn of an unhandled enumerator. A value
    // outside the enum ends as off, like Off itself.
    switch (style) {
    case AmbientVideoBackdrop::Soft:
        return AmbientBackdropStyle::soft;
    case AmbientVideoBackdrop::Glow:
        return AmbientBackdropStyle::glow;
    case AmbientVideoBackdrop::Live:
        return AmbientBackdropStyle::live;
    case AmbientVideoBackdrop::Off:
        break;
    }
    return AmbientBackdropStyle::off;
}

AmbientVideoBackdrop::Style fromStyle(AmbientBackdropStyle style)
{
    switch (style) {
    case AmbientBackdropStyle::soft:
        return AmbientVideoBackdrop::Soft;
    case AmbientBackdropStyle::glow:
        return AmbientVideoBackdrop::Glow;
    case AmbientBackdropStyle::live:
        return AmbientVideoBackdrop::Live;
    case AmbientBackdropStyle::off:
        break;
    }
    return AmbientVideoBackdrop::Off;
}

QImage blendPictures(const QImage &from, const QImage &to, double amount)
{
    // Without a start picture, or after a resize, the two cannot be blended pixel by pixel, so the
    // target is shown as it is.
    if (from.isNull() || from.size() != to.size())
        return to;
    QImage out = from.copy();
    QPainter painter(&out);
    painter.setOpacity(std::clamp(amount, 0.0, 1.0));
    painter.drawImage(0, 0, to);
    return out;
}

// Fade lengths in milliseconds, by cause: a loaded palette, a new effective style, a moved live
// fraction. Other causes pass 0, which asks for no fade of their own.
constexpr int kPaletteFadeMs = 600;
constexpr int kStyleFadeMs = 500;
constexpr int kFrameFadeMs = 700;

} // namespace backdrop_view

using namespace backdrop_view;

AmbientVideoBackdrop::AmbientVideoBackdrop(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    // Each step blends afresh from m_from to m_to rather than from the last blend, so a target
    // replaced during the fade is picked up by the next step.
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_blend = value.toDouble();
        m_picture = blendPictures(m_from, m_to, m_blend);
        emit pictureChanged();
        update();
    });
    // 125 ms makes eight drift steps a second.
    m_tick.setInterval(125);
    connect(&m_tick, &QTimer::timeout, this, [this] { repaint(0); });
    // Low power as the system has it now and at each change; a value set
    // from QML holds until the next change.
    DesktopPreferences &preferences = DesktopPreferences::shared();
    m_lowPowerMode = preferences.lowPower();
    connect(&preferences, &DesktopPreferences::lowPowerChanged, this,
            [this, &preferences] { setLowPowerMode(preferences.lowPower()); });
}

AmbientVideoBackdrop::~AmbientVideoBackdrop() = default;

// The source is not owned and has to outlive the loads that use it. Null brings back the shared
// image cache.
void AmbientVideoBackdrop::setImageSource(ImageSource *source)
{
    g_backdropImageSource = source;
}

void AmbientVideoBackdrop::setHosts(const ArtworkHosts &value)
{
    backdropHosts() = value;
}

// The return leaves the setter itself, so an unchanged value neither reloads nor repaints. It
// expands to several statements and therefore has to stand as plain lines of a setter, not as the
// branch of an if without braces.
#define TAMRO_SETTER(name, member, fade)                                                                               \
    if (member == name)                                                                                                \
        return;                                                                                                        \
    member = name;                                                                                                     \
    inputsDidChange(fade);

void AmbientVideoBackdrop::setVideoId(const QString &id)
{
    const std::optional<QString> value = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    TAMRO_SETTER(value, m_videoId, 0)
}
void AmbientVideoBackdrop::setThumbnailUrl(const QUrl &url) { TAMRO_SETTER(url, m_thumbnailUrl, 0) }
void AmbientVideoBackdrop::setStyle(Style style)
{
    // The fade depends on the effective style, not the chosen one: if reduced motion or low power
    // leads to the same style before and after, there is nothing to fade.
    const Style before = effectiveStyle();
    m_style = style;
    inputsDidChange(effectiveStyle() != before ? kStyleFadeMs : 0);
}
void AmbientVideoBackdrop::setLiveFraction(double fraction)
{
    // NaN never equals itself, so without the second test each repeated NaN would restart the load
    // and a 700 ms fade.
    if (fraction == m_liveFraction || (std::isnan(fraction) && std::isnan(m_liveFraction)))
        return;
    m_liveFraction = fraction;
    inputsDidChange(kFrameFadeMs);
}
void AmbientVideoBackdrop::setStoryboardSpec(const QString &spec) { TAMRO_SETTER(spec, m_storyboardSpec, 0) }
void AmbientVideoBackdrop::setDark(bool on) { TAMRO_SETTER(on, m_dark, 0) }
void AmbientVideoBackdrop::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    const Style before = effectiveStyle();
    m_reduceMotion = on;
    inputsDidChange(effectiveStyle() != before ? kStyleFadeMs : 0);
}
void AmbientVideoBackdrop::setReduceTransparency(bool on) { TAMRO_SETTER(on, m_reduceTransparency, 0) }
void AmbientVideoBackdrop::setLowPowerMode(bool on)
{
    if (on == m_lowPowerMode)
        return;
    const Style before = effectiveStyle();
    m_lowPowerMode = on;
    inputsDidChange(effectiveStyle() != before ? kStyleFadeMs : 0);
}
void AmbientVideoBackdrop::setWindowColor(const QColor &colour) { TAMRO_SETTER(colour, m_windowColor, 0) }

#undef TAMRO_SETTER

AmbientVideoBackdrop::Style AmbientVideoBackdrop::effectiveStyle() const
{
    return fromStyle(AB::effectiveStyle(toStyle(m_style), m_reduceMotion, m_lowPowerMode));
}

QString AmbientVideoBackdrop::loadKey() const
{
    // Uses the effective style, so reduced motion or low power can change the key. The storyboard
    // spec counts only as present or absent.
    return AB::loadKey(m_videoId, toStyle(effectiveStyle()), !m_storyboardSpec.isEmpty());
}

bool AmbientVideoBackdrop::isDrifting() const
{
    const Style style = effectiveStyle();
    // Mirrors paintPicture(), which gives no time to Soft or under reduced motion and paints a
    // still tint under reduced transparency. Ticks would only repaint the same picture there.
    return (style == Glow || style == Live) && !m_reduceMotion && !m_reduceTransparency;
}

std::optional<double> AmbientVideoBackdrop::liveFractionValue() const
{
    // Infinities count as no live position too, not just NaN.
    return std::isfinite(m_liveFraction) ? std::optional<double>(m_liveFraction) : std::nullopt;
}

void AmbientVideoBackdrop::inputsDidChange(int fadeMs)
{
    emit inputsChanged();
    restartLoad();
    updateTimer();
    // Does not wait for the load: this shows what m_state holds now, and the load repaints once it
    // is done.
    repaint(fadeMs);
}

void AmbientVideoBackdrop::restartLoad()
{
    // A load running when the window goes away is cancelled; itemChange() starts it again with the
    // next window.
    if (!isComponentComplete() || !window()) {
        m_load.cancel();
        return;
    }
    AB::LoadInput input{m_videoId, m_thumbnailUrl.isEmpty() ? std::nullopt : std::optional<QUrl>(m_thumbnailUrl),
                        toStyle(effectiveStyle()),
                        m_storyboardSpec.isEmpty() ? std::nullopt : std::optional<QString>(m_storyboardSpec), backdropHosts()};
    ImageSource *source = g_backdropImageSource ? g_backdropImageSource : ImageCache::shared();
    // The item is held only through a QPointer, as it may be destroyed while the load runs. A
    // cancelled load must not announce colours or start a fade over the newer one.
    m_load.start(loadKey(), [state = m_state, self = QPointer<AmbientVideoBackdrop>(this), input, source](QString) -> Task<void> {
        co_await AB::load(input, source, state.get());
        if (self && !isCancelled()) {
            emit self->colorsChanged();
            self->repaint(kPaletteFadeMs);
        }
    });
}

void AmbientVideoBackdrop::updateTimer()
{
    // Changes to each part of this condition lead back here: the setters through
    // inputsDidChange(), window and visibility through itemChange().
    if (isDrifting() && window() && isVisible())
        m_tick.start();
    else
        m_tick.stop();
}

QImage AmbientVideoBackdrop::paintPicture(std::optional<double> timeSeconds) const
{
    const QSize points = AB::sanitizedSize(size());
    // Rounded up, and at least 1: at a scale of 4, 101 points would give (101 + 3) / 4 = 26
    // pixels, where plain division gives 25.
    const QSize pixels(std::max(1, (points.width() + AB::pictureScale - 1) / AB::pictureScale),
                       std::max(1, (points.height() + AB::pictureScale - 1) / AB::pictureScale));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and for Off this picture is returned just as filled here.
    picture.fill(Qt::transparent);
    const Style style = effectiveStyle();
    if (style == Off || points.isEmpty())
        return picture;
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), m_windowColor);
    // A still variant: the tint runs from 14% opacity at the top to none at half height. With 9
    // rows the ramp ends at 4.5 and the fill rounds up to 5, so it is not cut short.
    if (m_reduceTransparency) {
        QColor tint = m_state->flatTint(m_videoId);
        QLinearGradient gradient(0, 0, 0, pixels.height() / 2.0);
        tint.setAlphaF(0.14f);
        gradient.setColorAt(0, tint);
        tint.setAlpha(0);
        gradient.setColorAt(1, tint);
        painter.fillRect(QRect(0, 0, pixels.width(), (pixels.height() + 1) / 2), gradient);
        return picture;
    }
    const AmbientBackdropStyle effective = toStyle(style);
    const double intensity = AB::baseIntensity(effective);
    const std::optional<double> time = (style == Soft || m_reduceMotion) ? std::nullopt : timeSeconds;
    const QList<QList<QColor>> frames = m_state->renderFrames(m_videoId, effective);
    const QList<QColor> fallback = m_state->fallbackColors(m_videoId);
    // An index past the end gives an empty list and so the fallback colours, as does a frame
    // without colours. The result is returned as a copy, because frame refers to a temporary that
    // ends with the call.
    const auto colours = [&](int index) {
        const QList<QColor> &frame = frames.value(index);
        return frame.isEmpty() ? fallback : frame;
    };
    const AB::CrossFade fade = AB::crossFade(int(frames.size()), liveFractionValue(), m_reduceMotion);
    const QSizeF area(points);
    if (fade.single) {
        painter.drawImage(0, 0, AB::paintLayer(colours(0), area, time, m_dark, intensity));
    } else {
        // At a fraction of 0.25 the lower frame is drawn at 0.75 and the upper one over it at
        // 0.25.
        painter.setOpacity(1 - fade.fraction);
        painter.drawImage(0, 0, AB::paintLayer(colours(fade.lower), area, time, m_dark, intensity));
        painter.setOpacity(fade.fraction);
        painter.drawImage(0, 0, AB::paintLayer(colours(fade.upper), area, time, m_dark, intensity));
    }
    return picture;
}

void AmbientVideoBackdrop::repaint(int fadeMs)
{
    if (!isComponentComplete())
        return;
    const QImage next = paintPicture(AB::driftTime(Clock::system().wallMilliseconds()));
    if (m_fade.state() == QAbstractAnimation::Running && fadeMs == 0) {
        // A tick during a cross-fade moves the incoming picture on.
        m_to = next;
        return;
    }
    if (fadeMs > 0 && !m_picture.isNull() && m_picture.size() == next.size()) {
        // m_picture may itself be half blended, so a fade that interrupts another goes on from
        // what is on screen. Both ends are set before start(), since the value handler reads them,
        // and stop() is needed because start() does nothing on a running animation.
        m_from = m_picture;
        m_to = next;
        m_fade.stop();
        m_fade.setDuration(fadeMs);
        m_fade.start();
        return;
    }
    // With m_from null, a fade still running after a resize shows m_to unblended instead of mixing
    // two sizes.
    m_from = QImage();
    m_to = next;
    m_picture = next;
    emit pictureChanged();
    update();
}

void AmbientVideoBackdrop::componentComplete()
{
    // The base call comes first, as isComponentComplete() is false until then and both
    // restartLoad() and repaint() would give up.
    QQuickItem::componentComplete();
    restartLoad();
    updateTimer();
    repaint(0);
}

void AmbientVideoBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        restartLoad();
        updateTimer();
    } else if (change == ItemVisibleHasChanged) {
        updateTimer();
    }
}

void AmbientVideoBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the picture, since only the size enters into it.
    if (newGeometry.size() != oldGeometry.size())
        repaint(0);
}

QSGNode *AmbientVideoBackdrop::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    // Returning null takes the node out of the scene graph, but deleting it is left to this
    // method.
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    auto *imageNode = static_cast<QSGImageNode *>(node);
    if (!imageNode) {
        imageNode = window()->createImageNode();
        // The node then deletes its old texture when setTexture() brings a new one, so the
        // repeated uploads do not pile up.
        imageNode->setOwnsTexture(true);
        imageNode->setFiltering(QSGTexture::Linear);
    }
    // Qt blocks the GUI thread during this call, so m_picture is read without a lock. The
    // rectangle below stretches it to the item's full size, with linear filtering to smooth it.
    imageNode->setTexture(window()->createTextureFromImage(m_picture));
    imageNode->setRect(boundingRect());
    return imageNode;
}

} // namespace tamro
