/*
 * Turns the end of a network reply into a resumption of the waiting task. Finish, deletion and
 * cancellation all lead to wake(), which posts the resumption; await_resume() then tells a
 * finished reply from a cancelled or deleted one.
 */
#include "async/NetworkAwait.h"

#include <QNetworkReply>
#include <QPointer>

namespace tamro {

namespace detail {

class ReplyAwaiter
{
public:
    explicit ReplyAwaiter(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    ReplyAwaiter(ReplyAwaiter &&) = default;
    ~ReplyAwaiter() { disconnect(); }

    bool await_ready()
    {
        m_context = TaskContext::current();
        // A null or already deleted reply skips the suspension, and await_resume() throws.
        if (!m_reply)
            return true;
        if (m_context && m_context->isCancelled()) {
            m_reply->abort();
            return true;
        }
        return m_reply->isFinished();
    }

    template<class P>
    void await_suspend(std::coroutine_handle<P> awaiter)
    {
        m_context = contextOf(awaiter);
        m_awaiter = awaiter;
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, [this] { wake(); });
        // Its manager deletes a reply when it goes; that ends the wait as a cancellation.
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, [this] { wake(); });
        // abort() emits finished() synchronously, which wakes the task.
        m_onCancel = CancelCallback(m_context, [this] {
            if (!m_woken && m_reply)
                m_reply->abort();
            wake();
        });
    }

    void await_resume()
    {
        m_onCancel.reset();
        disconnect();
        // Cancellation wins even if the reply finished before the task got its turn. A network
        // error does not throw here.
        if ((m_context && m_context->isCancelled()) || !m_reply)
            throw CancellationError();
    }

private:
    void wake()
    {
        // A cancellation can arrive here twice, through finished() and then from the callback
        // itself; a coroutine must be resumed only once per suspension.
        if (m_woken)
            return;
        m_woken = true;
        resumeLater(m_context, m_awaiter);
    }
    void disconnect()
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

    QPointer<QNetworkReply> m_reply;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    CancelCallback m_onCancel;
    bool m_woken = false;
};

} // namespace detail

Task<void> awaitReply(QNetworkReply *reply)
{
    Q_ASSERT(reply);
    co_await detail::ReplyAwaiter(reply);
}

} // namespace tamro
