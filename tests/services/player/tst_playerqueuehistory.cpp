/*
 * Exercises undo and redo of the queue: what a snapshot holds, how many are kept, and how a
 * restored one brings playback back. Tests either let an edit record its step or put a snapshot on
 * the undo history by hand, change the queue, and call undo. What happens next depends on the
 * owner in the snapshot: a queue entry or detached track is loaded again, an ended one is only
 * shown, and without an owner nothing loads. The tests then read the player's state along with the
 * logs of the web view, the seams and the messages. Restoring is asynchronous, so stale intents
 * and a queue load in the middle of it are covered too.
 */
#include "PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tamro;
using namespace tamro::test;

namespace historytest {

// The player comes after the settings, web view and clock it is constructed from.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;
    // Read through the callback when the player asks, so a test can change it after the rig is
    // built.
    bool smartEnabled = true;

    Rig()
    {
        // The callback holds the address of this rig, so a rig must not be copied or moved.
        player.smartShuffleFeatureEnabled = [this] { return smartEnabled; };
    }
    MusicPlaybackIntent intent() { return player.beginMusicPlaybackIntent(); }
    // Takes a fresh intent for the call, so it is not refused as stale. Tests of staleness call
    // the player directly.
    void undo() { runSync(player.undoQueue(intent())); }
    void redo() { runSync(player.redoQueue(intent())); }
    // Lets deferred tasks (the scheduled smart fill) run.
    static void settle()
    {
        // One round may queue work for the next, so a few rounds are made.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The queue `ids` with `playing` as the current, owning entry.
    void playing(const QList<QueueEntry> &queue, int playing, double progress = 42, double duration = 200)
    {
        // Sets the state piece by piece and loads nothing. A loadVideo call found later therefore
        // comes from the undo.
        player.setQueue(queue);
        player.setCurrentIndex(playing);
        player.setCurrentTrack(*queue.at(playing).song);
        player.setActivePlaybackQueueEntryID(queue.at(playing).id);
        player.setProgress(progress);
        player.setDuration(duration);
    }
    // Records the present state as an undo step. setQueue records none itself, so the tests can
    // replace the queue afterwards and have exactly this step on top.
    void record() { player.recordQueueStateForUndo(player.makeQueueStateSnapshot()); }
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
};

// A row marked as a suggestion, which restoring may drop, unlike the rows made by entries().
QueueEntry suggested(const QString &videoId)
{
    return QueueEntry::make(song(videoId), QueueEntry::Source::suggested);
}

// The slots ending in _data hold the rows for the slot of the same name. No state passes from one
// test to the next.
class TestPlayerQueueHistory : public QObject
{
    Q_OBJECT

private slots:
    void historyKeepsTenAndNewChangeDropsRedo()
    {
        Rig rig;
        rig.player.setQueue(entries({"a"}));
        // Each append records the queue before it. Eleven appends to one song give snapshots of 1
        // to 11 songs, and the limit of ten pushes out the one with a single song.
        for (int i = 0; i < 11; ++i)
            rig.player.appendToQueue({song(QStringLiteral("n%1").arg(i))});
        QCOMPARE(rig.player.queueUndoHistory().size(), 10);
        // The oldest (one song) went; the oldest kept is the queue after the first append.
        QCOMPARE(rig.player.queueUndoHistory().first().entries.size(), 2);
        QVERIFY(rig.player.queueRedoHistory().isEmpty());
        // The message with count 10 comes twice: for the tenth append, and for the eleventh, where
        // the oldest step is dropped.
        QCOMPARE(rig.log.matching("Recorded queue state for undo, undo count: 10", QtDebugMsg).size(), 2);

        rig.undo();
        // The queue had 12 songs, so one undo goes back to 11. That step moves to the redo side,
        // which leaves 9 to undo.
        QCOMPARE(rig.player.queueEntries().size(), 11);
        QCOMPARE(rig.player.queueRedoHistory().size(), 1);
        QCOMPARE(rig.player.queueUndoHistory().size(), 9);
        QCOMPARE(rig.log.matching("Undid queue to 11 songs at index 0", QtInfoMsg).size(), 1);

        rig.player.appendToQueue({song("x")});
        QVERIFY(rig.player.queueRedoHistory().isEmpty());
        const QStringList before = videoIds(rig.player.queueEntries());
        // The append has emptied the redo history, so there is nothing to redo and the queue stays
        // as it is.
        rig.redo();
        QCOMPARE(videoIds(rig.player.queueEntries()), before);
    }

    void undoThenRedoRestoresEverything()
    {
        Rig rig;
        // Fixes the random source, so the shuffle gives the same order on each run.
        rig.player.shuffleRandom = [](quint32 bound) { return bound - 1; };
        const QList<QueueEntry> queue = entries({"a", "b", "c", "d"});
        rig.playing(queue, 0);
        rig.player.setShuffleMode(ShuffleMode::on);
        // Set after shuffling, so these values belong to the state that the next mode change
        // records.
        rig.player.setMixContinuationToken(QStringLiteral("tok"));
        rig.player.setMixContinuationRequiresAuth(true);
        const QList<QueueEntry> shuffled = rig.player.queueEntries();
        QVERIFY(rig.player.queueOrderBeforeShuffle());

        rig.player.setShuffleMode(ShuffleMode::off);
        // Changed by hand after the step was recorded. The undo has to bring back the recorded
        // values, and the redo these later ones.
        rig.player.setMixContinuationToken(std::nullopt);
        rig.player.setMixContinuationRequiresAuth(false);
        QCOMPARE(rig.player.queueEntries(), queue);
        QVERIFY(!rig.player.queueOrderBeforeShuffle());

        rig.undo();
        // Compares whole entries, ids included. Rows made anew for the same songs would not do,
        // since the playback owner is found by its id.
        QCOMPARE(rig.player.queueEntries(), shuffled);
        QCOMPARE(rig.player.shuffleMode(), ShuffleMode::on);
        QCOMPARE(rig.player.mixContinuationToken(), std::optional<QString>(QStringLiteral("tok")));
        QVERIFY(rig.player.mixContinuationRequiresAuth());
        QCOMPARE(*rig.player.queueOrderBeforeShuffle(), queue);
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(queue.at(0).id));

        rig.redo();
        QCOMPARE(rig.player.queueEntries(), queue);
        QCOMPARE(rig.player.shuffleMode(), ShuffleMode::off);
        QVERIFY(!rig.player.mixContinuationToken());
        QVERIFY(!rig.player.mixContinuationRequiresAuth());
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.log.matching("Redid queue to 4 songs at index 0", QtInfoMsg).size(), 1);
        // Turning shuffle on and turning it off made one step each. The undo moved one to the redo
        // side, and the redo brought it back.
        QCOMPARE(rig.player.queueUndoHistory().size(), 2);
        QVERIFY(rig.player.queueRedoHistory().isEmpty());
    }

    void snapshotsCarryNoAccountMetadata()
    {
        Rig rig;
        QList<QueueEntry> queue = entries({"a", "b"});
        queue[1].song.edit().likeStatus = LikeStatus::like;
        queue[1].song.edit().isInLibrary = true;
        queue[1].song.edit().feedbackTokens = FeedbackTokens{QStringLiteral("add"), QStringLiteral("remove")};
        // A row with only one of the three is cleared too.
        queue[0].song.edit().feedbackTokens = FeedbackTokens{QStringLiteral("add"), QStringLiteral("remove")};
        // The second row, which has all three fields set, is the current track, so the detached
        // snapshot below gets its song.
        rig.playing(queue, 1);
        const QueueState snapshot = rig.player.makeQueueStateSnapshot();
        // Like status, library flag and feedback tokens depend on the account, so a snapshot
        // leaves them out. Restoring it cannot bring back outdated values.
        QVERIFY(!snapshot.entries.at(1).song->likeStatus);
        QVERIFY(!snapshot.entries.at(1).song->isInLibrary);
        QVERIFY(!snapshot.entries.at(1).song->feedbackTokens);
        QVERIFY(!snapshot.entries.at(0).song->feedbackTokens);
        // The live queue keeps its own.
        QCOMPARE(rig.player.queueEntries().at(1).song->likeStatus, std::optional<LikeStatus>(LikeStatus::like));
        QVERIFY(rig.player.queueEntries().at(0).song->feedbackTokens);
        QCOMPARE(snapshot.entries.at(1).id, queue.at(1).id);
        // The owner carries the entry id with the position and length of the playback, here the 42
        // and 200 seconds set by playing().
        QCOMPARE(snapshot.playbackOwner, QueueState::PlaybackOwner::queueEntry(queue.at(1).id, 42, 200));

        // Without an owning entry the snapshot keeps the current track as a detached song, and
        // that copy has to be cleared in the same way.
        rig.player.setActivePlaybackQueueEntryID(std::nullopt);
        const QueueState detachedSnapshot = rig.player.makeQueueStateSnapshot();
        const auto *detached = detachedSnapshot.playbackOwner.detachedOwner();
        QVERIFY(detached);
        QVERIFY(!detached->song.likeStatus);
    }

    void restoredTrackPausedAsCaptured_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("explicitPause");
        QTest::addColumn<bool>("playsOn");
        QTest::newRow("playing") << true << false << true;
        // An explicit pause outweighs the wish to resume, so only the first row plays on.
        QTest::newRow("paused by the user") << true << true << false;
        QTest::newRow("not resuming") << false << false << false;
    }
    void restoredTrackPausedAsCaptured()
    {
        QFETCH(bool, resume);
        QFETCH(bool, explicitPause);
        QFETCH(bool, playsOn);
        Rig rig;
        const QList<QueueEntry> queue = entries({"a", "b", "c"});
        rig.playing(queue, 1, 42, 200);
        rig.player.setShouldResumeAfterInterruption(resume);
        rig.player.setIsExplicitPauseIntentActive(explicitPause);
        // Both flags are set before this point, so they are part of the recorded state.
        rig.record();
        rig.player.setQueue(entries({"x"}));
        rig.player.setCurrentIndex(0);

        rig.undo();
        QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{"loadVideo(b,0)"});
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(queue.at(1).id));
        // The position is not applied at once. It waits as a pending seek until the restored track
        // is loaded.
        QCOMPARE(rig.player.pendingRestoredSeek(), std::optional<double>(42));
        QCOMPARE(rig.player.shouldAutoResumeAfterRestoredLoad(), playsOn);
    }

    void smartSnapshotWithoutSmartShuffle_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("smart shuffle on") << true;
        QTest::newRow("smart shuffle off") << false;
    }
    void smartSnapshotWithoutSmartShuffle()
    {
        QFETCH(bool, enabled);
        Rig rig;
        rig.smartEnabled = enabled;
        const QList<QueueEntry> queue{QueueEntry::make(song("a")), suggested("s1"), QueueEntry::make(song("b")),
                                      suggested("s2")};
        // The suggestion "s2" is the current, owning row, which is what saves it when suggestions
        // are dropped.
        rig.playing(queue, 3);
        rig.player.storeShuffleMode(ShuffleMode::smart);
        rig.player.setQueueOrderBeforeShuffle(queue);
        rig.record();
        rig.player.setQueue(entries({"x"}));
        rig.player.setCurrentIndex(0);
        rig.player.storeShuffleMode(ShuffleMode::off);

        rig.undo();
        rig.settle();
        // Without smart shuffle "s1" goes and "s2" stays because it is playing. Four rows become
        // three and the index goes from 3 to 2, in the queue and the stored order alike.
        const QStringList expected = enabled ? QStringList{"a", "s1", "b", "s2"} : QStringList{"a", "b", "s2"};
        QCOMPARE(videoIds(rig.player.queueEntries()), expected);
        QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), expected);
        // A smart snapshot falls back to plain shuffle when the feature is off, because the
        // restored order is still a shuffled one.
        QCOMPARE(rig.player.shuffleMode(), enabled ? ShuffleMode::smart : ShuffleMode::on);
        QCOMPARE(rig.player.currentIndex(), int(expected.size()) - 1);
        // The fill is scheduled as a task of its own, so it shows up only after settle().
        QCOMPARE(rig.player.seamCalls.filter("fillSmartShuffleWindow").size(), enabled ? 1 : 0);
    }

    void indexIsClampedToRestoredQueue_data()
    {
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        // With three rows an index of 7 becomes 2. An empty queue has no valid row, and the index
        // is then 0.
        QTest::newRow("beyond the end") << QStringList{"a", "b", "c"} << 7 << 2;
        QTest::newRow("empty") << QStringList{} << 3 << 0;
    }
    void indexIsClampedToRestoredQueue()
    {
        QFETCH(QStringList, queue);
        QFETCH(int, index);
        QFETCH(int, expected);
        Rig rig;
        // The state is put together by hand, because a snapshot of the live player would not give
        // an index beyond its queue.
        QueueState state;
        state.entries = entries(queue);
        state.currentIndex = index;
        rig.player.recordQueueStateForUndo(state);
        rig.player.setQueue(entries({"x", "y", "z", "w"}));
        rig.player.setCurrentIndex(1);

        rig.undo();
        QCOMPARE(rig.player.queueEntries().size(), queue.size());
        QCOMPARE(rig.player.currentIndex(), expected);
        // No owner: playback stops with the queue kept and nothing loads.
        QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
    }

    void endedSnapshotIsShownNotLoaded()
    {
        Rig rig;
        const QList<QueueEntry> queue = entries({"a", "b"});
        rig.playing(queue, 1, 100, 180);
        // Marked before recording, so the snapshot knows that "b" had finished.
        rig.player.markPlaybackEnded();
        rig.record();
        rig.player.setQueue(entries({"x"}));
        rig.player.setCurrentIndex(0);
        // The player moves on to another track, so the checks below cannot pass on values left
        // from before.
        rig.player.setCurrentTrack(song("x"));
        rig.player.setState(PlaybackState(PlaybackState::Kind::playing));

        rig.undo();
        QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
        // Instead of a load the page gets one script that shows the ended state.
        QCOMPARE(rig.web.scripts(), QStringList{PlayerService::endedQueueStateScript()});
        QVERIFY(rig.web.calls.filter("setNativePlaybackGeneration").isEmpty());
        QCOMPARE(rig.player.state().kind(), PlaybackState::Kind::ended);
        QCOMPARE(rig.player.currentTrack()->videoId, QStringLiteral("b"));
        QCOMPARE(rig.player.currentIndex(), 1);
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), std::optional<QUuid>(queue.at(1).id));
        QCOMPARE(rig.player.progress(), 100.0);
        // The position is kept in seconds and in milliseconds, and both must agree: 100 s is
        // 100000 ms.
        QCOMPARE(rig.player.currentTimeMs(), qint64(100000));
        QCOMPARE(rig.player.duration(), 180.0);
        QCOMPARE(rig.player.pendingPlayVideoId(), std::optional<QString>(QStringLiteral("b")));
        // At the end of the queue with repeat off the page must not autoplay on.
        QVERIFY(rig.player.shouldSuppressAutoplayAfterQueueEnd());
        // Its track-ended report is already spent.
        QVERIFY(!rig.player.claimTerminalMusicPlaybackOccurrence(rig.player.currentMusicPlaybackOccurrence));
        QVERIFY(rig.player.lastMetadataOwner);
        QCOMPARE(rig.player.lastMetadataOwner->kind(), MusicQueueMetadataOwner::Kind::active);
        QCOMPARE(rig.player.seamCalls.filter("fetchSongMetadata(b").size(), 1);
    }

    void endedSnapshotWithoutItsEntryStops()
    {
        Rig rig;
        QueueState state;
        state.entries = entries({"a"});
        state.wasPlaybackEnded = true;
        // The owner names an id that none of the restored rows has, so there is no track to show
        // as ended.
        state.playbackOwner = QueueState::PlaybackOwner::queueEntry(QUuid::createUuid(), 5, 10);
        rig.player.recordQueueStateForUndo(state);
        rig.undo();
        QVERIFY(!rig.web.scripts().contains(PlayerService::endedQueueStateScript()));
        QVERIFY(rig.web.calls.filter("loadVideo").isEmpty());
        QVERIFY(rig.player.state().kind() != PlaybackState::Kind::ended);
    }

    void endedProgressIsMended_data()
    {
        QTest::addColumn<double>("owner");
        QTest::addColumn<double>("progress");
        QTest::addColumn<qint64>("milliseconds");
        QTest::newRow("finite") << 12.5 << 12.5 << qint64(12500);
        // NaN and infinity are no positions and become 0.
        QTest::newRow("NaN") << std::nan("") << 0.0 << qint64(0);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0 << qint64(0);
        // The value is finite, so the seconds are kept. As milliseconds it would not fit into 64
        // bits, so that field stops at the largest value instead of overflowing.
        QTest::newRow("too large") << 1e300 << 1e300 << std::numeric_limits<qint64>::max();
    }
    void endedProgressIsMended()
    {
        QFETCH(double, owner);
        QFETCH(double, progress);
        QFETCH(qint64, milliseconds);
        Rig rig;
        QueueState state;
        state.wasPlaybackEnded = true;
        // A detached song without an episode, at the position under test and with a length of 60.
        state.playbackOwner = QueueState::PlaybackOwner::detached(song("d"), std::nullopt, owner, 60);
        rig.player.recordQueueStateForUndo(state);
        rig.undo();
        QCOMPARE(rig.player.progress(), progress);
        QCOMPARE(rig.player.currentTimeMs(), milliseconds);
        QVERIFY(!rig.player.activePlaybackQueueEntryID());
        // The restored track belongs to no row, so it does not count as the end of the queue.
        QVERIFY(!rig.player.shouldSuppressAutoplayAfterQueueEnd());
    }

    void detachedEpisodeClock_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("recorded episode") << false;
        QTest::newRow("live episode") << true;
    }
    void detachedEpisodeClock()
    {
        QFETCH(bool, live);
        Rig rig;
        ArtistEpisode episode;
        episode.videoId = QStringLiteral("ep");
        episode.title = QStringLiteral("Episode");
        episode.isLive = live;
        QueueState state;
        state.entries = entries({"a"});
        state.shouldResumePlayback = true;
        state.playbackOwner = QueueState::PlaybackOwner::detached(song("ep"), episode, 30, 600);
        rig.player.recordQueueStateForUndo(state);
        // An owner left from other playback. The detached episode must clear it, or a row would be
        // taken for the one playing.
        rig.player.setActivePlaybackQueueEntryID(QUuid::createUuid());
        rig.undo();
        QCOMPARE(rig.web.calls.filter("loadVideo"), QStringList{"loadVideo(ep,0)"});
        QCOMPARE(rig.player.currentEpisode(), std::optional<ArtistEpisode>(episode));
        QVERIFY(!rig.player.activePlaybackQueueEntryID());
        // A recorded episode goes on at 30 seconds. A live one has no fixed position to return to,
        // so no seek is left pending.
        QCOMPARE(rig.player.pendingRestoredSeek(), live ? std::nullopt : std::optional<double>(30));
    }

    void staleIntentChangesNothing()
    {
        Rig rig;
        rig.player.setQueue(entries({"a"}));
        rig.player.appendToQueue({song("b")});
        rig.player.appendToQueue({song("c")});
        // Leaves one step on each side, so both stale calls below would have something to restore
        // if they were not refused.
        rig.undo();
        const MusicPlaybackIntent stale = rig.intent();
        rig.intent();
        runSync(rig.player.undoQueue(stale));
        runSync(rig.player.redoQueue(stale));
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
        QCOMPARE(rig.player.queueRedoHistory().size(), 1);
        QCOMPARE(rig.player.queueEntries().size(), 2);
    }

    void queueLoadDuringRestoreOwnsCompletion_data()
    {
        QTest::addColumn<bool>("overtaken");
        QTest::newRow("alone") << false;
        QTest::newRow("queue load meanwhile") << true;
    }
    void queueLoadDuringRestoreOwnsCompletion()
    {
        QFETCH(bool, overtaken);
        Rig rig;
        const QList<QueueEntry> queue = entries({"a", "b"});
        rig.playing(queue, 0);
        rig.player.storeShuffleMode(ShuffleMode::smart);
        rig.record();
        rig.player.setQueue(entries({"x"}));
        rig.player.setCurrentIndex(0);
        // Starts a queue load while the restore is fetching metadata. This moves the load
        // generation under the running undo.
        if (overtaken)
            rig.player.onFetchSongMetadata = [&rig] { rig.player.beginQueueLoading(); };
        // Drops what the setup logged, so the fill counted below can only come from the undo.
        rig.player.seamCalls.clear();

        rig.undo();
        rig.settle();
        // Keeps the log from the metadata fetch on, because a save made earlier in the restore
        // says nothing about how it was completed.
        const QStringList afterMetadata =
            rig.player.seamCalls.mid(rig.player.seamCalls.indexOf(QRegularExpression("fetchSongMetadata.*")));
        // When overtaken, the undo leaves save, fill and message out. The newer load does its own
        // saving and filling when its period ends, and a second round would act on a queue that is
        // still loading.
        QCOMPARE(afterMetadata.filter("saveQueueForPersistence").size(), overtaken ? 0 : 1);
        QCOMPARE(rig.player.seamCalls.filter("fillSmartShuffleWindow").size(), overtaken ? 0 : 1);
        QCOMPARE(rig.log.matching("Undid queue").size(), overtaken ? 0 : 1);
    }
};

} // namespace historytest

// Gives the tests an application object without a GUI, which settle() needs for its events. The
// moc file below serves the Q_OBJECT class defined here.
QTEST_GUILESS_MAIN(historytest::TestPlayerQueueHistory)
#include "tst_playerqueuehistory.moc"
