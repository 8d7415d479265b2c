// The Now Playing manager on fake players: which entry it publishes, what it
// leaves alone, and where each remote command goes.

#include "NowPlayingFakes.h"

#include "services/nowplaying/NowPlayingManager.h"
#include "services/nowplaying/PlaybackArbiter.h"
#include "support/LogCapture.h"

#include <QTest>

#include <limits>

// Declared before any use: a metatype declared after its first use is ill-formed.
Q_DECLARE_METATYPE(tamro::NowPlayingManager::Claim)
Q_DECLARE_METATYPE(tamro::RemoteCommandEvent)

using namespace tamro;
using namespace tamro::test;
using Claim = NowPlayingManager::Claim;
using CK = Claim::Kind;
using PS = PlaybackState::Kind;
using CPS = NowPlayingManager::ClaimPlaybackState;

namespace {

// Turns the event loop so that work the manager has posted, such as a coalesced evaluation or a
// command drain, runs before the test looks at the results. Several passes leave room for a posted
// task that posts another one.
void spin()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The artists are one joined string, and the tests expect exactly that string back in the claim
// and in the published entry.
NowPlayingTrack twoArtistTrack()
{
    return {"Song", "A, B", QString("Album"), std::nullopt, 200.0, "vid1"};
}

// Everything a manager test needs, wired together. Members are built in declaration order and
// destroyed in reverse, so the centers, the players and the arbiter must stay above the manager
// that is given them. The manager's style callback captures this, so a Rig must stay where it was
// built and not be copied or moved.
struct Rig
{
    NowPlayingCenter center;
    RemoteCommandCenter commands;
    // Read through the manager's callback, so a test can change it at any time: false means the
    // skip style, true the next/previous track style.
    bool nextPrev = false;
    std::shared_ptr<FakeMusicSource> music = std::make_shared<FakeMusicSource>();
    std::shared_ptr<FakeVideoSource> video = std::make_shared<FakeVideoSource>();
    std::shared_ptr<FakeArbitratedMusic> arbMusic = std::make_shared<FakeArbitratedMusic>();
    std::shared_ptr<FakeArbitratedVideo> arbVideo = std::make_shared<FakeArbitratedVideo>();
    // Building the arbiter installs the hook on arbVideo that routeToVideo() calls, so that call
    // needs a complete Rig.
    PlaybackArbiter arbiter{arbMusic, arbVideo};
    NowPlayingManager manager{&center, &commands, [this] { return nextPrev; }};

    // Keys go to the video when two things hold: a video is current, and the video was the last
    // source to start. The hook announces that start to the arbiter; setting currentVideo alone
    // would leave the keys with the music.
    void routeToVideo()
    {
        video->video = NowPlayingVideo{"Clip", QString("Chan"), "v9"};
        arbVideo->currentVideo = true;
        arbVideo->hook();
    }
    // Evaluates the claim before it returns: tests read the entry straight afterwards without
    // spin(). Player state that the first evaluation should see must therefore be set before this
    // call.
    void configure()
    {
        manager.configure(music);
        manager.configureYouTubeRouting(video, &arbiter);
    }
};

} // namespace

class TestNowPlayingManager : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin the order of the decision: a video is looked at first, then the music's state,
    // and the track matters last, when the music is not active.
    void decide_data()
    {
        QTest::addColumn<int>("videoKind"); // 0 none, 1 confirmed, 2 loading
        QTest::addColumn<PS>("state");
        QTest::addColumn<bool>("hasTrack");
        QTest::addColumn<Claim>("expected");
        const Claim yield{CK::yieldToPlayer, {}, {}, CPS::paused};
        const Claim release{CK::release, {}, {}, CPS::paused};
        // The music here is paused with a track, which on its own gives a native claim (see "music
        // paused"), so yielding shows that the confirmed video wins.
        QTest::newRow("video confirmed") << 1 << PS::paused << true << yield;
        // Playing music alone would yield. The loading video still takes the claim, with its own
        // title and a playing state.
        QTest::newRow("video loading") << 2 << PS::playing << true << Claim{CK::native, "Clip", "", CPS::playing};
        QTest::newRow("music playing") << 0 << PS::playing << true << yield;
        // There is no track yet, but the state alone is enough to yield.
        QTest::newRow("music loading") << 0 << PS::loading << false << yield;
        QTest::newRow("music buffering") << 0 << PS::buffering << true << yield;
        QTest::newRow("music paused") << 0 << PS::paused << true << Claim{CK::native, "Song", "A, B", CPS::paused};
        // An ended track keeps its entry and is shown as paused, the same claim as in the row
        // above.
        QTest::newRow("music ended") << 0 << PS::ended << true << Claim{CK::native, "Song", "A, B", CPS::paused};
        // With neither active playback nor a track there is nothing to show, so the claim is
        // released.
        QTest::newRow("idle, no track") << 0 << PS::idle << false << release;
        QTest::newRow("error, no track") << 0 << PS::error << false << release;
    }
    void decide()
    {
        QFETCH(int, videoKind);
        QFETCH(PS, state);
        QFETCH(bool, hasTrack);
        QFETCH(Claim, expected);
        std::optional<NowPlayingManager::VideoClaimInput> video;
        // This input and the next differ in the last flag alone, so that flag decides between
        // yielding and a native claim.
        if (videoKind == 1)
            video = NowPlayingManager::VideoClaimInput{"Clip", "", CPS::playing, true};
        if (videoKind == 2)
            video = NowPlayingManager::VideoClaimInput{"Clip", "", CPS::playing, false};
        const auto track = hasTrack ? std::optional(twoArtistTrack()) : std::nullopt;
        QCOMPARE(NowPlayingManager::decideClaim(video, state, track), expected);
    }

    void ownEntryLifecycle()
    {
        Rig rig;
        rig.music->state = PS::paused;
        rig.music->track = twoArtistTrack();
        rig.configure();
        // No spin() is needed here, because configuring has already run an evaluation.
        QVERIFY(rig.manager.isAssertingNativeClaim());
        QCOMPARE(rig.center.info()->title, QString("Song"));
        QCOMPARE(rig.center.info()->artist, QString("A, B"));
        // This identifier marks an entry as the manager's own. The entry that stands while the
        // page plays carries none, which is how the later checks tell the two apart.
        QCOMPARE(rig.center.info()->serviceIdentifier, NowPlayingManager::kServiceIdentifier);
        QCOMPARE(rig.center.playbackState(), NowPlayingPlaybackState::paused);

        // Music plays: the page's entry replaces ours, with the track's details.
        rig.music->state = PS::playing;
        rig.music->onChange();
        rig.music->onChange(); // one evaluation per burst
        spin();
        // Still true because the two onChange() calls led to a single evaluation. A second one
        // would already have found the page's entry and let go, as the explicit update below does.
        QVERIFY(rig.manager.isAssertingNativeClaim());
        QCOMPARE(rig.center.playbackState(), NowPlayingPlaybackState::playing);
        QVERIFY(!rig.center.info()->serviceIdentifier);
        QCOMPARE(rig.center.info()->album, QString("Album"));
        // The next evaluation sees the page's entry and lets go.
        rig.manager.updateNowPlayingClaim();
        QVERIFY(!rig.manager.isAssertingNativeClaim());

        // Stopped with no track: the page's entry goes too.
        rig.music->state = PS::idle;
        // Both steps are needed for a release: an idle player that still had its track would not
        // match the "idle, no track" case of decide().
        rig.music->track.reset();
        rig.manager.updateNowPlayingClaim();
        // The manager no longer asserts a claim at this point, yet a release still clears the
        // entry that was left.
        QVERIFY(!rig.center.info());
        QCOMPARE(rig.center.playbackState(), NowPlayingPlaybackState::stopped);
    }

    // Goes from a paused track straight to nothing, with no playing phase in between, so the
    // release has to remove the manager's own entry. In ownEntryLifecycle() the entry removed at
    // the end is the page's.
    void releaseClearsOwnEntry()
    {
        Rig rig;
        rig.music->state = PS::paused;
        rig.music->track = twoArtistTrack();
        rig.configure();
        rig.music->state = PS::idle;
        rig.music->track.reset();
        rig.manager.updateNowPlayingClaim();
        QVERIFY(!rig.manager.isAssertingNativeClaim());
        QVERIFY(!rig.center.info());
        QCOMPARE(rig.center.playbackState(), NowPlayingPlaybackState::stopped);
    }

    void routedVideoLoading()
    {
        Rig rig;
        rig.routeToVideo();
        // Set before configure(), so the very first evaluation finds a routed video that is still
        // loading and publishes an entry for it.
        rig.video->loading = true;
        rig.configure();
        QCOMPARE(rig.center.info()->title, QString("Clip"));
        QCOMPARE(rig.center.info()->artist, QString("Chan"));
        QCOMPARE(rig.center.info()->videoId, QString("v9"));
        // A loading video is announced as playing, although the fake's playing flag has not been
        // set yet.
        QCOMPARE(rig.center.playbackState(), NowPlayingPlaybackState::playing);
        // The video goes from loading to playing, so the claim moves from native to yielding, and
        // the entry that remains has no service identifier.
        rig.video->loading = false;
        rig.video->playing = true;
        rig.video->onChange();
        spin();
        QVERIFY(!rig.center.info()->serviceIdentifier);
    }

    void secondConfigureSkips()
    {
        Rig rig;
        rig.configure();
        // Capture starts after the first configuration, so the line found below comes from the
        // second call.
        LogCapture log;
        rig.manager.configure(std::make_shared<FakeMusicSource>());
        QVERIFY(log.contains("NowPlayingManager already configured, skipping"));
    }

    void skipCommandsFollowStyle()
    {
        Rig rig;
        rig.configure();
        QVERIFY(rig.commands.isEnabled(RemoteCommand::skipForward));
        // The advertised interval is 15 seconds, the same step that a next or previous command
        // takes in the skip style (see routing_data()).
        QCOMPARE(rig.commands.preferredIntervals(RemoteCommand::skipBackward), QList<double>{15});
        rig.nextPrev = true;
        // Applies the new value of nextPrev to the set of enabled commands: skipping goes off and
        // track changes come on.
        rig.manager.syncMediaControlStyle();
        QVERIFY(!rig.commands.isEnabled(RemoteCommand::skipForward));
        QVERIFY(rig.commands.isEnabled(RemoteCommand::nextTrack));
        // A position command without a position is refused at once, in the dispatch itself. An
        // infinite position, by contrast, is accepted there and dropped later, as a row of
        // routing_data() shows.
        QCOMPARE(rig.commands.dispatch({RemoteCommand::changePlaybackPosition, std::nullopt, std::nullopt}),
                 RemoteCommandStatus::commandFailed);
    }

    // Each row gives the route, the style, whether a track is loaded, and what either player
    // should receive. The columns for both players are compared in every row, so a command that
    // also reaches the wrong player fails the test.
    void routing_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("nextPrev");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<RemoteCommandEvent>("event");
        QTest::addColumn<QStringList>("musicSent");
        QTest::addColumn<QStringList>("videoCalls");
        using RC = RemoteCommand;
        const RemoteCommandEvent next{RC::nextTrack, {}, {}};
        const RemoteCommandEvent prev{RC::previousTrack, {}, {}};
        QTest::newRow("music play") << false << false << true << RemoteCommandEvent{RC::play, {}, {}}
                                    << QStringList{"play"} << QStringList{};
        // In the skip style a next command turns into a relative seek of 15 seconds forward.
        QTest::newRow("music next, skip style") << false << false << true << next << QStringList{"relativeSeek(15)"}
                                                << QStringList{};
        // The seek needs a loaded track, so nothing is sent. The next row shows that the track
        // style still sends "next" without one.
        QTest::newRow("music next, skip style, nothing loaded")
            << false << false << false << next << QStringList{} << QStringList{};
        QTest::newRow("music next, track style, nothing loaded")
            << false << true << false << next << QStringList{"next"} << QStringList{};
        // The opposite translation: in the track style a skip back becomes "previous", and its
        // interval of 30 seconds plays no part.
        QTest::newRow("music skip in track style") << false << true << true
                                                   << RemoteCommandEvent{RC::skipBackward, 30.0, {}}
                                                   << QStringList{"previous"} << QStringList{};
        QTest::newRow("music position") << false << false << true
                                        << RemoteCommandEvent{RC::changePlaybackPosition, {}, 42.0}
                                        << QStringList{"absoluteSeek(42)"} << QStringList{};
        // routing() expects the dispatch itself to succeed, so the infinite value is dropped
        // afterwards and no seek goes out.
        QTest::newRow("music position not finite")
            << false << false << true
            << RemoteCommandEvent{RC::changePlaybackPosition, {}, std::numeric_limits<double>::infinity()}
            << QStringList{} << QStringList{};
        // The video is asked for admission before it is toggled, and the order of the two calls is
        // part of the expectation.
        QTest::newRow("video toggle") << true << false << true << RemoteCommandEvent{RC::togglePlayPause, {}, {}}
                                      << QStringList{} << QStringList{"admit", "playPause"};
        // The video stands at 10 s, and 10 - 15 = -5, so the target is held at 0.
        QTest::newRow("video back at 10 s") << true << false << true << prev << QStringList{} << QStringList{"seek(0)"};
        // The interval in the event counts here: 10 + 5 = 15. The default step of 15 would have
        // given seek(25).
        QTest::newRow("video skip forward") << true << false << true << RemoteCommandEvent{RC::skipForward, 5.0, {}}
                                            << QStringList{} << QStringList{"seek(15)"};
        // Going back in the track style asks for admission first, while the next row expects
        // skipForward with no such call.
        QTest::newRow("video previous, track style") << true << true << true << prev << QStringList{}
                                                     << QStringList{"admit", "skipBack"};
        QTest::newRow("video next, track style") << true << true << true << next << QStringList{}
                                                 << QStringList{"skipForward"};
    }
    void routing()
    {
        QFETCH(bool, video);
        QFETCH(bool, nextPrev);
        QFETCH(bool, loaded);
        QFETCH(RemoteCommandEvent, event);
        QFETCH(QStringList, musicSent);
        QFETCH(QStringList, videoCalls);
        Rig rig;
        if (loaded)
            rig.music->track = twoArtistTrack();
        if (video)
            rig.routeToVideo();
        // The starting point for the relative video seeks in the table.
        rig.video->position = 10;
        rig.configure();
        // Handlers only capture; the style in force when the drain runs decides.
        QCOMPARE(rig.commands.dispatch(event), RemoteCommandStatus::success);
        rig.nextPrev = nextPrev;
        spin();
        QCOMPARE(rig.music->sent, musicSent);
        QCOMPARE(rig.video->calls, videoCalls);
    }

    // A play command routed to a video that refuses it is dropped. It must not fall back to the
    // music, which would start a player the user was not controlling.
    void refusedVideoAdmissionReachesNeither()
    {
        Rig rig;
        rig.routeToVideo();
        rig.video->accepts = false;
        rig.configure();
        rig.commands.dispatch({RemoteCommand::play, {}, {}});
        spin();
        QVERIFY(rig.music->sent.isEmpty());
        QVERIFY(rig.video->calls.isEmpty());
    }

    // Three commands of different kinds arrive before the loop turns. They must come out in the
    // order they were captured, with the seek neither overtaking nor replacing the play and pause
    // before it.
    void burstInOrder()
    {
        Rig rig;
        rig.music->track = twoArtistTrack();
        rig.configure();
        rig.commands.dispatch({RemoteCommand::play, {}, {}});
        rig.commands.dispatch({RemoteCommand::pause, {}, {}});
        rig.commands.dispatch({RemoteCommand::changePlaybackPosition, {}, 7.0});
        QVERIFY(rig.music->sent.isEmpty()); // handlers only capture
        spin();
        QCOMPARE(rig.music->sent, (QStringList{"play", "pause", "absoluteSeek(7)"}));
    }
};

// Creates a QCoreApplication without a GUI, which spin() needs to process events.
QTEST_GUILESS_MAIN(TestNowPlayingManager)
#include "tst_nowplayingmanager.moc"
