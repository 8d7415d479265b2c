/*
 * Changes the player's volume, repeat, shuffle, mini player and queue display modes. Volume
 * changes pass through storeVolumeValue, which clamps and persists them, before they reach
 * playback through the applyMusicPlaybackVolume callback or as a page command. Shuffle changes
 * meet in setShuffleMode, which rearranges the queue to fit the new mode. The mini player methods
 * share a visibility flag, a mode and a restore flag, and closing resets them, so anything needed
 * afterwards has to be read first.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QPointer>

#include <cmath>

namespace tamro {

namespace {

const char *miniPlayerModeName(PlayerService::MiniPlayerMode mode)
{
    return mode == PlayerService::MiniPlayerMode::switchFromMainWindow ? "switchFromMainWindow" : "auxiliary";
}

void logMute(bool muted, double restored)
{
    if (muted)
        qCInfo(lcPlayer, "Muted");
    else
        qCInfo(lcPlayer, "Unmuted, volume restored to %f", restored);
}

} // namespace

// Returns the value that was really kept: 1.7 gives 1.0 and -0.2 gives 0.0. Callers must go on
// with this result, not with their own argument.
double PlayerService::storeVolumeValue(double volume)
{
    // A NaN would pass min/max untouched; keep the current volume instead.
    const double value = std::isnan(volume) ? this->volume() : std::max(std::min(volume, 1.0), 0.0);
    storeVolume(value);
    m_defaults.setValue(QStringLiteral("playerVolume"), value);
    return value;
}

Task<void> PlayerService::setVolume(double volume)
{
    const double value = storeVolumeValue(volume);
    if (pendingPlayVideoId()) {
        if (applyMusicPlaybackVolume)
            applyMusicPlaybackVolume(value);
        co_return;
    }
    // The command carries a whole percentage, cut rather than rounded, so 0.555 is sent as
    // setVolume(55) while the stored value stays 0.555.
    const QString command = QStringLiteral("setVolume(%1)").arg(qint64(value * 100));
    co_await evaluatePlayerCommand(command);
}

void PlayerService::setVolumeImmediately(double volume)
{
    double value = storeVolumeValue(volume);
    // With no pending video the value is cut to whole percent, as on setVolume's command path, so
    // 0.555 is applied as 0.55 by both.
    if (!pendingPlayVideoId())
        value = double(qint64(value * 100)) / 100.0;
    if (applyMusicPlaybackVolume)
        applyMusicPlaybackVolume(value);
}

Task<void> PlayerService::toggleMute()
{
    if (volume() != 0) {
        // Must run before setVolume(0), which overwrites the volume being remembered.
        rememberVolumeBeforeMute(volume());
        co_await setVolume(0);
        logMute(true, 0);
        co_return;
    }
    // With no positive volume remembered, unmuting goes to full volume instead of staying silent.
    const double restored = volumeBeforeMute() > 0 ? volumeBeforeMute() : 1.0;
    co_await setVolume(restored);
    logMute(false, restored);
}

void PlayerService::cycleRepeatMode()
{
    advanceRepeatMode();
    // The mode has already advanced and the old injection is cancelled before syncWebQueue runs,
    // so the new sync starts from the new mode with no injected id left over.
    clearWebQueueInjectionState();
    revalidatePendingNativeQueueAdvanceAfterRepeatModeChange();
    syncWebQueue();
    qCInfo(lcPlayer, "Repeat mode: %s", qUtf8Printable(rawValue(repeatMode())));
}

void PlayerService::setShuffleMode(ShuffleMode mode)
{
    const ShuffleMode old = shuffleMode();
    if (mode == old)
        return;
    // Taken while the old mode and order are still in place. The early return above keeps a change
    // to the same mode from adding an undo step.
    recordQueueStateForUndo(makeQueueStateSnapshot());
    storeShuffleMode(mode);
    if (old == ShuffleMode::smart) {
        cancelSmartShuffleFill();
        // Suggestions are stripped before the queue is reshuffled or its old order restored below,
        // so that step works on the remaining entries.
        stripSuggestedEntries();
        setSmartShuffleSeenSuggestionIds({});
        setSmartShuffleExhaustedSeeds({});
    }
    if (mode == ShuffleMode::on || mode == ShuffleMode::smart) {
        if (m_queueStorage.size() > 1)
            materializeShuffleQueue(m_queueStorage, currentIndex(), false, old == ShuffleMode::off);
        if (mode == ShuffleMode::smart)
            scheduleSmartShuffleFillForCurrentQueue();
    } else {
        restoreQueueOrderBeforeShuffle(false);
    }
    persistShuffleMode();
    qCInfo(lcPlayer, "Shuffle mode: %s", qUtf8Printable(rawValue(shuffleMode())));
}

void PlayerService::persistShuffleMode()
{
    if (!rememberPlaybackSettings())
        return;
    m_defaults.setValue(QStringLiteral("playerShuffleMode"), rawValue(shuffleMode()));
    m_defaults.setValue(QStringLiteral("playerShuffleEnabled"), shuffleMode() != ShuffleMode::off);
}

void PlayerService::cycleShuffleMode()
{
    beginMusicPlaybackIntent(std::nullopt, true);
    ShuffleMode next = ShuffleMode::off;
    switch (shuffleMode()) {
    case ShuffleMode::off:
        next = ShuffleMode::on;
        break;
    case ShuffleMode::on:
        // With the feature callback unset or returning false, the cycle is just off and on;
        // otherwise smart comes between on and off.
        next = smartShuffleFeatureEnabled && smartShuffleFeatureEnabled() ? ShuffleMode::smart : ShuffleMode::off;
        break;
    case ShuffleMode::smart:
        next = ShuffleMode::off;
        break;
    }
    setShuffleMode(next);
}

void PlayerService::openMiniPlayer(MiniPlayerMode mode)
{
    setMiniPlayerMode(mode);
    setIsMiniPlayerVisible(true);
    setShouldRestoreMainWindowWhenMiniPlayerCloses(mode == MiniPlayerMode::switchFromMainWindow);
    setMiniPlayerMainWindowRestoreRequest(false);
    qCDebug(lcPlayer, "Mini player opened in mode: %s", miniPlayerModeName(mode));
}

bool PlayerService::closeMiniPlayer(bool restoringMainWindow)
{
    setIsMiniPlayerVisible(false);
    setIsMiniPlayerMiniaturized(false);
    setMiniPlayerMode(MiniPlayerMode::auxiliary);
    setShouldRestoreMainWindowWhenMiniPlayerCloses(false);
    setMiniPlayerMainWindowRestoreRequest(restoringMainWindow);
    qCDebug(lcPlayer, "Mini player closed, should restore main window: %d", int(restoringMainWindow));
    return restoringMainWindow;
}

bool PlayerService::toggleMiniPlayer(MiniPlayerMode mode)
{
    if (isMiniPlayerVisible() && miniPlayerMode() == mode) {
        // Read before closing, because closeMiniPlayer clears this flag.
        const bool restore = shouldRestoreMainWindowWhenMiniPlayerCloses();
        closeMiniPlayer(restore);
        return restore;
    }
    // A visible mini player in another mode is switched over, not closed.
    openMiniPlayer(mode);
    return false;
}

void PlayerService::toggleMiniPlayerPanel()
{
    setMiniPlayerPanel(miniPlayerPanel() == MiniPlayerPanel::expanded ? MiniPlayerPanel::compact
                                                                       : MiniPlayerPanel::expanded);
}

void PlayerService::toggleQueueDisplayMode()
{
    const QueueDisplayMode next =
        queueDisplayMode() == QueueDisplayMode::popup ? QueueDisplayMode::sidepanel : QueueDisplayMode::popup;
    setQueueDisplayMode(next);
    m_defaults.setValue(QStringLiteral("tamro.queue.displayMode"), rawValue(next));
    qCInfo(lcPlayer, "Queue display mode: %s", qUtf8Printable(displayName(next)));
}

} // namespace tamro
