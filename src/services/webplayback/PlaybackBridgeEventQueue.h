#pragma once

// The serial queue of page events: operations run one at a time in arrival
// order, across their suspensions, and the first event of a new document
// drops everything still queued for the previous one.

#include "async/Task.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

// Tells a queued operation that its queue was cancelled (or replaced its
// worker). Cheap to copy; stays valid after the queue is gone.
class PlaybackBridgeCancellation
{
public:
    PlaybackBridgeCancellation() = default;
    explicit PlaybackBridgeCancellation(std::shared_ptr<const bool> cancelled)
        : m_cancelled(std::move(cancelled))
    {
    }
    bool isCancelled() const { return !m_cancelled || *m_cancelled; }

private:
    std::shared_ptr<const bool> m_cancelled;
};

class PlaybackBridgeEventQueue : public QObject
{
    Q_OBJECT

public:
    using Operation = std::function<Task<void>(PlaybackBridgeCancellation)>;

    explicit PlaybackBridgeEventQueue(QObject *parent = nullptr);
    ~PlaybackBridgeEventQueue() override;

    // Appends `operation` for a document generation; a different generation
    // first drops what is queued. Starts a worker when none runs.
    void enqueue(quint64 documentGeneration, Operation operation);
    // Drops every queued operation, cancels the running worker and forgets
    // the active generation. A running operation is not interrupted; it sees
    // the cancellation at its next check.
    void cancelAll();

    std::optional<quint64> activeDocumentGeneration() const { return m_activeDocumentGeneration; }
    qsizetype pendingCount() const { return m_pendingOperations.size(); }
    bool hasWorker() const { return m_workerTask.isValid(); }
    quint64 workerID() const { return m_workerID; }

private:
    void startWorker();
    static Task<void> drain(QPointer<PlaybackBridgeEventQueue> queue, quint64 workerID,
                            std::shared_ptr<bool> cancelled);

    std::optional<quint64> m_activeDocumentGeneration;
    QList<Operation> m_pendingOperations;
    TaskHandle<void> m_workerTask;
    quint64 m_workerID = 0;
    std::shared_ptr<bool> m_workerCancelled;
};

} // namespace tamro
