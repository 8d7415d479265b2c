#pragma once

// Saves the live sign-in cookies and checks that the saved archive still
// matches them, starting over while they keep changing.

#include "async/Task.h"
#include "platform/cookies/CookieArchiveSnapshot.h"
#include "platform/cookies/CookieArchiveWriteQueue.h"

#include <functional>
#include <optional>

namespace tamro {

struct CookieArchiveWriteAttempt
{
    CookieArchiveSnapshot snapshot;
    // Reserved on the write queue before the snapshot was taken.
    quint64 generation = 0;
};

enum class CookieBackupStabilizationResult { persisted, failed, cancelled, unstable };

namespace CookieBackupStabilizer {

struct Operations
{
    std::function<void()> beginAttempt;
    std::function<Task<std::optional<CookieArchiveWriteAttempt>>()> prepareWrite;
    std::function<Task<CookieArchiveSaveResult>(CookieArchiveWriteAttempt)> saveAttempt;
    std::function<Task<std::optional<CookieArchiveSnapshot>>()> currentSnapshot;
    std::function<bool()> isDirty;
    std::function<bool()> canContinue;
    // Lets other waiting work of the main thread run once.
    std::function<Task<void>()> yield;
};

Task<CookieBackupStabilizationResult> persistStableSnapshot(int maxAttempts, Operations operations);

} // namespace CookieBackupStabilizer

} // namespace tamro
