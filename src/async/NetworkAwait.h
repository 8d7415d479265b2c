#pragma once

#include "async/Task.h"

#include <QNetworkReply>
#include <QPointer>

class QNetworkReply;

namespace tamro {

// Owns a reply for the length of an exchange and deletes it later. The
// reply's manager may delete it first (a session destroyed while a cancelled
// exchange waits to resume), so it is held in a QPointer.
class OwnedReply
{
public:
    explicit OwnedReply(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    OwnedReply(const OwnedReply &) = delete;
    OwnedReply &operator=(const OwnedReply &) = delete;
    ~OwnedReply()
    {
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply *get() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

// Resumes (from the event loop) once `reply` has finished; the caller reads
// its error and data afterwards. Does not take ownership. When the task is
// cancelled before the await returns, the reply is aborted (if still running)
// and the await ends with CancellationError; so it does when the reply is
// deleted during the wait (its network manager deletes it when it goes).
// The caller must hold the reply in a QPointer across the await: after a
// cancellation it may be deleted before the task resumes.
Task<void> awaitReply(QNetworkReply *reply);

} // namespace tamro
