#include "services/webplayback/PlaybackBridgeEventQueue.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"

#include <QPointer>

namespace tamro {

PlaybackBridgeEventQueue::PlaybackBridgeEventQueue(QObject *parent)
    : QObject(parent)
{
}

PlaybackBridgeEventQueue::~PlaybackBridgeEventQueue()
{
    cancelAll();
}

void PlaybackBridgeEventQueue::enqueue(quint64 documentGeneration, Operation operation)
{
    if (m_activeDocumentGeneration != documentGeneration) {
        cancelAll();
        m_activeDocumentGeneration = documentGeneration;
    }
    m_pendingOperations.append(std::move(operation));
    if (!m_workerTask.isValid())
        startWorker();
}

void PlaybackBridgeEventQueue::cancelAll()
{
    m_workerID += 1;
    if (m_workerCancelled) {
        *m_workerCancelled = true;
        m_workerCancelled.reset();
    }
    if (m_workerTask.isValid()) {
        m_workerTask.cancel();
        m_workerTask = {};
    }
    m_pendingOperations.clear();
    m_activeDocumentGeneration.reset();
}

void PlaybackBridgeEventQueue::startWorker()
{
    m_workerID += 1;
    m_workerCancelled = std::make_shared<bool>(false);
    // The start is posted: work enqueued in this turn is queued before it runs.
    m_workerTask = spawn(drain(QPointer(this), m_workerID, m_workerCancelled));
}

Task<void> PlaybackBridgeEventQueue::drain(QPointer<PlaybackBridgeEventQueue> queue, quint64 workerID,
                                           std::shared_ptr<bool> cancelled)
{
    // However the loop ends, a worker that was not replaced leaves the queue
    // idle, so the next enqueue starts a fresh one.
    struct Closing
    {
        QPointer<PlaybackBridgeEventQueue> &queue;
        quint64 workerID;
        ~Closing()
        {
            if (queue && queue->m_workerID == workerID) {
                queue->m_pendingOperations.clear();
                queue->m_workerTask = {};
                queue->m_workerCancelled.reset();
            }
        }
    } closing{queue, workerID};

    // The queue may be gone after any resumption: re-check it every turn.
    while (queue && queue->m_workerID == workerID && !*cancelled && !isCancelled()
           && !queue->m_pendingOperations.isEmpty()) {
        const Operation operation = queue->m_pendingOperations.takeFirst();
        try {
            co_await operation(PlaybackBridgeCancellation(cancelled));
        } catch (const CancellationError &) {
        } catch (const std::exception &error) {
            qCCritical(lcPlayer) << "Playback bridge event failed:" << error.what();
        } catch (...) {
            qCCritical(lcPlayer) << "Playback bridge event failed";
        }
    }
}

} // namespace tamro
