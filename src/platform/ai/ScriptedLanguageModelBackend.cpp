/*
 * Answers each request before returning: the request is recorded, availability is checked, then
 * either the oldest queued script is written out whole or the writer is kept for the caller to
 * drive. Availability changes only through setAvailable, which probe uses too.
 */
#include "platform/ai/ScriptedLanguageModelBackend.h"

#include "platform/ai/GenerationError.h"

namespace tamro {

ScriptedLanguageModelBackend::ScriptedLanguageModelBackend(QObject *parent)
    : LanguageModelBackend(parent)
{
}

void ScriptedLanguageModelBackend::setAvailable(bool available, const QString &reason)
{
    // The reason is dropped when available, so repeating setAvailable(true) with another text
    // emits nothing.
    const LanguageModelAvailability next{available, available ? QString() : reason};
    if (next.isAvailable == m_availability.isAvailable && next.reason == m_availability.reason)
        return;
    m_availability = next;
    emit availabilityChanged();
}

Task<void> ScriptedLanguageModelBackend::probe()
{
    ++m_probeCount;
    // The exchange empties the stored answer before it is applied, so a further probe changes
    // nothing unless a new answer is set.
    if (std::optional<LanguageModelAvailability> answer = std::exchange(m_probeAnswer, std::nullopt))
        setAvailable(answer->isAvailable, answer->reason);
    co_return;
}

void ScriptedLanguageModelBackend::enqueue(Script script)
{
    m_scripts.append(std::move(script));
}

LanguageModelResponseStream ScriptedLanguageModelBackend::streamResponse(const LanguageModelRequest &request)
{
    // Recorded even when unavailable, so a test sees a request that should
    // not have been made.
    m_requests.append(request);
    if (!m_availability.isAvailable) {
        // Returns before the queue is touched, so a waiting script still answers the next request
        // made while available.
        return LanguageModelResponseStream::failed(
            std::make_exception_ptr(GenerationError(GenerationError::Kind::assetsUnavailable, m_availability.reason)));
    }
    auto [stream, writer] = LanguageModelResponseStream::make();
    if (m_scripts.isEmpty()) {
        m_pending = writer;
        return std::move(stream);
    }
    const Script script = m_scripts.takeFirst();
    for (const QByteArray &chunk : script.chunks)
        writer.append(chunk);
    if (script.error)
        writer.fail(script.error);
    else
        writer.finish();
    return std::move(stream);
}

} // namespace tamro
