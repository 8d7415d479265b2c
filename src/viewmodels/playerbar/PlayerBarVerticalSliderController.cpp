/*
 * Turns pointer drags and single steps into edits of a 0 to 1 value and derives the fill and thumb
 * geometry from it. The caller writes through setBoundValue, while user edits go through setValue,
 * which alone emits valueEdited. Geometry is computed on each read, so layoutChanged follows each
 * change of value, height, hover or drag.
 */
#include "PlayerBarVerticalSliderController.h"

#include "PlayerBarValues.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

double clampUnit(double value)
{
    // std::clamp hands NaN back unchanged, so it is caught first.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

double sanitizedHeight(double height)
{
    return std::isfinite(height) && height > 0 ? height : 0.0;
}

} // namespace

PlayerBarVerticalSliderController::PlayerBarVerticalSliderController(QObject *parent)
    : QObject(parent)
{
}

void PlayerBarVerticalSliderController::setBoundValue(double value)
{
    if (value == m_value)
        return;
    // Stored unclamped; the geometry and the percentage clamp on read, so a bound 1.4 fills the
    // track exactly.
    m_value = value;
    emit valueChanged();
    emit layoutChanged();
}

void PlayerBarVerticalSliderController::setTrackHeight(double height)
{
    if (height == m_trackHeight)
        return;
    m_trackHeight = height;
    emit layoutChanged();
}

void PlayerBarVerticalSliderController::setHovering(bool on)
{
    if (on == m_hovering)
        return;
    m_hovering = on;
    emit layoutChanged();
}

double PlayerBarVerticalSliderController::clampedValue() const
{
    return clampUnit(m_value);
}

double PlayerBarVerticalSliderController::fillHeight() const
{
    return clampedValue() * sanitizedHeight(m_trackHeight);
}

double PlayerBarVerticalSliderController::thumbDiameter() const
{
    return PlayerBarSliderVisuals::thumbDiameter(m_dragging, m_hovering);
}

double PlayerBarVerticalSliderController::thumbOffset() const
{
    const double diameter = thumbDiameter();
    // Centres the thumb on the fill's top but keeps it in the track: at height 100 and diameter
    // 10, 0.5 gives 45 and 1 gives 90. The inner max keeps the bounds in order, which std::clamp
    // requires.
    return std::clamp(fillHeight() - diameter / 2, 0.0, std::max(sanitizedHeight(m_trackHeight) - diameter, 0.0));
}

int PlayerBarVerticalSliderController::percent() const
{
    return int(clampedValue() * 100);
}

void PlayerBarVerticalSliderController::setValue(double value)
{
    const double next = clampUnit(value);
    if (next == m_value)
        return;
    const double previous = m_value;
    m_value = next;
    emit valueChanged();
    emit layoutChanged();
    emit valueEdited(previous, next);
}

void PlayerBarVerticalSliderController::setDragging(bool on)
{
    if (on == m_dragging)
        return;
    m_dragging = on;
    emit layoutChanged();
    emit editingChanged(on);
}

void PlayerBarVerticalSliderController::dragMoved(double y)
{
    // The first move opens the edit; later ones find the flag set and emit nothing.
    setDragging(true);
    const double height = sanitizedHeight(m_trackHeight);
    if (height <= 0 || !std::isfinite(y))
        return;
    // y grows downwards and the value upwards: at height 100, y 33 gives 1 - 0.25 = 0.75.
    setValue(1 - std::clamp((y - 8) / height, 0.0, 1.0));
}

void PlayerBarVerticalSliderController::dragEnded()
{
    setDragging(false);
}

void PlayerBarVerticalSliderController::adjust(int direction)
{
    if (direction != 1 && direction != -1)
        return;
    const double base = std::isfinite(m_value) ? m_value : 0.0;
    const double target = std::clamp(base + direction * accessibilityStep, 0.0, 1.0);
    // At either end a further step changes nothing and opens no edit.
    if (target == m_value)
        return;
    setDragging(true);
    setValue(target);
    setDragging(false);
}

} // namespace tamro
