// The watch view's document bookkeeping on a recording page: generations
// through loads, commits, finishes and failures; the navigation policy; the
// recovery seek; the bridge's admission and the bootstrap's text.

#include "WatchDocumentFakes.h"
#include "services/videoplayer/YouTubeWatchDocuments.h"
#include "services/videoplayer/YouTubeWatchScripts.h"
#include "services/videoplayer/YouTubeWatchWebView.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace youtubewatchdocuments_test {

// Plays the engine's part by hand against the document bookkeeping and checks what it asks of a
// recording page and a recording service. A load gets a generation number that travels in its URL,
// is in flight until the commit and then becomes the current one; script messages are admitted for
// the current one while nothing is in flight. The tests therefore follow the engine's order: load,
// policy question, start, commit, finish or failure. Posted work runs when a test calls runPosted,
// so timeouts and rebinding need no waiting. The admission and bootstrap tests call static helpers
// with plain values and need no rig.
const QString kSite = QStringLiteral("www.youtube.com");

// Builds the URL a load is expected to have. The generation goes into the query and the fragment;
// one arg call fills both places, so "abc" with 1 ends in
// v=abc&tamroDocumentGeneration=1#tamroDocumentGeneration=1.
QUrl watchUrl(const QString &id, std::optional<quint64> generation)
{
    QString text = QStringLiteral("https://www.youtube.com/watch?v=") + id;
    if (generation)
        text += QStringLiteral("&tamroDocumentGeneration=%1#tamroDocumentGeneration=%1").arg(*generation);
    return QUrl(text);
}

// Wires the bookkeeping to its two recorders and offers the common stretches of a load, each a
// step further than the last: started, finished, or parked on the consent page.
struct Rig
{
    RecordingWatchPage page;
    RecordingWatchService service;
    // Must stay below page: members are constructed in the order they are declared, and this one
    // is built from the page.
    YouTubeWatchDocuments documents{page, kSite};

    Rig() { documents.setService(&service); }

    // A load of `id` that the engine starts: its navigation, in flight.
    PlayerNavigationRef start(const QString &id)
    {
        documents.loadVideo(id);
        // No recorded load means that the page refused it; callers then get a null navigation.
        if (page.loads.isEmpty())
            return {};
        // The newest load is taken as ours. Asking again for the video already shown records no
        // load, so last() would then return the older navigation.
        const PlayerNavigationRef navigation = page.loads.last();
        // The policy is asked before the start, as an engine would do. A refused URL never reaches
        // didStartNavigation.
        if (!documents.allowsNavigation(navigation->url, true, std::nullopt, false))
            return {};
        documents.didStartNavigation(navigation);
        return navigation;
    }
    // A load of `id` through to its finish.
    quint64 show(const QString &id)
    {
        // The result is used without a null check, so show() needs a load that the page and the
        // policy accept.
        const PlayerNavigationRef navigation = start(id);
        documents.didCommitNavigation(navigation, navigation->url);
        documents.didFinishNavigation(navigation);
        return documents.documentGeneration().currentGeneration;
    }
    // A load of `id` that the server sends to the consent page, committed there.
    PlayerNavigationRef atConsent(const QString &id)
    {
        const PlayerNavigationRef navigation = start(id);
        // The generation is read while the load is in flight and put into the consent URL's
        // fragment, which is how the hop stays tied to the load that caused it.
        const quint64 generation = *documents.documentGeneration().inFlightGeneration;
        const QUrl consent(QStringLiteral("https://consent.youtube.com/consent?v=%1#tamroDocumentGeneration=%2").arg(id).arg(generation));
        if (!documents.allowsNavigation(consent, true, navigation->url, false))
            return {};
        // The navigation object is shared with the bookkeeping, and the redirect report passes
        // nothing else, so its url has to change before the call.
        navigation->url = consent;
        documents.didRedirectNavigation(navigation);
        page.currentUrl = consent;
        documents.didCommitNavigation(navigation, consent);
        return navigation;
    }
};

// A navigation that was stopped, not one that broke: no code and no HTTP status are set.
PlayerNavigationFailure cancellation()
{
    PlayerNavigationFailure failure;
    failure.isCancellation = true;
    return failure;
}

// An HTTP error answer. Both fields carry the code, unlike an engine error, which the tests build
// with code alone.
PlayerNavigationFailure status(int code)
{
    PlayerNavigationFailure failure;
    failure.httpStatus = code;
    failure.code = code;
    return failure;
}

class YouTubeWatchDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    // --- Lifecycle ---------------------------------------------------------------

    void aLoadCommitsItsWatchDocumentAndFinishesWithTheRevealScripts()
    {
        Rig rig;
        const PlayerNavigationRef navigation = rig.start(QStringLiteral("abc"));
        QVERIFY(navigation);
        // A reference to the live record, not a snapshot: the checks further down read the values
        // that the commit and the reload have changed.
        const auto &g = rig.documents.documentGeneration();
        QCOMPARE(g.inFlightGeneration, std::optional<quint64>(1));
        QCOMPARE(navigation->url, watchUrl(QStringLiteral("abc"), 1));
        // With generation 1 in flight, 0, the count from before any commit, is not admitted
        // either.
        QVERIFY(!rig.documents.admitsGeneration(0));
        // The shown page was silenced before the new one was asked for.
        QCOMPARE(rig.page.countScripts(QStringLiteral("__tamroPlaybackSuppressed")), 1);
        rig.documents.didCommitNavigation(navigation, navigation->url);
        QCOMPARE(g.currentGeneration, quint64(1));
        QVERIFY(rig.documents.admitsGeneration(1));
        rig.documents.didFinishNavigation(navigation);
        QCOMPARE(rig.page.calls.last(), QStringLiteral("tabEnded finished"));
        QVERIFY(rig.page.scripts.last().contains(QStringLiteral("__tamroExtractVideo")));
        // The same video again is no load; a reload is, under a new generation.
        rig.documents.loadVideo(QStringLiteral("abc"));
        QCOMPARE(rig.page.loads.size(), 1);
        // The seek target is filed under the new generation 2 and also handed to the page with the
        // installed scripts, so the reloaded document starts out knowing it.
        rig.documents.reloadVideo(QStringLiteral("abc"), 12.5);
        QCOMPARE(rig.page.loads.size(), 2);
        QCOMPARE(g.inFlightGeneration, std::optional<quint64>(2));
        QCOMPARE(rig.documents.pendingSeekTarget(2), std::optional<double>(12.5));
        QCOMPARE(rig.page.installs.last().pendingSeek, std::optional<double>(12.5));
    }

    void aCommitOfAnotherVideoOrWithoutResponseIsRefused()
    {
        Rig rig;
        const PlayerNavigationRef navigation = rig.start(QStringLiteral("abc"));
        // The generation is the right one and only the video id differs, so a matching number
        // alone must not get a page committed.
        rig.documents.didCommitNavigation(navigation, watchUrl(QStringLiteral("other"), 1));
        QCOMPARE(rig.page.calls.last(), QStringLiteral("stop"));
        QCOMPARE(rig.documents.documentGeneration().currentGeneration, quint64(0));
        // The refusal's stop ends the load: nobody replaced it, so it failed.
        rig.documents.didFailNavigation(navigation, cancellation());
        // The load was asked for without a position, hence "none" as the place to resume.
        QCOMPARE(rig.service.calls, QStringList{QStringLiteral("defer(none)")});
        QVERIFY(!rig.documents.currentVideoId());
        QVERIFY(!rig.documents.documentGeneration().inFlightGeneration);
    }

    // "how" picks the branch in the test body and "deferred" is the one service call expected. The
    // load asks for position 30 in each row, but not each way of failing hands it on.
    void failuresInvalidateTheDocumentWithItsResumePosition_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("deferred");
        QTest::newRow("404 after the commit") << "status" << "defer(30)";
        QTest::newRow("engine error before the commit") << "error" << "defer(30)";
        // Expects no resume position, although the same reload with 30 keeps it in the rows around
        // this one.
        QTest::newRow("finish without a commit") << "uncommitted finish" << "defer(none)";
        QTest::newRow("no commit in time") << "timeout" << "defer(30)";
        QTest::newRow("blank page nobody asked for") << "blank" << "defer(30)";
        QTest::newRow("load refused by the engine") << "no navigation" << "defer(none)";
    }
    // Starts a reload at 30, lets it fail in the row's way, then checks that the document is gone:
    // nothing pending, nothing in flight, no current video, and generation 1 no longer admitted.
    void failuresInvalidateTheDocumentWithItsResumePosition()
    {
        QFETCH(QString, how);
        QFETCH(QString, deferred);
        Rig rig;
        // Has to be set before the reload. The page then records no load, and navigation below
        // stays null.
        rig.page.loadFails = how == u"no navigation";
        rig.documents.reloadVideo(QStringLiteral("abc"), 30);
        const PlayerNavigationRef navigation = rig.page.loads.isEmpty() ? nullptr : rig.page.loads.last();
        if (navigation)
            rig.documents.didStartNavigation(navigation);
        if (how == u"status") {
            // The error arrives after the document has become current, so the failure must take
            // back a commit and not just an open load.
            rig.documents.didCommitNavigation(navigation, navigation->url);
            rig.documents.didFailNavigation(navigation, status(404));
        } else if (how == u"error") {
            PlayerNavigationFailure failure;
            failure.code = -105;
            rig.documents.didFailNavigation(navigation, failure);
        } else if (how == u"uncommitted finish") {
            rig.documents.didFinishNavigation(navigation);
        } else if (how == u"timeout") {
            // The load timeout is work posted to the page with this delay, so the test can set it
            // off at once.
            rig.page.runPosted(YouTubeWatchDocuments::kLoadTimeoutMs);
        } else if (how == u"blank") {
            // No blank page was announced through beginBlankDocumentNavigation, so this commit
            // counts as losing the document. The null navigation shows that no load of ours is
            // behind it.
            rig.page.currentUrl = QUrl(QStringLiteral("about:blank"));
            rig.documents.didCommitNavigation(nullptr, rig.page.currentUrl);
        }
        QCOMPARE(rig.service.calls, QStringList{deferred});
        const auto &g = rig.documents.documentGeneration();
        QVERIFY(!g.pendingGeneration && !g.inFlightGeneration);
        QVERIFY(!rig.documents.admitsGeneration(1));
        QVERIFY(!rig.documents.currentVideoId());
        // One silencing script belongs to the request for the load, so the second has to come from
        // the failure.
        QVERIFY(rig.page.countScripts(QStringLiteral("__tamroPlaybackSuppressed")) >= 2);
        // The refreshed scripts carry no seek.
        QCOMPARE(rig.page.installs.last().pendingSeek, std::nullopt);
        // Late reports of the failed load change nothing.
        rig.documents.didFailNavigation(navigation, cancellation());
        // In the timeout row this is the second run for the same load and must not defer again.
        rig.page.runPosted(YouTubeWatchDocuments::kLoadTimeoutMs);
        QCOMPARE(rig.service.calls.size(), 1);
    }

    void aSupersededLoadsLateEventsOnlySilenceIt()
    {
        // Two loads overlap: "first" has generation 1 and "second" has 2. Whatever still arrives
        // for the first must neither stop the second nor reach the service.
        Rig rig;
        const PlayerNavigationRef first = rig.start(QStringLiteral("first"));
        const PlayerNavigationRef second = rig.start(QStringLiteral("second"));
        QVERIFY(rig.documents.cancelled(first));
        // Stops are counted before the late commit, because the takeover by the second load may
        // already have caused some. A stop from here on would hit the load that is still wanted.
        const int stops = int(rig.page.calls.count(QStringLiteral("stop")));
        rig.documents.didCommitNavigation(first, first->url);
        // Another load is active: the late page is only silenced.
        QCOMPARE(int(rig.page.calls.count(QStringLiteral("stop"))), stops);
        QVERIFY(rig.page.scripts.last().contains(QStringLiteral("__tamroPlaybackSuppressed")));
        rig.documents.didFailNavigation(first, cancellation());
        QVERIFY(rig.service.calls.isEmpty());
        rig.documents.didCommitNavigation(second, second->url);
        QCOMPARE(rig.documents.documentGeneration().currentGeneration, quint64(2));
    }

    void cancellingALoad()
    {
        Rig rig;
        // The return value tells whether there was a load to cancel. The page is told to stop even
        // when there was none.
        QVERIFY(!rig.documents.cancelPendingLoad());
        QCOMPARE(rig.page.calls.last(), QStringLiteral("stop"));
        rig.documents.reloadVideo(QStringLiteral("abc"), 42);
        rig.documents.didStartNavigation(rig.page.loads.last());
        QVERIFY(rig.documents.cancelPendingLoad());
        // Cancelling passes on the position the load was meant to reach, here 42, so the video can
        // be resumed there later.
        QCOMPARE(rig.service.calls, QStringList{QStringLiteral("defer(42)")});
        QVERIFY(!rig.documents.currentVideoId());
        // The cancelled navigation's late end still ends the tab's loading.
        rig.documents.didFinishNavigation(rig.page.loads.last());
        // "stopped" sets this end apart from the "finished" that a completed load reports.
        QCOMPARE(rig.page.calls.last(), QStringLiteral("tabEnded stopped"));
    }

    void theRendererDyingRecoversAtTheActiveSeek()
    {
        Rig rig;
        // The service's own video decides whether a seek still applies, so it has to match the
        // shown one before seekWithRecovery is called.
        rig.service.videoId = QStringLiteral("abc");
        const quint64 shown = rig.show(QStringLiteral("abc"));
        rig.documents.seekWithRecovery(80);
        rig.documents.contentProcessDidTerminate();
        QCOMPARE(rig.service.calls, QStringList{QStringLiteral("recover(80)")});
        QVERIFY(!rig.documents.admitsGeneration(shown));
        // Clearing the id matters for recovery: loadVideo skips a video it believes is shown, and
        // the next show() of "abc" would load nothing.
        QVERIFY(!rig.documents.currentVideoId());
        // A seek of another video than the one now playing resumes nowhere.
        rig.show(QStringLiteral("abc"));
        rig.documents.seekWithRecovery(10);
        // Playback moves on between the seek and the crash. Position 10 belonged to "abc" and must
        // not be applied to "other", so the recovery gets "none".
        rig.service.videoId = QStringLiteral("other");
        rig.documents.contentProcessDidTerminate();
        QCOMPARE(rig.service.calls.last(), QStringLiteral("recover(none)"));
    }

    void tearingDownAllowsOnlyItsOwnBlankPage()
    {
        Rig rig;
        rig.show(QStringLiteral("abc"));
        // The blank URL carries a number of its own in the fragment, which lets the policy tell
        // this teardown from other blank pages.
        const QUrl blank = rig.documents.beginBlankDocumentNavigation();
        QVERIFY(blank.toString().startsWith(QStringLiteral("about:blank#tamroBlankGeneration=")));
        QVERIFY(rig.documents.allowsNavigation(blank, true, std::nullopt, false));
        // The number 1 is not the one just handed out, so the same kind of URL is turned away.
        QVERIFY(!rig.documents.allowsNavigation(QUrl(QStringLiteral("about:blank#tamroBlankGeneration=1")), true,
                                                std::nullopt, false));
        rig.page.currentUrl = blank;
        rig.documents.didCommitNavigation(nullptr, blank);
        // An announced blank page is no failure, so unlike the unasked one in the failure table it
        // defers nothing.
        QVERIFY(rig.service.calls.isEmpty());
    }

    // Follows one load over the consent page and back: the hop is committed as an intermediary,
    // the form posts, the redirect returns without its key, and a fresh load with the old number
    // ends the trip. The generation is 1 from start to end.
    void theConsentHopCommitsUnderTheSameGeneration()
    {
        Rig rig;
        const PlayerNavigationRef navigation = rig.atConsent(QStringLiteral("abc"));
        QVERIFY(navigation);
        const auto &g = rig.documents.documentGeneration();
        // The consent page is recorded in a field of its own, since it is a stop on the way and
        // not the watch document that was asked for.
        QCOMPARE(g.committedIntermediaryGeneration, std::optional<quint64>(1));
        rig.documents.didFinishNavigation(navigation);
        QVERIFY(rig.page.scripts.last().contains(QStringLiteral("tamro-yt-blackout")));
        // The consent form posts to its own host and passes.
        const QUrl post(QStringLiteral("https://consent.youtube.com/save"));
        QVERIFY(rig.documents.allowsNavigation(post, true, std::nullopt, true));
        auto posted = std::make_shared<PlayerNavigation>(post, 1);
        rig.documents.didStartNavigation(posted);
        // The form's URL carries no generation, yet the navigation is tracked, because it
        // continues from the committed consent page.
        QVERIFY(rig.documents.tracked(posted));
        // Its redirect back lost the key: refused, then rebound under 1.
        const QUrl back(QStringLiteral("https://www.youtube.com/watch?v=abc"));
        QVERIFY(!rig.documents.allowsNavigation(back, true, post, false));
        QVERIFY(rig.documents.continuationGenerationsAwaitingStart().contains(1));
        rig.documents.didFailNavigation(posted, cancellation());
        // The refused navigation ends as a cancellation. As its continuation is already waiting,
        // that end must not be taken for a failed load.
        QVERIFY(rig.service.calls.isEmpty());
        // The replacement load is posted, not made inside the policy call, so it appears among the
        // loads after this run.
        rig.page.runPosted();
        const PlayerNavigationRef bound = rig.page.loads.last();
        QCOMPARE(bound->url, watchUrl(QStringLiteral("abc"), 1));
        // The wait ends when the replacement is issued, before it has started.
        QVERIFY(rig.documents.continuationGenerationsAwaitingStart().isEmpty());
        QVERIFY(rig.documents.allowsNavigation(bound->url, true, std::nullopt, false));
        rig.documents.didStartNavigation(bound);
        rig.documents.didCommitNavigation(bound, bound->url);
        QCOMPARE(g.currentGeneration, quint64(1));
        QVERIFY(rig.documents.admitsGeneration(1));
    }

    // --- Policy ---------------------------------------------------------------------

    void policy_data()
    {
        // "state" names the rig's situation: shown, loading or consent. "expected" is allow,
        // cancel, or rebind, the last meaning refused now and loaded again with the generation
        // added. The row names start with the number of the rule they exercise.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("mainDocument");
        QTest::addColumn<bool>("isMainFrame");
        QTest::addColumn<bool>("isForm");
        QTest::addColumn<QString>("expected");
        // Left empty on purpose: the test body turns an empty main document into no main document
        // at all.
        const QString none;
        // 1: subframes go where they like; no new window ever opens (the adapter).
        QTest::newRow("1 subframe elsewhere") << "shown" << "https://ads.example/frame" << none << false << false << "allow";
        // 2: only the view's own blank page.
        QTest::newRow("2 foreign blank") << "loading" << "about:blank" << none << true << false << "cancel";
        // 3: a fragment change of the shown page.
        QTest::newRow("3 fragment only") << "shown" << "https://www.youtube.com/watch?v=abc&tamroDocumentGeneration=1#t=5"
                                         << none << true << false << "allow";
        // 4: no load of our own in flight.
        QTest::newRow("4 link while shown") << "shown" << "https://www.youtube.com/watch?v=next" << none << true << false
                                            << "cancel";
        // 6: URL and main document disagree.
        QTest::newRow("6 generations disagree") << "loading" << "https://www.youtube.com/watch?v=b&tamroDocumentGeneration=1"
                                                << "https://www.youtube.com/watch?v=abc&tamroDocumentGeneration=7"
                                                << true << false << "cancel";
        // 7: not https on the site or an intermediary.
        QTest::newRow("7 other host") << "loading" << "https://evil.example/watch?tamroDocumentGeneration=1" << none << true
                                      << false << "cancel";
        // Host, video and generation are all right here; the scheme alone gets it cancelled.
        QTest::newRow("7 plain http") << "loading" << "http://www.youtube.com/watch?v=abc&tamroDocumentGeneration=1" << none
                                      << true << false << "cancel";
        // 8: no generation anywhere and no intermediary committed.
        QTest::newRow("8 keyless during load") << "loading" << "https://www.youtube.com/watch?v=abc" << none << true << false
                                               << "cancel";
        // 9: a generation other than the one in flight.
        QTest::newRow("9 stale generation") << "loading" << "https://www.youtube.com/watch?v=abc&tamroDocumentGeneration=0"
                                            << none << true << false << "cancel";
        // 10: the load's own request.
        QTest::newRow("10 carries it") << "loading" << "https://www.youtube.com/watch?v=abc&tamroDocumentGeneration=1" << none
                                       << true << false << "allow";
        // 11: the consent form's submission.
        QTest::newRow("11 consent form") << "consent" << "https://consent.youtube.com/save" << none << true << true << "allow";
        // The same URL as the row above, so the form flag by itself turns allow into rebind.
        QTest::newRow("11 a GET is no form") << "consent" << "https://consent.youtube.com/save" << none << true << false
                                             << "rebind";
        // A form passes when it goes to the consent host. Aimed at the site it would commit a
        // watch page without a generation, so it is loaded again with one.
        QTest::newRow("11 form to the site") << "consent" << "https://www.youtube.com/watch?v=abc" << none << true << true
                                             << "rebind";
        // 12: a redirect that dropped the key, its main document carrying it.
        QTest::newRow("12 rebound redirect") << "loading" << "https://www.youtube.com/watch?v=abc"
                                             << "https://www.youtube.com/watch?v=abc&tamroDocumentGeneration=1" << true
                                             << false << "rebind";
    }
    // Puts the rig into the row's state, asks the policy once, and works out from two observations
    // which of the three outcomes it was.
    void policy()
    {
        QFETCH(QString, state);
        QFETCH(QString, request);
        QFETCH(QString, mainDocument);
        QFETCH(bool, isMainFrame);
        QFETCH(bool, isForm);
        QFETCH(QString, expected);
        Rig rig;
        if (state == u"shown") {
            rig.show(QStringLiteral("abc"));
            // show() leaves the recording page's URL alone, so it is set here. The fragment rule
            // needs it to see that the request differs from the shown page in its fragment only.
            rig.page.currentUrl = watchUrl(QStringLiteral("abc"), 1);
        } else if (state == u"loading") {
            QVERIFY(rig.start(QStringLiteral("abc")));
        } else {
            QVERIFY(rig.atConsent(QStringLiteral("abc")));
        }
        // The setup has already made loads of its own, so the check at the end compares against
        // this count.
        const int loads = int(rig.page.loads.size());
        const std::optional<QUrl> main = mainDocument.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(mainDocument));
        const bool allowed = rig.documents.allowsNavigation(QUrl(request), isMainFrame, main, isForm);
        // Has to be read before runPosted, which issues the replacement and empties the set. A
        // refusal with generation 1 waiting is a rebind; without it, a plain cancel.
        const bool rebinding = rig.documents.continuationGenerationsAwaitingStart().contains(1);
        QCOMPARE(allowed ? QStringLiteral("allow") : rebinding ? QStringLiteral("rebind") : QStringLiteral("cancel"), expected);
        rig.page.runPosted();
        // Proves the outcome by its effect: a rebind makes exactly one further load, the other two
        // make none.
        QCOMPARE(int(rig.page.loads.size()) - loads, expected == u"rebind" ? 1 : 0);
    }

    void allowedMainFrameNavigationsTellTheExtensionTab()
    {
        Rig rig;
        const PlayerNavigationRef navigation = rig.start(QStringLiteral("abc"));
        QVERIFY(rig.page.calls.contains(QStringLiteral("tabStarted ") + navigation->url.toString()));
        QVERIFY(rig.page.calls.contains(QStringLiteral("tabStarted none")));
        // Drops the entries of the real load, so the filter below sees what the next two calls
        // add.
        rig.page.calls.clear();
        rig.documents.allowsNavigation(QUrl(QStringLiteral("https://ads.example/")), false, std::nullopt, false);
        // This one is allowed and in the main frame, yet the tab hears nothing: the view's own
        // blank page is not a visit to report.
        rig.documents.allowsNavigation(rig.documents.beginBlankDocumentNavigation(), true, std::nullopt, false);
        QVERIFY(rig.page.calls.filter(QStringLiteral("tabStarted")).isEmpty());
    }

    // --- Recovery seek ---------------------------------------------------------------

    void missesReArmThreeTimesThenExhaustOnce()
    {
        Rig rig;
        rig.service.videoId = QStringLiteral("abc");
        const quint64 generation = rig.show(QStringLiteral("abc"));
        rig.documents.seekWithRecovery(61.25);
        // The list starts with the id the seek itself was given; each re-arm in the loop adds one.
        QList<quint64> attempts{*rig.documents.pendingSeekAttemptID(generation)};
        int exhausted = 0;
        // Traced: misses 0, 1 and 2 return false and re-arm under a new id, which makes four ids
        // in all. Miss 3 returns true, and the target is dropped.
        for (int miss = 0; miss < 4; ++miss) {
            // The latest id has to be passed, because a re-arm replaces the one before it.
            if (rig.documents.retryPendingSeek(generation, 61.25, QStringLiteral("abc"), attempts.last()))
                ++exhausted;
            else
                attempts << *rig.documents.pendingSeekAttemptID(generation);
        }
        QCOMPARE(exhausted, 1);
        QCOMPARE(attempts.size(), 4);
        // A set keeps no duplicates, so four entries mean four different ids. That is what lets a
        // late report of an older attempt be recognised.
        QCOMPARE(QSet<quint64>(attempts.cbegin(), attempts.cend()).size(), 4);
        QVERIFY(!rig.documents.pendingSeekTarget(generation));
        // The same miss reported once more must not count as a second exhaustion.
        QVERIFY(!rig.documents.retryPendingSeek(generation, 61.25, QStringLiteral("abc"), attempts.last()));
    }

    // A page's report of success counts when attempt, target and video all match. The first three
    // calls get one of them wrong each, and must leave the seek armed.
    void completionNeedsTheExactAttemptTargetAndVideo()
    {
        Rig rig;
        rig.service.videoId = QStringLiteral("abc");
        const quint64 generation = rig.show(QStringLiteral("abc"));
        rig.documents.seekWithRecovery(10.1);
        const quint64 attempt = *rig.documents.pendingSeekAttemptID(generation);
        QVERIFY(!rig.documents.completePendingSeek(generation, attempt + 1, 10.1, QStringLiteral("abc")));
        // The literal is the next double above 10.1, so the target is compared exactly and not
        // within a tolerance.
        QVERIFY(!rig.documents.completePendingSeek(generation, attempt, 10.100000000000001, QStringLiteral("abc")));
        QVERIFY(!rig.documents.completePendingSeek(generation, attempt, 10.1, QStringLiteral("xyz")));
        // False means re-armed, not ignored. It also shows that the seek outlived the refusals
        // above, and it makes the first attempt id stale.
        QVERIFY(rig.documents.retryPendingSeek(generation, 10.1, QStringLiteral("abc"), attempt) == false);
        const quint64 next = *rig.documents.pendingSeekAttemptID(generation);
        QVERIFY(rig.documents.completePendingSeek(generation, next, 10.1, QStringLiteral("abc")));
        QVERIFY(!rig.documents.pendingSeek());
        // Completing also runs a script on the page's own attempt marker, so the page and the
        // bookkeeping let go of the seek together.
        QVERIFY(rig.page.scripts.last().contains(QStringLiteral("__tamroPendingSeekAttempt")));
    }

    void aSeekCancelledDuringALoadIsDisarmedAtCommit()
    {
        Rig rig;
        rig.service.videoId = QStringLiteral("abc");
        rig.documents.reloadVideo(QStringLiteral("abc"), 20);
        const PlayerNavigationRef navigation = rig.page.loads.last();
        rig.documents.didStartNavigation(navigation);
        // The target of 20 has already gone out with the load, so cancelling can only mark
        // generation 1 here. The page itself is dealt with at the commit.
        rig.documents.cancelPendingRecoverySeek();
        QVERIFY(rig.documents.isPendingSeekCancelled(1));
        // Cleared so that the size below counts the scripts of the commit alone.
        rig.page.scripts.clear();
        rig.documents.didCommitNavigation(navigation, navigation->url);
        QCOMPARE(rig.page.scripts.size(), 1);
        QVERIFY(rig.page.scripts.first().contains(QStringLiteral("window.__tamroPendingSeek = null")));
        // The disarming script must not arm the seek again in the same breath.
        QVERIFY(!rig.page.scripts.first().contains(QStringLiteral("'armed'")));
        // A later seek on that generation arms normally.
        rig.documents.seekWithRecovery(5);
        // A new seek lifts the cancel mark; otherwise the generation would go on refusing targets
        // for as long as it lives.
        QVERIFY(!rig.documents.isPendingSeekCancelled(1));
        QVERIFY(rig.page.scripts.last().contains(QStringLiteral("'seeked'")));
    }

    void aSeekDuringALoadIsBornWithTheDocument()
    {
        Rig rig;
        rig.service.videoId = QStringLiteral("abc");
        const PlayerNavigationRef navigation = rig.start(QStringLiteral("abc"));
        // The document does not exist yet, so the target cannot be run as a script in it. It goes
        // into the scripts installed for the page and onto the tracked navigation.
        rig.documents.seekWithRecovery(33);
        QCOMPARE(rig.page.installs.last().pendingSeek, std::optional<double>(33));
        // The video id travels with the target, so that a position for "abc" cannot be applied to
        // another video.
        QCOMPARE(rig.page.installs.last().pendingSeekVideoId, std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(rig.documents.tracked(navigation)->pendingSeek, std::optional<double>(33));
        // Dropped at the first ready update once another video plays.
        rig.documents.didCommitNavigation(navigation, navigation->url);
        rig.service.videoId = QStringLiteral("next");
        // The service now plays "next" while the seek was made for "abc", so the target goes
        // instead of moving the wrong video.
        rig.documents.discardPendingSeekIfActiveVideoChanged(1);
        QVERIFY(!rig.documents.pendingSeekTarget(1));
    }

    // --- Bridge admission -------------------------------------------------------------

    void admission_data()
    {
        // "settled" means that generation 1 is current with nothing in flight; "loading" adds
        // generation 2 in flight.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("currentView");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("admitted");
        // The body that passes. Most refusing rows keep it and spoil one condition, so a wrong
        // result points at that condition.
        const QByteArray update = R"({"type":"STATE_UPDATE","documentGeneration":1})";
        const QString site = QStringLiteral("https://www.youtube.com/watch?v=abc");
        QTest::newRow("admitted") << update << true << site << true << "settled" << true;
        // JSON has a single number type, so 1.0 counts as generation 1.
        QTest::newRow("ended admitted") << QByteArray(R"({"type":"VIDEO_ENDED","documentGeneration":1.0})") << true << site
                                        << true << "settled" << true;
        QTest::newRow("no token") << update << false << site << true << "settled" << false;
        QTest::newRow("another view's") << update << true << site << false << "settled" << false;
        QTest::newRow("http") << update << true << "http://www.youtube.com/watch?v=abc" << true << "settled" << false;
        QTest::newRow("other host") << update << true << "https://evil.example/" << true << "settled" << false;
        // The body names the current generation and is still refused, because a newer load is
        // under way and the old page's reports would be out of date.
        QTest::newRow("pending or in flight") << update << true << site << true << "loading" << false;
        QTest::newRow("other generation") << QByteArray(R"({"type":"STATE_UPDATE","documentGeneration":2})") << true
                                          << site << true << "settled" << false;
        QTest::newRow("unknown type") << QByteArray(R"({"type":"HELLO","documentGeneration":1})") << true << site << true
                                      << "settled" << false;
        QTest::newRow("not an object") << QByteArray("[1]") << true << site << true << "settled" << false;
        QTest::newRow("no generation") << QByteArray(R"({"type":"STATE_UPDATE","documentGeneration":-1})") << true << site
                                       << true << "settled" << false;
        QByteArray padded = update;
        // The inserted text is seven bytes of key and opening quotes, the filler, and two bytes to
        // close: filler plus 9. Taking update.size() and 9 off the limit therefore gives a body of
        // exactly kMaxMessageBytes.
        padded.insert(1, "\"pad\":\"" + QByteArray(YouTubeWatchWebView::kMaxMessageBytes - update.size() - 9, 'x') + "\",");
        QTest::newRow("64 KiB") << padded << true << site << true << "settled" << true;
        // One space after the brace leaves the JSON valid, so the length is the sole ground for
        // refusing it. The limit itself is still allowed, one byte more is not.
        QTest::newRow("64 KiB + 1") << padded.insert(1, " ") << true << site << true << "settled" << false;
    }
    // admit gets the body, the sender's details, the site and the generations as arguments, so the
    // rows can be checked without a page or a load.
    void admission()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, mainFrame);
        QFETCH(QString, page);
        QFETCH(bool, currentView);
        QFETCH(QString, state);
        QFETCH(bool, admitted);
        WebPlaybackDocumentGeneration generation;
        generation.currentGeneration = 1;
        if (state == u"loading")
            generation.inFlightGeneration = 2;
        const auto result =
            YouTubeWatchWebView::admit(body, {mainFrame, QUrl(page), currentView}, kSite, generation);
        QCOMPARE(result.has_value(), admitted);
    }

    // --- Bootstrap text ------------------------------------------------------------------

    void bootstrap_data()
    {
        // Each row pairs a volume and a seek with the text expected in the script. An empty
        // seekText means that no seek may be written at all.
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("volumeText");
        QTest::addColumn<double>("seek");
        QTest::addColumn<QString>("seekText");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // 1.7 is brought down to 1.0, the top of the range, while the seek keeps all its digits.
        QTest::newRow("loud") << 1.7 << "1.0" << 42.1234567 << "42.1234567";
        // A volume below the range becomes 0.0. A negative seek is dropped, not moved to the
        // start.
        QTest::newRow("negative") << -0.2 << "0.0" << -1.0 << "";
        // A volume that is no number falls back to full. The infinite seek does reach the function
        // and has to be dropped there, as it has no numeric literal in JavaScript.
        QTest::newRow("not a number") << nan << "1.0" << inf << "";
        // Zero is a real target, the start of the video, and must not be mistaken for having none.
        QTest::newRow("from the start") << 0.35 << "0.35" << 0.0 << "0.0";
        // Here NaN stands for no seek: the test turns it into nullopt before the call.
        QTest::newRow("no seek") << 0.5 << "0.5" << nan << "";
    }
    void bootstrap()
    {
        QFETCH(double, volume);
        QFETCH(QString, volumeText);
        QFETCH(double, seek);
        QFETCH(QString, seekText);
        // The id holds both kinds of quotes, so a careless insertion would end the string literal
        // early and break the script.
        const QString script = YouTubeWatchScripts::pageBootstrapScript(
            volume, std::isnan(seek) ? std::nullopt : std::optional<double>(seek), QStringLiteral("a'b\"c"), 7);
        // The closing semicolon pins the whole number; without it 0.35 would also match a longer
        // value such as 0.351.
        QVERIFY(script.contains(QStringLiteral("window.__tamroTargetVolume = ") + volumeText + u';'));
        QVERIFY(!script.contains(QStringLiteral("%VOLUME%")));
        // The generation is read from each document's own URL, never written in.
        QVERIFY(script.contains(QStringLiteral("tamroDocumentGeneration")));
        if (seekText.isEmpty()) {
            // The space and equals sign make this a search for the assignment. The bare name could
            // also occur where the script reads the value.
            QVERIFY(!script.contains(QStringLiteral("__tamroPendingSeek =")));
        } else {
            QVERIFY(script.contains(QStringLiteral("window.__tamroPendingSeek = ") + seekText + u';'));
            QVERIFY(script.contains(QStringLiteral("window.__tamroPendingSeekAttempt = 7;")));
            // Inside the double-quoted literal the double quote is escaped and the single one
            // stays as it is.
            const QString idLine = QStringLiteral("window.__tamroPendingSeekVideoId = \"a'b\\\"c\";");
            QVERIFY(script.contains(idLine));
        }
    }

    // The readers take whatever the page's script returned, so wrong types, broken text and a
    // missing answer must come out as empty results and not as errors.
    void pageReadsTakeOnlyWellFormedAnswers()
    {
        using namespace YouTubeWatchScripts;
        // The answer is a JSON value holding text that is itself JSON. The middle entry has an
        // empty code and is skipped, which leaves two tracks of three.
        const QString list = QString::fromUtf8(
            R"json([{"code":"a.en","name":"English (auto-generated)"},{"code":"","name":"x"},{"code":"de","name":"Deutsch"}])json");
        const auto tracks = readCaptionTracks(QJsonValue(list));
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks.first().languageCode, QStringLiteral("a.en"));
        QVERIFY(readCaptionTracks(QJsonValue(QString::fromUtf8(R"([{"code":"a","name":3}])"))).isEmpty());
        QVERIFY(readCaptionTracks(QJsonValue(QStringLiteral("garbled"))).isEmpty());
        QVERIFY(readCaptionTracks(std::nullopt).isEmpty());
        QCOMPARE(readQualityLevels(QJsonValue(QString::fromUtf8(R"(["hd1080","auto"])"))),
                 (QStringList{QStringLiteral("hd1080"), QStringLiteral("auto")}));
        // Stricter than the track list with its blank entry: one element that is not a string
        // voids the whole list, the good "hd1080" included.
        QVERIFY(readQualityLevels(QJsonValue(QString::fromUtf8(R"(["hd1080",1])"))).isEmpty());
        // An empty string counts as no answer, so callers need to test for one case only.
        QCOMPARE(readNonEmptyString(QJsonValue(QString())), std::nullopt);
        // A label with both quotes goes in as one string literal.
        const QString literal = QStringLiteral("\"it's \\\"hd\\\"\"");
        QVERIFY(qualityScript(QStringLiteral("it's \"hd\"")).contains(literal));
    }
};

} // namespace youtubewatchdocuments_test

// Runs on a QCoreApplication, with no GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(youtubewatchdocuments_test::YouTubeWatchDocumentsTest)

#include "tst_youtubewatchdocuments.moc"
