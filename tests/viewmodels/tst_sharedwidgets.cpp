/*
 * Exercises the state and controllers behind the shared widgets without showing any widget.
 * Asynchronous tests run on a ManualClock: settle() lets queued tasks reach their sleep, advancing
 * the clock ends the sleep, and another settle() delivers the result. GatedAction and
 * FakeAccountErrors take the place of the page load and the account service, and count what the
 * controllers ask of them. The other tests feed numbers to plain state objects and compare the
 * results. AnimationCache and KeptFileNotices are shared by the whole process, so tests that
 * depend on their contents empty them first.
 */
#include "AccountErrorToastController.h"
#include "KeptFileToastController.h"
#include "AppAnimation.h"
#include "CarouselShelfMetrics.h"
#include "EqualizerBarsState.h"
#include "LoadMoreController.h"
#include "PullToRefreshState.h"
#include "WidgetMetrics.h"

#include "async/ManualClock.h"
#include "platform/storage/KeptFileNotices.h"
#include "models/Appearance.h"
#include "platform/symbols/IconMap.h"
#include "services/api/YTMusicError.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTest>

#include <cmath>

using namespace tamro;
using namespace std::chrono_literals;

namespace {

// Lets posted task resumptions run.
void settle()
{
    // One pass may resume a task that posts a further resumption, so a single pass could stop
    // halfway. processEvents() does not wait for new events, so this costs no real time.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

using Phase = PullToRefreshState::Phase;

// A next-page load that waits on the manual clock until released and can fail.
struct GatedAction
{
    // Held by reference: a test declares the clock before the gate, and the gate before the
    // controller that uses it, so that each outlives its user.
    ManualClock &clock;
    // Counts loads started. It goes up before the wait, so a load still sleeping is already
    // included.
    int calls = 0;
    // Loads whose wait ran out rather than being cancelled.
    int finished = 0;
    // Read when the wait ends, not when the load starts. A failing load still counts as finished,
    // since the throw comes after that counter.
    bool fails = false;

    // The returned function keeps a pointer to this gate, so the gate must stay in place for as
    // long as a load may start or resume.
    LoadMoreController::Action action()
    {
        return [this]() -> Task<void> {
            ++calls;
            Task<void> wait = clock.sleep(1s);
            co_await wait;
            ++finished;
            if (fails)
                throw Error(QStringLiteral("page failed"));
        };
    }
    // Ends the sleeps of the loads now waiting. The first settle() lets a queued load begin its
    // one-second sleep, as time advanced before that would not count towards it; the second one
    // runs the rest of the load and whatever the controller starts in answer.
    void release()
    {
        settle();
        clock.advance(1s);
        settle();
    }
};

// An error source set by hand. The sequence number goes up with each record() and is left alone by
// clearError(), so a listener can tell a new error from the same error seen again.
class FakeAccountErrors : public AccountErrorSource
{
public:
    std::exception_ptr error;
    bool wasFetch = false;
    int sequence = 0;
    int clears = 0;

    std::exception_ptr lastError() const override { return error; }
    bool lastErrorWasFetch() const override { return wasFetch; }
    int errorSequence() const override { return sequence; }
    // Counts the clears, so that tests can tell one clear from two. It sends no signal.
    void clearError() override
    {
        ++clears;
        error = nullptr;
        wasFetch = false;
    }
    // Records an error, or with a null pointer only a step of the sequence. The fields are filled
    // in before the signal, because a directly connected listener reads them while the signal is
    // being sent.
    void record(std::exception_ptr next, bool fetch)
    {
        error = std::move(next);
        wasFetch = fetch;
        ++sequence;
        emit errorSequenceChanged();
    }
};

} // namespace

class TestSharedWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Pull to refresh: a sequence of (distance, interacting) steps from idle.
    void pullStateMachine_data()
    {
        QTest::addColumn<QList<QPointF>>("steps"); // x = distance, y = interacting (1/0)
        QTest::addColumn<int>("phase");
        QTest::addColumn<double>("distance");
        // Packs each step into a QPointF, with the hand as 1 or 0, so that a whole gesture fits in
        // one data column.
        auto steps = [](std::initializer_list<std::pair<double, bool>> list) {
            QList<QPointF> out;
            for (auto [d, i] : list)
                out << QPointF(d, i ? 1 : 0);
            return out;
        };
        // A pull this small counts as rest: the distance is kept, but the phase stays idle.
        QTest::newRow("small pull") << steps({{0.4, true}}) << int(Phase::idle) << 0.4;
        QTest::newRow("pulling") << steps({{10, true}}) << int(Phase::pulling) << 10.0;
        QTest::newRow("63 held") << steps({{63, true}}) << int(Phase::pulling) << 63.0;
        QTest::newRow("64 arms") << steps({{64, true}}) << int(Phase::armed) << 64.0;
        // Arming takes 64, but disarming by hand takes a clear move back: 50 is still armed and 40
        // is not. A hand trembling around 64 therefore does not flip the phase.
        QTest::newRow("70 then 50 held") << steps({{70, true}, {50, true}}) << int(Phase::armed) << 50.0;
        QTest::newRow("70 then 40 held") << steps({{70, true}, {40, true}}) << int(Phase::pulling) << 40.0;
        QTest::newRow("armed back to rest") << steps({{70, true}, {0.2, true}}) << int(Phase::idle) << 0.2;
        // Once the hand lets go, the falling distance no longer disarms: 30 stays armed here,
        // although 40 with the hand down does not. Only coming to rest ends it, as the next row
        // shows.
        QTest::newRow("armed released away") << steps({{70, true}, {30, false}}) << int(Phase::armed) << 30.0;
        QTest::newRow("armed released at rest") << steps({{70, true}, {0, false}}) << int(Phase::idle) << 0.0;
        // Without a hand even 80 does not start a pull, though the distance is recorded.
        QTest::newRow("pull without hand") << steps({{80, false}}) << int(Phase::idle) << 80.0;
        QTest::newRow("negative") << steps({{-12, true}}) << int(Phase::idle) << 0.0;
        // Negative distances and NaN are both stored as 0, so the state never holds a distance
        // that cannot be drawn or compared.
        QTest::newRow("not a number") << steps({{std::nan(""), true}}) << int(Phase::idle) << 0.0;
    }
    void pullStateMachine()
    {
        QFETCH(QList<QPointF>, steps);
        QFETCH(int, phase);
        QFETCH(double, distance);
        PullToRefreshState state;
        for (const QPointF &step : steps)
            state.update(step.x(), step.y() > 0);
        QCOMPARE(int(state.phase), phase);
        QCOMPARE(state.pullDistance, distance);
    }

    void pullRefreshingAndSettlingFollowOnlyTheDistance()
    {
        // The initial values are distance, then phase. While refreshing, a pull of 90 with the
        // hand down would be far enough to arm, yet the phase must not move.
        PullToRefreshState state{0, Phase::refreshing};
        state.update(90, true);
        QCOMPARE(state.phase, Phase::refreshing);
        QCOMPARE(state.pullDistance, 90.0);
        state = {20, Phase::settling};
        // Settling lasts until the content is at rest: 10 is still on its way, while 0.5 counts as
        // rest and ends in idle.
        state.update(10, false);
        QCOMPARE(state.phase, Phase::settling);
        state.update(0.5, false);
        QCOMPARE(state.phase, Phase::idle);
    }

    // Releasing: 63 does not refresh (arrow near 177°); 70 → 50 does; 70 → 40
    // does not. A refresh ending while pulled down settles.
    void pullReleaseRefreshesOnlyWhenArmed_data()
    {
        QTest::addColumn<QList<double>>("drag");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("63") << QList<double>{20, 63} << false;
        QTest::newRow("70 back to 50") << QList<double>{70, 50} << true;
        QTest::newRow("70 back to 40") << QList<double>{70, 40} << false;
    }
    void pullReleaseRefreshesOnlyWhenArmed()
    {
        QFETCH(QList<double>, drag);
        QFETCH(bool, refreshes);
        ManualClock clock;
        PullToRefreshController controller;
        int runs = 0;
        // The action sleeps on the manual clock, so the refresh stays in progress until the test
        // advances it by two seconds.
        controller.setAction([&]() -> Task<void> {
            ++runs;
            Task<void> wait = clock.sleep(2s);
            co_await wait;
        });
        // A gesture in the order the view reports it: hand down at 0, the distances in turn, then
        // hand up at the last distance. The release is what decides whether to refresh.
        controller.setInteracting(true, 0);
        for (double d : drag)
            controller.updatePull(d);
        // The arrow turns in proportion to the pull, with a half turn at 64: 63 / 64 * 180 =
        // 177.1875 degrees.
        if (drag.last() == 63)
            QVERIFY(std::abs(controller.arrowRotation() - 177.1875) < 0.01);
        controller.setInteracting(false, drag.last());
        settle();
        QCOMPARE(runs, refreshes ? 1 : 0);
        // A refused release leaves the phase at Pulling, because the content is still away from
        // its resting place. It becomes Idle when the distance gets back to 0.
        QCOMPARE(controller.phase(), refreshes ? PullToRefreshController::Refreshing : PullToRefreshController::Pulling);
        if (!refreshes) {
            controller.updatePull(0);
            QCOMPARE(controller.phase(), PullToRefreshController::Idle);
            QVERIFY(!controller.indicatorVisible());
            return;
        }
        // Pulling again while it runs moves only the distance; the action is
        // refused.
        controller.setInteracting(true, 30);
        // 80 is beyond the arming distance, so only the running refresh keeps this second gesture,
        // and the direct refresh() below, from starting another run.
        controller.updatePull(80);
        controller.setInteracting(false, 80);
        controller.refresh();
        settle();
        QCOMPARE(controller.phase(), PullToRefreshController::Refreshing);
        QCOMPARE(runs, 1);
        // The content is still 12 down when the action ends, so the phase goes through Settling.
        // The 0.3 afterwards counts as rest and completes the return to Idle.
        controller.updatePull(12);
        clock.advance(2s);
        settle();
        QCOMPARE(controller.phase(), PullToRefreshController::Settling);
        controller.updatePull(0.3);
        QCOMPARE(controller.phase(), PullToRefreshController::Idle);
    }

    // Automatic loading: the appearance handler and the keyed task both ask,
    // one load runs; it waits for the page's own load; out and back allows
    // one more; a failure counts as tried.
    void loadMoreLoadsOncePerTrigger()
    {
        ManualClock clock;
        GatedAction gate{clock};
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setAutoLoad(true);
        footer.setAutoLoadTrigger(3);
        // The indicator shows before anything has been loaded: automatic loading with a trigger
        // not yet tried is enough.
        QVERIFY(footer.showsLoadingIndicator());
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 1);
        QVERIFY(footer.isAutoLoadAttemptInFlight());
        gate.release();
        // The end of the load makes the controller look again, and the trigger 3 it has already
        // tried must not start another one.
        QCOMPARE(gate.calls, 1);
        QVERIFY(!footer.showsLoadingIndicator());
        // The trigger moves on: one more load.
        footer.setAutoLoadTrigger(4);
        settle();
        QCOMPARE(gate.calls, 2);
        gate.release();
        QCOMPARE(gate.calls, 2);
    }

    void loadMoreWaitsForThePagesOwnLoad()
    {
        ManualClock clock;
        GatedAction gate{clock};
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setAutoLoad(true);
        footer.setAutoLoadTrigger(1);
        // Set before the footer becomes visible, so the first request already finds the page busy.
        // The indicator shows all the same.
        footer.setIsLoading(true);
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 0);
        QVERIFY(footer.showsLoadingIndicator());
        // No new trigger or appearance follows. The page's load ending is by itself enough to
        // start the load that was held back.
        footer.setIsLoading(false);
        settle();
        QCOMPARE(gate.calls, 1);
        gate.release();
    }

    void loadMoreOutAndBackAllowsOneMore()
    {
        ManualClock clock;
        GatedAction gate{clock};
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setAutoLoad(true);
        footer.setAutoLoadTrigger(7);
        footer.setVisible(true);
        settle();
        gate.release();
        // Reporting visible again without having been hidden is no new appearance, so the count
        // stays at 1.
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 1);
        footer.setVisible(false);
        // Hiding forgets the trigger last tried. That is why the same trigger, 7, loads again on
        // the next appearance.
        QVERIFY(!footer.lastAutoLoadTrigger());
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 2);
        gate.release();
        QCOMPARE(gate.calls, 2);
    }

    // The footer leaving the view and a new trigger do not cut a load short;
    // back in view while it runs, the footer starts no second one.
    void loadMoreRunsItsLoadToTheEnd()
    {
        ManualClock clock;
        GatedAction gate{clock};
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setAutoLoad(true);
        footer.setAutoLoadTrigger(1);
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 1);
        // The new trigger arrives while the load for trigger 1 sleeps. Neither it nor the hiding
        // and showing below may cancel that load or start one beside it.
        footer.setAutoLoadTrigger(2);
        footer.setVisible(false);
        settle();
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 1);
        QVERIFY(footer.isAutoLoadAttemptInFlight());
        // One release covers both steps: the first load finishes, and the settling after it starts
        // the load for trigger 2. That one still sleeps, so finished is 1 while calls is 2 until
        // the next release.
        gate.release();
        QCOMPARE(gate.finished, 1);
        // Ended, it lets the footer load for the trigger it left behind.
        QCOMPARE(gate.calls, 2);
        gate.release();
        QCOMPARE(gate.finished, 2);
        QVERIFY(!footer.showsLoadingIndicator());
    }

    void loadMoreFailureCountsAsTried()
    {
        ManualClock clock;
        GatedAction gate{clock};
        gate.fails = true;
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setAutoLoad(true);
        footer.setAutoLoadTrigger(2);
        footer.setVisible(true);
        settle();
        gate.release();
        QCOMPARE(gate.calls, 1);
        QVERIFY(!footer.isAutoLoadAttemptInFlight());
        QVERIFY(!footer.showsLoadingIndicator());
        // The page's own load starting and ending would normally let a waiting footer load.
        // Trigger 2 counts as tried although its load threw, so a failing page is not asked for
        // over and over.
        footer.setIsLoading(true);
        footer.setIsLoading(false);
        settle();
        QCOMPARE(gate.calls, 1);
    }

    void loadMoreButtonLoadsOnEveryPressWithoutAutoLoad()
    {
        ManualClock clock;
        GatedAction gate{clock};
        LoadMoreController footer;
        footer.setAction(gate.action());
        footer.setVisible(true);
        settle();
        QCOMPARE(gate.calls, 0);
        QVERIFY(!footer.showsLoadingIndicator());
        // Presses are not merged and need neither a trigger nor automatic loading: two presses
        // before the tasks have run give two loads.
        footer.loadMore();
        footer.loadMore();
        settle();
        QCOMPARE(gate.calls, 2);
        gate.release();
    }

    // Controllers that go away with their tasks still queued: the tasks
    // start cancelled and must not touch them (ASan watches).
    void controllersGoneBeforeTheirTasksStart()
    {
        ManualClock clock;
        GatedAction gate{clock};
        auto *footer = new LoadMoreController;
        footer->setAction(gate.action());
        footer->setAutoLoad(true);
        footer->setAutoLoadTrigger(1);
        // Queues an automatic load, and the next line queues one from a press, so both ways of
        // starting a task are covered when the footer is deleted.
        footer->setVisible(true);
        footer->loadMore();
        delete footer;
        FakeAccountErrors errors;
        auto *toast = new AccountErrorToastController(errors, clock);
        // Recorded while the toast exists, so that its reaction is pending when it is deleted. The
        // error must then stay uncleared.
        errors.record(std::make_exception_ptr(Error(QStringLiteral("x"))), true);
        delete toast;
        auto *pull = new PullToRefreshController;
        // No action has been set on this controller; the refresh is asked for only so that it can
        // be deleted straight afterwards.
        pull->refresh();
        delete pull;
        settle();
        // Goes past the one-second load and the toast's four seconds, so a wait that survived its
        // controller would show up in the counters.
        clock.advance(5s);
        settle();
        QCOMPARE(gate.calls, 0);
        QCOMPARE(errors.clears, 0);
    }

    // Files set aside: what was reported before the controller existed and
    // after, each named once, until closed.
    void keptFileToastNamesEachCopyOnce()
    {
        KeptFileNotices &notices = KeptFileNotices::shared();
        // The notices are shared by the process, so anything reported by an earlier test is taken
        // out first. The paths below are only text; the test creates no such files.
        notices.takeAll();
        notices.report(QStringLiteral("/home/u/.config/Tamro/Tamro.json.unreadable-20260101T000000Z"));
        KeptFileToastController toast(notices);
        QVERIFY(toast.isVisible());
        QVERIFY(toast.message().contains(QStringLiteral("Tamro.json.unreadable-20260101T000000Z")));
        QVERIFY(toast.message().contains(QStringLiteral("/home/u/.config/Tamro")));
        // wait() below succeeds only for a signal sent while it is waiting. The report must
        // therefore reach the toast through the event loop, not inside report().
        QSignalSpy changed(&toast, &KeptFileToastController::changed);
        notices.report(QStringLiteral("/home/u/.local/share/Tamro/playback-session.unreadable-20260101T000001Z"));
        QVERIFY(changed.wait(2000));
        // The later notice joins the earlier one instead of replacing it.
        QCOMPARE(toast.keptFiles().size(), 2);
        QVERIFY(toast.message().contains(QStringLiteral("playback-session.unreadable-20260101T000001Z")));
        toast.dismiss();
        QVERIFY(!toast.isVisible());
        // Gives a notice still in the queue the chance to arrive, which must not bring the closed
        // toast back.
        settle();
        QVERIFY(!toast.isVisible());
    }

    // A file a store could not save shares the toast: named with its reason
    // beside a kept copy, until closed.
    void keptFileToastNamesUnsavedFiles()
    {
        KeptFileNotices &notices = KeptFileNotices::shared();
        notices.takeAll();
        // Kept copies and unsaved files are held in separate lists, so each has to be emptied for
        // the toast to start hidden.
        notices.takeUnsaved();
        KeptFileToastController toast(notices);
        QVERIFY(!toast.isVisible());
        QSignalSpy changed(&toast, &KeptFileToastController::changed);
        notices.reportUnsaved(QStringLiteral("/home/u/.local/share/Tamro/playback-session.json"),
                              QStringLiteral("No space left on device"));
        notices.report(QStringLiteral("/home/u/.config/Tamro/sidebar-pins.json.unreadable-20260101T000000Z"));
        QVERIFY(changed.wait(2000));
        // The wait ends with the first change, while the second report may still be on its way.
        settle();
        QVERIFY(toast.isVisible());
        QCOMPARE(toast.unsavedFiles().size(), 1);
        const QStringList lines = toast.message().split(u'\n');
        // One line for each file, with kept copies first even though the unsaved file was reported
        // before the copy.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(QStringLiteral("sidebar-pins.json.unreadable-20260101T000000Z")));
        QVERIFY(lines.at(1).contains(QStringLiteral("/home/u/.local/share/Tamro/playback-session.json")));
        QVERIFY(lines.at(1).contains(QStringLiteral("No space left on device")));
        toast.dismiss();
        QVERIFY(!toast.isVisible());
        QVERIFY(toast.message().isEmpty());
    }

    // The toast: shown until 4 s after the latest error.
    void toastStaysUntilFourSecondsAfterTheLatestError()
    {
        ManualClock clock;
        FakeAccountErrors errors;
        AccountErrorToastController toast(errors, clock);
        errors.record(std::make_exception_ptr(Error(QStringLiteral("first"))), true);
        // Lets the toast begin its wait at time 0, before the clock moves.
        settle();
        QVERIFY(toast.isVisible());
        clock.advance(3s);
        settle();
        // The second error arrives at 3 s, which moves the end from 4 s to 7 s. It is of another
        // type as well, so the message has to change.
        errors.record(std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("Quota"), std::nullopt)), false);
        settle();
        QCOMPARE(toast.message(), YTMusicError::apiError(QStringLiteral("Quota"), std::nullopt).userMessage());
        clock.advance(3s);
        settle();
        // At 6 s the first error's four seconds are over. The toast being visible, with no clear
        // counted, shows that the earlier wait no longer has effect.
        QVERIFY(toast.isVisible());
        QCOMPARE(errors.clears, 0);
        // Reaches 7 s, four seconds after the second error. The toast closes and clears the source
        // once, not once for each error.
        clock.advance(1s);
        settle();
        QVERIFY(!toast.isVisible());
        QCOMPARE(errors.clears, 1);
    }

    void toastClosedThenWaitingDoesNothing()
    {
        ManualClock clock;
        FakeAccountErrors errors;
        AccountErrorToastController toast(errors, clock);
        errors.record(std::make_exception_ptr(Error(QStringLiteral("x"))), true);
        settle();
        // Closing by hand clears the error at once, while the four-second wait has already begun.
        toast.dismiss();
        QVERIFY(!toast.isVisible());
        QCOMPARE(errors.clears, 1);
        // Created after the dismissal, so it sees only what the old wait might still do once five
        // seconds have passed: no second clear and no signal.
        QSignalSpy changed(&toast, &AccountErrorToastController::changed);
        clock.advance(5s);
        settle();
        QCOMPARE(errors.clears, 1);
        QCOMPARE(changed.count(), 0);
    }

    void toastIgnoresAClearedError()
    {
        ManualClock clock;
        FakeAccountErrors errors;
        AccountErrorToastController toast(errors, clock);
        // The sequence moves on but there is no error to show. The toast must stay hidden and must
        // not begin a wait, hence no sleepers on the clock.
        errors.record(nullptr, true);
        settle();
        QVERIFY(!toast.isVisible());
        QCOMPARE(clock.pendingSleepers(), 0);
    }

    void toastMessages_data()
    {
        QTest::addColumn<bool>("clientError");
        QTest::addColumn<bool>("wasFetch");
        QTest::addColumn<QString>("message");
        // An API error brings its own message, and that wins over the general fetch text although
        // this row sets wasFetch too.
        QTest::newRow("client error") << true << true
                                      << YTMusicError::apiError(QStringLiteral("Quota"), std::nullopt).userMessage();
        QTest::newRow("fetch") << false << true << QStringLiteral("Failed to load accounts. Please try again.");
        QTest::newRow("switch") << false << false << QStringLiteral("Failed to switch account. Please try again.");
    }
    void toastMessages()
    {
        QFETCH(bool, clientError);
        QFETCH(bool, wasFetch);
        QFETCH(QString, message);
        // A plain Error's own text, "switch failed", is never shown; the fetch flag alone picks
        // between the two general messages.
        const std::exception_ptr error =
            clientError ? std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("Quota"), std::nullopt))
                        : std::make_exception_ptr(Error(QStringLiteral("switch failed")));
        QCOMPARE(AccountErrorToastController::errorMessage(error, wasFetch), message);
    }

    // Carousel paging and overflow.
    void carouselPagingWalksAndClamps()
    {
        CarouselShelfMetrics shelf;
        shelf.setPageFraction(0.85);
        // The arguments are offset, viewport and content width. A page is 0.85 * 1000 = 850, and
        // the largest offset is 2500 - 1000 = 1500.
        shelf.measure(0, 1000, 2500);
        QVERIFY(!shelf.overflowLeading());
        QVERIFY(shelf.overflowTrailing());
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Trailing), 850.0);
        shelf.measure(850, 1000, 2500);
        // 850 + 850 = 1700 is limited to 1500. pageTarget() only computes, so the test reports
        // each new offset itself through measure().
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Trailing), 1500.0);
        shelf.measure(1500, 1000, 2500);
        QVERIFY(shelf.overflowLeading());
        QVERIFY(!shelf.overflowTrailing());
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Leading), 650.0);
        shelf.measure(650, 1000, 2500);
        // 1500 - 850 gave 650 above; another page back would be -200, which is limited to 0.
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Leading), 0.0);
    }

    void carouselOverflowFlags_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("content");
        QTest::addColumn<bool>("leading");
        QTest::addColumn<bool>("trailing");
        QTest::newRow("fits") << 0.0 << 500.0 << 500.0 << false << false;
        // A side counts as overflowing only when more than 1 is hidden there: 501 - 500 = 1 is not
        // enough, nor is an offset of exactly 1, but 1.5 is.
        QTest::newRow("1 wider") << 0.0 << 500.0 << 501.0 << false << false;
        QTest::newRow("offset 1") << 1.0 << 500.0 << 1000.0 << false << true;
        QTest::newRow("offset 1.5") << 1.5 << 500.0 << 1000.0 << true << true;
        QTest::newRow("over-scroll leading") << -40.0 << 500.0 << 1000.0 << false << true;
        // The largest offset here is 1000 - 500 = 500, so 560 lies past the end and nothing
        // remains on the trailing side.
        QTest::newRow("over-scroll trailing") << 560.0 << 500.0 << 1000.0 << true << false;
    }
    void carouselOverflowFlags()
    {
        QFETCH(double, offset);
        QFETCH(double, viewport);
        QFETCH(double, content);
        QFETCH(bool, leading);
        QFETCH(bool, trailing);
        CarouselShelfMetrics shelf;
        shelf.measure(offset, viewport, content);
        QCOMPARE(shelf.overflowLeading(), leading);
        QCOMPARE(shelf.overflowTrailing(), trailing);
    }

    void carouselNotifiesOnlyOnFlips()
    {
        CarouselShelfMetrics shelf;
        QSignalSpy flips(&shelf, &CarouselShelfMetrics::overflowChanged);
        shelf.measure(0, 1000, 2500);
        // The offsets run from 2 to 1395, where 105 is still hidden at the end, so neither flag
        // changes after the first step.
        for (int x = 2; x < 1400; x += 7)
            shelf.measure(x, 1000, 2500);
        shelf.measure(1500, 1000, 2500);
        // The three flips are trailing on at the first measure, leading on at offset 2, and
        // trailing off at 1500. The 199 other steps send nothing, so the view is not updated on
        // every scroll movement.
        QCOMPARE(flips.count(), 3);
    }

    void carouselStepIsAtLeastOnePoint_data()
    {
        QTest::addColumn<double>("viewport");
        QTest::addColumn<double>("fraction");
        QTest::newRow("zero viewport") << 0.0 << 0.85;
        QTest::newRow("zero fraction") << 400.0 << 0.0;
    }
    void carouselStepIsAtLeastOnePoint()
    {
        QFETCH(double, viewport);
        QFETCH(double, fraction);
        CarouselShelfMetrics shelf;
        shelf.setPageFraction(fraction);
        // Both rows make the page width 0, which would leave the paging buttons without effect. A
        // step of 1 is used instead, giving 10 + 1 and 10 - 1; the content is wide enough that no
        // limit applies.
        shelf.measure(10, viewport, 900);
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Trailing), 11.0);
        QCOMPARE(shelf.pageTarget(CarouselShelfMetrics::Leading), 9.0);
    }

    // Staggered entrances.
    void staggerDelaysCapAndRemember()
    {
        // The cache is shared by the process, and an entry left from earlier would make the first
        // entrance return nothing.
        AnimationCache::shared().clear();
        // Without a key, one is made from the index, here "stagger-0". The first call returns the
        // delay and remembers the key, so the second returns nothing and the row does not animate
        // again.
        QCOMPARE(AppAnimation::beginStaggeredEntrance(0, {}, false), std::optional<double>(0.0));
        QVERIFY(AnimationCache::shared().contains(QStringLiteral("stagger-0")));
        QCOMPARE(AppAnimation::beginStaggeredEntrance(0, {}, false), std::nullopt);
        // The delay grows by 0.05 for each index, as index 4 gives 0.2 below. Index 30 would give
        // 1.5 and is capped at 0.5, so that long lists do not appear late.
        QCOMPARE(AppAnimation::beginStaggeredEntrance(30, {}, false), std::optional<double>(0.5));
        QCOMPARE(AppAnimation::beginStaggeredEntrance(4, QStringLiteral("song-x"), false), std::optional<double>(0.2));
        QVERIFY(AnimationCache::shared().contains(QStringLiteral("song-x")));
        // With the last argument true there is no entrance and the key is not remembered either.
        QCOMPARE(AppAnimation::beginStaggeredEntrance(9, QStringLiteral("song-y"), true), std::nullopt);
        QVERIFY(!AnimationCache::shared().contains(QStringLiteral("song-y")));
    }

    void animationCacheEmptiesPastFiveHundred()
    {
        AnimationCache &cache = AnimationCache::shared();
        cache.clear();
        for (int i = 0; i < 501; ++i)
            cache.markAnimated(QStringLiteral("k%1").arg(i));
        // The limit is checked before a key is added, so the cache can hold 501. The next mark
        // finds more than 500, empties the cache and then adds itself, which leaves 1.
        QCOMPARE(cache.count(), 501);
        cache.markAnimated(QStringLiteral("k501"));
        QCOMPARE(cache.count(), 1);
        QVERIFY(!cache.contains(QStringLiteral("k0")));
    }

    void appearanceRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::newRow("dark") << QStringLiteral("dark") << true;
        // Raw values match by exact case, so a differently written value is unknown rather than
        // corrected.
        QTest::newRow("Dark") << QStringLiteral("Dark") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void appearanceRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        QCOMPARE(fromRawValue<AppAppearance>(raw).has_value(), known);
    }

    // Curves: the Béziers at their midpoints and ends, the springs settling.
    void curves()
    {
        QCOMPARE(AppAnimation::quick().durationMs, 150);
        QCOMPARE(AppAnimation::standard().durationMs, 250);
        QCOMPARE(AppAnimation::smooth().durationMs, 350);
        const QEasingCurve &inOut = AppAnimation::smooth().curve;
        // The smooth curve is symmetric, slow at both ends, so it passes through one half at the
        // midpoint and lags at a quarter. The quick curve is ahead at a quarter, as it starts fast
        // and slows down.
        QVERIFY(std::abs(inOut.valueForProgress(0.5) - 0.5) < 1e-3);
        QVERIFY(inOut.valueForProgress(0.25) < 0.25);
        QVERIFY(AppAnimation::quick().curve.valueForProgress(0.25) > 0.25);
        QVERIFY(AppAnimation::easeIn().valueForProgress(0.25) < 0.25);
        QCOMPARE(AppAnimation::quick().curve.valueForProgress(1), 1.0);
        // Spring: overshoots (damping 0.7) and settles within 0.1 %.
        const QEasingCurve &spring = AppAnimation::spring().curve;
        double peak = 0;
        for (int i = 0; i <= 100; ++i)
            peak = std::max(peak, spring.valueForProgress(i / 100.0));
        // For damping 0.7 the overshoot of a spring is exp(-pi * 0.7 / sqrt(1 - 0.49)), about
        // 0.046. The expected peak is thus near 1.046, and the bounds leave room for sampling at
        // 101 points.
        QVERIFY(peak > 1.03 && peak < 1.06);
        QCOMPARE(spring.valueForProgress(0), 0.0);
        // The end is exactly 1 although a spring only approaches its target, so an animated
        // property lands on its final value.
        QCOMPARE(spring.valueForProgress(1), 1.0);
        QVERIFY(std::abs(spring.valueForProgress(0.99) - 1) < 0.002);
        // Each spring's duration is its settling time: within 0.1 % from then on.
        const struct { const AnimationPreset &preset; double response; double damping; } springs[] = {
            {AppAnimation::spring(), 0.35, 0.7}, {AppAnimation::snappy(), 0.25, 0.8}, {AppAnimation::toast(), 0.3, 1.0}};
        for (const auto &s : springs) {
            // The preset holds milliseconds, while springValue() takes seconds.
            const double settle = s.preset.durationMs / 1000.0;
            QVERIFY(settle > 0.2 && settle < 0.6);
            // The bound is slightly wider than 0.1 % to allow for the duration being in whole
            // milliseconds. Sampling on to 2 s catches a later swing that leaves the band again.
            for (double t = settle + 0.001; t < 2; t += 0.005)
                QVERIFY(std::abs(AppAnimation::springValue(s.response, s.damping, t) - 1) <= 0.0011);
            // The other side of the same rule: 20 ms earlier the spring is still outside 0.1 %, so
            // the duration is not longer than it needs to be.
            QVERIFY(std::abs(AppAnimation::springValue(s.response, s.damping, settle - 0.02) - 1) > 0.001);
        }
        QVERIFY(std::abs(AppAnimation::springValue(0.35, 0.7, 0.35) - 1) < 0.03);
        // The toast's critically damped spring never overshoots.
        const QEasingCurve &toast = AppAnimation::toast().curve;
        for (int i = 0; i <= 100; ++i)
            QVERIFY(toast.valueForProgress(i / 100.0) <= 1.0);
        // Being without overshoot must not make it sluggish: halfway through its duration it has
        // covered more than 80 % of the way.
        QVERIFY(toast.valueForProgress(0.5) > 0.8);
    }

    void fixedProgressSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("side");
        QTest::newRow("regular 1") << int(WidgetMetrics::Regular) << 1.0 << 20.0;
        // The scale multiplies the size's own side: 24 * 1.5 = 36 here, and 32 * 2 = 64 for extra
        // large.
        QTest::newRow("large 1.5") << int(WidgetMetrics::Large) << 1.5 << 36.0;
        QTest::newRow("mini 1") << int(WidgetMetrics::Mini) << 1.0 << 12.0;
        QTest::newRow("extra large 2") << int(WidgetMetrics::ExtraLarge) << 2.0 << 64.0;
        // A number outside the enum falls back to the regular side, 20, rather than to an empty
        // frame.
        QTest::newRow("unknown") << 42 << 1.0 << 20.0;
    }
    void fixedProgressSizes()
    {
        QFETCH(int, size);
        QFETCH(double, scale);
        QFETCH(double, side);
        QCOMPARE(WidgetMetrics::progressFrameSize(size, scale), side);
    }

    // Equalizer decisions: layout, heights and when animations rebuild.
    void equalizerRebuildsOnlyForTheRecord()
    {
        EqualizerBarsState bars;
        bars.setInWindow(true);
        bars.setViewWidth(20);
        bars.setHeight(12);
        // Three bars with a spacing of 2 and a width of 3 need 3 * 3 + 2 * 2 = 13. In a view 20
        // wide that leaves 3.5 on each side, so the first centre is 3.5 + 1.5 = 5 and the others
        // follow 5 apart.
        EqualizerBarsState::Configuration configuration{true, false, 3, 2, 3, 1.5, QColor(Qt::red)};
        QVERIFY(bars.configure(configuration));
        QCOMPARE(bars.idealWidth(), 13.0);
        QCOMPARE(bars.barCenterX(0), 5.0);
        QCOMPARE(bars.barCenterX(1), 10.0);
        QCOMPARE(bars.barCenterX(2), 15.0);
        // Heights are shares of the view height 12: 0.3 at the base, and peaks of 0.9, 1.0 and
        // 0.75 for the three bars.
        QVERIFY(std::abs(bars.baseHeight() - 3.6) < 1e-9);
        QVERIFY(std::abs(bars.peakHeight(0) - 10.8) < 1e-9);
        QCOMPARE(bars.peakHeight(1), 12.0);
        QCOMPARE(bars.peakHeight(2), 9.0);
        QVERIFY(bars.animationsRunning());
        const int built = bars.rebuildCount();
        // configure() returns whether anything differs from the last configuration, so repeating
        // it reports no change.
        QVERIFY(!bars.configure(configuration));
        configuration.color = Qt::blue;
        configuration.barWidth = 4;
        QVERIFY(bars.configure(configuration));
        // Colour and bar width count as changes, yet the animations go on as they are. Only what
        // the height animations depend on rebuilds them, such as the view height below.
        QCOMPARE(bars.rebuildCount(), built);
        bars.setHeight(16);
        QCOMPARE(bars.rebuildCount(), built + 1);
        // NaN is not equal even to itself, so a configuration holding one counts as changed every
        // time it is applied, including the identical second call.
        configuration.spacing = std::nan("");
        QVERIFY(bars.configure(configuration));
        QVERIFY(bars.configure(configuration));
    }

    void equalizerStandingHeights_data()
    {
        QTest::addColumn<bool>("animating");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("inWindow");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<bool>("running");
        // With the view 100 high the heights read as percentages. The fourth bar repeats the first
        // one's 15, as the pattern has three entries.
        QTest::newRow("still") << false << false << true << QList<double>{15, 20, 10, 15} << false;
        QTest::newRow("reduce motion") << true << true << true << QList<double>{50, 50, 50, 50} << false;
        // Animation is asked for but cannot run outside a window, so the bars stand at their base
        // height, 0.3 of the view.
        QTest::newRow("no window") << true << false << false << QList<double>{30, 30, 30, 30} << false;
    }
    void equalizerStandingHeights()
    {
        QFETCH(bool, animating);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, inWindow);
        QFETCH(QList<double>, heights);
        QFETCH(bool, running);
        EqualizerBarsState bars;
        bars.setHeight(100);
        bars.setInWindow(inWindow);
        bars.configure({animating, reduceMotion, 4, 2, 3, 1.5, QColor(Qt::red)});
        for (int i = 0; i < heights.size(); ++i)
            QVERIFY2(std::abs(bars.standingHeight(i) - heights.at(i)) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(bars.animationsRunning(), running);
        const int built = bars.rebuildCount();
        // Entering or leaving the window rebuilds exactly once, in whichever direction the row
        // goes and even where no animation runs.
        bars.setInWindow(!inWindow);
        QCOMPARE(bars.rebuildCount(), built + 1);
    }

    // "Add to Sidebar" and "Remove from Sidebar" show the font's own sidebar
    // glyph (the icon it names "view_sidebar"), not a removal sign.
    void sidebarEntriesShowTheSidebarGlyph()
    {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        // A negative id means the font could not be loaded. This must be checked before the next
        // line, which takes the first family from a list that would then be empty.
        QVERIFY2(id >= 0, "the icon font the build bundles is not installed");
        QFont font(QFontDatabase::applicationFontFamilies(id).constFirst());
        font.setPixelSize(24);
        // Shapes the text and returns the glyph indexes actually drawn, so an icon name and a code
        // point can be compared by their picture. The layout needs a line before it has any glyph
        // runs.
        const auto glyphs = [&font](const QString &text) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QList<quint32> indexes;
            for (const QGlyphRun &run : layout.glyphRuns())
                indexes += run.glyphIndexes();
            return indexes;
        };
        const QList<quint32> named = glyphs(QStringLiteral("view_sidebar"));
        // The font joins the whole name into one glyph. If that did not happen, the twelve letters
        // would give an index each and the comparison below would mean nothing.
        QCOMPARE(named.size(), 1);
        QCOMPARE(glyphs(IconMap::glyph(QStringLiteral("sidebar.left"))), named);
    }

    void iconMapKnowsItsNamesOnly()
    {
        QCOMPARE(IconMap::glyph(QStringLiteral("chevron.left")), QString(QChar(0xe5cb)));
        QCOMPARE(IconMap::glyph(QStringLiteral("exclamationmark.triangle.fill")), QString(QChar(0xe002)));
        // Unknown and null names give an empty string, not a placeholder glyph.
        QVERIFY(IconMap::glyph(QStringLiteral("no.such.symbol")).isEmpty());
        QVERIFY(IconMap::glyph(QString()).isEmpty());
        // Goes through every name the map lists, so an entry added without a code point fails here
        // and is named in the message.
        for (const QString &name : IconMap::names())
            QVERIFY2(IconMap::codePoint(name) != 0, qPrintable(name));
    }
};

// Unlike the guiless variant, this creates a GUI application, which the font and text layout test
// needs.
QTEST_MAIN(TestSharedWidgets)
#include "tst_sharedwidgets.moc"
