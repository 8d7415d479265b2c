/*
 * Puts the app's services behind the ports the main window works with. An adapter holds a
 * reference to its service, which must outlive it, and forwards calls without keeping state.
 * Several service signals are folded into one `changed` that does not say what moved, so receivers
 * read the port again. Values are converted only where the port has types of its own, as for the
 * sign-in state, like batches, the queue mode and podcast availability. The account service has
 * two adapters, one for its state and one for its errors.
 */
#include "app/MainWindowAdapters.h"

#include "services/library/LibraryMutationActions.h"
#include "services/podcasts/PodcastsAvailabilityService.h"

#include "services/accounts/AccountService.h"
#include "services/auth/AuthService.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"
#include "services/videoplayer/YouTubePlayerService.h"

namespace tamro {

AuthServiceAdapter::AuthServiceAdapter(AuthService &service, QObject *parent)
    : AuthServicePort(parent)
    , m_service(service)
{
    // The braced list works because these signals share one member pointer type; one with other
    // parameters needs its own `connect`. A getter added to the port needs its signal here, or
    // receivers will not hear of the change.
    for (auto signal : {&AuthService::stateChanged, &AuthService::isGuestModeEnabledChanged,
                        &AuthService::isCookieRestoreUnavailableChanged, &AuthService::accountIdentityGenerationChanged,
                        &AuthService::needsReauthChanged, &AuthService::loginCleanupRequiredChanged})
        connect(&service, signal, this, &AuthServicePort::changed);
}

AuthStatus AuthServiceAdapter::state() const
{
    const AuthService::State &state = m_service.state();
    // Only the kind and the `sapisid` cross the port, as a new value that does not follow later
    // changes of the service.
    return AuthStatus{state.kind(), state.sapisid()};
}

bool AuthServiceAdapter::isGuestModeEnabled() const
{
    return m_service.isGuestModeEnabled();
}

bool AuthServiceAdapter::isCookieRestoreUnavailable() const
{
    return m_service.isCookieRestoreUnavailable();
}

quint64 AuthServiceAdapter::accountIdentityGeneration() const
{
    return m_service.accountIdentityGeneration();
}

bool AuthServiceAdapter::needsReauth() const
{
    return m_service.needsReauth();
}

bool AuthServiceAdapter::loginCleanupRequired() const
{
    return m_service.loginCleanupRequired();
}

LikeStatusAdapter::LikeStatusAdapter(SongLikeStatusManager &manager, QObject *parent)
    : LikeStatusPort(parent)
    , m_manager(manager)
{
    // An account switch is reported through the same signal as a new batch, so `changed` does not
    // prove that there are new events.
    connect(&manager, &SongLikeStatusManager::lastLikeEventBatchChanged, this, &LikeStatusPort::changed);
    connect(&manager, &SongLikeStatusManager::activeAccountIDChanged, this, &LikeStatusPort::changed);
}

std::optional<LikeStatusPort::Batch> LikeStatusAdapter::lastLikeEventBatch() const
{
    const std::optional<LikeStatusEventBatch> &batch = m_manager.lastLikeEventBatch();
    // No batch at all is kept apart from a batch whose event list is empty.
    if (!batch)
        return std::nullopt;
    // The id goes along as text, so a receiver woken by an account change can recognise a batch it
    // has already handled.
    Batch result{batch->accountID, {}, batch->batchId.toString()};
    // Order is kept: events A, B, C arrive as A, B, C.
    for (const LikeStatusEvent &event : batch->events)
        result.events.append(Event{event.videoId, event.status, event.song, event.addsLikedMusicMembership});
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

PlayerServiceAdapter::PlayerServiceAdapter(PlayerService &player, QObject *parent)
    : PlayerServicePort(parent)
    , m_player(player)
{
    // The two mini player signals have no getter of the same name here;
    // `shouldHostPlaybackInMiniPlayer` is the port's question about the mini player.
    for (auto signal : {&PlayerService::showLyricsChanged, &PlayerService::showQueueChanged,
                        &PlayerService::queueDisplayModeChanged, &PlayerService::showVideoChanged,
                        &PlayerService::isMiniPlayerVisibleChanged, &PlayerService::isMiniPlayerMiniaturizedChanged,
                        &PlayerService::isPendingRestoredLoadDeferredChanged, &PlayerService::pendingPlayVideoIdChanged,
                        &PlayerService::currentTrackChanged})
        connect(&player, signal, this, &PlayerServicePort::changed);
}

bool PlayerServiceAdapter::showLyrics() const
{
    return m_player.showLyrics();
}

bool PlayerServiceAdapter::showQueue() const
{
    return m_player.showQueue();
}

bool PlayerServiceAdapter::queueIsSidePanel() const
{
    // Tells only where the queue would be shown, not whether it is: `showQueue` answers that
    // separately. A display mode other than `sidepanel` gives false.
    return m_player.queueDisplayMode() == QueueDisplayMode::sidepanel;
}

bool PlayerServiceAdapter::showVideo() const
{
    return m_player.showVideo();
}

bool PlayerServiceAdapter::shouldHostPlaybackInMiniPlayer() const
{
    return m_player.shouldHostPlaybackInMiniPlayer();
}

bool PlayerServiceAdapter::isPendingRestoredLoadDeferred() const
{
    return m_player.isPendingRestoredLoadDeferred();
}

std::optional<QString> PlayerServiceAdapter::pendingPlayVideoId() const
{
    return m_player.pendingPlayVideoId();
}

std::optional<Song> PlayerServiceAdapter::currentTrack() const
{
    return m_player.currentTrack();
}

void PlayerServiceAdapter::setCurrentTrackLikeStatus(LikeStatus status)
{
    m_player.setCurrentTrackLikeStatus(status);
}

void PlayerServiceAdapter::clearPlaybackForSignOut()
{
    m_player.clearPlaybackForSignOut();
}

void PlayerServiceAdapter::clearPlaybackForGuestStartup()
{
    m_player.clearPlaybackForGuestStartup();
}

void PlayerServiceAdapter::reloadCurrentTrackForAuthDataStoreChange(bool usesCookieFreeDataStore)
{
    m_player.reloadCurrentTrackForAuthDataStoreChange(usesCookieFreeDataStore);
}

void PlayerServiceAdapter::reloadCurrentTrackForIdentitySwitch(bool invalidatesLikeSession)
{
    m_player.reloadCurrentTrackForIdentitySwitch(invalidatesLikeSession);
}

void PlayerServiceAdapter::resetTrackStatus()
{
    m_player.resetTrackStatus();
}

Task<void> PlayerServiceAdapter::fetchSongMetadata(QString videoId)
{
    // Not a coroutine: the player's own task is handed back, so its completion and its exceptions
    // reach the caller directly. `fetchAccounts` below does the same.
    return m_player.fetchActiveSongMetadata(std::move(videoId));
}

VideoPlayerAdapter::VideoPlayerAdapter(YouTubePlayerService &player, QObject *parent)
    : VideoPlayerPort(parent)
    , m_player(player)
{
    // The port's one question is whether there is a video, so this signal is enough.
    connect(&player, &YouTubePlayerService::currentVideoChanged, this, &VideoPlayerPort::changed);
}

bool VideoPlayerAdapter::hasCurrentVideo() const
{
    // The video itself stays behind the port; only its presence is told.
    return m_player.currentVideo().has_value();
}

void VideoPlayerAdapter::stop()
{
    m_player.stop();
}

void VideoPlayerAdapter::reloadCurrentVideoForAuthDataStoreChange(bool usesCookieFreeDataStore)
{
    m_player.reloadCurrentVideoForAuthDataStoreChange(usesCookieFreeDataStore);
}

void VideoPlayerAdapter::reloadCurrentVideoForIdentitySwitch()
{
    m_player.reloadCurrentVideoForIdentitySwitch();
}

void LibraryMutationsAdapter::crossAccountBoundary()
{
    // No account is named: all pending library mutations are invalidated, not just those of the
    // account being left.
    m_actions.invalidateAllPendingMutations();
}

} // namespace tamro

namespace tamro {

AccountServiceAdapter::AccountServiceAdapter(AccountService &service, QObject *parent)
    : AccountServicePort(parent)
    , m_service(service)
{
    // `errorSequenceChanged` is left out on purpose of this list's scope: `AccountErrorAdapter`
    // relays it, so an error alone does not raise `changed` here.
    for (auto signal : {&AccountService::currentAccountChanged, &AccountService::currentAccountScopeIDChanged,
                        &AccountService::didCompleteAccountResolutionChanged,
                        &AccountService::verifiedIdentitySequenceChanged, &AccountService::verifiedAccountIdChanged})
        connect(&service, signal, this, &AccountServicePort::changed);
}

std::optional<UserAccount> AccountServiceAdapter::currentAccount() const
{
    return m_service.currentAccount();
}
std::optional<QString> AccountServiceAdapter::currentAccountScopeID() const
{
    return m_service.currentAccountScopeID();
}
bool AccountServiceAdapter::didCompleteAccountResolution() const
{
    return m_service.didCompleteAccountResolution();
}
int AccountServiceAdapter::verifiedIdentitySequence() const
{
    return int(m_service.verifiedIdentitySequence());
}
std::optional<QString> AccountServiceAdapter::verifiedAccountId() const
{
    return m_service.verifiedAccountId();
}
void AccountServiceAdapter::authenticationIdentityDidChange()
{
    m_service.authenticationIdentityDidChange();
}
void AccountServiceAdapter::clearAccounts()
{
    m_service.clearAccounts();
}
Task<void> AccountServiceAdapter::fetchAccounts()
{
    return m_service.fetchAccounts();
}

AccountErrorAdapter::AccountErrorAdapter(AccountService &service, QObject *parent)
    : AccountErrorSource(parent)
    , m_service(service)
{
    // The error and its kind have no signal of their own here; receivers read `lastError` and
    // `lastErrorWasFetch` when the sequence changes.
    connect(&service, &AccountService::errorSequenceChanged, this, &AccountErrorSource::errorSequenceChanged);
}

std::exception_ptr AccountErrorAdapter::lastError() const
{
    // An `exception_ptr` can be null, and rethrowing a null one is undefined, so callers test it
    // first.
    return m_service.lastError();
}
bool AccountErrorAdapter::lastErrorWasFetch() const
{
    return m_service.lastErrorWasFetch();
}
int AccountErrorAdapter::errorSequence() const
{
    return int(m_service.errorSequence());
}
void AccountErrorAdapter::clearError()
{
    m_service.clearError();
}

} // namespace tamro

namespace tamro {

// The client is taken as a function and asked for at each probe, so it need not exist yet when the
// adapter is made. There is no parent parameter, so whoever makes the adapter sees to its
// lifetime.
PodcastsAvailabilityAdapter::PodcastsAvailabilityAdapter(PodcastsAvailabilityService &service,
                                                         std::function<YTMusicClientProtocol *()> client)
    : m_service(service)
    , m_client(std::move(client))
{
    connect(&service, &PodcastsAvailabilityService::availabilityChanged, this, &PodcastsAvailabilityPort::changed);
}

PodcastsAvailabilityPort::Availability PodcastsAvailabilityAdapter::availability() const
{
    // Maps by name, so the two enums may number their values differently. Without a `default`,
    // compilers can warn when the service gains a value that is not handled here.
    switch (m_service.availability()) {
    case PodcastsAvailabilityService::Availability::unknown: return Availability::unknown;
    case PodcastsAvailabilityService::Availability::available: return Availability::available;
    case PodcastsAvailabilityService::Availability::unavailable: return Availability::unavailable;
    }
    // Reached only by a value outside the three cases; it counts as not yet known instead of
    // hiding or showing podcasts on a guess.
    return Availability::unknown;
}

// An empty `accountId` is passed on as it is, here and in the other methods that take one; what it
// stands for is up to the service.
void PodcastsAvailabilityAdapter::activateAccount(std::optional<QString> accountId)
{
    m_service.activateAccount(std::move(accountId));
}

Task<void> PodcastsAvailabilityAdapter::probe(std::optional<QString> accountId)
{
    YTMusicClientProtocol *client = m_client ? m_client() : nullptr;
    // Ends normally without touching the service, so the availability stays what it was and the
    // caller sees no error.
    if (!client)
        co_return;
    // The client is used by the probe while this task is suspended, so it has to live until the
    // probe has finished.
    co_await m_service.probe(std::move(accountId), *client);
}

void PodcastsAvailabilityAdapter::reset()
{
    m_service.reset();
}

void PodcastsAvailabilityAdapter::markAvailable(std::optional<QString> accountId)
{
    m_service.markAvailable(std::move(accountId));
}

void PodcastsAvailabilityAdapter::markUnavailable(std::optional<QString> accountId)
{
    m_service.markUnavailable(std::move(accountId));
}

} // namespace tamro
