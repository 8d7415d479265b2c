/*
 * Turns wheel events into content moves on one of two Flickables. Each event gets an id, its delta
 * is stored under that id, and the router is asked where it goes. The answer may also name earlier
 * events, whose stored deltas are then applied in the order given. Deltas of events that were not
 * delivered stay stored until the router holds nothing.
 */
#include "ShelfWheelArea.h"

#include <QWheelEvent>

#include <algorithm>

namespace tamro {

ShelfWheelArea::ShelfWheelArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void ShelfWheelArea::setShelf(QQuickItem *shelf)
{
    if (m_shelf == shelf)
        return;
    m_shelf = shelf;
    emit targetsChanged();
}

void ShelfWheelArea::setPage(QQuickItem *page)
{
    if (m_page == page)
        return;
    m_page = page;
    emit targetsChanged();
}

void ShelfWheelArea::scroll(QQuickItem *flickable, Qt::Orientation orientation, double delta)
{
    if (!flickable || delta == 0)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    const char *position = horizontal ? "contentX" : "contentY";
    const double origin = flickable->property(horizontal ? "originX" : "originY").toDouble();
    const double leading = flickable->property(horizontal ? "leftMargin" : "topMargin").toDouble();
    const double trailing = flickable->property(horizontal ? "rightMargin" : "bottomMargin").toDouble();
    const double content = flickable->property(horizontal ? "contentWidth" : "contentHeight").toDouble();
    const double viewport = horizontal ? flickable->width() : flickable->height();
    const double low = origin - leading;
    // std::clamp needs low <= high, so content shorter than the viewport gets high equal to low
    // and has no room to move. With origin 0, no margins, content 1000 and viewport 400, the range
    // is 0 to 600: at 580 a delta of -60 asks for 640 and stops at 600.
    const double high = std::max(low, origin + content + trailing - viewport);
    const double current = flickable->property(position).toDouble();
    flickable->setProperty(position, std::clamp(current - delta, low, high));
}

void ShelfWheelArea::wheelEvent(QWheelEvent *event)
{
    // Pixel deltas from touchpads; a wheel's notch moves 60 points.
    QPointF delta = event->pixelDelta();
    // A usual notch reports an angle delta of 120, halved here to 60.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 2.0;
    const int id = m_nextId++;
    m_deltas.insert(id, delta);
    const QList<WheelRouter::Delivery> deliveries =
        m_router.route(WheelRouter::fromQt(id, event->phase(), delta), !m_page.isNull());
    for (const WheelRouter::Delivery &delivery : deliveries) {
        const QPointF moved = m_deltas.take(delivery.id);
        if (delivery.target == WheelRouter::Target::page) {
            scroll(m_page, Qt::Vertical, moved.y());
        } else {
            // A vertical wheel over a shelf with no page still moves it sideways.
            const double sideways = moved.x() != 0 ? moved.x() : (m_page ? 0 : moved.y());
            scroll(m_shelf, Qt::Horizontal, sideways);
        }
    }
    // Held events wait for the decision; anything else not delivered is dropped.
    if (m_router.heldCount() == 0)
        m_deltas.clear();
    event->accept();
}

} // namespace tamro
