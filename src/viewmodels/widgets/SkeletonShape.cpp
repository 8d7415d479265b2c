/*
 * Draws loading placeholders and drives their highlight from one shared 16 ms timer. Shapes and
 * sweeps attach to the clock in their constructors and detach in their destructors, and changes
 * that can alter wantsFrames() end in reconsider(), which keeps the timer running only while some
 * client wants frames. A tick calls advance() on those clients. A shape then just schedules a
 * repaint and reads its phase from the wall clock in paint(), whereas a sweep works out its own
 * phase from the moment it was started.
 */
#include "SkeletonShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

// 2001-01-01 00:00 UTC in Unix seconds.
constexpr double kReferenceDate = 978307200.0;
constexpr int kFrameMs = 16;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// `top` composed over `bottom` (source-over), so two layers fill in one pass.
QColor over(const QColor &top, const QColor &bottom)
{
    const double ta = top.alphaF();
    const double ba = bottom.alphaF();
    const double alpha = ta + ba * (1 - ta);
    // With both layers fully transparent the division below would be 0 / 0.
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    // Each colour is weighted by its share of the coverage and divided by the total again, as
    // QColor holds channels not multiplied by alpha. A top alpha of 0.10 over a bottom of 0.50
    // gives 0.10 + 0.50 × 0.90 = 0.55.
    auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / alpha; };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
                            float(channel(top.blueF(), bottom.blueF())), float(alpha));
}

QPainterPath outline(const QRectF &rect, SkeletonShape::Shape shape, double cornerRadius)
{
    QPainterPath path;
    switch (shape) {
    case SkeletonShape::Circle: {
        // The shorter side is the diameter and the circle is centred: a 100 × 40 rect gets a
        // circle of 40 starting at x = 30.
        const double side = std::min(rect.width(), rect.height());
        path.addEllipse(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
        break;
    }
    case SkeletonShape::Capsule: {
        // Half the shorter side turns the two short ends into semicircles.
        const double radius = std::min(rect.width(), rect.height()) / 2;
        path.addRoundedRect(rect, radius, radius);
        break;
    }
    case SkeletonShape::Rectangle:
        path.addRoundedRect(rect, cornerRadius, cornerRadius);
        break;
    }
    return path;
}

} // namespace

ShimmerClock::ShimmerClock()
    : m_clock(&Clock::system())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &ShimmerClock::tick);
}

ShimmerClock &ShimmerClock::shared()
{
    // Built on the first call, and its timer belongs to the thread that makes that call.
    static ShimmerClock clock;
    return clock;
}

double ShimmerClock::phase(double duration) const
{
    // Written as a negation so that NaN also ends here, along with zero and negative durations.
    if (!(duration > 0))
        return 0;
    const double seconds = m_clock->wallMilliseconds() / 1000.0 - kReferenceDate;
    // With a duration of 1.5 s, 10 s after the reference date leave a remainder of 1 s, so the
    // phase is 0.667.
    double p = std::fmod(seconds, duration) / duration;
    // fmod keeps the sign of its first operand, so a clock set before 2001 gives a negative
    // remainder: -0.25 becomes 0.75.
    if (p < 0)
        p += 1;
    return p;
}

// Attaching the same client twice keeps one entry. reconsider() asks the new client wantsFrames()
// at once, so a client attaches from its constructor body, when its members are already set up.
void ShimmerClock::attach(QObject *object, ShimmerClient *client)
{
    const auto known = [client](const Entry &entry) { return entry.client == client; };
    if (std::none_of(m_clients.begin(), m_clients.end(), known))
        m_clients.push_back({object, client});
    reconsider();
}

void ShimmerClock::detach(ShimmerClient *client)
{
    // Called from a client's destructor, where its QPointer is not yet null, so the entry is found
    // by the client pointer. It must be gone before reconsider(), which would otherwise question
    // an object being destroyed.
    std::erase_if(m_clients, [client](const Entry &entry) { return !entry.object || entry.client == client; });
    reconsider();
}

void ShimmerClock::reconsider()
{
    // The object is tested first because the client pointer dangles once its object is gone.
    const bool wanted = std::any_of(m_clients.begin(), m_clients.end(),
                                    [](const Entry &entry) { return entry.object && entry.client->wantsFrames(); });
    // A running timer is left alone: starting it again would put off the next tick each time.
    if (wanted && !m_timer.isActive())
        m_timer.start();
    else if (!wanted && m_timer.isActive())
        m_timer.stop();
}

void ShimmerClock::tick()
{
    // A step may add or drop clients: the ones there at the tick move.
    const std::vector<Entry> clients = m_clients;
    // Both conditions are read afresh for each entry, since an earlier step may have destroyed or
    // stopped a later client; the QPointer in the copy turns null too.
    for (const Entry &entry : clients)
        if (entry.object && entry.client->wantsFrames())
            entry.client->advance();
}

ShimmerSweep::ShimmerSweep(QObject *parent)
    : QObject(parent)
{
    ShimmerClock::shared().attach(this, this);
}

ShimmerSweep::~ShimmerSweep()
{
    ShimmerClock::shared().detach(this);
}

void ShimmerSweep::setRunning(bool running)
{
    if (m_running == running)
        return;
    // The start time is set before the signals go out, so handlers see a consistent sweep.
    // Stopping also returns the phase to 0.
    m_running = running;
    m_startedAt = ShimmerClock::shared().wallMilliseconds();
    setPhase(0);
    emit runningChanged();
    ShimmerClock::shared().reconsider();
}

void ShimmerSweep::setDuration(double seconds)
{
    if (m_duration == seconds)
        return;
    // The start time stays, so the phase can jump at the next step: 3 s into the run, going from 2
    // s to 4 s moves it from 0.5 to 0.75.
    m_duration = seconds;
    emit durationChanged();
    ShimmerClock::shared().reconsider();
}

// Divides by the duration, so it relies on the clock asking wantsFrames() first, which demands a
// duration above 0.
void ShimmerSweep::advance()
{
    const double elapsed = double(ShimmerClock::shared().wallMilliseconds() - m_startedAt) / 1000.0;
    double p = std::fmod(elapsed, m_duration) / m_duration;
    // Negative when the wall clock was set back after the start.
    if (p < 0)
        p += 1;
    setPhase(p);
}

void ShimmerSweep::setPhase(double phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

SkeletonShape::SkeletonShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    ShimmerClock::shared().attach(this, this);
}

SkeletonShape::~SkeletonShape()
{
    ShimmerClock::shared().detach(this);
}

// The return leaves the setter itself, so an equal value sends no signal and asks for no repaint.
#define TAMRO_SET(member, value)                                                                                       \
    if (member == value)                                                                                               \
        return;                                                                                                        \
    member = value;                                                                                                    \
    changed();

void SkeletonShape::setShape(Shape shape) { TAMRO_SET(m_shape, shape) }
void SkeletonShape::setCornerRadius(double radius) { TAMRO_SET(m_cornerRadius, radius) }
void SkeletonShape::setAnimationDuration(double seconds) { TAMRO_SET(m_duration, seconds) }
void SkeletonShape::setReduceMotion(bool on) { TAMRO_SET(m_reduceMotion, on) }
void SkeletonShape::setBaseColor(const QColor &color) { TAMRO_SET(m_baseColor, color) }
void SkeletonShape::setPrimaryColor(const QColor &color) { TAMRO_SET(m_primaryColor, color) }
void SkeletonShape::setPhaseOverride(double phase) { TAMRO_SET(m_phaseOverride, phase) }

#undef TAMRO_SET

// Reduce motion and the phase override both feed wantsFrames(), hence the reconsider(). The
// update() is needed as well, because a shape that stands still gets no ticks to repaint it.
void SkeletonShape::changed()
{
    emit appearanceChanged();
    ShimmerClock::shared().reconsider();
    update();
}

bool SkeletonShape::wantsFrames() const
{
    return !m_reduceMotion && m_phaseOverride < 0 && isVisible() && window();
}

void SkeletonShape::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Visibility and window change without passing through a setter; unless the clock is asked
    // here, a shape shown later could stay still.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        ShimmerClock::shared().reconsider();
    // Under another parent the transparent items watched may be gone.
    if (change == ItemParentHasChanged && !m_transparencyWatch.empty())
        update();
}

QSGNode *SkeletonShape::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // Painting is the shape's whole cost (an image and its upload each):
    // skipped where nothing of it would show.
    if (watchTransparentAncestors())
        return oldNode;
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

// Rebuilds the watch list on each call; without the disconnects, connections would pile up with
// every sync. The walk collects each transparent item instead of stopping at the first, so a
// change in one of them leads to a new check.
bool SkeletonShape::watchTransparentAncestors()
{
    for (const QMetaObject::Connection &connection : m_transparencyWatch)
        disconnect(connection);
    m_transparencyWatch.clear();
    // Runs on the render thread while the GUI thread is blocked for the sync.
    for (QQuickItem *item = this; item; item = item->parentItem()) {
        if (item->opacity() <= 0)
            m_transparencyWatch.push_back(connect(item, &QQuickItem::opacityChanged, this, [this] { update(); }));
    }
    return !m_transparencyWatch.empty();
}

void SkeletonShape::paint(QPainter *painter)
{
    const double phase = m_phaseOverride >= 0 ? m_phaseOverride : ShimmerClock::shared().phase(m_duration);
    paintShape(painter, QRectF(0, 0, width(), height()), m_shape, m_cornerRadius, phase, m_reduceMotion, m_baseColor,
               m_primaryColor);
}

void SkeletonShape::paintShape(QPainter *painter, const QRectF &rect, Shape shape, double cornerRadius, double phase,
                               bool reduceMotion, const QColor &base, const QColor &primary)
{
    if (rect.isEmpty())
        return;
    // The highlight over the base, composed once: one fill instead of two.
    QBrush brush;
    if (reduceMotion) {
        brush = over(withAlpha(primary, 0.10), base);
    } else {
        // The gradient spans (3p − 1)·w to 3p·w; outside it the end colour goes on.
        const double w = rect.width();
        // For w = 100 at left 0, the band covers -100 to 0 at phase 0, 50 to 150 at 0.5 and 200 to
        // 300 at 1. It lies outside the shape at both ends, so the wrap from 1 to 0 does not show,
        // and from phase 2/3 on the shape rests in the end colour.
        QLinearGradient gradient(QPointF(rect.left() + (3 * phase - 1) * w, rect.top()),
                                 QPointF(rect.left() + 3 * phase * w, rect.top()));
        gradient.setSpread(QGradient::PadSpread);
        const QColor edge = over(withAlpha(primary, 0.08), base);
        // Both ends share the padding's colour, so the band has no visible border.
        gradient.setColorAt(0, edge);
        gradient.setColorAt(0.5, over(withAlpha(primary, 0.18), base));
        gradient.setColorAt(1, edge);
        brush = gradient;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline(rect, shape, cornerRadius), brush);
}

} // namespace tamro
