#pragma once

#include "async/Task.h"

class QNetworkReply;

namespace tamro {

// Resumes (from the event loop) once `reply` has finished; the caller reads
// its error and data afterwards. Does not take ownership: the reply must
// outlive the wait. When the task is cancelled before the await returns, the
// reply is aborted (if still running) and the await ends with CancellationError.
Task<void> awaitReply(QNetworkReply *reply);

} // namespace tamro
