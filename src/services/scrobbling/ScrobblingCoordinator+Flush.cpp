// Sending the offline queue to the services: at most 50 entries per flush,
// 30 s after the request, again 30 s after each flush while entries remain.

#include "services/scrobbling/ScrobblingCoordinator.h"

#include "services/scrobbling/ScrobbleLog.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/settings/ScrobblingSettingsProviding.h"

namespace tamro {

namespace {

// Ignored codes that resending can never cure: artist ignored, track
// ignored, time stamp too old.
bool isPermanentRejection(const ScrobbleResult &result)
{
    // An accepted result never counts, and a rejection with no code or any other code stays open
    // to another attempt.
    return !result.accepted && result.ignoredCode
           && (*result.ignoredCode == QLatin1String("1") || *result.ignoredCode == QLatin1String("2")
               || *result.ignoredCode == QLatin1String("3"));
}

} // namespace

// Skips services that have been destroyed, and those switched off or not connected. The pointers
// are raw, so a caller that suspends must guard them again, as flushQueue does.
QList<ScrobbleService *> ScrobblingCoordinator::enabledConnectedServices() const
{
    QList<ScrobbleService *> result;
    for (const QPointer<ScrobbleService> &service : m_services) {
        if (service && m_settings.isServiceEnabled(service->serviceName()) && service->authState().isConnected())
            result.append(service.data());
    }
    return result;
}

// Applies the same test as enabledConnectedServices but stops at the first match. The two must
// agree, or a flush would be scheduled that finds nobody to send to.
bool ScrobblingCoordinator::hasAnyEnabledConnectedService() const
{
    for (const QPointer<ScrobbleService> &service : m_services) {
        if (service && m_settings.isServiceEnabled(service->serviceName()) && service->authState().isConnected())
            return true;
    }
    return false;
}

// Keeps one flush pending while there is something to send and someone to send it to, and
// withdraws it otherwise.
void ScrobblingCoordinator::scheduleQueueFlushIfNeeded(Duration delay)
{
    if (m_isMonitoring && hasAnyEnabledConnectedService() && !m_queue.items().isEmpty()) {
        // A pending flush keeps its own deadline: with a 30 s delay, a second request after 10 s
        // leaves it 20 s away.
        if (m_flushTask.isValid() && !m_flushTask.isCancelled())
            return;
        const qint64 generation = ++m_flushTaskGeneration;
        m_flushTask = spawn(runFlush(QPointer(this), delay, generation));
        return;
    }
    // The raised generation also stops a flush whose sleep has ended but which has not yet
    // resumed.
    ++m_flushTaskGeneration;
    m_flushTask.cancel();
    m_flushTask = {};
}

// Works on a guarded pointer, because the coordinator can be destroyed during either wait; each
// resumption checks it before touching a member.
Task<void> ScrobblingCoordinator::runFlush(QPointer<ScrobblingCoordinator> self, Duration delay, qint64 generation)
{
    if (!self)
        co_return;
    ClockRef clock(self->m_clock);
    bool slept = true;
    try {
        co_await clock->sleep(delay);
    } catch (const CancellationError &) {
        slept = false;
    }
    if (!slept) {
        // Clears the handle only while it still belongs to this run; a later generation means
        // another task may be recorded there.
        if (self && self->m_flushTaskGeneration == generation && self->m_flushTask.isValid())
            self->m_flushTask = {};
        co_return;
    }
    if (!self || !self->m_isMonitoring || self->m_flushTaskGeneration != generation)
        co_return;
    co_await self->flushQueue(self);
    // The handle must be emptied first: scheduleQueueFlushIfNeeded returns early on a live one,
    // and the rest of the queue would then wait for another request.
    if (self && self->m_isMonitoring && self->m_flushTaskGeneration == generation) {
        self->m_flushTask = {};
        self->scheduleQueueFlushIfNeeded(flushDelay);
    }
}

// Offers one batch to each service in turn. An entry leaves the queue once any service accepts it,
// or once all of them have refused it for good.
Task<void> ScrobblingCoordinator::flushQueue(QPointer<ScrobblingCoordinator> self)
{
    if (!self || !self->hasAnyEnabledConnectedService() || self->m_queue.items().isEmpty())
        co_return;
    // Pruning comes before the batch is cut, so expired entries take no places in it. It can empty
    // the queue, hence the second check below.
    self->m_queue.pruneExpired();
    // A copy of the oldest positions, shorter if fewer are queued: 120 entries go as 50, 50 and 20
    // when each batch is completed. Entries added during the sends are not part of it.
    const QList<ScrobbleTrack> batch = self->m_queue.items().mid(0, flushBatchSize);
    if (batch.isEmpty())
        co_return;
    scrobblelog::debug("Flushing %lld scrobbles from queue", qlonglong(batch.size()));

    // Guarded again because a service can disappear while an earlier one is being awaited.
    QList<QPointer<ScrobbleService>> services;
    for (ScrobbleService *service : self->enabledConnectedServices())
        services.append(service);
    QSet<QUuid> completed;
    // Per entry, how many services rejected it for good; a service that
    // failed rejected nothing.
    QHash<QUuid, int> permanentRejections;
    int answeringServices = 0;
    int failedServices = 0;
    for (const QPointer<ScrobbleService> &service : services) {
        if (!service) {
            // A vanished service counts as failed, so this round drops nothing on the strength of
            // rejections.
            ++failedServices;
            continue;
        }
        // Taken before the wait, since the log lines after it must not depend on the service still
        // existing.
        const QString name = service->serviceName();
        try {
            const QList<ScrobbleResult> results = co_await service->scrobble(batch);
            ++answeringServices;
            qlonglong accepted = 0;
            for (const ScrobbleResult &result : results) {
                if (result.accepted) {
                    completed.insert(result.track.id);
                    ++accepted;
                    continue;
                }
                scrobblelog::error("Scrobble rejected by %s: %s", qUtf8Printable(name),
                                   qUtf8Printable(result.errorMessage.value_or(QStringLiteral("unknown reason"))));
                scrobblelog::debug("Rejected scrobble: %s", qUtf8Printable(result.track.title));
                if (isPermanentRejection(result))
                    ++permanentRejections[result.track.id];
            }
            if (accepted > 0)
                scrobblelog::info("Flushed %lld/%lld scrobbles to %s", accepted, qlonglong(batch.size()),
                                  qUtf8Printable(name));
        } catch (const CancellationError &) {
            co_return;
        } catch (const ScrobbleError &error) {
            ++failedServices;
            // The kinds differ only in their log line; each one counts as a single failure and the
            // loop goes on to the next service.
            switch (error.kind()) {
            case ScrobbleError::Kind::rateLimited:
                scrobblelog::error("%s rate limited during flush, will retry next cycle", qUtf8Printable(name));
                break;
            case ScrobbleError::Kind::sessionExpired:
                scrobblelog::error("%s session expired during flush, scrobbles kept in queue", qUtf8Printable(name));
                break;
            default:
                scrobblelog::error("%s flush failed: %s", qUtf8Printable(name), qUtf8Printable(error.userMessage()));
                break;
            }
        } catch (...) {
            ++failedServices;
            scrobblelog::error("%s flush failed with unexpected error: %s", qUtf8Printable(name),
                               qUtf8Printable(scrobbleErrorDescription(std::current_exception())));
        }
    }
    if (!self)
        co_return;
    // With two services answering, an entry refused for good by both has count 2 and is dropped;
    // refused by one, it has count 1 and stays. If either failed, nothing is dropped here, as that
    // service might still take the entry.
    if (failedServices == 0 && answeringServices > 0) {
        for (auto it = permanentRejections.cbegin(); it != permanentRejections.cend(); ++it) {
            if (it.value() == answeringServices)
                completed.insert(it.key());
        }
    }
    if (!completed.isEmpty())
        self->m_queue.markCompleted(completed);
}

} // namespace tamro
