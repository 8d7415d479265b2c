#pragma once

// A shelf row's geometry: fixed-width cells 16 apart between two insets,
// mirrored in right-to-left layout, and the scroll position kept as a
// distance from the leading edge so a resize keeps it. Paging goes through
// CarouselShelfMetrics.

#include "widgets/CarouselShelfMetrics.h"

#include <QList>
#include <QRectF>

namespace tamro {

class ShelfGeometry
{
public:
    static constexpr double spacing = 16;
    static constexpr double rowHeight = 220;

    explicit ShelfGeometry(double contentInset = 24);

    // Lays the cells out for a visible width; a change of direction goes
    // back to the leading edge, a resize keeps the leading distance.
    void layout(const QList<double> &cellWidths, double viewportWidth, bool rightToLeft);
    // The view scrolled to this physical x (from the content's left edge).
    void scrolledTo(double physicalX);
    // The physical x one page toward `direction`.
    double pageTarget(CarouselShelfMetrics::Direction direction);

    double contentWidth() const { return m_contentWidth; }
    const QList<QRectF> &frames() const { return m_frames; }
    double offsetFromLeading() const { return m_offset; }
    double physicalX() const;
    double maximumOffset() const;
    // Hidden content on the physical sides, more than 1 point.
    bool hidesLeft() const;
    bool hidesRight() const;

private:
    double m_inset;
    double m_viewport = 0;
    double m_contentWidth = 0;
    double m_offset = 0;
    bool m_rightToLeft = false;
    bool m_laidOut = false;
    QList<QRectF> m_frames;
};

} // namespace tamro
