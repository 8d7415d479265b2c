#pragma once

// Runs one network operation again after a failure that may be transient,
// waiting longer after each failure: min(maxDelay, baseDelay * 2^attempt).
// Shared by the music and the video client.

#include "async/Clock.h"
#include "async/Task.h"
#include "services/api/YTMusicError.h"

#include <chrono>
#include <exception>
#include <functional>

namespace tamro {

struct RetryPolicy
{
    int maxAttempts = 3;
    // Seconds.
    double baseDelay = 1.0;
    double maxDelay = 8.0;
    // For requests that must not run twice on the server (creating a playlist,
    // adding an entry): only a failure that never reached the server is retried.
    bool onlyUnsentRequests = false;

    enum class Verdict { rethrow, cancel, retry };
    // How a failure of one attempt is handled.
    Verdict classify(const std::exception_ptr &error) const;
    // The wait after the failed attempt `attempt` (counted from 0).
    Duration delayAfter(int attempt) const;

    template<class T>
    Task<T> execute(Clock &clock, std::function<Task<T>()> operation) const;
};

template<class T>
Task<T> RetryPolicy::execute(Clock &clock, std::function<Task<T>()> operation) const
{
    std::exception_ptr lastError;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        std::exception_ptr error;
        try {
            co_return co_await operation();
        } catch (...) {
            error = std::current_exception();
        }
        switch (classify(error)) {
        case Verdict::rethrow:
            std::rethrow_exception(error);
        case Verdict::cancel:
            throw CancellationError();
        case Verdict::retry:
            break;
        }
        lastError = error;
        if (attempt < maxAttempts - 1)
            co_await clock.sleep(delayAfter(attempt));
    }
    if (lastError)
        std::rethrow_exception(lastError);
    throw YTMusicError::unknown(QStringLiteral("Unknown error after retries"));
}

} // namespace tamro
