#pragma once

// The page's lyrics line poll, shared by every lyrics panel on screen (main
// window, mini player). Each panel holds it while it shows synced lyrics; a
// panel that lets go stops the poll only when no other panel still holds it,
// so the remaining one does not freeze. Main thread only.

#include "services/lyrics/LyricsLineRanges.h"

#include <QList>

#include <functional>

namespace tamro {

class LyricsPollCoordinator
{
public:
    struct Poll
    {
        // Both may be empty (no player page: UI-test mode).
        std::function<void(const QList<LyricsLineRange> &)> start;
        std::function<void()> stop;
    };

    explicit LyricsPollCoordinator(Poll poll) : m_poll(std::move(poll)) {}

    // Starts the poll afresh with these ranges, held by `holder`.
    void start(const void *holder, const QList<LyricsLineRange> &ranges);
    // `holder` lets go; the poll stops when nobody holds it any more. A
    // holder that held nothing stops it too when nobody else holds it.
    void release(const void *holder);
    int holderCount() const { return int(m_holders.size()); }

private:
    Poll m_poll;
    QList<const void *> m_holders;
};

} // namespace tamro
