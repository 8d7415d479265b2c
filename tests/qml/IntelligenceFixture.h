#pragma once

// The Intelligence tab over the model service: on a scripted model whose
// next reading the test sets, or on the server backend with no server set.

#include "IntelligencePaneModel.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"
#include "services/intelligence/FoundationModelsService.h"

#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

class IntelligenceFixture : public QObject
{
    Q_OBJECT

public:
    explicit IntelligenceFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // A pane over a scripted model that reports no server set up.
    Q_INVOKABLE tamro::IntelligencePaneModel *scriptedPane()
    {
        reset();
        m_scripted = std::make_unique<ScriptedLanguageModelBackend>();
        m_scripted->setAvailable(false, LanguageModelAvailability::notSetUp().reason);
        m_service = std::make_unique<FoundationModelsService>(*m_scripted, *m_defaults);
        m_service->refresh();
        return new IntelligencePaneModel(*m_service, nullptr, m_defaults.get(), this);
    }
    // The scripted model's next reading finds it there.
    Q_INVOKABLE void modelComesUp() { m_scripted->answerNextProbe(LanguageModelAvailability::available()); }
    Q_INVOKABLE int probeCount() const { return m_scripted ? m_scripted->probeCount() : -1; }

    // A pane over the server backend, no address set.
    Q_INVOKABLE tamro::IntelligencePaneModel *serverPane()
    {
        reset();
        m_server = std::make_unique<LoopbackLanguageModelBackend>(QString());
        m_service = std::make_unique<FoundationModelsService>(*m_server, *m_defaults);
        m_service->refresh();
        return new IntelligencePaneModel(*m_service, m_server.get(), m_defaults.get(), this);
    }
    // A loopback address nothing listens on.
    Q_INVOKABLE QString silentAddress() const
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    Q_INVOKABLE QVariant stored(const QString &key) const { return m_defaults->value(key); }
    Q_INVOKABLE bool disabledByUser() const { return m_service && m_service->isDisabledByUser(); }

private:
    void reset()
    {
        qDeleteAll(findChildren<IntelligencePaneModel *>());
        m_service.reset();
        m_scripted.reset();
        m_server.reset();
        m_defaults = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("intelligence.ini")),
                                                 QSettings::IniFormat);
        m_defaults->clear();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<ScriptedLanguageModelBackend> m_scripted;
    std::unique_ptr<LoopbackLanguageModelBackend> m_server;
    std::unique_ptr<FoundationModelsService> m_service;
};

} // namespace tamro::test
