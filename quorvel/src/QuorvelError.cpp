/*
 * Gives each error case a fixed text name, which also serves as the exception message, and hashes
 * errors by their case alone.
 */
#include <quorvel/QuorvelError.h>

#include <QtCore/QHashFunctions>

namespace quorvel {

const char *caseName(QuorvelError::Case errorCase) noexcept
{
    // No default label, so a compiler that checks enum switches can warn when a new case is left
    // out here.
    switch (errorCase) {
    case QuorvelError::decoderAlreadyFinished: return "decoderAlreadyFinished";
    case QuorvelError::responseTooLarge: return "responseTooLarge";
    case QuorvelError::emptyResponse: return "emptyResponse";
    case QuorvelError::frameTooLarge: return "frameTooLarge";
    case QuorvelError::tooManyFrames: return "tooManyFrames";
    case QuorvelError::malformedWireResponse: return "malformedWireResponse";
    case QuorvelError::duplicateJSONKey: return "duplicateJSONKey";
    case QuorvelError::unsupportedJSONRoot: return "unsupportedJSONRoot";
    case QuorvelError::structureLimitExceeded: return "structureLimitExceeded";
    case QuorvelError::ambiguousBootstrap: return "ambiguousBootstrap";
    case QuorvelError::malformedChip: return "malformedChip";
    case QuorvelError::unsupportedChipDecorator: return "unsupportedChipDecorator";
    case QuorvelError::malformedMessage: return "malformedMessage";
    case QuorvelError::invalidClientMessageID: return "invalidClientMessageID";
    case QuorvelError::invalidUserInput: return "invalidUserInput";
    case QuorvelError::requestTooLarge: return "requestTooLarge";
    case QuorvelError::missingFreeTextCommandContext: return "missingFreeTextCommandContext";
    }
    // Reached only when the value matches none of the labels above.
    return "unknown";
}

const char *QuorvelError::what() const noexcept
{
    // The text is a string literal, so the pointer stays valid after the exception is gone.
    return caseName(m_case);
}

size_t qHash(const QuorvelError &error, size_t seed) noexcept
{
    // The leading :: is needed: within this namespace the plain name finds quorvel::qHash first
    // and hides Qt's overload for int.
    return ::qHash(int(error.errorCase()), seed);
}

} // namespace quorvel
