/*
 * Keeps two things between events: the decision, empty while open, and the list of held events.
 * Routing is a chain of early returns, from no page to a classic wheel to a gesture still
 * undecided; what falls through goes to the decided side, after anything held.
 */
#include "WheelRouter.h"

#include <cmath>

namespace tamro {

WheelRouter::Event WheelRouter::fromQt(int id, Qt::ScrollPhase phase, QPointF delta)
{
    Event event;
    event.id = id;
    event.dx = delta.x();
    event.dy = delta.y();
    switch (phase) {
    // Phase and momentum both stay none, which is how route() recognises a classic wheel.
    case Qt::NoScrollPhase: break;
    case Qt::ScrollBegin: event.phase = Phase::began; break;
    case Qt::ScrollUpdate: event.phase = Phase::changed; break;
    case Qt::ScrollEnd: event.phase = Phase::ended; break;
    case Qt::ScrollMomentum: event.momentum = Momentum::changed; break;
    }
    return event;
}

QList<WheelRouter::Delivery> WheelRouter::route(const Event &event, bool hasPage)
{
    if (!hasPage) {
        m_scrollsPage.reset();
        m_held.clear();
        return {{event.id, Target::shelf}};
    }
    const double dx = std::abs(event.dx);
    const double dy = std::abs(event.dy);
    if (event.phase == Phase::none && event.momentum == Momentum::none) {
        m_scrollsPage.reset();
        m_held.clear();
        return {{event.id, dy > dx ? Target::page : Target::shelf}};
    }
    if (event.phase == Phase::mayBegin) {
        m_scrollsPage.reset();
        m_held = {event};
        return {};
    }
    if (event.phase == Phase::began) {
        m_scrollsPage.reset();
        // A held mayBegin opened this same gesture and is kept; other held events are left from an
        // earlier one.
        m_held.removeIf([](const Event &held) { return held.phase != Phase::mayBegin; });
    }
    const bool ends = event.phase == Phase::ended || event.phase == Phase::cancelled
                      || event.momentum == Momentum::ended || event.momentum == Momentum::cancelled;
    if (!m_scrollsPage) {
        if (event.dx != 0 || event.dy != 0) {
            // Strictly greater, so dx 3 with dy 3 picks the shelf and dx 3 with dy 4 the page.
            m_scrollsPage = dy > dx;
        } else if (ends) {
            m_scrollsPage = false;
        } else {
            if (event.phase == Phase::began || event.momentum == Momentum::began)
                m_held.append(event);
            return {};
        }
    }
    const Target target = *m_scrollsPage ? Target::page : Target::shelf;
    QList<Delivery> deliveries;
    for (const Event &held : std::exchange(m_held, {}))
        deliveries.append({held.id, target});
    deliveries.append({event.id, target});
    // A plain end of phase keeps the decision, because momentum updates may follow and must go the
    // same way.
    if (event.momentum == Momentum::ended || event.momentum == Momentum::cancelled || event.phase == Phase::cancelled)
        m_scrollsPage.reset();
    return deliveries;
}

} // namespace tamro
