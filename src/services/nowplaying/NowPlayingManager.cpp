/*
 * Runs two flows that meet in one manager. For the desktop entry, change signals from the sources
 * post a queued evaluation; the video route, music state and track are then reduced to a claim,
 * which is written to the centre. For remote commands, the handlers record a payload in the
 * ingress, and a spawned task drains it later and sends it to the video or the music source,
 * depending on the arbiter's route at that moment. Claims and command handling both need the music
 * source from configure(); the video route is optional and may be bound before or after it.
 */
#include "services/nowplaying/NowPlayingManager.h"

#include "async/DiagnosticsLogger.h"
#include "services/nowplaying/PlaybackArbiter.h"

#include <cmath>

namespace tamro {

namespace {

// A missing entry is not ours, and neither is one without an identifier, which is how applyClaim()
// writes entries on behalf of a page.
bool isOwnEntry(const std::optional<NowPlayingInfo> &info)
{
    return info && info->serviceIdentifier == NowPlayingManager::kServiceIdentifier;
}

NowPlayingPlaybackState centreState(NowPlayingManager::ClaimPlaybackState state)
{
    return state == NowPlayingManager::ClaimPlaybackState::playing ? NowPlayingPlaybackState::playing
                                                                   : NowPlayingPlaybackState::paused;
}

} // namespace

NowPlayingManager::NowPlayingManager(NowPlayingCenter *center, RemoteCommandCenter *commands,
                                     std::function<bool()> usesNextPrev, const Clock &clock, QObject *parent)
    : QObject(parent), m_center(center), m_commands(commands), m_usesNextPrev(std::move(usesNextPrev)),
      m_ingress(std::make_shared<RemoteMusicCommandIngress>(clock))
{
}

NowPlayingManager::~NowPlayingManager() = default;

void NowPlayingManager::configure(std::shared_ptr<NowPlayingMusicSource> player)
{
    // The first player wins: a later call returns here even with a different source, so handlers
    // and connections are not set up twice.
    if (m_isConfigured) {
        qCDebug(lcPlayer) << "NowPlayingManager already configured, skipping";
        return;
    }
    m_isConfigured = true;
    Q_EMIT isConfiguredChanged();
    m_player = std::move(player);
    // Needs m_player, because setupRemoteCommands() returns early without it. It gives the skip
    // commands handlers but does not enable them; the style sync that follows decides that.
    setupRemoteCommands();
    syncMediaControlStyle();
    qCInfo(lcPlayer) << "NowPlayingManager configured";
    // Observation reports only later changes, so the state the player is already in has to be
    // evaluated directly.
    updateNowPlayingClaim();
    startObservation();
}

void NowPlayingManager::configureYouTubeRouting(std::shared_ptr<NowPlayingVideoSource> video, PlaybackArbiter *arbiter)
{
    m_video = std::move(video);
    m_arbiter = arbiter;
    // Rebuilds the connections of all sources, so this works on either side of configure(). Called
    // first, the evaluation below does nothing for lack of a music source, and configure() later
    // connects the video as well.
    startObservation();
    updateNowPlayingClaim();
    qCInfo(lcPlayer) << "NowPlayingManager: YouTube video routing configured";
}

void NowPlayingManager::startObservation()
{
    // A new context ends the older generation's connections.
    ++m_observationGeneration;
    m_observationContext = std::make_unique<QObject>();
    const quint64 generation = m_observationGeneration;
    // Folds a burst of signals into one evaluation. If the state and then the track change in one
    // turn of the event loop, the first signal posts the call, the second finds the flag set, and
    // the single run reads both new values.
    auto onChange = [this, generation] {
        if (m_evaluationPosted)
            return;
        m_evaluationPosted = true;
        QPointer<NowPlayingManager> self(this);
        // Queued, so the claim is computed after the signalling player has returned from its own
        // update and not in the middle of it.
        QMetaObject::invokeMethod(
            this,
            [self, generation] {
                if (!self)
                    return;
                // Cleared before evaluating, so that a change signalled during the evaluation can
                // post another one.
                self->m_evaluationPosted = false;
                if (self->m_observationGeneration == generation)
                    self->updateNowPlayingClaim();
            },
            Qt::QueuedConnection);
    };
    QObject *context = m_observationContext.get();
    // Each source is tested because either configuration call may come first and leave the others
    // unset.
    if (m_player)
        m_player->observe(context, onChange);
    if (m_video)
        m_video->observe(context, onChange);
    if (m_arbiter)
        connect(m_arbiter, &PlaybackArbiter::routesMediaKeysToVideoChanged, context, onChange);
}

void NowPlayingManager::setAsserting(bool asserting)
{
    // applyClaim() asserts on every native evaluation; this test keeps the change signal to real
    // transitions.
    if (m_isAssertingNativeClaim == asserting)
        return;
    m_isAssertingNativeClaim = asserting;
    Q_EMIT isAssertingNativeClaimChanged();
}

// True also guarantees that m_video is set, and callers dereference it on that basis. If the
// arbiter is destroyed, its weak pointer clears and commands fall back to music.
bool NowPlayingManager::videoRouteOpen() const
{
    return m_arbiter && m_arbiter->routesMediaKeysToVideo() && m_video;
}

std::optional<NowPlayingManager::VideoClaimInput> NowPlayingManager::videoClaimInput() const
{
    if (!videoRouteOpen())
        return std::nullopt;
    const std::optional<NowPlayingVideo> video = m_video->currentVideo();
    if (!video)
        return std::nullopt;
    const bool playing = m_video->isPlaying();
    const bool loading = m_video->isPlaybackLoading();
    // Loading is shown as playing but is not confirmed. With playing and loading both true the
    // result is playing and unconfirmed, which leads to a native claim; once loading ends it is
    // confirmed and the claim yields. With both false it is paused and unconfirmed, again a native
    // claim.
    return VideoClaimInput{video->title, video->channelName.value_or(QString()),
                           playing || loading ? ClaimPlaybackState::playing : ClaimPlaybackState::paused,
                           playing && !loading};
}

// Works from its arguments alone, and the order of the tests is the priority. A routed video hides
// music completely: a paused video gives a native claim with the video's title even if the music
// state is playing. Without a video, active music yields, a track left over in another state is
// claimed as paused, and no track releases the entry.
NowPlayingManager::Claim NowPlayingManager::decideClaim(const std::optional<VideoClaimInput> &video,
                                                        PlaybackState::Kind state,
                                                        const std::optional<NowPlayingTrack> &track)
{
    using Kind = PlaybackState::Kind;
    if (video) {
        if (video->isPlaybackConfirmed)
            return {Claim::Kind::yieldToPlayer, {}, {}, ClaimPlaybackState::paused};
        return {Claim::Kind::native, video->title, video->artist, video->playbackState};
    }
    // Loading and buffering music already yields, unlike a loading video, which is claimed
    // natively until its playback is confirmed.
    if (state == Kind::loading || state == Kind::playing || state == Kind::buffering)
        return {Claim::Kind::yieldToPlayer, {}, {}, ClaimPlaybackState::paused};
    if (track)
        return {Claim::Kind::native, track->title, track->artist, ClaimPlaybackState::paused};
    return {Claim::Kind::release, {}, {}, ClaimPlaybackState::paused};
}

void NowPlayingManager::updateNowPlayingClaim()
{
    // The music source is required even when a video is routed, as its state and track are read as
    // arguments in either case.
    if (!m_player)
        return;
    applyClaim(decideClaim(videoClaimInput(), m_player->stateKind(), m_player->currentTrack()));
}

// Turns the decision into writes to the centre and keeps the asserting flag in step. Without a
// centre nothing changes, the flag included.
void NowPlayingManager::applyClaim(const Claim &claim)
{
    if (!m_center)
        return;
    switch (claim.kind) {
    case Claim::Kind::native: {
        NowPlayingInfo info;
        info.title = claim.title;
        info.artist = claim.artist;
        // This mark lets later evaluations recognise the entry through isOwnEntry() and tell it
        // from one written for a page. The claim carries no id, so the id is read again below,
        // video before track as in decideClaim(), to match the claimed title.
        info.serviceIdentifier = kServiceIdentifier;
        // The id lets the MPRIS side name the track.
        if (const auto video = videoClaimInput() ? m_video->currentVideo() : std::nullopt)
            info.videoId = video->videoId;
        else if (const auto track = m_player->currentTrack())
            info.videoId = track->videoId;
        m_center->setInfo(info);
        m_center->setPlaybackState(centreState(claim.playbackState));
        setAsserting(true);
        return;
    }
    case Claim::Kind::yieldToPlayer: {
        // While the entry found is still ours it is only switched to playing and the assertion
        // stays set. The assertion is dropped when a yield finds an entry that is not ours.
        if (m_isAssertingNativeClaim) {
            if (isOwnEntry(m_center->info()))
                m_center->setPlaybackState(NowPlayingPlaybackState::playing);
            else
                setAsserting(false);
        }
        // Web pages here publish no entry of their own: write what the page would.
        NowPlayingInfo page;
        // A yield can come from a confirmed video or from active music, so the route is tested
        // again to pick the matching details. The identifier stays unset, which is what the
        // release branch looks for when it clears a page entry.
        if (const auto video = videoRouteOpen() ? m_video->currentVideo() : std::nullopt) {
            page.title = video->title;
            page.artist = video->channelName.value_or(QString());
            page.videoId = video->videoId;
        } else if (const auto track = m_player->currentTrack()) {
            page.title = track->title;
            page.artist = track->artist;
            page.album = track->album;
            page.artUrl = track->artUrl;
            page.duration = track->duration;
            page.videoId = track->videoId;
        } else {
            // Reached when, for instance, music is loading before it has a track: there is nothing
            // to describe, so the centre keeps the entry it has.
            return;
        }
        m_center->setInfo(page);
        m_center->setPlaybackState(NowPlayingPlaybackState::playing);
        return;
    }
    case Claim::Kind::release:
        if (m_isAssertingNativeClaim) {
            setAsserting(false);
            // Cleared only if it is ours. An entry with some other identifier passes both this
            // test and the one below and is left in place.
            if (isOwnEntry(m_center->info())) {
                m_center->setPlaybackState(NowPlayingPlaybackState::stopped);
                m_center->setInfo(std::nullopt);
            }
        }
        // An entry written for the page has nothing left to show either.
        if (m_center->info() && !m_center->info()->serviceIdentifier) {
            m_center->setPlaybackState(NowPlayingPlaybackState::stopped);
            m_center->setInfo(std::nullopt);
        }
        return;
    }
}

void NowPlayingManager::syncMediaControlStyle()
{
    if (!m_commands)
        return;
    // An empty callback counts as the skip style. Next and previous stay enabled in both styles,
    // because handleNextPrevious() turns them into skips of kSkipInterval when the style asks for
    // it.
    const bool useNextPrev = m_usesNextPrev && m_usesNextPrev();
    m_commands->setEnabled(RemoteCommand::skipForward, !useNextPrev);
    m_commands->setEnabled(RemoteCommand::skipBackward, !useNextPrev);
}

void NowPlayingManager::setupRemoteCommands()
{
    if (!m_player || !m_commands)
        return;
    using Payload = RemoteMusicCommandPayload;
    using Dir = RemoteMusicCommandDirection;
    // Starts from a clean slate for every command; the cast relies on the enum values running from
    // 0 to kRemoteCommandCount - 1.
    for (int i = 0; i < kRemoteCommandCount; ++i)
        m_commands->removeHandler(RemoteCommand(i));

    auto simple = [this](RemoteCommand command, Payload payload) {
        m_commands->setEnabled(command, true);
        m_commands->setHandler(command, [this, payload](const RemoteCommandEvent &) { return capture(payload); });
    };
    simple(RemoteCommand::play, Payload::simple(Payload::Kind::play));
    simple(RemoteCommand::pause, Payload::simple(Payload::Kind::pause));
    simple(RemoteCommand::togglePlayPause, Payload::simple(Payload::Kind::togglePlayPause));
    simple(RemoteCommand::nextTrack, Payload::nextPrevious(Dir::forward));
    simple(RemoteCommand::previousTrack, Payload::nextPrevious(Dir::backward));
    for (auto [command, direction] : {std::pair{RemoteCommand::skipForward, Dir::forward},
                                      std::pair{RemoteCommand::skipBackward, Dir::backward}}) {
        m_commands->setPreferredIntervals(command, {kSkipInterval});
        m_commands->setHandler(command, [this, direction](const RemoteCommandEvent &event) {
            // A skip event without an interval falls back to 15, while the seek handlers below
            // fail the command when their value is missing.
            return capture(Payload::skip(event.interval.value_or(kSkipInterval), direction));
        });
    }
    m_commands->setEnabled(RemoteCommand::changePlaybackPosition, true);
    m_commands->setHandler(RemoteCommand::changePlaybackPosition, [this](const RemoteCommandEvent &event) {
        if (!event.positionTime)
            return RemoteCommandStatus::commandFailed;
        return capture(Payload::absoluteSeek(*event.positionTime));
    });
    // MPRIS Seek: a relative move inside the track in either style.
    m_commands->setEnabled(RemoteCommand::seekBy, true);
    m_commands->setHandler(RemoteCommand::seekBy, [this](const RemoteCommandEvent &event) {
        if (!event.interval)
            return RemoteCommandStatus::commandFailed;
        // The sign of the interval gives the direction, so no separate direction is stored.
        return capture(Payload::relativeSeek(*event.interval));
    });
    qCInfo(lcPlayer) << "Remote commands configured";
}

// Records the command and leaves the work to a later drain. A drain is spawned only when the
// ingress returns true, and success is reported in either case: it does not tell whether a player
// acted on the command.
RemoteCommandStatus NowPlayingManager::capture(const RemoteMusicCommandPayload &payload)
{
    if (m_ingress->capture(payload)) {
        // The task may run after the manager is gone, so it holds a weak pointer and tests it
        // first.
        QPointer<NowPlayingManager> self(this);
        spawn([self]() -> Task<void> {
            if (self)
                self->drainIngress();
            co_return;
        });
    }
    return RemoteCommandStatus::success;
}

void NowPlayingManager::drainIngress()
{
    m_ingress->drain([this](const CapturedRemoteMusicCommand &command) {
        // handleCaptured() and the functions it calls use m_player without a test, so this check
        // must stay in front of them.
        if (m_player)
            handleCaptured(command);
    });
}

// Asks first and claims second, so a command the video declines claims nothing. Play, pause,
// toggle and previous go through here; seeks and next hand the issue time to the video source
// instead. Call it only while videoRouteOpen() holds.
bool NowPlayingManager::admitToVideo(double t)
{
    if (!m_video->acceptsYouTubeRemoteCommand(t))
        return false;
    m_video->admitYouTubeRemoteCommand(t);
    return true;
}

void NowPlayingManager::handleCaptured(const CapturedRemoteMusicCommand &command)
{
    using Kind = RemoteMusicCommandPayload::Kind;
    using MusicKind = MusicRemoteTransportCommand::Kind;
    const RemoteMusicCommandPayload &payload = command.payload;
    const double t = command.issuedAtMilliseconds;
    // NaN or infinite seeks are dropped before routing. Skip intervals are tested in their own
    // branches.
    if ((payload.kind == Kind::absoluteSeek && !std::isfinite(payload.position))
        || (payload.kind == Kind::relativeSeek && !std::isfinite(payload.interval)))
        return;
    // The route is read when the command is drained, not when it was captured, so a command
    // waiting while the route changes goes to the new target.
    const bool toVideo = videoRouteOpen();
    auto music = [&](const MusicRemoteTransportCommand &c) { m_player->enqueueRemoteMusicTransportCommand(c, t); };
    auto seekVideoBy = [&](double delta) {
        // Clamped at the start but not at the end: progress 10 with a delta of -15 gives -5 and
        // becomes 0, while 100 with +15 is passed on as 115. An unknown (NaN) progress also
        // becomes 0.
        const double target = m_video->progress() + delta;
        m_video->handleRemoteSeek(std::isnan(target) || target < 0 ? 0 : target, t);
    };

    switch (payload.kind) {
    case Kind::play:
        if (!toVideo)
            music(MusicRemoteTransportCommand::simple(MusicKind::play));
        else if (admitToVideo(t))
            m_video->performResume(t);
        return;
    case Kind::pause:
        if (!toVideo)
            music(MusicRemoteTransportCommand::simple(MusicKind::pause));
        else if (admitToVideo(t))
            m_video->performPause();
        return;
    case Kind::togglePlayPause:
        if (!toVideo)
            music(MusicRemoteTransportCommand::simple(MusicKind::togglePlayPause));
        else if (admitToVideo(t))
            m_video->performPlayPause(t);
        return;
    case Kind::nextPrevious:
        handleNextPrevious(payload.direction, command);
        return;
    case Kind::skip:
        // On the video route a skip moves by its interval in either style; for music,
        // handleMusicSkip() may turn it into a track change.
        if (!toVideo) {
            handleMusicSkip(payload.interval, payload.direction, command);
        } else if (std::isfinite(payload.interval)) {
            seekVideoBy(payload.direction == RemoteMusicCommandDirection::forward ? payload.interval
                                                                                  : -payload.interval);
        }
        return;
    case Kind::absoluteSeek:
        if (toVideo)
            m_video->handleRemoteSeek(payload.position, t);
        else
            music(MusicRemoteTransportCommand::absoluteSeek(payload.position));
        return;
    case Kind::relativeSeek:
        // Moves within the track in either style; never changes tracks.
        if (toVideo)
            seekVideoBy(payload.interval);
        else
            music(MusicRemoteTransportCommand::relativeSeek(payload.interval, command.admittedAt));
        return;
    }
}

// The style and the route choose between four outcomes: a seek by 15 or a change of item, in the
// video or in the music. The event has no interval, so the seeks use kSkipInterval.
void NowPlayingManager::handleNextPrevious(RemoteMusicCommandDirection direction,
                                           const CapturedRemoteMusicCommand &command)
{
    const double t = command.issuedAtMilliseconds;
    const bool useNextPrev = m_usesNextPrev && m_usesNextPrev();
    const bool forward = direction == RemoteMusicCommandDirection::forward;
    if (videoRouteOpen()) {
        if (!useNextPrev) {
            const double target = m_video->progress() + (forward ? kSkipInterval : -kSkipInterval);
            m_video->handleRemoteSeek(std::isnan(target) || target < 0 ? 0 : target, t);
        } else if (!forward) {
            if (admitToVideo(t))
                m_video->skipBackwardWithoutBeginningIntent();
        } else {
            // The task holds the video source by shared pointer and does not touch the manager, so
            // rebinding m_video meanwhile does not affect it.
            spawn([video = m_video, t]() -> Task<void> { co_await video->handleRemoteSkipForward(t); });
        }
        return;
    }
    if (!useNextPrev) {
        handleMusicSkip(kSkipInterval, direction, command);
        return;
    }
    m_player->enqueueRemoteMusicTransportCommand(
        MusicRemoteTransportCommand::simple(forward ? MusicRemoteTransportCommand::Kind::next
                                                    : MusicRemoteTransportCommand::Kind::previous),
        t);
}

void NowPlayingManager::handleMusicSkip(double interval, RemoteMusicCommandDirection direction,
                                        const CapturedRemoteMusicCommand &command)
{
    if (!std::isfinite(interval))
        return;
    // With no track, no pending video and an empty queue there is nothing to move in. One of the
    // three is enough to go on, so a filled queue without a current track still accepts the skip.
    if (!m_player->currentTrack() && !m_player->hasPendingPlayVideo() && m_player->isQueueEmpty())
        return;
    const bool forward = direction == RemoteMusicCommandDirection::forward;
    // A skip captured before the style changed can still arrive here. It then becomes one track
    // step and its interval is ignored: 30 forward is simply next.
    if (m_usesNextPrev && m_usesNextPrev()) {
        m_player->enqueueRemoteMusicTransportCommand(
            MusicRemoteTransportCommand::simple(forward ? MusicRemoteTransportCommand::Kind::next
                                                        : MusicRemoteTransportCommand::Kind::previous),
            command.issuedAtMilliseconds);
        return;
    }
    m_player->enqueueRemoteMusicTransportCommand(
        MusicRemoteTransportCommand::relativeSeek(forward ? interval : -interval, command.admittedAt),
        command.issuedAtMilliseconds);
}

} // namespace tamro
