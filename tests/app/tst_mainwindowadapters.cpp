// The main window's player interface bound to the real player: the window's
// reloads and clean-ups reach it, and what the window reads follows it.

#include "../services/player/PlayerTestSupport.h"
#include "../viewmodels/MainWindowFakes.h"
#include "../viewmodels/PlaylistFakes.h"

#include "app/AppPageViewModelFactory.h"
#include "app/MainWindowAdapters.h"
#include "app/PlaylistLikesSource.h"
#include "playlist/PlaylistDetailPageViewModel.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace mainwindowadapters_test {

// Runs the window controller on fake services, except for the player, which is an adapter over a
// test player. Trigger picks the change of sign-in or account state that a reload row makes; the
// effect is then read from the player's generation counters. Time and events are driven by hand,
// so a test changes state, drains, and only then checks what was scheduled. The last two tests
// leave Rig aside and build the app's page factory on their own clock and client to follow
// playlist pages.
enum class Trigger { loginCleanup, freshSignIn, verifiedOtherAccount, verifiedSameAccount };

struct Rig
{
    // The player is built from the settings, web view and clock, and the adapter from the player,
    // so these members have to stay in this order.
    test::TempSettings prefs;
    test::FakePlayerWebView web;
    ManualClock clock;
    test::TestPlayerService player{*prefs.settings, web, clock};
    PlayerServiceAdapter adapter{player};
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
    fakes::World world;
    // Held by pointer because its services are put together in the constructor body, and so that
    // the destructor can end it at a chosen moment.
    std::unique_ptr<MainWindowController> window;

    Rig()
    {
        MainWindowController::Services services = world.services();
        // Only the player is swapped; the other services remain the world's fakes.
        services.player = &adapter;
        MainWindowController::Options options{&clock, &defaults, WhatsNew::Version::parse(QStringLiteral("1.0.0")),
                                              false};
        window = std::make_unique<MainWindowController>(std::move(services), options);
        // Start-up work runs to its end here and its log entries are thrown away, so a test sees
        // only the calls it caused itself.
        window->windowAppeared();
        drain();
        world.log.take();
    }
    ~Rig()
    {
        // Work held at the gate is let go and drained while the window still exists. The second
        // drain handles what the window's own destruction queued, before the player and the world
        // go.
        emit world.log.gate.released();
        drain();
        window.reset();
        drain();
    }
    void drain()
    {
        // Advancing by zero runs what is already due without moving time on. It is done again
        // after the events, because handling them can schedule more work for the same instant.
        clock.advance(0ms);
        QCoreApplication::processEvents();
        clock.advance(0ms);
    }
};

} // namespace mainwindowadapters_test

// The macro has to stand at global scope and ahead of the first use of Trigger as a data column,
// so the namespace is closed for it and opened again.
Q_DECLARE_METATYPE(mainwindowadapters_test::Trigger)

namespace mainwindowadapters_test {

class TestMainWindowAdapters : public QObject
{
    Q_OBJECT

private slots:
    // Each of the window's reasons to reload the current track reaches the
    // player once: a new account session, and for the data-store reloads
    // the owner scope of the data store now in use.
    void reloadsReachThePlayer_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("ownerScope");
        QTest::newRow("login clean-up: cookie-free store") << Trigger::loginCleanup << "guest";
        QTest::newRow("fresh sign-in: signed-in store") << Trigger::freshSignIn << "authenticated";
        // "unchanged" is the value the test puts in beforehand, so this row and the next require
        // the owner scope to be left alone.
        QTest::newRow("verified identity of another account") << Trigger::verifiedOtherAccount << "unchanged";
        QTest::newRow("verified identity of the same account") << Trigger::verifiedSameAccount << "unchanged";
    }

    void reloadsReachThePlayer()
    {
        QFETCH(Trigger, trigger);
        QFETCH(QString, ownerScope);
        Rig rig;
        rig.player.setCurrentTrack(test::song(QStringLiteral("vid-1")));
        rig.player.setRestoredPlaybackSessionOwnerScope(QStringLiteral("unchanged"));
        // Both counters are noted before the trigger, so the test compares differences and does
        // not depend on where they start.
        const quint64 session = rig.player.accountSessionGeneration();
        const quint64 intent = rig.player.musicPlaybackIntentGeneration();

        switch (trigger) {
        case Trigger::loginCleanup:
            // The flag is set before the signal, so that whoever reads it in response already
            // finds the new value.
            rig.world.auth.cleanup = true;
            emit rig.world.auth.changed();
            break;
        case Trigger::freshSignIn:
            rig.world.auth.generation++;
            rig.world.accounts.setAccount(QStringLiteral("acc1"));
            rig.world.auth.setState(AuthState::loggedIn);
            break;
        // Both rows make acc1 the active account and differ only in the verified id, acc2 or acc1.
        // Each is expected to cause one reload, so a matching id is no reason to skip it.
        case Trigger::verifiedOtherAccount:
        case Trigger::verifiedSameAccount:
            rig.world.accounts.setAccount(QStringLiteral("acc1"));
            rig.world.accounts.verifiedId =
                trigger == Trigger::verifiedOtherAccount ? QStringLiteral("acc2") : QStringLiteral("acc1");
            rig.world.accounts.verifiedSequence = 1;
            emit rig.world.accounts.changed();
            break;
        }
        rig.drain();
        // Exactly one step: a trigger that reached the player twice would give session + 2 and
        // fail.
        QCOMPARE(rig.player.accountSessionGeneration(), session + 1);
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intent + 1);
        QCOMPARE(rig.player.restoredPlaybackSessionOwnerScope(), std::optional(ownerScope));
        // The fake's own log stays clear: nothing went to a stand-in.
        QVERIFY(rig.world.log.take().filter(QStringLiteral("player.")).isEmpty());
    }

    // What the window reads comes from the player, and changes reach it.
    void windowFollowsThePlayer()
    {
        Rig rig;
        rig.player.setPendingPlayVideoId(QStringLiteral("pending-1"));
        // Checked without a drain, so the window has to read the player's pending id directly and
        // not a copy refreshed later.
        QCOMPARE(rig.window->playerHostVideoId(), QStringLiteral("pending-1"));
        QVERIFY(rig.window->hostsPlayer());
        rig.player.setShowVideo(true);
        rig.drain();
        QVERIFY(!rig.window->hostsPlayer());
        // The filter drops unrelated entries. Comparing the whole remaining list also catches a
        // video window opened twice.
        QCOMPARE(rig.world.log.take().filter(QStringLiteral("videoWindow")), QStringList{"videoWindow(1)"});
        rig.player.setQueueDisplayMode(QueueDisplayMode::popup);
        QVERIFY(!rig.adapter.queueIsSidePanel());
    }

    // The account switch's metadata refresh is the active entry's.
    void metadataRefreshIsTheActiveEntrys()
    {
        Rig rig;
        runSync(rig.adapter.fetchSongMetadata(QStringLiteral("vid-9")));
        // The pattern stops before a closing bracket, so it matches whatever arguments follow the
        // id.
        QCOMPARE(rig.player.seamCalls.filter(QStringLiteral("fetchSongMetadata(vid-9")).size(), 1);
        QCOMPARE(rig.player.lastMetadataOwner, std::optional(MusicQueueMetadataOwner::active()));
    }

    // Liked Music over the real like store and the app's factory: a like in
    // the active account goes in on top with the song the event carries.
    void likedMusicFollowsLikes()
    {
        ManualClock clock;
        test::PlaylistClient client{clock};
        // One manager stands behind both the window's like status and the playlist page's likes,
        // so a single rating reaches both.
        SongLikeStatusManager manager;
        LikeStatusAdapter likeStatus{manager};
        PlaylistLikesSource playlistLikes{manager};
        FeedServices feed;
        feed.client = &client;
        AppPageViewModelFactory pages{feed, PlayerBarServices{}, ArtistServices{}, PlaylistPageServices{&playlistLikes}};
        QTemporaryDir dir;
        QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
        fakes::World world;
        MainWindowController::Services services = world.services();
        // The page factory and the likes are the real ones here; the remaining services are the
        // world's fakes.
        services.pages = &pages;
        services.likes = &likeStatus;
        const auto drain = [&clock] {
            // One piece of work can queue the next, so several rounds are needed before the chain
            // comes to rest.
            for (int i = 0; i < 4; ++i) {
                clock.advance(0ms);
                QCoreApplication::processEvents();
            }
        };
        auto window = std::make_unique<MainWindowController>(
            std::move(services),
            MainWindowController::Options{&clock, &defaults, WhatsNew::Version::parse(QStringLiteral("1.0.0")), false});
        window->windowAppeared();
        drain();
        // Taken from the window and not built directly, so the test also covers the window asking
        // the factory for this page.
        auto *likedPage = qobject_cast<PlaylistDetailPageViewModel *>(window->likedMusicViewModel());
        QVERIFY(likedPage);
        PlaylistDetailViewModel *liked = likedPage->viewModel();
        spawn(liked->ensureLoaded());
        drain();
        Song shown = test::song(QStringLiteral("old"));
        PlaylistDetail page;
        page.id = QStringLiteral("VLLM");
        page.title = QStringLiteral("Liked Music");
        page.tracks = {shown};
        page.trackCount = 1;
        // The load stays pending until this answer, which gives the list one track, "old", and a
        // count of 1 for the like to build on.
        client.answer(client.last(QStringLiteral("getPlaylist")), PlaylistTracksResponse{page, std::nullopt});
        drain();
        QCOMPARE(liked->loadingState().kind(), LoadingState::Case::loaded);

        Song song = test::song(QStringLiteral("new"));
        song.title = QStringLiteral("Fresh Song");
        Artist artist;
        artist.name = QStringLiteral("Someone");
        song.artists = {artist};
        // Only the manager is told about the like. The page is not touched, so a changed list must
        // have come through the likes source.
        manager.enqueueRating(song, LikeStatus::like, std::nullopt, &client);
        drain();
        const QList<Song> &tracks = liked->playlistDetail()->tracks;
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks.first().videoId, QStringLiteral("new"));
        QCOMPARE(tracks.first().title, QStringLiteral("Fresh Song"));
        QCOMPARE(tracks.first().likeStatus, LikeStatus::like);
        // The count moves with the list, from 1 to 2.
        QCOMPARE(liked->playlistDetail()->trackCount, 2);
        // The title came along with the rating, so no extra lookup of the song is allowed.
        QCOMPARE(client.count(QStringLiteral("getSong")), 0);
        // Work delayed by up to a second runs while the window, client and manager are all still
        // there.
        clock.advance(1s);
        drain();
        window.reset();
        drain();
    }

    // The factory's playlist view model on the UI-test client.
    void playlistsOnTheUiTestClient_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        // An empty title marks a row without expectations for title and author; the check further
        // down skips both.
        QTest::newRow("Liked Music") << "LM" << QString() << QString();
        QTest::newRow("playlist-0") << "playlist-0" << "My Playlist 1" << "Test User";
    }
    void playlistsOnTheUiTestClient()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, author);
        ManualClock clock;
        MockUITestYTMusicClient client(clock, [](const QString &) { return std::optional<QString>(); });
        test::ScriptedLikes likes;
        FeedServices feed;
        feed.client = &client;
        AppPageViewModelFactory pages{feed, PlayerBarServices{}, ArtistServices{}, PlaylistPageServices{&likes}};
        Playlist playlist;
        playlist.id = id;
        std::unique_ptr<PlaylistPageModel> model(pages.makePlaylist(playlist, nullptr));
        auto *page = qobject_cast<PlaylistDetailPageViewModel *>(model.get());
        QVERIFY(page);
        PlaylistDetailViewModel *vm = page->viewModel();
        TaskHandle<void> load = spawn(vm->ensureLoaded());
        // The mock answers only as simulated time passes. Ten steps of one second are the limit,
        // so a load that never ends fails the check below and does not hang the test.
        for (int i = 0; i < 10 && !load.isFinished(); ++i) {
            clock.advance(1s);
            QCoreApplication::processEvents();
        }
        QVERIFY(load.isFinished());
        QCOMPARE(vm->loadingState().kind(), LoadingState::Case::loaded);
        // The detail is optional; the loaded state checked above is what allows dereferencing it.
        const PlaylistDetail &detail = *vm->playlistDetail();
        QStringList titles;
        for (const Song &song : detail.tracks)
            titles.append(song.title);
        QStringList expected;
        for (int i = 1; i <= 10; ++i)
            expected.append(QStringLiteral("Test Song %1").arg(i));
        // Both rows expect the same ten titles, "Test Song 1" to "Test Song 10". Comparing whole
        // lists checks their number and order as well.
        QCOMPARE(titles, expected);
        QVERIFY(!vm->hasMore());
        if (!title.isEmpty()) {
            QCOMPARE(detail.title, title);
            // Ends the test when there is no author, so the next line never dereferences an empty
            // one.
            QVERIFY(detail.author);
            QCOMPARE(detail.author->name, author);
        }
        QVERIFY(likes.balanced());
    }
};

} // namespace mainwindowadapters_test

QTEST_MAIN(mainwindowadapters_test::TestMainWindowAdapters)
#include "tst_mainwindowadapters.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../viewmodels/moc_MainWindowFakes.cpp"
