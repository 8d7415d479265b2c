// The composition root as the app builds it, not a fixture: every hook that a
// window, pane or service reads is set, and the wiring reaches the real
// services behind the hooks.

#include "app/AppDelegate.h"
#include "app/AppPageViewModelFactory.h"
#include "app/ItemMenuEnvironmentAdapter.h"
#include "app/LoginSheetPresenter.h"
#include "app/TamroApp.h"
#include "app/YouTubeVideoWindowController.h"
#include "video/watch/WatchPageFactory.h"
#include "app/MiniPlayerWindowController.h"
#include "app/VideoWindowController.h"
#include "AppViewModel.h"
#include "ExtensionsSettingsController.h"
#include "GeneralSettingsController.h"
#include "IntelligencePaneModel.h"
#include "LyricsPanelController.h"
#include "MainWindowController.h"
#include "NavigationPath.h"
#include "accounts/AccountSwitcherModel.h"
#include "library/LibraryPageViewModel.h"
#include "podcasts/PodcastShowController.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "menus/ContextMenuModel.h"
#include "platform/dialogs/DialogPresenter.h"
#include "playerbar/PlayerBarModel.h"
#include "playlist/PlaylistDetailPageViewModel.h"
#include "services/likes/SongLikeStatusManager.h"
#include "sidebar/SidebarProfileModel.h"
#include "sidebar/SidebarViewModel.h"
#include "sidebar/SignInRequiredModel.h"
#include "sidebar/SourceToggleModel.h"
#include "video/YouTubeSidebarModel.h"
#include "video/YouTubeViewModelStore.h"
#include "platform/diagnostics/HapticService.h"
#include "platform/media/MprisService.h"
#include "platform/secrets/InMemorySecretItemStore.h"
#include "platform/settings/JsonSettings.h"
#include "services/accounts/AccountService.h"
#include "services/api/YTMusicClient.h"
#include "services/api/video/YouTubeClient.h"
#include "services/equalizer/EqualizerPlayback.h"
#include "services/equalizer/EqualizerService.h"
#include "services/intelligence/FoundationModelsService.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryViewModel.h"
#include "services/nowplaying/PlaybackArbiter.h"
#include "services/lyrics/SyncedLyricsService.h"
#include "services/player/PlayerService.h"
#include "services/scripting/ScriptCommands.h"
#include "services/settings/SettingsManager.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "videobar/VideoPlayerBars.h"
#include "services/videoplayer/MockUITestWatchPlayback.h"
#include "services/videoplayer/YouTubeWatchWebView.h"
#include "services/webkit/WebKitManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineQuick>

#include <functional>
#include <memory>
#include <type_traits>

using namespace tamro;
using tamro::test::LogCapture;

namespace {

// One member of a wiring struct. Hooks are the std::function and pointer
// members; an empty function or a null pointer is unset. Other members
// (flags, versions, durations) are options and never count as unset.
struct Member
{
    // The member's name as spelled in the WIRING argument list. Joined to its owner with a dot, it
    // is the key looked up in deliberatelyUnset(), such as "Auth.clearLikeStatusCache".
    QString name;
    // Computed once while the list is built, so a Member holds no reference to the struct it came
    // from and can be read after that struct has changed or gone.
    bool unset = false;
};

// The general case answers false, so plain values, structs, optionals and smart pointers do not
// count as functions. The partial specialization below answers true for std::function of whatever
// signature.
template<class T>
constexpr bool isFunction = false;
template<class R, class... A>
constexpr bool isFunction<std::function<R(A...)>> = true;

// T is deduced without const, although the bindings in WIRING are const. That is what lets a const
// std::function member still match the isFunction specialization.
template<class T>
bool isUnset(const T &value)
{
    // The branches are chosen at compile time because the conditions differ by type: `!value` or a
    // comparison with nullptr would not compile for a string, a duration or a nested struct. A
    // nested struct lands in the last branch and reads as set, whatever it holds, so wiringOf()
    // has to open such a struct separately.
    if constexpr (isFunction<T>)
        return !value;
    else if constexpr (std::is_pointer_v<T>)
        return value == nullptr;
    else
        return false;
}

// Pairs names with values by position. The macro passes the same argument list twice, once as text
// and once as bindings: "auth, player" becomes the names "auth" and "player", matched with the
// first and second value.
template<class... T>
QList<Member> members(const char *names, const T &...values)
{
    // Splitting at commas is enough because the names in a structured binding are plain
    // identifiers and cannot contain one.
    QStringList list = QString::fromLatin1(names).split(QLatin1Char(','));
    // The text keeps the space after each comma, so without trimming the second name would be "
    // player" and its key would miss the entry in deliberatelyUnset().
    for (QString &name : list)
        name = name.trimmed();
    // The fold below takes one name for each value, so the two counts have to agree before it
    // indexes the list.
    Q_ASSERT(list.size() == qsizetype(sizeof...(T)));
    QList<Member> result;
    // A fold over the comma operator runs from left to right, so the index advances in step with
    // the values and the first name goes with the first value.
    qsizetype index = 0;
    (result.append(Member{list.at(index++), isUnset(values)}), ...);
    return result;
}

} // namespace

// Takes a wiring struct apart with a structured binding that names every
// member: naming one too few or too many does not compile, so a member added
// to a struct later must be named here, and is then checked.
#define WIRING(value, ...)                                                                                    \
    [&] {                                                                                                      \
        const auto &[__VA_ARGS__] = (value);                                                                   \
        return members(#__VA_ARGS__, __VA_ARGS__);                                                             \
    }()

namespace {

// The members of one wiring struct under a label chosen in wiringOf(). The label is half of the
// key in deliberatelyUnset(), so renaming it there means renaming the matching entries here too.
struct Wiring
{
    // The label before the dot in a key, for example "VideoStore" in "VideoStore.clock". It names
    // the role in the graph and need not be the C++ type.
    QString owner;
    QList<Member> members;
};

// Hooks the graph leaves unset on purpose, each for the reason given. An entry
// that becomes set fails the test too, so the list stays true.
const QHash<QString, QString> &deliberatelyUnset()
{
    // Built on the first call and kept, so the returned reference stays valid. The keys are
    // "Owner.member"; the reason text is for readers, as the test looks at the keys alone. A key
    // that matches no member is never looked up, so a misspelt one excuses nothing.
    static const QHash<QString, QString> reasons{
        {"VideoStore.clock", "unset means the system clock"},
        {"MainWindow.configureNowPlaying", "the Now Playing routing is configured once as the graph is built"},
        {"MiniPlayerWindow.engine", "set when the QML engine attaches, after the graph"},
        {"MusicVideoWindow.engine", "set when the QML engine attaches, after the graph"},
        {"MainWindowOptions.clock", "unset means the system clock"},
        {"AccountOptions.favoritesOwnerDefaults", "unset means the standard defaults (none under tests)"},
        {"ExtensionsSettings.clock", "unset means the system clock"},
        {"WebKitOptions.profile", "handed over when the web engine starts, after the main window's first frame"},
        {"Player.rebuildWebPlayerForAuthDataStoreChange", "UI-test mode has no player page"},
        {"Player.onMusicPlaybackNavigationRequested", "nothing listens for page loads yet"},
        {"VideoPlayerBar.haptic", "unset means HapticService"},
        {"VideoPlayerBar.clock", "unset means the system clock"},
    };
    return reasons;
}

// Reaches the structs through the running app's own accessors, starting from the app and its main
// window, and returns names with flags rather than the hooks themselves. The pointers on the way
// are asserted before use, since a missing object there would leave nothing to take apart.
QList<Wiring> wiringOf(TamroApp &app)
{
    AppViewModel &views = app.viewModel();
    MainWindowController *window = views.mainWindow();
    Q_ASSERT(window);
    PlayerService &player = app.playerService();
    QList<Wiring> all;
    // Bindings go by position, not by name, so the names here must follow the order of the
    // struct's declaration. Two swapped names would still compile and would report an unset hook
    // under the other's name.
    all.append({"MainWindow",
                 WIRING(window->services(), auth, accounts, player, videoPlayer, videoStore, podcasts, likes,
                        libraryMutations, whatsNew, pages, settings, resetMusicClientSession, resetVideoClientSession,
                        clearSharedCaches, configureNowPlaying, showVideoWindow, makeRightPanel)});
    // Where an accessor returns its struct by value, the const reference inside WIRING keeps that
    // temporary alive until the member list has been built.
    all.append({"LyricsPanel", WIRING(app.lyricsPanelServices(), lyrics, player, client, settings, poll,
                                      languageModel, promptVersion)});
    // The window holds its page factory through a more general type. The cast gets back the
    // concrete factory, whose service structs are read by several of the entries that follow.
    auto *pages = dynamic_cast<AppPageViewModelFactory *>(window->services().pages);
    Q_ASSERT(pages);
    all.append({"FeedServices", WIRING(pages->feedServices(), client, actions, account, network, menus)});
    // The feed services' `menus` pointer is itself checked as a hook above. Here the adapter
    // behind it is opened to check what it was given.
    auto *menus = dynamic_cast<ItemMenuEnvironmentAdapter *>(pages->feedServices().menus);
    Q_ASSERT(menus);
    all.append({"ItemMenus", WIRING(menus->services(), auth, player, likes, client, favorites, library)});
    all.append({"PlayerBar", WIRING(pages->playerBarServices(), player, auth, tracklist, audioOutputs)});
    all.append({"ArtistServices", WIRING(pages->artistServices(), playback, subscriptions, shuffleSeed)});
    all.append({"PlaylistPages", WIRING(pages->playlistServices(), likes, page)});
    // The entry above sees `page` as one struct member, which never counts as unset, so its own
    // hooks need this second look.
    all.append({"PlaylistPage", WIRING(pages->playlistServices().page, player, likes, account, pins, library, menus,
                                       languageModel, haptic)});
    all.append({"MainWindowOptions", WIRING(window->options(), clock, defaults, runningVersion, uiTestMode)});
    all.append({"GeneralSettings",
                 WIRING(views.generalSettings()->services(), isSignedIn, signOut, measureDiskCacheSize,
                        clearAndMeasureDiskCache, automaticChecksEnabled, setAutomaticChecksEnabled,
                        canCheckForUpdates, checkForUpdates, lastUpdateCheckDate)});
    all.append({"AppViewModel", WIRING(views.actions(), mainWindowShouldClose, requestQuit, contentLanguageKey)});
    Q_ASSERT(views.extensionsSettings());
    all.append({"ExtensionsSettings", WIRING(views.extensionsSettings()->services(), registry, extensionPage,
                                              chooseFolder, dialogs, restart, clock)});
    SidebarViewModel *sidebar = views.sidebar();
    Q_ASSERT(sidebar);
    all.append({"Sidebar", WIRING(sidebar->services(), window, pins, mutationOwner, creation, haptic)});
    // `creation` is a nested struct too and passes as set in the Sidebar entry even when both of
    // its functions are empty, so it gets an entry of its own.
    all.append({"SidebarCreation", WIRING(sidebar->services().creation, present, presentError)});
    all.append({"SidebarProfile", WIRING(sidebar->profile()->services(), accounts, auth, startLogin, switcher)});
    all.append({"SourceToggle",
                 WIRING(sidebar->sourceToggle()->services(), settings, prepareForSourceSwitch, haptic)});
    auto *signIn = qobject_cast<SignInRequiredModel *>(window->signInRequiredModel());
    Q_ASSERT(signIn);
    all.append({"SignInRequired", WIRING(signIn->services(), auth, accounts, startLogin, exitGuestMode)});
    all.append({"AccountSwitcher",
                 WIRING(views.accountSwitcher()->authActions(), isGuestModeEnabled, enterGuestMode, signOut)});
    all.append({"LoginSheet", WIRING(app.loginSheet().services(), auth, webKitManager, webViewSource, mainWindow,
                                      prepareForReauthentication)});
    all.append({"AppDelegate", WIRING(app.appDelegate().collaborators(), prepareForTermination,
                                       saveQueueForPersistence, restoreQueueFromPersistence, isPlayerPlaying,
                                       pausePlayerPageForSleep, isSwitchedToMiniPlayer, bringMiniPlayerForward,
                                       refreshMediaControlStyle)});
    all.append({"Mpris", WIRING(app.mpris().hooks(), raise, position)});
    all.append({"Auth", WIRING(app.authService().neighbours(), clearAPIResponseCaches, invalidateCookieRestorePolicy,
                                setLikeStatusAccountID, clearLikeStatusCache, switchFavoritesToGuest,
                                switchFavoritesToLastAccount)});
    all.append({"Settings", WIRING(app.settings().effects(), applyInAppLanguage, applyAppearance,
                                    invalidateResponseCache)});
    all.append({"Accounts", WIRING(app.accountService().neighbours(), client, auth, webKitManager, favorites, likes,
                                    standardDefaults)});
    all.append({"AccountOptions",
                 WIRING(app.accountService().options(), favoritesOwnerDefaults, uiTestMode, runningUnitTests)});
    all.append({"WebKitOptions", WIRING(app.webKitManager().options(), restoresCookies, loadsExtensions, domains,
                                         profile, makeHiddenWebView, restoreDelay, extensionRegistry,
                                         makeExtensionHost, retireEngineCookieFile)});
    all.append({"VideoPlayer", WIRING(app.youtubePlayerService().environment(), resolvedAmbientStyle, reduceMotion,
                                       lowPowerMode)});
    all.append({"VideoContent", WIRING(window->videoContent()->services(), auth, player, path,
                                        refreshContinueWatching, store, usesCookieFreePlaybackDataStore, select)});
    // The cast serves two checks: the window's store has to be this class for its hooks to be
    // reached, and a store of another kind stops at the assertion.
    auto *videoStore = dynamic_cast<YouTubeViewModelStore *>(window->services().videoStore);
    Q_ASSERT(videoStore);
    all.append({"VideoStore", WIRING(videoStore->hooks(), makeSearch, resetSearch, makePlaylists,
                                      cancelPlaylistsLoad, clock)});
    Q_ASSERT(window->videoSidebar());
    all.append({"VideoSidebar", WIRING(window->videoSidebar()->services(), auth, selection, setSelection,
                                        onReselect, haptic)});
    all.append({"WatchPage", WIRING(app.watchPages().services(), client, player, auth, accounts, settings,
                                     usesCookieFreePlaybackDataStore)});
    // Written by hand because the value comes from a getter and not from a struct that WIRING
    // could take apart. A hand-written list has no compile-time check, so a getter added later is
    // not noticed here.
    all.append({"VideoContentSignIn", {{"signInModel", !window->videoContent()->signInModel()}}});
    all.append({"MiniPlayerWindow", WIRING(app.miniPlayerWindowController().options(), engine, player, userDefaults,
                                            keepOnTop, makeModel, availableScreens, content)});
    all.append({"MusicVideoWindow", WIRING(app.musicVideoWindowController().options(), engine, player, userDefaults,
                                            display, availableScreens, clock, content)});
    // `display` is a group of functions inside the window options. The entry above counts it as
    // set because it is a struct, so its functions are checked one by one here.
    all.append({"MusicVideoDisplay", WIRING(app.musicVideoWindowController().options().display, updateDisplayMode,
                                             displayMode, refreshVideoModeCSS, setDebouncedStyleHost)});
    all.append({"VideoWindow", WIRING(app.videoWindowController().options(), userDefaults, keepOnTop,
                                       availableScreens, makeWindow, clock)});
    // The bars' services are kept behind a pointer, which the next statement dereferences to bind
    // the members.
    Q_ASSERT(VideoPlayerBars::shared().services());
    all.append({"VideoPlayerBar", WIRING(*VideoPlayerBars::shared().services(), player, auth, settings, path,
                                          toggleFullscreen, haptic, clock, textInputFocus)});
    // The video player's page: its watch web view and the web data store it is built on.
    all.append({"VideoPlayerPage",
                 {{"playbackController", !app.youtubePlayerService().playbackController()},
                  {"webKitManager", !app.youtubePlayerService().webKitManager()}}});
    // The player takes its collaborators through setters and public hooks.
    all.append({"Player",
                 {{"authService", !player.authService()},
                  {"ytMusicClient", !player.ytMusicClient()},
                  {"songLikeStatusManager", !player.songLikeStatusManager()},
                  {"queuePlaylistLibrary", !player.queuePlaylistLibrary()},
                  {"nowPlayingTracklistProvider", !player.nowPlayingTracklistProvider()},
                  {"currentWebPlaybackVideoId", !player.currentWebPlaybackVideoId},
                  {"currentMusicPlaybackSnapshot", !player.currentMusicPlaybackSnapshot},
                  {"applyMusicPlaybackVolume", !player.applyMusicPlaybackVolume},
                  {"smartShuffleFeatureEnabled", !player.smartShuffleFeatureEnabled},
                  {"smartShuffleConfigProvider", !player.smartShuffleConfigProvider},
                  {"onMusicPlaybackNavigationRequested", !player.onMusicPlaybackNavigationRequested},
                  {"rebuildWebPlayerForAuthDataStoreChange", !player.rebuildWebPlayerForAuthDataStoreChange}}});
    // Process-wide readers the graph points at its own services.
    all.append({"Shared",
                 {{"PlayerService::shared", PlayerService::shared != &player},
                  {"EqualizerPlayback::shared", !EqualizerPlayback::shared()},
                  {"SettingsManager::shared", &SettingsManager::shared() != &app.settings()}}});
    return all;
}

// One launch's surroundings: its own defaults, data and web profile folders.
struct Launch
{
    // Takes the home folder from the caller instead of making one, so two launches in turn over
    // the same folder act as a restart: the second finds the defaults and data that the first left
    // behind.
    explicit Launch(QTemporaryDir &home, bool uiTestMode = true, const QVariantMap &storedDefaults = {})
    {
        defaults = openJsonSettings(home.filePath(QStringLiteral("Tamro.json")));
        // Stored values go in before the app is constructed, so the graph finds them while it is
        // being wired, just as it would find values saved in an earlier session.
        for (auto it = storedDefaults.cbegin(); it != storedDefaults.cend(); ++it)
            defaults->setValue(it.key(), it.value());
        TamroApp::Options options;
        // The app gets a bare pointer. This object owns the settings and has to keep them for as
        // long as the app lives.
        options.defaults = defaults.get();
        options.uiTestMode = uiTestMode;
        options.dataFolder = home.filePath(QStringLiteral("data"));
        // Each launch gets a new in-memory store, so a restart over the same home shares defaults
        // and data but not secrets.
        options.secretStore = std::make_shared<InMemorySecretItemStore>();
        options.webProfileLocations =
            WebProfileLocations{home.filePath(QStringLiteral("web")), home.filePath(QStringLiteral("web-cache"))};
        // The whole graph is built here, so environment variables and stored defaults meant to
        // shape it have to be in place before a Launch is made.
        app = std::make_unique<TamroApp>(options);
    }

    // Work in flight (posted turns, the mock client's 100 ms replies) ends
    // while the graph is alive: the app never runs its event loop after the
    // graph is gone either.
    ~Launch()
    {
        // Four times the mock's reply time, which leaves room for a reply that sets off a further
        // request.
        QTest::qWait(400);
        // Destroys the app explicitly while `defaults` is still there. If a test has already reset
        // the app, this does nothing.
        app.reset();
    }

    // The start-up root task runs as when the sign-in service's start-up
    // state settles: the clean-up, then held links and commands.
    void settleStartup()
    {
        // Emitted by hand so that the start-up task runs at a point the test picks, without
        // waiting for a real sign-in check.
        emit app->authService().startupStateChanged();
        // The waiting macro also runs the event loop, which the task needs because its start is
        // posted. A plain check here would come before the clean-up had begun.
        QTRY_VERIFY_WITH_TIMEOUT(app->didCompleteStartupPlaybackCleanup(), 10000);
    }

    // Declared before `app` so that it is destroyed after it; the app holds a plain pointer to
    // these settings.
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<TamroApp> app;
};

// Sets (or removes) an environment variable for one scope.
struct ScopedEnv
{
    // Declare it before the Launch that should see it: the variable is then set while the graph is
    // built and is cleared only after the app has been destroyed.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
    {
        // A null QByteArray removes the variable, while an empty one that is not null sets it to
        // an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The variable ends up unset whatever it held before, so the earlier value does not come back.
    ~ScopedEnv() { qunsetenv(m_name); }
    // The pointer is kept and not the text, so the name must outlive this object. The string
    // literals passed in the tests do.
    const char *m_name;
};

// Answers every alert with its first button and puts the app's presenter
// back when it goes.
class AcceptingDialogs final : public DialogPresenter
{
public:
    // The presenter in place is remembered before this one replaces it. Objects of this kind
    // therefore have to be destroyed in the reverse order of their making, as local variables are.
    AcceptingDialogs() : m_previous(DialogPresenter::shared()) { DialogPresenter::setShared(this); }
    ~AcceptingDialogs() override { DialogPresenter::setShared(m_previous); }
    // Takes the alert by value, so the coroutine has its own copy. It answers without suspending
    // for input, and code that awaits an answer goes straight on as if the first button had been
    // pressed.
    Task<AlertAnswer> present(Alert alert) override
    {
        titles.append(alert.title);
        co_return AlertAnswer{0, {}};
    }
    // One title for each alert presented, in order, so a test can tell how many questions were
    // asked.
    QStringList titles;

private:
    DialogPresenter *m_previous;
};

// Gives null both when the window has no root page and when the root page's view model is of
// another kind, so one check in the caller covers both.
PlaylistDetailPageViewModel *pinnedPage(MainWindowController &window)
{
    PageEntry *root = window.detailRoot();
    return root ? qobject_cast<PlaylistDetailPageViewModel *>(root->viewModel()) : nullptr;
}

// Pins one of the mock's playlists, selects it and shows its page.
PlaylistDetailPageViewModel *showPinnedPlaylist(TamroApp &app, const QString &id, const QString &title)
{
    // Pin, select, then show: the selection makes the pinned playlist's page the window's root,
    // and that page is read back straight away without running the event loop. No QML runs here,
    // so setShown(true) plays the part of the page coming on screen. Callers must check for null,
    // and must wait for hasDetail() before they rely on the playlist's content.
    Playlist playlist;
    playlist.id = id;
    playlist.title = title;
    // One pin value is used for both the sidebar list and the selection, so the window selects an
    // item that the pin manager already knows.
    const SidebarPinnedItem pin{playlist};
    app.sidebarPins().add(pin);
    MainWindowController &window = *app.viewModel().mainWindow();
    window.setSelectedPinnedItem(pin);
    PlaylistDetailPageViewModel *page = pinnedPage(window);
    if (page)
        page->setShown(true);
    return page;
}

// A missing button gives a null string, which compares unequal to a real title. The caller's
// comparison therefore fails both when the button is absent and when its title is wrong.
QString headerTitle(const PlaylistDetailPageViewModel &page, const QString &key)
{
    for (const PlaylistDetailPageViewModel::HeaderButton &button : page.headerButtons()) {
        if (button.key == key)
            return button.title;
    }
    return {};
}

// Keeps the order of the entries and skips none, so a key's index in the result is also the
// entry's index in the menu and can be passed to trigger().
QStringList menuKeys(const ContextMenuModel &menu)
{
    QStringList keys;
    for (const MenuEntry &entry : menu.entries())
        keys.append(entry.key);
    return keys;
}

} // namespace

// Each test makes its own home folder and Launch, because the graph points process-wide readers
// such as PlayerService::shared at its own services. Two graphs alive together would compete for
// them, so a test that needs two launches ends the first before it makes the second.
class RealGraphTest : public QObject
{
    Q_OBJECT

private slots:
    void everyHookIsSet();
    void identityChangesResetBothClients();
    void generalPaneFollowsTheSignIn();
    void equalizerAndHapticsReadTheGraph();
    void scriptQueueSurvivesARestartSignedOut();
    void startUpTaskOutlivedByTheApp();
    void videoLinkPlaysOnTheStandInWatchPage();
    void anIncomingLinkIsLoggedAsOneEncodedLine();
    void videoPlaybackReachesTheWatchView();
    void nowPlayingPositionIsTheRoutedPlayers();
    void lyricsPanelReadsTheMockClient();
    void sidebarPinsReachTheLibraryAndTheWindow();
    void likedMusicIsThePlaylistViewModel();
    void showPushedFromLibraryWritesIntoIt();
    void languageModelFollowsTheServerSetting();
    void likedMusicFollowsLikesMadeOnAPageAboveIt();
    void pinnedPlaylistFollowsTheWindowLibrary();
    void deletingThePinnedPlaylistLeavesForHome();
    void playerBarMenuSkipsThePageOnScreen();
    void pushedPagesBarTellsTheTimeAtOnce();
};

void RealGraphTest::everyHookIsSet()
{
    // Declared ahead of the Launch so that the folder is deleted after the app has closed its
    // files in it. The other tests keep the same order.
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    // Names are gathered over the whole graph before anything is checked, so one run lists all the
    // unset hooks and not just the first.
    QStringList unset;
    QStringList stale;
    for (const Wiring &wiring : wiringOf(*launch.app)) {
        for (const Member &member : wiring.members) {
            const QString name = wiring.owner + QLatin1Char('.') + member.name;
            // There are two ways to fail: an unset hook that is not listed, and a listed hook that
            // is set. An unset "MainWindowOptions.clock" passes because it is listed; once it is
            // set, it lands in `stale`.
            const bool allowed = deliberatelyUnset().contains(name);
            if (member.unset && !allowed)
                unset << name;
            if (!member.unset && allowed)
                stale << name;
        }
    }
    QVERIFY2(unset.isEmpty(), qPrintable(QStringLiteral("hooks left unset: ") + unset.join(QStringLiteral(", "))));
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("set now, drop from the unset list: ") + stale.join(QStringLiteral(", "))));
}

void RealGraphTest::identityChangesResetBothClients()
{
    // Outside UI-test mode the graph holds both production clients.
    QTemporaryDir home;
    // With UI-test mode off the clients are the production ones. In that mode the casts below
    // would not find these types.
    Launch launch(home, false);
    auto *music = dynamic_cast<YTMusicClient *>(launch.app->musicClient());
    auto *video = dynamic_cast<YouTubeClient *>(launch.app->videoClient());
    QVERIFY(music && video);
    // The window appears before the counters are read, so whatever its appearing does to the
    // clients is part of the starting values and not of the difference measured below.
    launch.app->viewModel().mainWindow()->windowAppeared();
    const quint64 musicBefore = music->continuationGeneration();
    const quint64 videoBefore = video->sessionGeneration();

    launch.app->authService().sessionExpired();
    // Exactly one step each: an unchanged counter would mean the reset did not reach the client,
    // and two steps would mean it ran twice. No event loop runs in between, so the reset has to
    // happen within sessionExpired().
    QCOMPARE(music->continuationGeneration(), musicBefore + 1);
    QCOMPARE(video->sessionGeneration(), videoBefore + 1);
}

void RealGraphTest::generalPaneFollowsTheSignIn()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    GeneralSettingsController *pane = launch.app->viewModel().generalSettings();
    QVERIFY(pane->isSignedIn());
    QCOMPARE(pane->accountStatusText(), QStringLiteral("Signed in to YouTube"));

    // The spy starts after the signed-in state has been checked, so it counts just what the
    // expired session causes. The check below accepts more than one signal, since several parts of
    // the account state may change together.
    QSignalSpy changed(pane, &GeneralSettingsController::accountChanged);
    launch.app->authService().sessionExpired();
    QVERIFY(changed.count() >= 1);
    QVERIFY(!pane->isSignedIn());
    QCOMPARE(pane->accountStatusText(), QStringLiteral("Not signed in"));
}

// Each reader is checked before and after a change made through the graph's service, so a reader
// left on a default or on another service would not pass.
void RealGraphTest::equalizerAndHapticsReadTheGraph()
{
    QTemporaryDir home;
    Launch launch(home);
    PlayerService &player = launch.app->playerService();
    EqualizerPlayback *playback = EqualizerPlayback::shared();
    QVERIFY(playback);
    // Checked while nothing plays, so that the true answer after setState() must come from this
    // player.
    QVERIFY(!playback->isStatePlaying());
    player.setState(PlaybackState::Kind::playing);
    QVERIFY(playback->isStatePlaying());
    // An arbitrary place, different from the starting position, that should come back unchanged
    // through the equalizer's view of the player.
    player.setProgress(42);
    QCOMPARE(playback->progress(), 42.0);
    // The Equalizer tab edits the app's own service.
    EqualizerPaneModel *pane = launch.app->viewModel().equalizer();
    QVERIFY(pane);
    pane->setGain(2, 4);
    // value() gives a default for an index out of range, so a missing band would read as 0 and
    // fail the comparison with 4.
    QCOMPARE(launch.app->equalizerService().settings().bandGainsDB.value(2), 4.0f);
    pane->reset();

    // Both settings are tried, because one of them equals the default and would pass even with no
    // connection to the settings.
    launch.app->settings().setHapticFeedbackEnabled(true);
    QVERIFY(HapticService::isFeedbackEnabled());
    launch.app->settings().setHapticFeedbackEnabled(false);
    QVERIFY(!HapticService::isFeedbackEnabled());
}

void RealGraphTest::scriptQueueSurvivesARestartSignedOut()
{
    // Both launches use this folder, and it is the route by which the queue gets from the first to
    // the second.
    QTemporaryDir home;
    ScopedEnv signedOut("MOCK_LOGGED_OUT", "true");
    const QStringList ids{QStringLiteral("aaaaaaaaaaa"), QStringLiteral("bbbbbbbbbbb")};
    QString sessionFile;
    {
        // The inner scope ends the first app completely before the second is built, as a real
        // restart does.
        Launch first(home);
        first.app->appDelegate().applicationDidFinishLaunching();
        // Before the start-up clean-up the command is held, not lost to it.
        const ScriptResult result = first.app->scriptCommands().perform(ScriptCommand::playVideos, ids, {});
        // A held command is reported as accepted: there is no error, although the queue is still
        // empty at this point.
        QVERIFY(!result.error);
        QCOMPARE(first.app->scriptCommands().heldCommandCount(), 1);
        QVERIFY(first.app->playerService().queueEntries().isEmpty());
        // The clean-up runs first and the held command after it. In the other order the clean-up
        // could clear the queue that the command had just filled.
        first.settleStartup();
        QCOMPARE(first.app->scriptCommands().heldCommandCount(), 0);
        // The command has left the holding list by now, but its queue may take further turns of
        // the event loop to fill, so this check waits.
        QTRY_COMPARE(first.app->playerService().queueEntries().size(), 2);
        // Called before the file is read, since the queue is saved as part of ending the app.
        first.app->appDelegate().applicationWillTerminate();
        // The path is copied out because the file is looked at again after this launch has gone.
        sessionFile = first.app->playerService().playbackSessionFilePath();
        QFile file(sessionFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        // A queue saved while signed out belongs to the guest scope. The second launch is signed
        // out as well, so the owner still matches when the queue is restored.
        QCOMPARE(saved.value(QStringLiteral("ownerScope")).toString(), QStringLiteral("guest"));
    }
    Launch second(home);
    second.app->appDelegate().applicationDidFinishLaunching();
    second.settleStartup();
    // Read without waiting: the restored queue has to be in place once start-up has settled, and
    // in the order in which the ids were given.
    const QList<QueueEntry> queue = second.app->playerService().queueEntries();
    // The size is checked first because a failed comparison leaves the test, so the at() calls
    // below stay within the list.
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.at(0).song->videoId, ids.at(0));
    QCOMPARE(queue.at(1).song->videoId, ids.at(1));
    // Restoring reads the session and leaves its file on disk.
    QVERIFY(QFile::exists(sessionFile));
}

// The start-up task's start is posted: an app torn down in between leaves it
// nothing to touch (AddressSanitizer reports the use after free otherwise).
void RealGraphTest::startUpTaskOutlivedByTheApp()
{
    QTemporaryDir home;
    Launch launch(home);
    // Becomes null when the app object is destroyed, which proves below that nothing else kept it
    // alive.
    QPointer<TamroApp> watched = launch.app.get();
    emit launch.app->authService().startupStateChanged();
    // Only the app's queued restart runs: the task is spawned, not started.
    QCoreApplication::sendPostedEvents(launch.app.get(), QEvent::MetaCall);
    // The app goes while the task's start is still posted. The Launch destructor later resets an
    // empty pointer, which does nothing.
    launch.app.reset();
    QVERIFY(!watched);
    // Gives the posted start time to come due with the app gone, which is the moment this test is
    // about.
    QTest::qWait(300);
}

void RealGraphTest::anIncomingLinkIsLoggedAsOneEncodedLine()
{
    // Link text comes from anyone: percent-encoded, cut short, at debug.
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    // Links are held until start-up has settled, so without this the link below would not be
    // handled while the log is being captured.
    launch.settleStartup();
    // Capturing begins after start-up, so the lines counted below come from the link and not from
    // the launch.
    LogCapture log;
    // The line break tries to start a second log line that looks like the app's own, and the
    // 100,000 letters test the length limit.
    const QString link = QStringLiteral("https://music.youtube.com/watch?v=ab\nApp: forged line") + QString(100000, u'x');
    launch.app->handleIncomingURL(link);
    // The line break becomes %0A and each space %20, while the colon stays as it is. The closing
    // x's are the first of the long tail.
    const QString encoded = QStringLiteral("https://music.youtube.com/watch?v=ab%0AApp:%20forged%20linexxx");
    QStringList appLines;
    for (const LogCapture::Entry &entry : log.entries()) {
        if (entry.category != QLatin1String("tamro.App"))
            continue;
        appLines << entry.message;
        // The limit of 1000 characters is far below the length of the link, so a line carrying the
        // link uncut fails, as does one with a raw line break.
        QVERIFY2(!entry.message.contains(u'\n') && entry.message.size() < 1000, qPrintable(entry.message.left(200)));
    }
    // Exactly one match each: the link is logged once on arrival and once when its format is not
    // recognized, both at debug level.
    QCOMPARE(log.matching(QStringLiteral("Received URL: ") + encoded, QtDebugMsg).size(), 1);
    QCOMPARE(log.matching(QStringLiteral("Unrecognized URL format: ") + encoded, QtDebugMsg).size(), 1);
    // "forged" stands for any part of the link's text: it must not turn up among the lines shown
    // at info.
    QCOMPARE(log.shownAtInfo(QStringLiteral("forged")), QStringList());
    // A refused link still leaves a warning, so the refusal can be noticed without the debug
    // lines.
    QVERIFY(log.contains(QStringLiteral("Unrecognized URL format"), QtWarningMsg));
}

void RealGraphTest::videoLinkPlaysOnTheStandInWatchPage()
{
    // UI-test mode's stand-in page: a video link plays, pops out to the
    // floating window and takes the media keys from music; pause, resume and
    // seek reach it and come back as its reports.
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    launch.settleStartup();
    PlayerService &music = launch.app->playerService();
    // Music is set playing first, so that its stopping further down can be put down to the video
    // taking over.
    music.setState(PlaybackState::Kind::playing);
    YouTubePlayerService &video = launch.app->youtubePlayerService();
    MockUITestWatchPlayback *page = launch.app->mockWatchPlayback();
    QVERIFY(page);
    // Compares identity: the service has to drive the very page object the app hands out, or the
    // checks on `page` below would say nothing about the service.
    QVERIFY(video.playbackController() == page);
    QVERIFY(!launch.app->watchWebView());

    launch.app->handleIncomingURL(QStringLiteral("https://www.youtube.com/watch?v=mock-video-1"));
    // The video, its surface and the loading state are read before the event loop runs, so
    // handling the link has to set all three directly. Playing comes later, with the page's
    // report.
    QCOMPARE(video.currentVideo()->videoId, QStringLiteral("mock-video-1"));
    QCOMPARE(video.surfaceLocation(), YouTubePlayerService::SurfaceLocation::floating);
    QVERIFY(video.isPlaybackLoading());
    QTRY_VERIFY(video.isPlaying());
    QVERIFY(!video.isPlaybackLoading());
    QCOMPARE(video.duration(), MockUITestWatchPlayback::kDurationSeconds);
    // The report that playback began leaves the video at its start.
    QCOMPARE(video.progress(), 0.0);
    QVERIFY(launch.app->playbackArbiter().routesMediaKeysToVideo());
    QVERIFY(!music.isPlaying());

    // The command goes out at once, but the service's own state follows the page's report, so the
    // check waits for it.
    video.performPause();
    QTRY_VERIFY(!video.isPlaying());
    QVERIFY(!page->isPlaying());
    // With no explicit state given this acts as a toggle, and as the video is paused here it
    // resumes.
    video.performPlayPause(std::nullopt);
    QTRY_VERIFY(video.isPlaying());
    video.seek(125);
    // The page has the new position immediately. The pause that follows lets its reports arrive,
    // and the service must still read 125 and not an older place.
    QCOMPARE(page->position(), 125.0);
    QTest::qWait(50);
    QCOMPARE(video.progress(), 125.0);
    video.setVolume(0.25);
    QCOMPARE(page->volume(), 0.25);

    // Another video starts from its start on the same page.
    YouTubeVideo two;
    two.videoId = QStringLiteral("mock-video-2");
    // The page still stands at 125 from the seek, so a progress of 0 below shows that the old
    // place is not carried over to the next video.
    video.play(two);
    QTRY_VERIFY(!video.isPlaybackLoading());
    QCOMPARE(page->currentVideoId(), std::optional<QString>(two.videoId));
    QCOMPARE(video.progress(), 0.0);
    QVERIFY(video.isPlaying());
}

void RealGraphTest::videoPlaybackReachesTheWatchView()
{
    // Outside UI-test mode the service drives the app's watch web view (a
    // video link plays through the same call); before the web engine started
    // it has no store to build the page on, and loads nothing.
    QTemporaryDir home;
    Launch launch(home, false);
    YouTubePlayerService &video = launch.app->youtubePlayerService();
    QVERIFY(launch.app->watchWebView());
    QVERIFY(video.playbackController() == launch.app->watchWebView());
    QVERIFY(video.webKitManager());
    // Expected messages must be registered before the call that logs them, and the test also fails
    // if one of them never comes. Together they show that the play call got as far as the watch
    // view and stopped there.
    QTest::ignoreMessage(QtCriticalMsg, "The watch web view has no web data store yet");
    QTest::ignoreMessage(QtCriticalMsg, "YouTube watch load called but webView is nil");
    YouTubeVideo clip;
    clip.videoId = QStringLiteral("dQw4w9WgXcQ");
    video.play(clip);
    // The service takes the video as current even though no page could be built for it.
    QCOMPARE(video.currentVideo()->videoId, clip.videoId);
    QVERIFY(!launch.app->watchWebView()->hasWebView());
}

void RealGraphTest::nowPlayingPositionIsTheRoutedPlayers()
{
    QTemporaryDir home;
    Launch launch(home);
    PlayerService &music = launch.app->playerService();
    MprisService &mpris = launch.app->mpris();
    // Made before the first progress report, so the count below covers both the first report and
    // the ordinary step after it.
    QSignalSpy seeked(&mpris, &MprisService::seeked);
    music.setProgress(10);
    QCOMPARE(mpris.hooks().position(), 10.0);
    music.setProgress(11);
    // Neither the first report of 10 nor the step from 10 to 11 counts as a jump; the step from 11
    // to 95 further down does.
    QCOMPARE(seeked.count(), 0);
    // A jump of the routed player is announced.
    music.setProgress(95);
    QCOMPARE(seeked.count(), 1);
    // MPRIS gives positions in microseconds, so 95 seconds become 95 × 1,000,000.
    QCOMPARE(seeked.at(0).at(0).toLongLong(), 95'000'000LL);
}

int main(int argc, char *argv[])
{
    // Qt requires this call before the application object is made, because it sets up graphics
    // sharing that cannot be added later.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    RealGraphTest test;
    // The result is the number of failed tests, so the process exits with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realgraph.moc"

// The lyrics panel on the UI-test client: the window makes its controller
// when the player shows lyrics, and it ends on the mock's plain lyrics (the
// mock has no timed ones; LRCLIB sends nothing in UI-test mode).
void RealGraphTest::lyricsPanelReadsTheMockClient()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    PlayerService &player = launch.app->playerService();
    // What MOCK_CURRENT_TRACK gives a UI-test launch.
    Song song;
    song.id = QStringLiteral("song-0");
    song.videoId = QStringLiteral("video-0");
    song.title = QStringLiteral("Test Song 1");
    // The track is set before the panel opens, so the controller has a song to look up from the
    // start.
    player.setCurrentTrack(song);
    // The panel's controller is made on demand, so there is none until the player shows lyrics.
    QCOMPARE(window->rightPanelViewModel(), nullptr);
    player.setShowLyrics(true);
    auto *panel = qobject_cast<LyricsPanelController *>(window->rightPanelViewModel());
    QVERIFY(panel);
    QVERIFY(!panel->simpleMode());
    // Stands in for the panel coming on screen, as no QML is loaded here.
    panel->appeared();
    // The search passes through other states on its way and ends at Plain, so this waits for the
    // final state and checks none of the earlier ones.
    QTRY_COMPARE_WITH_TIMEOUT(panel->contentState(), LyricsPanelController::ContentState::Plain, 10000);
    QVERIFY(panel->plainText().startsWith(QStringLiteral("These are mock lyrics for UI testing.")));
    QCOMPARE(launch.app->syncedLyricsService().activeProvider(), QStringLiteral("Mock Source"));

    // Changing the UI style while the lyrics are open replaces the controller with a new one in
    // simple mode and does not switch the existing one over.
    window->setUsesLegacyUI(true);
    auto *simple = qobject_cast<LyricsPanelController *>(window->rightPanelViewModel());
    QVERIFY(simple && simple != panel);
    QVERIFY(simple->simpleMode());
    player.setShowLyrics(false);
    QCOMPARE(window->rightPanelViewModel(), nullptr);
}

void RealGraphTest::sidebarPinsReachTheLibraryAndTheWindow()
{
    QTemporaryDir home;
    Launch launch(home);
    SidebarPinnedItemsManager &pins = launch.app->sidebarPins();
    // The cast gives both sides the same pointer type. It compares against the port the shared
    // library actions hold, since it is through that port that a playlist's removal reaches the
    // pins.
    QCOMPARE(LibraryMutationActions::shared().sidebarPins(), static_cast<SidebarPinsPort *>(&pins));
    MainWindowController *window = launch.app->viewModel().mainWindow();
    Playlist playlist;
    playlist.id = QStringLiteral("PLpinned");
    playlist.title = QStringLiteral("Pinned");
    const SidebarPinnedItem pin{playlist};
    pins.add(pin);
    window->setSelectedPinnedItem(pin);
    // Pushed while the pin is selected, so the page goes onto the path that belongs to that pin.
    Playlist pushed;
    pushed.id = QStringLiteral("PLother");
    window->pushDestination(pushed);
    QVERIFY(window->pinnedNavigationPath(pin.id()));
    // A committed removal of the pin drops the window's path for it.
    pins.commitPlaylistPinRemoval({SidebarPinsPort::RemovedPin{QVariant::fromValue(pin), 0}});
    // The path is looked up by the pin's id, so finding nothing means the window has let go of the
    // pages kept for it.
    QVERIFY(!window->pinnedNavigationPath(pin.id()));
}

// The window's Liked Music model is the playlist view model over the app's
// like store.
void RealGraphTest::likedMusicIsThePlaylistViewModel()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    auto *page = qobject_cast<PlaylistDetailPageViewModel *>(window->likedMusicViewModel());
    QVERIFY(page);
    PlaylistDetailViewModel *liked = page->viewModel();
    // Checks the kind of playlist by its id and not by its title.
    QVERIFY(PlaylistDetailViewModel::isLikedMusicID(liked->playlist().id));
}

// A show opened from the Library page subscribes through the page's own
// library: the show is in it as soon as the service accepted.
void RealGraphTest::showPushedFromLibraryWritesIntoIt()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    // Selected before the push, so that the show is opened on the Library section's path and gets
    // that page's library.
    window->setNavigationSelection(NavigationItem::library);
    auto *libraryPage = qobject_cast<LibraryPageViewModel *>(window->libraryViewModel());
    QVERIFY(libraryPage);
    // A reference to the page's own library object; finding the show here later proves that it was
    // not written to some other instance.
    LibraryViewModel &library = libraryPage->library();
    PodcastShow show;
    show.id = QStringLiteral("MPSPnewshow");
    show.title = QStringLiteral("New Show");
    // Rules out a show the mock already lists, which would make the later check pass without a
    // subscription.
    QVERIFY(!library.libraryPodcastIds().contains(show.id));
    window->pushDestination(show);
    NavigationPath *path = window->sectionNavigationPath(NavigationItem::library);
    QVERIFY(path && path->depth() == 1);
    // The last entry is the page on top of the path. Its view model has to be the podcast
    // controller, or the cast gives null and the next check fails.
    auto *page = qobject_cast<PodcastShowController *>(static_cast<PageEntry *>(path->entries().last())->viewModel());
    QVERIFY(page);
    page->requestToggleSubscription();
    QTRY_VERIFY_WITH_TIMEOUT(library.libraryPodcastIds().contains(show.id), 5000);
    // The show can be in the library before the request has finished, so the end of the request is
    // waited for separately before the final state is read.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isSubscribing(), 5000);
    QVERIFY(page->isSubscribed());
}

// The address the user stored picks the model server; the start-up task's
// last step asks it, and refine, the lyrics explanation and the Intelligence
// tab all read the one model behind it, refine and the explanation through
// the user's switch.
void RealGraphTest::languageModelFollowsTheServerSetting()
{
    QTemporaryDir home;
    // Declared before the Launch so that it is still listening while the app winds down.
    test::FixtureServer server;
    QVERIFY(server.listen());
    // A list with one model in it is the answer with which the pane below reads "Available".
    server.setResponse(QStringLiteral("/v1/models"), test::FixtureResponse::json("{\"data\":[{\"id\":\"local-model\"}]}"));
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home, true, {{QStringLiteral("intelligence.modelServerURL"), server.baseUrl().toString()}});
    IntelligencePaneModel *pane = launch.app->viewModel().intelligence();
    QVERIFY(pane);
    QVERIFY(pane->hasServerField());
    QCOMPARE(pane->serverURL(), server.baseUrl().toString());
    // Building the graph must not ask the server yet; that is left to the start-up task.
    QVERIFY(!launch.app->foundationModels().isWarmedUp());

    launch.settleStartup();
    // Waited for separately, because settleStartup() returns once the clean-up is done and this
    // step comes after it.
    QTRY_VERIFY_WITH_TIMEOUT(launch.app->foundationModels().isWarmedUp(), 10000);
    QVERIFY(server.requestsTo(QStringLiteral("/v1/models")).size() >= 1);
    QVERIFY(pane->modelAvailable());
    QCOMPARE(pane->availabilityTitle(), QStringLiteral("Available"));
    LanguageModelBackend *model = launch.app->lyricsPanelServices().languageModel;
    auto *pages = dynamic_cast<AppPageViewModelFactory *>(launch.app->viewModel().mainWindow()->services().pages);
    QVERIFY(pages);
    // Compares pointers: the playlist page and the lyrics panel have to share one model object, so
    // a switch thrown once holds for both.
    QCOMPARE(pages->playlistServices().page.languageModel, model);
    QVERIFY(model->isAvailable());
    // The user's switch turns refine and the explanation off with the rest.
    launch.app->foundationModels().setDisabledByUser(true);
    QVERIFY(!model->isAvailable());
    // The pane tells whether the server can be used, not whether the user wants it, so its text
    // stays the same while the switch is off.
    QCOMPARE(pane->availabilityTitle(), QStringLiteral("Available"));
    launch.app->foundationModels().setDisabledByUser(false);
    QVERIFY(model->isAvailable());

    // Clearing the address turns the model off for every reader at once.
    pane->setServerURL(QString());
    // Checked without running the event loop, so the pane and both readers have to follow the
    // change directly.
    QCOMPARE(pane->availabilityTitle(), QStringLiteral("Not Set Up"));
    QVERIFY(!model->isAvailable());
    QVERIFY(!launch.app->foundationModels().isAvailable());
    // The cleared address is stored as well, so a later launch would not pick the old server up
    // again.
    QCOMPARE(launch.defaults->value(QStringLiteral("intelligence.modelServerURL")).toString(), QString());
}

// A like or unlike made on an artist page opened over Liked Music reaches the
// Liked Music list below it, which is not on screen then.
void RealGraphTest::likedMusicFollowsLikesMadeOnAPageAboveIt()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    window->setNavigationSelection(NavigationItem::likedMusic);
    auto *liked = qobject_cast<PlaylistDetailPageViewModel *>(window->likedMusicViewModel());
    QVERIFY(liked);
    liked->setShown(true);
    // The mock's liked list has ten songs. The counts of 11 and then 10 below are measured from
    // here.
    QTRY_COMPARE_WITH_TIMEOUT(liked->tracks()->count(), 10, 5000);
    // A row from the middle of the list, remembered so that the removal below can be checked by id
    // and not just by count.
    const QString listed = liked->tracks()->data(liked->tracks()->index(3), PlaylistTrackListModel::VideoIdRole).toString();

    Artist artist;
    artist.id = QStringLiteral("UCabove");
    artist.name = QStringLiteral("Above");
    window->pushDestination(artist);
    QCOMPARE(window->likedMusicNavigationPath()->depth(), 1);
    // The push does not tell the covered page that it is hidden, as no QML runs here, so the test
    // does it.
    liked->setShown(false);

    Song song;
    song.id = song.videoId = QStringLiteral("likedAbove1");
    song.title = QStringLiteral("Liked Above");
    song.artists = {artist};
    song.isPlayable = true;
    // Goes through the shared like store and never touches the list directly. The list has to
    // learn of the new song from the store.
    SongLikeStatusManager::shared().enqueueRating(song, LikeStatus::like);
    QTRY_COMPARE_WITH_TIMEOUT(liked->tracks()->count(), 11, 5000);
    // A newly liked song goes to the top of the list.
    QCOMPARE(liked->tracks()->data(liked->tracks()->index(0), PlaylistTrackListModel::VideoIdRole).toString(),
             song.videoId);

    Song unliked;
    // The id alone is enough for the removal; no title or artist is set.
    unliked.id = unliked.videoId = listed;
    SongLikeStatusManager::shared().enqueueRating(unliked, LikeStatus::indifferent);
    QTRY_COMPARE_WITH_TIMEOUT(liked->tracks()->count(), 10, 5000);
    // A count of ten would also fit if the wrong song had gone, for instance the one just added.
    // Looking through the rows shows that it was the unliked one.
    for (int row = 0; row < liked->tracks()->count(); ++row)
        QVERIFY(liked->tracks()->data(liked->tracks()->index(row), PlaylistTrackListModel::VideoIdRole) != listed);
}

// A pinned playlist's page reads the window's library and is told when it
// loads or changes, so its library button shows what tapping it would undo.
void RealGraphTest::pinnedPlaylistFollowsTheWindowLibrary()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    auto *libraryPage = qobject_cast<LibraryPageViewModel *>(window->libraryViewModel());
    QVERIFY(libraryPage);
    LibraryViewModel &library = libraryPage->library();
    // One of the mock library's own playlists, so loading the library is what marks it as saved.
    const QString savedId = QStringLiteral("playlist-0");
    PlaylistDetailPageViewModel *page = showPinnedPlaylist(*launch.app, savedId, QStringLiteral("My Playlist 1"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->hasDetail(), 5000);

    QSignalSpy header(page, &PlaylistDetailPageViewModel::headerChanged);
    // Started only if the page has not begun loading by itself, so that the library is not loaded
    // twice.
    if (libraryPage->isIdle())
        spawn(libraryPage->load());
    QTRY_VERIFY_WITH_TIMEOUT(library.libraryPlaylistIds().contains(savedId), 5000);
    // The signal is checked besides the value, because a header already drawn would not ask again
    // without it.
    QTRY_VERIFY(header.count() > 0);
    QVERIFY(page->isInLibrary());
    QCOMPARE(headerTitle(*page, QStringLiteral("library")), QStringLiteral("Added to Library"));

    // Removed elsewhere: the header follows at once.
    header.clear();
    library.removeFromLibraryPlaylist(savedId);
    // No waiting here: the signal has to be sent within the removal itself.
    QVERIFY(header.count() > 0);
    QCOMPARE(headerTitle(*page, QStringLiteral("library")), QStringLiteral("Add to Library"));
}

// Deleting the pinned playlist from its own page clears the pin and shows Home.
void RealGraphTest::deletingThePinnedPlaylistLeavesForHome()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    PlaylistDetailPageViewModel *page =
        showPinnedPlaylist(*launch.app, QStringLiteral("playlist-1"), QStringLiteral("My Playlist 2"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->hasDetail(), 5000);

    // Made after the app, so it replaces the app's presenter and, being destroyed first, puts it
    // back while the app is still alive.
    AcceptingDialogs dialogs;
    page->deletePlaylist();
    // One alert was shown and answered with its first button, so the deletion does ask before it
    // acts.
    QTRY_COMPARE(dialogs.titles.size(), 1);
    QTRY_VERIFY(!window->selectedPinnedItem());
    QCOMPARE(window->navigationSelection(), std::optional(NavigationItem::home));
    QCOMPARE(window->detailRoot()->kind(), int(PageKind::Home));
    // The deletion's later reconciliation reads the player; it ends with the app.
    LibraryMutationActions::shared().cancelAllPendingPlaylistDeletions();
}

// The player bar's menu on the playing song's own artist page offers no way
// back to that page, and its links go through the bar's navigation.
void RealGraphTest::playerBarMenuSkipsThePageOnScreen()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    window->setNavigationSelection(NavigationItem::home);
    Artist artist;
    artist.id = QStringLiteral("UCplaying");
    artist.name = QStringLiteral("Playing Artist");
    Song song;
    song.id = song.videoId = QStringLiteral("menuSong1");
    song.title = QStringLiteral("Menu Song");
    // The song has both an artist and an album, so a missing artist link can only come from the
    // page on screen and not from missing data.
    song.artists = {artist};
    Album album;
    album.id = QStringLiteral("MPREbplaying");
    album.title = QStringLiteral("Playing Album");
    song.album = album;
    song.isPlayable = true;
    launch.app->playerService().setCurrentTrack(song);

    window->pushDestination(artist);
    NavigationPath *path = window->sectionNavigationPath(NavigationItem::home);
    QVERIFY(path && path->depth() == 1);
    auto *page = qobject_cast<ArtistDetailPageViewModel *>(static_cast<PageEntry *>(path->entries().last())->viewModel());
    QVERIFY(page && page->playerBar());
    // The caller owns the menu it is given, so it is held in a unique_ptr and released when the
    // test ends.
    std::unique_ptr<ContextMenuModel> menu(qobject_cast<ContextMenuModel *>(page->playerBar()->itemMenu()));
    QVERIFY(menu);
    const QStringList keys = menuKeys(*menu);
    QVERIFY2(!keys.contains(QStringLiteral("Go to Artist")), qPrintable(keys.join(u',')));
    // The index in the key list is also the entry's row, which is what trigger() takes below.
    const qsizetype toAlbum = keys.indexOf(QStringLiteral("Go to Album"));
    QVERIFY(toAlbum >= 0);

    int hapticAsks = 0;
    // Counts how often the setting is asked for and answers no. The function refers to a local
    // variable, so it has to be taken out again before the test returns. That is why no check
    // stands between here and its removal, as a failed check would return early.
    HapticService::setFeedbackEnabledSource([&hapticAsks] {
        ++hapticAsks;
        return false;
    });
    menu->trigger(int(toAlbum));
    HapticService::setFeedbackEnabledSource({});
    // The artist page and, on top of it, the album page: the link pushed onto the path of the
    // section on screen.
    QCOMPARE(path->depth(), 2);
    QVERIFY(hapticAsks > 0);
}

// A page pushed while a paused song stands after a seek: its own new bar
// reads the song's place and what is left at once, as the bar below it does.
void RealGraphTest::pushedPagesBarTellsTheTimeAtOnce()
{
    QTemporaryDir home;
    ScopedEnv skipAuth("SKIP_AUTH", "1");
    Launch launch(home);
    MainWindowController *window = launch.app->viewModel().mainWindow();
    window->setNavigationSelection(NavigationItem::home);
    PlayerService &player = launch.app->playerService();
    Song song;
    song.id = song.videoId = QStringLiteral("timeSong1");
    song.title = QStringLiteral("Time Song");
    song.duration = 180;
    song.isPlayable = true;
    player.setCurrentTrack(song);
    player.setDuration(180);
    player.setState(PlaybackState::Kind::paused);
    // The player's report after a seek to 1:05.
    player.setProgress(65.4);

    Artist artist;
    artist.id = QStringLiteral("UCpushed");
    artist.name = QStringLiteral("Pushed Artist");
    // Pushed after the last progress report. The new page's bar gets no further report before it
    // is read, so it has to take the place from the player when it is made.
    window->pushDestination(artist);
    NavigationPath *path = window->sectionNavigationPath(NavigationItem::home);
    QVERIFY(path && path->depth() == 1);
    auto *page = qobject_cast<ArtistDetailPageViewModel *>(static_cast<PageEntry *>(path->entries().last())->viewModel());
    QVERIFY(page && page->playerBar());
    PlayerBarModel *bar = page->playerBar();
    // 65.4 seconds are cut down to 65, which reads 1:05.
    QCOMPARE(bar->elapsedText(), QStringLiteral("1:05"));
    // The rest is 180 − 65.4 = 114.6 seconds, cut to 114, which is 1:54. Rounding would give 1:55.
    QCOMPARE(bar->remainingText(), QStringLiteral("-1:54"));
    // The fraction uses the exact 65.4 and not the whole seconds shown in the text, about 0.363 of
    // the song.
    QCOMPARE(bar->displayFraction(), 65.4 / 180);
    // And it goes on from there.
    player.setProgress(70);
    // A report after the bar was made moves it on: 70 seconds read as 1:10.
    QCOMPARE(bar->elapsedText(), QStringLiteral("1:10"));
}
