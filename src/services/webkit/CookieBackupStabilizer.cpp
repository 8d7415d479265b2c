/*
 * Saves a snapshot of the cookies, reads them again and accepts the save only when both
 * fingerprints agree and no change was noted meanwhile. runCycle makes one such pass through the
 * callbacks in Operations, and persistStableSnapshot repeats it until a pass ends in something
 * other than retry or maxAttempts passes are used up. The dirty flag is shared with the caller:
 * beginAttempt clears it and isDirty reads it after a yield, so beginAttempt has to run before the
 * snapshot is taken.
 */
#include "services/webkit/CookieBackupStabilizer.h"

namespace tamro::CookieBackupStabilizer {

namespace detail {

enum class Cycle { persisted, failed, cancelled, retry };

// A snapshot that could not be taken.
Cycle absent(const Operations &ops)
{
    return ops.canContinue() ? Cycle::failed : Cycle::cancelled;
}

Task<Cycle> runCycle(const Operations &ops)
{
    if (!ops.canContinue())
        co_return Cycle::cancelled;
    ops.beginAttempt();
    std::optional<CookieArchiveWriteAttempt> attempt = co_await ops.prepareWrite();
    if (!attempt)
        co_return absent(ops);
    if (!ops.canContinue())
        co_return Cycle::cancelled;
    const CookieArchiveSaveResult saved = co_await ops.saveAttempt(*attempt);
    switch (saved) {
    case CookieArchiveSaveResult::failed:
        co_return Cycle::failed;
    case CookieArchiveSaveResult::stale:
        co_return ops.canContinue() ? Cycle::retry : Cycle::cancelled;
    case CookieArchiveSaveResult::saved:
    case CookieArchiveSaveResult::alreadyPersisted:
        break;
    }
    if (!ops.canContinue())
        co_return Cycle::cancelled;
    std::optional<CookieArchiveSnapshot> current = co_await ops.currentSnapshot();
    if (!current)
        co_return absent(ops);
    // The yield lets change notices already waiting on the main thread set the dirty flag before
    // it is read; without it a late change would be missed.
    co_await ops.yield();
    if (!ops.canContinue())
        co_return Cycle::cancelled;
    if (current->stabilityFingerprint != attempt->snapshot.stabilityFingerprint)
        co_return Cycle::retry;
    if (!ops.isDirty())
        co_return Cycle::persisted;

    // Equal but a change was seen meanwhile: look once more.
    ops.beginAttempt();
    std::optional<CookieArchiveSnapshot> again = co_await ops.currentSnapshot();
    if (!again)
        co_return absent(ops);
    co_await ops.yield();
    if (ops.isDirty())
        co_return Cycle::retry;
    co_return again->stabilityFingerprint == attempt->snapshot.stabilityFingerprint ? Cycle::persisted : Cycle::retry;
}

} // namespace detail

using detail::Cycle;

Task<CookieBackupStabilizationResult> persistStableSnapshot(int maxAttempts, Operations operations)
{
    if (maxAttempts < 1)
        co_return CookieBackupStabilizationResult::unstable;
    int failedCycles = 0;
    for (;;) {
        const Cycle cycle = co_await detail::runCycle(operations);
        switch (cycle) {
        case Cycle::persisted:
            co_return CookieBackupStabilizationResult::persisted;
        case Cycle::failed:
            co_return CookieBackupStabilizationResult::failed;
        case Cycle::cancelled:
            co_return CookieBackupStabilizationResult::cancelled;
        case Cycle::retry:
            break;
        }
        // With maxAttempts at 3, the third retry makes failedCycles 3 and ends as unstable, so no
        // fourth pass starts.
        if (++failedCycles >= maxAttempts)
            co_return CookieBackupStabilizationResult::unstable;
    }
}

} // namespace tamro::CookieBackupStabilizer
