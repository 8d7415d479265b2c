#pragma once

// The composition root: builds every long-lived service once, in a fixed
// order, wires them together and owns them for the life of the process.
// A service whose subsystem has not landed yet is absent (null); what needs
// it is skipped.

#include "app/ClientOrigins.h"
#include "app/URLHandler.h"
#include "LyricsPanelController.h"
#include "async/Task.h"
#include "models/NavigationItem.h"
#include "platform/ai/LanguageModelBackend.h"
#include "platform/web/WebProfile.h"
#include "services/auth/AuthService.h"
#include "services/settings/SettingsTypes.h"

#include "platform/ai/LanguageModelBackend.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <optional>

class QQuickWebEngineProfile;
class QQuickWindow;

namespace tamro {

namespace desktop {
class TransientWindowPlacement;
}

class AccountAuth;
class AppPageViewModelFactory;
class PlaylistLikesSource;
class PlaylistPlaybackAdapter;
class PlaylistLibraryAdapter;
class FeedAccountAdapter;
class ArtistPlaybackAdapter;
class ArtistSubscriptionAdapter;
class FeedActionsAdapter;
class ItemMenuEnvironmentAdapter;
class QuickDialogPresenter;
class SharePicker;
class AccountErrorSource;
class AccountErrorAdapter;
class AccountFavoritesStore;
class AccountLikeStatusStore;
class AccountListClient;
class AccountService;
class AccountServiceAdapter;
class AccountSessionSwitcher;
class AccountSwitcherModel;
class AppDelegate;
class AppViewModel;
class AuthService;
class AuthServiceAdapter;
class LoginSheetPresenter;
class WindowLook;
class LyricsPlayerAdapter;
class LyricsPollCoordinator;
class LoginWebViewSource;
class CookiePersistence;
class EngineCookieFileRetirement;
class DeferredWebDataStore;
class HiddenWebWindow;
class PlayerAuthState;
class PlayerService;
class PlayerWebView;
class PersistentPlayerView;
class SingletonPlayerWebView;
class SecretItemStore;
class WebEngineDataStore;
class WebKitManager;
class WebViewHandle;
class ExtensionsManager;
class EqualizerPlayback;
class EqualizerService;
class FavoritesManager;
class SidebarPinnedItemsManager;
class FoundationModelsService;
class LoopbackLanguageModelBackend;
class MainWindowController;
class KeychainCredentialStore;
class LastFMService;
class ScrobbleQueue;
class ScrobblePlayerSource;
class ScrobblingCoordinator;
class ScrobbleService;
class LikeStatusAdapter;
class UpdateBackend;
class UpdaterService;
class WhatsNewProvider;
class WhatsNewProviderAdapter;
class LibraryMutationsAdapter;
class PodcastsAvailabilityAdapter;
class PlayerLikeStatusSource;
class SettingsManager;
class PodcastsAvailabilityService;
class SongLikeStatusManager;
class YTMusicClientProtocol;
class YouTubeClientProtocol;
class MixTracklistParser;
class PlaybackArbiter;
class NowPlayingCenter;
class RemoteCommandCenter;
class NowPlayingManager;
class MprisService;
class NotificationService;
class NowPlayingTracklistProvider;
class AudioOutputRouter;
class YouTubePlayerService;
class YouTubeVideoWindowController;
class MiniPlayerWindowController;
class VideoWindowController;
class YouTubeBrowsePageFactory;
class YouTubeViewModelStore;
class WatchPageFactory;
class YouTubeWatchWebView;
class MockUITestWatchPlayback;
class WebKitManagerAccess;
class PlayerServiceAdapter;
class QueuePlaylistLibraryAdapter;
class VideoPlayerAdapter;
class ScriptCommands;
class ScriptingAdaptor;

class TamroApp : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The user defaults; the app's own file when null.
        QSettings *defaults = nullptr;
        bool uiTestMode = false;
        // Where favorites and the sidebar's pins live; the product's data
        // folder when empty.
        QString dataFolder;
        // The secret store of the cookie archive; the session's Secret
        // Service (or, without one, memory) when null.
        std::shared_ptr<SecretItemStore> secretStore;
        // The web profile's folders; under the XDG data and cache folders
        // when absent.
        std::optional<WebProfileLocations> webProfileLocations;
        // The object the shell serves on the session bus (the single-instance
        // owner's); the script commands' interface joins it. None: no scripting.
        QObject *scriptingHost = nullptr;
        // The real clients at these origins, in UI-test mode too (in place of
        // its mock clients). None: the service's origins, and UI-test mode's
        // mock clients.
        std::optional<ClientOrigins> clientOrigins;
    };

    explicit TamroApp(Options options, QObject *parent = nullptr);
    ~TamroApp() override;

    AppDelegate &appDelegate() { return *m_appDelegate; }
    SettingsManager &settings() { return *m_settings; }
    FavoritesManager &favoritesManager() { return *m_favoritesManager; }
    SidebarPinnedItemsManager &sidebarPins() { return *m_sidebarPins; }
    SongLikeStatusManager &likeStatusManager() { return *m_likeStatusManager; }
    EqualizerService &equalizerService() { return *m_equalizerService; }
    // The music client handed to the player and the views; null until the
    // sign-in and web data store services it needs exist, except in UI-test
    // mode, where it is the mock client.
    YTMusicClientProtocol *musicClient() const { return m_musicClient.get(); }
    YouTubeClientProtocol *videoClient() const { return m_videoClient.get(); }
    // The scrobbling services (Last.fm), their offline queue, and the task
    // restoring their saved sessions, which monitoring awaits before it starts.
    const QList<ScrobbleService *> &scrobbleServices() const { return m_scrobbleServices; }
    ScrobblingCoordinator *scrobblingCoordinator() const { return m_scrobblingCoordinator.get(); }
    ScrobbleQueue &scrobbleQueue() { return *m_scrobbleQueue; }
    TaskHandle<void> scrobbleSessionsRestored() const { return m_scrobbleSessionsRestored; }
    YouTubePlayerService &youtubePlayerService() { return *m_youtubePlayerService; }
    // Makes the watch pages the video store pushes.
    WatchPageFactory &watchPages() { return *m_watchPages; }
    // The music playback core, also published as `PlayerService::shared`.
    PlayerService &playerService() { return *m_playerService; }
    // What each page's player bar reads beside the player: the long video's
    // tracklist (none without a video client) and the sound server's outputs.
    NowPlayingTracklistProvider *tracklistProvider() const { return m_tracklistProvider.get(); }
    AudioOutputRouter &audioOutputRouter() { return *m_audioOutputRouter; }
    WebKitManager &webKitManager() { return *m_webKitManager; }
    // The registry of installed extensions; none under unit tests without a
    // data folder of their own.
    ExtensionsManager *extensionsManager() const { return m_extensionsManager.get(); }
    AuthService &authService() { return *m_authService; }
    AccountService &accountService() { return *m_accountService; }
    // What the account error toast reads.
    AccountErrorSource &accountErrors();
    LoginSheetPresenter &loginSheet() { return *m_loginSheet; }
    HiddenWebWindow &hiddenWebWindow() { return *m_hiddenWebWindow; }
    // The player web view; null in UI-test mode, where the player has no page.
    SingletonPlayerWebView *playerWebView() const { return m_singletonPlayerWebView; }
    // The lyrics service ("YTMusic", then "LRCLib") and what every lyrics
    // panel is made with.
    SyncedLyricsService &syncedLyricsService() { return *m_syncedLyrics; }
    const LyricsPanelController::Services &lyricsPanelServices() const { return m_lyricsPanelServices; }
    FoundationModelsService &foundationModels() { return *m_foundationModels; }
    // The video service's watch web view; null in UI-test mode.
    YouTubeWatchWebView *watchWebView() const { return m_watchWebView.get(); }
    MockUITestWatchPlayback *mockWatchPlayback() const { return m_mockWatchPlayback.get(); }
    // The floating video window, shown while the video floats.
    YouTubeVideoWindowController &videoWindowController() { return *m_videoWindow; }
    MiniPlayerWindowController &miniPlayerWindowController() { return *m_miniPlayerWindow; }
    VideoWindowController &musicVideoWindowController() { return *m_musicVideoWindow; }

    // The application's one QML engine exists: the launch check runs.
    void attachQmlEngine(QQmlEngine &engine);
    // The web engine starts: the persistent profile and its data store, the
    // first hidden page that brings up its cookie store, and the player view
    // the windows' player hosts take. Until then every call on the data store
    // waits. Once, after attachQmlEngine.
    void startWebEngine();
    // Starts the web engine right after the window's first frame, so the
    // window is not held up by it; at the latest after kWebEngineStartFallbackMs
    // (a window never exposed draws no frame).
    void startWebEngineAfterFirstFrame(QQuickWindow &window);
    static constexpr int kWebEngineStartFallbackMs = 2000;
    bool isWebEngineStarted() const { return m_webProfile != nullptr; }

    // A launcher action ("PlayPause", "Next", "Previous"), as the dock
    // menu's transport commands; false for an unknown name.
    bool performLauncherAction(const QString &action);

    // The process is about to end: what is still pending goes to disk.
    void prepareForQuit();
    AppViewModel &viewModel() { return *m_viewModel; }

    // The names of the graph's steps in the order they ran; tests pin it.
    const QStringList &buildSteps() const { return m_buildSteps; }

    // The section the main window starts on, from the launch page.
    static std::optional<NavigationItem> initialNavigationSelection(LaunchPage launchPage);
    std::optional<NavigationItem> navigationSelection() const { return m_navigationSelection; }

    // Opened links (the delegate's delivery): each is held until the
    // start-up playback clean-up has run and the sign-in state has settled,
    // then parsed and acted on in arrival order.
    // Each link as written (its scheme's case counts).
    void handleIncomingURL(const QString &url);
    void drainPendingIncomingURLsIfReady();
    bool didCompleteStartupPlaybackCleanup() const { return m_didCompleteStartupPlaybackCleanup; }
    // Links and script commands that change playback wait for both.
    bool isReadyForIncomingCommands() const;

    // Parts of the graph that the windows do not reach, for tests of the
    // wiring: the settings pane's view model, Now Playing on the bus, the
    // script commands and the arbiter.
    ScriptCommands &scriptCommands() { return *m_scriptCommands; }
    MprisService &mpris() { return *m_mpris; }
    PlaybackArbiter &playbackArbiter() { return *m_playbackArbiter; }

signals:
    // The in-app language changed: views retranslate and rebuild.
    void contentLanguageChanged();
    // A recognised link brings the main window forward.
    void showMainWindowRequested();

private:
    static Task<void> runRootTask(QPointer<TamroApp> self, QPointer<AuthService> auth, AuthService::State expected);
    static Task<void> prepareAccountsForReauthentication(QPointer<AccountService> accounts);
    // The switcher's model over the account and sign-in services.
    AccountSwitcherModel *makeAccountSwitcher();
    static Task<void> enterGuestModeOf(QPointer<AuthService> auth);
    static Task<void> exitGuestModeOf(QPointer<AuthService> auth, std::optional<QString> accountId);
    // The sidebar's view models and the sign-in placeholders' model.
    void buildSidebar(MainWindowController *mainWindow);
    // The queue side panel's or popup's controller, following sign-in and likes.
    QObject *makeQueuePanel(bool sidePanel, QObject *parent);
    static Task<bool> signOutOf(QPointer<AuthService> auth);
    // Once per launch, after the first settled sign-in check.
    void runStartupPlaybackCleanup();
    void completeStartupPlaybackCleanup();
    void handleReadyIncomingURL(const QString &url);
    void handleParsedContent(const URLHandler::ParsedContent &content);
    // Seconds into the item of the player the media keys are routed to.
    double routedPlayerPosition() const;

    void step(const char *name);
    void buildExtensionsSettings();
    void buildWebDataStore(QSettings &defaults);
    void buildAuthService(QSettings &defaults);
    void buildLyrics();
    void buildAuxiliaryPlayerWindows(QSettings &defaults);
    void buildAccountService(QSettings &defaults);
    // Keyed on the auth service's start-up state, from a posted turn.
    void restartRootTask();
    // The session has no keyring: the sign-in ends with the process.
    void reportSignInNotKept();

    Options m_options;
    // The web profile goes last: after every view, the data store and the
    // manager built on it.
    std::unique_ptr<QQuickWebEngineProfile> m_webProfile;
    std::shared_ptr<SecretItemStore> m_secretStore;
    std::unique_ptr<CookiePersistence> m_cookiePersistence;
    std::unique_ptr<EngineCookieFileRetirement> m_engineCookieFileRetirement;
    bool m_signInNotKept = false;
    // The one language model behind refine, the lyrics explanation and the
    // command bar's model service: a chat server on this machine at the
    // address the user set ("intelligence.modelServerURL"). Without one it is
    // unavailable, the first two stay hidden and the command bar runs on its
    // local parser.
    std::unique_ptr<LanguageModelBackend> m_languageModel;
    LoopbackLanguageModelBackend *m_modelServer = nullptr;
    std::unique_ptr<WebEngineDataStore> m_webDataStore;
    // What the graph holds until the engine's data store exists.
    std::unique_ptr<DeferredWebDataStore> m_deferredDataStore;
    std::unique_ptr<HiddenWebWindow> m_hiddenWebWindow;
    std::unique_ptr<ExtensionsManager> m_extensionsManager;
    std::unique_ptr<WebKitManager> m_webKitManager;
    std::unique_ptr<WebViewHandle> m_cookieStoreWarmUp;
    std::unique_ptr<AuthService> m_authService;
    std::unique_ptr<AuthServiceAdapter> m_authAdapter;
    std::unique_ptr<LoginWebViewSource> m_loginWebViewSource;
    std::unique_ptr<LoginSheetPresenter> m_loginSheet;
    std::unique_ptr<AccountAuth> m_accountAuth;
    std::unique_ptr<AccountListClient> m_accountListClient;
    std::unique_ptr<AccountSessionSwitcher> m_accountSessionSwitcher;
    std::unique_ptr<AccountFavoritesStore> m_accountFavorites;
    std::unique_ptr<AccountLikeStatusStore> m_accountLikes;
    std::unique_ptr<AccountService> m_accountService;
    std::unique_ptr<AccountServiceAdapter> m_accountAdapter;
    std::unique_ptr<AccountErrorAdapter> m_accountErrorAdapter;
    TaskHandle<void> m_rootTask;
    QPointer<QQmlEngine> m_qmlEngine;
    std::unique_ptr<WindowLook> m_windowLook;
    // Windows opened over another, centred over it.
    std::unique_ptr<desktop::TransientWindowPlacement> m_windowPlacement;
    QStringList m_buildSteps;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<FavoritesManager> m_favoritesManager;
    std::unique_ptr<SidebarPinnedItemsManager> m_sidebarPins;
    SongLikeStatusManager *m_likeStatusManager = nullptr;
    EqualizerService *m_equalizerService = nullptr;
    std::unique_ptr<EqualizerService> m_ownedEqualizer;
    std::unique_ptr<YTMusicClientProtocol> m_musicClient;
    std::unique_ptr<YouTubeClientProtocol> m_videoClient;
    SettingsManager *m_settings = nullptr;
    std::unique_ptr<SettingsManager> m_ownedSettings;
    std::unique_ptr<KeychainCredentialStore> m_credentialStore;
    std::unique_ptr<LastFMService> m_lastFM;
    QList<ScrobbleService *> m_scrobbleServices;
    std::unique_ptr<ScrobbleQueue> m_scrobbleQueue;
    TaskHandle<void> m_scrobbleSessionsRestored;
    std::unique_ptr<LikeStatusAdapter> m_likeStatus;
    std::unique_ptr<WhatsNewProvider> m_whatsNewProvider;
    std::unique_ptr<WhatsNewProviderAdapter> m_whatsNewAdapter;
    std::unique_ptr<UpdateBackend> m_updateBackend;
    std::unique_ptr<UpdaterService> m_updater;
    std::unique_ptr<FeedActionsAdapter> m_feedActions;
    std::unique_ptr<FeedAccountAdapter> m_feedAccount;
    // The item menus' services, the alerts and the share picker.
    std::unique_ptr<ItemMenuEnvironmentAdapter> m_itemMenus;
    std::unique_ptr<QuickDialogPresenter> m_dialogs;
    std::unique_ptr<SharePicker> m_sharePicker;
    std::unique_ptr<ArtistPlaybackAdapter> m_artistPlayback;
    std::unique_ptr<ArtistSubscriptionAdapter> m_artistSubscriptions;
    std::unique_ptr<PlaylistLikesSource> m_playlistLikes;
    std::unique_ptr<PlaylistPlaybackAdapter> m_playlistPlayback;
    std::unique_ptr<PlaylistLibraryAdapter> m_playlistLibrary;
    std::unique_ptr<FoundationModelsService> m_foundationModels;
    std::unique_ptr<AppPageViewModelFactory> m_pages;
    std::unique_ptr<LibraryMutationsAdapter> m_libraryMutations;
    std::unique_ptr<PodcastsAvailabilityService> m_podcastsAvailability;
    std::unique_ptr<PodcastsAvailabilityAdapter> m_podcastsAdapter;
    // The video service's web data store access and watch web view; they
    // outlive the service that drives them.
    std::unique_ptr<WebKitManagerAccess> m_watchWebKitManager;
    std::unique_ptr<YouTubeWatchWebView> m_watchWebView;
    // UI-test mode's watch page in place of the web view.
    std::unique_ptr<MockUITestWatchPlayback> m_mockWatchPlayback;
    std::unique_ptr<YouTubePlayerService> m_youtubePlayerService;
    std::unique_ptr<YouTubeVideoWindowController> m_videoWindow;
    std::unique_ptr<MiniPlayerWindowController> m_miniPlayerWindow;
    std::unique_ptr<VideoWindowController> m_musicVideoWindow;
    std::unique_ptr<PlaybackArbiter> m_playbackArbiter;
    std::unique_ptr<NowPlayingCenter> m_nowPlayingCenter;
    std::unique_ptr<RemoteCommandCenter> m_remoteCommands;
    std::unique_ptr<NowPlayingManager> m_nowPlaying;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<MixTracklistParser> m_mixTracklistParser;
    std::unique_ptr<NowPlayingTracklistProvider> m_tracklistProvider;
    std::unique_ptr<AudioOutputRouter> m_audioOutputRouter;
    // The player's page: the player web view, or none in UI-test mode.
    std::unique_ptr<PlayerWebView> m_playerWebView;
    SingletonPlayerWebView *m_singletonPlayerWebView = nullptr;
    // Places the player web view in the windows' player hosts.
    std::unique_ptr<PersistentPlayerView> m_persistentPlayerView;
    // The player's view of the sign-in state, and the equalizer's of the player.
    std::unique_ptr<PlayerAuthState> m_playerAuthState;
    std::unique_ptr<PlayerService> m_playerService;
    std::unique_ptr<EqualizerPlayback> m_equalizerPlayback;
    // The player's view of the like store; unset from the player at teardown.
    std::unique_ptr<PlayerLikeStatusSource> m_playerLikeStatusSource;
    // The main window's view of the player; outlives the window, not the player.
    std::unique_ptr<PlayerServiceAdapter> m_playerAdapter;
    std::unique_ptr<VideoPlayerAdapter> m_videoPlayerAdapter;
    // Before the view model: its lyrics panels use them.
    std::unique_ptr<SyncedLyricsService> m_syncedLyrics;
    std::unique_ptr<LyricsPollCoordinator> m_lyricsPoll;
    std::unique_ptr<LyricsPlayerAdapter> m_lyricsPlayer;
    LyricsPanelController::Services m_lyricsPanelServices;
    // The library as saving the queue as a playlist uses it; unset from the player at teardown.
    std::unique_ptr<QueuePlaylistLibraryAdapter> m_queuePlaylistLibrary;
    // Script commands over `PlayerService::shared`, and their bus interface.
    std::unique_ptr<ScriptCommands> m_scriptCommands;
    QPointer<ScriptingAdaptor> m_scriptingAdaptor;
    // Outlives the main window's video root, which reads its path.
    // Declared before the store, which holds it.
    std::unique_ptr<WatchPageFactory> m_watchPages;
    std::unique_ptr<YouTubeBrowsePageFactory> m_videoPages;
    std::unique_ptr<YouTubeViewModelStore> m_videoStore;
    std::unique_ptr<AppViewModel> m_viewModel;
    std::optional<NavigationItem> m_navigationSelection;
    QStringList m_pendingIncomingURLs;
    bool m_didCompleteStartupPlaybackCleanup = false;
    bool m_isStartupPlaybackCleanupWaiting = false;
    bool m_musicWasPlaying = false;
    // Last, so it goes first: it holds the queue, the services, the parser
    // and the player by reference.
    std::unique_ptr<ScrobblePlayerSource> m_scrobblePlayerSource;
    std::unique_ptr<ScrobblingCoordinator> m_scrobblingCoordinator;
    TaskHandle<void> m_scrobbleMonitoringStart;
};

// Starts the application: the one call main() makes.
int runTamro(int argc, char *argv[]);

} // namespace tamro
