// The main window's player interface bound to the real player: the window's
// reloads and clean-ups reach it, and what the window reads follows it.

#include "../services/player/PlayerTestSupport.h"
#include "../viewmodels/MainWindowFakes.h"

#include "app/MainWindowAdapters.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

enum class Trigger { loginCleanup, freshSignIn, verifiedOtherAccount, verifiedSameAccount };

struct Rig
{
    test::TempSettings prefs;
    test::FakePlayerWebView web;
    ManualClock clock;
    test::TestPlayerService player{*prefs.settings, web, clock};
    PlayerServiceAdapter adapter{player};
    QTemporaryDir dir;
    QSettings defaults{dir.filePath(QStringLiteral("d.ini")), QSettings::IniFormat};
    fakes::World world;
    std::unique_ptr<MainWindowController> window;

    Rig()
    {
        MainWindowController::Services services = world.services();
        services.player = &adapter;
        MainWindowController::Options options{&clock, &defaults, WhatsNew::Version::parse(QStringLiteral("1.0.0")),
                                              false};
        window = std::make_unique<MainWindowController>(std::move(services), options);
        window->windowAppeared();
        drain();
        world.log.take();
    }
    ~Rig()
    {
        emit world.log.gate.released();
        drain();
        window.reset();
        drain();
    }
    void drain()
    {
        clock.advance(0ms);
        QCoreApplication::processEvents();
        clock.advance(0ms);
    }
};

} // namespace

Q_DECLARE_METATYPE(Trigger)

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
        const quint64 session = rig.player.accountSessionGeneration();
        const quint64 intent = rig.player.musicPlaybackIntentGeneration();

        switch (trigger) {
        case Trigger::loginCleanup:
            rig.world.auth.cleanup = true;
            emit rig.world.auth.changed();
            break;
        case Trigger::freshSignIn:
            rig.world.auth.generation++;
            rig.world.accounts.setAccount(QStringLiteral("acc1"));
            rig.world.auth.setState(AuthState::loggedIn);
            break;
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
        QCOMPARE(rig.window->playerHostVideoId(), QStringLiteral("pending-1"));
        QVERIFY(rig.window->hostsPlayer());
        rig.player.setShowVideo(true);
        rig.drain();
        QVERIFY(!rig.window->hostsPlayer());
        QCOMPARE(rig.world.log.take().filter(QStringLiteral("videoWindow")), QStringList{"videoWindow(1)"});
        rig.player.setQueueDisplayMode(QueueDisplayMode::popup);
        QVERIFY(!rig.adapter.queueIsSidePanel());
    }

    // The account switch's metadata refresh is the active entry's.
    void metadataRefreshIsTheActiveEntrys()
    {
        Rig rig;
        runSync(rig.adapter.fetchSongMetadata(QStringLiteral("vid-9")));
        QCOMPARE(rig.player.seamCalls.filter(QStringLiteral("fetchSongMetadata(vid-9")).size(), 1);
        QCOMPARE(rig.player.lastMetadataOwner, std::optional(MusicQueueMetadataOwner::active()));
    }
};

QTEST_MAIN(TestMainWindowAdapters)
#include "tst_mainwindowadapters.moc"
