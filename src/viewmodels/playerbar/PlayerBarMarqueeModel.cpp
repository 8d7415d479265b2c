/*
 * Measures a line of text, decides whether it has a scroll cycle and plays that cycle on a timer.
 * Changes to text, font, width or motion lead to updateCycle, which calls restart only when the
 * cycle differs or m_needsRestart is set. Changes that the cycle value cannot show, such as
 * direction or visibility, must set that flag first. While animating, each tick asks m_cycle for
 * the frame at the elapsed time, and showFrame announces it if it changed.
 */
#include "PlayerBarMarqueeModel.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

namespace tamro {

namespace {

// About one frame at 60 Hz: the line moves 0.3 points a step.
constexpr int kFrameMs = 16;

} // namespace

PlayerBarMarqueeModel::PlayerBarMarqueeModel(QObject *parent)
    : QObject(parent)
{
    m_ticks.setInterval(kFrameMs);
    m_ticks.setTimerType(Qt::PreciseTimer);
    // The frame follows elapsed time, not a count of ticks, so a late tick skips ahead instead of
    // slowing the scroll.
    connect(&m_ticks, &QTimer::timeout, this, [this] { showTime(m_elapsed.elapsed()); });
    // Gives textHeight the default font's height before any setter runs.
    measure();
}

void PlayerBarMarqueeModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Must come before configurationChanged: leadingX and step are read again on that signal and
    // use m_textWidth.
    measure();
    emit configurationChanged();
    updateCycle();
}

void PlayerBarMarqueeModel::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    measure();
    emit configurationChanged();
    updateCycle();
}

void PlayerBarMarqueeModel::setReduceMotion(bool on)
{
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit configurationChanged();
    updateCycle();
}

void PlayerBarMarqueeModel::setRightToLeft(bool on)
{
    if (on == m_rightToLeft)
        return;
    m_rightToLeft = on;
    emit configurationChanged();
    // The direction flips the animation's sign: rebuild it.
    m_needsRestart = true;
    updateCycle();
}

void PlayerBarMarqueeModel::setViewWidth(double width)
{
    if (width == m_viewWidth)
        return;
    m_viewWidth = width;
    emit configurationChanged();
    updateCycle();
}

void PlayerBarMarqueeModel::setInWindow(bool on)
{
    if (on == m_inWindow)
        return;
    m_inWindow = on;
    emit configurationChanged();
    // The cycle itself may be equal, yet animating() has changed. Without the flag updateCycle
    // would return early and leave the clock as it was.
    m_needsRestart = true;
    updateCycle();
}

void PlayerBarMarqueeModel::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (window) {
        // Exposure comes as an event only: an unmapped window (another
        // workspace, a compositor's hidden surface) stays visible to Qt.
        window->installEventFilter(this);
        connect(window, &QWindow::visibilityChanged, this, &PlayerBarMarqueeModel::updateWindowShown);
        // Qt clears QPointers before emitting destroyed, so updateWindowShown then finds no window
        // and the clock stops.
        connect(window, &QObject::destroyed, this, &PlayerBarMarqueeModel::updateWindowShown);
    }
    emit configurationChanged();
    updateWindowShown();
}

bool PlayerBarMarqueeModel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Expose)
        updateWindowShown();
    // The event is only observed; returning false lets the window handle it.
    return false;
}

void PlayerBarMarqueeModel::updateWindowShown()
{
    const QWindow *window = m_window;
    const auto visibility = window ? window->visibility() : QWindow::Hidden;
    const bool shown = window && window->isExposed() && visibility != QWindow::Hidden
                       && visibility != QWindow::Minimized;
    if (shown == m_windowShown)
        return;
    m_windowShown = shown;
    m_needsRestart = true;
    updateCycle();
}

double PlayerBarMarqueeModel::leadingX() const
{
    const double width = std::isfinite(m_viewWidth) ? m_viewWidth : 0.0;
    // Right to left, the text's right end meets the view's: a 160 pt text in a 100 pt view starts
    // at -60.
    return m_rightToLeft ? width - m_textWidth : 0.0;
}

double PlayerBarMarqueeModel::step() const
{
    // The distance from one copy of the text to the next, negative when the line moves the other
    // way.
    const double step = m_textWidth + PlayerBarMarqueeCycle::gap;
    return m_rightToLeft ? -step : step;
}

bool PlayerBarMarqueeModel::running() const
{
    return m_ticks.isActive();
}

void PlayerBarMarqueeModel::restart()
{
    // Counts each restart, including one that leaves no cycle to play.
    ++m_generation;
    emit cycleChanged();
    restartClock();
}

void PlayerBarMarqueeModel::showTime(qint64 milliseconds)
{
    if (m_cycle)
        showFrame(m_cycle->frameAt(double(milliseconds) / 1000, m_rightToLeft));
}

void PlayerBarMarqueeModel::showFrame(const PlayerBarMarqueeCycle::Frame &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    emit frameChanged();
}

// The line rests at its start; a cycle that moves starts over.
void PlayerBarMarqueeModel::restartClock()
{
    // Taken before the stop, so restarting a running clock does not emit runningChanged.
    const bool wasRunning = running();
    m_ticks.stop();
    showFrame({});
    if (animating()) {
        m_elapsed.start();
        m_ticks.start();
    }
    if (running() != wasRunning)
        emit runningChanged();
}

void PlayerBarMarqueeModel::measure()
{
    const QFontMetricsF metrics(m_font);
    // Rounded up to whole points: 120.2 becomes 121.
    m_textWidth = m_text.isEmpty() ? 0.0 : std::ceil(metrics.horizontalAdvance(m_text));
    m_textHeight = std::ceil(metrics.height());
    // A new text can round to the same width and give an equal cycle; it still has to start from
    // the beginning.
    m_needsRestart = true;
    emit measured();
}

void PlayerBarMarqueeModel::updateCycle()
{
    const double width = std::isfinite(m_viewWidth) ? m_viewWidth : 0.0;
    const auto next = m_text.isEmpty() ? std::nullopt
                                       : PlayerBarMarqueeCycle::forText(m_textWidth, width, m_reduceMotion);
    if (!m_needsRestart && next == m_cycle)
        return;
    // Flag and cycle are settled before restart emits, since a listener may call a setter that
    // leads back here.
    m_needsRestart = false;
    m_cycle = next;
    restart();
}

} // namespace tamro
