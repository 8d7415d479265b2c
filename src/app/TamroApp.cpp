#include "app/TamroApp.h"

#include "services/accounts/AccountService.h"

#include "platform/media/MprisService.h"
#include "platform/media/NowPlayingCenter.h"
#include "platform/media/RemoteCommandCenter.h"
#include "platform/notifications/FreedesktopNotifier.h"
#include "platform/scripting/ScriptingAdaptor.h"
#include "services/scripting/ScriptCommands.h"
#include "services/nowplaying/ArbitratedPlayers.h"
#include "services/webplayback/AbsentPlayerWebView.h"
#include "services/webplayback/SingletonPlayerWebView.h"
#include "app/PersistentPlayerView.h"
#include "services/nowplaying/NotificationService.h"
#include "services/nowplaying/NowPlayingManager.h"
#include "services/nowplaying/PlaybackArbiter.h"
#include "services/nowplaying/PlayerSourceAdapters.h"
#include "app/PlayerLikeStatusSource.h"
#include "app/PlaylistLikesSource.h"
#include "app/AppDelegate.h"
#include "app/StartupRootTask.h"
#include "app/LoginSheetPresenter.h"
#include "platform/web/LoginWebView.h"
#include "services/auth/AuthService.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "app/QueuePlaylistLibraryAdapter.h"
#include "app/MainWindowAdapters.h"
#include "async/DiagnosticsLogger.h"
#include "platform/cookies/CookieArchiveRestorePolicy.h"
#include "platform/cookies/CookiePersistence.h"
#include "platform/cookies/KeychainCookieStorage.h"
#include "platform/secrets/SecretServiceItemStore.h"
#include "platform/diagnostics/UITestConfig.h"
#include "platform/diagnostics/FirstFrame.h"
#include "platform/web/DeferredWebDataStore.h"
#include "platform/web/HiddenWebWindow.h"
#include "platform/web/EngineCookieFileRetirement.h"
#include "platform/web/WebEngineDataStore.h"
#include "platform/web/WebProfile.h"
#include "platform/web/WebViewHandle.h"
#include "services/extensions/ExtensionsManager.h"
#include "services/webkit/TamroWebExtensionHost.h"
#include "services/webkit/WebKitManager.h"
#include "services/webkit/WebKitManagerAccess.h"
#include "platform/localization/AppLocalization.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/settings/JsonSettings.h"
#include "AppPageViewModelFactory.h"
#include "services/intelligence/FoundationModelsService.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"
#include "services/podcasts/PodcastsAvailabilityService.h"
#include "platform/NetworkMonitor.h"
#include "services/api/YTMusicClient.h"
#include "services/api/video/YouTubeClient.h"
#include "services/scrobbling/MixTracklistParser.h"
#include "services/scrobbling/NowPlayingTracklistProvider.h"
#include "platform/audio/AudioOutputRouter.h"
#include "platform/audio/EqualizerRoute.h"
#include "platform/audio/PipeWireAudioGraph.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/api/mock/MockUITestYouTubeClient.h"
#include "services/equalizer/EQModel.h"
#include "services/equalizer/EqualizerAudioEngine.h"
#include "services/equalizer/EqualizerPlayback.h"
#include "services/equalizer/EqualizerService.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/dialogs/QuickDialogPresenter.h"
#include "platform/share/SharePicker.h"
#include "ItemMenuEnvironmentAdapter.h"
#include "queue/QueueListController.h"
#include "platform/dialogs/DialogPresenter.h"
#include "platform/dialogs/FolderPicker.h"
#include "platform/relaunch/Relauncher.h"
#include "services/actions/SongActionsHelper.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/favorites/FavoritesFolder.h"
#include "services/favorites/FavoritesManager.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "sidebar/SidebarProfileModel.h"
#include "sidebar/SidebarViewModel.h"
#include "sidebar/SignInRequiredModel.h"
#include "sidebar/SourceToggleModel.h"
#include "services/images/ImageCache.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"
#include "services/lyrics/LyricsProviders.h"
#include "services/lyrics/SyncedLyricsService.h"
#include "LyricsPlayerAdapter.h"
#include "LyricsPollCoordinator.h"
#include "services/scrobbling/KeychainCredentialStore.h"
#include "services/scrobbling/LastFMService.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobblingCoordinator.h"

#include <QRandomGenerator>
#include <QPointer>
#include "services/api/APICache.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/settings/SettingsManager.h"
#include "services/updates/UpdaterService.h"
#include "platform/updates/UpdateBackend.h"
#include "viewmodels/ExtensionsSettingsController.h"
#include "viewmodels/IntelligencePaneModel.h"
#include "viewmodels/ThemeMode.h"
#include "viewmodels/accounts/AccountSwitcherModel.h"
#include "viewmodels/widgets/AccountErrorToastController.h"
#include "viewmodels/widgets/KeptFileToastController.h"
#include "platform/storage/KeptFileNotices.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "app/YouTubeVideoWindowController.h"
#include "app/MiniPlayerWindowController.h"
#include "app/VideoWindowController.h"
#include "app/WindowLook.h"
#include "platform/windows/WindowPlacement.h"
#include "miniplayer/MiniPlayerModel.h"
#include "video/YouTubeHomeViewModel.h"
#include "video/YouTubeSidebarModel.h"
#include "video/YouTubeViewModelStore.h"
#include "videobar/VideoPlayerBars.h"
#include "video/YouTubeBrowsePageFactory.h"
#include "video/YouTubeStorePageHooks.h"
#include "video/watch/WatchPageFactory.h"
#include "services/videoplayer/YouTubeWatchWebView.h"
#include "services/videoplayer/MockUITestWatchPlayback.h"
#include "AppViewModel.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWebEngineProfile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace tamro {

namespace {

// Every service's saved session, one after the other.
Task<void> restoreScrobbleSessions(QList<QPointer<ScrobbleService>> services)
{
    for (const QPointer<ScrobbleService> &service : services) {
        if (service)
            co_await service->restoreSession();
    }
}

Task<void> startScrobbleMonitoring(TaskHandle<void> sessionsRestored, QPointer<ScrobblingCoordinator> coordinator)
{
    try {
        co_await sessionsRestored;
    } catch (const CancellationError &) {
        co_return;
    } catch (...) {
        // A service that could not restore stays disconnected.
    }
    if (coordinator && !isCancelled())
        coordinator->startMonitoring();
}

// What the equalizer reads of the music player.
class PlayerEqualizerPlayback final : public EqualizerPlayback
{
public:
    explicit PlayerEqualizerPlayback(PlayerService &player)
        : m_player(player)
    {
    }
    bool isStatePlaying() const override { return m_player.isPlaying(); }
    double volume() const override { return m_player.volume(); }
    double progress() const override { return m_player.progress(); }

private:
    PlayerService &m_player;
};

// The player's view of the sign-in state: account writes, and whose session
// a save belongs to (decided when it is written).
class AuthPlayerState final : public PlayerAuthState
{
public:
    explicit AuthPlayerState(AuthService &auth)
        : m_auth(auth)
    {
    }
    bool isLoggedIn() const override { return m_auth.state().is(AuthState::loggedIn); }
    bool isGuestModeEnabled() const override { return m_auth.isGuestModeEnabled(); }
    bool shouldPersistGuestPlaybackState() const override { return m_auth.shouldPersistGuestPlaybackState(); }

private:
    AuthService &m_auth;
};

// The one way the response caches are emptied at an identity change; no
// client installs a network disk cache yet.
void clearAPIResponseCaches()
{
    APICache::shared().invalidateAll();
}

// The root task: the launch check for the observed start-up state.
// Spins the event loop until the task ends or the time is up.
template<class T>
bool runBounded(const TaskHandle<T> &handle, int milliseconds)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(milliseconds);
    while (!handle.isFinished() && deadline.isActive())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return handle.isFinished();
}

} // namespace

TamroApp::TamroApp(Options options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // Declared values first: the delegate, then the shared stores.
    m_appDelegate = std::make_unique<AppDelegate>(m_options.uiTestMode);
    step("appDelegate");

    // Opening the settings file moves an unreadable one aside; the user is told.
    const QStringList keptSettingsBefore =
        m_options.defaults ? QStringList() : KeptFileNotices::keptCopiesOf(userDefaultsPath());
    QSettings &defaults = m_options.defaults ? *m_options.defaults : openUserDefaults();
    if (!m_options.defaults) {
        for (const QString &kept : KeptFileNotices::keptCopiesOf(userDefaultsPath())) {
            if (!keptSettingsBefore.contains(kept))
                KeptFileNotices::shared().report(kept);
        }
    }

    // The language model: a chat server on this machine, if one is set up.
    auto modelServer = std::make_unique<LoopbackLanguageModelBackend>(
        defaults.value(QLatin1String(LoopbackLanguageModelBackend::serverURLKey)).toString());
    m_modelServer = modelServer.get();
    m_languageModel = std::move(modelServer);
    // The model service over it: the command bar's jobs, the user's switch,
    // and the model as refine and the lyrics explanation see it.
    m_foundationModels = std::make_unique<FoundationModelsService>(*m_languageModel, defaults);

    // Favorites stay in memory under UI tests and unit tests.
    const bool skipPersistence = m_options.uiTestMode || UITestConfig::isRunningUnitTests();
    const QString favoritesFolder =
        m_options.dataFolder.isEmpty() ? FavoritesManager::defaultStorageDirectory() : m_options.dataFolder;
    m_favoritesManager = std::make_unique<FavoritesManager>(std::make_unique<FavoritesFolder>(favoritesFolder),
                                                            skipPersistence, m_options.uiTestMode, Clock::system());
    FavoritesManager::setShared(m_favoritesManager.get());
    step("favorites");

    // One pin list for the installation; under UI tests it stays in memory.
    SidebarPinnedItemsManager::Options pinOptions;
    pinOptions.store = std::make_unique<SidebarPinsFile>(favoritesFolder);
    pinOptions.skipPersistence = skipPersistence;
    m_sidebarPins = std::make_unique<SidebarPinnedItemsManager>(std::move(pinOptions));
    LibraryMutationActions::shared().setSidebarPins(m_sidebarPins.get());
    step("sidebarPins");

    m_likeStatusManager = &SongLikeStatusManager::shared();
    step("likeStatus");

    // The player bars' audio-output menu: one router over the sound server.
    // The equalizer's route runs through it too, so it comes first.
    m_audioOutputRouter = std::make_unique<AudioOutputRouter>(AudioServerConnection::makeSystem(),
                                                              ProcessTree::makeSystem());
    installSystemAudio(std::make_shared<PipeWireAudioGraph>(), m_audioOutputRouter.get());
    if (m_options.defaults) {
        m_ownedEqualizer = std::make_unique<EqualizerService>(
            std::make_unique<EqualizerAudioEngine>(EQBand::defaultBands()), EqualizerService::Environment{},
            defaults, AudioHardware::system(), Clock::system());
        m_equalizerService = m_ownedEqualizer.get();
    } else {
        m_equalizerService = &EqualizerService::shared();
    }
    step("equalizer");
    SettingsManager::Effects effects;
    // The in-app language is the first thing applied: the store sets it as
    // it is created.
    effects.applyInAppLanguage = [this](const std::optional<QString> &code) {
        AppLocalization::shared().setOverrideLanguageCode(code);
        emit contentLanguageChanged();
    };
    effects.applyAppearance = [](AppAppearance appearance) { ThemeMode::shared().setAppearance(appearance); };
    m_ownedSettings = std::make_unique<SettingsManager>(defaults, std::move(effects));
    m_settings = m_ownedSettings.get();
    SettingsManager::setShared(m_settings);
    HapticService::setFeedbackEnabledSource([store = m_settings] { return store->hapticFeedbackEnabled(); });
    ThemeMode::shared().setAppearance(m_settings->appearance());
    step("settings");

    // Nothing kept: podcasts are "unknown" at every launch.
    m_podcastsAvailability = std::make_unique<PodcastsAvailabilityService>();
    step("podcastsAvailability");

    m_navigationSelection = initialNavigationSelection(m_settings->launchPage());

    buildWebDataStore(defaults);
    step("webKit");

    buildAuthService(defaults);
    step("auth");
    // The playback core and its page: the one player web view on the web
    // data store's profile, waiting in the hidden window until a player host
    // takes it. Its views need the QML engine (attachQmlEngine). UI-test mode
    // plays nothing: its player has no page.
    if (m_options.uiTestMode) {
        m_playerWebView = std::make_unique<AbsentPlayerWebView>();
        qCDebug(lcPlayer, "PlayerService: no player web view in UI-test mode");
    } else {
        PlayerWebViewEnvironment environment;
        environment.parkingHost = m_hiddenWebWindow->host();
        environment.webKitManager = m_webKitManager.get();
        auto webView = std::make_unique<SingletonPlayerWebView>(std::move(environment));
        m_singletonPlayerWebView = webView.get();
        m_playerWebView = std::move(webView);
    }
    m_playerService = std::make_unique<PlayerService>(defaults, *m_playerWebView);
    m_playerAuthState = std::make_unique<AuthPlayerState>(*m_authService);
    m_playerService->setAuthService(m_playerAuthState.get());
    m_equalizerPlayback = std::make_unique<PlayerEqualizerPlayback>(*m_playerService);
    EqualizerPlayback::setShared(m_equalizerPlayback.get());
    m_playerService->setPlaybackSessionFile(
        QDir(m_options.dataFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                            : m_options.dataFolder)
            .filePath(QStringLiteral("playback-session.json")));
    if (SingletonPlayerWebView *webView = m_singletonPlayerWebView) {
        webView->setPlayer(&m_playerService->bridgePlayer(), &m_playerService->webViewPlayer());
        // Crossing the guest/signed-in boundary rebuilds the page on the other
        // data store, keeping its host and current video.
        m_playerService->rebuildWebPlayerForAuthDataStoreChange = [webView](bool usesCookieFreeDataStore) {
            webView->rebuildForAuthDataStoreChange(usesCookieFreeDataStore);
        };
        // The page scripts carry the media-control style and the audio
        // quality: pushed now and on every change of the setting.
        SettingsManager *settingsStore = m_settings;
        const auto pushStyle = [webView, settingsStore] {
            webView->applyMediaControlStyle(settingsStore->mediaControlStyle() == MediaControlStyle::nextPreviousTrack);
        };
        const auto pushQuality = [webView, settingsStore] {
            webView->applyPlaybackAudioQuality(rawValue(settingsStore->playbackAudioQuality()));
        };
        pushStyle();
        pushQuality();
        connect(m_settings, &SettingsManager::mediaControlStyleChanged, webView, pushStyle);
        connect(m_settings, &SettingsManager::playbackAudioQualityChanged, webView, pushQuality);
    }
    // Smart shuffle reads the settings store, which clamps what it loads.
    SettingsManager *store = m_settings;
    m_playerService->smartShuffleFeatureEnabled = [store] { return store->smartShuffleEnabled(); };
    m_playerService->smartShuffleConfigProvider = [store] {
        return PlayerService::SmartShuffleConfig{store->smartShuffleSuggestEveryN(), store->smartShuffleBurst(),
                                                 store->smartShuffleSuggestionsAhead()};
    };
    step("player");

    // The music client: in UI-test mode the mock serves fixtures, else (and
    // where the options give the clients an origin) the real one over the
    // sign-in state, the web data store's cookies and the content language
    // setting.
    if (m_options.uiTestMode && !m_options.clientOrigins) {
        m_musicClient = std::make_unique<MockUITestYTMusicClient>();
    } else {
        YTMusicClient::Options musicOptions = YTMusicClient::defaultOptions();
        if (m_options.clientOrigins)
            musicOptions.origin = m_options.clientOrigins->music;
        m_musicClient = std::make_unique<YTMusicClient>(*m_authService, *m_webKitManager, *m_settings,
                                                        APICache::shared(), Clock::system(), musicOptions);
    }
    step("musicClient");
    buildLyrics();
    m_playerService->setYTMusicClient(m_musicClient.get());
    m_likeStatusManager->setClient(m_musicClient.get());
    m_playerLikeStatusSource = std::make_unique<PlayerLikeStatusSource>(*m_likeStatusManager, *m_playerService);
    m_playerService->setSongLikeStatusManager(m_playerLikeStatusSource.get());
    PlayerService::shared = m_playerService.get();
    // Saving the queue as a playlist writes through the library's fence.
    m_queuePlaylistLibrary = std::make_unique<QueuePlaylistLibraryAdapter>(LibraryMutationActions::shared(),
                                                                           LibraryMutationBroadcaster::shared());
    m_playerService->setQueuePlaylistLibrary(m_queuePlaylistLibrary.get());
    step("wirePlayer");

    // The video client: in UI-test mode the mock answers from its catalogue,
    // Ask included when "MOCK_ASK_GEMINI_ENABLED" says so; else, as the music
    // client, the real one.
    if (m_options.uiTestMode && !m_options.clientOrigins) {
        m_videoClient = std::make_unique<MockUITestYouTubeClient>();
    } else {
        YouTubeClient::Options videoOptions = YouTubeClient::defaultOptions();
        if (m_options.clientOrigins)
            videoOptions.apiBase = m_options.clientOrigins->video;
        m_videoClient = std::make_unique<YouTubeClient>(*m_authService, *m_webKitManager, *m_settings,
                                                        APICache::shared(), Clock::system(), videoOptions);
    }
    step("videoClient");

    // Accounts, after the sign-in service and both clients.
    buildAccountService(defaults);
    step("accounts");

    // The video player's watch web view, on the web data store's profile and
    // waiting in the hidden window until a surface takes it; its views need
    // the QML engine (attachQmlEngine). UI-test mode has no watch page: a
    // stand-in reports a loaded, playing video and shows black surfaces.
    m_watchWebKitManager = std::make_unique<WebKitManagerAccess>(m_webKitManager.get());
    YouTubeWatchPlaybackControlling *watchPlayback = nullptr;
    if (!m_options.uiTestMode) {
        YouTubeWatchWebViewEnvironment environment;
        environment.parkingHost = m_hiddenWebWindow->host();
        environment.siteOrigin = QUrl(YouTubeClient::defaultOptions().origin);
        m_watchWebView = std::make_unique<YouTubeWatchWebView>(std::move(environment));
        watchPlayback = m_watchWebView.get();
    } else {
        qCDebug(lcPlayer, "YouTubePlayer: UI-test mode plays videos on a stand-in watch page");
        m_mockWatchPlayback = std::make_unique<MockUITestWatchPlayback>();
        watchPlayback = m_mockWatchPlayback.get();
    }
    step("watchWebView");
    SettingsManager *settings = m_settings;
    m_youtubePlayerService = std::make_unique<YouTubePlayerService>(
        m_watchWebKitManager.get(), watchPlayback, [settings] { return settings->popOutVideoOnNavigateAway(); },
        std::chrono::seconds(15));
    m_youtubePlayerService->setYoutubeClient(m_videoClient.get());
    step("youtubePlayer");

    // The floating video window follows where the video is shown.
    YouTubeVideoWindowController::Options videoWindow;
    videoWindow.userDefaults = &defaults;
    videoWindow.keepOnTop = [settings] { return settings->keepYouTubeVideoOnTop(); };
    videoWindow.availableScreens = [] {
        QList<QRect> areas;
        QScreen *primary = QGuiApplication::primaryScreen();
        if (primary)
            areas << primary->availableGeometry();
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen != primary)
                areas << screen->availableGeometry();
        }
        return areas;
    };
    videoWindow.makeWindow = [this](YouTubeVideoWindowController &controller) -> std::unique_ptr<VideoWindowHandle> {
        return m_qmlEngine ? makeQuickVideoWindow(*m_qmlEngine, controller) : nullptr;
    };
    videoWindow.clock = &Clock::system();
    m_videoWindow = std::make_unique<YouTubeVideoWindowController>(std::move(videoWindow));
    connect(m_youtubePlayerService.get(), &YouTubePlayerService::surfaceLocationChanged, m_videoWindow.get(), [this] {
        if (m_youtubePlayerService->surfaceLocation() == YouTubePlayerService::SurfaceLocation::floating)
            m_videoWindow->show(m_youtubePlayerService.get());
        else
            m_videoWindow->close();
    });
    // The View menu's Float on Top writes the setting.
    connect(m_settings, &SettingsManager::keepYouTubeVideoOnTopChanged, m_videoWindow.get(),
            &YouTubeVideoWindowController::syncWindowState);

    // One of the two players owns the desktop's media controls at a time.
    m_playbackArbiter = std::make_unique<PlaybackArbiter>(
        std::make_shared<PlayerServiceArbitration>(m_playerService.get()),
        std::make_shared<YouTubePlayerArbitration>(m_youtubePlayerService.get()));
    // Music starting to play restarts an enabled equalizer that could not
    // start, then takes the controls (turning false does nothing).
    connect(m_playerService.get(), &PlayerService::stateChanged, this, [this] {
        const bool playing = m_playerService->isPlaying();
        if (playing && !m_musicWasPlaying) {
            m_equalizerService->retryStartIfEnabled();
            m_playbackArbiter->musicDidStartPlaying();
        }
        m_musicWasPlaying = playing;
    });
    step("playbackArbiter");

    // Now Playing over MPRIS and track notifications. UI-test mode and unit
    // tests leave the desktop's bus alone.
    m_nowPlayingCenter = std::make_unique<NowPlayingCenter>();
    m_remoteCommands = std::make_unique<RemoteCommandCenter>();
    PlayerWebView *page = m_playerWebView.get();
    m_nowPlaying = std::make_unique<NowPlayingManager>(m_nowPlayingCenter.get(), m_remoteCommands.get(),
                                                       [page] { return page->mediaControlUsesNextPrev(); });
    m_nowPlaying->configure(std::make_shared<PlayerServiceNowPlayingSource>(m_playerService.get()));
    // After the page's own handler: the skip commands follow the style.
    connect(m_settings, &SettingsManager::mediaControlStyleChanged, m_nowPlaying.get(),
            &NowPlayingManager::syncMediaControlStyle);
    m_nowPlaying->configureYouTubeRouting(std::make_shared<YouTubePlayerNowPlayingSource>(m_youtubePlayerService.get()),
                                          m_playbackArbiter.get());
    const bool usesDesktopBus = !m_options.uiTestMode && !UITestConfig::isRunningUnitTests();
    // The position and its jumps are the routed player's. Built always; it
    // joins the bus only on the desktop.
    MprisService::Hooks hooks;
    hooks.raise = [this] { emit showMainWindowRequested(); };
    hooks.position = [this] { return routedPlayerPosition(); };
    m_mpris = std::make_unique<MprisService>(m_nowPlayingCenter.get(), m_remoteCommands.get(), std::move(hooks));
    const auto reportPosition = [this] { m_mpris->reportPosition(routedPlayerPosition()); };
    connect(m_playerService.get(), &PlayerService::progressChanged, m_mpris.get(), [this, reportPosition] {
        if (!m_playbackArbiter->routesMediaKeysToVideo())
            reportPosition();
    });
    connect(m_youtubePlayerService.get(), &YouTubePlayerService::progressChanged, m_mpris.get(),
            [this, reportPosition] {
                if (m_playbackArbiter->routesMediaKeysToVideo())
                    reportPosition();
            });
    if (usesDesktopBus && !m_mpris->start())
        qCInfo(lcApp, "No session bus: Now Playing stays off the desktop");
    // Script commands: on the shell's bus object, never under UI tests or unit tests.
    m_scriptCommands = std::make_unique<ScriptCommands>();
    // Held like opened links: the start-up clean-up would undo what they build.
    m_scriptCommands->holdUntil([this] { return isReadyForIncomingCommands(); });
    if (usesDesktopBus && m_options.scriptingHost)
        m_scriptingAdaptor =
            new ScriptingAdaptor(m_options.scriptingHost, m_scriptCommands.get(), QDBusConnection::sessionBus());
    else
        qCDebug(lcScripting, "Script commands: no bus interface");
    m_notifications = std::make_unique<NotificationService>(
        std::make_shared<PlayerServiceNotificationSource>(m_playerService.get()),
        [settings] { return settings->showNowPlayingNotifications(); },
        std::make_shared<FreedesktopNotifier>());
    step("nowPlaying");

    // Mix tracklists, read from the video site's descriptions.
    if (m_videoClient) {
        m_mixTracklistParser = std::make_unique<MixTracklistParser>(m_videoClient.get());
        m_tracklistProvider =
            std::make_unique<NowPlayingTracklistProvider>(m_mixTracklistParser.get(), std::chrono::seconds(1), 1);
        m_playerService->setNowPlayingTracklistProvider(m_tracklistProvider.get());
    }
    step("mixTracklists");
    // Scrobbling: credentials in the Secret Service (in memory under tests),
    // the Last.fm relay client, the list of services and the offline queue.
    // The coordinator comes with its own subsystem.
    const QString bundleIdentifier = QStringLiteral("com.tamro.Tamro");
    m_credentialStore = skipPersistence ? std::make_unique<KeychainCredentialStore>(
                                              bundleIdentifier, std::make_shared<InMemorySecretItemStore>())
                                        : std::make_unique<KeychainCredentialStore>(bundleIdentifier);
    m_lastFM = std::make_unique<LastFMService>(*m_credentialStore);
    m_scrobbleServices = {m_lastFM.get()};
    m_scrobbleQueue =
        std::make_unique<ScrobbleQueue>(m_options.dataFolder, Clock::system(), ScrobbleQueue::Loading::inBackground);
    QList<QPointer<ScrobbleService>> restoring;
    for (ScrobbleService *service : std::as_const(m_scrobbleServices))
        restoring.append(service);
    m_scrobbleSessionsRestored = spawn(restoreScrobbleSessions(std::move(restoring)));
    // The coordinator watches the player; monitoring starts once every stored
    // session is restored.
    m_scrobblePlayerSource = std::make_unique<PlayerServiceScrobbleSource>(m_playerService.get());
    m_scrobblingCoordinator = std::make_unique<ScrobblingCoordinator>(
        *m_scrobblePlayerSource, *m_settings, m_scrobbleServices, *m_scrobbleQueue, m_mixTracklistParser.get());
    connect(m_settings, &SettingsManager::enabledServicesChanged, m_scrobblingCoordinator.get(),
            [coordinator = m_scrobblingCoordinator.get()] { coordinator->notifyEnabledServicesChanged(); });
    // Plays read from the file after monitoring began are flushed like any other.
    m_scrobbleQueue->onLoaded = [coordinator = QPointer(m_scrobblingCoordinator.get())] {
        if (coordinator)
            coordinator->notifyEnabledServicesChanged();
    };
    m_scrobbleMonitoringStart = spawn(startScrobbleMonitoring(m_scrobbleSessionsRestored,
                                                              QPointer(m_scrobblingCoordinator.get())));
    step("scrobbling");

    AppViewModel::Actions actions;
    actions.mainWindowShouldClose = [this] { return m_appDelegate->mainWindowShouldClose(); };
    actions.requestQuit = [this] { m_appDelegate->requestQuit(); };
    actions.contentLanguageKey = [this] { return rawValue(m_settings->contentLanguage()); };
    GeneralSettingsController::BuildInfo build{QStringLiteral(TAMRO_VERSION), QStringLiteral(TAMRO_BUILD_NUMBER),
                                               QUrl(QStringLiteral(TAMRO_REPOSITORY_URL))};
    // Updates: only a build with a feed checks it, and UI-test mode never
    // does. A check reads the newest release; nothing is installed.
    const WhatsNew::Version runningVersion = WhatsNew::Version::current(QStringLiteral(TAMRO_VERSION));
    const QUrl updateFeed(QStringLiteral(TAMRO_UPDATE_FEED_URL));
    if (updateFeed.isEmpty() || m_options.uiTestMode)
        m_updateBackend = std::make_unique<NullUpdateBackend>();
    else
        m_updateBackend = std::make_unique<ReleaseFeedUpdateBackend>(
            ReleaseFeedUpdateBackend::Options{updateFeed, runningVersion, std::chrono::seconds(10), std::nullopt});
    m_updater = std::make_unique<UpdaterService>(*m_updateBackend, defaults, runningVersion, Clock::system());
    GeneralSettingsController::Services general;
    UpdaterService *updater = m_updater.get();
    general.automaticChecksEnabled = [updater] { return updater->automaticChecksEnabled(); };
    general.setAutomaticChecksEnabled = [updater](bool enabled) { updater->setAutomaticChecksEnabled(enabled); };
    general.canCheckForUpdates = [updater] { return updater->canCheckForUpdates(); };
    general.checkForUpdates = [updater] { updater->checkForUpdates(); };
    general.lastUpdateCheckDate = [updater] { return updater->lastUpdateCheckDate(); };
    QPointer<AuthService> signIn = m_authService.get();
    general.isSignedIn = [signIn] { return signIn && signIn->state().is(AuthState::loggedIn); };
    general.signOut = [signIn]() -> Task<bool> { return signOutOf(signIn); };
    // The image cache is made on first use, when the pane first measures it.
    general.measureDiskCacheSize = [] { return ImageCache::shared()->measureDiskCacheSize(); };
    general.clearAndMeasureDiskCache = []() -> Task<qint64> {
        co_await ImageCache::shared()->clearAllCaches();
        co_return co_await ImageCache::shared()->measureDiskCacheSize();
    };
    auto *generalSettings = new GeneralSettingsController(*m_settings, std::move(general), std::move(build));
    connect(m_authService.get(), &AuthService::stateChanged, generalSettings,
            &GeneralSettingsController::notifyAccountChanged);
    connect(updater, &UpdaterService::stateChanged, generalSettings, &GeneralSettingsController::notifyUpdaterChanged);
    m_viewModel = std::make_unique<AppViewModel>(
        std::move(actions), m_options.uiTestMode, new MusicSettingsViewModel(*m_settings), generalSettings,
        new ScrobbleServiceRowModel(*m_settings, m_scrobbleServices));
    m_viewModel->setVideoSettings(new YouTubeSettingsViewModel(*m_settings));
    m_viewModel->setEqualizer(new EqualizerPaneModel(*m_equalizerService, EQBand::defaultBands()));
    connect(this, &TamroApp::contentLanguageChanged, m_viewModel.get(), &AppViewModel::notifyContentLanguageChanged);
    auto *commands = new MenuCommands(m_playerService.get());
    commands->setUpdater(updater);
    m_viewModel->setCommands(commands, new TrayMenuModel(*commands, [this] { m_appDelegate->requestQuit(); }));
    // Tray icons are served by a StatusNotifierItem host on the session bus.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const bool hasTrayHost = bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    if (!hasTrayHost)
        qCInfo(lcApp, "No tray host: the launcher actions stand in for the tray menu");
    m_viewModel->setHasTrayHost(hasTrayHost);
    m_viewModel->setAccountViews(makeAccountSwitcher(), new AccountErrorToastController(accountErrors(), Clock::system()));
    if (m_signInNotKept)
        reportSignInNotKept();
    m_viewModel->setKeptFileToast(new KeptFileToastController(KeptFileNotices::shared()));
    step("viewModel");

    // The page view models, over the music client and the player.
    m_feedActions = std::make_unique<FeedActionsAdapter>(
        m_playerService.get(), [this] { return m_musicClient.get(); }, [] { return ImageCache::shared(); });
    m_feedAccount =
        std::make_unique<FeedAccountAdapter>(*m_authService, m_favoritesManager.get(), SongLikeStatusManager::shared());
    // Alerts and the share picker of the item menus and the playlist dialogs.
    m_dialogs = std::make_unique<QuickDialogPresenter>();
    DialogPresenter::setShared(m_dialogs.get());
    m_sharePicker = std::make_unique<SharePicker>();
    SharePicker::setShared(m_sharePicker.get());
    buildExtensionsSettings();
    ItemMenuEnvironmentAdapter::Services menuServices;
    menuServices.auth = m_authService.get();
    menuServices.player = m_playerService.get();
    menuServices.likes = &SongLikeStatusManager::shared();
    menuServices.favorites = m_favoritesManager.get();
    menuServices.client = [this] { return m_musicClient.get(); };
    // The library the menus act on: the first one on screen, if any.
    menuServices.library = []() -> LibraryViewModel * {
        const QList<LibraryViewModel *> active = LibraryMutationBroadcaster::shared().activeLibraryViewModels();
        return active.isEmpty() ? nullptr : active.first();
    };
    m_itemMenus = std::make_unique<ItemMenuEnvironmentAdapter>(std::move(menuServices));
    FeedServices feed;
    feed.client = m_musicClient.get();
    feed.menus = m_itemMenus.get();
    feed.actions = m_feedActions.get();
    feed.account = m_feedAccount.get();
    feed.network = &NetworkMonitor::shared();
    PlayerBarServices playerBar;
    playerBar.player = m_playerService.get();
    playerBar.auth = m_authService.get();
    playerBar.tracklist = [this] { return PlayerBarTracklist::of(m_tracklistProvider.get()); };
    playerBar.audioOutputs = m_audioOutputRouter.get();
    m_artistPlayback = std::make_unique<ArtistPlaybackAdapter>(*m_playerService);
    m_artistSubscriptions = std::make_unique<ArtistSubscriptionAdapter>([this] { return m_musicClient.get(); });
    ArtistServices artist;
    artist.playback = m_artistPlayback.get();
    artist.subscriptions = m_artistSubscriptions.get();
    artist.shuffleSeed = [] { return QRandomGenerator::global()->generate(); };
    m_playlistLikes = std::make_unique<PlaylistLikesSource>(SongLikeStatusManager::shared());
    PlaylistPageServices playlistPages;
    playlistPages.likes = m_playlistLikes.get();
    m_playlistPlayback = std::make_unique<PlaylistPlaybackAdapter>(*m_playerService);
    m_playlistLibrary = std::make_unique<PlaylistLibraryAdapter>([this] { return m_musicClient.get(); },
                                                                 m_playerService.get());
    playlistPages.page.player = m_playlistPlayback.get();
    playlistPages.page.likes = m_playlistLikes.get();
    playlistPages.page.account = m_feedAccount.get();
    playlistPages.page.menus = m_itemMenus.get();
    playlistPages.page.library = m_playlistLibrary.get();
    playlistPages.page.pins = m_sidebarPins.get();
    playlistPages.page.languageModel = &m_foundationModels->featureBackend();
    playlistPages.page.haptic = [](bool success) {
        HapticService::perform(success ? HapticService::FeedbackType::success : HapticService::FeedbackType::error);
    };
    m_pages = std::make_unique<AppPageViewModelFactory>(feed, playerBar, artist, playlistPages);
    // The command bar reaches the language model through the model service.
    m_pages->commandBarAIClient = [this] { return CommandBarViewModel::AIClient::live(*m_foundationModels); };
    m_viewModel->setIntelligence(new IntelligencePaneModel(*m_foundationModels, m_modelServer, &defaults));

    // The mini player and the music video window follow the player's flags.
    buildAuxiliaryPlayerWindows(defaults);

    // The video mode's store: its navigation path and root page models, over
    // the video client.
    // A watch route makes its page controller over the shared services (the
    // sign-in and account ones join with the main window's adapters).
    WatchPageController::Services watch;
    watch.client = m_videoClient.get();
    watch.player = m_youtubePlayerService.get();
    watch.settings = m_settings;
    QPointer<AuthService> authForWatch = m_authService.get();
    watch.usesCookieFreePlaybackDataStore = [authForWatch] {
        return authForWatch && authForWatch->shouldUseCookieFreePlaybackDataStore();
    };
    m_watchPages = std::make_unique<WatchPageFactory>(std::move(watch));
    // Channel and playlist routes (and Liked Videos, Watch Later) make their
    // pages over the video client; the search and user-playlists models are
    // held like the feeds, released with deleteLater once unheld.
    m_videoPages = std::make_unique<YouTubeBrowsePageFactory>(m_videoClient.get(), m_watchPages.get());
    YouTubeViewModelStore::PageHooks videoHooks = youtubeStorePageHooks();
    m_videoStore = std::make_unique<YouTubeViewModelStore>(m_videoClient.get(), m_videoPages.get(),
                                                           std::move(videoHooks));

    // The main window.
    MainWindowController::Services services;
    services.pages = m_pages.get();
    services.videoStore = m_videoStore.get();
    services.settings = m_settings;
    m_likeStatus = std::make_unique<LikeStatusAdapter>(SongLikeStatusManager::shared());
    services.likes = m_likeStatus.get();
    // Release notes of the running version; UI-test mode asks nobody.
    const QString releasesPage = QStringLiteral(TAMRO_RELEASES_PAGE);
    m_whatsNewProvider = std::make_unique<WhatsNewProvider>(WhatsNewProvider::Options{
        QUrl(QStringLiteral(TAMRO_RELEASES_API_BASE)),
        m_options.uiTestMode ? QString() : QStringLiteral(TAMRO_RELEASES_OWNER),
        m_options.uiTestMode ? QString() : QStringLiteral(TAMRO_RELEASES_REPO),
        releasesPage.isEmpty() ? std::nullopt : std::optional(QUrl(releasesPage)), std::chrono::seconds(10)});
    m_whatsNewAdapter = std::make_unique<WhatsNewProviderAdapter>(*m_whatsNewProvider);
    services.whatsNew = m_whatsNewAdapter.get();
    m_libraryMutations = std::make_unique<LibraryMutationsAdapter>(LibraryMutationActions::shared());
    services.libraryMutations = m_libraryMutations.get();
    m_podcastsAdapter = std::make_unique<PodcastsAvailabilityAdapter>(*m_podcastsAvailability,
                                                                      [this] { return m_musicClient.get(); });
    services.podcasts = m_podcastsAdapter.get();
    m_authAdapter = std::make_unique<AuthServiceAdapter>(*m_authService);
    services.auth = m_authAdapter.get();
    services.clearSharedCaches = clearAPIResponseCaches;
    // Neither client's paging or session state crosses an identity change.
    services.resetMusicClientSession = [this] {
        if (m_musicClient)
            m_musicClient->resetSessionStateForAccountSwitch();
    };
    services.resetVideoClientSession = [this] {
        if (m_videoClient)
            m_videoClient->resetSessionStateForAccountSwitch();
    };
    m_playerAdapter = std::make_unique<PlayerServiceAdapter>(*m_playerService);
    services.player = m_playerAdapter.get();
    m_videoPlayerAdapter = std::make_unique<VideoPlayerAdapter>(*m_youtubePlayerService);
    services.videoPlayer = m_videoPlayerAdapter.get();
    m_accountAdapter = std::make_unique<AccountServiceAdapter>(*m_accountService);
    services.accounts = m_accountAdapter.get();
    services.showVideoWindow = [this](bool show) {
        if (show)
            m_musicVideoWindow->show();
        else
            m_musicVideoWindow->close();
    };
    services.makeRightPanel = [this](PageKind::Value kind, QObject *parent) -> QObject * {
        if (kind == PageKind::QueueSidePanel || kind == PageKind::QueuePopup)
            return makeQueuePanel(kind == PageKind::QueueSidePanel, parent);
        if (kind != PageKind::Lyrics && kind != PageKind::SimpleLyrics)
            return nullptr;
        return new LyricsPanelController(m_lyricsPanelServices, kind == PageKind::SimpleLyrics, parent);
    };
    MainWindowController::Options windowOptions;
    windowOptions.defaults = &defaults;
    windowOptions.runningVersion = runningVersion;
    windowOptions.uiTestMode = m_options.uiTestMode;
    auto *mainWindow = new MainWindowController(std::move(services), windowOptions);
    mainWindow->setNavigationSelection(m_navigationSelection);
    mainWindow->setDidCompleteStartupPlaybackCleanup(m_didCompleteStartupPlaybackCleanup);
    mainWindow->setCommittedRemovalGenerations(m_sidebarPins->committedRemovalGenerations());
    connect(m_sidebarPins.get(), &SidebarPinnedItemsManager::committedRemovalGenerationsChanged, mainWindow,
            [pins = m_sidebarPins.get(), mainWindow] {
                mainWindow->setCommittedRemovalGenerations(pins->committedRemovalGenerations());
            });
    m_viewModel->setMainWindow(mainWindow);
    // The watch pages' sign-in and account services, now that they exist.
    m_watchPages->services().auth = m_authAdapter.get();
    m_watchPages->services().accounts = m_accountAdapter.get();
    // The video mode's root over its store's path and page models.
    YouTubeViewModelStore *videoStore = m_videoStore.get();
    YouTubeContentController::Services videoContent;
    videoContent.auth = m_authAdapter.get();
    videoContent.player = m_youtubePlayerService.get();
    videoContent.path = &videoStore->navigationPath();
    videoContent.store = videoStore;
    videoContent.usesCookieFreePlaybackDataStore = [this] {
        return m_authService->shouldUseCookieFreePlaybackDataStore();
    };
    videoContent.refreshContinueWatching = [videoStore](int generation) {
        videoStore->home()->refreshContinueWatching(generation);
    };
    videoContent.select = [mainWindow](YouTubeNavigationItem item) { mainWindow->setYoutubeNavigationSelection(item); };
    mainWindow->setVideoContent(new YouTubeContentController(std::move(videoContent)));
    // The video sidebar's picks are the window's selection; picking the
    // selected item again returns its screen to the root.
    YouTubeSidebarModel::Services videoSidebar;
    videoSidebar.auth = m_authAdapter.get();
    videoSidebar.selection = [mainWindow] { return mainWindow->youtubeNavigationSelection(); };
    videoSidebar.setSelection = [mainWindow](std::optional<YouTubeNavigationItem> item) {
        mainWindow->setYoutubeNavigationSelection(item);
    };
    videoSidebar.onReselect = [videoStore](YouTubeNavigationItem) { videoStore->clearNavigationPath(); };
    videoSidebar.haptic = [] { HapticService::perform(HapticService::FeedbackType::navigation); };
    mainWindow->setVideoSidebar(new YouTubeSidebarModel(std::move(videoSidebar)));
    // Every video player bar (page strips, inline video, floating window).
    VideoPlayerBarServices videoBar;
    videoBar.player = m_youtubePlayerService.get();
    videoBar.auth = m_authService.get();
    videoBar.settings = m_settings;
    videoBar.path = &m_videoStore->navigationPath();
    videoBar.textInputFocus = m_viewModel->textInputFocus();
    videoBar.toggleFullscreen = [window = QPointer<YouTubeVideoWindowController>(m_videoWindow.get())](bool returnInline) {
        if (window)
            window->toggleFullscreen(returnInline);
    };
    VideoPlayerBars::shared().setServices(std::move(videoBar), m_audioOutputRouter.get());
    LoginSheetPresenter::Services sheet;
    sheet.auth = m_authService.get();
    sheet.webKitManager = m_webKitManager.get();
    sheet.webViewSource = m_loginWebViewSource.get();
    sheet.mainWindow = mainWindow;
    QPointer<AccountService> accounts = m_accountService.get();
    sheet.prepareForReauthentication = [accounts]() -> Task<void> {
        return TamroApp::prepareAccountsForReauthentication(accounts);
    };
    m_loginSheet = std::make_unique<LoginSheetPresenter>(std::move(sheet));
    m_viewModel->commands()->setMainWindow(mainWindow, m_settings);
    m_viewModel->commands()->setVideoPlayer(m_youtubePlayerService.get(), m_playbackArbiter.get());
    buildSidebar(mainWindow);
    step("mainWindow");

    // The delegate's collaborators. Scrobbling finalisation joins with its coordinator.
    AppDelegate::Collaborators collaborators;
    QPointer<PlayerService> player = m_playerService.get();
    collaborators.saveQueueForPersistence = [player] {
        if (player) {
            player->saveQueueForPersistence(std::nullopt, true);
            // Called at quit: the file must be whole before the process ends.
            player->flushPlaybackSession();
            // A restore still reading gives up, so the quit does not wait for it.
            player->stopSessionRestoreForQuit();
        }
    };
    collaborators.restoreQueueFromPersistence = [player] {
        if (player)
            spawn(player->restoreQueueFromPersistence());
    };
    collaborators.isPlayerPlaying = [player] { return player && player->isPlaying(); };
    QPointer<ScrobblingCoordinator> coordinator = m_scrobblingCoordinator.get();
    collaborators.prepareForTermination = [coordinator](std::chrono::milliseconds timeout) -> Task<void> {
        if (!coordinator)
            return []() -> Task<void> { co_return; }();
        return coordinator->prepareForTermination(timeout);
    };
    collaborators.pausePlayerPageForSleep = [player] {
        if (!player || !player->webPlayer().hasWebView())
            return false;
        player->webPlayer().evaluateScript(PlayerService::pauseScript());
        return true;
    };
    collaborators.isSwitchedToMiniPlayer = [player] {
        return player && player->isMiniPlayerVisible()
            && player->miniPlayerMode() == PlayerService::MiniPlayerMode::switchFromMainWindow;
    };
    // The window controller is made later in the graph.
    collaborators.bringMiniPlayerForward = [this] {
        if (m_miniPlayerWindow)
            m_miniPlayerWindow->bringForward();
    };
    collaborators.refreshMediaControlStyle = [player] {
        if (!player || !player->webPlayer().mediaControlUsesNextPrev() || !player->webPlayer().hasWebView())
            return;
        player->webPlayer().evaluateScript(QStringLiteral(
            "if (typeof window.__tamroRefreshMediaControlStyle === 'function') { window.__tamroRefreshMediaControlStyle(); }"));
    };
    m_appDelegate->setCollaborators(std::move(collaborators));
    connect(m_appDelegate.get(), &AppDelegate::openURLsDelivered, this, [this](const QStringList &urls) {
        for (const QString &url : urls)
            handleIncomingURL(url);
    });
    step("appDelegateCollaborators");

    if (m_options.uiTestMode)
        qCInfo(lcUI, "App launched in UI Test mode");
}

TamroApp::~TamroApp()
{
    m_rootTask.cancel();
    VideoPlayerBars::shared().clear();
    // The bus interface lives on the shell's object; its commands go now.
    delete m_scriptingAdaptor.data();
    m_scrobbleMonitoringStart.cancel();
    // The sheet's window goes before the engine-made views it holds; so do
    // the auxiliary player windows, whose hosts hand the view back.
    m_loginSheet.reset();
    m_miniPlayerWindow.reset();
    m_musicVideoWindow.reset();
    m_persistentPlayerView.reset();
    if (AccountService::shared() == m_accountService.get())
        AccountService::setShared(nullptr);
    if (PlayerService::shared == m_playerService.get())
        PlayerService::shared = nullptr;
    if (LibraryMutationActions::shared().sidebarPins() == m_sidebarPins.get())
        LibraryMutationActions::shared().setSidebarPins(nullptr);
    m_appDelegate->setCollaborators({});
    // The like store is process-wide; it must not keep a client that goes now.
    if (m_musicClient)
        m_likeStatusManager->setClient(nullptr);
    if (m_playerService) {
        m_playerService->setYTMusicClient(nullptr);
        // The rating source and the tracklist provider go before the player.
        m_playerService->setSongLikeStatusManager(nullptr);
        m_playerService->setNowPlayingTracklistProvider(nullptr);
        m_playerService->setQueuePlaylistLibrary(nullptr);
        m_playerService->setAuthService(nullptr);
    }
    // Process-wide readers of the player and the settings.
    if (EqualizerPlayback::shared() == m_equalizerPlayback.get())
        EqualizerPlayback::setShared(nullptr);
    HapticService::setFeedbackEnabledSource({});
    if (SharePicker::shared() == m_sharePicker.get())
        SharePicker::setShared(nullptr);
    if (DialogPresenter::shared() == m_dialogs.get())
        DialogPresenter::setShared(nullptr);
    if (WebKitManager::sharedIfSet() == m_webKitManager.get())
        WebKitManager::setShared(nullptr);
}

void TamroApp::buildWebDataStore(QSettings &defaults)
{
    // Hidden window and cookie layer before any view, then the manager. The
    // profile and its data store come with the web engine (startWebEngine).
    m_deferredDataStore = std::make_unique<DeferredWebDataStore>();
    m_hiddenWebWindow = std::make_unique<HiddenWebWindow>();

    QPointer<TamroApp> self(this);
    // UI-test mode never reaches the desktop's keyring: its secrets live in memory.
    if (m_options.secretStore)
        m_secretStore = m_options.secretStore;
    else if (m_options.uiTestMode)
        m_secretStore = std::make_shared<InMemorySecretItemStore>();
    else
        m_secretStore = std::make_shared<DeferredCookieSecretStore>([self] {
            if (self)
                self->reportSignInNotKept();
        });
    m_cookiePersistence = std::make_unique<CookiePersistence>(*m_secretStore, defaults, Clock::system());
    // The old engine cookie file is read without the engine: its retirement
    // can run before the profile exists.
    const WebProfileLocations locations = m_options.webProfileLocations.value_or(WebProfileLocations::standard());
    setAsideEngineNonFiles(locations);
    m_engineCookieFileRetirement = std::make_unique<EngineCookieFileRetirement>(
        m_cookiePersistence->archiveStorage(), Clock::system(), locations.storagePath, m_cookiePersistence->domains());
    WebKitManager::Options options;
    // Under tests the archive of the user's real session is never restored.
    options.restoresCookies = !UITestConfig::isRunningUnitTests() && !m_options.uiTestMode;
    options.loadsExtensions = true;
    // The registry beside the app's data; a unit test without a data folder
    // of its own never reads the user's extensions.
    std::optional<QString> extensionsList;
    if (!m_options.dataFolder.isEmpty())
        extensionsList = QDir(m_options.dataFolder).filePath(QStringLiteral("extensions.json"));
    else if (!UITestConfig::isRunningUnitTests())
        extensionsList = ExtensionsManager::defaultPersistencePath();
    if (extensionsList) {
        m_extensionsManager = std::make_unique<ExtensionsManager>(extensionsList);
        options.extensionRegistry = m_extensionsManager.get();
    }
    options.domains = m_cookiePersistence->domains();
    EngineCookieFileRetirement *retirement = m_engineCookieFileRetirement.get();
    options.retireEngineCookieFile = [retirement](bool archive) { return retirement->retire(archive); };
    options.makeHiddenWebView = [this](const WebViewConfiguration &configuration) -> std::unique_ptr<WebViewHandle> {
        // Never on the engine's default profile.
        if (!m_qmlEngine || !configuration.profile)
            return nullptr;
        auto view = std::make_unique<WebViewHandle>(*m_qmlEngine, configuration);
        view->moveTo(m_hiddenWebWindow->host());
        return view;
    };
    // Made on first use, over the manager's extension controller.
    options.makeExtensionHost = [this]() -> std::unique_ptr<WebExtensionHost> {
        return std::make_unique<TamroWebExtensionHost>(m_webKitManager->webExtensionController());
    };
    m_webKitManager = std::make_unique<WebKitManager>(
        *m_deferredDataStore, m_cookiePersistence->writeQueue(), m_cookiePersistence->restorePolicy(),
        &m_cookiePersistence->legacyMigration(), Clock::system(), options);
    WebKitManager::setShared(m_webKitManager.get());
}

void TamroApp::buildExtensionsSettings()
{
    ExtensionsSettingsController::Services services;
    services.registry = m_extensionsManager.get();
    WebKitManager *webKit = m_webKitManager.get();
    services.extensionPage = [webKit](const QString &id) { return webKit->extensionPage(id); };
    DialogPresenter *dialogs = m_dialogs.get();
    services.dialogs = dialogs;
    services.chooseFolder = [dialogs]() -> Task<std::optional<QString>> {
        FolderRequest request;
        request.title = QCoreApplication::translate("ExtensionsSettingsPane", "Select Extension Folder");
        request.message = QCoreApplication::translate(
            "ExtensionsSettingsPane", "Select the folder containing the extension's 'manifest.json' file.");
        request.acceptLabel = QCoreApplication::translate("ExtensionsSettingsPane", "Select");
        return chooseFolder(request, dialogs);
    };
    services.restart = [this] {
        Relauncher::relaunch(Relauncher::currentExecutable(), QCoreApplication::applicationPid(),
                             QCoreApplication::arguments().mid(1));
        m_appDelegate->requestQuit();
    };
    auto *controller = new ExtensionsSettingsController(std::move(services));
    connect(webKit, &WebKitManager::extensionContextsChanged, controller,
            &ExtensionsSettingsController::notifyExtensionPagesChanged);
    m_viewModel->setExtensionsSettings(controller);
}

void TamroApp::buildLyrics()
{
    std::vector<std::unique_ptr<LyricsProvider>> providers;
    providers.push_back(std::make_unique<YTMusicSyncedProvider>(m_musicClient.get()));
    LRCLibProvider::Options lrclib;
    lrclib.uiTestMode = m_options.uiTestMode;
    providers.push_back(std::make_unique<LRCLibProvider>(lrclib));
    m_syncedLyrics = std::make_unique<SyncedLyricsService>(std::move(providers), m_settings);
    LyricsPollCoordinator::Poll poll;
    // UI-test mode has no player page to poll.
    if (SingletonPlayerWebView *webView = m_singletonPlayerWebView) {
        poll.start = [webView](const QList<LyricsLineRange> &ranges) { webView->startLyricsPoll(ranges); };
        poll.stop = [webView] { webView->stopLyricsPoll(); };
    }
    m_lyricsPoll = std::make_unique<LyricsPollCoordinator>(std::move(poll));
    m_lyricsPlayer = std::make_unique<LyricsPlayerAdapter>(*m_playerService);
    m_lyricsPanelServices.lyrics = m_syncedLyrics.get();
    m_lyricsPanelServices.player = m_lyricsPlayer.get();
    m_lyricsPanelServices.client = m_musicClient.get();
    m_lyricsPanelServices.settings = m_settings;
    m_lyricsPanelServices.poll = m_lyricsPoll.get();
    m_lyricsPanelServices.languageModel = &m_foundationModels->featureBackend();
}

void TamroApp::buildAuthService(QSettings &defaults)
{
    AuthService::Neighbours neighbours;
    neighbours.clearAPIResponseCaches = clearAPIResponseCaches;
    CookieArchiveRestorePolicy *policy = &m_cookiePersistence->restorePolicy();
    neighbours.invalidateCookieRestorePolicy = [policy] { return policy->invalidateAndAdvanceGeneration(); };
    SongLikeStatusManager *likes = m_likeStatusManager;
    neighbours.setLikeStatusAccountID = [likes](std::optional<QString> id) { likes->setActiveAccountID(id); };
    neighbours.clearLikeStatusCache = [likes] { likes->clearCache(); };
    FavoritesManager *favorites = m_favoritesManager.get();
    neighbours.switchFavoritesToGuest = [favorites] {
        favorites->switchScope(QStringLiteral("guest"), false, QStringLiteral("guest"));
    };
    neighbours.switchFavoritesToLastAccount = [favorites] {
        favorites->switchScope(favorites->lastAccountScopeID(), true, favorites->lastLegacyAccountID());
    };
    AuthService::LaunchOptions launch = AuthService::LaunchOptions::fromProcess();
    launch.uiTestMode = m_options.uiTestMode;
    m_authService = std::make_unique<AuthService>(*m_webKitManager, std::move(neighbours), std::move(launch));
    // The library fence closes around every change of signed-in identity.
    // The account service installs its handlers and sign-out preparation
    // when it joins the graph.
    LibraryMutationActions *library = &LibraryMutationActions::shared();
    m_authService->setAccountBoundaryHandlers([library] { library->beginAccountBoundary(); },
                                              [library] { library->endAccountBoundary(); },
                                              [library] { return library->awaitAccountBoundaryDrain(); });
    connect(m_authService.get(), &AuthService::startupStateChanged, this, &TamroApp::restartRootTask,
            Qt::QueuedConnection);

    WebKitManager *manager = m_webKitManager.get();
    m_loginWebViewSource = std::make_unique<LoginWebViewSource>(
        [manager] { return manager->createSessionSwitchWebViewConfiguration(); }, LoginPageHosts::production(),
        Clock::system(), nullptr,
        defaults.value(QLatin1String(LoginWebViewSource::kSignInUserAgentKey)).toString());
    // The engine resolves no outside host in UI-test mode.
    m_loginWebViewSource->setSignInAvailable(!m_options.uiTestMode);
    // The sign-in view's own profile starts from the shared cookies and
    // hands its changes on to them.
    m_loginWebViewSource->setSharedCookies(m_webDataStore.get());
}

void TamroApp::reportSignInNotKept()
{
    m_signInNotKept = true;
    if (m_viewModel)
        m_viewModel->showNotice(tr("No keyring is available, so your sign-in is not kept after Tamro quits."));
}

void TamroApp::restartRootTask()
{
    m_rootTask.cancel();
    m_rootTask = {};
    if (const std::optional<AuthService::State> expected = m_authService->startupState())
        m_rootTask = spawn(runRootTask(this, m_authService.get(), *expected));
}

// Static, with weak pointers taken when it is spawned: its start is posted,
// and the app may be gone by then.
Task<void> TamroApp::runRootTask(QPointer<TamroApp> self, QPointer<AuthService> auth, AuthService::State expected)
{
    if (!self)
        co_return;
    const bool passed = co_await settleStartupSignIn(auth, expected);
    if (!passed || isCancelled() || !self)
        co_return;
    self->runStartupPlaybackCleanup();
    self->drainPendingIncomingURLsIfReady();
    QPointer<AccountService> accounts = self->m_accountService.get();
    if (!accounts)
        co_return;
    accounts->authenticationIdentityDidChange();
    co_await accounts->fetchAccounts();
    // Last: the language model is asked for, and preloaded, once per launch.
    if (!self || !self->m_foundationModels)
        co_return;
    QPointer<FoundationModelsService> model = self->m_foundationModels.get();
    if (!model->isWarmedUp())
        co_await model->warmup();
}

Task<void> TamroApp::prepareAccountsForReauthentication(QPointer<AccountService> accounts)
{
    if (accounts)
        co_await accounts->prepareForReauthentication();
}

AccountSwitcherModel *TamroApp::makeAccountSwitcher()
{
    // The hooks hold the sign-in service weakly: a task still running at
    // teardown finds it gone and ends.
    QPointer<AuthService> auth = m_authService.get();
    AccountSwitcherModel::AuthActions actions;
    actions.isGuestModeEnabled = [auth] { return auth && auth->isGuestModeEnabled(); };
    actions.enterGuestMode = [auth]() -> Task<void> { return enterGuestModeOf(auth); };
    actions.signOut = [auth]() -> Task<bool> { return signOutOf(auth); };
    auto *model = new AccountSwitcherModel(*m_accountService, std::move(actions));
    connect(m_authService.get(), &AuthService::isGuestModeEnabledChanged, model,
            &AccountSwitcherModel::notifyGuestModeChanged);
    return model;
}

QObject *TamroApp::makeQueuePanel(bool sidePanel, QObject *parent)
{
    QueueListController::Services services;
    services.player = m_playerService.get();
    services.auth = m_authService.get();
    services.menus = m_itemMenus.get();
    services.client = m_musicClient.get();
    services.favorites = m_favoritesManager.get();
    services.dialogs = DialogPresenter::shared();
    auto *panel = new QueueListController(
        services, sidePanel ? QueueListController::DisplayMode::SidePanel : QueueListController::DisplayMode::Popup,
        parent);
    connect(m_authService.get(), &AuthService::stateChanged, panel, &QueueListController::signInChanged);
    connect(m_authService.get(), &AuthService::isGuestModeEnabledChanged, panel, &QueueListController::signInChanged);
    connect(&SongLikeStatusManager::shared(), &SongLikeStatusManager::lastLikeEventChanged, panel,
            &QueueListController::likesChanged);
    connect(&SongLikeStatusManager::shared(), &SongLikeStatusManager::cacheGenerationChanged, panel,
            &QueueListController::likesChanged);
    return panel;
}

void TamroApp::buildSidebar(MainWindowController *mainWindow)
{
    QPointer<AuthService> auth = m_authService.get();
    auto startLogin = [auth] {
        if (auth)
            auth->startLogin();
    };
    auto navigationHaptic = [] { HapticService::perform(HapticService::FeedbackType::navigation); };

    SidebarProfileModel::Services profile;
    profile.accounts = m_accountService.get();
    profile.auth = m_authAdapter.get();
    profile.startLogin = startLogin;
    profile.switcher = m_viewModel->accountSwitcher();
    auto *profileModel = new SidebarProfileModel(std::move(profile));

    SourceToggleModel::Services toggle;
    toggle.settings = m_settings;
    QPointer<YouTubePlayerService> video = m_youtubePlayerService.get();
    toggle.prepareForSourceSwitch = [video] {
        if (video)
            video->prepareForSourceSwitch();
    };
    toggle.haptic = navigationHaptic;
    auto *toggleModel = new SourceToggleModel(std::move(toggle));

    SidebarViewModel::Services sidebar;
    sidebar.window = mainWindow;
    sidebar.pins = m_sidebarPins.get();
    QPointer<PlayerService> player = m_playerService.get();
    sidebar.mutationOwner = [player] {
        return player ? player->currentAccountMutationOwner() : MusicAccountMutationOwner{};
    };
    sidebar.haptic = navigationHaptic;
    // Create Playlist: the naming dialog for an empty private playlist.
    QPointer<TamroApp> app = this;
    sidebar.creation.present = [app](const QString &informativeText, std::function<bool()> stillValid,
                                     std::function<bool()> willCreate,
                                     std::function<void(SidebarViewModel::CreationResult)> completion) {
        if (!app || !app->m_musicClient)
            return;
        SongActionsHelper::PlaylistCreationRequest request;
        request.client = app->m_musicClient.get();
        request.isValid = stillValid;
        SongActionsHelper::presentCreatePlaylistDialog(
            informativeText, request, willCreate, [completion](SongActionsHelper::PlaylistCreationResult result) {
                if (const auto *playlist = std::get_if<Playlist>(&result))
                    completion(*playlist);
                else if (const auto *failure = std::get_if<SongActionsHelper::PlaylistCreationFailure>(&result))
                    completion(SidebarViewModel::CreationFailure{failure->message, failure->recoverySuggestion()});
            });
    };
    sidebar.creation.presentError = [](const SidebarViewModel::CreationFailure &failure) {
        SongActionsHelper::presentPlaylistCreationError(
            SongActionsHelper::PlaylistCreationFailure(failure.message, failure.recoverySuggestion));
    };
    m_viewModel->setSidebar(new SidebarViewModel(std::move(sidebar), profileModel, toggleModel));

    SignInRequiredModel::Services signIn;
    signIn.auth = m_authAdapter.get();
    signIn.accounts = m_accountAdapter.get();
    signIn.startLogin = startLogin;
    signIn.exitGuestMode = [auth](std::optional<QString> accountId) -> Task<void> {
        return exitGuestModeOf(auth, std::move(accountId));
    };
    auto *signInModel = new SignInRequiredModel(std::move(signIn), mainWindow);
    mainWindow->setSignInRequiredModel(signInModel);
    // The video root gates its personal items with the same placeholder.
    if (YouTubeContentController *videoContent = mainWindow->videoContent())
        videoContent->setSignInModel(signInModel);
}

Task<void> TamroApp::exitGuestModeOf(QPointer<AuthService> auth, std::optional<QString> accountId)
{
    if (auth)
        co_await auth->exitGuestMode(std::move(accountId));
}

Task<void> TamroApp::enterGuestModeOf(QPointer<AuthService> auth)
{
    if (auth)
        co_await auth->enterGuestMode();
}

Task<bool> TamroApp::signOutOf(QPointer<AuthService> auth)
{
    if (!auth)
        co_return false;
    const bool removed = co_await auth->signOut();
    co_return removed;
}

AccountErrorSource &TamroApp::accountErrors()
{
    if (!m_accountErrorAdapter)
        m_accountErrorAdapter = std::make_unique<AccountErrorAdapter>(*m_accountService);
    return *m_accountErrorAdapter;
}

void TamroApp::buildAccountService(QSettings &defaults)
{
    m_accountAuth = std::make_unique<AuthServiceAccountAuth>(*m_authService);
    m_accountListClient = std::make_unique<MusicClientAccountList>(*m_musicClient);
    m_accountSessionSwitcher = std::make_unique<WebKitSessionSwitcher>(*m_webKitManager);
    m_accountFavorites = std::make_unique<FavoritesManagerAccountStore>(*m_favoritesManager);
    m_accountLikes = std::make_unique<LikeStatusAccountStore>(*m_likeStatusManager);
    AccountService::Neighbours neighbours;
    neighbours.client = m_accountListClient.get();
    neighbours.auth = m_accountAuth.get();
    neighbours.webKitManager = m_accountSessionSwitcher.get();
    neighbours.favorites = m_accountFavorites.get();
    neighbours.likes = m_accountLikes.get();
    neighbours.standardDefaults = &defaults;
    AccountService::Options options;
    options.uiTestMode = m_options.uiTestMode;
    options.runningUnitTests = UITestConfig::isRunningUnitTests();
    m_accountService = std::make_unique<AccountService>(neighbours, options);
    AccountService::setShared(m_accountService.get());
    // The library fence closes around an account switch as around sign-in.
    LibraryMutationActions *library = &LibraryMutationActions::shared();
    m_accountService->setAccountBoundaryHandlers([library] { library->beginAccountBoundary(); },
                                                 [library] { library->endAccountBoundary(); },
                                                 [library] { return library->awaitAccountBoundaryDrain(); });

    AccountService &service = *m_accountService;
    if (auto *music = dynamic_cast<YTMusicClient *>(m_musicClient.get())) {
        music->setBrandIdProvider(service.brandIdProvider());
        music->setAccountScopeProvider(service.accountScopeProvider());
    }
    if (auto *video = dynamic_cast<YouTubeClient *>(m_videoClient.get())) {
        video->setBrandIdProvider(service.brandIdProvider());
        video->setAccountCacheIdentityProvider(service.accountCacheIdentityProvider());
        QPointer<AccountService> weak(&service);
        video->setAskAccountBindingProvider([weak]() -> std::optional<YouTubeAskAccountBinding> {
            if (!weak)
                return std::nullopt;
            const std::optional<QString> scope = weak->askAccountBindingScopeID();
            if (!scope)
                return std::nullopt;
            YouTubeAskAccountBinding binding;
            binding.scopeID = *scope;
            return binding;
        });
    }
}

void TamroApp::runStartupPlaybackCleanup()
{
    if (m_didCompleteStartupPlaybackCleanup || m_isStartupPlaybackCleanupWaiting)
        return;
    // The clean-up decides by the restored session's owner: it, and the
    // links and script commands held behind it, wait for a restore under way.
    m_isStartupPlaybackCleanupWaiting = true;
    m_playerService->afterSessionRestore([self = QPointer<TamroApp>(this)] {
        if (self)
            self->completeStartupPlaybackCleanup();
    });
}

void TamroApp::completeStartupPlaybackCleanup()
{
    m_isStartupPlaybackCleanupWaiting = false;
    switch (startupPlaybackCleanupFor(m_authService->signOutSequence(), m_authService->state().kind())) {
    case StartupPlaybackCleanup::forSignOut:
        m_playerService->clearPlaybackForSignOut();
        m_youtubePlayerService->stop();
        break;
    case StartupPlaybackCleanup::forGuestStartup:
        m_playerService->clearPlaybackForGuestStartup();
        m_youtubePlayerService->stop();
        break;
    case StartupPlaybackCleanup::forAuthenticatedStartup:
        m_playerService->clearGuestPlaybackForAuthenticatedStartup();
        break;
    }
    m_didCompleteStartupPlaybackCleanup = true;
    if (MainWindowController *mainWindow = m_viewModel->mainWindow())
        mainWindow->setDidCompleteStartupPlaybackCleanup(true);
    // After a wait for the restore the root task has gone on: what it held is let go here.
    drainPendingIncomingURLsIfReady();
}

bool TamroApp::isReadyForIncomingCommands() const
{
    return !m_authService->state().is(AuthState::initializing) && m_didCompleteStartupPlaybackCleanup;
}

double TamroApp::routedPlayerPosition() const
{
    return m_playbackArbiter->routesMediaKeysToVideo() ? m_youtubePlayerService->progress()
                                                        : m_playerService->progress();
}

void TamroApp::handleIncomingURL(const QString &url)
{
    // Links can name what the user listens to: debug level only.
    qCDebug(lcApp, "Received URL: %s", qUtf8Printable(logSafeLink(url)));
    if (!isReadyForIncomingCommands()) {
        qCInfo(lcApp, "Startup auth/guest cleanup still running; deferring incoming URL");
        m_pendingIncomingURLs.append(url);
        return;
    }
    handleReadyIncomingURL(url);
}

void TamroApp::drainPendingIncomingURLsIfReady()
{
    if (!isReadyForIncomingCommands())
        return;
    const QStringList urls = std::exchange(m_pendingIncomingURLs, {});
    for (const QString &url : urls)
        handleReadyIncomingURL(url);
    m_scriptCommands->releaseHeldCommands();
}

void TamroApp::handleReadyIncomingURL(const QString &url)
{
    const std::optional<URLHandler::ParsedContent> content = URLHandler::parse(url);
    if (!content) {
        qCDebug(lcApp, "Unrecognized URL format: %s", qUtf8Printable(logSafeLink(url)));
        qCWarning(lcApp, "Unrecognized URL format");
        return;
    }
    handleParsedContent(*content);
}

void TamroApp::handleParsedContent(const URLHandler::ParsedContent &content)
{
    emit showMainWindowRequested();
    switch (content.kind) {
    case URLHandler::ParsedContent::Kind::playlist:
    case URLHandler::ParsedContent::Kind::album:
    case URLHandler::ParsedContent::Kind::artist:
        qCInfo(lcApp, "URL scheme only supports song playback");
        return;
    case URLHandler::ParsedContent::Kind::song: {
        qCDebug(lcApp, "Playing song from URL: %s", qPrintable(content.id));
        // The intent is taken now, in arrival order; only the radio waits.
        const MusicPlaybackIntent intent = m_playerService->beginMusicPlaybackIntent(std::nullopt, false);
        spawn(m_playerService->playWithRadio(Song::placeholder(content.id), intent));
        return;
    }
    case URLHandler::ParsedContent::Kind::video: {
        qCInfo(lcApp, "Playing YouTube video from URL");
        m_settings->setAppSource(AppSource::video);
        YouTubeVideo placeholder;
        placeholder.videoId = content.id;
        placeholder.title = tr("YouTube video");
        m_youtubePlayerService->play(placeholder, m_authService->shouldUseCookieFreePlaybackDataStore());
        // A link from outside has no page to play on: it plays in the window.
        m_youtubePlayerService->popOutToWindow();
        return;
    }
    }
}

void TamroApp::buildAuxiliaryPlayerWindows(QSettings &defaults)
{
    PlayerService *player = m_playerService.get();
    SettingsManager *settings = m_settings;
    MiniPlayerWindowController::Options mini;
    mini.player = player;
    mini.userDefaults = &defaults;
    mini.keepOnTop = [settings] { return settings->keepMiniPlayerOnTop(); };
    mini.makeModel = [this](QObject *parent) {
        MiniPlayerModel::Services services;
        services.player = m_playerService.get();
        services.auth = m_authService.get();
        services.lyrics = new LyricsPanelController(m_lyricsPanelServices, false);
        services.audioOutputs = m_audioOutputRouter.get();
        return new MiniPlayerModel(services, parent);
    };
    m_miniPlayerWindow = std::make_unique<MiniPlayerWindowController>(std::move(mini));
    // The shell's reaction to the visibility flag: the window, then the main
    // window hidden (switched) or brought back (on request).
    connect(player, &PlayerService::isMiniPlayerVisibleChanged, this, [this, player] {
        if (player->isMiniPlayerVisible()) {
            m_miniPlayerWindow->show();
            if (player->miniPlayerMode() == PlayerService::MiniPlayerMode::switchFromMainWindow) {
                if (QWindow *main = m_appDelegate ? m_appDelegate->mainWindow() : nullptr)
                    main->hide();
            }
            return;
        }
        m_miniPlayerWindow->close();
        // The player records the restore request after lowering the flag.
        QTimer::singleShot(0, this, [this, player] {
            if (!player->isMiniPlayerVisible() && player->miniPlayerMainWindowRestoreRequest())
                emit showMainWindowRequested();
        });
    });
    connect(player, &PlayerService::miniPlayerPanelChanged, m_miniPlayerWindow.get(),
            &MiniPlayerWindowController::syncWindowState);
    connect(settings, &SettingsManager::keepMiniPlayerOnTopChanged, m_miniPlayerWindow.get(),
            &MiniPlayerWindowController::syncWindowState);

    VideoWindowController::Options video;
    video.player = player;
    video.userDefaults = &defaults;
    video.display = VideoWindowController::WebViewDisplay::of(m_singletonPlayerWebView);
    video.clock = &Clock::system();
    m_musicVideoWindow = std::make_unique<VideoWindowController>(std::move(video));
}

void TamroApp::attachQmlEngine(QQmlEngine &engine)
{
    if (m_qmlEngine)
        return;
    m_qmlEngine = &engine;
    m_windowLook = std::make_unique<WindowLook>(engine);
    m_windowPlacement = std::make_unique<desktop::TransientWindowPlacement>();
    m_dialogs->attach({&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertDialog.qml")),
                       QUrl(QStringLiteral("qrc:/qt/qml/Tamro/dialogs/AlertWindow.qml"))});
    m_loginSheet->attach(engine);
    m_miniPlayerWindow->setEngine(&engine);
    m_musicVideoWindow->setEngine(&engine);
    if (m_watchWebView)
        m_watchWebView->setQmlEngine(&engine);
    // The main window is up: the launch check runs.
    QTimer::singleShot(0, this, &TamroApp::restartRootTask);
}

void TamroApp::startWebEngineAfterFirstFrame(QQuickWindow &window)
{
    // The content first, in the frame after the empty one, then the engine.
    afterFirstFrame(window, this, [this] {
        m_viewModel->setWindowOnScreen();
        startWebEngine();
    });
    QTimer::singleShot(kWebEngineStartFallbackMs, this, [this] {
        if (!isWebEngineStarted())
            qCInfo(lcWebKit, "No first frame yet: the web engine starts anyway");
        m_viewModel->setWindowOnScreen();
        startWebEngine();
    });
}

void TamroApp::startWebEngine()
{
    if (m_webProfile || !m_qmlEngine)
        return;
    QQmlEngine &engine = *m_qmlEngine;
    // The profile and its data store before any view; the calls that waited
    // for the store go on from here.
    const WebProfileLocations locations = m_options.webProfileLocations.value_or(WebProfileLocations::standard());
    m_webProfile.reset(createPersistentWebProfile(locations));
    m_webDataStore = std::make_unique<WebEngineDataStore>(*m_webProfile, locations.storagePath, Clock::system());
    m_webKitManager->setProfile(m_webProfile.get());
    if (m_singletonPlayerWebView)
        m_singletonPlayerWebView->setPersistentProfile(m_webProfile.get());
    m_deferredDataStore->attach(*m_webDataStore);
    if (m_loginWebViewSource)
        m_loginWebViewSource->setSharedCookies(m_webDataStore.get());
    step("webProfile");

    m_cookieStoreWarmUp = std::make_unique<WebViewHandle>(engine, WebViewConfiguration{m_webProfile.get(), {}, {}, {}});
    m_cookieStoreWarmUp->moveTo(m_hiddenWebWindow->host());
    connect(m_cookieStoreWarmUp.get(), &WebViewHandle::loadingChanged, this, [this](const WebViewLoadEvent &event) {
        if (event.status == WebViewLoadStatus::started)
            return;
        // Deleted later: the view is still inside its own signal.
        QTimer::singleShot(0, this, [this] { m_cookieStoreWarmUp.reset(); });
    });
    m_cookieStoreWarmUp->load(QUrl(QStringLiteral("about:blank")));
    step("cookieStoreWarmUp");

    // The player hosts of the windows take the player web view from here on.
    if (SingletonPlayerWebView *webView = m_singletonPlayerWebView) {
        webView->setQmlEngine(&engine);
        AuthService *auth = m_authService.get();
        m_persistentPlayerView = std::make_unique<PersistentPlayerView>(
            *webView, *m_playerService, [auth] { return auth->shouldUseCookieFreePlaybackDataStore(); });
        // After the change's own handlers (the player's reload of its track).
        connect(auth, &AuthService::shouldUseCookieFreePlaybackDataStoreChanged, m_persistentPlayerView.get(),
                &PersistentPlayerView::dataStoreChoiceChanged, Qt::QueuedConnection);
        // The windows' hosts came first.
        m_persistentPlayerView->adoptExistingHosts();
    }
    step("playerView");
}

void TamroApp::prepareForQuit()
{
    // First: the pages torn down from here on leave the video where it is.
    m_youtubePlayerService->prepareForQuit();
    m_favoritesManager->flushForQuit();
    m_sidebarPins->flush();
    m_equalizerService->flushPendingPersist();
    // A pending debounced backup would otherwise be lost, and the next launch
    // would restore older cookies over newer ones.
    // No engine, no cookie change to back up.
    if (isWebEngineStarted() && !runBounded(spawn(m_webKitManager->flushPendingCookieBackup()), 2000))
        qCWarning(lcWebKit, "The cookie backup did not finish before quitting");
    // The profile goes with the app: never under a running HTTP cache clear
    // (the store bounds the wait).
    if (isWebEngineStarted() && m_webDataStore->isClearingHttpCache()
        && !runBounded(spawn(m_webDataStore->httpCacheClearEnded()),
                       int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               WebEngineDataStore::kHttpCacheClearBound + WebEngineDataStore::kEchoTimeout)
                               .count())))
        qCWarning(lcWebKit, "The HTTP cache clear did not end before quitting");
    // Views go before the QML engine that made them.
    m_cookieStoreWarmUp.reset();
    m_persistentPlayerView.reset();
    if (m_singletonPlayerWebView)
        m_singletonPlayerWebView->tearDown();
    if (m_watchWebView)
        m_watchWebView->tearDown();
    if (m_mockWatchPlayback)
        m_mockWatchPlayback->tearDown();
}

bool TamroApp::performLauncherAction(const QString &action)
{
    if (action != QLatin1String("PlayPause") && action != QLatin1String("Next")
        && action != QLatin1String("Previous")) {
        // From the command line or any peer on the bus: one capped line.
        qCWarning(lcApp, "Unknown launcher action %s", qUtf8Printable(logSafeText(action)));
        return false;
    }
    // A launch's own action acts on the session it restores.
    QPointer<PlayerService> player = m_playerService.get();
    m_playerService->afterSessionRestore([player, action] {
        if (!player)
            return;
        if (action == QLatin1String("PlayPause")) {
            const MusicPlaybackIntent intent = player->beginMusicPlaybackIntent();
            spawn(player->playPause(intent));
        } else if (action == QLatin1String("Next")) {
            spawn(player->next());
        } else {
            spawn(player->previous());
        }
    });
    return true;
}

void TamroApp::step(const char *name)
{
    m_buildSteps << QString::fromLatin1(name);
}

std::optional<NavigationItem> TamroApp::initialNavigationSelection(LaunchPage launchPage)
{
    switch (launchPage) {
    case LaunchPage::home:
        return NavigationItem::home;
    case LaunchPage::explore:
        return NavigationItem::explore;
    case LaunchPage::charts:
        return NavigationItem::charts;
    case LaunchPage::moodsAndGenres:
        return NavigationItem::moodsAndGenres;
    case LaunchPage::newReleases:
        return NavigationItem::newReleases;
    case LaunchPage::likedMusic:
        return NavigationItem::likedMusic;
    case LaunchPage::playlists:
        return NavigationItem::library;
    case LaunchPage::lastUsed:
        break;
    }
    return NavigationItem::home;
}

} // namespace tamro
