/*
 * Turns raw scroll geometry into clamped metrics, overflow flags and page targets. measure()
 * stores the metrics that pageTarget() later reads, so a target is only as current as the last
 * measurement.
 */
#include "CarouselShelfMetrics.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

constexpr double kOverflowTolerance = 1;

double nonNegative(double value)
{
    // NaN needs its own test because it compares false with 0; left in, it would make equal
    // metrics look changed in measure().
    return std::isnan(value) || value < 0 ? 0 : value;
}

} // namespace

CarouselShelfScrollMetrics CarouselShelfScrollMetrics::measured(double offset, double viewportWidth,
                                                                double contentWidth)
{
    CarouselShelfScrollMetrics metrics;
    metrics.viewportWidth = nonNegative(viewportWidth);
    metrics.contentWidth = nonNegative(contentWidth);
    // Needs both widths set first. An offset of 950 with a viewport of 400 and content of 1200
    // becomes 800.
    metrics.contentOffsetX = std::min(metrics.maximumOffset(), nonNegative(offset));
    return metrics;
}

double CarouselShelfScrollMetrics::maximumOffset() const
{
    return std::max(0.0, contentWidth - viewportWidth);
}

CarouselShelfMetrics::CarouselShelfMetrics(QObject *parent)
    : QObject(parent)
{
}

void CarouselShelfMetrics::setPageFraction(double fraction)
{
    if (fraction == m_pageFraction)
        return;
    m_pageFraction = fraction;
    emit pageFractionChanged();
}

void CarouselShelfMetrics::measure(double offsetFromLeading, double viewportWidth, double contentWidth)
{
    const CarouselShelfScrollMetrics next =
        CarouselShelfScrollMetrics::measured(offsetFromLeading, viewportWidth, contentWidth);
    if (next == m_metrics)
        return;
    m_metrics = next;
    // An offset within 1 of an end counts as at that end, so a fractional remainder raises no
    // flag.
    const bool leading = next.contentOffsetX > kOverflowTolerance;
    const bool trailing = std::max(0.0, next.maximumOffset() - next.contentOffsetX) > kOverflowTolerance;
    if (leading == m_leading && trailing == m_trailing)
        return;
    m_leading = leading;
    m_trailing = trailing;
    emit overflowChanged();
}

double CarouselShelfMetrics::pageTarget(Direction direction) const
{
    // Viewport 400 and fraction 0.85 give a step of 340: with content 1200, trailing from 300 goes
    // to 640, and from 700 it stops at 800. The minimum of 1 covers a zero or NaN fraction.
    const double step = std::max(1.0, std::isnan(m_pageFraction) ? 0 : m_pageFraction * m_metrics.viewportWidth);
    double target = m_metrics.contentOffsetX + (direction == Trailing ? step : -step);
    if (target <= 0)
        target = 0;
    return std::min(target, m_metrics.maximumOffset());
}

} // namespace tamro
