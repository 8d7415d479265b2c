/*
 * Holds the settings and geometry of a row of equalizer bars and signals when their animations
 * must be rebuilt. Configuration setters pass through configure(), while window and height changes
 * are stored directly; both paths end in updateAnimations(), which compares a snapshot of its
 * inputs with the last one and emits rebuilt() if they differ. No snapshot is taken before the
 * first configure().
 */
#include "EqualizerBarsState.h"

#include <algorithm>

namespace tamro {

namespace {

struct BarPattern
{
    double riseTime;
    double peak;
    double rest;
};

constexpr BarPattern kPattern[3] = {{0.4, 0.9, 0.15}, {0.5, 1.0, 0.2}, {0.35, 0.75, 0.1}};

const BarPattern &patternOf(int index)
{
    // In C++ the remainder keeps the sign of the index, so 3 is added to bring negative ones into
    // range: 4 gives 1, and -1 gives 2.
    return kPattern[((index % 3) + 3) % 3];
}

} // namespace

EqualizerBarsState::EqualizerBarsState(QObject *parent)
    : QObject(parent)
{
}

bool EqualizerBarsState::configure(const Configuration &configuration)
{
    // The first call goes through even if it equals the defaults, since it is what enables
    // updateAnimations().
    if (m_configured && configuration == m_configuration)
        return false;
    const bool layoutMoved = !m_configured || configuration.barCount != m_configuration.barCount
        || configuration.spacing != m_configuration.spacing || configuration.barWidth != m_configuration.barWidth;
    m_configured = true;
    m_configuration = configuration;
    emit configurationChanged();
    if (layoutMoved)
        emit layoutChanged();
    updateAnimations();
    return true;
}

// Changes one field on a copy, so that configure() can still compare it with the old state.
#define TAMRO_CONFIGURE(field, value)                                                                                  \
    Configuration next = m_configuration;                                                                              \
    next.field = value;                                                                                                \
    configure(next);

void EqualizerBarsState::setIsAnimating(bool on) { TAMRO_CONFIGURE(isAnimating, on) }
void EqualizerBarsState::setReduceMotion(bool on) { TAMRO_CONFIGURE(reduceMotion, on) }
void EqualizerBarsState::setBarCount(int count) { TAMRO_CONFIGURE(barCount, count) }
void EqualizerBarsState::setSpacing(double value) { TAMRO_CONFIGURE(spacing, value) }
void EqualizerBarsState::setBarWidth(double value) { TAMRO_CONFIGURE(barWidth, value) }
void EqualizerBarsState::setCornerRadius(double value) { TAMRO_CONFIGURE(cornerRadius, value) }
void EqualizerBarsState::setColor(const QColor &value) { TAMRO_CONFIGURE(color, value) }

#undef TAMRO_CONFIGURE

void EqualizerBarsState::setInWindow(bool on)
{
    if (on == m_inWindow)
        return;
    m_inWindow = on;
    emit recordChanged();
    updateAnimations();
}

void EqualizerBarsState::setHeight(double value)
{
    if (value == m_height)
        return;
    m_height = value;
    emit recordChanged();
    emit layoutChanged();
    updateAnimations();
}

void EqualizerBarsState::setViewWidth(double value)
{
    if (value == m_viewWidth)
        return;
    m_viewWidth = value;
    emit layoutChanged();
}

bool EqualizerBarsState::animationsRunning() const
{
    // Without a record, before the first configuration, nothing runs.
    return m_record && m_record->isAnimating && !m_record->reduceMotion && m_record->isInWindow;
}

double EqualizerBarsState::idealWidth() const
{
    const int n = std::max(0, m_configuration.barCount);
    // Gaps lie only between bars; the max keeps zero bars at width 0 instead of minus one gap.
    return n * m_configuration.barWidth + std::max(0, n - 1) * m_configuration.spacing;
}

double EqualizerBarsState::barCenterX(int index) const
{
    // Centres the row in the view: 3 bars of width 3 with spacing 2 take 13, so in a view 20 wide
    // the row starts at 3.5 and bar 1 has its centre at 10.
    const double left = (m_viewWidth - idealWidth()) * 0.5;
    return left + index * (m_configuration.barWidth + m_configuration.spacing) + 0.5 * m_configuration.barWidth;
}

double EqualizerBarsState::standingHeight(int index) const
{
    if (!m_configuration.isAnimating)
        return patternOf(index).rest * m_height;
    return (m_configuration.reduceMotion ? 0.5 : 0.3) * m_height;
}

double EqualizerBarsState::peakHeight(int index) const
{
    return patternOf(index).peak * m_height;
}

double EqualizerBarsState::riseTime(int index) const
{
    return patternOf(index).riseTime;
}

void EqualizerBarsState::updateAnimations()
{
    if (!m_configured)
        return;
    // Colour, corner radius, bar width and spacing are left out, so changing them does not rebuild
    // the animations. Height is in because the bar heights scale with it.
    const AnimationRecord record{m_configuration.isAnimating, m_configuration.reduceMotion, m_inWindow,
                                 std::max(0, m_configuration.barCount), m_height};
    if (m_record && *m_record == record)
        return;
    m_record = record;
    ++m_rebuildCount;
    emit rebuilt();
}

} // namespace tamro
