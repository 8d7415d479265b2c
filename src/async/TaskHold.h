#pragma once

// How a spawned task holds the QObject whose work it does. A task's first
// turn comes from the event loop, and it resumes there after every wait, so
// the object may be gone by then. The hold is taken while the object is
// alive (when the task is spawned) and kept at the task's first turn:
//
// - an object its owner shares through std::shared_ptr (a store's page
//   models, deleted with deleteLater once let go) is watched weakly until
//   the first turn; an owner that let go of it by then (its deleteLater is
//   on its way) leaves a hold that cannot be kept, and the task starts
//   nothing. Kept, the hold shares the object until the task ends;
// - an object nobody shares is followed by a QPointer, checked at the first
//   turn only. Nothing checks it again: a body that resumes after a wait
//   checks its own QPointer to the object before it touches the object.

#include "async/Error.h"
#include "async/Task.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace tamro {

class TaskHold
{
public:
    TaskHold() = default;

    template<class T>
    static TaskHold of(T &object)
    {
        TaskHold hold;
        if constexpr (requires { object.weak_from_this(); }) {
            const auto self = object.weak_from_this();
            // Shared once but no longer: the object is on its way out.
            if (self.expired() && wasShared(self))
                return hold;
            if (!self.expired()) {
                hold.m_shared = true;
                hold.m_watch = self;
            }
        }
        hold.m_object = static_cast<QObject *>(&object);
        return hold;
    }

    // The object is still there and, if shared, still has an owner.
    bool isAlive() const noexcept
    {
        if (m_object.isNull())
            return false;
        return !m_shared || m_kept || !m_watch.expired();
    }
    explicit operator bool() const noexcept { return isAlive(); }

    // At the task's first turn: from now on the hold shares the object (when
    // it is shared). False when the object is gone or its owner let go.
    bool keep()
    {
        if (!m_shared || m_kept)
            return isAlive();
        m_kept = m_watch.lock();
        m_watch.reset();
        return isAlive();
    }

private:
    // An expired weak pointer still names its owner's control block; one
    // that was never set names none.
    template<class Weak>
    static bool wasShared(const Weak &weak) noexcept
    {
        const Weak none;
        return weak.owner_before(none) || none.owner_before(weak);
    }

    bool m_shared = false;
    std::weak_ptr<const void> m_watch;
    std::shared_ptr<const void> m_kept;
    QPointer<QObject> m_object;
};

// Spawns the task `makeTask` makes under a hold of `object`, kept at its
// first turn for as long as it runs. When it cannot be kept, the task ends
// with CancellationError and `makeTask` is never called. The hold is looked
// at once, at that turn: an object nobody shares may go during any later
// wait, which the body's own check covers.
template<class T, class F>
auto spawnHeld(T &object, F makeTask)
{
    using R = typename detail::TaskValue<std::invoke_result_t<F &>>::type;
    return spawn([hold = TaskHold::of(object), makeTask = std::move(makeTask)]() mutable -> Task<R> {
        if (!hold.keep())
            throw CancellationError();
        co_return co_await makeTask();
    });
}

} // namespace tamro
