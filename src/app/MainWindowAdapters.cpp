#include "app/MainWindowAdapters.h"

#include "services/likes/SongLikeStatusManager.h"

namespace tamro {

LikeStatusAdapter::LikeStatusAdapter(SongLikeStatusManager &manager, QObject *parent)
    : LikeStatusPort(parent)
    , m_manager(manager)
{
    connect(&manager, &SongLikeStatusManager::lastLikeEventBatchChanged, this, &LikeStatusPort::changed);
    connect(&manager, &SongLikeStatusManager::activeAccountIDChanged, this, &LikeStatusPort::changed);
}

std::optional<LikeStatusPort::Batch> LikeStatusAdapter::lastLikeEventBatch() const
{
    const std::optional<LikeStatusEventBatch> &batch = m_manager.lastLikeEventBatch();
    if (!batch)
        return std::nullopt;
    Batch result{batch->accountID, {}, batch->batchId.toString()};
    for (const LikeStatusEvent &event : batch->events)
        result.events.append(Event{event.videoId, event.status});
    return result;
}

QString LikeStatusAdapter::activeAccountID() const
{
    return m_manager.activeAccountID();
}

void LikeStatusAdapter::clearCache()
{
    m_manager.clearCache();
}

} // namespace tamro
