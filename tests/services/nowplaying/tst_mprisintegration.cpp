// The MPRIS player on a private session bus, driven by playerctl, with the
// Now Playing manager in front of fake players.

#include "NowPlayingFakes.h"

#include "platform/media/MprisService.h"
#include "services/nowplaying/NowPlayingManager.h"
#include "services/nowplaying/PlaybackArbiter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Runs playerctl without blocking the loop that answers it.
QString playerctl(const QStringList &args)
{
    // Only standard output is returned, so an error message from the tool shows up as an empty or
    // shorter string in the comparison.
    QProcess process;
    process.start(QStringLiteral("playerctl"), args);
    // The marker text can't match an expected value, so a failed start is visible in the test's
    // failure message.
    if (!process.waitForStarted(5000))
        return QStringLiteral("<not started>");
    QElapsedTimer timer;
    timer.start();
    // The service that answers the tool lives in this same process. A blocking waitForFinished()
    // would stop the event loop, and the tool would wait for a reply that can't come. qWait()
    // keeps the loop turning, and the ten second limit ends the wait if the tool hangs.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        QTest::qWait(10);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Lets queued work run after a command has returned, before the recorded calls are compared. It
// runs five passes over the event queue and doesn't wait for time to pass.
void spin()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// One set of objects serves the whole run, and Qt Test runs the slots in the order they are
// declared. The paused music claim set up first must still be in place for the first two tests,
// because the last one hands routing to the video. Members are destroyed in reverse order, so the
// service, manager and arbiter go before the center and command objects they point to.
class TestMprisIntegration : public QObject
{
    Q_OBJECT

    NowPlayingCenter center;
    RemoteCommandCenter commands;
    bool nextPrev = true;
    std::shared_ptr<FakeMusicSource> music = std::make_shared<FakeMusicSource>();
    std::shared_ptr<FakeVideoSource> video = std::make_shared<FakeVideoSource>();
    std::shared_ptr<FakeArbitratedMusic> arbMusic = std::make_shared<FakeArbitratedMusic>();
    std::shared_ptr<FakeArbitratedVideo> arbVideo = std::make_shared<FakeArbitratedVideo>();
    std::unique_ptr<PlaybackArbiter> arbiter;
    std::unique_ptr<NowPlayingManager> manager;
    std::unique_ptr<MprisService> mpris;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
            QFAIL("playerctl is not installed (scripts/install-deps.sh)");
        arbiter = std::make_unique<PlaybackArbiter>(arbMusic, arbVideo);
        manager = std::make_unique<NowPlayingManager>(&center, &commands, [this] { return nextPrev; });
        // The position hook reads the same field that the fake's progress() returns, so both give
        // one answer whenever a test changes it.
        mpris = std::make_unique<MprisService>(&center, &commands,
                                               MprisService::Hooks{{}, [this] { return video->position; }});
        QVERIFY(mpris->start());
        // State and track are filled in before configure(). No test here calls the music source's
        // onChange, so the claim has to come from what the manager reads while it is being set up.
        music->state = PlaybackState::Kind::paused;
        music->track = NowPlayingTrack{"Song", "A, B", QString("Album"), std::nullopt, 200.0, "vid-1"};
        manager->configure(music);
        manager->configureYouTubeRouting(video, arbiter.get());
    }

    void listsAndShowsTheClaim()
    {
        QVERIFY(playerctl({"-l"}).split('\n').contains("tamro"));
        QCOMPARE(playerctl({"-p", "tamro", "status"}), QString("Paused"));
        QCOMPARE(playerctl({"-p", "tamro", "metadata", "title"}), QString("Song"));
        QCOMPARE(playerctl({"-p", "tamro", "metadata", "artist"}), QString("A, B"));
        // A dash isn't allowed in a D-Bus object path, so it becomes an underscore and its hex
        // code: "vid-1" turns into "vid_2D1". The single quotes are part of what the tool prints
        // for an object path.
        QCOMPARE(playerctl({"-p", "tamro", "metadata", "mpris:trackid"}), QString("'/com/tamro/Tamro/track/vid_2D1'"));
    }

    void commandsReachMusicInOrder()
    {
        // The fake is shared between tests, so earlier records are dropped to make the comparison
        // exact.
        music->sent.clear();
        for (const QStringList &args : QList<QStringList>{{"play-pause"}, {"next"}, {"previous"},
                                                          {"position", "15+"}, {"position", "42"}})
            playerctl(QStringList{"-p", "tamro"} + args);
        spin();
        QCOMPARE(music->sent,
                 (QStringList{"togglePlayPause", "next", "previous", "relativeSeek(15)", "absoluteSeek(42)"}));
    }

    void routedVideoAndRefusedAdmission()
    {
        music->sent.clear();
        video->video = NowPlayingVideo{"Clip", QString("Chan"), "v9"};
        arbVideo->currentVideo = true;
        // Plays the part of a video about to start. The flag is set first because it was written
        // directly, without setCurrentVideo(), and this call is the only signal sent.
        arbVideo->hook();
        video->position = 20;
        playerctl({"-p", "tamro", "play-pause"});
        playerctl({"-p", "tamro", "position", "15+"});
        spin();
        // The relative step arrives as an absolute target: position 20 plus 15 gives 35. The
        // play-pause is admitted before it is carried out, and the seek adds no second "admit".
        QCOMPARE(video->calls, (QStringList{"admit", "playPause", "seek(35)"}));
        video->calls.clear();
        video->accepts = false;
        playerctl({"-p", "tamro", "pause"});
        spin();
        QVERIFY(video->calls.isEmpty());
        // A refused command must not fall back to the music player. As the list was cleared at the
        // start, this also covers the two commands sent before.
        QVERIFY(music->sent.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMprisIntegration)
#include "tst_mprisintegration.moc"
