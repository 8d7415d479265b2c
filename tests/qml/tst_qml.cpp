/*
 * Runs the QML tests with a Setup object that publishes models and fixtures to them as root
 * context properties. qmlEngineAvailable() builds everything in dependency order: the settings
 * store, the models over it, the fixtures, then several whole-window view models in different
 * states. Most of these share one settings manager, whose file stored() reads back from disk. The
 * window models with menu commands share one player, so a command given in one window changes what
 * the others show. cleanupTestCase() takes down what must not outlive the application.
 */
#include "AccountSwitcherFixture.h"
#include "ArtistFixture.h"
#include "RecordedArtistFixture.h"
#include "LyricsFixture.h"
#include "BrowseFixture.h"
#include "FeedFixture.h"
#include "SearchFixture.h"
#include "MenuFixture.h"
#include "AskFixture.h"
#include "EqualizerFixture.h"
#include "MainWindowFixture.h"
#include "ExtensionsFixture.h"
#include "SettingsFixture.h"
#include "SidebarFixture.h"
#include "WidgetsFixture.h"
#include "WhatsNewFixture.h"
#include "PlayerBarFixture.h"
#include "MusicBarFixture.h"
#include "VideoFixture.h"
#include "VideoBarFixture.h"
#include "VideoPagesFixture.h"
#include "WatchFixture.h"
#include "VideoFeedsFixture.h"
#include "LikeFixture.h"
#include "LibraryFixture.h"
#include "QueueFixture.h"
#include "PlaylistFixture.h"
#include "CommandBarFixture.h"
#include "IntelligenceFixture.h"

#include "AppViewModel.h"

#include "GeneralSettingsController.h"
#include "MusicSettingsViewModel.h"
#include "ScrobbleServiceRowModel.h"
#include "support/AtRest.h"
#include "support/FakeScrobbleService.h"
#include "../services/player/PlayerTestSupport.h"
#include "MenuCommands.h"
#include "platform/localization/AppLocalization.h"
#include "platform/settings/JsonSettings.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "services/settings/SettingsManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtQuickTest>

// The QML modules are linked in statically. These macros reference their plugins, which the linker
// could otherwise drop, leaving the imports in the tests unresolved.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

// Builds real view models over a settings file in a temporary folder and
// test stand-ins for their services, and hands them to the QML tests.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    // Qt Quick Test calls this slot by name before it loads a test file, so the name and signature
    // must stay as they are. Whatever the QML looks up by context name has to be set here.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The modules' QML is found in the application's resources under this path.
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_defaults = openJsonSettings(m_dir.filePath(QStringLiteral("Tamro.json")));
        // The manager works on the store opened just above, so the store must exist first and stay
        // alive as long as the manager.
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
        // Setting a context property does not transfer ownership, so the objects published here
        // belong to Setup, as its children or its members.
        m_music = new MusicSettingsViewModel(*m_settings, this);
        GeneralSettingsController::BuildInfo build{QStringLiteral("1.4.0"), QStringLiteral("57"), QUrl()};
        m_general = new GeneralSettingsController(*m_settings, m_fixture.services(), build, this);
        engine->rootContext()->setContextProperty(QStringLiteral("musicSettings"), m_music);
        engine->rootContext()->setContextProperty(QStringLiteral("generalSettings"), m_general);
        m_lastFM = new test::FakeScrobbleService(QStringLiteral("Last.fm"), this);
        // One model with a single fake service and one with none, so the tests can show both the
        // filled and the empty list.
        m_scrobbling = new ScrobbleServiceRowModel(*m_settings, {m_lastFM}, this);
        m_noScrobbling = new ScrobbleServiceRowModel(*m_settings, {}, this);
        engine->rootContext()->setContextProperty(QStringLiteral("scrobblingServices"), m_scrobbling);
        engine->rootContext()->setContextProperty(QStringLiteral("noScrobblingServices"), m_noScrobbling);
        engine->rootContext()->setContextProperty(QStringLiteral("lastFM"), m_lastFM);
        // The settings window's own view model, over the same store and service.
        m_app = new AppViewModel({}, false, new MusicSettingsViewModel(*m_settings),
                                 new GeneralSettingsController(*m_settings, m_fixture.services(), build),
                                 new ScrobbleServiceRowModel(*m_settings, {m_lastFM}), this);
        engine->rootContext()->setContextProperty(QStringLiteral("appViewModel"), m_app);
        // A member rather than a heap object. Its services also feed the generalSettings model and
        // the view models behind appViewModel and keysApp.
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        // What AtRestTestCase's clicks wait for.
        engine->rootContext()->setContextProperty(QStringLiteral("atRest"), new test::AtRestProbe(this));
        // Publishes Setup itself, which gives the tests its invokable methods: reading stored
        // values, switching language and finding windows.
        engine->rootContext()->setContextProperty(QStringLiteral("storedSettings"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("extensionsFixture"),
                                                  new test::ExtensionsFixture(this));
        // Kept for setInAppLanguage(), which has to retranslate this engine.
        m_engine = engine;

        m_mainWindow = new MainWindowFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("mainWindowFixture"), m_mainWindow);
        // The whole window on a controller without neighbours, as the app
        // runs today.
        m_testApp = new AppViewModel({}, false, new MusicSettingsViewModel(*m_settings),
                                     new GeneralSettingsController(*m_settings, {}, build),
                                     new ScrobbleServiceRowModel(*m_settings, {}), this);
        m_testApp->setMainWindow(new MainWindowController({}, {}));
        // testApp, shellApp and keysApp are marked as on screen; laterApp is left without this
        // call.
        m_testApp->setWindowOnScreen();
        engine->rootContext()->setContextProperty(QStringLiteral("testApp"), m_testApp);

        // Not kept in a member or given a context name here; Setup as parent decides its lifetime.
        new test::PlayerBarFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("feedFixture"), new test::FeedFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("searchFixture"), new test::SearchFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("menuFixture"), new test::MenuFixture(*engine, this));
        engine->rootContext()->setContextProperty(QStringLiteral("browseFixture"), new test::BrowseFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("artistFixture"), new test::ArtistFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("recordedArtist"),
                                                  new test::RecordedArtistFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("musicBar"), new test::MusicBarFixture(this));
        m_widgets = new test::WidgetsFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("widgetsFixture"), m_widgets);
        engine->rootContext()->setContextProperty(QStringLiteral("whatsNewFixture"), new test::WhatsNewFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("askFixture"), new test::AskFixture(this));
        m_accounts = new test::AccountSwitcherFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("accountsFixture"), m_accounts);
        engine->rootContext()->setContextProperty(QStringLiteral("lyricsFixture"), new test::LyricsFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("likeFixture"), new test::LikeFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("libraryFixture"), new test::LibraryFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("queueFixture"), new test::QueueFixture(this));
        // Must exist before the next lines and before shellApp is built, since appViewModel and
        // shellApp each take a model of their own from it. It is kept in a member because
        // cleanupTestCase() releases it.
        m_equalizer = new test::EqualizerFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("equalizerFixture"), m_equalizer);
        m_app->setEqualizer(m_equalizer->makeModel());
        engine->rootContext()->setContextProperty(QStringLiteral("playlistFixture"), new test::PlaylistFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("commandBarFixture"), new test::CommandBarFixture(this));
        engine->rootContext()->setContextProperty(QStringLiteral("intelligenceFixture"),
                                                  new test::IntelligenceFixture(this));
        m_sidebar = new test::SidebarFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("sidebarFixture"), m_sidebar);
        m_video = new test::VideoFixture(*engine, this);
        engine->rootContext()->setContextProperty(QStringLiteral("videoFixture"), m_video);
        m_videoBar = new test::VideoBarFixture(*engine, this);
        engine->rootContext()->setContextProperty(QStringLiteral("videoBarFixture"), m_videoBar);
        m_videoFeeds = new test::VideoFeedsFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("videoFeedsFixture"), m_videoFeeds);
        engine->rootContext()->setContextProperty(QStringLiteral("videoPagesFixture"),
                                                  new test::VideoPagesFixture(this));
        // Kept in a member, like the other video fixtures, so that cleanupTestCase() can release
        // it while the application still exists.
        m_watch = new test::WatchFixture(this);
        engine->rootContext()->setContextProperty(QStringLiteral("watchFixture"), m_watch);
        // The window with its menus over a player on a recording page,
        // holding the queue [a, b] at a.
        m_player = std::make_unique<test::TestPlayerService>(*m_playerPrefs.settings, m_page);
        // Queue, index, entry id and track must all agree on the entry a. The order matters: the
        // index is set to 0 before the current entry id is synchronized, and that id is then read
        // back and passed on as the one being played.
        m_player->setQueue(test::entries({QStringLiteral("a"), QStringLiteral("b")}));
        m_player->setCurrentIndex(0);
        m_player->synchronizeCurrentQueueEntryID();
        m_player->setActivePlaybackQueueEntryID(m_player->currentQueueEntryID());
        m_player->setCurrentTrack(test::song(QStringLiteral("a")));
        m_shellApp = new AppViewModel({}, false, new MusicSettingsViewModel(*m_settings),
                                      new GeneralSettingsController(*m_settings, {}, build),
                                      new ScrobbleServiceRowModel(*m_settings, {}), this);
        m_shellApp->setMainWindow(new MainWindowController({}, {}));
        m_shellApp->setEqualizer(m_equalizer->makeModel());
        // One command object serves shellApp and laterApp, so both windows' menus act on the same
        // player. Each window gets a tray menu model of its own over it. These commands are given
        // no main window, unlike those of keysApp.
        auto *commands = new MenuCommands(m_player.get());
        m_shellApp->setCommands(commands, new TrayMenuModel(*commands, {}));
        m_shellApp->setWindowOnScreen();
        engine->rootContext()->setContextProperty(QStringLiteral("shellApp"), m_shellApp);
        // The same window before its first frame is on screen.
        m_laterApp = new AppViewModel({}, false, new MusicSettingsViewModel(*m_settings),
                                      new GeneralSettingsController(*m_settings, {}, build),
                                      new ScrobbleServiceRowModel(*m_settings, {}), this);
        // Matches shellApp in its commands and empty services, but gets no equalizer and no
        // on-screen call.
        m_laterApp->setMainWindow(new MainWindowController({}, {}));
        m_laterApp->setCommands(commands, new TrayMenuModel(*commands, {}));
        engine->rootContext()->setContextProperty(QStringLiteral("laterApp"), m_laterApp);

        // The window signed in, its menu commands over its own controller:
        // what the application shortcuts reach.
        m_signedIn = std::make_unique<fakes::World>();
        // The accounts and the sign-in state are set before any controller is built over this
        // world, so keysApp finds a signed-in user from the start.
        m_signedIn->accounts.resolved = true;
        m_signedIn->auth.setState(AuthState::loggedIn);
        // Held by a smart pointer without a parent, unlike the other window models, so that
        // cleanupTestCase() can destroy it at a chosen moment, before the world it reads.
        m_keysApp = std::make_unique<AppViewModel>(
            AppViewModel::Actions{}, false, new MusicSettingsViewModel(*m_settings),
            new GeneralSettingsController(*m_settings, m_fixture.services(), build),
            new ScrobbleServiceRowModel(*m_settings, {}));
        // Runs on the manual clock member instead of real time, so the clock must outlive this
        // controller.
        auto *keysWindow = new MainWindowController(m_signedIn->services(),
                                                    MainWindowController::Options{&m_clock, nullptr, {}, false});
        m_keysApp->setMainWindow(keysWindow);
        // A second command object over the same player. Playback changes made by its shortcuts
        // therefore reach shellPlayer, while its window commands go to keysWindow.
        auto *keys = new MenuCommands(m_player.get());
        // The commands and m_keysApp must be given the same controller, or a shortcut would act on
        // a window other than the one displayed.
        keys->setMainWindow(keysWindow, m_settings.get());
        m_keysApp->setCommands(keys, new TrayMenuModel(*keys, {}));
        m_keysApp->setWindowOnScreen();
        engine->rootContext()->setContextProperty(QStringLiteral("keysApp"), m_keysApp.get());
        // The player behind the commands of shellApp, laterApp and keysApp, published so a test
        // can check what a menu entry or shortcut did to it.
        engine->rootContext()->setContextProperty(QStringLiteral("shellPlayer"), m_player.get());
    }

    // What the settings file holds for a key, as another process reads it.
    Q_INVOKABLE QVariant stored(const QString &key) const
    {
        const QString path = settingsFilePath(*m_defaults);
        // Settings are written through a separate writer, so pending writes are flushed first;
        // otherwise the file could still hold the previous value.
        SnapshotFileWriter::flushWritersOf(path);
        QFile file(path);
        QSettings::SettingsMap map;
        // If the file cannot be opened the map stays empty, and the result is an invalid variant,
        // which QML sees as undefined. A key that was never written gives the same result.
        if (file.open(QIODevice::ReadOnly))
            readJsonSettings(file, map);
        return map.value(key);
    }

    // Screenshots are kept beside the test's build folder for review.
    Q_INVOKABLE QString artefactPath(const QString &name) const
    {
        // Resolves against the current working directory, so the result depends on where the test
        // is started. A name that is already absolute comes back unchanged.
        return QDir::current().absoluteFilePath(name);
    }

    // Switches the in-app language as the shell does: translator, then retranslation.
    Q_INVOKABLE void setInAppLanguage(const QString &code)
    {
        // An empty code removes the override instead of setting an empty language. The override
        // comes before retranslate(), because that call evaluates the translated bindings again
        // and would otherwise read the old language.
        AppLocalization::shared().setOverrideLanguageCode(code.isEmpty() ? std::nullopt : std::optional(code));
        m_engine->retranslate();
    }

    // Reaches the model published as generalSettings only; the controllers inside the window view
    // models are separate objects and are not notified.
    Q_INVOKABLE void notifyAccountChanged() { m_general->notifyAccountChanged(); }

    // A top-level window by object name, as the window system lists them.
    Q_INVOKABLE QObject *topLevelWindow(const QString &name) const
    {
        // Takes the first match, so object names should be unique among the windows. Visibility is
        // not checked, so a hidden window is found as well.
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->objectName() == name)
                return window;
        }
        // QML receives null when no window has the name, so a test can also use this to check that
        // a window is gone.
        return nullptr;
    }

    // Before the application goes: its controller's tasks need it.
    void cleanupTestCase()
    {
        // Setup is created in main() before the application and destroyed after it, so its
        // destructor would come too late for this work. The calls rely on qmlEngineAvailable()
        // having set the pointers.
        m_videoBar->release();
        m_watch->release();
        m_video->release();
        m_videoFeeds->release();
        m_equalizer->release();
        // The app goes first because its window controller was built over the services of
        // m_signedIn.
        m_keysApp.reset();
        m_signedIn.reset();
    }

private:
    QQmlEngine *m_engine = nullptr;
    // Members are destroyed in reverse order, so the manager goes first, then the store, and the
    // folder with the settings file last.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    SettingsFixture m_fixture;
    // The plain pointers from here on do not own anything: Setup is the parent of these objects
    // and deletes them as its children.
    MusicSettingsViewModel *m_music = nullptr;
    GeneralSettingsController *m_general = nullptr;
    test::FakeScrobbleService *m_lastFM = nullptr;
    ScrobbleServiceRowModel *m_scrobbling = nullptr;
    ScrobbleServiceRowModel *m_noScrobbling = nullptr;
    MainWindowFixture *m_mainWindow = nullptr;
    AppViewModel *m_app = nullptr;
    AppViewModel *m_testApp = nullptr;
    test::WidgetsFixture *m_widgets = nullptr;
    test::SidebarFixture *m_sidebar = nullptr;
    test::VideoBarFixture *m_videoBar = nullptr;
    test::AccountSwitcherFixture *m_accounts = nullptr;
    // The preferences and the recording page are declared before m_player, which is built on both,
    // so they are destroyed after it.
    test::TempSettings m_playerPrefs;
    test::FakePlayerWebView m_page;
    std::unique_ptr<test::TestPlayerService> m_player;
    AppViewModel *m_shellApp = nullptr;
    AppViewModel *m_laterApp = nullptr;
    test::VideoFixture *m_video = nullptr;
    test::VideoFeedsFixture *m_videoFeeds = nullptr;
    test::WatchFixture *m_watch = nullptr;
    test::EqualizerFixture *m_equalizer = nullptr;
    // Declared in this order: the app goes first, then the world it reads.
    ManualClock m_clock;
    std::unique_ptr<fakes::World> m_signedIn;
    std::unique_ptr<AppViewModel> m_keysApp;
};

// Expands to main(), which creates the Setup object and passes it to Qt Quick Test. Setup's
// constructor and member initializers thus run before there is an application, which is why the
// models are built in qmlEngineAvailable().
QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"

// The fixtures' meta-object code, compiled in this unit, which already holds
// their inline bodies, instead of a second time in a file of its own.
#include "moc_FeedFixture.cpp"
#include "moc_BrowseFixture.cpp"
#include "moc_SearchFixture.cpp"
#include "moc_MenuFixture.cpp"
#include "moc_ArtistFixture.cpp"
#include "moc_RecordedArtistFixture.cpp"
#include "moc_SettingsFixture.cpp"
#include "moc_MainWindowFixture.cpp"
#include "moc_WidgetsFixture.cpp"
#include "moc_AccountSwitcherFixture.cpp"
#include "moc_WhatsNewFixture.cpp"
#include "moc_LyricsFixture.cpp"
#include "moc_PlayerBarFixture.cpp"
#include "moc_SidebarFixture.cpp"
#include "moc_AskFixture.cpp"
#include "moc_MusicBarFixture.cpp"
#include "moc_VideoFixture.cpp"
#include "moc_WatchFixture.cpp"
#include "moc_VideoFeedsFixture.cpp"
#include "../support/moc_VideoListFake.cpp"
#include "moc_VideoPagesFixture.cpp"
#include "moc_QueueFixture.cpp"
#include "../support/moc_FakeScrobbleService.cpp"
#include "moc_LikeFixture.cpp"
#include "moc_EqualizerFixture.cpp"
#include "moc_PlaylistFixture.cpp"
#include "moc_LibraryFixture.cpp"
#include "moc_ExtensionsFixture.cpp"
#include "moc_CommandBarFixture.cpp"
#include "moc_IntelligenceFixture.cpp"
#include "moc_VideoBarFixture.cpp"
#include "../viewmodels/moc_MainWindowFakes.cpp"
