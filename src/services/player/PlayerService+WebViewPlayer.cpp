/*
 * Adapts the player service to the narrow interface the web view holds, so that class depends on
 * neither the service's size nor its private state. Calls go straight through to the service; only
 * the playback generation and the phase are worked out here. The adapter keeps no copy of
 * anything, so an answer reflects the service at the moment of the call. It is built on first
 * request and then kept by the service.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"
#include "services/webplayback/SingletonPlayerWebView.h"

namespace tamro {

// What the player web view reads from and asks of the player beyond the
// bridge: plain reads of the tracked state and the restoration entry points.
class PlayerService::WebViewPlayer final : public PlayerWebViewPlayer
{
public:
    explicit WebViewPlayer(PlayerService &player) : p(player) {}

    double volume() const override { return p.volume(); }
    bool shouldAutoplayPlaybackDocument() const override { return p.shouldAutoplayPlaybackDocument(); }
    quint64 nativePlaybackGeneration() const override
    {
        // The occurrence in progress decides; the service's own counter answers only while no
        // occurrence is set.
        if (p.currentMusicPlaybackOccurrence)
            return p.currentMusicPlaybackOccurrence->nativeGeneration;
        return p.nativeMusicPlaybackGeneration();
    }
    bool isStoppingPlayback() const override { return p.isStoppingPlayback(); }
    PlaybackPhase playbackPhase() const override
    {
        switch (p.state().kind()) {
        case PlaybackState::Kind::idle:
            return PlaybackPhase::idle;
        case PlaybackState::Kind::loading:
            return PlaybackPhase::loading;
        case PlaybackState::Kind::playing:
            return PlaybackPhase::playing;
        case PlaybackState::Kind::paused:
            return PlaybackPhase::paused;
        case PlaybackState::Kind::buffering:
            return PlaybackPhase::buffering;
        case PlaybackState::Kind::ended:
            return PlaybackPhase::ended;
        case PlaybackState::Kind::error:
            // An error leaves the switch instead of returning, so failed is also the answer for a
            // value outside the enumerators. With no default label, a compiler that checks enum
            // switches can point out a newly added kind.
            break;
        }
        return PlaybackPhase::failed;
    }
    bool isShowingAd() const override { return p.isShowingAd(); }
    std::optional<Instant> lastAdPlaybackProgressAt() const override { return p.lastAdPlaybackProgressAt(); }
    double lastNonAdContentProgress() const override { return p.lastNonAdContentProgress(); }
    std::optional<QString> lastNonAdContentVideoId() const override { return p.lastNonAdContentVideoId(); }
    bool shouldResumeAfterInterruption() const override { return p.shouldResumeAfterInterruption(); }
    std::optional<double> pendingRestoredSeekForWebRecovery(const QString &videoId) const override
    {
        return p.pendingRestoredSeekForWebRecovery(videoId);
    }
    void setPendingRestoredSeek(std::optional<double> seconds) override { p.setPendingRestoredSeek(seconds); }
    void beginRestoredPlaybackLoad(bool autoResumeAfterSeek) override { p.beginRestoredPlaybackLoad(autoResumeAfterSeek); }
    Task<bool> recoverPendingNativeQueueAdvanceAfterContentProcessTermination(MusicPlaybackIntent intent) override
    {
        return p.recoverPendingNativeQueueAdvanceAfterContentProcessTermination(intent);
    }
    void deferRestoredPlaybackAfterNavigationFailure() override { p.deferRestoredPlaybackAfterNavigationFailure(); }
    void syncWebQueue() override { p.syncWebQueue(); }

private:
    // Not owned: the adapter is a member of this very service and must not be used after it.
    PlayerService &p;
};

PlayerWebViewPlayer &PlayerService::webViewPlayer()
{
    // Later calls return the same object, so a reference handed out earlier stays valid while the
    // pointer is not reset.
    if (!m_webViewPlayer)
        m_webViewPlayer = std::make_shared<WebViewPlayer>(*this);
    return *m_webViewPlayer;
}

} // namespace tamro
