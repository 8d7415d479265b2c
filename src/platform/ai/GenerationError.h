#pragma once

#include "async/Error.h"

namespace tamro {

// A failure of guided generation: the model's own refusals and limits, and
// output that does not decode into the requested type.
class GenerationError : public Error
{
public:
    enum class Kind {
        exceededContextWindowSize,
        assetsUnavailable,
        guardrailViolation,
        unsupportedGuide,
        unsupportedLanguageOrLocale,
        decodingFailure,
        rateLimited,
        concurrentRequests,
        refusal,
        other,
    };

    explicit GenerationError(Kind kind, QString debugDescription = {});

    static GenerationError decodingFailure(QString debugDescription)
    {
        return GenerationError(Kind::decodingFailure, std::move(debugDescription));
    }

    Kind kind() const { return m_kind; }
    // What went wrong in detail, for logs (may quote model output).
    QString debugDescription() const { return m_debugDescription; }
    // The sentence a user may read; never quotes model output.
    QString localizedDescription() const;
    QString userMessage() const override { return localizedDescription(); }

private:
    Kind m_kind;
    QString m_debugDescription;
};

QString rawValue(GenerationError::Kind kind);

} // namespace tamro
