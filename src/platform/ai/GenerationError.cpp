/*
 * Gives each kind of generation failure two texts: a translated sentence for the user and a fixed,
 * untranslated name for the Error base class. The constructor settles the name once, through
 * rawValue(), and stores the kind beside the debug description. The user's sentence is worked out
 * from the stored kind on request, and the debug description enters neither text.
 */
#include "platform/ai/GenerationError.h"

#include <QCoreApplication>

namespace tamro {

namespace {

QString describe(GenerationError::Kind kind)
{
    using Kind = GenerationError::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new kind here. Kind::other leaves the switch for the general sentence below it.
    switch (kind) {
    case Kind::exceededContextWindowSize:
        // Context and sentence stay literals so that lupdate can collect them; both form the
        // lookup key, so rewording a sentence loses its existing translations.
        return QCoreApplication::translate("GenerationError", "The request is too long for the on-device model.");
    case Kind::assetsUnavailable:
        return QCoreApplication::translate("GenerationError", "The on-device model's assets are not available right now.");
    case Kind::guardrailViolation:
        return QCoreApplication::translate("GenerationError", "The request was blocked by the model's safety guardrails.");
    case Kind::unsupportedGuide:
        return QCoreApplication::translate("GenerationError", "The model does not support one of the generation guides.");
    case Kind::unsupportedLanguageOrLocale:
        return QCoreApplication::translate("GenerationError", "The on-device model does not support this language.");
    case Kind::decodingFailure:
        return QCoreApplication::translate("GenerationError", "The model's answer could not be read.");
    case Kind::rateLimited:
        return QCoreApplication::translate("GenerationError", "The on-device model is busy. Try again in a moment.");
    case Kind::concurrentRequests:
        return QCoreApplication::translate("GenerationError", "The on-device model is already answering another request.");
    case Kind::refusal:
        return QCoreApplication::translate("GenerationError", "The model declined to answer this request.");
    case Kind::other:
        break;
    }
    return QCoreApplication::translate("GenerationError", "The on-device model failed to answer.");
}

} // namespace

GenerationError::GenerationError(Kind kind, QString debugDescription)
    // what() names the kind only: the debug description may quote what the
    // user typed, which logs carry at debug level at most.
    : Error(rawValue(kind))
    , m_kind(kind)
    , m_debugDescription(std::move(debugDescription))
{
}

QString GenerationError::localizedDescription() const
{
    // Translated on each call, so a translator installed after the error was made still applies;
    // with none, the English text comes back.
    return describe(m_kind);
}

// Kind::rateLimited gives "rateLimited" in any language, while describe() gives the sentence about
// a busy model.
QString rawValue(GenerationError::Kind kind)
{
    using Kind = GenerationError::Kind;
    switch (kind) {
    case Kind::exceededContextWindowSize: return QStringLiteral("exceededContextWindowSize");
    case Kind::assetsUnavailable: return QStringLiteral("assetsUnavailable");
    case Kind::guardrailViolation: return QStringLiteral("guardrailViolation");
    case Kind::unsupportedGuide: return QStringLiteral("unsupportedGuide");
    case Kind::unsupportedLanguageOrLocale: return QStringLiteral("unsupportedLanguageOrLocale");
    case Kind::decodingFailure: return QStringLiteral("decodingFailure");
    case Kind::rateLimited: return QStringLiteral("rateLimited");
    case Kind::concurrentRequests: return QStringLiteral("concurrentRequests");
    case Kind::refusal: return QStringLiteral("refusal");
    case Kind::other: break;
    }
    return QStringLiteral("other");
}

} // namespace tamro
