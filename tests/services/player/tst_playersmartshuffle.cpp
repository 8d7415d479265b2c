/*
 * Checks the smart shuffle fill, which walks the queue from the current song, asks for the radio
 * of a seed song after each full run of queued songs, and inserts new songs behind the seed as
 * suggestions. The fake client holds each radio call open until the test answers or fails it, so a
 * test can change the queue, the mode or the fill itself while a call is pending. A fill is
 * started through the rig's fill and run to its end by drive, which turns the event loop and
 * answers calls as they appear. Queues are written and compared as short lists in which a plus
 * sign marks a suggestion.
 */
#include "PendingMusicClient.h"
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace smarttest {

using Config = PlayerService::SmartShuffleConfig;

// Declaration order matters: the player uses the settings, web view and clock, and the client uses
// the clock, so these come first and are destroyed last.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    PendingMusicClient client{clock};
    LogCapture log;

    explicit Rig(const QList<QueueEntry> &queue, int current = 0)
    {
        player.realSmartShuffle = true;
        player.setYTMusicClient(&client);
        // Stores the mode without reordering anything, so the queue keeps the order the test gave.
        // The index is set after the queue because it refers to the queue's rows.
        player.storeShuffleMode(ShuffleMode::smart);
        player.setQueue(queue);
        player.setCurrentIndex(current);
    }
    // Starts the fill and returns its handle without waiting, so a test can step in halfway or
    // start several fills at once.
    TaskHandle<void> fill(NativeQueueMaintenanceContext context = NativeQueueMaintenanceContext::outside)
    {
        PlayerService &service = player;
        return spawn(service.fillSmartShuffleWindow(context));
    }
    // Runs the event loop until `handle` ends, answering each new radio call with `respond`.
    void drive(const TaskHandle<void> &handle, const std::function<void(int, const QString &)> &respond)
    {
        // The count starts at 0 on each drive, so respond is also given calls made before it. A
        // test that has already answered one by hand passes over that index.
        int answered = 0;
        // The limit turns a fill that never ends into a failed check instead of a hang.
        for (int spin = 0; spin < 10000 && !handle.isFinished(); ++spin) {
            QCoreApplication::processEvents();
            // One turn of the loop may bring several new calls, and respond itself may cause more,
            // so the size is read again each time.
            while (answered < client.calls.size()) {
                respond(answered, client.calls.at(answered)->argument);
                ++answered;
            }
        }
        QVERIFY(handle.isFinished());
    }
    // Every seed's radio: one new song named after it.
    void driveFresh(const TaskHandle<void> &handle)
    {
        // Naming the song after its seed lets the expected queue show which seed each suggestion
        // came from.
        drive(handle, [this](int i, const QString &seed) { client.answer(i, {song("r-" + seed)}); });
    }
    // Turns the loop a fixed number of times, enough for a fill to reach its pending radio call,
    // and does not wait for it to end.
    void spin(int times = 20)
    {
        for (int i = 0; i < times; ++i)
            QCoreApplication::processEvents();
    }
    // The filter matches part of the text, so saves count whatever arguments they were recorded
    // with.
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
};

// Turns entries into the short form: a queued a followed by a suggested s gives "a", "+s". A
// suggestion in the wrong place and a song with the wrong source both show up in one comparison.
QStringList layout(const QList<QueueEntry> &list)
{
    QStringList result;
    for (const QueueEntry &entry : list)
        result.append((entry.source == QueueEntry::Source::suggested ? QStringLiteral("+") : QString())
                      + entry.song->videoId);
    return result;
}

// Counts from 1, so numbered("q", 3) gives q1, q2, q3 and the number matches the song's position
// in the run rule.
QStringList numbered(const QString &prefix, int count)
{
    QStringList result;
    for (int i = 1; i <= count; ++i)
        result.append(prefix + QString::number(i));
    return result;
}

// The reverse of layout: "+s" becomes a suggested entry for s, anything else a queued one.
QList<QueueEntry> fromLayout(const QStringList &items)
{
    QList<QueueEntry> result;
    for (const QString &item : items) {
        const bool isSuggested = item.startsWith(QLatin1Char('+'));
        result.append(QueueEntry::make(song(isSuggested ? item.mid(1) : item),
                                       isSuggested ? QueueEntry::Source::suggested : QueueEntry::Source::queued));
    }
    return result;
}

class TestPlayerSmartShuffle : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFillAfterEveryThirdSong()
    {
        Rig rig(entries(numbered("q", 30)));
        rig.driveFresh(rig.fill());
        QStringList expected;
        // With one suggestion after each third song, 30 songs give the seeds q3, q6 and so on to
        // q30: ten calls and ten suggestions. That is below the default of 20 ahead, so here the
        // end of the queue stops the fill.
        for (int i = 1; i <= 30; ++i) {
            expected.append(QStringLiteral("q%1").arg(i));
            if (i % 3 == 0)
                expected.append(QStringLiteral("+r-q%1").arg(i));
        }
        QCOMPARE(layout(rig.player.queueEntries()), expected);
        QCOMPARE(rig.client.calls.size(), 10);
        // All ten insertions share one save at the end of the fill.
        QCOMPARE(rig.saves(), 1);
        QVERIFY(!rig.player.isApplyingSmartShuffle());
        QVERIFY(!rig.player.smartShuffleFillTask.isValid());
        QCOMPARE(rig.player.smartShuffleSeenSuggestionIds().size(), 10);
    }

    void configuration_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("everyN");
        QTest::addColumn<int>("burst");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("fetches");
        // Taken as 1, 1 and 1: a alone is a full run, its one suggestion fills the window of one,
        // and the fill stops after a single fetch.
        QTest::newRow("zeros act as one") << QStringList{"a", "b", "c"} << 0 << 0 << 0
                                          << QStringList{"a", "+r-a", "b", "c"} << 1;
        QTest::newRow("negatives act as one") << QStringList{"a", "b", "c"} << -4 << -1 << -9
                                              << QStringList{"a", "+r-a", "b", "c"} << 1;
        // s and t both lie after the current row 0 and already make up the two suggestions wanted,
        // so nothing is fetched or saved.
        QTest::newRow("window already full") << QStringList{"a", "+s", "b", "+t", "c", "d", "e"} << 1 << 1 << 2
                                             << QStringList{"a", "+s", "b", "+t", "c", "d", "e"} << 0;
        // a and b make a run of two, and b may seed although nothing follows it; its suggestion
        // goes at the very end. Five were wanted, but no further run is left.
        QTest::newRow("last entry as seed") << QStringList{"a", "b"} << 2 << 1 << 5
                                            << QStringList{"a", "b", "+r-b"} << 1;
    }
    void configuration()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, everyN);
        QFETCH(int, burst);
        QFETCH(int, ahead);
        QFETCH(QStringList, expected);
        QFETCH(int, fetches);
        Rig rig(fromLayout(queue));
        // Replacing the provider bypasses the limits the default one puts on stored settings, so
        // the zeros and negatives reach the fill, which has to cope with them itself.
        rig.player.smartShuffleConfigProvider = [=] { return Config{everyN, burst, ahead}; };
        rig.driveFresh(rig.fill());
        QCOMPARE(layout(rig.player.queueEntries()), expected);
        QCOMPARE(rig.client.calls.size(), fetches);
        // A fill that changes nothing must not write the session.
        QCOMPARE(rig.saves(), fetches > 0 ? 1 : 0);
    }

    void defaultClosuresReadClampedSettings()
    {
        TempSettings prefs;
        FakePlayerWebView web;
        ManualClock clock;
        TestPlayerService player{*prefs.settings, web, clock};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(player.smartShuffleConfigProvider(), (Config{3, 1, 20}));
        QVERIFY(player.smartShuffleFeatureEnabled());
        prefs.settings->setValue("settings.smartShuffleSuggestEveryN", 9);
        prefs.settings->setValue("settings.smartShuffleBurst", 0);
        prefs.settings->setValue("settings.smartShuffleSuggestionsAhead", 1000);
        prefs.settings->setValue("settings.smartShuffleEnabled", false);
        // The same provider now returns new numbers, so settings are read at each call and not
        // kept: 9 is lowered to 6, 0 raised to 1 and 1000 lowered to 100.
        QCOMPARE(player.smartShuffleConfigProvider(), (Config{6, 1, 100}));
        QVERIFY(!player.smartShuffleFeatureEnabled());
    }

    void slotRule_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("everyN");
        QTest::addColumn<QStringList>("exhausted");
        QTest::addColumn<int>("slot"); // -1: none
        // The slot is the row of the seed, with the suggestion to go behind it: a, b and c make
        // the run of three, and c is row 2.
        QTest::newRow("third song") << QStringList{"a", "b", "c", "d"} << 0 << 3 << QStringList{} << 2;
        // The run ending at c already has its suggestion s, so counting starts again after it, and
        // d, e and f complete the next run at row 6.
        QTest::newRow("run meets an existing burst")
            << QStringList{"a", "b", "c", "+s", "d", "e", "f"} << 0 << 3 << QStringList{} << 6;
        // s ends the run begun by a, so b and c are needed for a run of two, and c is row 3.
        QTest::newRow("suggestion resets the run") << QStringList{"a", "+s", "b", "c"} << 0 << 2 << QStringList{} << 3;
        // b completes a run of two but has nothing more to offer. The walk does not fall back on c
        // at row 2; it goes on to the next full run, c and d, and returns row 3.
        QTest::newRow("exhausted seed skipped") << QStringList{"a", "b", "c", "d"} << 0 << 2 << QStringList{"b"} << 3;
        // Songs before the start do not count: from row 1 the run of three is b, c, d.
        QTest::newRow("walk starts at the index") << QStringList{"a", "b", "c", "d"} << 1 << 3 << QStringList{} << 3;
        QTest::newRow("no full run") << QStringList{"a", "b"} << 0 << 3 << QStringList{} << -1;
        QTest::newRow("N not positive") << QStringList{"a", "b"} << 0 << 0 << QStringList{} << -1;
        QTest::newRow("start past the end") << QStringList{"a", "b"} << 2 << 1 << QStringList{} << -1;
        // A start below zero is treated as row 0, where a alone is a full run for N = 1. A start
        // past the end finds nothing.
        QTest::newRow("negative start") << QStringList{"a", "b"} << -3 << 1 << QStringList{} << 0;
    }
    void slotRule()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, after);
        QFETCH(int, everyN);
        QFETCH(QStringList, exhausted);
        QFETCH(int, slot);
        const std::optional<int> found = PlayerService::nextSuggestionSlot(
            fromLayout(queue), after, everyN, QSet<QString>(exhausted.cbegin(), exhausted.cend()));
        // Row 0 is a valid slot, so -1 stands for no result.
        QCOMPARE(found.value_or(-1), slot);
    }

    void dedupeKeepsPlayableNewSongsOnce()
    {
        Song unplayable = song("u");
        unplayable.isPlayable = false;
        // The first x stays and the second goes, the song already queued and the unplayable one
        // are dropped, and the order of the rest is kept.
        const QList<Song> kept = PlayerService::dedupeSuggestions(
            {song("x"), song("in-queue"), song("x"), unplayable, song("y")}, {QStringLiteral("in-queue")});
        QStringList ids;
        for (const Song &s : kept)
            ids.append(s.videoId);
        QCOMPARE(ids, QStringList({"x", "y"}));
    }

    void exhaustedSeedsStayOutFailedOnesAreRetried()
    {
        Rig rig(entries({"a", "b", "c"}));
        // Only songs already queued or suggested: c is exhausted.
        rig.player.setSmartShuffleSeenSuggestionIds({QStringLiteral("old")});
        // The seed c yields a, which is queued, and old, which was suggested before. Nothing new
        // remains, so c is marked as exhausted.
        rig.drive(rig.fill(), [&rig](int i, const QString &) { rig.client.answer(i, {song("a"), song("old")}); });
        QCOMPARE(rig.player.smartShuffleExhaustedSeeds(), QSet<QString>{QStringLiteral("c")});
        QCOMPARE(rig.client.calls.size(), 1);
        // c is the only possible seed here, so with it exhausted the second fill ends without
        // another call.
        rig.driveFresh(rig.fill());
        QCOMPARE(rig.client.calls.size(), 1);

        Rig failing(entries({"a", "b", "c"}));
        // A failed fetch says nothing about what the seed could offer. It is logged but not marked
        // as exhausted, and the next fill asks for the same seed again.
        failing.drive(failing.fill(), [&failing](int i, const QString &) { failing.client.fail(i, "offline"); });
        QCOMPARE(failing.log.matching("Smart shuffle radio fetch failed for c: offline", QtDebugMsg).size(), 1);
        QVERIFY(failing.player.smartShuffleExhaustedSeeds().isEmpty());
        QCOMPARE(failing.saves(), 0);
        failing.driveFresh(failing.fill());
        QCOMPARE(failing.client.callNames(), QStringList({"radio(c)", "radio(c)"}));
        QCOMPARE(layout(failing.player.queueEntries()), QStringList({"a", "b", "c", "+r-c"}));
    }

    void threeFailuresEndTheFill_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("fetches");
        QTest::addColumn<int>("inserted");
        // Twelve songs offer the seeds q3, q6, q9 and q12. The third failure ends the fill, so q12
        // is not asked for.
        QTest::newRow("three") << 3 << 3 << 0;
        // After two failures the fill goes on to q9 and q12, which both give a suggestion. With
        // four fetches for four seeds, a failed seed is not tried again in the same fill.
        QTest::newRow("two") << 2 << 4 << 2;
    }
    void threeFailuresEndTheFill()
    {
        QFETCH(int, failures);
        QFETCH(int, fetches);
        QFETCH(int, inserted);
        Rig rig(entries(numbered("q", 12)));
        rig.drive(rig.fill(), [&](int i, const QString &seed) {
            if (i < failures)
                rig.client.fail(i);
            else
                rig.client.answer(i, {song("r-" + seed)});
        });
        QCOMPARE(rig.client.calls.size(), fetches);
        QCOMPARE(int(rig.player.queueEntries().size()), 12 + inserted);
    }

    void queueChangesDuringTheFetch_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("seed removed") << "remove";
        QTest::newRow("smart mode left") << "mode";
        QTest::newRow("feature switched off") << "feature";
    }
    void queueChangesDuringTheFetch()
    {
        QFETCH(QString, change);
        Rig rig(entries({"a", "b", "c"}));
        const TaskHandle<void> fill = rig.fill();
        // Lets the fill get as far as its call for c and wait there, so that the change below
        // falls between the request and the answer.
        rig.spin();
        QCOMPARE(rig.client.callNames(), QStringList{"radio(c)"});
        // Keeps the first two entries with their ids and drops c, the seed being fetched.
        if (change == "remove")
            rig.player.setQueue(rig.player.queueEntries().mid(0, 2));
        else if (change == "mode")
            rig.player.storeShuffleMode(ShuffleMode::on);
        else
            rig.player.smartShuffleFeatureEnabled = [] { return false; };
        // The answer comes too late to be used: it must not be inserted or saved, and c must not
        // count as exhausted because of it.
        rig.client.answer(0, {song("r")});
        // The only call has been answered already, so respond has nothing to do and drive just
        // runs the fill to its end.
        rig.drive(fill, [](int, const QString &) {});
        QCOMPARE(rig.client.calls.size(), 1);
        QCOMPARE(layout(rig.player.queueEntries()),
                 change == "remove" ? QStringList({"a", "b"}) : QStringList({"a", "b", "c"}));
        QVERIFY(rig.player.smartShuffleExhaustedSeeds().isEmpty());
        QCOMPARE(rig.saves(), 0);
    }

    // The fill keeps the queue's ids between rounds; a song queued meanwhile
    // must still count as queued.
    void songQueuedBetweenRoundsIsNotSuggested()
    {
        Rig rig(entries(numbered("q", 6)));
        rig.drive(rig.fill(), [&rig](int i, const QString &seed) {
            if (i == 0) {
                rig.client.answer(i, {song("r-" + seed)});
                return;
            }
            // This runs while the call for q6 is pending. The answer offers late first, and one
            // suggestion is wanted per seed, so outdated ids would let late in ahead of r-q6.
            rig.player.appendToQueue({song("late")});
            rig.client.answer(i, {song("late"), song("r-" + seed)});
        });
        QCOMPARE(layout(rig.player.queueEntries()),
                 QStringList({"q1", "q2", "q3", "+r-q3", "q4", "q5", "q6", "+r-q6", "late"}));
    }

    void loadingPeriodReturnsAtOnce()
    {
        Rig rig(entries({"a", "b", "c"}));
        // The loading period is not ended in this test, so the fill has to return by itself, with
        // no call made and no running state left behind.
        rig.player.beginQueueLoading();
        const TaskHandle<void> fill = rig.fill();
        rig.spin(3);
        QVERIFY(fill.isFinished());
        QVERIFY(rig.client.calls.isEmpty());
        QVERIFY(!rig.player.isApplyingSmartShuffle());
    }

    void concurrentCallersShareOneFill()
    {
        Rig rig(entries({"a", "b", "c"}));
        // The first caller starts the fill and the other two join it: one radio call for all
        // three, and none of them ends before it is answered.
        const QList<TaskHandle<void>> callers{rig.fill(), rig.fill(), rig.fill()};
        rig.spin();
        QCOMPARE(rig.client.calls.size(), 1);
        QVERIFY(rig.player.isApplyingSmartShuffle());
        for (const TaskHandle<void> &caller : callers)
            QVERIFY(!caller.isFinished());
        rig.client.answer(0, {song("r")});
        for (const TaskHandle<void> &caller : callers)
            waitFor(caller);
        // A separate fill for each caller could have added more than one suggestion.
        QCOMPARE(layout(rig.player.queueEntries()), QStringList({"a", "b", "c", "+r"}));
        QVERIFY(!rig.player.isApplyingSmartShuffle());
        QVERIFY(!rig.player.smartShuffleFillTask.isValid());
    }

    void cancelledFillLeavesTheNewOneInPlace()
    {
        Rig rig(entries({"a", "b", "c"}));
        const TaskHandle<void> first = rig.fill();
        rig.spin();
        rig.player.cancelSmartShuffleFill();
        // Cancelling clears the state at once, though the first fill still waits for its answer;
        // this is what lets the second one start.
        QVERIFY(!rig.player.isApplyingSmartShuffle());
        const TaskHandle<void> second = rig.fill();
        rig.spin();
        // Kept for comparison, as the cancelled fill must not replace or reset this task when it
        // ends.
        const TaskHandle<void> running = rig.player.smartShuffleFillTask;
        QVERIFY(running.isValid());
        // Answers the first fill's call and so wakes it up after its cancellation. On its way out
        // it must leave the second fill's task and running state alone and insert nothing.
        rig.client.answer(0, {song("late")});
        waitFor(first);
        QCOMPARE(rig.player.smartShuffleFillTask, running);
        QVERIFY(rig.player.isApplyingSmartShuffle());
        QVERIFY(!layout(rig.player.queueEntries()).contains("+late"));
        rig.drive(second, [&rig](int i, const QString &) {
            // Call 0 belonged to the cancelled fill and was answered above; drive offers it again
            // because it counts from the first call.
            if (i > 0)
                rig.client.answer(i, {song("fresh")});
        });
        QCOMPARE(layout(rig.player.queueEntries()), QStringList({"a", "b", "c", "+fresh"}));
        QVERIFY(!rig.player.isApplyingSmartShuffle());
        QVERIFY(!rig.player.smartShuffleFillTask.isValid());
    }

    void stripKeepsThePlayingSuggestion_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("index");
        QTest::newRow("playing suggestion kept")
            << QStringList{"a", "+s", "b", "+t", "c"} << 3 << true << QStringList{"a", "b", "+t", "c"} << 2;
        // Nothing is playing, so all three suggestions go, even the current one. Two rows remain,
        // and the index 4 is lowered to 1.
        QTest::newRow("nothing playing: clamped")
            << QStringList{"a", "+s", "b", "+t", "+u"} << 4 << false << QStringList{"a", "b"} << 1;
    }
    void stripKeepsThePlayingSuggestion()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, current);
        QFETCH(bool, owned);
        QFETCH(QStringList, expected);
        QFETCH(int, index);
        Rig rig(fromLayout(queue), current);
        // The entry counts as playing only when both the current track and the active entry id
        // point to it; the current index alone does not protect it.
        if (owned) {
            rig.player.setCurrentTrack(*rig.player.queueEntries().at(current).song);
            rig.player.setActivePlaybackQueueEntryID(rig.player.queueEntries().at(current).id);
        }
        rig.player.stripSuggestedEntries();
        QCOMPARE(layout(rig.player.queueEntries()), expected);
        QCOMPARE(rig.player.currentIndex(), index);
        // Index and current entry id must still agree after rows before them have been removed.
        QCOMPARE(rig.player.currentQueueEntryID(), std::optional<QUuid>(rig.player.queueEntryIDs().at(index)));
    }

    void maintenanceInsertKeepsMaintenance_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::newRow("maintenance") << true;
        QTest::newRow("outside") << false;
    }
    void maintenanceInsertKeepsMaintenance()
    {
        QFETCH(bool, maintenance);
        Rig rig(entries({"a", "b", "c"}));
        const qint64 generation = rig.player.nativeQueueMaintenanceGeneration();
        // The context is handed to the fill and has to last through the wait for the radio answer,
        // since the insertion happens only after it.
        rig.driveFresh(rig.fill(maintenance ? NativeQueueMaintenanceContext::applyingQueueMutation
                                            : NativeQueueMaintenanceContext::outside));
        QCOMPARE(layout(rig.player.queueEntries()), QStringList({"a", "b", "c", "+r-c"}));
        // Covers both cases: an insertion made as part of maintenance leaves the generation as it
        // was, and one made outside has to change it.
        QCOMPARE(rig.player.nativeQueueMaintenanceGeneration() == generation, maintenance);
    }
};

} // namespace smarttest

// Creates a QCoreApplication without any GUI, which is enough for the event loop that drive and
// spin turn.
QTEST_GUILESS_MAIN(smarttest::TestPlayerSmartShuffle)
#include "tst_playersmartshuffle.moc"
