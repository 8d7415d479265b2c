/*
 * Opens language model sessions with fixed instructions and turns their failures into a line for
 * the user. createAnalysisSession checks that the backend is available, and streamResponse then
 * sends each prompt to it. handleAIError separates what is logged from what is shown.
 */
#include "services/intelligence/AnalysisSession.h"

#include "async/DiagnosticsLogger.h"
#include "platform/ai/GenerationError.h"

#include <QCoreApplication>

namespace tamro {

LanguageModelResponseStream AnalysisSession::streamResponse(const QString &prompt, const GenerationSchema &schema,
                                                            bool includeSchemaInPrompt) const
{
    // Without a backend the caller still gets a stream, one that fails as cancelled, which
    // handleAIError turns into no message.
    if (!backend)
        return LanguageModelResponseStream::failed(std::make_exception_ptr(CancellationError()));
    // Only the instructions and this prompt are sent; the session adds nothing from earlier
    // prompts.
    return backend->streamResponse({instructions, prompt, schema, includeSchemaInPrompt});
}

std::optional<AnalysisSession> createAnalysisSession(LanguageModelBackend *backend, const QString &instructions)
{
    if (!backend || !backend->isAvailable()) {
        qCCritical(lcAI, "Attempted to create analysis session but AI is not available");
        return std::nullopt;
    }
    qCDebug(lcAI, "Creating analysis session for creative content");
    // Availability is checked here and not again per request. The session holds a plain pointer,
    // so the backend must outlive it.
    return AnalysisSession{backend, instructions};
}

std::optional<QString> handleAIError(std::exception_ptr error, const QString &context)
{
    QString description;
    // This default stands for standard and foreign exceptions, whose own text goes only to the
    // log, and for application errors with an empty user message.
    std::optional<QString> message =
        QCoreApplication::translate("AIErrorHandler", "Something went wrong with the local language model. Try again.");
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError &cancelled) {
        description = QString::fromUtf8(cancelled.what());
        // No message tells the caller to show nothing; the cancellation is still logged below.
        message.reset();
    } catch (const GenerationError &failure) {
        description = failure.localizedDescription();
        message = failure.localizedDescription();
    } catch (const Error &failure) {
        description = QString::fromUtf8(failure.what());
        if (!failure.userMessage().isEmpty())
            message = failure.userMessage();
    } catch (const std::exception &failure) {
        description = QString::fromUtf8(failure.what());
    } catch (...) {
        description = QStringLiteral("unknown error");
    }
    qCCritical(lcAI, "AI error in %s: %s", qUtf8Printable(context), qUtf8Printable(description));
    return message;
}

QString languageModelUnavailableMessage()
{
    return QCoreApplication::translate("AIErrorHandler", "The local language model is not available");
}

} // namespace tamro
