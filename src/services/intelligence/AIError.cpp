/*
 * Reduces whatever a model request throws to one AIError kind and composes the text shown for it.
 * AIErrorHandler::handle rethrows the exception to learn its type and sends generation failures
 * through mapGenerationError. userMessage then joins the kind's description and suggestion, and
 * handleAndMessage runs both steps and logs the context. Nothing is kept between calls.
 */
#include "services/intelligence/AIError.h"

#include "async/DiagnosticsLogger.h"
#include "platform/ai/GenerationError.h"

#include <QCoreApplication>

namespace tamro {

AIError::AIError(Kind kind)
    : m_kind(kind)
{
}

AIError AIError::notAvailable(QString reason)
{
    AIError error(Kind::notAvailable);
    error.m_reason = std::move(reason);
    return error;
}

AIError AIError::unknown(std::exception_ptr underlying)
{
    AIError error(Kind::unknown);
    // Read the description before the pointer is moved away on the next line. Equality compares
    // this text and not the pointer, so two wrapped failures with the same wording are equal.
    error.m_underlyingDescription = localizedErrorDescription(underlying);
    error.m_underlying = std::move(underlying);
    return error;
}

// Two kinds end in a variable part, the reason or the wrapped failure's description; the others
// are fixed sentences. The English literal is also the key for the translation lookup, so changing
// one detaches its existing translations.
QString AIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::notAvailable: return QCoreApplication::translate("AIError", "Local language model unavailable: ") + m_reason;
    case Kind::unknown: return QCoreApplication::translate("AIError", "Something went wrong: ") + m_underlyingDescription;
    case Kind::contextWindowExceeded: return QCoreApplication::translate("AIError", "That request was too complex");
    case Kind::decodingFailure: return QCoreApplication::translate("AIError", "I couldn't understand that request");
    case Kind::contentBlocked: return QCoreApplication::translate("AIError", "I can't help with that request");
    case Kind::cancelled: return QCoreApplication::translate("AIError", "Request was cancelled");
    case Kind::modelNotReady: return QCoreApplication::translate("AIError", "AI is still loading, please try again");
    case Kind::sessionBusy: return QCoreApplication::translate("AIError", "Please wait for the current request to finish");
    case Kind::timedOut: return QCoreApplication::translate("AIError", "That took too long");
    }
    // Reached only by a value outside the listed kinds.
    return {};
}

// The sentences end in a full stop, unlike the fixed descriptions, because userMessage puts them
// last.
std::optional<QString> AIError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::notAvailable: return QCoreApplication::translate("AIError", "Check the language model server in Settings → Intelligence.");
    case Kind::unknown: return QCoreApplication::translate("AIError", "Try again or restart the app.");
    case Kind::contextWindowExceeded: return QCoreApplication::translate("AIError", "Try a shorter request or select fewer items.");
    case Kind::decodingFailure: return QCoreApplication::translate("AIError", "Try a simpler or more specific command.");
    case Kind::contentBlocked: return QCoreApplication::translate("AIError", "Try rephrasing your request.");
    case Kind::modelNotReady: return QCoreApplication::translate("AIError", "The model is downloading. Try again in a moment.");
    case Kind::timedOut: return QCoreApplication::translate("AIError", "Try again or use a simpler command.");
    case Kind::cancelled:
    case Kind::sessionBusy: return std::nullopt;
    }
    return std::nullopt;
}

// These names are not translated, so they stay the same in every interface language, unlike
// errorDescription.
QString rawValue(AIError::Kind kind)
{
    switch (kind) {
    case AIError::Kind::notAvailable: return QStringLiteral("notAvailable");
    case AIError::Kind::unknown: return QStringLiteral("unknown");
    case AIError::Kind::contextWindowExceeded: return QStringLiteral("contextWindowExceeded");
    case AIError::Kind::decodingFailure: return QStringLiteral("decodingFailure");
    case AIError::Kind::contentBlocked: return QStringLiteral("contentBlocked");
    case AIError::Kind::cancelled: return QStringLiteral("cancelled");
    case AIError::Kind::modelNotReady: return QStringLiteral("modelNotReady");
    case AIError::Kind::sessionBusy: return QStringLiteral("sessionBusy");
    case AIError::Kind::timedOut: return QStringLiteral("timedOut");
    }
    return {};
}

// An exception pointer cannot be inspected directly, so it is rethrown and caught by type.
// Application errors give their user message, standard exceptions their what() text read as UTF-8,
// and anything else a generic phrase.
QString localizedErrorDescription(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error)
        return QCoreApplication::translate("AIError", "Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.userMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("AIError", "Unknown error");
    }
}

namespace {

// Several causes share one kind, so the log line is where they can still be told apart. The
// original exception is passed along for the cases that wrap it as unknown.
AIError mapGenerationError(const GenerationError &error, const std::exception_ptr &thrown)
{
    using K = GenerationError::Kind;
    switch (error.kind()) {
    case K::exceededContextWindowSize:
        qCCritical(lcAI) << "Context window exceeded";
        return AIError(AIError::Kind::contextWindowExceeded);
    case K::assetsUnavailable:
        qCCritical(lcAI) << "Model assets unavailable";
        return AIError::notAvailable(QCoreApplication::translate("AIError", "Model assets are not available"));
    case K::guardrailViolation:
        qCCritical(lcAI) << "Content blocked by guardrails";
        return AIError(AIError::Kind::contentBlocked);
    // No kind of its own: it is wrapped, so the underlying error's description reaches the user.
    case K::unsupportedGuide:
        qCCritical(lcAI) << "Unsupported generation guide";
        return AIError::unknown(thrown);
    case K::unsupportedLanguageOrLocale:
        qCCritical(lcAI) << "Unsupported language or locale";
        return AIError::notAvailable(QCoreApplication::translate("AIError", "Language not supported"));
    case K::decodingFailure:
        qCCritical(lcAI) << "Failed to decode model response";
        return AIError(AIError::Kind::decodingFailure);
    // Rate limits and concurrent requests both read as busy, so the user is asked to wait and gets
    // no suggestion.
    case K::rateLimited:
        qCCritical(lcAI) << "Rate limited by model";
        return AIError(AIError::Kind::sessionBusy);
    case K::concurrentRequests:
        qCCritical(lcAI) << "Concurrent request limit exceeded";
        return AIError(AIError::Kind::sessionBusy);
    // A refusal by the model reads the same as a guardrail block.
    case K::refusal:
        qCCritical(lcAI) << "Model refused to respond";
        return AIError(AIError::Kind::contentBlocked);
    // Leaves the switch for the shared logging and wrapping below.
    case K::other:
        break;
    }
    // The debug description may quote model output, so only the user-facing text is logged.
    qCCritical(lcAI, "Unknown generation error: %s", qUtf8Printable(error.localizedDescription()));
    return AIError::unknown(thrown);
}

} // namespace

// Handlers are tried from top to bottom, and the catch-all has to stay last.
AIError AIErrorHandler::handle(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AIError &e) {
        // Already mapped, so it passes through with its kind and reason intact and is not logged
        // here. Without this handler the catch-all would wrap it as unknown.
        return e;
    } catch (const GenerationError &e) {
        return mapGenerationError(e, error);
    } catch (const CancellationError &) {
        qCInfo(lcAI) << "AI generation was cancelled";
        return AIError(AIError::Kind::cancelled);
    } catch (...) {
        // Foreign exceptions keep their pointer inside the result, so a caller can still reach
        // them through underlying().
        qCCritical(lcAI, "Unknown AI error: %s", qUtf8Printable(localizedErrorDescription(error)));
        return AIError::unknown(error);
    }
}

// For timedOut this gives "That took too long. Try again or use a simpler command."
QString AIErrorHandler::userMessage(const AIError &error)
{
    const auto suggestion = error.recoverySuggestion();
    // Cancelled and busy errors show the bare description. The test for a missing suggestion also
    // guards the dereference below.
    if (error.kind() == AIError::Kind::cancelled || error.kind() == AIError::Kind::sessionBusy || !suggestion)
        return error.errorDescription();
    return error.errorDescription() + QStringLiteral(". ") + *suggestion;
}

std::optional<QString> AIErrorHandler::handleAndMessage(const std::exception_ptr &error, const QString &context)
{
    const AIError mapped = handle(error);
    // handle logs without knowing which feature asked, so this line adds the context. It comes
    // before the cancellation check, so cancellations are logged too.
    qCCritical(lcAI, "AI error in %s: %s", qUtf8Printable(context), qUtf8Printable(localizedErrorDescription(error)));
    // Tested on the mapped error, so a CancellationError and an AIError of kind cancelled both
    // give no message.
    if (mapped.kind() == AIError::Kind::cancelled)
        return std::nullopt;
    return userMessage(mapped);
}

} // namespace tamro
