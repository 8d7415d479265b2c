/*
 * Cell widths and a viewport width are turned into cell rectangles, a content width and a clamped
 * scroll offset. layout() has to run first, as scrolling, paging and the hidden-side tests work
 * from its results. The offset counts from the leading edge; in right-to-left layout, subtracting
 * from maximumOffset() converts it to a physical x and back.
 */
#include "ShelfGeometry.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {
double finiteOrZero(double value)
{
    // NaN, infinite and negative values become 0, so one bad width cannot spoil the total.
    return std::isfinite(value) && value > 0 ? value : 0;
}
} // namespace

ShelfGeometry::ShelfGeometry(double contentInset)
    : m_inset(finiteOrZero(contentInset))
{
}

void ShelfGeometry::layout(const QList<double> &cellWidths, double viewportWidth, bool rightToLeft)
{
    if (m_laidOut && rightToLeft != m_rightToLeft)
        m_offset = 0;
    m_laidOut = true;
    m_rightToLeft = rightToLeft;
    m_viewport = finiteOrZero(viewportWidth);
    double total = 0;
    for (double width : cellWidths)
        total += finiteOrZero(width);
    const qsizetype n = cellWidths.size();
    // Widths 100 and 150 with inset 24 give 48 + 16 + 250 = 314. A viewport of 300 leaves 14 to
    // scroll; one of 400 wins and leaves none.
    m_contentWidth = n == 0 ? m_viewport : std::max(m_viewport, 2 * m_inset + double(n - 1) * spacing + total);
    m_frames.clear();
    double x = m_inset;
    for (double raw : cellWidths) {
        const double width = finiteOrZero(raw);
        // Mirrored within a content width of 314, the first cell (100 wide) starts at 314 - 24 -
        // 100 = 190 and the second (150 wide) at 314 - 140 - 150 = 24.
        m_frames.append(QRectF(rightToLeft ? m_contentWidth - x - width : x, 0, width, rowHeight));
        x += width + spacing;
    }
    // A wider viewport or fewer cells can shrink the range below the kept offset.
    m_offset = std::clamp(m_offset, 0.0, maximumOffset());
}

double ShelfGeometry::maximumOffset() const
{
    return std::max(0.0, m_contentWidth - m_viewport);
}

double ShelfGeometry::physicalX() const
{
    return m_rightToLeft ? maximumOffset() - m_offset : m_offset;
}

void ShelfGeometry::scrolledTo(double physicalX)
{
    const double x = std::isfinite(physicalX) ? physicalX : 0;
    m_offset = std::clamp(m_rightToLeft ? maximumOffset() - x : x, 0.0, maximumOffset());
}

double ShelfGeometry::pageTarget(CarouselShelfMetrics::Direction direction)
{
    CarouselShelfMetrics metrics;
    metrics.setPageFraction(0.85);
    metrics.measure(m_offset, m_viewport, m_contentWidth);
    const double target = metrics.pageTarget(direction);
    return m_rightToLeft ? maximumOffset() - target : target;
}

bool ShelfGeometry::hidesLeft() const
{
    return m_viewport > 0 && physicalX() > 1;
}

bool ShelfGeometry::hidesRight() const
{
    return m_viewport > 0 && m_contentWidth - (physicalX() + m_viewport) > 1;
}

} // namespace tamro
