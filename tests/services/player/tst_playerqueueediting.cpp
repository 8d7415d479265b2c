/*
 * Checks the edits a user can make to an existing queue: inserting, appending, removing, dropping
 * duplicates, reordering and clearing. A test brings the rig into a known state with queueAt,
 * makes an edit, and compares the rows, the current index and the skip stack. Two helpers then
 * judge the bookkeeping: an edit that changes something leaves one undo step, one save and one log
 * line, and a refused one leaves no step and no save. Many cases turn on whether the current row
 * also owns the playback, because that row gets special treatment.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace editingtest {

// The player is constructed from the three members above it and must stay below them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;

    // A queue of `ids` with the row at `current` current and, when `playing`,
    // loaded so that it owns the playback.
    void queueAt(const QStringList &ids, int current, bool playing = true)
    {
        // Starting the row through the player makes it the playback owner, while setting the index
        // alone leaves playback without one. Several edits behave differently in the two cases.
        player.setQueue(entries(ids));
        if (playing)
            runSync(player.playFromQueue(current, player.beginMusicPlaybackIntent()));
        else
            player.setCurrentIndex(current);
        // Puts an entry on the skip stack, so that tests can see whether an edit clears it. This
        // has to follow the start, because playFromQueue empties the stack.
        player.pushForwardSkipStackIfLeavingIndex(current + 1);
        // The setup itself loads, saves and logs. History and logs are emptied last, so the counts
        // in the tests start from zero.
        player.clearQueueUndoRedoHistory();
        player.seamCalls.clear();
        log.clear();
    }
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
    // Reads the queue as it is now. An id needed after an edit has to be taken before it, because
    // the rows shift.
    QUuid id(int row) const { return player.queueEntryIDs().at(row); }
};

QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result.append(song(id));
    return result;
}

// One change: one undo step, one save, one log line.
void verifyOneStep(Rig &rig, const QString &line)
{
    // Relies on queueAt having emptied the history and both logs, and on exactly one effective
    // edit since. A failed check leaves only this helper, and the calling test goes on.
    QCOMPARE(rig.player.queueUndoHistory().size(), 1);
    QCOMPARE(rig.saves(), 1);
    QCOMPARE(rig.player.seamCalls.filter("saveQueueForPersistence"), QStringList{"saveQueueForPersistence(sync)"});
    QCOMPARE(rig.log.matching(line, QtInfoMsg).size(), 1);
}

// For edits that must be refused. It does not look at the log, since some refusals write an error
// line.
void verifyNothing(Rig &rig)
{
    QVERIFY(rig.player.queueUndoHistory().isEmpty());
    QCOMPARE(rig.saves(), 0);
}

// A slot ending in _data feeds the slot of the same name, which runs once for each row with a new
// rig.
class TestPlayerQueueEditing : public QObject
{
    Q_OBJECT

private slots:
    void insertNext_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty queue") << QStringList() << 0 << QStringList({"x", "y"})
                                     << "Inserted 2 songs at position 0";
        // The new songs go in right behind the current row: with 3 current they start at index 4,
        // and "e" moves from 4 to 6. In an empty queue they start at 0.
        QTest::newRow("after entry 3") << QStringList({"a", "b", "c", "d", "e"}) << 3
                                       << QStringList({"a", "b", "c", "d", "x", "y", "e"})
                                       << "Inserted 2 songs at position 4";
        QTest::newRow("current is last") << QStringList({"a", "b"}) << 1 << QStringList({"a", "b", "x", "y"})
                                         << "Inserted 2 songs at position 2";
    }
    void insertNext()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, current);
        QFETCH(QStringList, expected);
        QFETCH(QString, line);
        Rig rig;
        // An empty queue has no row that could be started, so only the index is set.
        rig.queueAt(queue, current, !queue.isEmpty());
        // Runs before the real insertion with the same rig. If the empty list left a step or a
        // save, the counts below would be wrong as well.
        rig.player.insertNextInQueue({});
        verifyNothing(rig);
        rig.player.insertNextInQueue(songs({"x", "y"}));
        QCOMPARE(videoIds(rig.player.queueEntries()), expected);
        QCOMPARE(rig.player.currentIndex(), current);
        // Inserting shifts the rows behind the current one, so stored skip indices would point at
        // other songs.
        QVERIFY(rig.player.forwardSkipIndexStack().isEmpty());
        verifyOneStep(rig, line);
    }

    void appendKeepsSkipStack()
    {
        Rig rig;
        rig.queueAt({"a", "b"}, 0);
        rig.player.appendToQueue(songs({"a"}));
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"a", "b", "a"}));
        // The same song again is a new entry with an id of its own.
        QVERIFY(rig.id(0) != rig.id(2));
        // Appending moves no existing row, so the stored skip indices stay valid and the stack is
        // kept.
        QVERIFY(!rig.player.forwardSkipIndexStack().isEmpty());
        verifyOneStep(rig, "Appended 1 songs to queue");
    }

    void removal_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("currentVideo");
        QTest::addColumn<int>("index");
        // The current row is "c" at index 2 throughout. Two rows removed before it give 2 - 2 = 0,
        // and the same song stays current.
        QTest::newRow("before current") << QList<int>{0, 1} << QStringList({"c", "d", "e"}) << "c" << 0;
        // When the current row itself goes, its successor "d" slides into index 2 and becomes
        // current.
        QTest::newRow("the current row") << QList<int>{2} << QStringList({"a", "b", "d", "e"}) << "d" << 2;
        // With no successor left, index 2 is past the end of the two remaining rows and falls back
        // to 1.
        QTest::newRow("current and all after") << QList<int>{2, 3, 4} << QStringList({"a", "b"}) << "b" << 1;
        QTest::newRow("after current") << QList<int>{4} << QStringList({"a", "b", "c", "d"}) << "c" << 2;
        QTest::newRow("everything") << QList<int>{0, 1, 2, 3, 4} << QStringList() << "" << 0;
    }
    void removal()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, expected);
        QFETCH(QString, currentVideo);
        QFETCH(int, index);
        Rig rig;
        rig.queueAt({"a", "b", "c", "d", "e"}, 2);
        // An id that is not in the queue changes nothing and must not leave a step that undoes
        // nothing.
        rig.player.removeFromQueue({QUuid::createUuid()});
        verifyNothing(rig);
        // The ids are collected before the removal, while the row numbers from the table still
        // fit.
        QSet<QUuid> ids;
        for (int row : rows)
            ids.insert(rig.id(row));
        rig.player.removeFromQueue(ids);
        QCOMPARE(videoIds(rig.player.queueEntries()), expected);
        QCOMPARE(rig.player.currentIndex(), index);
        // In an emptied queue the index is 0, yet there is no row behind it and so no current
        // entry id.
        if (currentVideo.isEmpty())
            QVERIFY(!rig.player.currentQueueEntryID());
        else
            QCOMPARE(rig.player.queueEntries().at(index).song->videoId, currentVideo);
        QVERIFY(rig.player.forwardSkipIndexStack().isEmpty());
        verifyOneStep(rig, QStringLiteral("Removed %1 songs from queue").arg(rows.size()));
    }

    void removalOfARepeatedId()
    {
        // Rows restored from elsewhere may share an id: all of them go.
        Rig rig;
        QList<QueueEntry> rows = entries({"a", "b", "c", "d"});
        rows[2].id = rows[0].id;
        rig.player.setQueue(rows);
        rig.player.setCurrentIndex(3);
        // The shared id takes out rows 0 and 2, both before the current row, so the index goes
        // from 3 to 1. The unknown id in the same set does no harm.
        rig.player.removeFromQueue({rows[0].id, QUuid::createUuid()});
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"b", "d"}));
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.queueEntries().at(1).id, rows[3].id);
    }

    void deduplicateKeepsThePlayingRow()
    {
        Rig rig;
        rig.queueAt({"A", "B", "A", "C", "B"}, 2);
        // Row 2 is the second "A" and it is playing. It has to survive instead of the first "A",
        // or playback would lose its owner.
        const QUuid playing = rig.id(2);
        QVERIFY(rig.player.queueHasDuplicateEntries());
        rig.player.removeDuplicateQueueEntries();
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"A", "B", "C"}));
        // The survivor takes the place of the first "A", so the order of songs is kept and the
        // index goes from 2 to 0.
        QCOMPARE(rig.id(0), playing);
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(playing));
        verifyOneStep(rig, "Removed 2 duplicate queue entries");
        QVERIFY(!rig.player.queueHasDuplicateEntries());
        // Nothing is left to remove, so the count stays at the one save of the first call.
        rig.player.removeDuplicateQueueEntries();
        QCOMPARE(rig.saves(), 1);
    }

    void deduplicateMovesCurrentRepeatToSurvivor()
    {
        Rig rig;
        // The current row is a repeat and nothing plays.
        rig.queueAt({"A", "B", "A"}, 2, false);
        // The id of the first "A", which gives way to the current repeat.
        const QUuid first = rig.id(0);
        rig.player.removeDuplicateQueueEntries();
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"A", "B"}));
        QCOMPARE(rig.player.currentIndex(), 0);
        // With nothing playing the current row is the preferred one.
        QVERIFY(rig.id(0) != first);
    }

    void reorder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("before"); // -1: the end, -2: an unknown id
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("before an earlier row") << 3 << 1 << QStringList({"a", "d", "b", "c"});
        QTest::newRow("to the end") << 1 << -1 << QStringList({"a", "c", "d", "b"});
        // An empty expected list stands for no change. Putting row 2 before row 3 is in this group
        // as well, because it already is there.
        QTest::newRow("before itself") << 2 << 2 << QStringList();
        QTest::newRow("unknown target") << 2 << -2 << QStringList();
        QTest::newRow("before its follower") << 2 << 3 << QStringList();
        QTest::newRow("last to the end") << 3 << -1 << QStringList();
    }
    void reorder()
    {
        QFETCH(int, row);
        QFETCH(int, before);
        QFETCH(QStringList, expected);
        Rig rig;
        rig.queueAt({"a", "b", "c", "d"}, 0);
        const QUuid current = rig.id(0);
        // An empty target means the end of the queue, which is not the same as an id that is not
        // found.
        std::optional<QUuid> target;
        if (before >= 0)
            target = rig.id(before);
        else if (before == -2)
            target = QUuid::createUuid();
        rig.player.reorderQueue(rig.id(row), target);
        if (expected.isEmpty()) {
            QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"a", "b", "c", "d"}));
            verifyNothing(rig);
            // A move without effect is not an error and logs nothing, unlike an attempt to move
            // the playing row.
            QVERIFY(rig.log.entries().isEmpty());
            return;
        }
        QCOMPARE(videoIds(rig.player.queueEntries()), expected);
        // The position is compared by entry id, since the index of a row may change when others
        // move past it.
        QCOMPARE(rig.player.currentQueueEntryID(), std::optional<QUuid>(current));
        verifyOneStep(rig, "Queue reordered by entry identity");
    }

    void reorderRefusals()
    {
        Rig rig;
        rig.queueAt({"a", "b", "c"}, 1);
        rig.player.reorderQueue(rig.id(1), std::nullopt);
        rig.player.reorderQueue(QUuid::createUuid(), std::nullopt);
        // Two lines, one for the playing row and one for the unknown id. Both refusals share the
        // message.
        QCOMPARE(rig.log.matching("Cannot reorder: cannot move current or missing track", QtCriticalMsg).size(), 2);
        verifyNothing(rig);

        // A current row that does not play may move; the position follows it.
        Rig idle;
        idle.queueAt({"a", "b", "c"}, 0, false);
        const QUuid current = idle.id(0);
        idle.player.reorderQueue(current, std::nullopt);
        // Row 0 moves behind the other two, so the index goes from 0 to 2 while the entry id stays
        // the same.
        QCOMPARE(idle.player.currentIndex(), 2);
        QCOMPARE(idle.player.currentQueueEntryID(), std::optional<QUuid>(current));
    }

    void clearQueueKeepsThePlayingTrack_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("playing") << true;
        QTest::newRow("nothing playing") << false;
    }
    void clearQueueKeepsThePlayingTrack()
    {
        QFETCH(bool, playing);
        Rig rig;
        rig.queueAt({"a", "b", "c"}, 1, playing);
        rig.player.setMixContinuationToken(QStringLiteral("t"));
        // Gives the player a stored order, so that the check for its removal has something to
        // find.
        rig.player.setQueueOrderBeforeShuffle(rig.player.queueEntries());
        const QUuid owner = rig.id(1);
        const qint64 context = rig.player.playbackContextGeneration();
        const qint64 load = rig.player.queueLoadGeneration;
        rig.player.clearQueue();
        // Clearing keeps the playback context, since the current track may play on. The load
        // generation does move, so a loading period from before no longer matches.
        QCOMPARE(rig.player.playbackContextGeneration(), context);
        QVERIFY(rig.player.queueLoadGeneration > load);
        QVERIFY(!rig.player.mixContinuationToken());
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
        QCOMPARE(rig.saves(), 1);
        // With no playing row to keep, the queue ends up empty and the log line about keeping a
        // track must not appear.
        if (!playing) {
            QVERIFY(rig.player.queueEntries().isEmpty());
            QVERIFY(!rig.log.contains("Queue cleared"));
            return;
        }
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList{"b"});
        // The remaining row is the same entry and not a new one for the same song, so it still
        // owns the playback.
        QCOMPARE(rig.id(0), owner);
        QVERIFY(rig.log.contains("Queue cleared, keeping current track", QtInfoMsg));
    }

    void clearAfterStopIsUndoable()
    {
        Rig rig;
        rig.queueAt({"a", "b"}, 1);
        rig.player.setQueueOrderBeforeShuffle(rig.player.queueEntries());
        const qint64 context = rig.player.playbackContextGeneration();
        runSync(rig.player.stopAndClearQueue(rig.player.beginMusicPlaybackIntent()));
        QVERIFY(rig.player.queueEntries().isEmpty());
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.player.currentIndex(), 0);
        // Stopping ends the playback too, so this path moves the context, while clearQueue leaves
        // it alone.
        QVERIFY(rig.player.playbackContextGeneration() > context);
        QCOMPARE(rig.saves(), 0);
        QVERIFY(rig.log.contains("Queue cleared entirely", QtInfoMsg));
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
        // The step holds the queue as it was before the stop, with both rows and index 1, so an
        // undo can bring it back.
        QCOMPARE(videoIds(rig.player.queueUndoHistory().first().entries), QStringList({"a", "b"}));
        QCOMPARE(rig.player.queueUndoHistory().first().currentIndex, 1);
    }
};

} // namespace editingtest

// The tests need an application object but no GUI. The moc file below belongs to the class with
// Q_OBJECT in this source file.
QTEST_GUILESS_MAIN(editingtest::TestPlayerQueueEditing)
#include "tst_playerqueueediting.moc"
