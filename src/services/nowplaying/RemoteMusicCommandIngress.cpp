#include "services/nowplaying/RemoteMusicCommandIngress.h"

namespace tamro {

bool RemoteMusicCommandIngress::capture(const RemoteMusicCommandPayload &payload)
{
    std::lock_guard lock(m_mutex);
    // Stamped under the lock so sequence and admittedAt follow capture order.
    m_pending.append({m_nextSequence++, m_clock.wallMilliseconds(), m_clock.now(), payload});
    if (m_isDrainScheduled)
        return false;
    m_isDrainScheduled = true;
    return true;
}

void RemoteMusicCommandIngress::drain(const std::function<void(const CapturedRemoteMusicCommand &)> &handle)
{
    QList<CapturedRemoteMusicCommand> taken;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            // Re-checked under the lock, so nothing captured can be left without a drain.
            if (m_pending.isEmpty()) {
                m_isDrainScheduled = false;
                return;
            }
            // The emptied batch list goes back in, keeping its storage.
            taken.swap(m_pending);
        }
        for (const CapturedRemoteMusicCommand &command : std::as_const(taken))
            handle(command);
        taken.clear();
    }
}

bool RemoteMusicCommandIngress::isDrainScheduled() const
{
    std::lock_guard lock(m_mutex);
    return m_isDrainScheduled;
}

} // namespace tamro
