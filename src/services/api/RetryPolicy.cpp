/*
 * Decides whether a failed request is tried again and how long to wait first. Failures that a
 * repeat would not change are rethrown, cancellations stay cancellations, and `onlyUnsentRequests`
 * narrows retries to requests known not to have left.
 */
#include "services/api/RetryPolicy.h"

#include "services/api/YTMusicError.h"

#include <algorithm>
#include <cmath>

namespace tamro {

RetryPolicy::Verdict RetryPolicy::classify(const std::exception_ptr &error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
        return Verdict::cancel;
    } catch (const YTMusicError &musicError) {
        using Kind = YTMusicError::Kind;
        switch (musicError.kind()) {
        case Kind::parseError:
        case Kind::invalidInput:
        case Kind::authExpired:
        case Kind::notAuthenticated:
            return Verdict::rethrow;
        case Kind::apiError:
            // A 404 is rethrown, while a 503 or an error without a code goes on to the general
            // verdict below.
            if (musicError.code() && *musicError.code() < 500)
                return Verdict::rethrow;
            break;
        case Kind::networkError:
            if (musicError.underlying() && musicError.underlying()->isCancellation())
                return Verdict::cancel;
            // A network error without underlying details gives no proof that nothing was sent, so
            // it is rethrown.
            if (onlyUnsentRequests)
                return musicError.underlying() && musicError.underlying()->requestNeverSent() ? Verdict::retry
                                                                                              : Verdict::rethrow;
            break;
        case Kind::playbackError:
        case Kind::unknown:
            break;
        }
        return onlyUnsentRequests ? Verdict::rethrow : Verdict::retry;
    } catch (...) {
        return onlyUnsentRequests ? Verdict::rethrow : Verdict::retry;
    }
}

Duration RetryPolicy::delayAfter(int attempt) const
{
    // Doubles per attempt up to the cap: base 1 and maximum 5 give 1, 2, 4, 5 for attempts 0 to 3.
    // A negative result becomes zero.
    const double seconds = std::min(maxDelay, baseDelay * std::pow(2.0, attempt));
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

} // namespace tamro
