/*
 * Runs queue installation, queue start, row start and loading periods against a player service
 * that has a fake web view, a manual clock and temporary settings. Calls from the service land in
 * two logs, player.seamCalls and web.calls, and the tests read order and counts out of them.
 * Playing a queue has two stages: installQueue replaces the rows and returns a record of the
 * generations, then startInstalledQueue loads the track if that record is still current. A
 * deferred installation also opens a loading period, which endQueueLoading closes with the saving
 * and smart fill left until then. Stale intents, contexts and periods are produced on purpose to
 * show what an overtaken step still does.
 */
#include "PlayerTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"

#include <QSet>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace queuetest {

using Strategy = PlayerWebView::VideoLoadStrategy;

// The members are built in the order written and destroyed in reverse. The player is constructed
// from the settings, web view and clock, so it has to stay below them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};

    MusicPlaybackIntent intent() { return player.beginMusicPlaybackIntent(); }
    // Drives a coroutine to its end in the calling test, so the assertions after it see the
    // finished state.
    template<class T>
    T run(Task<T> task)
    {
        return runSync(std::move(task));
    }
    // The filter matches substrings, so an entry such as "saveQueueForPersistence(sync)" counts
    // whatever its argument.
    int saves() const { return int(player.seamCalls.filter("saveQueueForPersistence").size()); }
    // Saves after the load path's own, which it makes for every queue entry.
    QStringList afterLoad() const
    {
        // The pattern has to match a whole entry, hence the trailing ".*". Without a metadata
        // fetch the index is -1, and mid(0) then returns the complete log.
        const qsizetype load = player.seamCalls.lastIndexOf(QRegularExpression("fetchSongMetadata.*"));
        return player.seamCalls.mid(load + 1);
    }
    int savesAfterLoad() const { return int(afterLoad().filter("saveQueueForPersistence").size()); }
    QStringList loads() const { return web.calls.filter("loadVideo"); }
};

// Builds songs without queue ids. The service gives out the ids on installation, which is what the
// identity tests look at.
QList<Song> songs(const QStringList &videoIds)
{
    QList<Song> result;
    for (const QString &id : videoIds)
        result.append(song(id));
    return result;
}

// Spells a load as the fake web view logs it: the video id, then the strategy as a number. A load
// with another strategy would therefore not compare equal.
QString loadCall(const QString &videoId)
{
    return QStringLiteral("loadVideo(%1,%2)").arg(videoId).arg(int(Strategy::standard));
}

// A coroutine that does nothing but wait for a mix page. It holds the player by reference, so the
// player has to outlive it.
Task<void> waitForMixPage(PlayerService &player)
{
    co_await player.mixContinuationFetchWaiters.wait();
}

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests share nothing, since they build their own rigs.
class TestPlayerQueue : public QObject
{
    Q_OBJECT

private slots:
    // ---- installation and start ----

    void installRejectsStaleIntentAndEmptyList()
    {
        Rig rig;
        const MusicPlaybackIntent stale = rig.intent();
        // Taking another intent is enough to make the first one stale, so the result is not
        // needed.
        rig.intent();
        const qint64 context = rig.player.playbackContextGeneration();
        const qint64 load = rig.player.queueLoadGeneration;
        QVERIFY(!rig.player.installQueue(songs({"a"}), 0, false, stale));
        QVERIFY(!rig.player.installQueue({}, 0, false, rig.intent()));
        // A refused installation must leave both generations alone. Moving them would invalidate
        // playback or loading that is still under way.
        QCOMPARE(rig.player.playbackContextGeneration(), context);
        QCOMPARE(rig.player.queueLoadGeneration, load);
        QVERIFY(rig.player.queueUndoHistory().isEmpty());

        // Read after the intent taken for the empty installation above, which moves the counter
        // itself. playQueue has to refuse an empty list before it takes an intent, or it would
        // cancel a newer action for nothing.
        const quint64 intents = rig.player.musicPlaybackIntentGeneration();
        QVERIFY(!rig.run(rig.player.playQueue({}, 0, false)));
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents);
    }

    void startIndexIsClamped_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 1 << 1;
        // The queue has three rows, so the valid indices are 0 to 2: a start of 7 becomes 2, and
        // -3 becomes 0.
        QTest::newRow("past the end") << 7 << 2;
        QTest::newRow("negative") << -3 << 0;
    }
    void startIndexIsClamped()
    {
        QFETCH(int, start);
        QFETCH(int, expected);
        Rig rig;
        // State left by an earlier mix. The new queue has to drop the token, the fetch flag and
        // the request id, while the authentication flag keeps its value.
        rig.player.setMixContinuationToken(QStringLiteral("tok"));
        rig.player.setMixContinuationRequiresAuth(true);
        rig.player.setIsFetchingMoreMixSongs(true);
        rig.player.setActiveMixContinuationRequestID(QUuid::createUuid());
        const std::optional<qint64> period = rig.run(rig.player.playQueue(songs({"a", "b", "c"}), start, false));
        // Without deferring there is no loading period to close, so no period is returned.
        QVERIFY(!period);
        QCOMPARE(rig.player.currentIndex(), expected);
        QCOMPARE(rig.loads(), QStringList{loadCall(QStringList({"a", "b", "c"}).at(expected))});
        // The started row owns the playback by its entry id, not by its index or video id.
        QCOMPARE(rig.player.activePlaybackQueueEntryID(), rig.player.queueEntryIDs().at(expected));
        // Looks only past the metadata fetch, because the load path saves too and would blur the
        // count.
        QCOMPARE(rig.savesAfterLoad(), 1);
        QVERIFY(!rig.player.mixContinuationToken());
        QVERIFY(rig.player.mixContinuationRequiresAuth());
        QVERIFY(!rig.player.isFetchingMoreMixSongs());
        QVERIFY(!rig.player.activeMixContinuationRequestID());
        // The queue was empty before, and the installation still records one undo step.
        QCOMPARE(rig.player.queueUndoHistory().size(), 1);
    }

    void sameSongTwiceGetsTwoIds()
    {
        Rig rig;
        // Puts the same video in the queue first, so that the test can tell a fresh id from one
        // carried over by video id.
        rig.player.setQueue(songs({"a"}));
        const QUuid old = rig.player.queueEntryIDs().first();
        QVERIFY(rig.player.installQueue(songs({"a", "a"}), 0, false, rig.intent()));
        const QList<QUuid> ids = rig.player.queueEntryIDs();
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids[0] != ids[1]);
        QVERIFY(!ids.contains(old));
        // Nothing is loaded or saved before the start.
        QVERIFY(rig.loads().isEmpty());
        QCOMPARE(rig.saves(), 0);
    }

    void shuffledInstallPutsStartFirst_data()
    {
        QTest::addColumn<ShuffleMode>("mode");
        QTest::newRow("on") << ShuffleMode::on;
        QTest::newRow("smart") << ShuffleMode::smart;
    }
    void shuffledInstallPutsStartFirst()
    {
        QFETCH(ShuffleMode, mode);
        Rig rig;
        rig.player.setShuffleMode(mode);
        // Drops what the mode change logged, so the single save counted below belongs to the
        // installation.
        rig.player.seamCalls.clear();
        const auto installed = rig.player.installQueue(songs({"a", "b", "c"}), 2, false, rig.intent());
        QVERIFY(installed);
        QCOMPARE(rig.player.currentIndex(), 0);
        // Start index 2 names "c" in the list as given, and that row moves to the front. The
        // current index is therefore 0, not 2.
        QCOMPARE(rig.player.queueEntries().first().song->videoId, QStringLiteral("c"));
        // The order behind the first row is random, so the ids are sorted and only the set of
        // songs is compared.
        QStringList played = videoIds(rig.player.queueEntries());
        played.sort();
        QCOMPARE(played, QStringList({"a", "b", "c"}));
        QVERIFY(rig.player.queueOrderBeforeShuffle());
        QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), QStringList({"a", "b", "c"}));
        // The stored order holds the installed rows themselves.
        QVERIFY(rig.player.queueOrderBeforeShuffle()->at(2).id == rig.player.queueEntries().first().id);
        // A shuffled installation saves by itself, whereas an unshuffled one leaves saving to the
        // start.
        QCOMPARE(rig.saves(), 1);
        QCOMPARE(rig.player.queueUndoHistory().size(), 2); // the mode change and the installation

        // A single song is not shuffled and forgets the stored order.
        QVERIFY(rig.player.installQueue(songs({"z"}), 0, false, rig.intent()));
        QVERIFY(!rig.player.queueOrderBeforeShuffle());
        QCOMPARE(rig.player.currentIndex(), 0);
    }

    void newerIntentBeforeStartLoadsNothing()
    {
        Rig rig;
        const auto installed = rig.player.installQueue(songs({"a", "b"}), 1, true, rig.intent());
        QVERIFY(installed);
        // A deferred installation opens its loading period under the same generation it gives the
        // queue, so the one number identifies both.
        QCOMPARE(installed->loadGeneration, std::optional<qint64>(installed->queueGeneration));
        QVERIFY(rig.player.isQueueLoading());
        // A newer user action arrives between installation and start.
        rig.intent();
        // The start is refused, yet the period is handed back. It is still open, and the caller
        // needs the number to close it.
        QCOMPARE(rig.run(rig.player.startInstalledQueue(*installed)), installed->loadGeneration);
        QVERIFY(rig.loads().isEmpty());
        QCOMPARE(rig.saves(), 0);
        // The rows and the position stay as installed; only the load is held back.
        QCOMPARE(videoIds(rig.player.queueEntries()), QStringList({"a", "b"}));
        QCOMPARE(rig.player.currentIndex(), 1);
    }

    void secondInstallationOvertakesFirstStart()
    {
        Rig rig;
        rig.player.setShuffleMode(ShuffleMode::smart);
        rig.player.seamCalls.clear();
        const auto first = rig.player.installQueue(songs({"a"}), 0, false, rig.intent());
        QVERIFY(first);
        bool installedSecond = false;
        // This hook runs in the middle of the first start, while it fetches the metadata of "a".
        // The flag keeps the hook to one installation if it is called again.
        rig.player.onFetchSongMetadata = [&] {
            if (!installedSecond) {
                installedSecond = true;
                // Same intent: only the context and load generations move.
                QVERIFY(rig.player.installQueue(songs({"x", "y"}), 0, false, first->intent));
                // Removes what the second installation logged. Any save or fill found afterwards
                // would come from the overtaken first start.
                rig.player.seamCalls.clear();
            }
        };
        QCOMPARE(rig.run(rig.player.startInstalledQueue(*first)), std::optional<qint64>());
        QVERIFY(installedSecond);
        // The load of "a" had already gone out when the second installation came, so it stays in
        // the log. What has to be dropped is the work after it.
        QCOMPARE(rig.loads(), QStringList{loadCall("a")});
        QVERIFY(rig.player.seamCalls.filter(QRegularExpression("save|fill")).isEmpty());
        QCOMPARE(videoIds(rig.player.queueEntries()).size(), 2);
    }

    void smartModeFillsNowOrAfterLoading_data()
    {
        QTest::addColumn<bool>("deferring");
        QTest::newRow("immediate") << false;
        QTest::newRow("deferred") << true;
    }
    void smartModeFillsNowOrAfterLoading()
    {
        QFETCH(bool, deferring);
        Rig rig;
        rig.player.setShuffleMode(ShuffleMode::smart);
        rig.player.seamCalls.clear();
        const std::optional<qint64> period = rig.run(rig.player.playQueue(songs({"a"}), 0, deferring));
        QCOMPARE(rig.savesAfterLoad(), 1);
        // Fills are counted after the metadata fetch, so the mode change and the load path cannot
        // add to the number.
        const qsizetype fills = rig.afterLoad().filter("fillSmartShuffleWindow").size();
        if (!deferring) {
            QVERIFY(!period);
            QCOMPARE(fills, 1);
            return;
        }
        // With deferring the queue is still incomplete, so the fill waits for the end of the
        // period. The save after loading happens in both cases.
        QVERIFY(period);
        QCOMPARE(fills, 0);
        QVERIFY(rig.player.isQueueLoading());
        rig.player.seamCalls.clear();
        rig.run(rig.player.endQueueLoading(*period));
        QVERIFY(!rig.player.isQueueLoading());
        QCOMPARE(rig.player.seamCalls.filter("fillSmartShuffleWindow").size(), 1);
    }

    void rowStartMovesBeforeLoad()
    {
        Rig rig;
        rig.run(rig.player.playQueue(songs({"a", "b", "c"}), 0, false));
        // Leaves an entry on the skip stack, so that the later check for an empty stack proves
        // something.
        rig.player.pushForwardSkipStackIfLeavingIndex(2);
        QVERIFY(!rig.player.forwardSkipIndexStack().isEmpty());
        const int undo = int(rig.player.queueUndoHistory().size());
        const QUuid target = rig.player.queueEntryIDs().at(2);
        rig.player.seamCalls.clear();
        rig.web.calls.clear();
        // The optionals stay empty if the hook does not run, and the comparisons then fail as they
        // should.
        std::optional<int> indexAtLoad;
        std::optional<QUuid> idAtLoad;
        rig.player.onFetchSongMetadata = [&] {
            // Records the position at the moment of the metadata fetch. Position and entry id must
            // already be those of the target, or the load would work with the old row.
            indexAtLoad = rig.player.currentIndex();
            idAtLoad = rig.player.currentQueueEntryID();
        };
        rig.run(rig.player.playFromQueue(target, rig.intent()));
        QCOMPARE(indexAtLoad, std::optional<int>(2));
        QCOMPARE(idAtLoad, std::optional<QUuid>(target));
        QCOMPARE(rig.loads(), QStringList{loadCall("c")});
        QVERIFY(rig.player.forwardSkipIndexStack().isEmpty());
        // Starting a row changes the position but not the list, so it adds no undo step.
        QCOMPARE(int(rig.player.queueUndoHistory().size()), undo);
        // The order matters here: the mix page is requested and the window filled before the save.
        QCOMPARE(rig.afterLoad().filter(QRegularExpression("fetchMore|fill|save")),
                 QStringList({"fetchMoreMixSongsIfNeeded()", "fillSmartShuffleWindow()", "saveQueueForPersistence(sync)"}));

        // Unknown ids and indices outside the queue do nothing, without an intent.
        rig.web.calls.clear();
        rig.run(rig.player.playFromQueue(QUuid::createUuid(), rig.intent()));
        // Taken after the call above, whose intent was made here by the test and moves the
        // counter.
        const quint64 intents = rig.player.musicPlaybackIntentGeneration();
        // Index 3 is one past the last of three rows, and -1 lies before the first. Both are
        // refused before an intent is taken.
        rig.run(rig.player.playFromQueue(3));
        rig.run(rig.player.playFromQueue(-1));
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents);
        QVERIFY(rig.loads().isEmpty());
        rig.run(rig.player.playFromQueue(0));
        QCOMPARE(rig.loads(), QStringList{loadCall("a")});
        // A valid index takes exactly one intent.
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), intents + 1);
    }

    // ---- loading period ----

    void endLoadingIgnoresStaleAndRepeated()
    {
        Rig rig;
        const qint64 period = rig.player.beginQueueLoading();
        rig.player.setQueue(entries({"a"}));
        QueueEntry suggestion = QueueEntry::make(song("s"), QueueEntry::Source::suggested);
        rig.player.setQueue(rig.player.queueEntries() + QList<QueueEntry>{suggestion});
        rig.player.setSmartShuffleExhaustedSeeds({QStringLiteral("a")});
        // Makes the period opened above stale. It also clears the exhausted seeds, so they are set
        // again to show that the stale end does not touch them.
        rig.player.prepareForNewPlaybackContext();
        rig.player.setSmartShuffleExhaustedSeeds({QStringLiteral("a")});
        rig.player.seamCalls.clear();
        rig.run(rig.player.endQueueLoading(period));
        // The suggested row is still there, since a stale end must not strip the queue that
        // belongs to a newer context.
        QCOMPARE(rig.player.queueEntries().size(), 2);
        QVERIFY(!rig.player.smartShuffleExhaustedSeeds().isEmpty());
        QVERIFY(rig.player.seamCalls.isEmpty());

        // The current period closes once.
        const qint64 current = rig.player.beginQueueLoading();
        rig.run(rig.player.endQueueLoading(current));
        // Closing the current period removes the suggestion, which takes the queue from two rows
        // to one, and then saves once.
        QCOMPARE(rig.player.queueEntries().size(), 1);
        QCOMPARE(rig.saves(), 1);
        rig.player.seamCalls.clear();
        // The period is already closed, so a second end with the same number neither saves nor
        // fills.
        rig.run(rig.player.endQueueLoading(current));
        QVERIFY(rig.player.seamCalls.isEmpty());
    }

    void stripHappensBeforeSave()
    {
        Rig rig;
        rig.player.setQueue(entries({"a", "b"}));
        QueueEntry suggestion = QueueEntry::make(song("s"), QueueEntry::Source::suggested);
        rig.player.setQueue(rig.player.queueEntries() + QList<QueueEntry>{suggestion});
        rig.player.setSmartShuffleSeenSuggestionIds({QStringLiteral("s")});
        const qint64 period = rig.player.beginQueueLoading();
        QList<QStringList> queuesAtSave;
        // Captures the queue at the time of saving, not after the call. A save before the strip
        // would show "s" in the list.
        rig.player.onSave = [&] { queuesAtSave.append(videoIds(rig.player.queueEntries())); };
        rig.run(rig.player.endQueueLoading(period));
        // One inner list means one save, and it already lacks the suggestion.
        QCOMPARE(queuesAtSave, QList<QStringList>{QStringList({"a", "b"})});
        QVERIFY(rig.player.smartShuffleSeenSuggestionIds().isEmpty());
    }

    void pagesUnderShuffleLandAtTheEndThenReshuffle()
    {
        Rig rig;
        rig.player.setShuffleMode(ShuffleMode::on);
        // Start index 1 makes "b" the first row of the shuffled queue.
        const auto installed = rig.player.installQueue(songs({"a", "b", "c"}), 1, true, rig.intent());
        QVERIFY(installed);
        rig.run(rig.player.startInstalledQueue(*installed));
        const QUuid current = *rig.player.currentQueueEntryID();
        rig.player.seamCalls.clear();
        rig.player.appendOriginalTracks(songs({"d", "e"}));
        QCOMPARE(rig.saves(), 0); // left to the end of the period
        // The first three rows are in shuffled order, so only the part from index 3 on can be
        // compared by name.
        QCOMPARE(videoIds(rig.player.queueEntries()).mid(3), QStringList({"d", "e"}));
        QCOMPARE(videoIds(*rig.player.queueOrderBeforeShuffle()), QStringList({"a", "b", "c", "d", "e"}));
        // The queue and the stored order must hold the same entries with the same ids, or turning
        // shuffle off could not find the current row again.
        QCOMPARE(rig.player.queueOrderBeforeShuffle()->mid(3), rig.player.queueEntries().mid(3));

        const QList<QueueEntry> order = *rig.player.queueOrderBeforeShuffle();
        // Ending the period shuffles the late pages in with the rest. The playing row is held at
        // index 0 and the stored order is left as it was.
        rig.run(rig.player.endQueueLoading(*installed->loadGeneration));
        QCOMPARE(rig.player.seamCalls.filter("saveQueueForPersistence").size(), 1);
        QCOMPARE(rig.player.queueEntries().first().id, current);
        QCOMPARE(rig.player.currentIndex(), 0);
        QCOMPARE(*rig.player.queueOrderBeforeShuffle(), order);

        // Outside a loading period an append saves at once.
        rig.player.seamCalls.clear();
        // An empty page is no change, so it does not save even outside a loading period.
        rig.player.appendOriginalTracks({});
        QCOMPARE(rig.saves(), 0);
        rig.player.appendOriginalTracks(songs({"f"}));
        QCOMPARE(rig.saves(), 1);
    }

    void resetsDifferOnExhaustedSeeds()
    {
        Rig reset;
        reset.player.setSmartShuffleExhaustedSeeds({QStringLiteral("x")});
        reset.player.setSmartShuffleSeenSuggestionIds({QStringLiteral("y")});
        const qint64 before = reset.player.queueLoadGeneration;
        reset.player.beginQueueLoading();
        reset.player.cancelDeferredQueueWork();
        // Opening the period and cancelling it each raise the generation by one, so the number of
        // the cancelled period no longer matches.
        QCOMPARE(reset.player.queueLoadGeneration, before + 2);
        QVERIFY(!reset.player.isQueueLoading());
        // Cancelling keeps the record of seeds and suggestions, because the queue they describe
        // goes on. A new playback context clears both sets.
        QCOMPARE(reset.player.smartShuffleExhaustedSeeds(), PlayerStringSet({QStringLiteral("x")}));
        QCOMPARE(reset.player.smartShuffleSeenSuggestionIds(), PlayerStringSet({QStringLiteral("y")}));
        reset.player.beginQueueLoading();
        reset.player.prepareForNewPlaybackContext();
        QVERIFY(!reset.player.isQueueLoading());
        QVERIFY(reset.player.smartShuffleExhaustedSeeds().isEmpty());
        QVERIFY(reset.player.smartShuffleSeenSuggestionIds().isEmpty());
    }

    void resetsReleaseMixWaiters_data()
    {
        QTest::addColumn<bool>("prepare");
        QTest::newRow("new playback context") << true;
        QTest::newRow("deferred work cancelled") << false;
    }
    void resetsReleaseMixWaiters()
    {
        QFETCH(bool, prepare);
        Rig rig;
        // Makes it look as if a page request is in flight, without starting one.
        rig.player.setIsFetchingMoreMixSongs(true);
        rig.player.setActiveMixContinuationRequestID(QUuid::createUuid());
        auto waiter = spawn(waitForMixPage(rig.player));
        // Gives the coroutine the chance to reach its wait. Without a registered waiter the
        // release below would have nothing to prove.
        QCoreApplication::processEvents();
        QCOMPARE(rig.player.mixContinuationFetchWaiters.size(), 1);
        if (prepare)
            rig.player.prepareForNewPlaybackContext();
        else
            rig.player.cancelDeferredQueueWork();
        QVERIFY(!rig.player.isFetchingMoreMixSongs());
        QVERIFY(!rig.player.activeMixContinuationRequestID());
        // Returns only because the reset woke the waiter; the page it waited for has not arrived.
        waitFor(waiter);
        QVERIFY(waiter.isFinished());
    }
};

} // namespace queuetest

// Creates an application object without a GUI, which the event processing in the tests needs. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(queuetest::TestPlayerQueue)
#include "tst_playerqueue.moc"
