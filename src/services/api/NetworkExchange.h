#pragma once

// One HTTP exchange over an API session, classified. Shared by the API
// clients. Every failure is reported inside the result, except cancellation
// of the calling task, which ends with CancellationError.

#include "async/Task.h"
#include "services/api/APISessionConfiguration.h"
#include "services/api/YTMusicError.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>
#include <optional>

namespace tamro {

struct NetworkResult
{
    enum class Kind {
        success,          // status 200-299
        authFailure,      // status 401 or 403
        httpFailure,      // any other status
        transportFailure, // no HTTP response
        tooLarge,         // the answer outgrew the session's cap; none of it is kept
    };

    Kind kind = Kind::transportFailure;
    std::optional<int> statusCode;
    // The body of any HTTP response.
    QByteArray data;
    // Set for transportFailure.
    NetworkFailure failure;
};

// Sends `request` with `verb` and `body`. The session's user agent is added,
// cookie jars are neither read nor written, and redirects are not followed
// unless the request says otherwise. `requestTimeout` bounds the idle time
// together with the session's own limits. An answer is read up to the
// session's `maximumAnswerSize`: a longer one is cut off there.
Task<NetworkResult> performNetworkRequest(APISession &session, QNetworkRequest request, QByteArray verb,
                                          QByteArray body, std::chrono::milliseconds requestTimeout);

} // namespace tamro
