#pragma once

#include "async/Task.h"
#include "platform/ai/LanguageModelBackend.h"
#include "services/intelligence/CommandBarParseResult.h"
#include "services/intelligence/QueueAnalysisSummary.h"

#include <QObject>
#include <QSettings>

#include <functional>

namespace tamro {

class FoundationModelsService;

// The model as the features behind the user's switch see it (refine, the
// lyrics explanation): the service's backend, unavailable while the switch
// is off.
class SwitchedLanguageModelBackend : public LanguageModelBackend
{
    Q_OBJECT
public:
    SwitchedLanguageModelBackend(LanguageModelBackend &backend, FoundationModelsService &service);

    LanguageModelAvailability availability() const override;
    Task<void> probe() override;
    bool supportsLocale(const QLocale &locale) const override;
    void prewarm(const QString &promptPrefix) override;
    LanguageModelResponseStream streamResponse(const LanguageModelRequest &request) override;

private:
    LanguageModelBackend &m_backend;
    FoundationModelsService &m_service;
};

// The app's one relationship with the language model: whether it can be
// used, the user's switch that turns every intelligence feature off, warm-up,
// and the command bar's two jobs. Every job makes a fresh request of its
// own; nothing outlives it. Main thread only.
class FoundationModelsService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *disabledKey = "intelligence.disabled";

    // `backend` and `defaults` outlive the service. Reads the stored switch
    // and writes it back once, as every write does.
    FoundationModelsService(LanguageModelBackend &backend, QSettings &defaults, QObject *parent = nullptr);

    const LanguageModelAvailability &availability() const { return m_availability; }
    void setAvailability(const LanguageModelAvailability &availability);
    bool isWarmedUp() const { return m_isWarmedUp; }
    bool isDisabledByUser() const { return m_isDisabledByUser; }
    void setDisabledByUser(bool disabled);
    // Off while the user's switch is on; reads the stored availability.
    bool isAvailable() const { return !m_isDisabledByUser && m_availability.isAvailable; }
    bool supportsCurrentLocale() const;

    // Reads the backend's cached availability into `availability`.
    void refresh();
    // Has the backend ask its model afresh, then refreshes ("Refresh AI
    // Status").
    Task<void> probeAvailability();
    // Asks the model afresh and, when it is there, preloads it.
    Task<void> warmup();
    void prewarmCommandBar(const QString &promptPrefix);

    // What refine and the lyrics explanation use: off with the user's switch.
    LanguageModelBackend &featureBackend() { return m_featureBackend; }

    // Throw AIError notAvailable before any request when the model cannot be
    // used; generation errors and cancellation pass through unchanged.
    Task<CommandBarParseResult> resolveCommand(QString query, QString instructions);
    Task<QueueAnalysisSummary> analyzeQueue(QString prompt, QString instructions,
                                            std::function<void(const QueueAnalysisSummary::PartiallyGenerated &)> onPartial);

signals:
    void availabilityChanged();
    void isWarmedUpChanged();
    void isDisabledByUserChanged();
    // Posted on every write of the user's switch.
    void intelligenceAvailabilityChanged();

private:
    void checkAvailability();

    LanguageModelBackend &m_backend;
    QSettings &m_defaults;
    LanguageModelAvailability m_availability{false, QStringLiteral("modelNotReady")};
    bool m_isWarmedUp = false;
    bool m_isDisabledByUser = false;
    SwitchedLanguageModelBackend m_featureBackend{m_backend, *this};
};

} // namespace tamro
