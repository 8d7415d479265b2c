/*
 * Separates deciding who owns the desktop entry, a static function over plain values, from
 * applying it, which touches the centre and the asserting flag. The two configuration calls supply
 * the sources and may come in either order, but nothing is claimed before the music source is
 * there.
 */
#pragma once

// Keeps the app the desktop's Now Playing application while no player page
// plays (its own entry), and turns remote commands into transport commands
// of whichever player media keys are routed to.

#include "platform/media/NowPlayingCenter.h"
#include "platform/media/RemoteCommandCenter.h"
#include "services/nowplaying/NowPlayingSources.h"
#include "services/nowplaying/RemoteMusicCommandIngress.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tamro {

class PlaybackArbiter;

// Shares ownership of the two sources but holds the centre, the command centre and the arbiter
// weakly, so those may be destroyed first; the code tests them before use.
class NowPlayingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConfigured READ isConfigured NOTIFY isConfiguredChanged)
    Q_PROPERTY(bool isAssertingNativeClaim READ isAssertingNativeClaim NOTIFY isAssertingNativeClaimChanged)

public:
    // Marks entries written by a native claim; entries written for a page carry no identifier.
    static inline const QString kServiceIdentifier = QStringLiteral("com.tamro.Tamro.native-now-playing-claim");
    // In the unit of the video's progress(), to which it is added directly.
    static constexpr double kSkipInterval = 15;

    enum class ClaimPlaybackState { playing, paused };

    // Title, artist and playback state matter only for the native kind; applyClaim() ignores them
    // for the other two. A default claim is a release.
    struct Claim
    {
        enum class Kind { native, yieldToPlayer, release };
        Kind kind = Kind::release;
        QString title;
        QString artist;
        ClaimPlaybackState playbackState = ClaimPlaybackState::paused;

        friend bool operator==(const Claim &, const Claim &) = default;
    };

    struct VideoClaimInput
    {
        QString title;
        QString artist;
        ClaimPlaybackState playbackState = ClaimPlaybackState::paused;
        // Playing and not loading. Not the same as a playing playbackState, which also covers
        // loading; only this flag makes a video claim yield.
        bool isPlaybackConfirmed = false;
    };

    // `usesNextPrev` reads the media-control style ("nextPreviousTrack").
    NowPlayingManager(NowPlayingCenter *center, RemoteCommandCenter *commands, std::function<bool()> usesNextPrev,
                      const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~NowPlayingManager() override;

    // Takes effect once; later calls are ignored.
    void configure(std::shared_ptr<NowPlayingMusicSource> player);
    // May be called again: the new sources replace the old ones and their connections.
    void configureYouTubeRouting(std::shared_ptr<NowPlayingVideoSource> video, PlaybackArbiter *arbiter);

    bool isConfigured() const { return m_isConfigured; }
    bool isAssertingNativeClaim() const { return m_isAssertingNativeClaim; }

    static Claim decideClaim(const std::optional<VideoClaimInput> &video, PlaybackState::Kind state,
                             const std::optional<NowPlayingTrack> &track);

public Q_SLOTS:
    // Enables the skip commands only in the skip style; connect the style
    // setting's change signal here.
    void syncMediaControlStyle();
    // Evaluates and applies the claim now.
    void updateNowPlayingClaim();

Q_SIGNALS:
    void isConfiguredChanged();
    void isAssertingNativeClaimChanged();

private:
    void setAsserting(bool asserting);
    // Empty when the route is closed or the video source has no current video.
    std::optional<VideoClaimInput> videoClaimInput() const;
    bool videoRouteOpen() const;
    void applyClaim(const Claim &claim);
    void setupRemoteCommands();
    RemoteCommandStatus capture(const RemoteMusicCommandPayload &payload);
    void drainIngress();
    // Requires m_player to be set; drainIngress() checks it for each command.
    void handleCaptured(const CapturedRemoteMusicCommand &command);
    void handleNextPrevious(RemoteMusicCommandDirection direction, const CapturedRemoteMusicCommand &command);
    void handleMusicSkip(double interval, RemoteMusicCommandDirection direction,
                         const CapturedRemoteMusicCommand &command);
    bool admitToVideo(double issuedAtMilliseconds);
    void startObservation();

    QPointer<NowPlayingCenter> m_center;
    QPointer<RemoteCommandCenter> m_commands;
    // May be empty, which means the skip style. It is called afresh at each use, so a changed
    // setting applies to the next command.
    std::function<bool()> m_usesNextPrev;
    std::shared_ptr<NowPlayingMusicSource> m_player;
    std::shared_ptr<NowPlayingVideoSource> m_video;
    QPointer<PlaybackArbiter> m_arbiter;
    std::shared_ptr<RemoteMusicCommandIngress> m_ingress;
    bool m_isConfigured = false;
    bool m_isAssertingNativeClaim = false;
    quint64 m_observationGeneration = 0;
    // True from the first change signal until the queued evaluation starts; signals in between
    // post nothing more.
    bool m_evaluationPosted = false;
    // Observation connections of the current generation.
    std::unique_ptr<QObject> m_observationContext;
};

} // namespace tamro
