#pragma once

#include <functional>

// The built services seen through the main window's interfaces.

#include "MainWindowServices.h"
#include "services/whatsnew/WhatsNewProvider.h"
#include "viewmodels/widgets/AccountErrorToastController.h"

namespace tamro {

class AuthService;
class PlayerService;
class YouTubePlayerService;
class SongLikeStatusManager;
class LibraryMutationActions;

class AuthServiceAdapter : public AuthServicePort
{
public:
    explicit AuthServiceAdapter(AuthService &service, QObject *parent = nullptr);

    AuthStatus state() const override;
    bool isGuestModeEnabled() const override;
    bool isCookieRestoreUnavailable() const override;
    quint64 accountIdentityGeneration() const override;
    bool needsReauth() const override;
    bool loginCleanupRequired() const override;

private:
    AuthService &m_service;
};

// The release notes: the code host's release, then the built-in entry.
class WhatsNewProviderAdapter : public WhatsNewProviderPort
{
public:
    explicit WhatsNewProviderAdapter(WhatsNewProvider &provider) : m_provider(provider) {}

    Task<std::optional<WhatsNew>> fetch(WhatsNew::Version version) override { return m_provider.fetch(version); }
    QList<WhatsNew> fallbackCollection() const override { return m_provider.fallbackCollection(); }

private:
    WhatsNewProvider &m_provider;
};

class LikeStatusAdapter : public LikeStatusPort
{
public:
    explicit LikeStatusAdapter(SongLikeStatusManager &manager, QObject *parent = nullptr);

    std::optional<Batch> lastLikeEventBatch() const override;
    QString activeAccountID() const override;
    void clearCache() override;

private:
    SongLikeStatusManager &m_manager;
};

// The music player: what the window reads of it, and the clean-ups and
// reloads it asks for at sign-in, guest and account changes.
class PlayerServiceAdapter : public PlayerServicePort
{
public:
    explicit PlayerServiceAdapter(PlayerService &player, QObject *parent = nullptr);

    bool showLyrics() const override;
    bool showQueue() const override;
    bool queueIsSidePanel() const override;
    bool showVideo() const override;
    bool shouldHostPlaybackInMiniPlayer() const override;
    bool isPendingRestoredLoadDeferred() const override;
    std::optional<QString> pendingPlayVideoId() const override;
    std::optional<Song> currentTrack() const override;
    void setCurrentTrackLikeStatus(LikeStatus status) override;
    void clearPlaybackForSignOut() override;
    void clearPlaybackForGuestStartup() override;
    void reloadCurrentTrackForAuthDataStoreChange(bool usesCookieFreeDataStore) override;
    void reloadCurrentTrackForIdentitySwitch(bool invalidatesLikeSession) override;
    void resetTrackStatus() override;
    Task<void> fetchSongMetadata(QString videoId) override;

private:
    PlayerService &m_player;
};

// The video player: whether it has a video, and the stop and reloads the
// window asks for at sign-in and account changes.
class VideoPlayerAdapter : public VideoPlayerPort
{
public:
    explicit VideoPlayerAdapter(YouTubePlayerService &player, QObject *parent = nullptr);

    bool hasCurrentVideo() const override;
    void stop() override;
    void reloadCurrentVideoForAuthDataStoreChange(bool usesCookieFreeDataStore) override;
    void reloadCurrentVideoForIdentitySwitch() override;

private:
    YouTubePlayerService &m_player;
};

class LibraryMutationsAdapter : public LibraryMutationsPort
{
public:
    explicit LibraryMutationsAdapter(LibraryMutationActions &actions) : m_actions(actions) {}

    void crossAccountBoundary() override;

private:
    LibraryMutationActions &m_actions;
};

class PodcastsAvailabilityService;

// The podcasts availability as the window, the sidebar and the Podcasts
// page see it; probes go over the window's music client.
class PodcastsAvailabilityAdapter : public PodcastsAvailabilityPort
{
public:
    PodcastsAvailabilityAdapter(PodcastsAvailabilityService &service, std::function<YTMusicClientProtocol *()> client);

    Availability availability() const override;
    void activateAccount(std::optional<QString> accountId) override;
    Task<void> probe(std::optional<QString> accountId) override;
    void reset() override;
    void markAvailable(std::optional<QString> accountId) override;
    void markUnavailable(std::optional<QString> accountId) override;

private:
    PodcastsAvailabilityService &m_service;
    std::function<YTMusicClientProtocol *()> m_client;
};

} // namespace tamro

namespace tamro {

class AccountService;

// The account service as the main window and the error toast see it.
class AccountServiceAdapter : public AccountServicePort
{
public:
    explicit AccountServiceAdapter(AccountService &service, QObject *parent = nullptr);

    std::optional<UserAccount> currentAccount() const override;
    std::optional<QString> currentAccountScopeID() const override;
    bool didCompleteAccountResolution() const override;
    int verifiedIdentitySequence() const override;
    std::optional<QString> verifiedAccountId() const override;
    void authenticationIdentityDidChange() override;
    void clearAccounts() override;
    Task<void> fetchAccounts() override;

private:
    AccountService &m_service;
};

class AccountErrorAdapter : public AccountErrorSource
{
public:
    explicit AccountErrorAdapter(AccountService &service, QObject *parent = nullptr);

    std::exception_ptr lastError() const override;
    bool lastErrorWasFetch() const override;
    int errorSequence() const override;
    void clearError() override;

private:
    AccountService &m_service;
};

} // namespace tamro
