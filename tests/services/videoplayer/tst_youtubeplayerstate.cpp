// The video playback service: reading page reports, the load path, applying
// page state, and intents and transport.

#include "VideoPlayerFakes.h"

#include "models/JsonValue.h"
#include "support/LogCapture.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;
using Update = YouTubePlayerService::PlaybackUpdate;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Update withOccurrence(Update u, quint64 document, quint64 media)
{
    u.playbackOccurrence = YouTubePlaybackOccurrence{document, media};
    return u;
}

} // namespace

class TestYouTubePlayerState : public QObject
{
    Q_OBJECT

private slots:
    // --- Reading a report ---
    void readUpdate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Update>("expected");

        QTest::newRow("empty object takes every default") << QByteArray("{}") << Update{};

        Update full;
        full.isPlaying = true;
        full.progress = 12.5;
        full.duration = 300;
        full.hasReadyMedia = true;
        full.hasMediaError = true;
        full.videoId = QStringLiteral("abc");
        full.boundVideoId = QStringLiteral("abc");
        full.title = QStringLiteral("A title");
        full.isAd = true;
        full.isLive = true;
        full.didApplyPendingSeek = true;
        full.didFailPendingSeek = true;
        full.pendingSeekTarget = 42.5;
        full.pendingSeekVideoId = QStringLiteral("abc");
        full.pendingSeekAttempt = 3;
        full.nativePausePending = true;
        full.eventIssuedAtMilliseconds = 1700000000123.5;
        full.playbackOccurrence = YouTubePlaybackOccurrence{4, 9};
        QTest::newRow("every key")
            << QByteArray(R"({"isPlaying":true,"progress":12.5,"duration":300,"hasReadyMedia":true,)"
                          R"("hasMediaError":true,"videoId":"abc","boundVideoId":"abc","title":"A title",)"
                          R"("isAd":true,"isLive":true,"pendingSeekApplied":true,"pendingSeekFailed":true,)"
                          R"("pendingSeekTarget":42.5,"pendingSeekVideoId":"abc","pendingSeekAttempt":3,)"
                          R"("nativePausePending":true,"eventIssuedAtMilliseconds":1700000000123.5,)"
                          R"("mediaGeneration":9})")
            << full;

        QTest::newRow("media generation 0 gives no occurrence") << QByteArray(R"({"mediaGeneration":0})") << Update{};
        QTest::newRow("media generation as text gives no occurrence")
            << QByteArray(R"({"mediaGeneration":"9"})") << Update{};

        Update empties;
        empties.title = QString();
        QTest::newRow("empty ids become none, an empty title stays")
            << QByteArray(R"({"videoId":"","boundVideoId":"","pendingSeekVideoId":"","title":""})") << empties;

        QTest::newRow("attempt 1.5") << QByteArray(R"({"pendingSeekAttempt":1.5})") << Update{};
        QTest::newRow("attempt -1") << QByteArray(R"({"pendingSeekAttempt":-1})") << Update{};
        QTest::newRow("attempt true") << QByteArray(R"({"pendingSeekAttempt":true})") << Update{};
        Update seven;
        seven.pendingSeekAttempt = 7;
        QTest::newRow("attempt 7.0") << QByteArray(R"({"pendingSeekAttempt":7.0})") << seven;

        QTest::newRow("values of another type take the default")
            << QByteArray(R"({"isPlaying":1,"progress":"3","hasReadyMedia":"true","videoId":5,"title":null,)"
                          R"("pendingSeekTarget":"1","eventIssuedAtMilliseconds":false})")
            << Update{};
    }
    void readUpdate()
    {
        QFETCH(QByteArray, json);
        QFETCH(Update, expected);
        const JsonDocument document = JsonDocument::parse(json);
        QVERIFY(document.isValid());
        const Update actual = Update::read(document.root(), 4);
        QCOMPARE(actual.isPlaying, expected.isPlaying);
        QCOMPARE(actual.progress, expected.progress);
        QCOMPARE(actual.videoId, expected.videoId);
        QCOMPARE(actual.boundVideoId, expected.boundVideoId);
        QCOMPARE(actual.title, expected.title);
        QCOMPARE(actual.pendingSeekVideoId, expected.pendingSeekVideoId);
        QCOMPARE(actual.pendingSeekAttempt, expected.pendingSeekAttempt);
        QCOMPARE(actual.playbackOccurrence, expected.playbackOccurrence);
        QVERIFY(actual == expected);
    }

    void occurrenceOrder()
    {
        const YouTubePlaybackOccurrence early{4, 2}, mid{4, 9}, late{5, 1};
        QVERIFY(mid > early);
        QVERIFY(mid < late);
        QVERIFY(early < late);
        QVERIFY(mid == (YouTubePlaybackOccurrence{4, 9}));
    }

    // --- The load path ---
    void playStart_data()
    {
        QTest::addColumn<std::optional<double>>("startAt");
        QTest::addColumn<bool>("alreadyShown");
        QTest::addColumn<QString>("load");
        QTest::addColumn<std::optional<double>>("startTarget");
        QTest::newRow("no start") << std::optional<double>() << false << "loadVideo(a)" << std::optional<double>();
        QTest::newRow("0 is a start") << std::optional<double>(0) << false << "reloadVideo(a,0)"
                                      << std::optional<double>(0);
        QTest::newRow("42") << std::optional<double>(42) << false << "reloadVideo(a,42)" << std::optional<double>(42);
        QTest::newRow("-5") << std::optional<double>(-5) << false << "loadVideo(a)" << std::optional<double>();
        QTest::newRow("NaN") << std::optional<double>(kNaN) << false << "loadVideo(a)" << std::optional<double>();
        QTest::newRow("infinity") << std::optional<double>(kInf) << false << "loadVideo(a)" << std::optional<double>();
        QTest::newRow("video already shown reloads from the start")
            << std::optional<double>() << true << "reloadVideo(a,none)" << std::optional<double>();
        QTest::newRow("video already shown with a start")
            << std::optional<double>(30) << true << "reloadVideo(a,30)" << std::optional<double>(30);
    }
    void playStart()
    {
        QFETCH(std::optional<double>, startAt);
        QFETCH(bool, alreadyShown);
        QFETCH(QString, load);
        QFETCH(std::optional<double>, startTarget);
        Harness h;
        if (alreadyShown)
            h.controller.shownVideoId = QStringLiteral("a");
        h.service->play(video(QStringLiteral("a")), false, startAt);
        QCOMPARE(h.controller.calls, (QStringList{QStringLiteral("getWebView(signedIn)"), load}));
        QCOMPARE(h.access().pendingExplicitStart(), startTarget);
        QVERIFY(h.service->isPlaybackLoading());
        QCOMPARE(h.service->surfaceLocation(), YouTubePlayerService::SurfaceLocation::inline_);
    }

    void playSameVideoAgain()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->setUpNext({video(QStringLiteral("b"))});
        h.client.autoRelease = true;
        runSync(h.service->setRating(YouTubeRating::like));
        QCOMPARE(h.service->currentRating(), YouTubeRating::like);
        h.controller.calls.clear();
        const int activity = h.service->watchActivityGeneration();
        h.service->play(video(QStringLiteral("a")));
        QVERIFY(h.service->history().isEmpty());
        QVERIFY(h.service->upNext().isEmpty());
        QCOMPARE(h.service->currentRating(), YouTubeRating::none);
        QCOMPARE(h.service->watchActivityGeneration(), activity + 1);
        QCOMPARE(h.controller.calls.last(), QStringLiteral("reloadVideo(a,none)"));
    }

    void startHookSeesOldVideo()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        h.service->play(video(QStringLiteral("b")));
        QCOMPARE(h.willStart, (QStringList{QStringLiteral("none"), QStringLiteral("a")}));
        QCOMPARE(h.service->history().size(), 1);
        QCOMPARE(h.service->history().first().videoId, QStringLiteral("a"));
    }

    void counters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("conclusions");
        QTest::addColumn<int>("activities");
        QTest::newRow("play at 0") << "play" << 0.0 << 0 << 1;
        QTest::newRow("play after progress") << "play" << 20.0 << 0 << 1;
        QTest::newRow("advance at 0") << "advance" << 0.0 << 1 << 1;
        QTest::newRow("advance after progress") << "advance" << 20.0 << 1 << 1;
        QTest::newRow("drift after progress") << "drift" << 20.0 << 1 << 1;
        QTest::newRow("end after progress") << "end" << 20.0 << 1 << 1;
        QTest::newRow("stop at 0") << "stop" << 0.0 << 0 << 0;
        QTest::newRow("stop after progress") << "stop" << 20.0 << 1 << 1;
        QTest::newRow("stop after the end") << "end+stop" << 20.0 << 0 << 0;
    }
    void counters()
    {
        QFETCH(QString, action);
        QFETCH(double, progress);
        QFETCH(int, conclusions);
        QFETCH(int, activities);
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        if (progress > 0)
            h.service->updatePlaybackState(report(QStringLiteral("a"), true, progress));
        if (action == u"end+stop")
            h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, false);
        const int conclusion0 = h.service->watchConclusionGeneration();
        const int activity0 = h.service->watchActivityGeneration();
        QSignalSpy conclusionSpy(h.service.get(), &YouTubePlayerService::watchConclusionGenerationChanged);
        if (action == u"play") {
            h.service->play(video(QStringLiteral("b")));
        } else if (action == u"advance") {
            h.service->setUpNext({video(QStringLiteral("b"))});
            runSync(h.service->skipForward(h.service->youtubePlaybackIntentGeneration()));
        } else if (action == u"drift") {
            h.service->updatePlaybackState(report(QStringLiteral("b"), true, 1));
            QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        } else if (action == u"end") {
            QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, false));
        } else {
            h.service->stop();
        }
        QCOMPARE(h.service->watchConclusionGeneration() - conclusion0, conclusions);
        QCOMPARE(h.service->watchActivityGeneration() - activity0, activities);
        QCOMPARE(conclusionSpy.count(), conclusions);
    }

    void stopKeepsVolumeAndClearsLists()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->play(video(QStringLiteral("b")));
        h.service->setUpNext({video(QStringLiteral("c"))});
        h.service->setVolume(0.4);
        h.service->stop();
        QVERIFY(h.service->history().isEmpty());
        QVERIFY(h.service->upNext().isEmpty());
        QVERIFY(!h.service->currentVideo());
        QCOMPARE(h.service->volume(), 0.4);
        QCOMPARE(h.service->surfaceLocation(), YouTubePlayerService::SurfaceLocation::none);
        QCOMPARE(h.controller.calls.last(), QStringLiteral("tearDown"));
    }

    void prepareForSourceSwitch_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("pausesInPlace");
        QTest::addColumn<bool>("pauseScript");
        QTest::newRow("no video") << "none" << false << false;
        QTest::newRow("stopped video") << "stopped" << false << false;
        QTest::newRow("inline playing") << "playing" << true << true;
        QTest::newRow("inline paused") << "paused" << true << false;
    }
    void prepareForSourceSwitch()
    {
        QFETCH(QString, state);
        QFETCH(bool, pausesInPlace);
        QFETCH(bool, pauseScript);
        Harness h;
        if (state != u"none")
            h.playAndReport(QStringLiteral("a"));
        if (state == u"paused")
            h.service->performPause();
        if (state == u"stopped")
            h.service->stop();
        h.controller.calls.clear();
        const quint64 generation = h.service->youtubePlaybackIntentGeneration();
        h.service->prepareForSourceSwitch();
        QCOMPARE(h.service->pauseInPlaceOnDisappear(), pausesInPlace);
        QCOMPARE(h.controller.scripts().contains(QStringLiteral("script:pause")), pauseScript);
        QCOMPARE(h.service->youtubePlaybackIntentGeneration() > generation, pauseScript);
        if (pauseScript)
            QVERIFY(h.access().explicitPause());
    }

    void twoPlaysOnlySecondTimeoutActs()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        h.advance(10);
        h.service->play(video(QStringLiteral("b")));
        h.advance(6);
        QVERIFY(h.service->isPlaybackLoading());
        QVERIFY(!h.controller.calls.contains(QStringLiteral("cancelPendingLoad")));
        h.advance(9);
        QVERIFY(!h.service->isPlaybackLoading());
        QCOMPARE(h.controller.calls.count(QStringLiteral("cancelPendingLoad")), 1);
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId(), std::optional<QString>(QStringLiteral("b")));
    }

    void timeoutDefers_data()
    {
        QTest::addColumn<bool>("pendingLoad");
        QTest::newRow("the web view defers") << true;
        QTest::newRow("no pending load: the service defers") << false;
    }
    void timeoutDefers()
    {
        QFETCH(bool, pendingLoad);
        Harness h;
        h.service->play(video(QStringLiteral("a")), false, 42.0);
        h.controller.pendingLoad = pendingLoad;
        h.advance(14.9);
        QVERIFY(h.service->isPlaybackLoading());
        h.advance(0.2);
        QVERIFY(!h.service->isPlaybackLoading());
        QVERIFY(!h.service->isPlaying());
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(42));
        QVERIFY(h.access().explicitPause());
    }

    void timeoutAfterReadyMediaDoesNothing()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QVERIFY(!h.service->isPlaybackLoading());
        h.advance(30);
        QVERIFY(!h.controller.calls.contains(QStringLiteral("cancelPendingLoad")));
        QVERIFY(!h.service->pendingPausedIdentityReloadVideoId());
    }

    void withoutControllerNothingIsLoaded()
    {
        Harness h(false);
        QSignalSpy playing(h.service.get(), &YouTubePlayerService::isPlayingChanged);
        QSignalSpy loading(h.service.get(), &YouTubePlayerService::isPlaybackLoadingChanged);
        QTest::ignoreMessage(QtWarningMsg, "YouTubePlayer: video playback is unavailable");
        h.service->play(video(QStringLiteral("a")));
        // Nothing is claimed: no start hook (which pauses music), no video
        // for Now Playing or the arbiter, no loading spinner.
        QVERIFY(h.willStart.isEmpty());
        QVERIFY(!h.service->currentVideo());
        QVERIFY(!h.service->isPlaybackLoading());
        QCOMPARE(playing.count() + loading.count(), 0);
        h.service->performPause();
        h.service->seek(20);
        h.service->stop();
        QVERIFY(h.controller.calls.isEmpty());
    }

    // --- Applying page state ---
    void occurrenceAdmission_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<std::optional<YouTubePlaybackOccurrence>>("occurrence");
        QTest::addColumn<bool>("applied");
        using O = std::optional<YouTubePlaybackOccurrence>;
        QTest::newRow("same as the ended one") << "ended" << O({4, 5}) << false;
        QTest::newRow("older than the ended one") << "ended" << O({3, 9}) << false;
        QTest::newRow("newer media after the end") << "ended" << O({4, 6}) << true;
        QTest::newRow("newer document after the end") << "ended" << O({5, 1}) << true;
        QTest::newRow("older than the current one") << "current" << O({4, 4}) << false;
        QTest::newRow("same as the current one") << "current" << O({4, 5}) << true;
        QTest::newRow("no occurrence after the end") << "ended" << O() << true;
    }
    void occurrenceAdmission()
    {
        QFETCH(QString, setup);
        QFETCH(std::optional<YouTubePlaybackOccurrence>, occurrence);
        QFETCH(bool, applied);
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        h.service->updatePlaybackState(withOccurrence(report(QStringLiteral("a"), true, 10), 4, 5));
        if (setup == u"ended")
            QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), YouTubePlaybackOccurrence{4, 5}, std::nullopt,
                                                false));
        Update u = report(QStringLiteral("a"), false, 77);
        u.playbackOccurrence = occurrence;
        h.service->updatePlaybackState(u);
        QCOMPARE(h.service->progress() == 77, applied);
    }

    void explicitPauseReassertedPerReport()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->performPause();
        QCOMPARE(h.controller.scripts(), QStringList{QStringLiteral("script:pause")});
        QSignalSpy playing(h.service.get(), &YouTubePlayerService::isPlayingChanged);
        for (int i = 0; i < 3; ++i)
            h.service->updatePlaybackState(report(QStringLiteral("a"), true, 11 + i));
        QVERIFY(!h.service->isPlaying());
        QCOMPARE(playing.count(), 0);
        QCOMPARE(h.controller.scripts().size(), 4);
        // A paused report asks nothing of the page.
        h.service->updatePlaybackState(report(QStringLiteral("a"), false, 20));
        QCOMPARE(h.controller.scripts().size(), 4);
        // With no video the re-assertion still reaches the page.
        h.service->stop();
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 1));
        QCOMPARE(h.controller.scripts().size(), 5);
    }

    void resumeConfirmation_data()
    {
        QTest::addColumn<double>("eventAt");
        QTest::addColumn<bool>("nativePausePending");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("999 before the resume") << 999.0 << false << false;
        QTest::newRow("1000 at the resume") << 1000.0 << false << true;
        QTest::newRow("1001 after") << 1001.0 << false << true;
        QTest::newRow("native pause still pending") << 1001.0 << true << false;
    }
    void resumeConfirmation()
    {
        QFETCH(double, eventAt);
        QFETCH(bool, nativePausePending);
        QFETCH(bool, confirmed);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->performPause();
        h.service->performResume(1000.0);
        QVERIFY(h.access().awaitingResume());
        Update u = report(QStringLiteral("a"), true, 12);
        u.eventIssuedAtMilliseconds = eventAt;
        u.nativePausePending = nativePausePending;
        h.service->updatePlaybackState(u);
        QCOMPARE(h.access().awaitingResume(), !confirmed);
        QVERIFY(h.service->isPlaying());
    }

    void userSeekAcknowledgement_data()
    {
        QTest::addColumn<double>("reported");
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("42.0004") << 42.0004 << "a" << true << true;
        QTest::newRow("41.9996") << 41.9996 << "a" << true << true;
        QTest::newRow("42.002") << 42.002 << "a" << true << false;
        QTest::newRow("another video") << 42.0 << "b" << true << false;
        QTest::newRow("not applied") << 42.0 << "a" << false << false;
    }
    void userSeekAcknowledgement()
    {
        QFETCH(double, reported);
        QFETCH(QString, videoId);
        QFETCH(bool, applied);
        QFETCH(bool, acknowledged);
        Harness h;
        h.playAndReport(QStringLiteral("a"), 10, 0);
        h.service->seek(42.0);
        QCOMPARE(h.access().pendingUserSeek(), std::optional<double>(42.0));
        Update u = report(QStringLiteral("a"), true, 42, 0);
        u.didApplyPendingSeek = applied;
        u.pendingSeekTarget = reported;
        u.pendingSeekVideoId = videoId;
        h.service->updatePlaybackState(u);
        QCOMPARE(!h.access().pendingUserSeek().has_value(), acknowledged);
    }

    void pageOwnPauseBecomesIntent_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("turnsPaused");
        QTest::newRow("nothing pending") << "" << true;
        QTest::newRow("an ad") << "ad" << false;
        QTest::newRow("media not ready") << "unready" << false;
        QTest::newRow("resume awaiting confirmation") << "resume" << false;
        QTest::newRow("loading") << "loading" << false;
    }
    void pageOwnPauseBecomesIntent()
    {
        QFETCH(QString, condition);
        QFETCH(bool, turnsPaused);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QVERIFY(h.access().desiresPlaying());
        if (condition == u"resume")
            h.service->performResume(std::nullopt);
        if (condition == u"loading")
            h.service->reloadCurrentVideoForIdentitySwitch();
        Update u = report(QStringLiteral("a"), false, 15);
        u.isAd = condition == u"ad";
        u.hasReadyMedia = condition != u"unready";
        h.service->updatePlaybackState(u);
        QCOMPARE(!h.access().desiresPlaying(), turnsPaused);
    }

    void autoplayTransitionFollowedOnceBound()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, false));
        Update ad = report(QStringLiteral("a"), true, 0);
        ad.isAd = true;
        h.service->updatePlaybackState(ad);
        QVERIFY(h.access().autoplayTransitionPending());
        // Another id without ready media: not followed yet.
        Update unbound;
        unbound.isPlaying = true;
        unbound.videoId = QStringLiteral("b");
        h.service->updatePlaybackState(unbound);
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
        const int activity = h.service->watchActivityGeneration();
        h.service->updatePlaybackState(report(QStringLiteral("b"), true, 2));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QVERIFY(!h.access().autoplayTransitionPending());
        QCOMPARE(h.service->watchActivityGeneration(), activity + 1);
        QVERIFY(!h.service->isPlaybackLoading());
        QCOMPARE(h.controller.calls.last(), QStringLiteral("setCurrentVideoId(b)"));
        QCOMPARE(h.service->currentVideo()->channelName, std::optional<QString>(QStringLiteral("Channel")));
        QVERIFY(h.service->history().isEmpty());
    }

    void autoplayTransitionEndedByReplay()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, false));
        Update unready;
        unready.videoId = QStringLiteral("a");
        h.service->updatePlaybackState(unready);
        QVERIFY(h.access().autoplayTransitionPending());
        QVERIFY(h.service->currentWatchConcluded());
        // The user plays it again; the page replays the same video.
        h.service->performResume(std::nullopt);
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 1));
        QVERIFY(!h.service->currentWatchConcluded());
        QVERIFY(!h.access().autoplayTransitionPending());
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
    }

    void unboundDriftStartsLoading_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("loading");
        QTest::newRow("bound with ready media") << true << false;
        QTest::newRow("unbound") << false << true;
    }
    void unboundDriftStartsLoading()
    {
        QFETCH(bool, bound);
        QFETCH(bool, loading);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        Update u = report(QStringLiteral("b"), true, 3);
        if (!bound)
            u.boundVideoId.reset(), u.hasReadyMedia = false;
        h.service->updatePlaybackState(u);
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.service->isPlaybackLoading(), loading);
        QCOMPARE(h.service->lastNonAdContentVideoId() == std::optional<QString>(QStringLiteral("b")), bound);
    }

    void mediaErrorParksCurrentContentOnly_data()
    {
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<bool>("isAd");
        QTest::addColumn<bool>("parks");
        QTest::newRow("current video") << "a" << false << true;
        QTest::newRow("an ad") << "a" << true << false;
        QTest::newRow("another video") << "b" << false << false;
    }
    void mediaErrorParksCurrentContentOnly()
    {
        QFETCH(QString, videoId);
        QFETCH(bool, isAd);
        QFETCH(bool, parks);
        Harness h;
        h.playAndReport(QStringLiteral("a"), 50);
        Update u;
        u.hasMediaError = true;
        u.isAd = isAd;
        u.videoId = videoId;
        u.boundVideoId = QStringLiteral("a");
        u.progress = 50;
        h.service->updatePlaybackState(u);
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId().has_value(), parks);
        if (parks)
            QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(50));
    }

    void liveReportTurnsVideoLive()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        Update u = report(QStringLiteral("a"), true, 5);
        u.isLive = true;
        h.service->updatePlaybackState(u);
        QVERIFY(h.service->currentVideo()->isLive);
        QVERIFY(h.service->currentMediaIsLive());
        // Never turned off by a later report.
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 6));
        QVERIFY(h.service->currentVideo()->isLive);
        QVERIFY(h.service->currentMediaIsLive());
    }

    // --- Intents and transport ---
    void remoteAdmission_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("4999 ms ahead") << "" << 4999.0 << true;
        QTest::newRow("5000 ms ahead") << "" << 5000.0 << true;
        QTest::newRow("beyond 5000 ms") << "" << 5001.0 << false;
        QTest::newRow("NaN") << "" << kNaN << false;
        QTest::newRow("infinity") << "" << kInf << false;
        QTest::newRow("tie with an app intent") << "" << 0.0 << false;
        QTest::newRow("earlier than the intent") << "" << -1.0 << false;
        QTest::newRow("tie with a claimed remote command") << "remote" << 0.0 << true;
        QTest::newRow("earlier than a claimed remote command") << "remote" << -1.0 << false;
    }
    void remoteAdmission()
    {
        QFETCH(QString, setup);
        QFETCH(double, offset);
        QFETCH(bool, admitted);
        Harness h;
        const double now = h.clock.wallMilliseconds();
        h.service->beginYouTubePlaybackIntent(std::nullopt);
        QCOMPARE(h.service->youtubePlaybackIntentIssuedAtMilliseconds(), now);
        if (setup == u"remote") {
            QVERIFY(h.service->acceptsYouTubeRemoteCommand(now + 1));
            h.service->claimYouTubeRemoteCommandIntent(now + 1);
            offset += 1;
        }
        QCOMPARE(h.service->acceptsYouTubeRemoteCommand(now + offset), admitted);
    }

    void remoteClaimsWithOneStampBothAct()
    {
        Harness h;
        const double t = h.clock.wallMilliseconds() + 10;
        const quint64 g = h.service->youtubePlaybackIntentGeneration();
        QVERIFY(h.service->acceptsYouTubeRemoteCommand(t));
        h.service->claimYouTubeRemoteCommandIntent(t);
        QVERIFY(h.service->acceptsYouTubeRemoteCommand(t));
        h.service->claimYouTubeRemoteCommandIntent(t);
        QCOMPARE(h.service->youtubePlaybackIntentGeneration(), g + 2);
        QCOMPARE(h.service->youtubeRemoteCommandIntentIssuedAtMilliseconds(), std::optional<double>(t));
    }

    void intentClock_data()
    {
        QTest::addColumn<double>("storedAhead");
        QTest::addColumn<double>("expectedAhead");
        QTest::newRow("stored 10 s ahead: now") << 10000.0 << 0.0;
        QTest::newRow("stored 3 s ahead: kept") << 3000.0 << 3000.0;
        QTest::newRow("stored 5 s ahead: kept") << 5000.0 << 5000.0;
        QTest::newRow("stored in the past: now") << -3000.0 << 0.0;
    }
    void intentClock()
    {
        QFETCH(double, storedAhead);
        QFETCH(double, expectedAhead);
        Harness h;
        const double now = h.clock.wallMilliseconds();
        h.service->claimYouTubeRemoteCommandIntent(now + storedAhead);
        const quint64 g = h.service->youtubePlaybackIntentGeneration();
        QCOMPARE(h.service->beginYouTubePlaybackIntent(std::nullopt), g + 1);
        QCOMPARE(h.service->youtubePlaybackIntentIssuedAtMilliseconds(), now + expectedAhead);
        QVERIFY(!h.service->youtubeRemoteCommandIntentIssuedAtMilliseconds());
    }

    void explicitIntentTimes_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("opens");
        QTest::newRow("earlier than the stored time") << -1.0 << false;
        QTest::newRow("equal to it") << 0.0 << true;
        QTest::newRow("later") << 100.0 << true;
        QTest::newRow("beyond the tolerance") << 6000.0 << false;
        QTest::newRow("NaN") << kNaN << false;
    }
    void explicitIntentTimes()
    {
        QFETCH(double, offset);
        QFETCH(bool, opens);
        Harness h;
        const double t = h.clock.wallMilliseconds() - 500;
        h.service->claimYouTubeRemoteCommandIntent(t);
        const quint64 g = h.service->youtubePlaybackIntentGeneration();
        QCOMPARE(h.service->beginYouTubePlaybackIntent(t + offset), opens ? g + 1 : g);
        QCOMPARE(h.service->youtubeRemoteCommandIntentIssuedAtMilliseconds().has_value(), !opens);
        QCOMPARE(h.service->youtubePlaybackIntentIssuedAtMilliseconds(), opens ? t + offset : t);
    }

    void skipAnswerAfterNewIntentDropped_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("advances");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a new intent") << "intent" << false;
        QTest::newRow("another video") << "play" << false;
    }
    void skipAnswerAfterNewIntentDropped()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, advances);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.client.watchNext.related = {video(QStringLiteral("s"), true), video(QStringLiteral("r"))};
        const quint64 g = h.service->beginYouTubePlaybackIntent(std::nullopt);
        const auto skip = spawn(h.service->skipForward(g));
        h.settle();
        QCOMPARE(h.client.calls, QStringList{QStringLiteral("getWatchNext(a)")});
        if (meanwhile == u"intent")
            h.service->beginYouTubePlaybackIntent(std::nullopt);
        if (meanwhile == u"play")
            h.service->play(video(QStringLiteral("c")));
        h.client.releaseAll();
        h.settle();
        QVERIFY(skip.isFinished());
        QCOMPARE(h.service->currentVideo()->videoId == u"r", advances);
        QCOMPARE(h.controller.calls.contains(QStringLiteral("loadVideo(r)")), advances);
    }

    void skipForwardAllShortsDoesNothing()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.client.autoRelease = true;
        h.client.watchNext.related = {video(QStringLiteral("s1"), true), video(QStringLiteral("s2"), true)};
        runSync(h.service->skipForward(h.service->youtubePlaybackIntentGeneration()));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
    }

    void pauseDuringPendingLoad()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")), false, 30.0);
        h.controller.calls.clear();
        h.service->performPause();
        QCOMPARE(h.controller.calls,
                 (QStringList{QStringLiteral("cancelPendingLoad"), QStringLiteral("script:pause")}));
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(30));
        QVERIFY(!h.service->isPlaybackLoading());
        QVERIFY(h.access().explicitPause());
        QVERIFY(!h.access().desiresPlaying());
        // The next play reloads at the parked position.
        h.service->performResume(std::nullopt);
        QCOMPARE(h.controller.calls.last(), QStringLiteral("reloadVideo(a,30)"));
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("playing: pause") << "playing" << "pause";
        QTest::newRow("paused: resume") << "paused" << "resume";
        QTest::newRow("awaiting a resume confirmation: pause") << "awaiting" << "pause";
        QTest::newRow("wanted playing, paused media seen: resume") << "pausedMedia" << "resume";
    }
    void toggle()
    {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        if (state == u"paused")
            h.service->performPause();
        if (state == u"awaiting")
            h.service->performPause(), h.service->performResume(std::nullopt);
        if (state == u"pausedMedia") {
            h.service->performResume(std::nullopt);
            Update u = report(QStringLiteral("a"), true, 11);
            h.service->updatePlaybackState(u);
            Update paused = report(QStringLiteral("a"), false, 11);
            h.service->updatePlaybackState(paused);
            QVERIFY(h.access().observedPausedMedia());
        }
        h.controller.calls.clear();
        h.service->performPlayPause(std::nullopt);
        QCOMPARE(h.controller.scripts().last(), QStringLiteral("script:") + expected);
    }

    void skipBackward()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->skipBackwardWithoutBeginningIntent();
        QCOMPARE(h.controller.calls.last(), QStringLiteral("seekWithRecovery(0)"));
        h.service->play(video(QStringLiteral("b")));
        h.service->skipBackwardWithoutBeginningIntent();
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
        QVERIFY(h.service->history().isEmpty());
        QCOMPARE(h.controller.calls.last(), QStringLiteral("loadVideo(a)"));
    }

    void volume()
    {
        Harness h;
        QSignalSpy spy(h.service.get(), &YouTubePlayerService::volumeChanged);
        h.service->setVolume(1.0);
        h.service->setVolume(kNaN);
        h.service->setVolume(kInf);
        QVERIFY(h.controller.calls.isEmpty());
        QCOMPARE(spy.count(), 0);
        h.service->setVolume(1.5);
        h.service->setVolume(1.5);
        QCOMPARE(h.controller.calls, QStringList{QStringLiteral("setVolume(1.5)")});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(h.service->volume(), 1.5);
    }
};

QTEST_GUILESS_MAIN(TestYouTubePlayerState)
#include "tst_youtubeplayerstate.moc"
