#pragma once

// A language model served on this machine over HTTP (an OpenAI-style chat
// server on a loopback address). Commands, queues and lyrics go to it, so
// only literal loopback hosts are accepted: no name is resolved, no proxy is
// used and no redirect is followed.

#include "platform/ai/LanguageModelBackend.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tamro {

class LoopbackLanguageModelBackend : public LanguageModelBackend
{
    Q_OBJECT
public:
    static constexpr const char *serverURLKey = "intelligence.modelServerURL";
    // The most of the model list that is read.
    static constexpr qint64 modelListSizeLimit = qint64(1) << 20;
    // The most of a streamed answer that is read: its events (JSON, a line
    // each) take a few times its text.
    static constexpr qint64 streamSizeLimit(qint64 maximumAnswerBytes) { return 4 * maximumAnswerBytes + 64 * 1024; }

    struct Options
    {
        // How long the model list may take before the server counts as silent.
        std::chrono::milliseconds probeTimeout{2000};
        // A cached availability older than this is re-read in the background.
        std::chrono::milliseconds staleAfter{std::chrono::seconds(30)};
        // A longer answer is not one the app asked for.
        qint64 maximumAnswerBytes = 1024 * 1024;
    };

    // The server's base address from what the user typed: its scheme, port
    // and path with the host replaced by the loopback address it names. None
    // with `error` set when the text is not such an address; "localhost"
    // counts as 127.0.0.1.
    static std::optional<QUrl> loopbackServerURL(const QString &text, QString *error = nullptr);

    explicit LoopbackLanguageModelBackend(const QString &serverURL, Options options, QObject *parent = nullptr);
    explicit LoopbackLanguageModelBackend(const QString &serverURL, QObject *parent = nullptr)
        : LoopbackLanguageModelBackend(serverURL, Options(), parent)
    {
    }

    // The address as typed, and why it is refused (empty when it is not).
    QString serverURL() const { return m_serverURLText; }
    QString serverURLError() const { return m_serverURLError; }
    // Takes a new address: the cache is dropped and a probe starts.
    void setServerURL(const QString &text);
    // The model the jobs ask for: the first one the server listed.
    QString modelId() const { return m_modelId; }

    LanguageModelAvailability availability() const override;
    // `GET /v1/models`; concurrent probes share one request.
    Task<void> probe() override;
    LanguageModelResponseStream streamResponse(const LanguageModelRequest &request) override;

signals:
    void serverURLChanged();

private:
    static Task<void> runProbe(QPointer<LoopbackLanguageModelBackend> self, QUrl base, quint64 generation);
    void setAvailability(const LanguageModelAvailability &availability);
    void startBackgroundProbe() const;
    QUrl endpoint(const QString &path) const;

    Options m_options;
    QString m_serverURLText;
    QString m_serverURLError;
    std::optional<QUrl> m_base;
    QString m_modelId;
    LanguageModelAvailability m_availability;
    // When the cached availability was read; invalid: never, or dropped.
    std::optional<std::chrono::steady_clock::time_point> m_probedAt;
    // Moves with every address, so a late probe of an old one is dropped.
    quint64 m_generation = 0;
    mutable TaskHandle<void> m_probe;
    mutable quint64 m_probedGeneration = 0;
    QNetworkAccessManager m_network;
};

} // namespace tamro
