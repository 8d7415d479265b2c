#pragma once

// Decides, once per scroll gesture, whether it scrolls the shelf sideways or
// the page around it: the first movement wins (mostly vertical: the page,
// ties and horizontal: the shelf), and the decision holds through the
// gesture's momentum. Events before the first movement are held and handed
// over in order to whichever side wins. A classic wheel has no gesture and
// is routed event by event.

#include <QList>
#include <QPointF>

#include <optional>

namespace tamro {

class WheelRouter
{
public:
    enum class Phase { none, mayBegin, began, changed, ended, cancelled };
    enum class Momentum { none, began, changed, ended, cancelled };
    enum class Target { page, shelf };

    struct Event
    {
        int id = 0;
        Phase phase = Phase::none;
        Momentum momentum = Momentum::none;
        double dx = 0;
        double dy = 0;
    };
    struct Delivery
    {
        int id = 0;
        Target target = Target::shelf;
        friend bool operator==(const Delivery &, const Delivery &) = default;
    };

    // What to deliver for `event`, in order; `hasPage` is whether an outer
    // scrolling page exists.
    QList<Delivery> route(const Event &event, bool hasPage);

    // Qt's phases: a begin, updates, an end, and momentum updates.
    static Event fromQt(int id, Qt::ScrollPhase phase, QPointF delta);

    std::optional<bool> scrollsPage() const { return m_scrollsPage; }
    int heldCount() const { return int(m_held.size()); }

private:
    std::optional<bool> m_scrollsPage;
    QList<Event> m_held;
};

} // namespace tamro
