/*
 * Wraps child items into rows with two functions that work on plain sizes: place() yields the
 * positions, and measure() yields the total that becomes the implicit size. Both must break rows
 * at the same points, or the implicit height would not fit the placed children. Changes to
 * children, spacing or width only call polish(), so several of them in one frame share a single
 * updatePolish() pass.
 */
#include "SuggestionFlow.h"

#include <algorithm>
#include <limits>

namespace tamro {

namespace FlowLayout {

// Widths 60, 50 and 40, each 20 high, with a maximum of 120 and spacings of 8: the second child
// ends at 118 and fits, the third would end at 166 and wraps. The result is 118 x 48.
QSizeF measure(const QList<QSizeF> &sizes, qreal maximumWidth, qreal horizontalSpacing, qreal verticalSpacing)
{
    qreal widest = 0;
    qreal total = 0;
    qreal rowWidth = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        const qreal candidate = rowWidth == 0 ? size.width() : rowWidth + horizontalSpacing + size.width();
        if (rowWidth > 0 && candidate > maximumWidth) {
            widest = std::max(widest, rowWidth);
            total += rowHeight + verticalSpacing;
            rowWidth = size.width();
            rowHeight = size.height();
        } else {
            rowWidth = candidate;
            rowHeight = std::max(rowHeight, size.height());
        }
    }
    // The last row is never closed inside the loop, so it is added here, without spacing below it.
    // An empty list gives 0 x 0.
    return {std::max(widest, rowWidth), total + rowHeight};
}

QList<QPointF> place(const QList<QSizeF> &sizes, qreal width, qreal horizontalSpacing, qreal verticalSpacing)
{
    QList<QPointF> out;
    out.reserve(sizes.size());
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // x already includes the gap after the previous child. In the example for measure(), the
        // third child has x = 126 and would end at 166, so it moves to (0, 28).
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + verticalSpacing;
            rowHeight = 0;
        }
        out.append({x, y});
        x += size.width() + horizontalSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return out;
}

} // namespace FlowLayout

SuggestionFlow::SuggestionFlow(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void SuggestionFlow::setHorizontalSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_horizontalSpacing, spacing))
        return;
    m_horizontalSpacing = spacing;
    emit spacingChanged();
    polish();
}

void SuggestionFlow::setVerticalSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_verticalSpacing, spacing))
        return;
    m_verticalSpacing = spacing;
    emit spacingChanged();
    polish();
}

// Hidden children take up neither width nor spacing; watch() brings them back in when their
// visibility changes.
QList<QQuickItem *> SuggestionFlow::laidOutChildren() const
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : childItems()) {
        if (child->isVisible())
            out.append(child);
    }
    return out;
}

void SuggestionFlow::watch(QQuickItem *child)
{
    // Implicit sizes are watched rather than actual ones, because updatePolish() sets width and
    // height itself and would otherwise keep requesting passes.
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void SuggestionFlow::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // Without this, a child moved elsewhere would go on triggering layouts here, and one that
        // returned would be connected twice.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void SuggestionFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Row breaks depend on the width alone, so a change of height needs no new layout.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void SuggestionFlow::updatePolish()
{
    const QList<QQuickItem *> children = laidOutChildren();
    // With no width yet, everything goes into one row, and the implicit width becomes that of the
    // whole row.
    const qreal available = width() > 0 ? width() : std::numeric_limits<qreal>::infinity();
    QList<QSizeF> sizes;
    for (QQuickItem *child : children) {
        // A chip is as wide as its text, at most the whole row.
        const qreal w = std::min(child->implicitWidth(), available);
        // Set before the implicit height is read, since the height of wrapping text depends on its
        // width.
        child->setWidth(w);
        sizes.append({w, child->implicitHeight() > 0 ? child->implicitHeight() : child->height()});
    }
    const QList<QPointF> points = FlowLayout::place(sizes, available, m_horizontalSpacing, m_verticalSpacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(points[i]);
        children[i]->setHeight(sizes[i].height());
    }
    const QSizeF size = FlowLayout::measure(sizes, available, m_horizontalSpacing, m_verticalSpacing);
    setImplicitWidth(size.width());
    setImplicitHeight(size.height());
}

} // namespace tamro
