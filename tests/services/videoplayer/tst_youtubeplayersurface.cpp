// The video playback service's surface calls: pop-out, dock, pop-in, an
// inline page going away, and late watch-next data.

#include "VideoPlayerFakes.h"

#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using Location = YouTubePlayerService::SurfaceLocation;

// Drives the playback service through a harness of fakes and checks where the video surface ends
// up after each request. A test starts video "a", asks for a move or reports a page departure,
// then reads back the location, the current video and the flags. The departure rules sit in one
// data table, whose rows set up the state before a single call and name the state after it. Each
// test, and each table row, builds its own Harness, so nothing carries over between them.
Q_DECLARE_METATYPE(tamro::YouTubePlayerService::SurfaceLocation)

class TestYouTubePlayerSurface : public QObject
{
    Q_OBJECT

private slots:
    // With nothing loaded the three requests must be no-ops. The spies are attached before the
    // calls, so a change that was emitted and then undone would still be counted.
    void withoutVideoNothingMoves()
    {
        Harness h;
        QSignalSpy location(h.service.get(), &YouTubePlayerService::surfaceLocationChanged);
        QSignalSpy popIn(h.service.get(), &YouTubePlayerService::popInRequestChanged);
        LogCapture log;
        h.service->popOutToWindow();
        h.service->dockInline();
        h.service->requestPopIn();
        QCOMPARE(h.service->surfaceLocation(), Location::none);
        QCOMPARE(location.count(), 0);
        QCOMPARE(popIn.count(), 0);
        // A refused request must not announce a move in the log, so no info line with this prefix
        // may appear.
        QVERIFY(log.matching(QStringLiteral("YouTubePlayer:"), QtInfoMsg).isEmpty());
    }

    // Walks one video from inline_ to floating and back, with a pop-in request on either side of
    // the pop-out to show that the location decides whether it is taken.
    void popOutDockAndPopIn()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QCOMPARE(h.service->surfaceLocation(), Location::inline_);
        // A pop-in request is for a floating video only.
        h.service->requestPopIn();
        QVERIFY(!h.service->popInRequest());

        LogCapture log;
        h.service->popOutToWindow();
        QCOMPARE(h.service->surfaceLocation(), Location::floating);
        QCOMPARE(log.matching(QStringLiteral("YouTubePlayer: pop out to floating window"), QtInfoMsg).size(), 1);
        h.service->requestPopIn();
        // The request names the floating video. Asking does not move the surface by itself; the
        // move back is the dockInline call below.
        QCOMPARE(h.service->popInRequest()->videoId, QStringLiteral("a"));

        h.service->dockInline();
        QCOMPARE(h.service->surfaceLocation(), Location::inline_);
        QCOMPARE(log.matching(QStringLiteral("YouTubePlayer: dock inline"), QtInfoMsg).size(), 1);
        // Moving the surface never touches the page.
        QVERIFY(!h.controller.calls.contains(QStringLiteral("tearDown")));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
    }

    // The first six columns are the state before the departure, the last four what must hold after
    // it. An empty activeAfter means that no inline video is registered any more.
    void inlineSurfaceWillDisappear_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("pauseInPlace");
        QTest::addColumn<Location>("location");
        QTest::addColumn<bool>("keepsVideo");
        QTest::addColumn<bool>("flagAfter");
        QTest::addColumn<QString>("activeAfter");
        // reported, active, floating, playing, setting, pause in place -> location, keeps video, flag, active
        QTest::newRow("playing, setting on: floats") << "a" << "a" << false << true << true << false
                                                     << Location::floating << true << false << "";
        QTest::newRow("playing, setting off: stops") << "a" << "a" << false << true << false << false
                                                     << Location::none << false << false << "";
        QTest::newRow("paused: stops despite the setting") << "a" << "a" << false << false << true << false
                                                           << Location::none << false << false << "";
        // The pause in place outranks the setting: playing with the setting on would float, as in
        // the first row, yet here the surface stays inline_ and the flag is used up.
        QTest::newRow("paused for the music mode: stays") << "a" << "a" << false << true << true << true
                                                          << Location::inline_ << true << false << "";
        // "b" has taken over the inline place, so the late departure of "a" must leave everything
        // alone, the flag and the active id included.
        QTest::newRow("another page holds it: nothing") << "a" << "b" << false << true << false << true
                                                        << Location::inline_ << true << true << "b";
        QTest::newRow("not the current video: flag cleared") << "x" << "x" << false << true << false << true
                                                             << Location::inline_ << true << false << "";
        QTest::newRow("floating: flag cleared") << "a" << "a" << true << true << false << true
                                                << Location::floating << true << false << "";
    }
    // Builds the row's state in order, makes the one call under test, then compares. Playback
    // comes first because the later steps act on a current video.
    void inlineSurfaceWillDisappear()
    {
        QFETCH(QString, reported);
        QFETCH(QString, active);
        QFETCH(bool, floating);
        QFETCH(bool, playing);
        QFETCH(bool, setting);
        QFETCH(bool, pauseInPlace);
        QFETCH(Location, location);
        QFETCH(bool, keepsVideo);
        QFETCH(bool, flagAfter);
        QFETCH(QString, activeAfter);

        Harness h;
        h.popOutOnNavigateAway = setting;
        h.playAndReport(QStringLiteral("a"));
        if (!playing)
            h.service->updatePlaybackState(report(QStringLiteral("a"), false, 10));
        if (pauseInPlace)
            h.service->prepareForSourceSwitch();
        // Confirms the starting flag, so that a false flagAfter proves the departure cleared it
        // and not that it was never set.
        QCOMPARE(h.service->pauseInPlaceOnDisappear(), pauseInPlace);
        if (floating)
            h.service->popOutToWindow();
        h.service->setActiveInlineVideoId(active);

        h.service->inlineSurfaceWillDisappear(reported);
        QCOMPARE(h.service->surfaceLocation(), location);
        QCOMPARE(h.service->currentVideo().has_value(), keepsVideo);
        QCOMPARE(h.service->pauseInPlaceOnDisappear(), flagAfter);
        QCOMPARE(h.service->activeInlineVideoId().value_or(QString()), activeAfter);
    }

    // After a pause in place the next departure is an ordinary one.
    void pauseInPlaceServesOnce()
    {
        Harness h;
        // With the setting off, an ordinary departure stops the video, which makes the second one
        // below easy to tell from the first.
        h.popOutOnNavigateAway = false;
        h.playAndReport(QStringLiteral("a"));
        h.service->prepareForSourceSwitch();
        h.service->setActiveInlineVideoId(QStringLiteral("a"));
        h.service->inlineSurfaceWillDisappear(QStringLiteral("a"));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
        // The first departure cleared the active id, so it must be registered again or the second
        // report would not match it.
        h.service->setActiveInlineVideoId(QStringLiteral("a"));
        h.service->inlineSurfaceWillDisappear(QStringLiteral("a"));
        QVERIFY(!h.service->currentVideo());
        QCOMPARE(h.service->surfaceLocation(), Location::none);
    }

    void loadedDataOnlyForTheCurrentVideo()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        WatchNextData data;
        data.related = {video(QStringLiteral("r1")), video(QStringLiteral("r2"))};
        YouTubeChapter intro;
        intro.title = QStringLiteral("Intro");
        data.chapters = {intro};

        // The data belongs to "old" while "a" plays, so a late answer for an earlier page must not
        // fill the lists.
        YouTubeWatchPlaybackLifecycle::synchronizeLoadedData(QStringLiteral("old"), *h.service, data);
        QVERIFY(h.service->upNext().isEmpty());
        QVERIFY(h.service->chapters().isEmpty());

        YouTubeWatchPlaybackLifecycle::synchronizeLoadedData(QStringLiteral("a"), *h.service, data);
        QCOMPARE(h.service->upNext().size(), 2);
        QCOMPARE(h.service->chapters().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestYouTubePlayerSurface)
#include "tst_youtubeplayersurface.moc"
