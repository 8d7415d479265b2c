#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

namespace tamro {

namespace {

void logUnbuiltTrackEnd()
{
    qCDebug(lcPlayer, "handleTrackEnded() is not built yet");
}

} // namespace

Task<void> PlayerService::handleTrackEnded(std::optional<QString>, std::optional<MusicPlaybackOccurrence>,
                                           std::optional<MusicPlaybackIntent>, std::optional<bool>, bool,
                                           std::function<bool()>)
{
    logUnbuiltTrackEnd();
    co_return;
}

} // namespace tamro
