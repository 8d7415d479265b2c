#pragma once

// Waiting for a spawned task on behalf of a caller whose cancellation the
// task must share: while the caller waits, cancelling the caller cancels the
// task too, and the wait still lasts until the task has really ended.

#include "async/Task.h"

namespace tamro {

inline Task<void> awaitForwardingCancellation(TaskHandle<void> handle)
{
    const TaskHandle<void> inner = handle;
    if (isCancelled())
        inner.cancel();
    CancelCallback forward(TaskContext::current(), [inner] { inner.cancel(); });
    co_await inner;
}

} // namespace tamro
