// The queue panels' controllers on the real player over a recording page:
// durations and bars, drop rules and the snapshot parked during a drag, the
// swipe state machine on a manual clock, the footer's enables and save flow,
// and the order in which clicks take their admission tokens.

#include "../services/player/PlayerTestSupport.h"
#include "support/AuthFakes.h"
#include "support/ScriptedMusicClient.h"
#include "QueueFooterController.h"
#include "QueueFormatting.h"
#include "QueueListController.h"
#include "QueueListModel.h"
#include "SwipeTracker.h"
#include "menus/ContextMenuModel.h"
#include "async/ManualClock.h"
#include "async/WaiterList.h"
#include "models/ServiceProtocols.h"
#include "platform/dialogs/DialogPresenter.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace std::chrono_literals;
using tamro::test::FakePlayerWebView;
using tamro::test::TempSettings;
using tamro::test::TestPlayerService;

namespace queuepanel_test {

// Sign-in state that tests set by writing the fields. It announces no change, so a panel that
// already exists has to be told, as headerAndMenus does with signInChanged(). The identity
// generation stays 0; a new sign-in is played through the player's session generation instead.
class FakeAuth final : public AuthStateSource
{
public:
    AuthState state = AuthState::loggedIn;
    bool guest = false;
    AuthState authState() const override { return state; }
    bool isGuestModeEnabled() const override { return guest; }
    quint64 accountIdentityGeneration() const override { return 0; }
    void sessionExpired() override {}
};

// Records every alert; answers each with the next scripted answer (Save
// with the name, else dismissed) once `before` ran.
class ScriptedPresenter : public DialogPresenter
{
public:
    QList<Alert> alerts;
    QList<AlertAnswer> script;
    std::function<void()> before;

    Task<AlertAnswer> present(Alert alert) override
    {
        alerts.append(alert);
        // The hook is emptied before it is called, so it runs for one alert only. A later alert in
        // the same flow, such as a save result, does not repeat its side effect.
        if (before)
            std::exchange(before, {})();
        // With nothing scripted the answer is button 0 with an empty name. In the name dialog
        // button 0 is Save, so a test that needs a cancel must script button 1.
        co_return script.isEmpty() ? AlertAnswer{0, {}} : script.takeFirst();
    }
};

// Rows for the swipe tracker: ids by row and the current row.
class Rows final : public SwipeRows
{
public:
    QList<QUuid> ids;
    int current = -1;
    int rowCount() const override { return int(ids.size()); }
    // QList::at() requires a valid index, so callers must stay within 0 to rowCount() - 1; the -1
    // used for "no row" must never reach this.
    QUuid entryAt(int row) const override { return ids.at(row); }
    int currentIndex() const override { return current; }
    bool containsEntry(const QUuid &id) const override { return ids.contains(id); }
};

using Phase = SwipeTracker::Phase;
using Kind = SwipeTracker::Outcome::Kind;

// Builds one event. The row travels with every event, so a test can let the pointer's row and the
// captured entry drift apart. With pixels false the same deltas stand for a notched mouse wheel.
SwipeTracker::Event wheel(Phase phase, double dx, double dy = 0, int row = 1, bool pixels = true)
{
    return SwipeTracker::Event{phase, QPointF(dx, dy), pixels, row};
}

// A real player with fakes around it. Member order matters: the player is built from the settings,
// the page and the clock, so these must be declared before it. Tests create their panels after the
// Rig, which destroys them before the objects they point to.
struct Rig
{
    ManualClock clock;
    TempSettings prefs;
    FakePlayerWebView web;
    TestPlayerService player{*prefs.settings, web, clock};
    test::ScriptedMusicClient client{clock};
    FakeAuth auth;
    ScriptedPresenter dialogs;

    explicit Rig(int songs = 4)
    {
        QStringList ids;
        for (int i = 0; i < songs; ++i)
            ids << QStringLiteral("v%1").arg(i);
        // Queues v0, v1 and so on, with no current entry: until makeCurrent() is called, a panel's
        // model reports current index -1.
        player.setQueue(test::entries(ids));
        player.setYTMusicClient(&client);
    }
    // Looks the id up in the live queue, so the same row can give another id after a change. Tests
    // that follow one entry keep its id before they touch the queue.
    QUuid id(int row) const { return player.queueEntries().at(row).id; }
    QStringList order() const
    {
        QStringList result;
        for (const QueueEntry &entry : player.queueEntries())
            result << entry.song->videoId;
        return result;
    }
    // Makes `row` the entry that owns the playback.
    void makeCurrent(int row)
    {
        // The track names only a video, which may be queued twice. The entry id in the next call
        // says which row is meant. The row must exist and its entry must hold a song, since it is
        // dereferenced.
        player.setCurrentTrack(*player.queueEntries().at(row).song);
        player.setActivePlaybackQueueEntryID(id(row));
    }
    QueueListController::Services services()
    {
        QueueListController::Services s;
        s.player = &player;
        s.auth = &auth;
        s.dialogs = &dialogs;
        // The panel gets the clock the test advances, so the timed removal after a swipe happens
        // only when the test moves time on.
        s.clock = &clock;
        return s;
    }
};

// Qt Test runs the private slots as test functions and calls a slot once per row of the matching
// _data slot. QVERIFY and QCOMPARE return from the function on failure, so each test builds its
// own Rig or tracker and relies on nothing left by another.
class TestQueuePanel : public QObject
{
    Q_OBJECT

private slots:
    void durations_data();
    void durations();
    void barHeights();

    void dropRules_data();
    void dropRules();
    void pendingSnapshotDuringDrag();
    void modelUpdatesKeepDelegatesForCosmeticChanges();

    void swipe_data();
    void swipe();
    void swipeCooldownAndMomentum();
    void swipeCapturedIdAcrossQueueChanges();
    void swipeRemovalOutlivesTheRowsAnimation();
    void swipeWithoutPhases();

    void footerEnables_data();
    void footerEnables();
    void saveFlow_data();
    void saveFlow();
    void saveSilentWhenOwnerChanged();
    void secondSaveRefusedWhileSaving();

    void rowClickReservesBeforeClaim();
    void intentsBegunAtTheClick();
    void headerAndMenus();
};

void TestQueuePanel::durations_data()
{
    QTest::addColumn<std::optional<double>>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << std::optional<double>() << QString();
    // Seconds are cut, not rounded: 59.9 gives 0:59, so the text never runs ahead of the time.
    QTest::newRow("59.9") << std::optional<double>(59.9) << QStringLiteral("0:59");
    QTest::newRow("65.9") << std::optional<double>(65.9) << QStringLiteral("1:05");
    // Minutes do not roll over into hours: 3725 = 62 * 60 + 5, shown as 62:05.
    QTest::newRow("3725") << std::optional<double>(3725) << QStringLiteral("62:05");
    QTest::newRow("NaN") << std::optional<double>(std::nan("")) << QString();
    QTest::newRow("+inf") << std::optional<double>(std::numeric_limits<double>::infinity()) << QString();
    QTest::newRow("-inf") << std::optional<double>(-std::numeric_limits<double>::infinity()) << QString();
    QTest::newRow("1e300") << std::optional<double>(1e300) << QString();
    // 2^63 is one more than the largest signed 64-bit integer, and converting such a double to
    // that type is undefined in C++. Values out of range must therefore give an empty text, as NaN
    // and the infinities do.
    QTest::newRow("2^63") << std::optional<double>(9223372036854775808.0) << QString();
}

void TestQueuePanel::durations()
{
    QFETCH(std::optional<double>, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatQueueDuration(seconds), text);
}

void TestQueuePanel::barHeights()
{
    // At rest of the sines: 4, |sin 1|·10+4, |sin 2|·6+4.
    std::array<double, 3> h = waveformBarHeights(0, 16);
    QCOMPARE(h[0], 4.0);
    QVERIFY(std::abs(h[1] - (std::sin(1.0) * 10 + 4)) < 1e-9);
    QVERIFY(std::abs(h[2] - (std::sin(2.0) * 6 + 4)) < 1e-9);
    // At t = π/8 the first bar peaks at 12; a 10-point view caps it.
    h = waveformBarHeights(M_PI / 8, 16);
    QVERIFY(std::abs(h[0] - 12) < 1e-9);
    h = waveformBarHeights(M_PI / 8, 10);
    QCOMPARE(h[0], 10.0);
    // The cap and the floor hold for all three bars: in a 10-point view no bar exceeds 10 or drops
    // below the resting 4.
    for (double bar : h)
        QVERIFY(bar <= 10 && bar >= 4);
}

void TestQueuePanel::dropRules_data()
{
    QTest::addColumn<int>("current");
    // "row:N" names the entry of row N; anything else is sent as it stands.
    QTest::addColumn<QString>("payload");
    // The row above which the entry is to land, counted before the entry is taken out. With four
    // rows it runs from 0 to 4, where 4 means below the last one.
    QTest::addColumn<int>("proposedRow");
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("order");

    const QStringList unchanged{"v0", "v1", "v2", "v3"};
    QTest::newRow("no current: row 3 above row 1") << -1 << "row:3" << 1 << false << true
                                                   << QStringList{"v0", "v3", "v1", "v2"};
    // Moving down shifts the target: v0 goes above row 3, which is v3. Once v0 is taken out v3
    // sits in row 2, so the result is v1, v2, v0, v3.
    QTest::newRow("no current: row 0 can move") << -1 << "row:0" << 3 << false << true
                                                << QStringList{"v1", "v2", "v0", "v3"};
    QTest::newRow("the current entry") << 2 << "row:2" << 0 << false << false << unchanged;
    // Row 2 has two positions that change nothing: above itself (2) and above the row below it
    // (3). Both are refused, so no drop is accepted that leaves the order as it was.
    QTest::newRow("own row") << 0 << "row:2" << 2 << false << false << unchanged;
    QTest::newRow("the row below") << 0 << "row:2" << 3 << false << false << unchanged;
    // The same move is accepted between rows, as the lower-case case shows, so only the onRow flag
    // can be the cause of this refusal.
    QTest::newRow("on a row") << 0 << "row:3" << 1 << true << false << unchanged;
    // A well-formed id that belongs to no entry. It tests the lookup, while the next case tests
    // the parsing.
    QTest::newRow("unknown id") << 0 << QUuid::createUuid().toString(QUuid::WithoutBraces) << 1 << false << false
                                << unchanged;
    QTest::newRow("not a UUID") << 0 << "v3" << 1 << false << false << unchanged;
    QTest::newRow("lower-case UUID") << 0 << "lower:3" << 1 << false << true << QStringList{"v0", "v3", "v1", "v2"};
    QTest::newRow("below the last row") << 0 << "row:1" << 4 << false << true << QStringList{"v0", "v2", "v3", "v1"};
}

void TestQueuePanel::dropRules()
{
    QFETCH(int, current);
    QFETCH(QString, payload);
    QFETCH(int, proposedRow);
    QFETCH(bool, onRow);
    QFETCH(bool, accepted);
    QFETCH(QStringList, order);

    Rig rig;
    if (current >= 0)
        rig.makeCurrent(current);
    // Built after makeCurrent(), so the check below also shows that a new panel takes over the
    // player's current row without waiting for a change.
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QCOMPARE(panel.model()->currentIndex(), current);
    // Entry ids exist only once the Rig has filled its queue, so the data rows carry a row number
    // and the id is put in here. Upper case is the usual payload; "lower:" shows that case makes
    // no difference.
    if (payload.startsWith(u"row:"))
        payload = rig.id(payload.mid(4).toInt()).toString(QUuid::WithoutBraces).toUpper();
    else if (payload.startsWith(u"lower:"))
        payload = rig.id(payload.mid(6).toInt()).toString(QUuid::WithoutBraces).toLower();

    // canDrop() is asked first and must leave the queue alone; acceptDrop() must then give the
    // same answer. A refused drop is also checked to leave the order unchanged.
    QCOMPARE(panel.canDrop(payload, proposedRow, onRow), accepted);
    QCOMPARE(panel.acceptDrop(payload, proposedRow, onRow), accepted);
    QCOMPARE(rig.order(), order);
}

void TestQueuePanel::pendingSnapshotDuringDrag()
{
    // Both endings of a drag are run: an accepted drop and one that is refused because it lands on
    // a row. The parked update must appear in either case.
    for (const bool dropped : {true, false}) {
        Rig rig;
        QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
        QueueListModel &model = *panel.model();
        const QString dragged = rig.id(3).toString(QUuid::WithoutBraces).toUpper();
        QVERIFY(panel.beginDrag(dragged));

        // Two updates while the drag runs: a new entry, then a playing current row.
        rig.player.appendToQueue({test::song(QStringLiteral("v4"))});
        rig.makeCurrent(1);
        rig.player.setState(PlaybackState(PlaybackState::Kind::playing));
        // The player already holds five entries and a playing current row, but the model still
        // shows what it had when the drag began: four rows, none current, not playing.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.currentIndex(), -1);
        QVERIFY(!model.isPlaying());

        // A refused drop (onto a row) changes nothing; an accepted one parks its result too.
        QCOMPARE(panel.acceptDrop(dragged, 0, !dropped), dropped);
        QCOMPARE(model.rowCount(), 4);

        panel.endDrag();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.isPlaying(), true);
        QCOMPARE(model.entries(), rig.player.queueEntries());
        // After an accepted drop the queue is v3, v0, v1, v2, v4, so the current v1 has moved from
        // row 1 to row 2. After a refused one it is still in row 1. The fallback -2 can't be
        // mistaken for the model's -1, so a missing entry fails the comparison.
        QCOMPARE(model.currentIndex(), rig.player.queueIndexOfEntry(rig.id(dropped ? 2 : 1)).value_or(-2));
        QCOMPARE(model.entries().first().song->videoId, dropped ? QStringLiteral("v3") : QStringLiteral("v0"));
    }

    // Parts apply separately: a drag that only saw a state change keeps the rows.
    Rig rig;
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    // The spy is attached after the panel has filled its model, so it counts only resets caused by
    // the drag.
    QSignalSpy resets(panel.model(), &QAbstractItemModel::modelReset);
    // This id is written with braces, the drop payloads without them; both forms are accepted.
    QVERIFY(panel.beginDrag(rig.id(1).toString()));
    rig.player.setState(PlaybackState(PlaybackState::Kind::playing));
    panel.endDrag();
    QCOMPARE(resets.count(), 0);
    QVERIFY(panel.model()->isPlaying());
    // The current entry is never dragged.
    rig.makeCurrent(2);
    QVERIFY(!panel.beginDrag(rig.id(2).toString()));
    QVERIFY(!panel.isDragging());
}

void TestQueuePanel::modelUpdatesKeepDelegatesForCosmeticChanges()
{
    Rig rig;
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QueueListModel &model = *panel.model();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy normalized(&model, &QueueListModel::rowsNormalized);

    // Same ids in the same order: only the changed rows, no reset.
    rig.makeCurrent(1);
    QCOMPARE(resets.count(), 0);
    // makeCurrent() makes two calls on the player, yet the model reports one change. No row was
    // current before, so row 1 is the only one that looks different.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
    QVERIFY(normalized.count() >= 1);

    // A copy with a new title but the same entry ids. It goes straight to the model with the same
    // current row and playing flag, so row 2 is the only difference and the player's own queue
    // keeps the old title.
    QList<QueueEntry> renamed = rig.player.queueEntries();
    Song song = *renamed[2].song;
    song.title = QStringLiteral("Renamed");
    renamed[2].song = song;
    changes.clear();
    model.apply(renamed, 1, false);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(model.data(model.index(2), QueueListModel::TitleRole).toString(), QStringLiteral("Renamed"));

    // Another order resets.
    rig.player.reorderQueue(rig.id(3), rig.id(0));
    // The ids now come in another order, v3 first, so the rows can't be updated one by one and the
    // model resets once.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.data(model.index(0), QueueListModel::VideoIdRole).toString(), QStringLiteral("v3"));
    // An empty artist list reads "Unknown Artist"; rows count from 1.
    QCOMPARE(model.data(model.index(0), QueueListModel::ArtistsRole).toString(), QStringLiteral("Unknown Artist"));
    QCOMPARE(model.data(model.index(0), QueueListModel::PositionTextRole).toString(), QStringLiteral("1"));
}

void TestQueuePanel::swipe_data()
{
    QTest::addColumn<QList<QPointF>>("deltas");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<double>("maxOffset");

    // All cases run with a width of 300. There 50 + 50 = 100 px is just enough to remove and 50 +
    // 49 = 99 px is not.
    QTest::newRow("100 px removes") << QList<QPointF>{{50, 0}, {50, 0}} << -1 << int(Kind::slideOut) << 100.0;
    QTest::newRow("99 px springs back") << QList<QPointF>{{50, 0}, {49, 0}} << -1 << int(Kind::springBack) << 99.0;
    QTest::newRow("left removes too") << QList<QPointF>{{-60, 0}, {-60, 0}} << -1 << int(Kind::slideOut) << -120.0;
    // Equal movement in both directions does not count as a sideways swipe, so the row never
    // follows, although 120 px across would be enough to remove it.
    QTest::newRow("diagonal never moves") << QList<QPointF>{{60, 60}, {60, 60}} << -1 << int(Kind::springBack) << 0.0;
    // 5 + 5 = 10 px is still inside the dead zone: the row starts to follow only beyond it.
    QTest::newRow("10 px dead zone") << QList<QPointF>{{5, 0}, {5, 0}} << -1 << int(Kind::springBack) << 0.0;
    // The deltas add up to 800 px, but the offset stops at 1.2 * 300 = 360.
    QTest::newRow("1.2x clamp") << QList<QPointF>{{400, 0}, {400, 0}} << -1 << int(Kind::slideOut) << 360.0;
    // The deltas reach 160 px, well past the removal distance, so only being the current row keeps
    // this one in place.
    QTest::newRow("current row stays") << QList<QPointF>{{80, 0}, {80, 0}} << 1 << int(Kind::springBack) << 0.0;
}

void TestQueuePanel::swipe()
{
    QFETCH(QList<QPointF>, deltas);
    QFETCH(int, current);
    QFETCH(int, expectedKind);
    QFETCH(double, maxOffset);

    ManualClock clock;
    Rows rows;
    rows.ids = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    rows.current = current;
    SwipeTracker tracker(rows, clock);
    QVERIFY(!tracker.handle(wheel(Phase::began, 0, 0, 1), 300));
    double furthest = 0;
    for (const QPointF &delta : deltas) {
        QVERIFY(!tracker.handle(wheel(Phase::changed, delta.x(), delta.y()), 300));
        // Compares sizes but keeps the sign, so a swipe to the left is recorded as -120 and not as
        // 120.
        if (std::abs(tracker.offset()) > std::abs(furthest))
            furthest = tracker.offset();
    }
    QCOMPARE(furthest, maxOffset);
    QCOMPARE(tracker.followingRow(), maxOffset == 0 ? -1 : 1);
    const std::optional<SwipeTracker::Outcome> end = tracker.handle(wheel(Phase::ended, 0), 300);
    QVERIFY(end);
    QCOMPARE(int(end->kind), expectedKind);
    // A gesture that began over a row is consumed at its end even when the row never moved, as in
    // the diagonal, dead zone and current row cases.
    QVERIFY(end->consumes());
    QCOMPARE(end->row, 1);
    // Only a slide-out carries an id to remove. It is the id of the entry the gesture began on.
    QCOMPARE(end->removes.has_value(), expectedKind == int(Kind::slideOut));
    if (end->removes)
        QCOMPARE(*end->removes, rows.ids[1]);
    QCOMPARE(tracker.followingRow(), -1);
    QVERIFY(!tracker.isTracked());
}

void TestQueuePanel::swipeCooldownAndMomentum()
{
    ManualClock clock;
    Rows rows;
    rows.ids = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    SwipeTracker tracker(rows, clock);
    auto gesture = [&](int row) {
        tracker.handle(wheel(Phase::began, 0, 0, row), 300);
        tracker.handle(wheel(Phase::changed, 120, 0, row), 300);
        // Dereferenced unchecked, which holds here because a gesture with a began always yields an
        // outcome at its end.
        return *tracker.handle(wheel(Phase::ended, 0, 0, row), 300);
    };
    QCOMPARE(gesture(1).kind, Kind::slideOut);
    clock.advance(400ms);
    // The swipe covers 120 px, enough for a removal, but comes 400 ms after the last one and
    // springs back. The same swipe works 100 ms later, at 500 ms, so the refused attempt did not
    // start the wait again.
    QCOMPARE(gesture(2).kind, Kind::springBack);
    clock.advance(100ms);
    QCOMPARE(gesture(2).kind, Kind::slideOut);

    // An end without a began (untracked) slides the row out itself.
    clock.advance(1s);
    tracker.handle(wheel(Phase::changed, 130, 0, 0), 300);
    std::optional<SwipeTracker::Outcome> end = tracker.handle(wheel(Phase::ended, 0, 0, 0), 300);
    QVERIFY(end);
    QCOMPARE(end->kind, Kind::slideOutRow);
    QCOMPARE(end->row, 0);
    QCOMPARE(*end->removes, rows.ids[0]);
    // An untracked end over no row passes the event on.
    clock.advance(1s);
    tracker.handle(wheel(Phase::changed, 130, 0, -1), 300);
    // An outcome is still returned, but it does not consume the event, because there is no row to
    // act on.
    QVERIFY(!tracker.handle(wheel(Phase::ended, 0, 0, -1), 300)->consumes());

    // The end of a momentum run clears a half-finished swipe.
    tracker.handle(wheel(Phase::began, 0, 0, 1), 300);
    tracker.handle(wheel(Phase::changed, 60, 0, 1), 300);
    QCOMPARE(tracker.followingRow(), 1);
    // 60 px had moved the row without reaching the removal distance. One momentum event before the
    // end makes that end belong to the momentum run: the swipe is dropped and the event passed on.
    tracker.handle(wheel(Phase::momentum, 5, 0, 1), 300);
    end = tracker.handle(wheel(Phase::ended, 0, 0, 1), 300);
    QVERIFY(end && !end->consumes());
    QCOMPARE(tracker.followingRow(), -1);
    QCOMPARE(tracker.targetRow(), -1);
    QVERIFY(!tracker.isTracked());
}

void TestQueuePanel::swipeCapturedIdAcrossQueueChanges()
{
    Rig rig;
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QSignalSpy animations(&panel, &QueueListController::swipeAnimationRequested);
    const QUuid captured = rig.id(1);
    panel.handleWheel(wheel(Phase::began, 0, 0, 1), 300);
    panel.handleWheel(wheel(Phase::changed, 70, 0, 1), 300);
    QCOMPARE(panel.swipeRow(), 1);
    // Row 0 leaves mid-gesture: the captured entry now shows in row 0.
    rig.player.removeFromQueue({rig.id(0)});
    // The gesture goes on, but row 1 now shows v2. Reporting no row keeps the offset from being
    // drawn on the wrong entry.
    QCOMPARE(panel.swipeRow(), -1);
    QVERIFY(panel.handleWheel(wheel(Phase::changed, 50, 0, 1), 300) == false);
    // 70 + 50 = 120 px counts as a swipe although the entry changed rows on the way, because the
    // distance belongs to the gesture and not to the row.
    QVERIFY(panel.handleWheel(wheel(Phase::ended, 0, 0, 1), 300));
    QCOMPARE(animations.count(), 1);
    QCOMPARE(animations.first().at(2).toDouble(), 0.0);
    QCOMPARE(animations.first().at(3).toInt(), 200);
    // The end of the gesture only asks for the animation; the entry leaves the queue when the
    // animation is reported finished.
    panel.swipeAnimationFinished();
    // The captured v1 is gone. Removing by the row in the events, row 1, would have taken v2 and
    // left v1 and v3.
    QCOMPARE(rig.order(), (QStringList{"v2", "v3"}));
    QVERIFY(!rig.player.queueIndexOfEntry(captured));

    // Once the captured entry is gone, the removal removes nothing.
    rig.clock.advance(1s);
    const QUuid next = rig.id(0);
    panel.handleWheel(wheel(Phase::began, 0, 0, 0), 300);
    panel.handleWheel(wheel(Phase::changed, 120, 0, 0), 300);
    QVERIFY(panel.handleWheel(wheel(Phase::ended, 0, 0, 0), 300));
    // The entry leaves by another way between the end of the swipe and the end of the animation.
    // v3 then takes its place in row 0 and must survive, so the removal has to go by id.
    rig.player.removeFromQueue({next});
    panel.swipeAnimationFinished();
    QCOMPARE(rig.order(), (QStringList{"v3"}));
}

// The queue changes order 50 ms into the slide: the list is rebuilt and the
// row's animation never reports its end. The removal still happens when the
// slide would have ended, once.
void TestQueuePanel::swipeRemovalOutlivesTheRowsAnimation()
{
    Rig rig;
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QSignalSpy resets(panel.model(), &QAbstractItemModel::modelReset);
    const QUuid captured = rig.id(1);
    panel.handleWheel(wheel(Phase::began, 0, 0, 1), 300);
    panel.handleWheel(wheel(Phase::changed, 120, 0, 1), 300);
    QVERIFY(panel.handleWheel(wheel(Phase::ended, 0, 0, 1), 300));
    rig.clock.advance(50ms);
    // A new entry makes the list of ids differ, so the model resets as it does for a new order.
    rig.player.appendToQueue({test::song(QStringLiteral("v4"))});
    QVERIFY(resets.count() > 0);
    QVERIFY(rig.player.queueIndexOfEntry(captured));
    rig.clock.advance(149ms);
    // Lets pending callbacks run before the check. Otherwise the entry could seem to be still
    // there only because its removal was waiting in the event loop.
    QCoreApplication::processEvents();
    QVERIFY(rig.player.queueIndexOfEntry(captured));
    // 50 + 149 + 1 = 200 ms, the duration that was sent with the animation request. At 199 ms the
    // entry is still queued, at 200 ms it is gone.
    rig.clock.advance(1ms);
    QCoreApplication::processEvents();
    QCOMPARE(rig.order(), (QStringList{"v0", "v2", "v3", "v4"}));

    // A late report from the row removes nothing more.
    panel.swipeAnimationFinished();
    QCOMPARE(rig.order(), (QStringList{"v0", "v2", "v3", "v4"}));
}

void TestQueuePanel::swipeWithoutPhases()
{
    ManualClock clock;
    Rows rows;
    rows.ids = {QUuid::createUuid(), QUuid::createUuid()};
    SwipeTracker tracker(rows, clock);
    // X11: pixel deltas without phases; the gesture ends 150 ms after the last.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(!tracker.handle(wheel(Phase::none, 20, 0, 1), 300));
        // Six steps of 20 px make 120 px. The 16 ms gaps are shorter than the quiet time, so all
        // six count as one gesture, and the first tick() below comes only 16 ms after the last
        // delta.
        clock.advance(16ms);
    }
    QCOMPARE(tracker.followingRow(), 1);
    QVERIFY(!tracker.tick());
    clock.advance(150ms);
    std::optional<SwipeTracker::Outcome> end = tracker.tick();
    QVERIFY(end);
    QCOMPARE(end->kind, Kind::slideOut);
    QCOMPARE(*end->removes, rows.ids[1]);
    QVERIFY(!tracker.awaitsQuietEnd());

    // A mouse wheel (no pixel deltas) never swipes, however far it turns.
    clock.advance(1s);
    for (int i = 0; i < 10; ++i)
        QVERIFY(!tracker.handle(wheel(Phase::none, 120, 0, 0, false), 300));
    QCOMPARE(tracker.followingRow(), -1);
    clock.advance(1s);
    QVERIFY(!tracker.tick());
}

void TestQueuePanel::footerEnables_data()
{
    QTest::addColumn<int>("authState");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("canSave");

    // The one case in which saving is allowed. Each case below changes a single condition, so a
    // failure points at the condition that was not respected.
    QTest::newRow("signed in") << int(AuthState::loggedIn) << false << false << true << true;
    QTest::newRow("guest") << int(AuthState::loggedIn) << true << false << true << false;
    QTest::newRow("signed out") << int(AuthState::loggedOut) << false << false << true << false;
    QTest::newRow("initializing") << int(AuthState::initializing) << false << false << true << false;
    QTest::newRow("signing in") << int(AuthState::loggingIn) << false << false << true << false;
    QTest::newRow("empty queue") << int(AuthState::loggedIn) << false << true << true << false;
    QTest::newRow("no client") << int(AuthState::loggedIn) << false << false << false << false;
}

void TestQueuePanel::footerEnables()
{
    QFETCH(int, authState);
    QFETCH(bool, guest);
    QFETCH(bool, empty);
    QFETCH(bool, client);
    QFETCH(bool, canSave);

    Rig rig(empty ? 0 : 1);
    rig.auth.state = AuthState(authState);
    rig.auth.guest = guest;
    if (!client)
        rig.player.setYTMusicClient(nullptr);
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QueueFooterController &footer = *panel.footer();
    QCOMPARE(footer.canSaveQueueAsPlaylist(), canSave);
    QCOMPARE(footer.hasSongs(), !empty);
    QCOMPARE(footer.hasSongs(), !empty);
    QVERIFY(!footer.canUndo());
    QVERIFY(!footer.canRedo());
    QCOMPARE(panel.allowsLikeActions(), AuthState(authState) == AuthState::loggedIn && !guest);
    // Without a name dialog nothing opens while saving is not allowed.
    footer.presentSaveQueueAsPlaylistDialog();
    // The alert is shown from a task, so pending work has to run before the list of alerts means
    // anything.
    test::settle();
    // Not simply the opposite of canSave: without a client saving is disabled, yet an alert is
    // still expected.
    QCOMPARE(rig.dialogs.alerts.isEmpty(), !(canSave || !client));
}

void TestQueuePanel::saveFlow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<int>("saves");

    // The name is trimmed before it is checked, so three spaces count as no name and the save
    // function is never called.
    QTest::newRow("blank name") << QStringLiteral("   ") << false
                                << QStringList{"Save Queue to Playlist", "Save Failed"}
                                << QStringLiteral("Playlist name is required.") << 0;
    QTest::newRow("success, trimmed") << QStringLiteral("  Mix  ") << false
                                      << QStringList{"Save Queue to Playlist", "Playlist Saved"}
                                      << QStringLiteral("\"Mix\" was created with 1 songs.") << 1;
    QTest::newRow("failure") << QStringLiteral("Mix") << true << QStringList{"Save Queue to Playlist", "Save Failed"}
                             << QStringLiteral("Unable to save queue as playlist. Please try again.") << 1;
    QTest::newRow("cancel") << QStringLiteral("Mix") << false << QStringList{"Save Queue to Playlist"} << QString()
                            << 0;
}

void TestQueuePanel::saveFlow()
{
    QFETCH(QString, name);
    QFETCH(bool, fails);
    QFETCH(QStringList, titles);
    QFETCH(QString, resultText);
    QFETCH(int, saves);

    Rig rig(1);
    QStringList saved;
    QueueFooterController::Services services{&rig.player, &rig.auth, &rig.dialogs, {}};
    // The title and songs are taken by value and so live in the coroutine's own frame. The
    // captured references belong to the lambda object, which must outlive the running save; the
    // footer and the services both last until the end of the test.
    services.save = [&](QString title, QList<Song> songs, MusicAccountMutationOwner) -> Task<Playlist> {
        // Recorded before the possible throw, so a failing save still counts as one call.
        saved << title + QStringLiteral("/%1").arg(songs.size());
        if (fails)
            throw Error(QStringLiteral("offline"));
        co_return Playlist{};
    };
    QueueFooterController footer(services);
    // The cancel case also carries the name "Mix", so only button 1 can be what stops the save.
    rig.dialogs.script = {AlertAnswer{QTest::currentDataTag() == QByteArray("cancel") ? 1 : 0, name}};
    // Qt Test also fails the test if this message is never logged, so the line checks that the
    // failure reaches the log.
    if (fails)
        QTest::ignoreMessage(QtCriticalMsg, "Failed to save queue as playlist: offline");
    footer.presentSaveQueueAsPlaylistDialog();
    test::settle();

    QStringList shown;
    for (const Alert &alert : rig.dialogs.alerts)
        shown << alert.title;
    QCOMPARE(shown, titles);
    QCOMPARE(rig.dialogs.alerts.first().text, QStringLiteral("Create a private playlist with all 1 songs from your queue."));
    QCOMPARE(rig.dialogs.alerts.first().fieldPlaceholder, std::optional<QString>(QStringLiteral("Playlist name")));
    QCOMPARE(rig.dialogs.alerts.first().buttons, (QStringList{"Save", "Cancel"}));
    if (!resultText.isEmpty())
        QCOMPARE(rig.dialogs.alerts.last().text, resultText);
    // The name dialog sits on its window; the result alerts block every window.
    QVERIFY(!rig.dialogs.alerts.first().applicationModal);
    for (const Alert &alert : rig.dialogs.alerts.mid(1))
        QVERIFY2(alert.applicationModal, qPrintable(alert.title));
    QCOMPARE(saved.size(), saves);
    // "  Mix  " has reached the save function as "Mix", together with the one queued song.
    if (saves)
        QCOMPARE(saved.first(), QStringLiteral("Mix/1"));
    // The saving state must be cleared on every way out, failure and cancel included, because
    // saving is refused as long as it is set.
    QVERIFY(!footer.isSavingPlaylist());
}

void TestQueuePanel::saveSilentWhenOwnerChanged()
{
    Rig rig(2);
    int saves = 0;
    QueueFooterController::Services services{&rig.player, &rig.auth, &rig.dialogs, {}};
    services.save = [&](QString, QList<Song>, MusicAccountMutationOwner) -> Task<Playlist> {
        ++saves;
        co_return Playlist{};
    };
    QueueFooterController footer(services);
    rig.dialogs.script = {AlertAnswer{0, QStringLiteral("Mix")}};
    // The account signs in again while the dialog is open.
    rig.dialogs.before = [&] { rig.player.setAccountSessionGeneration(rig.player.accountSessionGeneration() + 1); };
    footer.presentSaveQueueAsPlaylistDialog();
    test::settle();
    QCOMPARE(saves, 0);
    // Only the name dialog was shown. The save is dropped without a result alert, since the queue
    // would otherwise go to a session that did not ask for it.
    QCOMPARE(rig.dialogs.alerts.size(), 1);
    QVERIFY(!footer.isSavingPlaylist());
}

void TestQueuePanel::secondSaveRefusedWhileSaving()
{
    Rig rig(1);
    int saves = 0;
    QueueFooterController::Services services{&rig.player, &rig.auth, &rig.dialogs, {}};
    ManualClock &clock = rig.clock;
    services.save = [&](QString, QList<Song>, MusicAccountMutationOwner) -> Task<Playlist> {
        ++saves;
        // Holds the first save open until the test advances the clock, which gives the second
        // attempt time to collide with it.
        co_await clock.sleep(1s);
        co_return Playlist{};
    };
    QueueFooterController footer(services);
    // Both saves use this same, still current owner, so the second one can't be refused because
    // the account changed.
    const MusicAccountMutationOwner owner = rig.player.currentAccountMutationOwner();
    TaskHandle<void> first = spawn(footer.saveQueueAsPlaylist(QStringLiteral("A"), rig.player.queue(), owner));
    test::settle();
    QVERIFY(footer.isSavingPlaylist());
    QVERIFY(!footer.canSaveQueueAsPlaylist());
    QCOMPARE(footer.saveHelpText(), QStringLiteral("Saving queue as playlist…"));
    // Tries both ways in, the dialog and the direct call. Neither may reach the save function or
    // show an alert while the first save runs.
    footer.presentSaveQueueAsPlaylistDialog();
    TaskHandle<void> second = spawn(footer.saveQueueAsPlaylist(QStringLiteral("B"), rig.player.queue(), owner));
    test::settle();
    QCOMPARE(saves, 1);
    QVERIFY(rig.dialogs.alerts.isEmpty());
    clock.advance(1s);
    test::settle();
    QVERIFY(!footer.isSavingPlaylist());
    // The single alert comes from the first save; the refused attempts leave nothing behind that
    // appears later.
    QCOMPARE(rig.dialogs.alerts.size(), 1);
    QCOMPARE(rig.dialogs.alerts.first().title, QStringLiteral("Playlist Saved"));
}

void TestQueuePanel::rowClickReservesBeforeClaim()
{
    // In the second run another intent begins after the click but before its task gets to run.
    for (const bool overtaken : {false, true}) {
        Rig rig;
        QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
        const quint64 reservations = rig.player.musicPlaybackReservationGeneration();
        const quint64 intents = rig.player.musicPlaybackIntentGeneration();
        panel.playEntry(rig.id(2).toString(QUuid::WithoutBraces));
        // Reserved at the click; the claim waits for the task.
        QCOMPARE(rig.player.musicPlaybackReservationGeneration(), reservations + 1);
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents);
        if (overtaken)
            rig.player.beginMusicPlaybackIntent(std::nullopt, false);
        test::settle();
        const bool loaded = rig.web.calls.filter(QStringLiteral("loadVideo(v2")).size() > 0
                            || rig.web.calls.filter(QStringLiteral("setCurrentVideoId(v2")).size() > 0;
        QCOMPARE(loaded, !overtaken);
        // The count rises by one in both runs, but for different reasons: alone, the click claims
        // its own intent; overtaken, the one step is the other intent's, and the click gives up
        // without loading v2 or setting a track.
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents + 1);
        QCOMPARE(rig.player.currentTrack().has_value(), !overtaken);
    }
}

void TestQueuePanel::intentsBegunAtTheClick()
{
    Rig rig;
    QueueListController panel(rig.services(), QueueListController::DisplayMode::SidePanel);
    QueueFooterController &footer = *panel.footer();
    // A removal gives undo something to restore; a fresh queue has no history, as footerEnables
    // checks.
    rig.player.removeFromQueue({rig.id(3)});
    QVERIFY(footer.canUndo());

    auto begins = [&](const std::function<void()> &click) {
        const quint64 before = rig.player.musicPlaybackIntentGeneration();
        click();
        // Read straight after the click and before settle(), so the intent must have begun in the
        // call itself and not in the task that follows. Exactly one is expected; two would also
        // fail.
        return rig.player.musicPlaybackIntentGeneration() == before + 1;
    };
    QVERIFY(begins([&] { footer.undo(); }));
    test::settle();
    QCOMPARE(rig.player.queueEntries().size(), 4);
    QVERIFY(footer.canRedo());
    QVERIFY(begins([&] { footer.redo(); }));
    test::settle();
    QCOMPARE(rig.player.queueEntries().size(), 3);
    QVERIFY(begins([&] { panel.startRadio(rig.id(1).toString()); }));
    test::settle();
    // After the redo the queue is v0, v1, v2, so row 1 is v1, and the radio's queue starts with
    // that song.
    QCOMPARE(rig.player.queueEntries().first().song->videoId, QStringLiteral("v1"));
    QVERIFY(begins([&] { footer.clear(); }));
    test::settle();
    QVERIFY(rig.player.queueEntries().isEmpty());
}

void TestQueuePanel::headerAndMenus()
{
    Rig rig(2);
    QueueListController panel(rig.services(), QueueListController::DisplayMode::Popup);
    QCOMPARE(panel.songCountText(), QStringLiteral("2 songs"));
    QVERIFY(panel.showsClearButton());
    QVERIFY(!panel.hasDuplicates());
    QSignalSpy counts(&panel, &QueueListController::countChanged);
    // The same video under a new entry id. Duplicates are judged by video, and the removal below
    // keeps the first of them.
    rig.player.appendToQueue({test::song(QStringLiteral("v0"))});
    QVERIFY(panel.hasDuplicates());
    QVERIFY(counts.count() >= 1);
    panel.removeDuplicates();
    QCOMPARE(rig.order(), (QStringList{"v0", "v1"}));
    rig.player.removeFromQueue({rig.id(1)});
    // With a single song left the clear button is gone, while the count text stays in the plural
    // form.
    QVERIFY(!panel.showsClearButton());
    QCOMPARE(panel.songCountText(), QStringLiteral("1 songs"));

    // The side panel's row menu: Start Radio and Remove (no favorites while signed out).
    rig.auth.state = AuthState::loggedOut;
    // The change of the auth field above reaches the panel only through this call.
    panel.signInChanged();
    // The caller owns the returned menu, so it is held in a unique_ptr.
    std::unique_ptr<ContextMenuModel> menu(panel.rowMenu(0));
    QVERIFY(menu);
    QStringList keys;
    for (const MenuEntry &entry : menu->entries())
        keys << entry.key;
    QVERIFY(keys.contains(QStringLiteral("Start Radio")));
    QVERIFY(keys.contains(QStringLiteral("Remove from Queue")));
    QVERIFY(!keys.contains(QStringLiteral("Add to Favorites")));
    // The keys are collected in menu order, so a key's index is also the entry's index. indexOf()
    // can't be -1 here, because the check above would already have ended the test.
    menu->trigger(int(keys.indexOf(QStringLiteral("Remove from Queue"))));
    QVERIFY(rig.player.queueEntries().isEmpty());

    // "Done"/"Edit" switch the form without hiding the queue.
    rig.player.setShowQueue(true);
    const QueueDisplayMode mode = rig.player.queueDisplayMode();
    panel.toggleDisplayMode();
    QVERIFY(rig.player.queueDisplayMode() != mode);
    QVERIFY(rig.player.showQueue());
}

} // namespace queuepanel_test

// Expands to main(), so it must stand outside the namespace. The include after it brings in the
// code moc generates for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(queuepanel_test::TestQueuePanel)
#include "tst_queuepanel.moc"
