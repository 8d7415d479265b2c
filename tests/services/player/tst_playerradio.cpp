/*
 * Drives the player's radio merge while the test holds back the client's answer, so that player
 * state can change during the fetch. A typical test spawns a merge or a radio start, runs the
 * event loop until the request is recorded, disturbs the player, then answers or fails that
 * request by its index. The effect is read from the queue's video and entry ids, the outcome, the
 * undo history, the log and the recorded save calls. A request has to be recorded before it can be
 * answered, and recorded calls and log lines are cleared at the point from which a test wants to
 * count.
 */
#include "PendingMusicClient.h"
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace radiotest {

using Outcome = RadioQueueFetchOutcome;

// The player is declared after the settings, web view, clock and client it uses, so it is
// destroyed before them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    PendingMusicClient client{clock};
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;

    Rig()
    {
        player.realQueueFeatures = true;
        player.setYTMusicClient(&client);
    }
    // Each call begins a new intent and thereby makes the previous one stale, so tests ask for it
    // right where it is used.
    MusicPlaybackIntent intent() { return player.beginMusicPlaybackIntent(); }
    // Meant for tasks that can finish without an answer from the client. A radio start that
    // reaches its fetch has to be spawned instead, because the test must go on to supply that
    // answer.
    template<class T>
    T run(Task<T> task)
    {
        return runSync(std::move(task));
    }
    // Lets spawned work run until the client has `count` calls.
    void untilCalls(int count)
    {
        // Bounded to 100 rounds so that a request that never comes fails the comparison below
        // instead of hanging. The comparison is exact, so a surplus request fails too.
        for (int i = 0; i < 100 && client.calls.size() < count; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(int(client.calls.size()), count);
    }
    // A queue whose entry at `index` is loaded and owns playback.
    void queueAt(const QStringList &videoIds, int index)
    {
        // Setting the queue alone does not tie playback to an entry; playing from the index does.
        // The calls recorded on the way are dropped so that `saves()` starts from zero.
        player.setQueue(entries(videoIds));
        run(player.playFromQueue(index, intent()));
        player.seamCalls.clear();
    }
    // Counts since `seamCalls` was last cleared, not since the rig was built.
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
};

// The fixed title marks songs that came in through this helper, so a test can tell the user's own
// seed from a copy of it in the radio answer.
QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result.append(song(id, QStringLiteral("radio copy")));
    return result;
}

class TestPlayerRadio : public QObject
{
    Q_OBJECT

private slots:
    // One row per way out of the merge once the answer is in.
    void mergeExits_data()
    {
        // Names the disturbance applied between request and answer; empty means the player is left
        // alone.
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("queue");

        // The starting queue, expected unchanged in every row that neither replaces it nor applies
        // the radio.
        const QStringList kept{"a", "b"};
        QTest::newRow("failed, current") << "" << true << QStringList() << Outcome::unavailable
                                         << "Failed to fetch radio queue: offline" << kept;
        // A failure counts as unavailable only while the request is still current. Once the player
        // has moved on, the row expects the superseded or mutated outcome instead, and no log line
        // about the failure.
        QTest::newRow("failed, new context") << "context" << true << QStringList() << Outcome::superseded << ""
                                             << kept;
        QTest::newRow("failed, queue work reset") << "reset" << true << QStringList() << Outcome::superseded << ""
                                                  << kept;
        QTest::newRow("failed, queue replaced") << "replace" << true << QStringList() << Outcome::queueMutated << ""
                                                << QStringList{"z"};
        QTest::newRow("other load") << "navigation" << false << QStringList{"c"} << Outcome::superseded
                                    << "Discarding stale or cancelled radio queue" << kept;
        QTest::newRow("queue work reset") << "reset" << false << QStringList{"c"} << Outcome::superseded
                                          << "Discarding stale radio queue after queue replacement" << kept;
        // Replacing the queue also resets the queue work, as in the row before, yet the outcome
        // differs: a changed queue is reported as mutated, not merely superseded.
        QTest::newRow("queue replaced") << "replace" << false << QStringList{"c"} << Outcome::queueMutated
                                        << "Discarding radio queue after a local queue replacement"
                                        << QStringList{"z"};
        QTest::newRow("empty") << "" << false << QStringList() << Outcome::unavailable << "No radio songs returned"
                               << kept;
        QTest::newRow("track changed") << "track" << false << QStringList{"c"} << Outcome::superseded
                                       << "Track changed, discarding radio queue" << kept;
        QTest::newRow("seed changed") << "seed" << false << QStringList{"c"} << Outcome::superseded
                                      << "Logical seed changed, discarding radio queue" << kept;
        // Both answered songs are already queued, so nothing is left to add. The different order
        // in the answer does not rearrange the queue.
        QTest::newRow("nothing new") << "" << false << QStringList{"b", "a"} << Outcome::unavailable << "" << kept;
        QTest::newRow("applied") << "" << false << QStringList{"c"} << Outcome::applied
                                 << "Radio queue merged with 1 related songs" << QStringList{"a", "b", "c"};
    }
    void mergeExits()
    {
        QFETCH(QString, during);
        QFETCH(bool, fails);
        QFETCH(QStringList, answer);
        QFETCH(Outcome, outcome);
        QFETCH(QString, logged);
        QFETCH(QStringList, queue);

        Rig rig;
        rig.queueAt({"a", "b"}, 0);
        // The merge is tied to this queue entry as well as to the video id, which is what lets the
        // "seed" row detect a change while the track stays the same.
        const QUuid seed = *rig.player.currentQueueEntryID();
        const int undo = int(rig.player.queueUndoHistory().size());
        auto merge = spawn(rig.player.runRadioMerge("a", seed, rig.player.queueLoadGeneration));
        rig.untilCalls(1);
        QCOMPARE(rig.client.callNames(), QStringList{"radio(a)"});

        // "track" changes the current song but not the active entry; "seed" points playback at the
        // entry for "b" but leaves the current song. Each one alone must be enough to discard the
        // answer.
        if (during == "context")
            rig.player.beginPlaybackRequest();
        else if (during == "reset")
            rig.player.cancelDeferredQueueWork();
        else if (during == "replace") {
            rig.player.cancelDeferredQueueWork();
            rig.player.setQueue(entries({"z"}));
        } else if (during == "navigation")
            rig.player.setPlaybackNavigationGeneration(rig.player.playbackNavigationGeneration() + 1);
        else if (during == "track")
            rig.player.setCurrentTrack(song("q"));
        else if (during == "seed")
            rig.player.setActivePlaybackQueueEntryID(rig.player.queueEntryIDs().at(1));

        // Cleared after the disturbance, so the comparison below sees only what the answer itself
        // causes to be logged.
        rig.log.clear();
        if (fails)
            rig.client.fail(0);
        else
            rig.client.answer(0, songs(answer));
        QCOMPARE(waitFor(merge), outcome);
        QCOMPARE(videoIds(rig.player.queueEntries()), queue);

        // Gathers every message that mentions radio, in any letter case. Comparing the whole list
        // then also catches a second, unexpected line.
        const QStringList radioLines = [&] {
            QStringList lines;
            for (const auto &entry : rig.log.entries()) {
                if (entry.message.contains("radio", Qt::CaseInsensitive))
                    lines.append(entry.message);
            }
            return lines;
        }();
        QCOMPARE(radioLines, logged.isEmpty() ? QStringList() : QStringList{logged});
        if (fails && outcome == Outcome::unavailable)
            QVERIFY(rig.log.contains(logged, QtCriticalMsg));
        // An applied merge adds exactly one undo step and one save; the other outcomes must add
        // neither.
        QCOMPARE(int(rig.player.queueUndoHistory().size()), undo + (outcome == Outcome::applied ? 1 : 0));
        QCOMPARE(rig.saves(), outcome == Outcome::applied ? 1 : 0);
    }

    // The queue holds "a" and "x" when the answer a, x, n, n, m arrives. Those two are skipped as
    // already queued, while both copies of "n" are added: songs are matched against the queue, not
    // against each other within the answer.
    void seedAndDuplicatesAndLateAdditions()
    {
        Rig rig;
        Song seed = song("a", QStringLiteral("my seed"));
        auto start = spawn(rig.player.playWithRadio(seed, rig.intent()));
        rig.untilCalls(1);
        const QUuid seedId = rig.player.queueEntryIDs().first();
        // Queued by the user while the radio is on its way.
        rig.player.appendOriginalTracks(songs({"x"}));
        // Drops what starting playback and appending "x" recorded, so the count below begins with
        // the answer.
        rig.player.seamCalls.clear();
        rig.client.answer(0, songs({"a", "x", "n", "n", "m"}));
        waitFor(start);

        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"a", "x", "n", "n", "m"}));
        const QList<QueueEntry> &queue = rig.player.queueEntries();
        // The entry itself must survive, not just its video id: same entry id and the user's
        // title, not the one from the radio copy.
        QCOMPARE(queue.first().id, seedId);
        QCOMPARE(queue.first().song->title, QStringLiteral("my seed"));
        // Repeated songs need separate entry ids, since playback is tracked by entry and not by
        // video.
        QVERIFY(queue.at(2).id != queue.at(3).id);
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(seedId));
        // Saved by the merge and by the start.
        QCOMPARE(rig.saves(), 2);
        QVERIFY(!rig.player.mixContinuationToken());
    }

    void shuffledMergeKeepsSeedFirst()
    {
        Rig rig;
        rig.player.setShuffleMode(ShuffleMode::on);
        auto start = spawn(rig.player.playWithRadio(song("a"), rig.intent()));
        rig.untilCalls(1);
        const QUuid seedId = rig.player.queueEntryIDs().first();
        rig.client.answer(0, songs({"b", "c", "d"}));
        waitFor(start);
        // The places of "b", "c" and "d" after the seed are left unchecked because shuffling may
        // put them in any order.
        QCOMPARE(rig.player.queueEntries().first().id, seedId);
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(rig.player.currentQueueEntryID(), std::optional<QUuid>(seedId));
        // The optional is checked before it is dereferenced. It has to hold the merged order, so
        // that the radio songs are part of what was there before shuffling.
        QVERIFY(rig.player.queueOrderBeforeShuffle());
        QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), QStringList({"a", "b", "c", "d"}));
    }

    void skipDuringFetchDropsRadio()
    {
        Rig rig;
        auto start = spawn(rig.player.playWithRadio(song("a"), rig.intent()));
        rig.untilCalls(1);
        // Playing "z" with a new intent makes the waiting radio outdated. The queue keeps "a", so
        // the late answer still finds a queue it could wrongly extend.
        rig.run(rig.player.play(song("z"), {}, rig.intent()));
        rig.player.seamCalls.clear();
        rig.log.clear();
        rig.client.answer(0, songs({"b"}));
        waitFor(start);
        QVERIFY(rig.log.contains("Discarding stale or cancelled radio queue"));
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList{"a"});
        QCOMPARE(rig.saves(), 0);
    }

    void detachedRadio_data()
    {
        QTest::addColumn<bool>("userAdds");
        QTest::newRow("without additions") << false;
        QTest::newRow("with additions") << true;
    }
    void detachedRadio()
    {
        QFETCH(bool, userAdds);
        Rig rig;
        rig.player.setQueue(entries({"old"}));
        rig.player.setCurrentTrack(song("a"));
        // Precondition of the test: the playing song "a" has no entry in the queue, so the merge
        // is started without a seed entry.
        QVERIFY(!rig.player.queueEntryIDOwningCurrentPlayback());
        auto merge = spawn(rig.player.runRadioMerge("a", std::nullopt, rig.player.queueLoadGeneration));
        rig.untilCalls(1);
        if (userAdds)
            rig.player.appendOriginalTracks(songs({"y"}));
        rig.log.clear();
        rig.client.answer(0, songs({"b"}));
        // Songs added during the fetch win over the radio: the old queue stays with "y" at its
        // end, and "b" is dropped.
        if (userAdds) {
            QCOMPARE(waitFor(merge), Outcome::queueMutated);
            QVERIFY(rig.log.contains("Using queue entries added while detached radio navigation was pending"));
            QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"old", "y"}));
            return;
        }
        QCOMPARE(waitFor(merge), Outcome::applied);
        // With no additions, the unrelated "old" is replaced by the playing song followed by the
        // radio. The new entry for "a" then takes over playback, so the player is no longer
        // detached.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"a", "b"}));
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(rig.player.queueEntryIDs().first()));
        QCOMPARE(rig.player.currentIndex(), 0);
    }

    void secondRadioWins()
    {
        Rig rig;
        auto first = spawn(rig.player.playWithRadio(song("a"), rig.intent()));
        rig.untilCalls(1);
        // Starts while the first request is still open and replaces the queue with "b". Both
        // requests then wait side by side and are answered by index, 0 for the first and 1 for the
        // second.
        auto second = spawn(rig.player.playWithRadio(song("b"), rig.intent()));
        rig.untilCalls(2);
        rig.player.seamCalls.clear();
        rig.client.answer(0, songs({"c"}));
        waitFor(first);
        // The first answer arrives while the second radio is still pending and must leave neither
        // "c" nor a save behind.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList{"b"});
        QCOMPARE(rig.saves(), 0);
        rig.client.answer(1, songs({"d"}));
        waitFor(second);
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"b", "d"}));
        QCOMPARE(rig.saves(), 2);
    }

    void staleIntentChangesNothing()
    {
        Rig rig;
        const MusicPlaybackIntent stale = rig.intent();
        // Begun only to outdate `stale`; its result is not needed.
        rig.intent();
        // Read after both intents have begun, so the comparison measures only what the stale start
        // does.
        const qint64 context = rig.player.playbackContextGeneration();
        rig.run(rig.player.playWithRadio(song("a"), stale));
        QCOMPARE(rig.player.playbackContextGeneration(), context);
        QVERIFY(rig.player.queueEntries().isEmpty());
        // The stale start ends before asking for a radio, which is also why it can be run to
        // completion without an answer.
        QVERIFY(rig.client.calls.isEmpty());
    }
};

} // namespace radiotest

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(radiotest::TestPlayerRadio)
#include "tst_playerradio.moc"
