#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

void PlayerService::observeNowPlayingLikeStatus()
{
    qCDebug(lcPlayer, "observeNowPlayingLikeStatus() is not built yet");
}

} // namespace tamro
