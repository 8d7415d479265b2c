#pragma once

#include "async/Task.h"

class QNetworkReply;

namespace tamro {

// Resumes (from the event loop) once `reply` has finished; the caller reads
// its error and data afterwards. Does not take ownership. When the task is
// cancelled before the await returns, the reply is aborted (if still running)
// and the await ends with CancellationError; so it does when the reply is
// deleted during the wait (its network manager deletes it when it goes).
// The caller must hold the reply in a QPointer across the await: after a
// cancellation it may be deleted before the task resumes.
Task<void> awaitReply(QNetworkReply *reply);

} // namespace tamro
