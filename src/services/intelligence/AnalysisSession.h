#pragma once

// What the model-backed features use of the local language model until the
// model service stands in front of it: a session made only while the model
// is available, and errors logged and turned into the text a user reads.

#include "platform/ai/LanguageModelBackend.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace tamro {

struct AnalysisSession
{
    QPointer<LanguageModelBackend> backend;
    QString instructions;

    // A backend gone meanwhile gives a stream that ends as cancelled.
    LanguageModelResponseStream streamResponse(const QString &prompt, const GenerationSchema &schema,
                                               bool includeSchemaInPrompt = true) const;
};

// None (logged as an error) while the backend is missing or unavailable.
std::optional<AnalysisSession> createAnalysisSession(LanguageModelBackend *backend, const QString &instructions);

// Logs "AI error in <context>: <description>"; none for a cancellation,
// else the message to show.
std::optional<QString> handleAIError(std::exception_ptr error, const QString &context);

// Shown when no session could be made.
QString languageModelUnavailableMessage();

} // namespace tamro
