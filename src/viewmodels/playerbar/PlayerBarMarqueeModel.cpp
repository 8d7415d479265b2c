#include "PlayerBarMarqueeModel.h"

#include <QFontMetricsF>

#include <cmath>

namespace tamro {

namespace {

int milliseconds(double seconds)
{
    return int(std::lround(std::max(0.0, seconds) * 1000));
}

} // namespace

PlayerBarMarqueeModel::PlayerBarMarqueeModel(QObject *parent)
    : QObject(parent)
{
    measure();
}

void PlayerBarMarqueeModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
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
    m_needsRestart = true;
    updateCycle();
}

double PlayerBarMarqueeModel::leadingX() const
{
    const double width = std::isfinite(m_viewWidth) ? m_viewWidth : 0.0;
    return m_rightToLeft ? width - m_textWidth : 0.0;
}

double PlayerBarMarqueeModel::step() const
{
    const double step = m_textWidth + PlayerBarMarqueeCycle::gap;
    return m_rightToLeft ? -step : step;
}

double PlayerBarMarqueeModel::travel() const
{
    if (!m_cycle)
        return 0;
    return m_rightToLeft ? m_cycle->travel : -m_cycle->travel;
}

int PlayerBarMarqueeModel::scrollMs() const
{
    return m_cycle ? milliseconds(m_cycle->scrollDuration) : 0;
}

// The leading fade holds from its fade-in until the text has moved one text
// width, withdraws over 0.18 s and stays off for the rest of the period.
int PlayerBarMarqueeModel::leadingHoldMs() const
{
    return m_cycle ? milliseconds(m_cycle->leadingFadeDuration - PlayerBarMarqueeCycle::fadeSeconds) : 0;
}

int PlayerBarMarqueeModel::leadingTailMs() const
{
    if (!m_cycle)
        return 0;
    const double used = PlayerBarMarqueeCycle::restSeconds + PlayerBarMarqueeCycle::fadeSeconds
                        + (m_cycle->leadingFadeDuration - PlayerBarMarqueeCycle::fadeSeconds)
                        + PlayerBarMarqueeCycle::fadeSeconds;
    return milliseconds(m_cycle->period() - used);
}

int PlayerBarMarqueeModel::trailingHoldMs() const
{
    return m_cycle ? milliseconds(m_cycle->scrollDuration - PlayerBarMarqueeCycle::fadeSeconds) : 0;
}

void PlayerBarMarqueeModel::measure()
{
    const QFontMetricsF metrics(m_font);
    m_textWidth = m_text.isEmpty() ? 0.0 : std::ceil(metrics.horizontalAdvance(m_text));
    m_textHeight = std::ceil(metrics.height());
    m_needsRestart = true;
    emit measured();
}

void PlayerBarMarqueeModel::updateCycle()
{
    const double width = std::isfinite(m_viewWidth) ? m_viewWidth : 0.0;
    const auto next = m_text.isEmpty() ? std::nullopt
                                       : PlayerBarMarqueeCycle::forText(m_textWidth, width, m_reduceMotion);
    const bool restart = m_needsRestart || next != m_cycle;
    if (!restart)
        return;
    m_needsRestart = false;
    m_cycle = next;
    ++m_generation;
    emit cycleChanged();
}

} // namespace tamro
