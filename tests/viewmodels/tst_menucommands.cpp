// The menus' and the tray's commands over a player on a recording page.

#include "MainWindowController.h"
#include "MenuCommands.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"
#include "../services/player/PlayerTestSupport.h"
#include "../services/videoplayer/VideoPlayerFakes.h"
#include "services/nowplaying/ArbitratedPlayers.h"
#include "services/nowplaying/PlaybackArbiter.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Answers as a signed-in account outside guest mode, whatever else happens. The player is given a
// bare pointer to it, so a test has to take it back before the object goes out of scope.
class SignedIn final : public PlayerAuthState
{
public:
    bool isLoggedIn() const override { return true; }
    bool isGuestModeEnabled() const override { return false; }
};

// Members are built in the order they are declared and destroyed in reverse. The clock, settings
// and page therefore come before the player made from them, and the player before the commands
// that point to it.
struct Rig
{
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView page;
    TestPlayerService player{*prefs.settings, page, clock};
    MenuCommands commands{&player};

    // Work finished in one round of the event loop can queue more for the next, so several rounds
    // are run. The count is fixed: this does not wait for a condition, and work that needs the
    // manual clock to advance is not helped by it.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

// A test that needs a player builds its own Rig, so no state passes from one test to the next. The
// checks go both ways: player state is set and titles or enabling are read from the commands, or a
// command is called and its effect is read from the player, window or page.
class MenuCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void transportEnabling();
    void titlesFollowThePlayer();
    void volumeSteps_data();
    void volumeSteps();
    void shuffleNeverPicksSmart();
    void repeatCyclesAndNamesTheNextMode();
    void lyricsCloseTheQueue();
    void miniPlayerSwitch();
    void transportReachesThePage();
    void trayMenu();
    void noPlayerDisablesTransport();
    void viewCommandsFollowTheActiveMode();
    void transportFollowsTheRoutedPlayer();
    void leavingVideoModePausesTheInlineVideo();
    void searchChosenAgainReturnsToItsRoot();
};

// A pending video or a current track is enough for play/pause. The pending one is cleared before
// the track is set, so the two causes are tested apart.
void MenuCommandsTest::transportEnabling()
{
    Rig rig;
    QVERIFY(!rig.commands.playPauseEnabled());
    rig.player.setPendingPlayVideoId(QStringLiteral("v"));
    QVERIFY(rig.commands.playPauseEnabled());
    rig.player.setPendingPlayVideoId(std::nullopt);
    rig.player.setCurrentTrack(song(QStringLiteral("a")));
    QVERIFY(rig.commands.playPauseEnabled());

    QVERIFY(rig.commands.trackNavigationEnabled());
    // Next and previous go off as soon as an episode is current, though a track was set just
    // before.
    rig.player.setCurrentEpisode(ArtistEpisode{});
    QVERIFY(!rig.commands.trackNavigationEnabled());
}

// A title names what the command will do, not the present state: while playing it reads Pause.
void MenuCommandsTest::titlesFollowThePlayer()
{
    Rig rig;
    QSignalSpy changed(&rig.commands, &MenuCommands::changed);
    QCOMPARE(rig.commands.playPauseTitle(), QStringLiteral("Play"));
    rig.player.setState(PlaybackState::Kind::playing);
    QCOMPARE(rig.commands.playPauseTitle(), QStringLiteral("Pause"));
    // At least one signal is asked for, not exactly one, so extra notifications do no harm.
    QVERIFY(changed.count() >= 1);

    QCOMPARE(rig.commands.muteTitle(), QStringLiteral("Mute"));
    // Zero volume is enough to turn the title to Unmute; no mute command is involved.
    runSync(rig.player.setVolume(0));
    QCOMPARE(rig.commands.muteTitle(), QStringLiteral("Unmute"));
    QCOMPARE(rig.commands.lyricsTitle(), QStringLiteral("Show Lyrics"));
    rig.player.setShowLyrics(true);
    QCOMPARE(rig.commands.lyricsTitle(), QStringLiteral("Hide Lyrics"));
}

void MenuCommandsTest::volumeSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("expected");
    QTest::newRow("up to the top") << 0.95 << true << 1.0;
    QTest::newRow("up at the top") << 1.0 << true << 1.0;
    QTest::newRow("down to silence") << 0.05 << false << 0.0;
    QTest::newRow("down") << 0.5 << false << 0.4;
}

void MenuCommandsTest::volumeSteps()
{
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(double, expected);
    Rig rig;
    rig.player.setVolumeImmediately(start);
    up ? rig.commands.volumeUp() : rig.commands.volumeDown();
    Rig::settle();
    // Steps of 0.1 are not exact in binary, so the volume is compared with a small tolerance.
    QVERIFY2(qAbs(rig.player.volume() - expected) < 1e-9, qPrintable(QString::number(rig.player.volume())));
}

// The command knows two results: off goes to on, and on or smart goes to off.
void MenuCommandsTest::shuffleNeverPicksSmart()
{
    Rig rig;
    QCOMPARE(rig.commands.shuffleTitle(), QStringLiteral("Shuffle On"));
    // The generation is noted first so that one toggle can be shown to raise it by exactly one.
    const quint64 generation = rig.player.musicPlaybackIntentGeneration();
    rig.commands.toggleShuffle();
    QCOMPARE(rig.player.shuffleMode(), ShuffleMode::on);
    QCOMPARE(rig.player.musicPlaybackIntentGeneration(), generation + 1);
    QCOMPARE(rig.commands.shuffleTitle(), QStringLiteral("Shuffle Off"));
    // Smart mode can only be set on the player directly here. The title treats it like on, and the
    // next toggle turns it off.
    rig.player.setShuffleMode(ShuffleMode::smart);
    QCOMPARE(rig.commands.shuffleTitle(), QStringLiteral("Shuffle Off"));
    rig.commands.toggleShuffle();
    QCOMPARE(rig.player.shuffleMode(), ShuffleMode::off);
}

void MenuCommandsTest::repeatCyclesAndNamesTheNextMode()
{
    Rig rig;
    QStringList titles;
    QList<RepeatMode> modes;
    for (int i = 0; i < 3; ++i) {
        // The title is read before the command runs, so entry i of titles has to announce entry i
        // of modes: "Repeat All" is followed by all, and after three steps the mode is off again.
        titles << rig.commands.repeatTitle();
        rig.commands.cycleRepeat();
        modes << rig.player.repeatMode();
    }
    QCOMPARE(titles, (QStringList{"Repeat All", "Repeat One", "Repeat Off"}));
    QCOMPARE(modes, (QList<RepeatMode>{RepeatMode::all, RepeatMode::one, RepeatMode::off}));
}

// Opening the lyrics closes the queue panel, but closing them does not bring it back.
void MenuCommandsTest::lyricsCloseTheQueue()
{
    Rig rig;
    rig.player.setShowQueue(true);
    rig.commands.toggleLyrics();
    QVERIFY(rig.player.showLyrics());
    QVERIFY(!rig.player.showQueue());
    // Hiding them leaves the queue panel as it is.
    rig.commands.toggleLyrics();
    QVERIFY(!rig.player.showLyrics());
    QVERIFY(!rig.player.showQueue());
}

// From the auxiliary mode the first switch keeps the mini player open and changes its mode. Only a
// switch from that second mode closes it.
void MenuCommandsTest::miniPlayerSwitch()
{
    Rig rig;
    rig.player.openMiniPlayer(PlayerService::MiniPlayerMode::auxiliary);
    rig.commands.switchMiniPlayer();
    QVERIFY(rig.player.isMiniPlayerVisible());
    QCOMPARE(rig.player.miniPlayerMode(), PlayerService::MiniPlayerMode::switchFromMainWindow);
    rig.commands.switchMiniPlayer();
    QVERIFY(!rig.player.isMiniPlayerVisible());
}

void MenuCommandsTest::transportReachesThePage()
{
    Rig rig;
    rig.player.setQueue(entries({QStringLiteral("a"), QStringLiteral("b")}));
    rig.player.setCurrentIndex(0);
    // The order matters: the entry's ID is derived from the index set above, and the next line
    // reads that ID to mark the entry as the one being played. Then next() has a known place to
    // move on from.
    rig.player.synchronizeCurrentQueueEntryID();
    rig.player.setActivePlaybackQueueEntryID(rig.player.currentQueueEntryID());
    rig.player.setCurrentTrack(song(QStringLiteral("a")));
    rig.commands.next();
    Rig::settle();
    QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("b"));
    // The track alone would only show the player's own state; the recorded call shows that the
    // page was told to load b as well.
    QVERIFY(rig.page.calls.join(' ').contains(QStringLiteral("loadVideo(b")));
}

// The rows are 0 to 2 for transport, 3 and 5 for separators, 4 for the like command and 6 for
// Quit. Quitting goes through the callback passed in, so the test can count it without ending the
// process.
void MenuCommandsTest::trayMenu()
{
    Rig rig;
    int quits = 0;
    TrayMenuModel tray(rig.commands, [&] { ++quits; });
    const auto titles = [&] {
        QStringList result;
        for (int row = 0; row < tray.rowCount(); ++row)
            result << tray.data(tray.index(row), TrayMenuModel::TitleRole).toString();
        return result;
    };
    const auto enabled = [&](int row) { return tray.data(tray.index(row), TrayMenuModel::EnabledRole).toBool(); };
    QCOMPARE(titles(), (QStringList{"Play/Pause", "Next Track", "Previous Track", "", "Like", "", "Quit"}));
    QVERIFY(tray.data(tray.index(3), TrayMenuModel::SeparatorRole).toBool());
    // Signed out, nothing playing: no like.
    QVERIFY(!enabled(4));

    SignedIn auth;
    rig.player.setAuthService(&auth);
    rig.player.setCurrentTrack(song(QStringLiteral("a")));
    rig.player.setCurrentTrackLikeStatus(LikeStatus::like);
    // The model keeps the rows from its last build. The new like status therefore does not show
    // until rebuild() is called.
    QCOMPARE(titles().at(4), QStringLiteral("Like"));
    tray.rebuild();
    QCOMPARE(titles().at(4), QStringLiteral("Unlike"));
    QVERIFY(enabled(4));

    tray.trigger(6);
    QCOMPARE(quits, 1);
    // A separator and a row past the end are both accepted and do nothing.
    tray.trigger(3);
    tray.trigger(99);
    QCOMPARE(quits, 1);
    // The auth object is declared after the rig and is destroyed first, so the player must drop
    // its pointer here.
    rig.player.setAuthService(nullptr);
}

// Without a player, commands return quietly and the repeat title is the one for repeat being off.
void MenuCommandsTest::noPlayerDisablesTransport()
{
    MenuCommands commands(nullptr);
    QVERIFY(!commands.playPauseEnabled());
    QVERIFY(!commands.trackNavigationEnabled());
    commands.playPause();
    commands.volumeUp();
    commands.toggleShuffle();
    QCOMPARE(commands.repeatTitle(), QStringLiteral("Repeat All"));
}

// The same commands act on the music or the video side, depending on the source stored in the
// settings.
void MenuCommandsTest::viewCommandsFollowTheActiveMode()
{
    Rig rig;
    QTemporaryDir dir;
    // The directory is declared before the settings that live in it, so it is removed after they
    // are closed.
    const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
    SettingsManager settings(*defaults, SettingsManager::Effects{{}, {}, [] {}});
    MainWindowController window({}, {});
    rig.commands.setMainWindow(&window, &settings);

    rig.commands.selectSection(2);
    QCOMPARE(window.navigationSelection(), std::optional(NavigationItem::library));
    QVERIFY(!rig.commands.canRefreshHome());
    rig.commands.selectSection(0);
    QVERIFY(rig.commands.canRefreshHome());

    QCOMPARE(rig.commands.switchSourceTitle(), QStringLiteral("Switch to YouTube"));
    rig.commands.switchSource();
    QCOMPARE(settings.appSource(), AppSource::video);
    QCOMPARE(rig.commands.switchSourceTitle(), QStringLiteral("Switch to Music"));
    rig.commands.selectSection(2);
    QCOMPARE(window.youtubeNavigationSelection(), std::optional(YouTubeNavigationItem::playlists));
    // The two modes keep separate selections. Section 2 means playlists in video mode, and
    // choosing it leaves the music side at home, yet refreshing home is off because the music side
    // is not active.
    QCOMPARE(window.navigationSelection(), std::optional(NavigationItem::home));
    QVERIFY(!rig.commands.canRefreshHome());
    rig.commands.search();
    QCOMPARE(window.youtubeNavigationSelection(), std::optional(YouTubeNavigationItem::search));

    // No video surface: Float on Top is offered only for a windowed floating video.
    QVERIFY(!rig.commands.floatOnTopEnabled());
    // The preference is stored even while the command is shown as disabled.
    rig.commands.setFloatOnTop(true);
    QVERIFY(settings.keepYouTubeVideoOnTop());

    rig.commands.setAppearance(2);
    QCOMPARE(settings.appearance(), AppAppearance::dark);
    QCOMPARE(rig.commands.appearance(), 2);
    QCOMPARE(rig.commands.appearanceOptions().size(), 3);
}

void MenuCommandsTest::transportFollowsTheRoutedPlayer()
{
    Rig rig;
    test::Harness video;
    // Made after the harness: the arbiter installs the video player's start hook.
    PlaybackArbiter arbiter(std::make_shared<PlayerServiceArbitration>(&rig.player),
                            std::make_shared<YouTubePlayerArbitration>(video.service.get()));
    rig.commands.setVideoPlayer(video.service.get(), &arbiter);
    // With an episode and no track the music side offers no transport, so whatever becomes enabled
    // below has to come from the video player.
    rig.player.setCurrentEpisode(ArtistEpisode{});
    QVERIFY(!rig.commands.playPauseEnabled());
    QVERIFY(!rig.commands.trackNavigationEnabled());

    // The spy starts after the setup, so it sees just the signals caused by the video starting.
    QSignalSpy changed(&rig.commands, &MenuCommands::changed);
    video.playAndReport(QStringLiteral("v"));
    QVERIFY(arbiter.routesMediaKeysToVideo());
    QVERIFY(changed.count() >= 1);
    QVERIFY(rig.commands.playPauseEnabled());
    QVERIFY(rig.commands.trackNavigationEnabled());
    QCOMPARE(rig.commands.playPauseTitle(), QStringLiteral("Pause"));

    // Both logs are emptied so that they hold only what the three commands below cause.
    rig.page.calls.clear();
    video.controller.calls.clear();
    const quint64 intents = video.service->youtubePlaybackIntentGeneration();
    rig.commands.playPause();
    QVERIFY2(video.controller.calls.contains(QStringLiteral("script:pause")),
             qPrintable(video.controller.calls.join(' ')));
    rig.commands.previous();
    rig.commands.next();
    Rig::settle();
    // Play/pause, previous and next each have to register as a new intent on the video player,
    // which makes three.
    QVERIFY(video.service->youtubePlaybackIntentGeneration() >= intents + 3);
    // The music page hears none of it.
    QVERIFY2(rig.page.calls.isEmpty(), qPrintable(rig.page.calls.join(' ')));
}

// The first switch enters video mode, and the video has to be playing before the second one leaves
// it, or there would be nothing to pause.
void MenuCommandsTest::leavingVideoModePausesTheInlineVideo()
{
    Rig rig;
    test::Harness video;
    QTemporaryDir dir;
    const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
    SettingsManager settings(*defaults, SettingsManager::Effects{{}, {}, [] {}});
    MainWindowController window({}, {});
    rig.commands.setMainWindow(&window, &settings);
    rig.commands.setVideoPlayer(video.service.get());
    rig.commands.switchSource();
    video.playAndReport(QStringLiteral("v"));
    video.controller.calls.clear();

    rig.commands.switchSource();
    QCOMPARE(settings.appSource(), AppSource::music);
    QVERIFY2(video.controller.calls.contains(QStringLiteral("script:pause")),
             qPrintable(video.controller.calls.join(' ')));
    // Entering video mode pauses nothing.
    video.controller.calls.clear();
    // This third switch goes back into video mode. The log was emptied just before, so any call in
    // it would come from entering.
    rig.commands.switchSource();
    QVERIFY(video.controller.calls.isEmpty());
}

// The first search selects the page and leaves its generation at 0. Choosing it again while it is
// selected raises the generation to 1, the sign to return to the root.
void MenuCommandsTest::searchChosenAgainReturnsToItsRoot()
{
    Rig rig;
    MainWindowController window({}, {});
    rig.commands.setMainWindow(&window, nullptr);
    rig.commands.search();
    QCOMPARE(window.navigationSelection(), std::optional(NavigationItem::search));
    QCOMPARE(window.reselectGeneration(NavigationItem::search), 0);
    // The focus trigger may be set after search() has returned, so the check waits in the event
    // loop.
    QTRY_VERIFY(window.searchFocusTrigger());
    // Reset by hand; otherwise the last check would pass on the value left from the first search.
    window.setSearchFocusTrigger(false);

    rig.commands.search();
    QCOMPARE(window.reselectGeneration(NavigationItem::search), 1);
    QTRY_VERIFY(window.searchFocusTrigger());
}

// No window or item is shown here, so a core application with its event loop is enough.
QTEST_GUILESS_MAIN(MenuCommandsTest)
#include "tst_menucommands.moc"
