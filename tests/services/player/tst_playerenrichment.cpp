/*
 * Runs the player service on a hand-moved clock with scripted song lookups and checks two things:
 * how incomplete queue entries are filled in, and what a change of account or data store does to
 * the current track. The enrichment tests write a queue, advance the clock and compare the
 * recorded requests and saves with expected offsets, so an answer must be registered or given
 * before the time at which it is looked for. The later tests put a track into playback first,
 * clear what that setup recorded, and then trigger the reload.
 */
#include "TrackStateFakes.h"

#include "async/TestSupport.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// The title is the one that merge_data marks as needing enrichment, so the entries made from this
// list are eligible. A repeated id gives a repeated song, which sameVideoTwice relies on.
QList<Song> placeholders(const QStringList &ids)
{
    QList<Song> songs;
    for (const QString &id : ids)
        songs.append(song(id, QStringLiteral("Loading...")));
    return songs;
}

qint64 msSince(Instant start, Instant at)
{
    // The cast truncates to whole milliseconds, which loses nothing here because the tests step
    // the clock in whole milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count();
}

} // namespace

class TestPlayerEnrichment : public QObject
{
    Q_OBJECT

private slots:
    // Only debug output is muted. Info output has to stay on, since replacementDuringRun and
    // repoint expect info messages, and QTest fails a test whose ignoreMessage text never arrives.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    void merge_data();
    void merge();
    void completeQueueMakesNoRequest();
    void pacing_data();
    void pacing();
    void attemptCapAndReset();
    void nothingNewIsNeitherSavedNorAskedAgain();
    void replacementDuringRun();
    void followUpDelay_data();
    void followUpDelay();
    void sameVideoTwice();

    void repoint_data();
    void repoint();
    void dataStoreChangeKeepsDeferredGuestScope_data();
    void dataStoreChangeKeepsDeferredGuestScope();
    void accountFieldsCleared();
};

// Each incomplete row is short of one thing only. The title and artist columns then show that the
// merge replaces the missing part and leaves the good part alone: the unknown artist row keeps
// "Good" but takes "Fetched Artist".
void TestPlayerEnrichment::merge_data()
{
    QTest::addColumn<Song>("current");
    QTest::addColumn<bool>("needsEnrichment");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");

    Song unknown = fullSong("v", QStringLiteral("Good"));
    // The artist list is not empty here. It is the placeholder name that counts as missing.
    unknown.artists = {Artist{QStringLiteral("x"), QStringLiteral("Unknown Artist"), {}, {}, {}}};
    QTest::newRow("unknown artist") << unknown << true << "Good" << "Fetched Artist";
    QTest::newRow("placeholder title") << fullSong("v", QStringLiteral("Loading...")) << true << "Fetched" << "Artist";
    Song noThumbnail = fullSong("v", QStringLiteral("Good"));
    noThumbnail.thumbnailURL.reset();
    QTest::newRow("no thumbnail") << noThumbnail << true << "Good" << "Artist";
    QTest::newRow("complete") << fullSong("v", QStringLiteral("Good")) << false << "Good" << "Artist";
}

void TestPlayerEnrichment::merge()
{
    QFETCH(Song, current);
    QFETCH(bool, needsEnrichment);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    // Checked before the fields below are set, so the verdict rests on the row's data alone.
    QCOMPARE(PlayerService::songNeedsQueueEnrichment(current), needsEnrichment);

    // Set on purpose, so that its absence after both merges shows that it was dropped. Playability
    // likewise differs between current (true) and response (false), which tells from which side
    // the merged value came.
    current.playlistSetVideoId = QStringLiteral("set");
    current.isPlayable = true;
    Song response = tokenSong("v", true);
    response.title = QStringLiteral("Fetched");
    response.artists = {Artist{QStringLiteral("UCx"), QStringLiteral("Fetched Artist"), {}, {}, {}}};
    response.likeStatus = LikeStatus::like;
    response.isPlayable = false;
    response.duration = 200;

    const Song merged = PlayerService::mergingQueueMetadata(current, response, false);
    QCOMPARE(merged.title, title);
    QCOMPARE(merged.artists.first().name, artist);
    QCOMPARE(merged.duration, std::optional<double>(200));
    QVERIFY(merged.thumbnailURL);
    QVERIFY(!merged.playlistSetVideoId);
    // Account fields and playability never come from a queue merge.
    QVERIFY(!merged.likeStatus);
    QVERIFY(!merged.isInLibrary);
    QVERIFY(!merged.feedbackTokens);
    QVERIFY(merged.isPlayable);

    // The last argument admits the account fields. With true, the like, the library state and the
    // response's isPlayable=false come through, while the playlist set id is still dropped.
    const Song withAccount = PlayerService::mergingQueueMetadata(current, response, true);
    QCOMPARE(withAccount.likeStatus, std::optional<LikeStatus>(LikeStatus::like));
    QCOMPARE(withAccount.isInLibrary, std::optional<bool>(true));
    QVERIFY(!withAccount.isPlayable);
    QVERIFY(!withAccount.playlistSetVideoId);
}

void TestPlayerEnrichment::completeQueueMakesNoRequest()
{
    TrackStateFixture f;
    // Plants a count for an id that is in no queue, so that the empty hash at the end proves a
    // clearing and not merely that nothing was ever counted.
    f.player.queueEnrichmentAttemptsByEntryID.insert(QUuid::createUuid(), 2);
    f.player.setQueue(QList<Song>{fullSong("a"), fullSong("b")}, std::nullopt);
    // A minute outlasts both the 2 s start delay and the 30 s follow-up, so a run planned by
    // mistake would show up as a call.
    f.clock.advance(60s);
    QVERIFY(f.client.calls.isEmpty());
    QVERIFY(!f.player.enrichmentTask.isValid());
    QVERIFY(f.player.queueEnrichmentAttemptsByEntryID.isEmpty());
}

// Offsets are milliseconds after setQueue. For a, b, c with b failing: a is asked at 2000, its
// success costs 100 ms, b fails at 2100, c follows at once at 2100, and the pause after c puts the
// save at 2200. A queue of one skips the pause and saves at 2000.
void TestPlayerEnrichment::pacing_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QList<qint64>>("callsAt");
    QTest::addColumn<qint64>("savedAt");
    QTest::newRow("one item: no pause") << QStringList{"a"} << QStringList() << QList<qint64>{2000} << qint64(2000);
    QTest::newRow("two items: pause after each success")
        << QStringList{"a", "b"} << QStringList() << QList<qint64>{2000, 2100} << qint64(2200);
    QTest::newRow("no pause after a failure")
        << QStringList{"a", "b", "c"} << QStringList{"b"} << QList<qint64>{2000, 2100, 2100} << qint64(2200);
}

void TestPlayerEnrichment::pacing()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, failing);
    QFETCH(QList<qint64>, callsAt);
    QFETCH(qint64, savedAt);
    TrackStateFixture f;
    for (const QString &id : ids) {
        if (failing.contains(id))
            f.client.instantFailures.insert(id);
        else
            f.client.instantSongs.insert(id, fullSong(id, QStringLiteral("Real ") + id));
    }
    // Collects the moment of each save, so that both their number and their time can be checked.
    QList<Instant> saves;
    f.player.onSave = [&] { saves.append(f.clock.now()); };
    const Instant start = f.clock.now();
    f.player.setQueue(placeholders(ids), std::nullopt);
    // Long enough for the slowest row, which ends at 2200, and well short of the 30 s follow-up
    // for the failed entry, which would add a call.
    f.clock.advance(2500ms);

    QList<qint64> offsets;
    for (const auto &call : f.client.calls)
        offsets.append(msSince(start, call->at));
    QCOMPARE(offsets, callsAt);
    // A run saves once at its end, not after each song.
    QCOMPARE(saves.size(), 1);
    QCOMPARE(msSince(start, saves.first()), savedAt);
    QCOMPARE(f.player.queue().first().title, QStringLiteral("Real a"));
}

// A failing entry is asked three times: at 2000, then 30 s after each failed run, at 32000 and
// 62000. The ten minutes leave ample room for a fourth call if the cap did not hold.
void TestPlayerEnrichment::attemptCapAndReset()
{
    TrackStateFixture f;
    f.client.instantFailures.insert(QStringLiteral("bad"));
    const Instant start = f.clock.now();
    f.player.setQueue(placeholders({"bad"}), std::nullopt);
    f.clock.advance(10min);
    QList<qint64> offsets;
    for (const auto &call : f.client.calls)
        offsets.append(msSince(start, call->at));
    QCOMPARE(offsets, (QList<qint64>{2000, 32000, 62000}));
    QCOMPARE(f.player.queueEnrichmentAttemptsByEntryID.value(f.player.queueEntryIDs().first()), 3);

    // A write that changes nothing keeps the counts; a replacement of the
    // queue empties them: the entry is eligible again.
    f.player.setQueue(f.player.queueEntries());
    // Exactly the start delay: a run scheduled by the write would make its call at this instant.
    f.clock.advance(2s);
    QCOMPARE(f.client.calls.size(), 3);
    f.player.setQueue(placeholders({"bad"}), std::nullopt);
    f.clock.advance(2s);
    QCOMPARE(f.client.calls.size(), 4);
}

// An answer with nothing the entry lacks changes and saves nothing, and the
// same queue written again (as a mode switch does) asks for nothing again.
void TestPlayerEnrichment::nothingNewIsNeitherSavedNorAskedAgain()
{
    TrackStateFixture f;
    Song bare = fullSong("a", QStringLiteral("Real a"));
    // The entry lacks a thumbnail and so stays eligible, but the scripted answer is the same song
    // and lacks it too. The merge therefore has nothing to add.
    bare.thumbnailURL.reset();
    f.client.instantSongs.insert(QStringLiteral("a"), bare);
    int saves = 0;
    f.player.onSave = [&] { ++saves; };
    f.player.setQueue(QList<Song>{bare}, std::nullopt);
    f.clock.advance(2500ms);
    QCOMPARE(f.client.calls.size(), 1);
    QCOMPARE(saves, 0);
    // Each round of 40 s has room for a 2 s start and a 30 s retry. If every write restarted the
    // counts, the three rounds would add six calls instead of two.
    for (int i = 0; i < 3; ++i) {
        f.player.setQueue(f.player.queueEntries());
        f.clock.advance(40s);
    }
    // The later calls are the capped retries of the one entry, never a restart.
    QCOMPARE(f.client.calls.size(), 3);
    QCOMPARE(saves, 0);
}

// Answers are given by hand here, so the queue can be replaced while the request for b is still
// open.
void TestPlayerEnrichment::replacementDuringRun()
{
    TrackStateFixture f;
    f.player.setQueue(placeholders({"a", "b"}), std::nullopt);
    f.clock.advance(2s);
    QCOMPARE(f.client.callNames(), QStringList{"getSong(a)"});
    f.client.answer(0, fullSong("a", QStringLiteral("Real a")));
    f.clock.advance(100ms);
    // Requests go out one at a time: b is asked only after a was answered and the 100 ms pause has
    // passed.
    QCOMPARE(f.client.callNames(), (QStringList{"getSong(a)", "getSong(b)"}));

    // Forgets the saves of the setup, so the count of one further down covers only what follows.
    f.player.seamCalls.clear();
    // Built from the live entries, so a carries its fetched title into the new queue and c is the
    // only addition.
    QList<QueueEntry> replaced = f.player.queueEntries();
    replaced.append(QueueEntry::make(song("c", QStringLiteral("Loading..."))));
    f.player.setQueue(replaced);
    // Has to be registered before the answer that lets the old run finish and log this line.
    QTest::ignoreMessage(QtInfoMsg, "Queue metadata enrichment complete, saved to persistence");
    f.client.answer(1, fullSong("b", QStringLiteral("Real b")));
    f.settle();
    // The stopped run applied nothing more, and saved what it had applied.
    QCOMPARE(f.player.queue().at(0).title, QStringLiteral("Real a"));
    QCOMPARE(f.player.queue().at(1).title, QStringLiteral("Loading..."));
    QCOMPARE(f.player.seamCalls.filter("saveQueueForPersistence").size(), 1);

    // Looking at 1999 ms and again at 2000 ms pins the start delay to the millisecond. The new run
    // begins with b, because a is complete and the late answer for b was discarded.
    f.clock.advance(1999ms);
    QCOMPARE(f.client.calls.size(), 2);
    f.clock.advance(1ms);
    QCOMPARE(f.client.callNames().last(), QStringLiteral("getSong(b)"));
}

void TestPlayerEnrichment::followUpDelay_data()
{
    QTest::addColumn<bool>("scheduledDuringRun");
    QTest::addColumn<qint64>("followUpAfter");
    QTest::newRow("scheduled during the run") << true << qint64(2000);
    QTest::newRow("items remain") << false << qint64(30000);
}

// Finds out how long the service waits after a run that leaves its entry incomplete. A schedule
// request made during the run brings the next run forward to 2 s; otherwise the retry waits 30 s.
void TestPlayerEnrichment::followUpDelay()
{
    QFETCH(bool, scheduledDuringRun);
    QFETCH(qint64, followUpAfter);
    TrackStateFixture f;
    f.player.setQueue(placeholders({"a"}), std::nullopt);
    f.clock.advance(2s);
    QCOMPARE(f.client.calls.size(), 1);
    // The first request is still unanswered at this point, so the call falls inside the run. It
    // must not start a second run beside it.
    if (scheduledDuringRun)
        f.player.scheduleQueueEnrichmentIfNeeded(std::nullopt);
    Song incomplete = fullSong("a", QStringLiteral("Real a"));
    // Without this gap the answer would complete the entry, and there would be nothing left to
    // follow up.
    incomplete.thumbnailURL.reset();
    f.client.answer(0, incomplete);
    f.settle();
    const Instant runEnd = f.clock.now();
    f.clock.advance(std::chrono::milliseconds(followUpAfter - 1));
    QCOMPARE(f.client.calls.size(), 1);
    f.clock.advance(1ms);
    QCOMPARE(f.client.calls.size(), 2);
    QCOMPARE(msSince(runEnd, f.client.calls.last()->at), followUpAfter);
}

// Work is tracked by queue entry and not by video, so two entries with the same video cost two
// requests, at 2000 and 2100 ms. Their counts are gone once both are complete.
void TestPlayerEnrichment::sameVideoTwice()
{
    TrackStateFixture f;
    f.client.instantSongs.insert(QStringLiteral("a"), fullSong("a", QStringLiteral("Real a")));
    f.player.setQueue(placeholders({"a", "a"}), std::nullopt);
    f.clock.advance(3s);
    QCOMPARE(f.client.callNames(), (QStringList{"getSong(a)", "getSong(a)"}));
    QCOMPARE(f.player.queue().at(0).title, QStringLiteral("Real a"));
    QCOMPARE(f.player.queue().at(1).title, QStringLiteral("Real a"));
    QVERIFY(f.player.queueEnrichmentAttemptsByEntryID.isEmpty());
}

// Playing and loading tracks reload at once; paused and ended ones wait. A position of 73.4 is
// kept exactly in the seek but logged as 73, and an ended track has no seek and logs 0. Loading
// reloads even though it is logged with wasPlaying=false.
void TestPlayerEnrichment::repoint_data()
{
    QTest::addColumn<PlaybackState::Kind>("kind");
    QTest::addColumn<bool>("reloads");
    QTest::addColumn<std::optional<double>>("seek");
    QTest::addColumn<PlaybackState::Kind>("after");
    QTest::addColumn<QString>("log");
    using K = PlaybackState::Kind;
    const QString line = QStringLiteral(
        "Identity switch: re-pointing current track under new session identity (resume at %1s, wasPlaying=%2)");
    QTest::newRow("playing") << K::playing << true << std::optional<double>(73.4) << K::loading
                             << line.arg(73).arg("true");
    QTest::newRow("paused") << K::paused << false << std::optional<double>(73.4) << K::paused
                            << line.arg(73).arg("false");
    QTest::newRow("ended") << K::ended << false << std::optional<double>() << K::ended << line.arg(0).arg("false");
    QTest::newRow("loading") << K::loading << true << std::optional<double>(73.4) << K::loading
                             << line.arg(73).arg("false");
}

void TestPlayerEnrichment::repoint()
{
    QFETCH(PlaybackState::Kind, kind);
    QFETCH(bool, reloads);
    QFETCH(std::optional<double>, seek);
    QFETCH(PlaybackState::Kind, after);
    QFETCH(QString, log);
    TrackStateFixture f;
    f.playing(fullSong("v"));
    // The page already shows this very video, the case for which the forcing load strategy is
    // expected below.
    f.web.videoId = QStringLiteral("v");
    f.player.setProgress(73.4);
    f.player.setState(kind);
    f.web.calls.clear();
    const quint64 session = f.player.accountSessionGeneration();
    const quint64 intent = f.player.musicPlaybackIntentGeneration();

    QTest::ignoreMessage(QtInfoMsg, qPrintable(log));
    // True also invalidates the ratings. accountFieldsCleared passes false and expects no
    // invalidation.
    f.player.reloadCurrentTrackForIdentitySwitch(true);
    QCOMPARE(f.player.accountSessionGeneration(), session + 1);
    QVERIFY(f.player.musicPlaybackIntentGeneration() > intent);
    QCOMPARE(f.ratings.invalidations, QStringList{"0,1"});
    QCOMPARE(f.player.pendingRestoredSeek(), seek);
    QCOMPARE(f.player.state().kind(), after);
    const QStringList loads = f.web.calls.filter(QStringLiteral("loadVideo"));
    if (reloads) {
        QCOMPARE(loads, QStringList{QStringLiteral("loadVideo(v,%1)")
                                        .arg(int(PlayerWebView::VideoLoadStrategy::forceFullPageWhenSameVideoId))});
        QVERIFY(f.player.isRestoringPlaybackSession());
        QVERIFY(f.player.shouldAutoResumeAfterRestoredLoad());
    } else {
        // Nothing is loaded yet. The pending id and the deferred and force flags record together
        // that the load is still owed.
        QVERIFY(loads.isEmpty());
        QCOMPARE(f.player.pendingPlayVideoId(), std::optional<QString>("v"));
        QVERIFY(f.player.isPendingRestoredLoadDeferred());
        QVERIFY(f.player.shouldForcePendingRestoredLoad());
    }
}

void TestPlayerEnrichment::dataStoreChangeKeepsDeferredGuestScope_data()
{
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<QString>("scope");
    QTest::newRow("restored guest session not yet played") << true << "guest";
    QTest::newRow("guest session playing") << false << "authenticated";
}

void TestPlayerEnrichment::dataStoreChangeKeepsDeferredGuestScope()
{
    QFETCH(bool, deferred);
    QFETCH(QString, scope);
    TrackStateFixture f;
    QList<bool> rebuilds;
    f.player.rebuildWebPlayerForAuthDataStoreChange = [&](bool cookieFree) { rebuilds.append(cookieFree); };
    f.player.setHasResolvedStartupPlaybackOwnership(true);

    // Without a current track nothing happens.
    f.player.reloadCurrentTrackForAuthDataStoreChange(false);
    QVERIFY(rebuilds.isEmpty());
    QCOMPARE(f.player.accountSessionGeneration(), quint64(0));

    f.playing(fullSong("v"));
    f.player.setRestoredPlaybackSessionOwnerScope(QStringLiteral("guest"));
    // The only difference between the rows: while the restored load is deferred the guest scope
    // survives, otherwise the reload changes it to authenticated.
    f.player.setIsPendingRestoredLoadDeferred(deferred);
    f.player.reloadCurrentTrackForAuthDataStoreChange(false);
    QCOMPARE(f.player.restoredPlaybackSessionOwnerScope(), std::optional<QString>(scope));
    QCOMPARE(rebuilds, QList<bool>{false});
    QCOMPARE(f.player.accountSessionGeneration(), quint64(1));
}

void TestPlayerEnrichment::accountFieldsCleared()
{
    TrackStateFixture f;
    Song liked = tokenSong("v", true);
    liked.likeStatus = LikeStatus::like;
    liked.duration = 180;
    // The liked song becomes the current track and the queue, and the next line copies the queue
    // into the order before the shuffle. Each of these holds its own song data, and all must be
    // cleaned.
    f.playing(liked, {liked});
    f.player.setQueueOrderBeforeShuffle(f.player.queueEntries());
    f.player.setCurrentTrackLikeStatus(LikeStatus::like);
    f.player.setCurrentTrackInLibrary(true);
    f.player.setMixContinuationToken(QStringLiteral("token"));
    f.player.setMixContinuationRequiresAuth(true);
    f.player.setConfirmedLibraryStateByKey({{f.key("v"), {true, std::nullopt}}});
    f.player.seamCalls.clear();

    f.player.reloadCurrentTrackForIdentitySwitch(false);
    QVERIFY(f.ratings.invalidations.isEmpty());
    QList<Song> songs = f.player.queue();
    for (const QueueEntry &entry : *f.player.queueOrderBeforeShuffle())
        songs.append(entry.song);
    songs.append(*f.player.currentTrack());
    for (const Song &cleaned : songs) {
        QVERIFY(!cleaned.likeStatus);
        QVERIFY(!cleaned.isInLibrary);
        QVERIFY(!cleaned.feedbackTokens);
        // Only account data goes; title, artist and duration stay as they were.
        QCOMPARE(cleaned.title, QStringLiteral("Title"));
        QCOMPARE(cleaned.artists.size(), 1);
        QCOMPARE(cleaned.duration, std::optional<double>(180));
    }
    QCOMPARE(f.player.currentTrackLikeStatus(), LikeStatus::indifferent);
    QVERIFY(!f.player.currentTrackInLibrary());
    QVERIFY(!f.player.mixContinuationToken());
    QVERIFY(!f.player.mixContinuationRequiresAuth());
    QVERIFY(f.player.confirmedLibraryStateByKey().isEmpty());
    QCOMPARE(f.player.seamCalls.filter("saveQueueForPersistence").size(), 1);
}

// Supplies a QCoreApplication without a display. The moc include below is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPlayerEnrichment)
#include "tst_playerenrichment.moc"
