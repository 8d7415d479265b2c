/*
 * Maps each Ask failure case to a fixed name, which also serves as the text of the Error base, and
 * hashes errors by case.
 */
#include "services/api/ask/YouTubeAskClientError.h"

#include <QHashFunctions>

namespace tamro {

const char *caseName(YouTubeAskClientError::Case errorCase) noexcept
{
    switch (errorCase) {
    case YouTubeAskClientError::authenticationRequired: return "YouTubeAskClientError.authenticationRequired";
    case YouTubeAskClientError::sessionChanged: return "YouTubeAskClientError.sessionChanged";
    case YouTubeAskClientError::rateLimited: return "YouTubeAskClientError.rateLimited";
    case YouTubeAskClientError::responseTooLarge: return "YouTubeAskClientError.responseTooLarge";
    case YouTubeAskClientError::invalidResponse: return "YouTubeAskClientError.invalidResponse";
    case YouTubeAskClientError::unavailable: return "YouTubeAskClientError.unavailable";
    }
    // Reached only when an integer outside the enumerators was cast to Case.
    return "YouTubeAskClientError.unknown";
}

YouTubeAskClientError::YouTubeAskClientError(Case errorCase)
    : Error(QString::fromLatin1(caseName(errorCase)))
    , m_case(errorCase)
{
}

// Hashes the same field operator== compares, so equal errors get equal hashes under one seed.
size_t qHash(const YouTubeAskClientError &error, size_t seed) noexcept
{
    return ::qHash(int(error.errorCase()), seed);
}

} // namespace tamro
