#pragma once

// A language model for tests: it records every request and answers either
// from a queued script or, with none queued, by handing the test the writer
// of the answer so it can feed snapshots at its own pace.

#include "platform/ai/LanguageModelBackend.h"

#include <QByteArrayList>
#include <QList>
#include <QStringList>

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

    // The next probe reads `availability` (once); without one a probe
    // leaves the availability as it is.
    void answerNextProbe(const LanguageModelAvailability &availability) { m_probeAnswer = availability; }
    Task<void> probe() override;
    int probeCount() const { return m_probeCount; }
    bool supportsLocale(const QLocale &) const override { return m_supportsLocale; }
    void setSupportsLocale(bool supports) { m_supportsLocale = supports; }
    void prewarm(const QString &promptPrefix) override { m_prewarms.append(promptPrefix); }
    // Every prewarm's prefix, in order (empty: none).
    const QStringList &prewarms() const { return m_prewarms; }

    const QList<LanguageModelRequest> &requests() const { return m_requests; }
    // The writer of the latest unscripted answer.
    LanguageModelResponseWriter &pending() { return m_pending; }

private:
    LanguageModelAvailability m_availability{true, {}};
    QList<Script> m_scripts;
    QList<LanguageModelRequest> m_requests;
    LanguageModelResponseWriter m_pending;
    std::optional<LanguageModelAvailability> m_probeAnswer;
    int m_probeCount = 0;
    bool m_supportsLocale = true;
    QStringList m_prewarms;
};

} // namespace tamro
