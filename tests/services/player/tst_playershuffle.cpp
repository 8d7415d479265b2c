/*
 * Checks what shuffling does to the player's queue and what turning it off restores. Switching
 * shuffle on moves the current entry to the front, mixes the rest and keeps the former order,
 * which switching it off merges with edits made in between. Some tests go through setShuffleMode,
 * others call materializeShuffleQueue or shuffleQueue directly or set the stored order by hand.
 * Random numbers come from a generator with a fixed seed, so a run can be repeated exactly.
 * Effects are read from the queue, the log and the recorded seam calls, which tests clear just
 * before the step they measure.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace shuffletest {

// The player keeps using the settings, web view and clock it is built with, so they are declared
// before it: members are constructed in this order and destroyed in reverse.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;
    QRandomGenerator random{7};

    Rig()
    {
        // Replaces the player's source of randomness. bounded(bound) gives 0 up to bound - 1, and
        // since each rig starts again from seed 7, the same calls give the same shuffles.
        player.shuffleRandom = [this](quint32 bound) { return random.bounded(bound); };
    }
    // Returns the first match, or a null id when no entry holds the video.
    QUuid idOf(const QString &videoId) const
    {
        for (const QueueEntry &entry : player.queueEntries()) {
            if (entry.song->videoId == videoId)
                return entry.id;
        }
        return {};
    }
};

class TestPlayerShuffle : public QObject
{
    Q_OBJECT

private slots:
    void restoreOrder_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("played next") << "next";
        QTest::newRow("appended") << "append";
        QTest::newRow("removed") << "remove";
        QTest::newRow("on then smart") << "smart";
        QTest::newRow("no edit") << "";
    }
    void restoreOrder()
    {
        QFETCH(QString, edit);
        Rig rig;
        rig.player.setQueue(entries({"a", "b", "c", "d"}));
        rig.player.setCurrentIndex(1);
        rig.player.setShuffleMode(ShuffleMode::on);
        const QStringList shuffled = videoIds(rig.player.queueEntries());
        // Row 1 of the old queue was current, so b is the pivot and comes first. The order of the
        // other three is left to chance and not checked.
        QCOMPARE(shuffled.first(), QStringLiteral("b"));
        QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), QStringList({"a", "b", "c", "d"}));

        QStringList expected{"a", "b", "c", "d"};
        QString current = QStringLiteral("b");
        // After the shuffle b is at row 0, so x goes in at row 1 and is made current there. The
        // stored order knows nothing of x: b and x keep their places at the front, and a, c and d
        // follow as they were stored, whatever the shuffle had made of them.
        if (edit == "next") {
            rig.player.insertNextInQueue({song("x")});
            rig.player.setCurrentIndex(1);
            current = QStringLiteral("x");
            // What stood before X keeps its place before it, in the old order.
            expected = QStringList{"b", "x", "a", "c", "d"};
        } else if (edit == "append") {
            // y is not in the stored order either, but it stands behind all the others and so ends
            // up last.
            rig.player.appendToQueue({song("y")});
            expected.append(QStringLiteral("y"));
        } else if (edit == "remove") {
            // The order kept from before the shuffle must not bring c back.
            rig.player.removeFromQueue({rig.idOf("c")});
            expected.removeOne(QStringLiteral("c"));
        } else if (edit == "smart") {
            // Going from one shuffled mode to another must keep the first stored order. Storing
            // the queue again here would save the shuffled rows as the order to restore.
            rig.player.setShuffleMode(ShuffleMode::smart);
            QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), QStringList({"a", "b", "c", "d"}));
        }
        // Read after the edit, since inserting x also changes the current entry. The restore may
        // move this entry to another row but must keep it current.
        const QUuid currentId = *rig.player.currentQueueEntryID();
        // Cleared so that the single log line and the single save counted below can come only from
        // switching off.
        rig.player.seamCalls.clear();
        rig.log.clear();
        rig.player.setShuffleMode(ShuffleMode::off);
        QCOMPARE(videoIds(rig.player.queueEntries()), expected);
        QCOMPARE(rig.player.currentQueueEntryID(), std::optional<QUuid>(currentId));
        QCOMPARE(rig.player.queueEntries().at(rig.player.currentIndex()).song->videoId, current);
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.log.matching("Restored queue order before shuffle", QtInfoMsg).size(), 1);
        QCOMPARE(rig.player.seamCalls.filter("saveQueueForPersistence(sync)").size(), 1);
    }

    void emptyStoredOrderIsJustCleared()
    {
        Rig rig;
        rig.player.setQueue(entries({"a", "b"}));
        rig.player.setShuffleMode(ShuffleMode::on);
        // A stored order that is present but empty differs from none at all: switching off has to
        // drop it without treating it as a queue to restore.
        rig.player.setQueueOrderBeforeShuffle(QList<QueueEntry>{});
        rig.log.clear();
        rig.player.seamCalls.clear();
        const qint64 mutation = rig.player.queueMutationGeneration();
        rig.player.setShuffleMode(ShuffleMode::off);
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        // An unchanged generation shows that the queue itself was not written, only the stored
        // order cleared.
        QCOMPARE(rig.player.queueMutationGeneration(), mutation);
        QVERIFY(!rig.log.contains("Restored queue order"));
    }

    void pivotIsClamped_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("first");
        QTest::newRow("second of two") << QStringList({"a", "b"}) << 1 << "b";
        // A start of -4 is raised to row 0, giving a; a start of 3 in a list of three is lowered
        // to row 2, giving c.
        QTest::newRow("below zero") << QStringList({"a", "b", "c"}) << -4 << "a";
        QTest::newRow("past the end") << QStringList({"a", "b", "c"}) << 3 << "c";
    }
    void pivotIsClamped()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, start);
        QFETCH(QString, first);
        Rig rig;
        const QList<QueueEntry> list = entries(queue);
        rig.player.materializeShuffleQueue(list, start, false, false);
        QCOMPARE(rig.player.queueEntries().first().song->videoId, first);
        QCOMPARE(rig.player.currentIndex(), 0);
        // Every row exactly once, with its id.
        QList<QUuid> before;
        QList<QUuid> after;
        for (const QueueEntry &entry : list)
            before.append(entry.id);
        for (const QueueEntry &entry : rig.player.queueEntries())
            after.append(entry.id);
        // The rows after the pivot come in random order, so both id lists are sorted before they
        // are compared. A lost or doubled row still makes them differ.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(after, before);
    }

    // Ids should not repeat, but a stored queue may carry one twice: lookups
    // take its first row, and the restore places it once, at its last row.
    void repeatedIdIsPlacedOnce()
    {
        Rig rig;
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        rig.player.setQueue(QList<QueueEntry>{{a, song("a1"), QueueEntry::Source::queued},
                                              {b, song("b"), QueueEntry::Source::queued},
                                              {a, song("a2"), QueueEntry::Source::queued}});
        QCOMPARE(rig.player.queueIndexOfEntry(a), std::optional<int>(0));
        rig.player.setCurrentIndex(0);
        // Sets the mode without shuffling. The rows must stay as built above, because the result
        // depends on a2 being the last one with id a.
        rig.player.storeShuffleMode(ShuffleMode::on);
        rig.player.setQueueOrderBeforeShuffle(QList<QueueEntry>{{b, song("b"), QueueEntry::Source::queued},
                                                                {a, song("a1"), QueueEntry::Source::queued}});
        rig.player.setShuffleMode(ShuffleMode::off);
        // The stored order asks for b, then a. Id a stands at rows 0 and 2, the last one wins, and
        // a2 is placed while a1 drops out.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"b", "a2"}));
        // The current entry was row 0 with id a, and that id is now found at row 1.
        QCOMPARE(rig.player.currentIndex(), 1);
    }

    void oneShotShuffle()
    {
        Rig rig;
        rig.player.setQueue(entries({"a"}));
        // With a single song there is nothing to mix, so no undo step and no log line appear, yet
        // the request still counts as one playback intent.
        const quint64 intents = rig.player.musicPlaybackIntentGeneration();
        rig.player.shuffleQueue();
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents + 1);
        QVERIFY(rig.player.queueUndoHistory().isEmpty());
        QVERIFY(!rig.log.contains("Queue shuffled"));

        // With more songs: one undo step, no stored order, the mode untouched.
        rig.player.setQueue(entries({"a", "b", "c"}));
        rig.player.setCurrentIndex(2);
        rig.player.shuffleQueue();
        // Row 2 was current, so c is the pivot and moves to the front.
        QCOMPARE(rig.player.queueEntries().first().song->videoId, QStringLiteral("c"));
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.player.shuffleMode(), ShuffleMode::off);
    }

    // A pivot and three entries: the pivot always first, each of the six
    // orders of the rest about equally often.
    void shuffleIsUniform()
    {
        Rig rig;
        const QList<QueueEntry> list = entries({"p", "a", "b", "c"});
        QHash<QString, int> counts;
        // Each run passes the same list in the same order, so earlier results do not feed into
        // later ones. The three entries after the pivot have 6 orders, which makes 1000 of each
        // the expected count in 6000 runs.
        for (int run = 0; run < 6000; ++run) {
            rig.player.materializeShuffleQueue(list, 0, false, false);
            const QStringList order = videoIds(rig.player.queueEntries());
            QCOMPARE(order.first(), QStringLiteral("p"));
            ++counts[order.mid(1).join(QString())];
        }
        // An order that never came up has no key in the hash, so the loop below could not notice
        // it; this check does.
        QCOMPARE(counts.size(), 6);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // Counts from 850 to 1150 pass. The standard deviation is about 29, so the limit is
            // some five deviations wide, and the fixed seed makes the outcome the same on each
            // run.
            if (qAbs(it.value() - 1000) > 150)
                QFAIL(qPrintable(QStringLiteral("%1 came %2 times").arg(it.key()).arg(it.value())));
        }
    }
};

} // namespace shuffletest

QTEST_GUILESS_MAIN(shuffletest::TestPlayerShuffle)
#include "tst_playershuffle.moc"
