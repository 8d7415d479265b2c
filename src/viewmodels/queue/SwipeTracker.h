#pragma once

// The sideways swipe over a queue row as a state machine, fed with the
// wheel events of the list: phase, pixel deltas and the row under the
// pointer. It says which row follows the fingers and by how much, and what
// the end of a gesture does (pass the event on, spring back, slide out and
// remove). Animations run in the view; it reports back when they end.
//
// Touchpads that report phases (Wayland) send begin, update and end. Where a
// touchpad sends pixel deltas without phases (X11), a gesture begins after
// `quietPeriod` without such events and ends `quietPeriod` after the last,
// on the injected clock (`tick()`). Events without pixel deltas (a mouse
// wheel) never swipe.

#include "async/Clock.h"

#include <QPointF>
#include <QUuid>

#include <optional>

namespace tamro {

// What the tracker reads of the list's rows.
class SwipeRows
{
public:
    virtual ~SwipeRows() = default;
    virtual int rowCount() const = 0;
    // The entry shown in `row` (a valid row).
    virtual QUuid entryAt(int row) const = 0;
    // The row of the entry that owns the current playback, -1 for none.
    virtual int currentIndex() const = 0;
    virtual bool containsEntry(const QUuid &id) const = 0;
};

class SwipeTracker
{
public:
    static constexpr double deadZone = 10;
    static constexpr double removeDistance = 100;
    static constexpr double clampFactor = 1.2;
    static constexpr Duration cooldown = std::chrono::milliseconds(500);
    static constexpr Duration quietPeriod = std::chrono::milliseconds(150);

    enum class Phase { none, began, changed, ended, momentum };

    struct Event
    {
        Phase phase = Phase::none;
        QPointF pixelDelta;
        // False for a mouse wheel's angle-only events.
        bool hasPixelDelta = true;
        // The row under the pointer, -1 over no row.
        int row = -1;
    };

    // What the end of a gesture asks the view to do.
    struct Outcome
    {
        enum class Kind { passOn, springBack, slideOut, slideOutRow };
        Kind kind = Kind::passOn;
        // The row to animate.
        int row = -1;
        // +1 slides right, -1 left.
        double direction = 1;
        // The entry to remove once the slide ends (slideOut, slideOutRow).
        std::optional<QUuid> removes;
        bool consumes() const { return kind != Kind::passOn; }
    };

    SwipeTracker(const SwipeRows &rows, Clock &clock) : m_rows(rows), m_clock(clock) {}

    // One wheel event; an outcome when it ended a gesture.
    std::optional<Outcome> handle(const Event &event, double rowWidth);
    // Ends a phase-less gesture once the quiet period has passed.
    std::optional<Outcome> tick();
    // Whether a phase-less gesture waits for its quiet period.
    bool awaitsQuietEnd() const { return m_phaseless; }

    // The row following the swipe and its offset; -1 and 0 when none.
    int followingRow() const { return m_followingRow; }
    double offset() const { return m_offset; }
    bool isTracked() const { return m_trackedOriginX.has_value(); }
    int targetRow() const { return m_targetRow; }
    const std::optional<QUuid> &targetEntryID() const { return m_targetID; }

    // Resets the whole gesture, as the end of momentum scrolling does.
    void reset();

    Clock &clock() const { return m_clock; }

private:
    void began(QPointF delta, int row);
    void changed(QPointF delta, double rowWidth);
    Outcome ended(int rowUnderPointer);
    bool isCurrent(const QUuid &id) const;

    const SwipeRows &m_rows;
    Clock &m_clock;
    double m_horizontal = 0;
    double m_vertical = 0;
    int m_targetRow = -1;
    std::optional<QUuid> m_targetID;
    std::optional<double> m_trackedOriginX;
    Instant m_cooldownUntil{};
    int m_followingRow = -1;
    double m_offset = 0;
    bool m_inMomentum = false;
    // A phase-less gesture in progress, and when its last event came.
    bool m_phaseless = false;
    Instant m_lastPhaseless{};
    int m_lastRow = -1;
};

} // namespace tamro
