#pragma once

// The language model behind the app's generated features: whether one is
// there (and why not), and streamed answers to one request. Each answer
// arrives as snapshots of the value written so far, all carrying one id.

#include "async/Task.h"
#include "platform/ai/GeneratedContent.h"
#include "platform/ai/GenerationSchema.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tamro {

struct LanguageModelAvailability
{
    bool isAvailable = false;
    // Why not, for logs and help texts; empty while available. Begins with
    // the key the settings pane reads ("deviceNotSupported", "modelNotReady").
    QString reason;

    static LanguageModelAvailability available() { return {true, {}}; }
    static LanguageModelAvailability notSetUp()
    {
        return {false, QStringLiteral("deviceNotSupported: no local language model server is set up")};
    }
    static LanguageModelAvailability notAnswering()
    {
        return {false, QStringLiteral("modelNotReady: the server did not answer")};
    }

    friend bool operator==(const LanguageModelAvailability &, const LanguageModelAvailability &) = default;
};

struct LanguageModelRequest
{
    QString instructions;
    QString prompt;
    // None: free text.
    std::optional<GenerationSchema> schema;
    bool includeSchemaInPrompt = true;
};

class LanguageModelResponseWriter;

// The consumer's side of one streamed answer. Moving it keeps the stream;
// destroying it cancels what is still running.
class LanguageModelResponseStream
{
public:
    LanguageModelResponseStream();
    LanguageModelResponseStream(LanguageModelResponseStream &&) noexcept;
    LanguageModelResponseStream &operator=(LanguageModelResponseStream &&) noexcept;
    LanguageModelResponseStream(const LanguageModelResponseStream &) = delete;
    LanguageModelResponseStream &operator=(const LanguageModelResponseStream &) = delete;
    ~LanguageModelResponseStream();

    // A stream and the writer its producer feeds.
    static std::pair<LanguageModelResponseStream, LanguageModelResponseWriter> make();
    // A stream that fails with `error` at its first read.
    static LanguageModelResponseStream failed(std::exception_ptr error);

    // The next snapshot, in the order written; none once the answer ended.
    // Throws the producer's error, or CancellationError once the stream or
    // the awaiting task was cancelled.
    Task<std::optional<GeneratedContent>> next();
    // Ends the answer: the producer stops and a waiting next() throws
    // CancellationError. Does nothing once the answer ended.
    void cancel();

    struct State;

private:
    explicit LanguageModelResponseStream(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

// The producer's side. Writes after the end (finish, fail or cancel) are
// dropped.
class LanguageModelResponseWriter
{
public:
    LanguageModelResponseWriter() = default;

    // Adds text of the answer and queues the snapshot it makes.
    void append(QByteArrayView chunk);
    // Queues a snapshot as it stands (its id is the stream's).
    void yield(const GeneratedContent &snapshot);
    void finish();
    void fail(std::exception_ptr error);
    template<class E>
    void fail(E error)
    {
        fail(std::make_exception_ptr(std::move(error)));
    }

    bool isValid() const { return bool(m_state); }
    bool isCancelled() const;
    bool hasEnded() const;
    // Runs once when the consumer cancels; not after the producer ended it.
    void setOnCancel(std::function<void()> callback);

private:
    friend class LanguageModelResponseStream;
    explicit LanguageModelResponseWriter(std::shared_ptr<LanguageModelResponseStream::State> state);
    std::shared_ptr<LanguageModelResponseStream::State> m_state;
};

class LanguageModelBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The last known availability; a backend that has to ask a server keeps
    // it cached and re-asks in the background.
    virtual LanguageModelAvailability availability() const = 0;
    bool isAvailable() const { return availability().isAvailable; }
    // Asks afresh and updates availability(); never throws but for the
    // caller's cancellation.
    virtual Task<void> probe();
    virtual bool supportsLocale(const QLocale &locale) const;
    // Loads the model ahead of need, optionally for a prompt prefix.
    virtual void prewarm(const QString &promptPrefix);
    // Starts an answer. An unavailable backend answers with a stream that
    // fails at its first read.
    virtual LanguageModelResponseStream streamResponse(const LanguageModelRequest &request) = 0;

signals:
    void availabilityChanged();
};

// The backend of a system without a language model: never available.
class UnavailableLanguageModelBackend : public LanguageModelBackend
{
    Q_OBJECT
public:
    using LanguageModelBackend::LanguageModelBackend;

    LanguageModelAvailability availability() const override;
    LanguageModelResponseStream streamResponse(const LanguageModelRequest &request) override;
};

} // namespace tamro
