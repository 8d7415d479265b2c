#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::invalidateRemoteMusicTransportCommands()
{
    ++remoteMusicTransportBatchGeneration;
    if (remoteMusicTransportTask.isValid())
        remoteMusicTransportTask.cancel();
    remoteMusicTransportTask = {};
    remoteMusicTransportCommands.clear();
    remoteMusicTransportCommandReadIndex = 0;
    remoteMusicTransportIntent.reset();
}

} // namespace tamro
