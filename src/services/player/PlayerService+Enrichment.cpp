#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::stopQueueEnrichmentService()
{
    qCDebug(lcPlayer, "stopQueueEnrichmentService() is not built yet");
}

void PlayerService::scheduleQueueEnrichmentIfNeeded(std::optional<Duration> delay)
{
    qCDebug(lcPlayer, "scheduleQueueEnrichmentIfNeeded(%s) is not built yet",
            delay ? qUtf8Printable(QString::number(std::chrono::duration<double>(*delay).count())) : "default");
}

} // namespace tamro
