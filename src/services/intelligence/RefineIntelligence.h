#pragma once

// What the playlist page's refine sheet uses of the local language model:
// whether it is there, a session, and its errors turned into text. The
// model service will stand behind this interface; today the backend does.

#include "services/intelligence/AnalysisSession.h"

#include <QObject>
#include <QPointer>

namespace tamro {

class RefineIntelligence : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // None (logged) while unavailable.
    virtual std::optional<AnalysisSession> createAnalysisSession(const QString &instructions) = 0;
    // Logged under `context`; none for a cancellation.
    virtual std::optional<QString> handleAndMessage(std::exception_ptr error, const QString &context) = 0;

signals:
    void availabilityChanged();
};

class BackendRefineIntelligence final : public RefineIntelligence
{
    Q_OBJECT
public:
    explicit BackendRefineIntelligence(LanguageModelBackend *backend, QObject *parent = nullptr);

    bool isAvailable() const override;
    std::optional<AnalysisSession> createAnalysisSession(const QString &instructions) override;
    std::optional<QString> handleAndMessage(std::exception_ptr error, const QString &context) override;

private:
    QPointer<LanguageModelBackend> m_backend;
};

} // namespace tamro
