#pragma once

// The carousel shelf's measurements: the last scroll metrics (kept without
// notifying, so scrolling rebuilds nothing) and the two overflow flags, which
// notify only when one flips. Offsets count from the leading edge; in a
// right-to-left layout the view passes the mirrored offset.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tamro {

struct CarouselShelfScrollMetrics
{
    double contentOffsetX = 0;
    double viewportWidth = 0;
    double contentWidth = 0;

    // Clamps as the shelf measures: negative widths to 0, the offset into
    // [0, maximum offset] (over-scroll counts as the end it passed).
    static CarouselShelfScrollMetrics measured(double offset, double viewportWidth, double contentWidth);
    double maximumOffset() const;
    bool operator==(const CarouselShelfScrollMetrics &) const = default;
};

class CarouselShelfMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool overflowLeading READ overflowLeading NOTIFY overflowChanged)
    Q_PROPERTY(bool overflowTrailing READ overflowTrailing NOTIFY overflowChanged)
    Q_PROPERTY(double pageFraction READ pageFraction WRITE setPageFraction NOTIFY pageFractionChanged)
public:
    enum Direction { Leading, Trailing };
    Q_ENUM(Direction)

    explicit CarouselShelfMetrics(QObject *parent = nullptr);

    bool overflowLeading() const { return m_leading; }
    bool overflowTrailing() const { return m_trailing; }
    double pageFraction() const { return m_pageFraction; }
    void setPageFraction(double fraction);
    const CarouselShelfScrollMetrics &metrics() const { return m_metrics; }

    // A new geometry from the scroll view (offset from the leading edge).
    Q_INVOKABLE void measure(double offsetFromLeading, double viewportWidth, double contentWidth);
    // The leading-edge offset one page away in `direction`, from the metrics
    // last measured, clamped to the scrollable range.
    Q_INVOKABLE double pageTarget(Direction direction) const;

signals:
    void overflowChanged();
    void pageFractionChanged();

private:
    CarouselShelfScrollMetrics m_metrics;
    double m_pageFraction = 0.85;
    bool m_leading = false;
    bool m_trailing = false;
};

} // namespace tamro
