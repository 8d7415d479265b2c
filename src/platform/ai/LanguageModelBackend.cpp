/*
 * Carries one streamed answer from a producer to a consumer through a State that the stream and
 * its writer share. The writer queues snapshots and ends the answer, and next() takes them out in
 * order, suspending while there is nothing to take. The first end wins, whether finish, fail or
 * cancel, and what the writer does afterwards is dropped. The backend defaults and the backend
 * without a model are here too.
 */
#include "platform/ai/LanguageModelBackend.h"

#include "async/WaiterList.h"
#include "platform/ai/GenerationError.h"

#include <QList>

namespace tamro {

// Held by shared pointer from both sides, and by a suspended next() as well, so it lasts until the
// last of them lets go.
struct LanguageModelResponseStream::State
{
    GeneratedContentStream text;
    QList<GeneratedContent> queued;
    std::exception_ptr error;
    bool finished = false;
    bool cancelled = false;
    std::function<void()> onCancel;
    WaiterList waiters;

    bool ended() const { return finished || error; }

    // Call this only after finished or error is set, as woken readers look at those. Snapshots
    // still queued stay readable, unlike after cancel().
    void end()
    {
        onCancel = nullptr;
        waiters.resumeAll();
    }

    void cancel()
    {
        if (ended())
            return;
        cancelled = true;
        // next() hands out queued snapshots before it looks at error, so leftovers here would
        // delay the CancellationError.
        queued.clear();
        error = std::make_exception_ptr(CancellationError());
        // The producer may drop its last reference to us from the callback.
        std::function<void()> callback = std::exchange(onCancel, nullptr);
        waiters.resumeAll();
        if (callback)
            callback();
    }
};

LanguageModelResponseStream::LanguageModelResponseStream() = default;
LanguageModelResponseStream::LanguageModelResponseStream(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}
LanguageModelResponseStream::LanguageModelResponseStream(LanguageModelResponseStream &&) noexcept = default;

LanguageModelResponseStream &LanguageModelResponseStream::operator=(LanguageModelResponseStream &&other) noexcept
{
    // The stream being replaced is cancelled first, so its producer stops; without the check,
    // assigning a stream to itself would cancel it.
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

LanguageModelResponseStream::~LanguageModelResponseStream()
{
    cancel();
}

std::pair<LanguageModelResponseStream, LanguageModelResponseWriter> LanguageModelResponseStream::make()
{
    auto state = std::make_shared<State>();
    return {LanguageModelResponseStream(state), LanguageModelResponseWriter(state)};
}

LanguageModelResponseStream LanguageModelResponseStream::failed(std::exception_ptr error)
{
    auto state = std::make_shared<State>();
    state->error = std::move(error);
    return LanguageModelResponseStream(std::move(state));
}

Task<std::optional<GeneratedContent>> LanguageModelResponseStream::next()
{
    // The state outlives this stream object while a read is suspended.
    std::shared_ptr<State> state = m_state;
    if (!state)
        throw CancellationError();
    TaskContext *context = TaskContext::current();
    // The callback holds the state weakly, so a registration does not by itself keep the answer's
    // state alive.
    CancelCallback onTaskCancel(context, [weak = std::weak_ptr<State>(state)] {
        if (std::shared_ptr<State> alive = weak.lock())
            alive->cancel();
    });
    // A task cancelled before it got here registers no callback.
    if (context && context->isCancelled())
        state->cancel();
    // Each wake-up checks everything again, because resumeAll() wakes all waiters and another
    // reader may already have taken the snapshot. The order matters: queued snapshots come out
    // before the error or the end.
    for (;;) {
        if (!state->queued.isEmpty())
            co_return state->queued.takeFirst();
        if (state->error)
            std::rethrow_exception(state->error);
        if (state->finished)
            co_return std::nullopt;
        co_await state->waiters.wait();
    }
}

void LanguageModelResponseStream::cancel()
{
    if (m_state)
        m_state->cancel();
}

LanguageModelResponseWriter::LanguageModelResponseWriter(std::shared_ptr<LanguageModelResponseStream::State> state)
    : m_state(std::move(state))
{
}

void LanguageModelResponseWriter::append(QByteArrayView chunk)
{
    if (!m_state || m_state->ended())
        return;
    m_state->queued.append(m_state->text.append(chunk));
    m_state->waiters.resumeAll();
}

void LanguageModelResponseWriter::yield(const GeneratedContent &snapshot)
{
    if (!m_state || m_state->ended())
        return;
    // The snapshot is given the id that append() uses too, so a consumer sees one id for the whole
    // answer.
    m_state->queued.append(snapshot.withId(m_state->text.id()));
    m_state->waiters.resumeAll();
}

void LanguageModelResponseWriter::finish()
{
    if (!m_state || m_state->ended())
        return;
    m_state->finished = true;
    m_state->end();
}

void LanguageModelResponseWriter::fail(std::exception_ptr error)
{
    if (!m_state || m_state->ended())
        return;
    m_state->error = std::move(error);
    m_state->end();
}

bool LanguageModelResponseWriter::isCancelled() const
{
    return m_state && m_state->cancelled;
}

// A writer without a stream counts as ended, so a producer can use this one test before doing
// work.
bool LanguageModelResponseWriter::hasEnded() const
{
    return !m_state || m_state->ended();
}

// A callback set after the end is dropped and never runs.
void LanguageModelResponseWriter::setOnCancel(std::function<void()> callback)
{
    if (m_state && !m_state->ended())
        m_state->onCancel = std::move(callback);
}

Task<void> LanguageModelBackend::probe()
{
    co_return;
}

bool LanguageModelBackend::supportsLocale(const QLocale &) const
{
    return true;
}

void LanguageModelBackend::prewarm(const QString &) {}

LanguageModelAvailability UnavailableLanguageModelBackend::availability() const
{
    return LanguageModelAvailability::notSetUp();
}

LanguageModelResponseStream UnavailableLanguageModelBackend::streamResponse(const LanguageModelRequest &)
{
    return LanguageModelResponseStream::failed(std::make_exception_ptr(
        GenerationError(GenerationError::Kind::assetsUnavailable, QStringLiteral("No local language model"))));
}

} // namespace tamro
