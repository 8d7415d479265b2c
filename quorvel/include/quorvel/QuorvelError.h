#pragma once

#include <QtCore/QtGlobal>

#include <cstddef>
#include <exception>

namespace quorvel {

// The one error of the wire package. It carries a case and nothing else:
// no payload, no message text, so a thrown error can never leak a token.
class QuorvelError final : public std::exception
{
public:
    enum Case : int {
        decoderAlreadyFinished,
        responseTooLarge,
        emptyResponse,
        frameTooLarge,
        tooManyFrames,
        malformedWireResponse,
        duplicateJSONKey,
        unsupportedJSONRoot,
        structureLimitExceeded,
        ambiguousBootstrap,
        malformedChip,
        unsupportedChipDecorator,
        malformedMessage,
        invalidClientMessageID,
        invalidUserInput,
        requestTooLarge,
        missingFreeTextCommandContext,
    };
    static constexpr int caseCount = 17;

    QuorvelError(Case errorCase) noexcept // NOLINT(google-explicit-constructor): cases convert freely
        : m_case(errorCase)
    {
    }

    Case errorCase() const noexcept { return m_case; }

    // The case's identifier, for logs and test output; never user-facing text.
    const char *what() const noexcept override;

    friend bool operator==(const QuorvelError &a, const QuorvelError &b) noexcept
    {
        return a.m_case == b.m_case;
    }

private:
    Case m_case;
};

// Identifier of a case ("malformedChip"), or "unknown" for a value outside the set.
const char *caseName(QuorvelError::Case errorCase) noexcept;

size_t qHash(const QuorvelError &error, size_t seed = 0) noexcept;

} // namespace quorvel
