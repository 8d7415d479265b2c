#pragma once

// A language model for tests: it records every request and answers either
// from a queued script or, with none queued, by handing the test the writer
// of the answer so it can feed snapshots at its own pace.

#include "platform/ai/LanguageModelBackend.h"

#include <QByteArrayList>
#include <QList>

namespace tamro {

class ScriptedLanguageModelBackend : public LanguageModelBackend
{
    Q_OBJECT
public:
    struct Script
    {
        // Text of the answer, one snapshot per chunk.
        QByteArrayList chunks;
        // Thrown after the chunks; none: the answer ends normally.
        std::exception_ptr error;
    };

    explicit ScriptedLanguageModelBackend(QObject *parent = nullptr);

    LanguageModelAvailability availability() const override { return m_availability; }
    void setAvailable(bool available, const QString &reason = {});

    // Answers the next request with `script`, written at once.
    void enqueue(Script script);
    void enqueueChunks(QByteArrayList chunks) { enqueue({std::move(chunks), {}}); }

    LanguageModelResponseStream streamResponse(const LanguageModelRequest &request) override;

    const QList<LanguageModelRequest> &requests() const { return m_requests; }
    // The writer of the latest unscripted answer.
    LanguageModelResponseWriter &pending() { return m_pending; }

private:
    LanguageModelAvailability m_availability{true, {}};
    QList<Script> m_scripts;
    QList<LanguageModelRequest> m_requests;
    LanguageModelResponseWriter m_pending;
};

} // namespace tamro
