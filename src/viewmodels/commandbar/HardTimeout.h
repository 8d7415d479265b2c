#pragma once

// A model call bounded by a hard time limit: the caller gets the value, the
// call's own error, AIError::timedOut once the limit passes (without waiting
// for the call to stop), or CancellationError at once when it is cancelled
// itself. The loser is cancelled.

#include "async/Clock.h"
#include "async/Race.h"
#include "async/Task.h"
#include "services/intelligence/AIError.h"

#include <functional>

namespace tamro {

template<class T>
Task<T> withHardTimeout(Duration timeout, std::function<Task<T>()> operation, Clock &clock)
{
    const TaskHandle<T> handle = spawn(std::move(operation));
    std::optional<T> value = co_await race(handle, timeout, clock);
    if (!value)
        throw AIError(AIError::Kind::timedOut);
    co_return std::move(*value);
}

} // namespace tamro
