/*
 * Adds up the deltas of one gesture, lets the row it began on follow once the motion is clearly
 * sideways, and turns the end into an outcome. handle() routes phased events directly and infers
 * the start of phase-less gestures from pauses, while tick() ends those when no further event
 * comes. Both paths share began(), changed() and ended(), so the distance and cooldown rules are
 * the same for each.
 */
#include "SwipeTracker.h"

#include <algorithm>
#include <cmath>

namespace tamro {

std::optional<SwipeTracker::Outcome> SwipeTracker::handle(const Event &event, double rowWidth)
{
    // A mouse wheel (angle deltas only, no phase) scrolls and never swipes.
    if (event.phase == Phase::none && !event.hasPixelDelta)
        return std::nullopt;
    // Remembered because tick() has no event of its own to take a row from.
    m_lastRow = event.row;
    switch (event.phase) {
    case Phase::began:
        m_inMomentum = false;
        began(event.pixelDelta, event.row);
        return std::nullopt;
    case Phase::changed:
        changed(event.pixelDelta, rowWidth);
        return std::nullopt;
    case Phase::ended:
        // An end that follows momentum closes the coasting, not a finger gesture, so it clears the
        // state and passes the event on instead of judging the distance.
        if (m_inMomentum) {
            m_inMomentum = false;
            reset();
            return Outcome{};
        }
        return ended(event.row);
    case Phase::momentum:
        // Momentum deltas are not added to the totals, so coasting cannot carry a swipe over the
        // remove distance.
        m_inMomentum = true;
        return std::nullopt;
    case Phase::none:
        break;
    }
    // Pixel deltas without phases: a gesture of its own after a quiet spell.
    const Instant now = m_clock.now();
    // With events at 0, 100 and 260 ms, the second continues the gesture; the third comes 160 ms
    // later, so it ends the old gesture, begins a new one and returns the old one's outcome.
    if (!m_phaseless || now - m_lastPhaseless >= quietPeriod) {
        std::optional<Outcome> previous;
        if (m_phaseless)
            previous = ended(m_lastRow);
        m_phaseless = true;
        m_lastPhaseless = now;
        began(event.pixelDelta, event.row);
        return previous;
    }
    m_lastPhaseless = now;
    changed(event.pixelDelta, rowWidth);
    return std::nullopt;
}

std::optional<SwipeTracker::Outcome> SwipeTracker::tick()
{
    if (!m_phaseless || m_clock.now() - m_lastPhaseless < quietPeriod)
        return std::nullopt;
    // Cleared before ending, so a second tick() returns nothing and awaitsQuietEnd() turns false.
    m_phaseless = false;
    return ended(m_lastRow);
}

// Leaves the removal cooldown running, so a reset does not allow an earlier next removal.
void SwipeTracker::reset()
{
    m_horizontal = 0;
    m_vertical = 0;
    m_targetRow = -1;
    m_targetID.reset();
    m_trackedOriginX.reset();
    m_followingRow = -1;
    m_offset = 0;
    m_phaseless = false;
}

bool SwipeTracker::isCurrent(const QUuid &id) const
{
    const int current = m_rows.currentIndex();
    // The bounds are checked before entryAt(), which needs a valid row. Comparing ids rather than
    // rows stays right when the queue shifts during a gesture.
    return current >= 0 && current < m_rows.rowCount() && m_rows.entryAt(current) == id;
}

void SwipeTracker::began(QPointF delta, int row)
{
    m_horizontal = delta.x();
    m_vertical = delta.y();
    m_targetRow = -1;
    m_targetID.reset();
    m_followingRow = -1;
    m_offset = 0;
    m_targetRow = row >= 0 && row < m_rows.rowCount() ? row : -1;
    if (m_targetRow >= 0)
        m_targetID = m_rows.entryAt(m_targetRow);
    m_trackedOriginX = 0.0;
}

void SwipeTracker::changed(QPointF delta, double rowWidth)
{
    m_horizontal += delta.x();
    m_vertical += delta.y();
    if (!m_targetID || m_targetRow < 0)
        return;
    // Checked on every update, because the target may become current or leave the queue while the
    // fingers are still moving.
    if (isCurrent(*m_targetID) || !m_rows.containsEntry(*m_targetID))
        return;
    // Totals of 12 across and 5 down start the row moving; 12 across and 20 down do not, nor does
    // exactly 10 across.
    if (std::abs(m_horizontal) <= deadZone || std::abs(m_horizontal) <= std::abs(m_vertical))
        return;
    if (!m_trackedOriginX)
        m_trackedOriginX = 0.0;
    // For a row 300 wide the limit is 360, so a total of 400 gives an offset of 360. Only the
    // offset is clamped; the total keeps growing.
    const double limit = clampFactor * rowWidth;
    m_followingRow = m_targetRow;
    m_offset = *m_trackedOriginX + std::clamp(m_horizontal, -limit, limit);
}

SwipeTracker::Outcome SwipeTracker::ended(int rowUnderPointer)
{
    const double horizontal = m_horizontal;
    const double vertical = m_vertical;
    m_horizontal = 0;
    m_vertical = 0;
    const Instant now = m_clock.now();
    // Judged on the gesture's totals: 120 across and 30 down removes, 90 across does not, and
    // nothing does within 500 ms of the last removal.
    const bool removes = now >= m_cooldownUntil && std::abs(horizontal) >= removeDistance
                         && std::abs(horizontal) > std::abs(vertical);
    const double direction = horizontal > 0 ? 1 : -1;
    Outcome outcome;
    outcome.direction = direction;

    if (!m_trackedOriginX) {
        if (!removes)
            return outcome;
        const int row = m_targetRow >= 0 ? m_targetRow : rowUnderPointer;
        m_targetRow = -1;
        if (row < 0 || row == m_rows.currentIndex() || row >= m_rows.rowCount())
            return outcome;
        m_cooldownUntil = now + cooldown;
        outcome.kind = Outcome::Kind::slideOutRow;
        outcome.row = row;
        outcome.removes = m_rows.entryAt(row);
        return outcome;
    }

    // The target is copied out and the tracking state cleared before any return below, so no row
    // is left following after the end.
    m_trackedOriginX.reset();
    const int row = m_targetRow;
    const std::optional<QUuid> id = m_targetID;
    const int following = m_followingRow;
    m_targetRow = -1;
    m_targetID.reset();
    m_followingRow = -1;
    m_offset = 0;
    if (row < 0 || !id)
        return outcome;
    outcome.row = following >= 0 ? following : row;
    // Asked again at the end, since the entry may have become current after the gesture began; the
    // row then springs back.
    if (removes && !isCurrent(*id)) {
        m_cooldownUntil = now + cooldown;
        outcome.kind = Outcome::Kind::slideOut;
        outcome.removes = id;
        return outcome;
    }
    outcome.kind = Outcome::Kind::springBack;
    return outcome;
}

} // namespace tamro
