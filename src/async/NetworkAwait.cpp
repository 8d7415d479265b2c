#include "async/NetworkAwait.h"

#include <QNetworkReply>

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
    ~ReplyAwaiter() { QObject::disconnect(m_finished); }

    bool await_ready()
    {
        m_context = TaskContext::current();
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
        // abort() emits finished() synchronously, which wakes the task.
        m_onCancel = CancelCallback(m_context, [this] {
            if (!m_woken)
                m_reply->abort();
            wake();
        });
    }

    void await_resume()
    {
        m_onCancel.reset();
        QObject::disconnect(m_finished);
        if (m_context && m_context->isCancelled())
            throw CancellationError();
    }

private:
    void wake()
    {
        if (m_woken)
            return;
        m_woken = true;
        resumeLater(m_context, m_awaiter);
    }

    QNetworkReply *m_reply;
    TaskContext *m_context = nullptr;
    std::coroutine_handle<> m_awaiter;
    QMetaObject::Connection m_finished;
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
