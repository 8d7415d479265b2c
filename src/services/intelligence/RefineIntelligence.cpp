/*
 * Forwards the refine sheet's needs to the language model backend and the shared session and error
 * helpers, passing on the backend's availability signal.
 */
#include "services/intelligence/RefineIntelligence.h"

namespace tamro {

BackendRefineIntelligence::BackendRefineIntelligence(LanguageModelBackend *backend, QObject *parent)
    : RefineIntelligence(parent)
    , m_backend(backend)
{
    if (backend)
        connect(backend, &LanguageModelBackend::availabilityChanged, this, &RefineIntelligence::availabilityChanged);
}

bool BackendRefineIntelligence::isAvailable() const
{
    // The QPointer turns null when the backend is destroyed, so this then reports false.
    return m_backend && m_backend->isAvailable();
}

std::optional<AnalysisSession> BackendRefineIntelligence::createAnalysisSession(const QString &instructions)
{
    // The tamro:: prefix is needed: unqualified, the name would find this member and hide the free
    // function.
    return tamro::createAnalysisSession(m_backend, instructions);
}

std::optional<QString> BackendRefineIntelligence::handleAndMessage(std::exception_ptr error, const QString &context)
{
    return handleAIError(std::move(error), context);
}

} // namespace tamro
