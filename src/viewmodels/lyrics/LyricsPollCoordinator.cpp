/*
 * Keeps a duplicate-free list of holders around two optional callbacks: each start restarts the
 * poll, and a release that leaves the list empty stops it.
 */
#include "LyricsPollCoordinator.h"

namespace tamro {

void LyricsPollCoordinator::start(const void *holder, const QList<LyricsLineRange> &ranges)
{
    if (!m_holders.contains(holder))
        m_holders.append(holder);
    if (m_poll.start)
        m_poll.start(ranges);
}

void LyricsPollCoordinator::release(const void *holder)
{
    m_holders.removeAll(holder);
    if (m_holders.isEmpty() && m_poll.stop)
        m_poll.stop();
}

} // namespace tamro
