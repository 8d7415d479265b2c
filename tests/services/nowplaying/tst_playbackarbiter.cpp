// The playback arbiter on recording players: who gets paused, which intents
// open, and where media keys are routed.

#include "NowPlayingFakes.h"

#include "async/TestSupport.h"
#include "services/nowplaying/PlaybackArbiter.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

void drain()
{
    // The music pause is a posted task; let it run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestPlaybackArbiter : public QObject
{
    Q_OBJECT

private slots:
    void videoStart_data()
    {
        QTest::addColumn<bool>("musicActive");
        QTest::addColumn<QStringList>("musicCalls");
        QTest::addColumn<int>("logLines");
        QTest::newRow("music playing or pending") << true << QStringList{"begin", "pause(1)"} << 1;
        QTest::newRow("music idle") << false << QStringList{"begin"} << 0;
    }
    void videoStart()
    {
        QFETCH(bool, musicActive);
        QFETCH(QStringList, musicCalls);
        QFETCH(int, logLines);
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        music->active = musicActive;
        PlaybackArbiter arbiter(music, video);
        QSignalSpy sourceSpy(&arbiter, &PlaybackArbiter::activeSourceChanged);
        LogCapture log;

        QVERIFY(video->hook);
        video->hook();
        QCOMPARE(arbiter.activeSource(), AppSource::video);
        QCOMPARE(sourceSpy.count(), 1);
        // The intent opens synchronously; the pause follows as its own task.
        QCOMPARE(music->calls, QStringList{"begin"});
        drain();
        QCOMPARE(music->calls, musicCalls);
        QCOMPARE(log.matching("Arbiter: pausing music for video playback").size(), logLines);
        QVERIFY(video->calls.isEmpty());
    }

    void pauseCarriesItsIntent()
    {
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        music->active = true;
        PlaybackArbiter arbiter(music, video);
        video->hook();
        // A newer music request before the pause runs makes it stale.
        music->beginMusicPlaybackIntent();
        drain();
        QCOMPARE(music->calls, (QStringList{"begin", "begin", "pause(1) stale"}));
    }

    // A video's start is announced again once its page plays, and music that
    // only waits to load stays active: each start pauses it, and with no
    // music request in between the pause is told once.
    void repeatedPauseIsToldOnce()
    {
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        music->active = true;
        PlaybackArbiter arbiter(music, video);
        LogCapture log;
        video->hook();
        video->hook();
        drain();
        QCOMPARE(music->calls, (QStringList{"begin", "begin", "pause(1) stale", "pause(2)"}));
        QCOMPARE(log.matching("Arbiter: pausing music for video playback").size(), 1);
        // The music asked for something in between: a new pause, a new line.
        music->beginMusicPlaybackIntent();
        video->hook();
        drain();
        QCOMPARE(log.matching("Arbiter: pausing music for video playback").size(), 2);
    }

    void musicStart_data()
    {
        QTest::addColumn<bool>("videoUsed");
        QTest::addColumn<bool>("videoPlaying");
        QTest::addColumn<QStringList>("videoCalls");
        QTest::addColumn<int>("sourceChanges");
        QTest::newRow("already music") << false << true << QStringList{} << 0;
        QTest::newRow("video paused") << true << false << QStringList{} << 1;
        QTest::newRow("video playing") << true << true << QStringList{"beginIntent", "pause"} << 1;
    }
    void musicStart()
    {
        QFETCH(bool, videoUsed);
        QFETCH(bool, videoPlaying);
        QFETCH(QStringList, videoCalls);
        QFETCH(int, sourceChanges);
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        PlaybackArbiter arbiter(music, video);
        if (videoUsed)
            video->hook();
        drain();
        music->calls.clear();
        video->playing = videoPlaying;
        QSignalSpy sourceSpy(&arbiter, &PlaybackArbiter::activeSourceChanged);
        LogCapture log;

        arbiter.musicDidStartPlaying();
        QCOMPARE(arbiter.activeSource(), AppSource::music);
        QCOMPARE(sourceSpy.count(), sourceChanges);
        QCOMPARE(video->calls, videoCalls);
        QCOMPARE(log.contains("Arbiter: pausing video for music playback"), !videoCalls.isEmpty());
        QVERIFY(music->calls.isEmpty());
    }

    void routing()
    {
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        PlaybackArbiter arbiter(music, video);
        QSignalSpy routeSpy(&arbiter, &PlaybackArbiter::routesMediaKeysToVideoChanged);
        video->setCurrentVideo(true);
        QVERIFY(!arbiter.routesMediaKeysToVideo()); // music was used last

        video->hook();
        QVERIFY(arbiter.routesMediaKeysToVideo());
        // The video closes: keys return to music with the source left at video.
        video->setCurrentVideo(false);
        QVERIFY(!arbiter.routesMediaKeysToVideo());
        QCOMPARE(arbiter.activeSource(), AppSource::video);
        QVERIFY(routeSpy.count() >= 2);
    }

    void hookOutlivesArbiter()
    {
        auto music = std::make_shared<FakeArbitratedMusic>();
        auto video = std::make_shared<FakeArbitratedVideo>();
        {
            PlaybackArbiter arbiter(music, video);
        }
        video->hook();
        QVERIFY(music->calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlaybackArbiter)
#include "tst_playbackarbiter.moc"
