#pragma once

// The error of the video client's Ask operations. A case and nothing else:
// the view model picks what the panel shows for it.

#include "async/Error.h"

#include <QtGlobal>

namespace tamro {

class YouTubeAskClientError final : public Error
{
public:
    enum Case : int {
        authenticationRequired,
        sessionChanged,
        rateLimited,
        responseTooLarge,
        invalidResponse,
        unavailable,
    };

    YouTubeAskClientError(Case errorCase); // NOLINT(google-explicit-constructor): cases convert freely

    Case errorCase() const noexcept { return m_case; }

    friend bool operator==(const YouTubeAskClientError &a, const YouTubeAskClientError &b) noexcept
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

// "YouTubeAskClientError.<case>", for logs and test output.
const char *caseName(YouTubeAskClientError::Case errorCase) noexcept;

size_t qHash(const YouTubeAskClientError &error, size_t seed = 0) noexcept;

} // namespace tamro
