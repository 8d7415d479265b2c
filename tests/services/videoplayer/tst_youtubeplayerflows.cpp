// The video playback service: video end and advance, seeking, identity
// reloads, companions, seeded interleavings and a recorded watch-next answer.

#include "VideoPlayerFakes.h"

#include "models/JsonValue.h"
#include "services/api/video/WatchNextParser.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using Update = YouTubePlayerService::PlaybackUpdate;

// Each test drives the service through a Harness. The fake controller logs page commands in order,
// the fake client logs requests and holds their answers until releaseAll() unless autoRelease is
// set, and time moves only through the test's own clock. Tests often clear the controller's log
// after the setup so that an exact list comparison covers just the action under test.
class TestYouTubePlayerFlows : public QObject
{
    Q_OBJECT

private slots:
    // --- Video end and advance ---
    void secondEndOfOccurrenceRefused()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        QStringList ended;
        h.service->setOnVideoEnded([&](const std::optional<QString> &id) { ended << id.value_or(u"none"_qs); });
        // The same pair is sent twice, so the second end must be refused as a duplicate. It raises
        // neither the callback nor a second conclusion. Changing only the second number, to {3,
        // 2}, is enough for a new end to be accepted, even though no playing report came in
        // between.
        const YouTubePlaybackOccurrence occurrence{3, 1};
        LogCapture log;
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), occurrence, std::nullopt, false));
        QVERIFY(!h.service->handleVideoEnded(QStringLiteral("a"), occurrence, std::nullopt, false));
        QCOMPARE(log.matching(QStringLiteral("ignoring ended event for stale playback occurrence"), QtDebugMsg).size(),
                 1);
        QCOMPARE(ended, QStringList{QStringLiteral("a")});
        QVERIFY(!h.service->isPlaying());
        // An end of a newer occurrence concludes again without a reopening report.
        const int conclusions = h.service->watchConclusionGeneration();
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), YouTubePlaybackOccurrence{3, 2}, std::nullopt, false));
        QCOMPARE(h.service->watchConclusionGeneration(), conclusions + 1);
    }

    // An end must name the current video and must not arrive while an ad is showing. The ad row
    // uses the right id, so only the ad state can refuse it.
    void endFilters_data()
    {
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<bool>("ad");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("current video") << "a" << false << true;
        QTest::newRow("another video") << "b" << false << false;
        QTest::newRow("during an ad") << "a" << true << false;
    }
    void endFilters()
    {
        QFETCH(QString, videoId);
        QFETCH(bool, ad);
        QFETCH(bool, accepted);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        if (ad) {
            Update u = report(QStringLiteral("a"), true, 1);
            u.isAd = true;
            h.service->updatePlaybackState(u);
        }
        LogCapture log;
        QCOMPARE(h.service->handleVideoEnded(videoId, std::nullopt, std::nullopt, false), accepted);
        QCOMPARE(log.matching(QStringLiteral("ignoring ended event (stale id or ad)"), QtDebugMsg).size(),
                 accepted ? 0 : 1);
    }

    // The event time is compared with the intent's time cut down to whole milliseconds. An intent
    // at 1500.9 counts as 1500, so 1500.2 passes although it is numerically earlier, and 1499.9
    // does not. Rounding to the nearest millisecond would give 1501 and lose the first event.
    void endAgainstIntentTime_data()
    {
        QTest::addColumn<double>("eventAt");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1500.2 rounds to the intent's 1500") << 1500.2 << true;
        QTest::newRow("1499.9 is before it") << 1499.9 << false;
    }
    void endAgainstIntentTime()
    {
        QFETCH(double, eventAt);
        QFETCH(bool, accepted);
        Harness h;
        // The clock is set before the video is played because the play stamps the intent with the
        // current wall time.
        h.clock.setWallMilliseconds(1500.9);
        h.playAndReport(QStringLiteral("a"));
        QCOMPARE(h.service->youtubePlaybackIntentIssuedAtMilliseconds(), 1500.9);
        LogCapture log;
        QCOMPARE(h.service->handleVideoEnded(QStringLiteral("a"), YouTubePlaybackOccurrence{1, 1}, eventAt, false),
                 accepted);
        // A refusal by time is silent, unlike the refusals for a stale id, an ad or a repeated
        // occurrence, which each log a line starting with "ignoring".
        QCOMPARE(log.matching(QStringLiteral("ignoring"), QtDebugMsg).size(), 0);
    }

    void nativeEndClaimsCurrentOccurrence()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        Update u = report(QStringLiteral("a"), true, 100);
        // The native end below carries no occurrence of its own. The service fills in the one from
        // the latest report, {2, 7}, and records it as ended, which is why the second native end
        // is refused.
        u.playbackOccurrence = YouTubePlaybackOccurrence{2, 7};
        h.service->updatePlaybackState(u);
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
        QCOMPARE(h.access().lastEnded(), (std::optional<YouTubePlaybackOccurrence>({2, 7})));
        QVERIFY(!h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
        // A resume reopens it for the next native end.
        h.service->performResume(std::nullopt);
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
    }

    // Here no report carried an occurrence either, so there is no pair to compare. The rule still
    // holds: one accepted end per playing stretch, and a resume opens the next.
    void nativeEndWithoutAnyOccurrence()
    {
        Harness h;
        h.service->play(video(QStringLiteral("a")));
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 100));
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
        QVERIFY(!h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
        h.service->performResume(std::nullopt);
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, true));
    }

    // Playing v0 to v51 makes 52 plays. The last one is current and not yet history, which leaves
    // 51 candidates. The oldest, v0, is dropped, so v1 to v50 remain.
    void historyKeepsFifty()
    {
        Harness h;
        for (int i = 0; i <= 51; ++i)
            h.service->play(video(QStringLiteral("v%1").arg(i)));
        QCOMPARE(h.service->history().size(), 50);
        QCOMPARE(h.service->history().first().videoId, QStringLiteral("v1"));
        QCOMPARE(h.service->history().last().videoId, QStringLiteral("v50"));
    }

    void advanceRemovesEveryCopyFromUpNext()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        // The list keeps the duplicate "b" when it is set. Only the advance to "b" removes both
        // copies, otherwise the same video would come round again later.
        h.service->setUpNext({video(QStringLiteral("b")), video(QStringLiteral("c")), video(QStringLiteral("b"))});
        QCOMPARE(h.service->upNext().size(), 3);
        runSync(h.service->skipForward(h.service->youtubePlaybackIntentGeneration()));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.service->upNext().size(), 1);
        QCOMPARE(h.service->upNext().first().videoId, QStringLiteral("c"));
        QCOMPARE(h.service->skipNavigationRequest()->videoId, QStringLiteral("b"));
        // The last recorded start notice carries "a", the video being left, not "b", the one being
        // opened.
        QCOMPARE(h.willStart.last(), QStringLiteral("a"));
    }

    // A resume in the armed state with nothing in up next asks for a's related videos and advances
    // when the answer comes. Parked means that it stayed on "a", no longer wants to play, and will
    // try the recovery again on the next resume.
    void recovery_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("shortsOnly");
        QTest::addColumn<QString>("expectedVideo");
        QTest::addColumn<bool>("parked");
        QTest::newRow("advances to the first related video") << "" << false << "r" << false;
        QTest::newRow("a pause meanwhile: nothing, still armed") << "pause" << false << "a" << true;
        QTest::newRow("only shorts: parked") << "" << true << "a" << true;
    }
    void recovery()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, shortsOnly);
        QFETCH(QString, expectedVideo);
        QFETCH(bool, parked);
        Harness h;
        armRecovery(h);
        // The Short comes first in the answer, so reaching "r" proves that Shorts are skipped
        // rather than the first entry being taken blindly.
        h.client.watchNext.related = {video(QStringLiteral("s"), true)};
        if (!shortsOnly)
            h.client.watchNext.related << video(QStringLiteral("r"));
        h.service->performResume(std::nullopt);
        // Settling lets the request go out while its answer is still held. The pause below
        // therefore falls between question and answer, and the late answer must not start a video
        // against it.
        h.settle();
        QCOMPARE(h.client.calls, QStringList{QStringLiteral("getWatchNext(a)")});
        if (meanwhile == u"pause")
            h.service->performPause();
        h.client.releaseAll();
        h.settle();
        QCOMPARE(h.service->currentVideo()->videoId, expectedVideo);
        QCOMPARE(h.access().recoverOnResume(), parked);
        if (parked)
            QVERIFY(!h.access().desiresPlaying());
    }

    // With a video waiting in up next the advance happens inside performResume() itself. No
    // settling is needed and the client is not asked at all.
    void recoveryPrefersUpNext()
    {
        Harness h;
        armRecovery(h);
        h.service->setUpNext({video(QStringLiteral("b"))});
        h.service->performResume(std::nullopt);
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.controller.calls.last(), QStringLiteral("loadVideo(b)"));
        QVERIFY(h.client.calls.isEmpty());
        QVERIFY(!h.access().recoverOnResume());
    }

    // --- Seeking ---
    void relativeSeeksAccumulate()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"), 100);
        h.service->seekRelative(30);
        h.advance(0.5);
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 100));
        h.service->seekRelative(30);
        h.advance(1.5);
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 100));
        h.service->seekRelative(30);
        QCOMPARE(h.controller.calls.filter(QStringLiteral("seekWithRecovery")),
                 (QStringList{QStringLiteral("seekWithRecovery(130)"), QStringLiteral("seekWithRecovery(160)"),
                              QStringLiteral("seekWithRecovery(130)")}));
        // Another video does not inherit the last target.
        h.service->seekRelative(30);
        // The new video reports 10, so the next step lands on 10 + 30 = 40. Had a's target been
        // kept, the result would be far beyond that.
        h.playAndReport(QStringLiteral("b"), 10);
        h.service->seekRelative(30);
        QCOMPARE(h.controller.calls.last(), QStringLiteral("seekWithRecovery(40)"));
    }

    // A target within the last half second counts as the end. For 300 seconds the border is 299.5,
    // and it is inclusive. Anything beyond is sought at 299.5 as well. Live media has no end, so
    // 299.9 stays an ordinary seek, and with an unknown duration of 0 there is no upper limit, so
    // 500 passes unchanged. Negative targets become 0 in any case shown here.
    void seekTargets_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("live");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<double>("sought");
        QTest::newRow("299.5 of 300 ends") << 300.0 << 299.5 << "" << true << 299.5;
        QTest::newRow("beyond the end ends") << 300.0 << 400.0 << "" << true << 299.5;
        QTest::newRow("299.4 is ordinary") << 300.0 << 299.4 << "" << false << 299.4;
        QTest::newRow("-5 goes to 0") << 300.0 << -5.0 << "" << false << 0.0;
        QTest::newRow("live video") << 300.0 << 299.9 << "video" << false << 299.9;
        QTest::newRow("live media reported") << 300.0 << 299.9 << "media" << false << 299.9;
        QTest::newRow("unknown duration") << 0.0 << 500.0 << "" << false << 500.0;
    }
    void seekTargets()
    {
        QFETCH(double, duration);
        QFETCH(double, target);
        QFETCH(QString, live);
        QFETCH(bool, ends);
        QFETCH(double, sought);
        Harness h;
        h.service->play(video(QStringLiteral("a"), false, live == u"video"));
        h.controller.pendingLoad = false;
        Update u = report(QStringLiteral("a"), true, 100, duration);
        // Live can be known from the video itself or only from the page's report. Each source
        // alone must keep the seek from ending the video.
        u.isLive = live == u"media";
        h.service->updatePlaybackState(u);
        h.controller.calls.clear();
        const int conclusions = h.service->watchConclusionGeneration();
        h.service->seek(target);
        if (ends) {
            // The order matters to this comparison: the pending recovery seek is cancelled and the
            // page marked ended before it is moved and paused. The page then rests at 299.5 while
            // the service shows the full duration as progress, and the end counts as an explicit
            // pause.
            QCOMPARE(h.controller.calls,
                     (QStringList{QStringLiteral("cancelPendingRecoverySeek"), QStringLiteral("markEnded"),
                                  QStringLiteral("seek(%1)").arg(sought), QStringLiteral("script:pause")}));
            QCOMPARE(h.service->progress(), duration);
            QCOMPARE(h.service->watchConclusionGeneration(), conclusions + 1);
            QVERIFY(h.access().explicitPause());
            QVERIFY(!h.service->isPlaying());
        } else {
            QCOMPARE(h.controller.calls, QStringList{QStringLiteral("seekWithRecovery(%1)").arg(sought)});
            QCOMPARE(h.service->progress(), sought);
            // An ordinary seek shows its target as progress immediately and keeps it as the
            // pending user seek, without waiting for the page to confirm.
            QCOMPARE(h.access().pendingUserSeek(), std::optional<double>(sought));
        }
    }

    void seeksIgnoredDuringAd()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        Update u = report(QStringLiteral("a"), true, 5);
        u.isAd = true;
        h.service->updatePlaybackState(u);
        h.controller.calls.clear();
        h.service->seek(50);
        // The remote seek is stamped later than the last action, so its age cannot be what refuses
        // it. Only the ad can.
        h.service->handleRemoteSeek(50, h.clock.wallMilliseconds() + 100);
        QVERIFY(h.controller.calls.isEmpty());
    }

    // A remote command carries the time it was issued. One from before the user's last action is
    // out of date and is dropped. The clock does not move between the two calls, so one
    // millisecond either way decides.
    void remoteSeekBeforeLastActionRefused()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.controller.calls.clear();
        h.service->handleRemoteSeek(50, h.clock.wallMilliseconds() - 1);
        QVERIFY(h.controller.calls.isEmpty());
        h.service->handleRemoteSeek(50, h.clock.wallMilliseconds() + 1);
        QCOMPARE(h.controller.calls, QStringList{QStringLiteral("seekWithRecovery(50)")});
    }

    // Choosing a position in the ended video says that the user wants to stay with it. The seek
    // therefore drops both the armed recovery and the pending transition, and the resume plays "a"
    // again without asking for related videos.
    void seekClearsAutoplayRecovery()
    {
        Harness h;
        armRecovery(h);
        h.service->seek(20);
        QVERIFY(!h.access().recoverOnResume());
        QVERIFY(!h.access().autoplayTransitionPending());
        h.controller.calls.clear();
        h.service->performResume(std::nullopt);
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
        QVERIFY(h.client.calls.isEmpty());
    }

    // When the page gives up on a seek, the deferred reload must not aim at the same unreachable
    // position. It falls back to the last content position that was reported, or to no position at
    // all if there was none.
    void exhaustedSeekFallsBack_data()
    {
        QTest::addColumn<double>("lastContent");
        QTest::addColumn<std::optional<double>>("resumeAt");
        QTest::newRow("last content position") << 30.0 << std::optional<double>(30);
        QTest::newRow("no content position: from the start") << 0.0 << std::optional<double>();
    }
    void exhaustedSeekFallsBack()
    {
        QFETCH(double, lastContent);
        QFETCH(std::optional<double>, resumeAt);
        Harness h;
        h.service->play(video(QStringLiteral("a")), false, 42.0);
        // For the row with 0 no report is sent at all, so the service knows only the requested
        // start of 42.
        if (lastContent > 0)
            h.service->updatePlaybackState(report(QStringLiteral("a"), false, lastContent));
        h.service->deferCurrentVideoReload(std::nullopt);
        // The reload is deferred at 42 because the explicit start is still pending, even in the
        // row where a report has already given 30.
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(42));
        h.service->handlePendingSeekExhausted(QStringLiteral("a"), 42);
        QVERIFY(!h.access().pendingExplicitStart());
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), resumeAt);
        QVERIFY(!h.service->userUpdatedPendingPausedIdentityReloadSeek());
        // Same for a user seek.
        h.service->seek(42);
        // A seek made while the reload is waiting replaces its resume point and marks it as chosen
        // by the user. Exhausting that seek leads to the same fallback as exhausting the start
        // position.
        QVERIFY(h.service->userUpdatedPendingPausedIdentityReloadSeek());
        h.service->handlePendingSeekExhausted(QStringLiteral("a"), 42);
        QVERIFY(!h.access().pendingUserSeek());
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), resumeAt);
    }

    // --- Identity reloads and recovery ---
    void pausedDataStoreChangeReloadsOnPlay()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"), 120);
        h.service->performPause();
        h.controller.calls.clear();
        // The video is paused, so the change of data store is only noted together with the
        // position, 120. The page is not touched until playback is wanted again.
        h.service->reloadCurrentVideoForAuthDataStoreChange(true);
        QVERIFY(h.controller.calls.isEmpty());
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(120));
        // Reports of the old page do not move a position the user chose.
        h.service->seek(200);
        h.service->updatePlaybackState(report(QStringLiteral("a"), false, 120));
        h.controller.calls.clear();
        h.service->performResume(std::nullopt);
        // The web view is requested before the reload because the data store has changed, here to
        // the cookie-free one. The position is the sought 200, not the 120 that the old page
        // reported afterwards.
        QCOMPARE(h.controller.calls,
                 (QStringList{QStringLiteral("getWebView(cookieFree)"), QStringLiteral("reloadVideo(a,200)")}));
        QVERIFY(h.service->isIdentityReloadInFlight());
        QVERIFY(h.service->isPlaybackLoading());
        QVERIFY(h.access().desiresPlaying());
    }

    // A pending reload is carried out when the old page starts playing by itself, but only if the
    // earlier pause came from the page. After an explicit pause, playing again is not what the
    // user asked for, so the page is paused once more and the reload keeps waiting.
    void oldPagePlayingPerformsPendingReload_data()
    {
        QTest::addColumn<bool>("explicitPause");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("paused by the page") << false << true;
        QTest::newRow("explicit pause holds") << true << false;
    }
    void oldPagePlayingPerformsPendingReload()
    {
        QFETCH(bool, explicitPause);
        QFETCH(bool, reloads);
        Harness h;
        h.playAndReport(QStringLiteral("a"), 80);
        if (explicitPause)
            h.service->performPause();
        else
            h.service->updatePlaybackState(report(QStringLiteral("a"), false, 80));
        // Both kinds of pause leave the service not wanting to play, so this flag alone cannot
        // tell the two rows apart. The explicit pause has to be remembered separately.
        QVERIFY(!h.access().desiresPlaying());
        h.service->reloadCurrentVideoForIdentitySwitch();
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(80));
        h.controller.calls.clear();
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 85));
        if (reloads) {
            // The reload uses the saved 80 and progress goes back to it, although the report that
            // triggered it says 85. In the other row nothing reloads yet, so the saved position
            // follows the page to 85.
            QCOMPARE(h.controller.calls,
                     (QStringList{QStringLiteral("getWebView(signedIn)"), QStringLiteral("reloadVideo(a,80)")}));
            QCOMPARE(h.service->progress(), 80.0);
        } else {
            QCOMPARE(h.controller.calls, QStringList{QStringLiteral("script:pause")});
            QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(85));
        }
    }

    // A playing video is reloaded at once, at its current position, with no deferring.
    void identitySwitchWhilePlaying()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"), 75);
        h.controller.calls.clear();
        h.service->reloadCurrentVideoForIdentitySwitch();
        QCOMPARE(h.controller.calls.last(), QStringLiteral("reloadVideo(a,75)"));
        QVERIFY(h.service->isPlaybackLoading());
        // A pause during the reload: the first report of the new page completes it.
        h.service->performPause();
        // The reload is already on its way when the pause arrives, so it must not be queued a
        // second time. The service only waits for the new page's first report, which clears the
        // pending state without sending any command.
        QVERIFY(h.service->pausedIdentityReloadAwaitingFirstUpdate());
        h.controller.calls.clear();
        h.service->updatePlaybackState(report(QStringLiteral("a"), false, 75));
        QVERIFY(!h.service->pendingPausedIdentityReloadVideoId());
        QVERIFY(!h.service->pausedIdentityReloadAwaitingFirstUpdate());
        QVERIFY(h.controller.calls.isEmpty());
    }

    void driftCarriesPendingReloadToNewVideo()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"), 50);
        h.service->performPause();
        h.service->reloadCurrentVideoForIdentitySwitch();
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId(), std::optional<QString>(QStringLiteral("a")));
        h.controller.calls.clear();
        // The old page's own autoplay moves to "b": the new video still needs
        // its reload under the new identity, at the position the page reached.
        h.service->updatePlaybackState(report(QStringLiteral("b"), false, 4));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.service->pendingPausedIdentityReloadVideoId(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(h.service->pendingPausedIdentityReloadResumeAt(), std::optional<double>(4));
        // The page is already on "b", so the controller is only told the new id. A load here would
        // restart a video that the page has opened itself.
        QCOMPARE(h.controller.calls, QStringList{QStringLiteral("setCurrentVideoId(b)")});
    }

    // Remote skips follow the same age rule as remote seeks. The accepted one raises the intent
    // generation by exactly one, so a single skip does not count as several user actions.
    void remoteSkipForward()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.service->setUpNext({video(QStringLiteral("b"))});
        runSync(h.service->handleRemoteSkipForward(h.clock.wallMilliseconds() - 1));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("a"));
        const quint64 g = h.service->youtubePlaybackIntentGeneration();
        runSync(h.service->handleRemoteSkipForward(h.clock.wallMilliseconds() + 1));
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.service->youtubePlaybackIntentGeneration(), g + 1);
    }

    // The intent generation rises even with nothing to reload, so work started under the earlier
    // identity can tell that it is outdated.
    void identitySwitchWithoutVideo()
    {
        Harness h;
        LogCapture log;
        const quint64 g = h.service->youtubePlaybackIntentGeneration();
        h.service->reloadCurrentVideoForIdentitySwitch();
        QCOMPARE(h.service->youtubePlaybackIntentGeneration(), g + 1);
        QCOMPARE(log.matching(QStringLiteral("Identity switch: no current video to re-point"), QtDebugMsg).size(), 1);
        QVERIFY(h.controller.calls.isEmpty());
    }

    // The position passed in wins over the last reported one: with 310 given the reload goes to
    // 310, without it to the reported 300. The reload is the only command, with no request for
    // another web view as there is on an identity change.
    void crashRecovery_data()
    {
        QTest::addColumn<std::optional<double>>("override");
        QTest::addColumn<QString>("reload");
        QTest::newRow("at the active seek target") << std::optional<double>(310) << "reloadVideo(a,310)";
        QTest::newRow("at the last content position") << std::optional<double>() << "reloadVideo(a,300)";
    }
    void crashRecovery()
    {
        QFETCH(std::optional<double>, override);
        QFETCH(QString, reload);
        Harness h;
        h.playAndReport(QStringLiteral("a"), 300, 600);
        h.controller.calls.clear();
        h.service->recoverAfterWebContentProcessTermination(override);
        QCOMPARE(h.controller.calls, QStringList{reload});
        QVERIFY(h.service->isIdentityReloadInFlight());
        QVERIFY(!h.service->isPlaying());
        QVERIFY(h.service->isPlaybackLoading());
    }

    void crashBetweenVideosAdvancesOnPlay()
    {
        Harness h;
        armRecovery(h);
        // The crash came after the video had ended, so reloading "a" would replay a finished
        // video. Nothing is reloaded and the next play advances instead.
        QVERIFY(h.controller.calls.filter(QStringLiteral("reload")).isEmpty());
        h.service->setUpNext({video(QStringLiteral("b"))});
        h.service->performResume(std::nullopt);
        QCOMPARE(h.service->currentVideo()->videoId, QStringLiteral("b"));
        QCOMPARE(h.service->history().last().videoId, QStringLiteral("a"));
    }

    // --- Companions ---
    void upNextAndChapters()
    {
        Harness h;
        // With no current video there is nothing the chapters could belong to, so they are
        // dropped.
        h.service->setChapters({YouTubeChapter{QStringLiteral("a"), u"x"_qs, 0, {}, {}, {}}});
        QVERIFY(h.service->chapters().isEmpty());
        h.playAndReport(QStringLiteral("a"));
        h.service->setUpNext({video(QStringLiteral("a")), video(QStringLiteral("s"), true), video(QStringLiteral("b")),
                              video(QStringLiteral("c"))});
        // Two of the four entries are left out: the current video "a" and the Short "s". The order
        // of the others is kept.
        QCOMPARE(h.service->upNext().size(), 2);
        QCOMPARE(h.service->upNext().at(0).videoId, QStringLiteral("b"));
        QCOMPARE(h.service->upNext().at(1).videoId, QStringLiteral("c"));
        h.service->setChapters({YouTubeChapter{QStringLiteral("a"), u"one"_qs, 0, {}, {}, {}},
                                YouTubeChapter{QStringLiteral("z"), u"other"_qs, 5, {}, {}, {}},
                                YouTubeChapter{std::nullopt, u"two"_qs, 10, {}, {}, {}}});
        // The chapter tagged "z" belongs to another video and is dropped. One without a video id
        // is taken as belonging to the current video, which leaves "one" and "two".
        QCOMPARE(h.service->chapters().size(), 2);
        QCOMPARE(h.service->chapters().at(1).title, QStringLiteral("two"));
    }

    // Both edits show at once and are taken back if the request fails. An answer may come after
    // the user has moved on, and then it must not touch the state of the new video.
    void watchLaterRollback_data()
    {
        QTest::addColumn<bool>("switchVideo");
        QTest::addColumn<bool>("failed");
        QTest::newRow("failure on the same video rolls back") << false << true;
        QTest::newRow("failure after a switch leaves the new video") << true << true;
        QTest::newRow("success keeps the change") << false << false;
    }
    void watchLaterRollback()
    {
        QFETCH(bool, switchVideo);
        QFETCH(bool, failed);
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        if (failed)
            h.client.failure = QStringLiteral("Playlist edit refused");
        LogCapture log;
        const auto toggle = spawn(h.service->toggleWatchLater());
        const auto rating = spawn(h.service->setRating(YouTubeRating::like));
        // The client holds both answers, so the checks below see the state that is shown before
        // either request has finished.
        h.settle();
        QVERIFY(h.service->isInWatchLater());
        QCOMPARE(h.service->currentRating(), YouTubeRating::like);
        if (switchVideo) {
            h.service->play(video(QStringLiteral("b")));
            QVERIFY(!h.service->isInWatchLater());
        }
        h.client.releaseAll();
        h.settle();
        QVERIFY(toggle.isFinished() && rating.isFinished());
        QCOMPARE(h.client.calls, (QStringList{QStringLiteral("addToWatchLater(a)"), QStringLiteral("rateVideo(a,0)")}));
        // Only a success on the same video leaves both marks on. After a switch they are off
        // because "b" starts without them, not because a's failure was applied to it. The failure
        // is still logged in that case.
        const bool expectedOn = !failed && !switchVideo;
        QCOMPARE(h.service->isInWatchLater(), expectedOn);
        QCOMPARE(h.service->currentRating() == YouTubeRating::like, expectedOn);
        QCOMPARE(log.matching(QStringLiteral("Failed to edit Watch Later: Playlist edit refused"), QtCriticalMsg).size(),
                 failed ? 1 : 0);
        QCOMPARE(log.matching(QStringLiteral("Failed to rate video: Playlist edit refused"), QtCriticalMsg).size(),
                 failed ? 1 : 0);
    }

    // Setting the same rating again is neither treated as a toggle nor skipped as a repeat, so two
    // requests go out.
    void likeTwiceSendsTwoRequests()
    {
        Harness h;
        h.playAndReport(QStringLiteral("a"));
        h.client.autoRelease = true;
        runSync(h.service->setRating(YouTubeRating::like));
        runSync(h.service->setRating(YouTubeRating::like));
        QCOMPARE(h.client.calls.size(), 2);
        // After a stop there is no video to add, so the toggle sends nothing and the count stays
        // at two.
        h.service->stop();
        runSync(h.service->toggleWatchLater());
        QCOMPARE(h.client.calls.size(), 2);
    }

    // The caption list is read when playback starts and again after 1.5 and 3 seconds, because the
    // page may not have it ready at first. After three empty answers the service gives up for this
    // video.
    void captionsReadThreeTimes()
    {
        Harness h;
        h.controller.qualityLevels = {QStringLiteral("1080p"), QStringLiteral("720p")};
        h.controller.quality = QStringLiteral("720p");
        h.playAndReport(QStringLiteral("a"));
        h.settle();
        QCOMPARE(h.controller.captionReads, 1);
        // The page's list has no "auto", so it is appended. The next test starts with a list that
        // already has it and must not get a second one.
        QCOMPARE(h.service->qualityLevels(),
                 (QStringList{QStringLiteral("1080p"), QStringLiteral("720p"), QStringLiteral("auto")}));
        QCOMPARE(h.service->currentQuality(), std::optional<QString>(QStringLiteral("720p")));
        // At 1.4 seconds the second read is not yet due. The further 0.1 completes the 1.5
        // seconds.
        h.advance(1.4);
        QCOMPARE(h.controller.captionReads, 1);
        h.advance(0.1);
        QCOMPARE(h.controller.captionReads, 2);
        h.advance(1.5);
        QCOMPARE(h.controller.captionReads, 3);
        h.advance(10);
        QCOMPARE(h.controller.captionReads, 3);
        // Further playing reports of the same video start nothing new.
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 20));
        h.advance(5);
        QCOMPARE(h.controller.captionReads, 3);
        QVERIFY(h.service->captionTracks().isEmpty());
    }

    void captionsFoundEndTheRefresh()
    {
        Harness h;
        // The first read finds nothing and the second finds a track. That ends the refresh, so the
        // third read does not happen even though ten seconds pass.
        h.controller.captionAnswers = {{}, {YouTubeCaptionTrack{u"en"_qs, u"English"_qs}}};
        h.controller.qualityLevels = {QStringLiteral("auto"), QStringLiteral("720p")};
        h.controller.captionCode = QStringLiteral("en");
        h.playAndReport(QStringLiteral("a"));
        h.advance(10);
        QCOMPARE(h.controller.captionReads, 2);
        QCOMPARE(h.service->captionTracks().size(), 1);
        QCOMPARE(h.service->activeCaptionLanguageCode(), std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(h.service->qualityLevels(), (QStringList{QStringLiteral("auto"), QStringLiteral("720p")}));
    }

    // The storyboard is wanted only for the live backdrop, and neither reduced motion nor low
    // power may be on. Each of the other rows changes a single condition, and that alone must
    // prevent every read.
    void storyboard_data()
    {
        QTest::addColumn<AmbientBackdropStyle>("style");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("lowPower");
        QTest::addColumn<int>("reads");
        QTest::newRow("live: three tries") << AmbientBackdropStyle::live << false << false << 3;
        QTest::newRow("live with reduce motion") << AmbientBackdropStyle::live << true << false << 0;
        QTest::newRow("live in low power") << AmbientBackdropStyle::live << false << true << 0;
        QTest::newRow("glow") << AmbientBackdropStyle::glow << false << false << 0;
    }
    void storyboard()
    {
        QFETCH(AmbientBackdropStyle, style);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, lowPower);
        QFETCH(int, reads);
        Harness h;
        h.ambientStyle = style;
        h.reduceMotion = reduceMotion;
        h.lowPower = lowPower;
        h.playAndReport(QStringLiteral("a"));
        h.advance(1.5);
        // A second playing report arrives while the tries are still running. It must not start
        // another round, which would push the count above three.
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 12));
        h.advance(10);
        QCOMPARE(h.controller.storyboardReads, reads);
        if (reads == 0)
            return;
        // The video id stays recorded although no storyboard was found, while the in-flight mark
        // is cleared. The later playing report therefore starts no new round for the same video.
        QCOMPARE(h.service->storyboardFetchVideoId(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!h.service->storyboardFetchInFlightVideoId());
        QVERIFY(!h.service->storyboardSpec());
        // Never again for this video.
        h.service->updatePlaybackState(report(QStringLiteral("a"), true, 20));
        h.advance(10);
        QCOMPARE(h.controller.storyboardReads, 3);
    }

    void storyboardFound()
    {
        Harness h;
        h.ambientStyle = AmbientBackdropStyle::live;
        h.controller.storyboardAnswers = {std::nullopt, QStringLiteral("spec")};
        h.playAndReport(QStringLiteral("a"));
        h.advance(5);
        // The first answer is empty and the second has the spec, so the third try is not made.
        QCOMPARE(h.controller.storyboardReads, 2);
        QCOMPARE(h.service->storyboardSpec(), std::optional<QString>(QStringLiteral("spec")));
        // A new video starts clean.
        h.service->play(video(QStringLiteral("b")));
        QVERIFY(!h.service->storyboardSpec());
    }

    // --- Seeded interleavings ---
    void randomInterleavings_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2024u, 99991u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomInterleavings()
    {
        QFETCH(quint32, seed);
        // A fixed seed gives the same sequence on each run, so a failing row can be repeated by
        // its name.
        QRandomGenerator random(seed);
        Harness h;
        h.client.autoRelease = true;
        const QStringList ids{u"a"_qs, u"b"_qs, u"c"_qs};
        QHash<QString, int> acceptedEnds;
        // The test plays the page's part in numbering occurrences: document counts loads, and
        // media counts the media within one document.
        quint64 document = 1, media = 1;
        int conclusions = 0, activities = 0;
        quint64 intent = 0;
        qsizetype loads = 0;
        for (int step = 0; step < 1000; ++step) {
            const QString id = ids.at(random.bounded(ids.size()));
            // Of the nine values one is a play, three are page reports, and one each is an end, a
            // seek, a pause, a resume and a skip. Reports are the most frequent.
            const int action = random.bounded(9);
            if (action == 0) {
                h.service->play(video(id), false, random.bounded(3) == 0 ? std::optional<double>(random.bounded(100))
                                                                         : std::nullopt);
            } else if (action <= 3) {
                if (random.bounded(4) == 0)
                    ++media;
                // One report in five names a randomly picked id, which often differs from the
                // current one and so acts as the page moving to another video by itself.
                Update u = report(random.bounded(5) == 0 ? id : currentId(h), random.bounded(2), random.bounded(300.0));
                u.isAd = random.bounded(8) == 0;
                u.hasReadyMedia = random.bounded(6) != 0;
                u.playbackOccurrence = YouTubePlaybackOccurrence{document, media};
                u.eventIssuedAtMilliseconds = h.clock.wallMilliseconds();
                h.service->updatePlaybackState(u);
            } else if (action == 4) {
                // The pair is not changed here, so ends drawn again before the next load or media
                // change repeat the same occurrence and must be refused.
                const YouTubePlaybackOccurrence occurrence{document, media};
                if (h.service->handleVideoEnded(currentId(h), occurrence, std::nullopt, false))
                    ++acceptedEnds[QStringLiteral("%1/%2").arg(document).arg(media)];
            } else if (action == 5) {
                h.service->seek(random.bounded(320.0));
            } else if (action == 6) {
                h.service->performPause();
            } else if (action == 7) {
                h.service->performResume(std::nullopt);
            } else {
                // If the picked id is the current video, it is filtered out and up next is empty.
                // The skip then has to rely on the client, which answers by itself because
                // autoRelease is set.
                h.service->setUpNext({video(id)});
                spawn(h.service->skipForward(h.service->youtubePlaybackIntentGeneration()));
            }
            // Steps last up to just under two seconds, so delayed work such as the 1.5 second
            // caption retry can fall between any two actions.
            h.advance(random.bounded(2000) / 1000.0);
            // Every load is a new document of the page.
            const qsizetype loadCount = h.controller.calls.filter(QRegularExpression(u"^(re)?loadVideo"_qs)).size();
            // The log is not cleared in this test, so the number of load and reload commands only
            // grows. A change means that the page has a new document, and its media numbering
            // starts again at 1. Without this, ends on the new page would look like repeats of old
            // ones.
            if (loadCount != loads) {
                loads = loadCount;
                ++document;
                media = 1;
            }
            QVERIFY(h.service->watchConclusionGeneration() >= conclusions);
            QVERIFY(h.service->watchActivityGeneration() >= activities);
            QVERIFY(h.service->youtubePlaybackIntentGeneration() >= intent);
            QVERIFY(h.service->history().size() <= 50);
            conclusions = h.service->watchConclusionGeneration();
            activities = h.service->watchActivityGeneration();
            intent = h.service->youtubePlaybackIntentGeneration();
        }
        // The map holds accepted ends only, keyed for example "3/1". A value of 2 would mean that
        // the same occurrence was concluded twice, and the key then names it in the failure.
        for (auto it = acceptedEnds.cbegin(); it != acceptedEnds.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        // If no end had been accepted, the loop above would pass without checking anything.
        QVERIFY(!acceptedEnds.isEmpty());
    }

    // --- A recorded watch-next answer ---
    void skipForwardOnRecordedWatchNext()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes,
                                   QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json"));
        const JsonDocument document = JsonDocument::parse(bytes);
        QVERIFY(document.isValid());
        // The first video lockup of the related column, read off the raw answer.
        QString expected;
        // The expected id is read directly from the JSON, not through WatchNextParser. A mistake
        // in the parser's choice or order therefore shows up as a difference instead of being
        // repeated in the expectation.
        const JsonValue results = document.root().path("contents", "twoColumnWatchNextResults", "secondaryResults",
                                                       "secondaryResults", "results");
        for (const JsonValue item : results.elements()) {
            const JsonValue lockup = item.path("lockupViewModel");
            if (lockup.path("contentType").toString() == u"LOCKUP_CONTENT_TYPE_VIDEO") {
                expected = lockup.path("contentId").toString();
                break;
            }
        }
        // If the recorded answer had no such entry, the comparison at the end would have nothing
        // real to compare with, so the test stops here.
        QVERIFY(!expected.isEmpty());

        Harness h;
        h.client.autoRelease = true;
        h.client.watchNext = WatchNextParser::parse(document.root());
        QVERIFY(!h.client.watchNext.related.isEmpty());
        h.playAndReport(QStringLiteral("current"));
        // Up next has to be empty, since its videos come first. Only then does the skip take the
        // first related video from the parsed answer.
        QVERIFY(h.service->upNext().isEmpty());
        runSync(h.service->skipForward(h.service->youtubePlaybackIntentGeneration()));
        QCOMPARE(h.service->currentVideo()->videoId, expected);
        QCOMPARE(h.controller.calls.last(), QStringLiteral("loadVideo(%1)").arg(expected));
        QCOMPARE(h.service->history().last().videoId, QStringLiteral("current"));
    }

private:
    // Before the first play there is no current video. The fallback "a" still gives the random
    // steps an id to report or end, so events without a loaded video are covered too.
    static QString currentId(Harness &h)
    {
        return h.service->currentVideo() ? h.service->currentVideo()->videoId : QStringLiteral("a");
    }

    // Video "a" ended, the page moved towards its next video on its own, and
    // the web content died meanwhile: the next resume recovers.
    static void armRecovery(Harness &h)
    {
        h.playAndReport(QStringLiteral("a"), 250);
        QVERIFY(h.service->handleVideoEnded(QStringLiteral("a"), std::nullopt, std::nullopt, false));
        // Only the id is set. Everything else keeps its default, and after the accepted end this
        // report is what the service takes as the page being between two videos.
        Update unready;
        unready.videoId = QStringLiteral("a");
        h.service->updatePlaybackState(unready);
        QVERIFY(h.access().autoplayTransitionPending());
        // The order of these steps is essential. The crash arms the recovery because the end and
        // the unready report came first. On a video that is still playing, the same call reloads
        // it, as crashRecovery() shows. The checks around it make a failed setup stop here rather
        // than in the calling test.
        h.service->recoverAfterWebContentProcessTermination(std::nullopt);
        QVERIFY(h.access().recoverOnResume());
        QVERIFY(!h.access().desiresPlaying());
    }
};

// The page is a fake controller and no window is created, so these tests run without a GUI
// application.
QTEST_GUILESS_MAIN(TestYouTubePlayerFlows)
#include "tst_youtubeplayerflows.moc"
