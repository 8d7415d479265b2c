/*
 * Checks that a rating is shown at once, sent to the service in order and rolled back on failure,
 * and that it is merged into a Liked Music page fetched in the meantime. The rating tests enqueue,
 * pump so that the task reaches the scripted client, advance the clock past the scripted delay and
 * wait for the handle, then compare statuses, revisions, events and log lines. The merge tests
 * begin a request, rate songs and reconcile a page against the snapshot they were given, then
 * finish the request. Fixture supplies client, clock and the active scope "A"; a manager made
 * without it starts in the scope "primary".
 */
#include "support/ScriptedMusicClient.h"
#include "async/DiagnosticsLogger.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "models/JsonValue.h"
#include "services/api/parsers/PlaylistParser.h"
#include "services/likes/SongLikeStatusManager.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// The status here is the one the song itself carries, which is separate from what the manager
// stores for the same video id; several tests set both to see which wins. The title is built from
// the id, so a merged track can be recognised as the song that was rated.
Song makeSong(const QString &videoId, std::optional<LikeStatus> status = {})
{
    Song song;
    song.id = videoId;
    song.videoId = videoId;
    song.title = QStringLiteral("Title of ") + videoId;
    song.likeStatus = status;
    return song;
}

QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result.append(makeSong(id));
    return result;
}

// Keeps order and repeats, so comparing the result also checks the order of the tracks.
QStringList videoIds(const QList<Song> &list)
{
    QStringList ids;
    for (const Song &song : list)
        ids.append(song.videoId);
    return ids;
}

QSet<QString> idSet(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Delivers events posted to this thread so that tasks can go on, without moving the manual clock.
// Eight rounds are a fixed bound, not a check that nothing is left to do.
void pump()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::sendPostedEvents();
}

// A manager with a scripted client on a manual clock, scope "A" active.
struct Fixture
{
    // The order matters: members are destroyed in reverse, so the manager goes before the client
    // it points to, and the client before the clock it refers to.
    ManualClock clock;
    ScriptedMusicClient client{clock};
    SongLikeStatusManager manager;

    Fixture()
    {
        manager.setClient(&client);
        manager.setActiveAccountID(QStringLiteral("A"));
    }
    // Lets a test return while a rating is still asleep. The 10 s are far beyond the longest
    // scripted delay of 100 ms.
    ~Fixture()
    {
        // Let every queued call settle before the client goes away.
        clock.advance(10s);
        pump();
    }
};

} // namespace

// Makes the optional status known to Qt's meta type system, which test data columns go through.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<LikeStatus>)

class TestSongLikeStatusManager : public QObject
{
    Q_OBJECT

private slots:
    void resetMatrix_data();
    void resetMatrix();
    void sameScopeAgainChangesNothing();
    void eventsAndRevisionsAcrossResets();
    void twoQuickRatingsRunInOrder_data();
    void twoQuickRatingsRunInOrder();
    void ratingForInactiveScopeNeverReachesService();
    void withoutClient_data();
    void withoutClient();
    void addsLikedMusicMembership_data();
    void addsLikedMusicMembership();
    void failedRatingRemovesUnseenStatus();
    void setStatusYieldsToPendingRating();

    void likesDuringFetchGoFirst();
    void unlikedSongLeftOut();
    void deduplication_data();
    void deduplication();
    void staleSnapshotChangesNothing_data();
    void staleSnapshotChangesNothing();
    void overlappingRequestsKeepOverlay();
    void rollbackWhileRequestOpenRemovesSong();
    void realLikedMusicPage();
};

// A row is one way of ending a session. The columns tell what outlives it: the statuses of A,
// those of the inactive scope B, the rating revisions, and whether the rollback of the rating in
// flight is announced.
void TestSongLikeStatusManager::resetMatrix_data()
{
    QTest::addColumn<QString>("reset");
    QTest::addColumn<bool>("activeCacheKept");
    QTest::addColumn<bool>("otherScopeKept");
    QTest::addColumn<bool>("revisionsKept");
    QTest::addColumn<bool>("rollbackPublished");
    QTest::addColumn<QString>("activeAfter");

    // After the switch the restored status belongs to A, which is no longer active, so no event is
    // published for it.
    QTest::newRow("scope switch") << "switch" << true << true << true << false << "C";
    // The one row that publishes the rollback: A stays active with its cache, so listeners that
    // show the dislike have to be told that it is gone.
    QTest::newRow("invalidate, keep cache") << "keep" << true << true << true << true << "A";
    // Clearing A drops its revisions along with its statuses but leaves B alone; the next row
    // empties both scopes.
    QTest::newRow("invalidate, clear active") << "clear" << false << true << false << false << "A";
    QTest::newRow("clear cache") << "clearCache" << false << false << false << false << "A";
}

void TestSongLikeStatusManager::resetMatrix()
{
    QFETCH(QString, reset);
    QFETCH(bool, activeCacheKept);
    QFETCH(bool, otherScopeKept);
    QFETCH(bool, revisionsKept);
    QFETCH(bool, rollbackPublished);
    QFETCH(QString, activeAfter);

    Fixture f;
    SongLikeStatusManager &m = f.manager;
    // B is visited first so that its status lies in an inactive scope when the reset comes.
    m.setActiveAccountID(QStringLiteral("B"));
    QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("b1")));
    m.setActiveAccountID(QStringLiteral("A"));
    QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("v1")));

    // A rating in flight and an open Liked Music request.
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("v2")), LikeStatus::dislike);
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    // Brings the rating as far as the sleeping service call, so the reset has to cancel a call
    // that has begun and not just one in the queue.
    pump();
    QCOMPARE(f.client.calls.size(), 1);
    QVERIFY(m.lastLikeEvent());
    const std::uint64_t revision = m.ratingRevision(QStringLiteral("v2"));
    QVERIFY(revision > 0);
    // Read after the scope switches of the setup, so that only the reset itself can account for
    // the step checked below.
    const std::uint64_t scopeGeneration = m.requestScopeGeneration();

    // The two invalidateSession rows differ in the first argument alone, which decides whether the
    // statuses of A are dropped.
    if (reset == u"switch")
        m.setActiveAccountID(QStringLiteral("C"));
    else if (reset == u"keep")
        m.invalidateSession(false, true);
    else if (reset == u"clear")
        m.invalidateSession(true, true);
    else
        m.clearCache();

    QCOMPARE(m.activeAccountID(), activeAfter);
    // One step whichever reset ran, even where the active scope stays A.
    QCOMPARE(m.requestScopeGeneration(), scopeGeneration + 1);
    QCOMPARE(m.status(QStringLiteral("v1"), QStringLiteral("A")).has_value(), activeCacheKept);
    QCOMPARE(m.status(QStringLiteral("b1"), QStringLiteral("B")).has_value(), otherScopeKept);
    // The rated song never had a status: restoring removes it.
    QVERIFY(!m.status(QStringLiteral("v2"), QStringLiteral("A")));
    // 0 is the answer for a video without a revision. The earlier check that the revision is above
    // 0 keeps the two cases apart.
    QCOMPARE(m.ratingRevision(QStringLiteral("v2"), QStringLiteral("A")), revisionsKept ? revision : 0u);
    if (rollbackPublished) {
        QVERIFY(m.lastLikeEvent());
        QCOMPARE(m.lastLikeEvent()->videoId, QStringLiteral("v2"));
        // No status is left for v2, and the event reports that as indifferent.
        QCOMPARE(m.lastLikeEvent()->status, LikeStatus::indifferent);
        QCOMPARE(m.lastLikeEvent()->addsLikedMusicMembership, false);
        QCOMPARE(m.lastLikeEventBatch()->accountID, QStringLiteral("A"));
    } else {
        // The event published when v2 was rated is gone as well, so listeners of the new session
        // find nothing from the old one.
        QVERIFY(!m.lastLikeEvent());
        QVERIFY(!m.lastLikeEventBatch());
    }
    // The page was asked for before the reset, so merging it would carry old data into the new
    // session.
    QVERIFY(!m.reconcileLikedMusicTracks(songs({QStringLiteral("x")}), snapshot, true));

    // The running call is cancelled; nothing it settles shows or publishes.
    QSignalSpy events(&m, &SongLikeStatusManager::lastLikeEventChanged);
    // Ten times the 100 ms that the call would need. That it is still unfinished shows that its
    // wait was cancelled and is not merely slow.
    f.clock.advance(1s);
    QCOMPARE(waitFor(rating), LikeStatus::indifferent);
    QCOMPARE(f.client.calls.size(), 1);
    QVERIFY(!f.client.calls[0].finished);
    QCOMPARE(events.count(), 0);
    QVERIFY(!m.status(QStringLiteral("v2"), QStringLiteral("A")));
    // In the switch row C is active, and setStatus writes to the active scope, so there it would
    // say nothing about A.
    if (activeAfter == u"A") {
        // Pending ratings and overlays are gone: a reported status is taken.
        QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("v2")));
    }
}

// Without an account the active scope is "primary", so nullopt and the literal name mean the same
// scope.
void TestSongLikeStatusManager::sameScopeAgainChangesNothing()
{
    SongLikeStatusManager m;
    QCOMPARE(m.activeAccountID(), QStringLiteral("primary"));
    const std::uint64_t generation = m.requestScopeGeneration();
    QSignalSpy scope(&m, &SongLikeStatusManager::activeAccountIDChanged);
    // Both calls name the scope that is already active. They must not raise the generation, as a
    // real switch does.
    m.setActiveAccountID(std::nullopt);
    m.setActiveAccountID(QStringLiteral("primary"));
    QCOMPARE(scope.count(), 0);
    QCOMPARE(m.requestScopeGeneration(), generation);

    // Statuses of a scope survive switching away and back; a missing account
    // id reads "primary" whatever is active.
    QVERIFY(m.setStatus(LikeStatus::dislike, QStringLiteral("p")));
    const std::uint64_t cache = m.cacheGeneration();
    // The same status written again still moves the cache generation by one: it counts writes, not
    // changes of value.
    QVERIFY(m.setStatus(LikeStatus::dislike, QStringLiteral("p")));
    QCOMPARE(m.cacheGeneration(), cache + 1);
    m.setActiveAccountID(QStringLiteral("A"));
    QCOMPARE(m.status(QStringLiteral("p")), LikeStatus::dislike);
    // The lookup uses the active scope A, where p has no status, and falls back to the status on
    // the song. None there gives false; the dislike on the next line gives true.
    QVERIFY(!m.isDisliked(makeSong(QStringLiteral("p"))));
    QVERIFY(m.isDisliked(makeSong(QStringLiteral("p"), LikeStatus::dislike)));
    m.setActiveAccountID(std::nullopt);
    // Back in "primary" the stored dislike wins over the like on the song.
    QVERIFY(m.isDisliked(makeSong(QStringLiteral("p"), LikeStatus::like)));
}

void TestSongLikeStatusManager::eventsAndRevisionsAcrossResets()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("v")), LikeStatus::like);
    pump();
    f.clock.advance(100ms);
    QCOMPARE(waitFor(rating), LikeStatus::like);
    const std::optional<LikeStatusEventBatch> batch = m.lastLikeEventBatch();
    QVERIFY(batch);
    const std::uint64_t revision = m.ratingRevision(QStringLiteral("v"));

    // Nothing pending: ending the session keeps the last events.
    m.invalidateSession(false, true);
    QVERIFY(m.lastLikeEventBatch());
    // The same batch id shows that no new batch has replaced the first one.
    QCOMPARE(m.lastLikeEventBatch()->batchId, batch->batchId);
    QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::like);

    // Revisions keep growing across a cache clear.
    m.clearCache();
    // The cleared video reads 0, but the counter behind the revisions runs on, so w gets a higher
    // number than v had. A counter starting again at 1 could hand out a number that a caller still
    // holds from before the clear.
    QCOMPARE(m.ratingRevision(QStringLiteral("v")), 0u);
    m.enqueueRating(makeSong(QStringLiteral("w")), LikeStatus::dislike);
    QVERIFY(m.ratingRevision(QStringLiteral("w")) > revision);
    QCOMPARE(m.activeAccountID(), QStringLiteral("A"));
}

void TestSongLikeStatusManager::twoQuickRatingsRunInOrder_data()
{
    QTest::addColumn<bool>("secondFails");
    QTest::newRow("second succeeds") << false;
    QTest::newRow("second fails") << true;
}

// The second rating is shown at once, but its call waits for the first to end. On the clock, call
// 0 runs from 0 to 100 ms and call 1 from 100 to 200 ms.
void TestSongLikeStatusManager::twoQuickRatingsRunInOrder()
{
    QFETCH(bool, secondFails);
    LogCapture log;
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    f.client.script = {{100ms, false}, {100ms, secondFails}};
    QSignalSpy batches(&m, &SongLikeStatusManager::lastLikeEventBatchChanged);
    const Song song = makeSong(QStringLiteral("v"));

    TaskHandle<LikeStatus> first = m.enqueueRating(song, LikeStatus::like);
    TaskHandle<LikeStatus> second = m.enqueueRating(song, LikeStatus::dislike);
    // Both batches are out before the tasks are pumped, so listeners don't wait for the service.
    QCOMPARE(batches.count(), 2);
    QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::dislike);

    pump();
    QCOMPARE(f.client.calls.size(), 1);
    // Half way through the first call; a second entry now would mean that the calls overlap.
    f.clock.advance(50ms);
    pump();
    QCOMPARE(f.client.calls.size(), 1);
    f.clock.advance(50ms);
    pump();
    QCOMPARE(f.client.calls.size(), 2);
    QCOMPARE(f.client.calls[0].rating, LikeStatus::like);
    QCOMPARE(f.client.calls[1].rating, LikeStatus::dislike);
    QVERIFY(f.client.calls[1].startedAt >= f.client.calls[0].finishedAt);

    // The older rating settles without changing what is shown.
    QCOMPARE(waitFor(first), LikeStatus::dislike);
    QCOMPARE(batches.count(), 2);

    f.clock.advance(100ms);
    const LikeStatus final = waitFor(second);
    if (secondFails) {
        // Back to what the service confirmed: the first rating.
        QCOMPARE(final, LikeStatus::like);
        // The first call succeeded, so its like is the confirmed status, although the dislike
        // covered it the whole time. Falling back to the state before both ratings would lose it.
        QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::like);
        // Two batches from the enqueues and a third from the rollback.
        QCOMPARE(batches.count(), 3);
        QCOMPARE(m.lastLikeEvent()->status, LikeStatus::like);
        QCOMPARE(log.matching(QStringLiteral("Failed to rate song: The service refused the rating"), QtCriticalMsg).size(), 1);
        // The first rating did succeed, but a newer one had overtaken it by then, so it leaves no
        // success line.
        QVERIFY(!log.contains(QStringLiteral("Rated song")));
    } else {
        QCOMPARE(final, LikeStatus::dislike);
        QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::dislike);
        QCOMPARE(batches.count(), 2);
        QCOMPARE(log.matching(QStringLiteral("Rated song v as DISLIKE"), QtDebugMsg).size(), 1);
        // Counts success lines of any kind: the overtaken like has none, only the dislike that
        // settled last.
        QCOMPARE(log.matching(QStringLiteral("Rated song")).size(), 1);
    }
    // Settled: a reported status is accepted again.
    QVERIFY(m.setStatus(LikeStatus::indifferent, QStringLiteral("v")));
}

// A rating for a scope that isn't active is shown there at first, then cancelled without a service
// call, which would otherwise run under the wrong account.
void TestSongLikeStatusManager::ratingForInactiveScopeNeverReachesService()
{
    LogCapture log;
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    QSignalSpy events(&m, &SongLikeStatusManager::lastLikeEventChanged);

    TaskHandle<LikeStatus> rating =
        m.enqueueRating(makeSong(QStringLiteral("v")), LikeStatus::like, QStringLiteral("other"));
    QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("other")), LikeStatus::like);
    // The first revision of this manager goes to the scope "other", while A has none for the same
    // video: revisions are kept per scope.
    QCOMPARE(m.ratingRevision(QStringLiteral("v"), QStringLiteral("other")), 1u);
    QCOMPARE(m.ratingRevision(QStringLiteral("v")), 0u);
    f.clock.advance(1s);
    QCOMPARE(waitFor(rating), LikeStatus::indifferent);
    QVERIFY(f.client.calls.isEmpty());
    QVERIFY(!m.status(QStringLiteral("v"), QStringLiteral("other")));
    // Neither the rating nor its rollback is announced, as the scope was not active at any point.
    QCOMPARE(events.count(), 0);
    QVERIFY(!m.lastLikeEventBatch());
    QVERIFY(log.contains(QStringLiteral("Rating cancelled for song v"), QtDebugMsg));
}

// The expected answer falls through three steps: the baseline passed in, then the status on the
// song, then indifferent.
void TestSongLikeStatusManager::withoutClient_data()
{
    QTest::addColumn<std::optional<LikeStatus>>("baseline");
    QTest::addColumn<std::optional<LikeStatus>>("songStatus");
    QTest::addColumn<LikeStatus>("answer");

    QTest::newRow("baseline shown") << std::optional(LikeStatus::dislike) << std::optional(LikeStatus::like)
                                    << LikeStatus::dislike;
    QTest::newRow("song's own status") << std::optional<LikeStatus>() << std::optional(LikeStatus::like)
                                       << LikeStatus::like;
    QTest::newRow("nothing known") << std::optional<LikeStatus>() << std::optional<LikeStatus>()
                                   << LikeStatus::indifferent;
}

// A like is asked for in each row, but with no client it is refused before it leaves an event or a
// revision. The caller gets the status known beforehand.
void TestSongLikeStatusManager::withoutClient()
{
    QFETCH(std::optional<LikeStatus>, baseline);
    QFETCH(std::optional<LikeStatus>, songStatus);
    QFETCH(LikeStatus, answer);

    LogCapture log;
    SongLikeStatusManager m;
    QSignalSpy events(&m, &SongLikeStatusManager::lastLikeEventChanged);
    const Song song = makeSong(QStringLiteral("v"), songStatus);
    QCOMPARE(waitFor(m.enqueueRating(song, LikeStatus::like, std::nullopt, nullptr, baseline)), answer);
    QCOMPARE(events.count(), 0);
    QCOMPARE(m.ratingRevision(QStringLiteral("v")), 0u);
    // The baseline is stored although the rating is refused; without one the video stays unknown.
    QCOMPARE(m.status(QStringLiteral("v")), baseline);
    QCOMPARE(log.matching(QStringLiteral("SongLikeStatusManager: No client set, cannot rate song"), QtCriticalMsg).size(), 1);

    if (baseline) {
        // The baseline became the confirmed status: a failed rating returns to it.
        ManualClock clock;
        ScriptedMusicClient client(clock);
        client.script = {{10ms, true}};
        // The client is passed for this call alone, as the manager still has none. The baseline is
        // not passed again, so a return to it can only come from what the refused call stored.
        TaskHandle<LikeStatus> rating = m.enqueueRating(song, LikeStatus::like, std::nullopt, &client);
        pump();
        clock.advance(10ms);
        // Waiting inside the block ends the rating before client and clock go out of scope, while
        // the manager lives on.
        QCOMPARE(waitFor(rating), *baseline);
        QCOMPARE(m.status(QStringLiteral("v")), baseline);
    }
}

// A rating adds to Liked Music only if it is a like and the confirmed status is something else or
// missing. A like over a like finds the song there already.
void TestSongLikeStatusManager::addsLikedMusicMembership_data()
{
    QTest::addColumn<std::optional<LikeStatus>>("confirmed");
    QTest::addColumn<LikeStatus>("rating");
    QTest::addColumn<bool>("adds");

    QTest::newRow("like over like") << std::optional(LikeStatus::like) << LikeStatus::like << false;
    QTest::newRow("like over dislike") << std::optional(LikeStatus::dislike) << LikeStatus::like << true;
    QTest::newRow("like over indifferent") << std::optional(LikeStatus::indifferent) << LikeStatus::like << true;
    QTest::newRow("like, nothing confirmed") << std::optional<LikeStatus>() << LikeStatus::like << true;
    QTest::newRow("dislike") << std::optional(LikeStatus::indifferent) << LikeStatus::dislike << false;
    QTest::newRow("clear a like") << std::optional(LikeStatus::like) << LikeStatus::indifferent << false;
}

void TestSongLikeStatusManager::addsLikedMusicMembership()
{
    QFETCH(std::optional<LikeStatus>, confirmed);
    QFETCH(LikeStatus, rating);
    QFETCH(bool, adds);

    Fixture f;
    SongLikeStatusManager &m = f.manager;
    // A status taken by setStatus counts as confirmed, and it is what the flag is measured
    // against.
    if (confirmed)
        QVERIFY(m.setStatus(*confirmed, QStringLiteral("v")));
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    m.enqueueRating(makeSong(QStringLiteral("v")), rating);
    QVERIFY(m.lastLikeEvent());
    QCOMPARE(m.lastLikeEvent()->addsLikedMusicMembership, adds);
    QCOMPARE(m.lastLikeEvent()->status, rating);
    QVERIFY(m.lastLikeEvent()->song);
    // With an empty page the local rating is the only input, so the set in the result has to agree
    // with the flag in the event.
    const auto merged = m.reconcileLikedMusicTracks({}, snapshot, true);
    QVERIFY(merged);
    QCOMPARE(merged->membershipAddedVideoIDs.contains(QStringLiteral("v")), adds);
    m.finishLikedMusicRequest(snapshot);
}

// The video had no status before, so a failure removes the entry instead of storing indifferent.
// The handle and the event still report indifferent for it.
void TestSongLikeStatusManager::failedRatingRemovesUnseenStatus()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    f.client.script = {{10ms, true}};
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("v")), LikeStatus::like);
    pump();
    f.clock.advance(10ms);
    QCOMPARE(waitFor(rating), LikeStatus::indifferent);
    QVERIFY(!m.status(QStringLiteral("v"), QStringLiteral("A")));
    QCOMPARE(m.lastLikeEvent()->status, LikeStatus::indifferent);
    QCOMPARE(m.lastLikeEvent()->addsLikedMusicMembership, false);
}

// A reported status may be older than a rating that is still in flight, so setStatus refuses it
// and returns false until the rating settles. Otherwise it would overwrite what the user just
// chose.
void TestSongLikeStatusManager::setStatusYieldsToPendingRating()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("v")), LikeStatus::dislike);
    QVERIFY(!m.setStatus(LikeStatus::like, QStringLiteral("v")));
    QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::dislike);
    pump();
    f.clock.advance(100ms);
    QCOMPARE(waitFor(rating), LikeStatus::dislike);
    QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("v")));
    QCOMPARE(m.status(QStringLiteral("v"), QStringLiteral("A")), LikeStatus::like);
}

void TestSongLikeStatusManager::likesDuringFetchGoFirst()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    // A dislike from before the request, with no rating pending: the page lists x as liked, so the
    // merge replaces it.
    QVERIFY(m.setStatus(LikeStatus::dislike, QStringLiteral("x")));
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    QCOMPARE(snapshot.accountID, QStringLiteral("A"));
    m.enqueueRating(makeSong(QStringLiteral("a")), LikeStatus::like);
    m.enqueueRating(makeSong(QStringLiteral("b")), LikeStatus::like);
    const std::uint64_t generation = m.cacheGeneration();

    const auto merged = m.reconcileLikedMusicTracks(songs({QStringLiteral("x"), QStringLiteral("y")}), snapshot, true);
    QVERIFY(merged);
    // The newest like goes first: a was rated before b, so the result is b, a and then the page in
    // its own order.
    QCOMPARE(videoIds(merged->reconciledTracks), QStringList({"b", "a", "x", "y"}));
    // The songs of the page come without a status; the merge marks them as liked because they are
    // on this list.
    for (const Song &song : merged->reconciledTracks)
        QCOMPARE(song.likeStatus, LikeStatus::like);
    QCOMPARE(merged->reconciledTracks[0].title, QStringLiteral("Title of b"));
    QCOMPARE(merged->insertedVideoIDs, idSet({"a", "b"}));
    QCOMPARE(merged->locallyRatedVideoIDs, idSet({"a", "b"}));
    QCOMPARE(merged->membershipAddedVideoIDs, idSet({"a", "b"}));
    QVERIFY(merged->removedVideoIDs.isEmpty());
    // The list wins for songs without a local rating: one cache step for the page.
    QCOMPARE(m.status(QStringLiteral("x"), QStringLiteral("A")), LikeStatus::like);
    QCOMPARE(m.status(QStringLiteral("y"), QStringLiteral("A")), LikeStatus::like);
    QCOMPARE(m.cacheGeneration(), generation + 1);
    m.finishLikedMusicRequest(snapshot);
}

// The request began while u was still liked, so its page can list the song after the user cleared
// the like. The later local choice wins.
void TestSongLikeStatusManager::unlikedSongLeftOut()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("u")));
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    m.enqueueRating(makeSong(QStringLiteral("u")), LikeStatus::indifferent);

    const auto merged = m.reconcileLikedMusicTracks(songs({QStringLiteral("u"), QStringLiteral("x")}), snapshot, false);
    QVERIFY(merged);
    QCOMPARE(videoIds(merged->reconciledTracks), QStringList({"x"}));
    QCOMPARE(merged->removedVideoIDs, idSet({"u"}));
    QCOMPARE(merged->locallyRatedVideoIDs, idSet({"u"}));
    QVERIFY(merged->insertedVideoIDs.isEmpty());
    QCOMPARE(m.status(QStringLiteral("u"), QStringLiteral("A")), LikeStatus::indifferent);
    m.finishLikedMusicRequest(snapshot);
}

// In x, y, x, z, y the flag keeps the first copy of each id. Without it the repeats pass through
// unchanged.
void TestSongLikeStatusManager::deduplication_data()
{
    QTest::addColumn<bool>("deduplicating");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first page") << true << QStringList({"x", "y", "z"});
    QTest::newRow("continuation") << false << QStringList({"x", "y", "x", "z", "y"});
}

void TestSongLikeStatusManager::deduplication()
{
    QFETCH(bool, deduplicating);
    QFETCH(QStringList, expected);
    SongLikeStatusManager m;
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    const auto merged = m.reconcileLikedMusicTracks(songs({"x", "y", "x", "z", "y"}), snapshot, deduplicating);
    QVERIFY(merged);
    QCOMPARE(videoIds(merged->reconciledTracks), expected);
}

void TestSongLikeStatusManager::staleSnapshotChangesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("scope switch") << "switch";
    QTest::newRow("cache cleared") << "clearCache";
    QTest::newRow("session ended") << "invalidate";
}

void TestSongLikeStatusManager::staleSnapshotChangesNothing()
{
    QFETCH(QString, change);
    SongLikeStatusManager m;
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    // Goes away and comes back, so the active account is the same as when the snapshot was taken.
    // Comparing account ids alone would accept the old snapshot.
    if (change == u"switch") {
        m.setActiveAccountID(QStringLiteral("B"));
        QVERIFY(m.setStatus(LikeStatus::dislike, QStringLiteral("x")));
        m.setActiveAccountID(std::nullopt);
    } else if (change == u"clearCache") {
        m.clearCache();
    } else {
        m.invalidateSession(false, false);
    }
    const std::uint64_t generation = m.cacheGeneration();
    QVERIFY(!m.reconcileLikedMusicTracks(songs({"x"}), snapshot, true));
    QCOMPARE(m.cacheGeneration(), generation);
    // A call without an account id reads "primary", so the dislike stored in B does not show here.
    // No status at all means that the refused merge wrote nothing.
    QVERIFY(!m.status(QStringLiteral("x")));
    // Finishing a stale request is allowed and does not disturb the numbering: the next id is one
    // higher.
    m.finishLikedMusicRequest(snapshot);
    // The next request gets a fresh id.
    const LikedMusicRequestSnapshot next = m.beginLikedMusicRequest();
    QCOMPARE(next.requestID, snapshot.requestID + 1);
    QVERIFY(m.reconcileLikedMusicTracks(songs({"x"}), next, true));
}

// A local like has to be remembered after it settles for as long as a request is open that began
// before that, since the page of that request may lack the song.
void TestSongLikeStatusManager::overlappingRequestsKeepOverlay()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    const LikedMusicRequestSnapshot first = m.beginLikedMusicRequest();
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("a")), LikeStatus::like);
    // Begins while the like is still pending, so it depends on that like as much as the first
    // request does.
    const LikedMusicRequestSnapshot second = m.beginLikedMusicRequest();
    pump();
    f.clock.advance(100ms);
    QCOMPARE(waitFor(rating), LikeStatus::like);

    // Settled, but both requests still see the local like.
    QVERIFY(!m.setStatus(LikeStatus::indifferent, QStringLiteral("a")));
    // Ending one request must not drop what the other still needs: a is put before x below
    // although the page lacks it.
    m.finishLikedMusicRequest(first);
    auto merged = m.reconcileLikedMusicTracks(songs({"x"}), second, true);
    QVERIFY(merged);
    QCOMPARE(videoIds(merged->reconciledTracks), QStringList({"a", "x"}));
    // Reconciling does not end a request. The local like keeps blocking setStatus until
    // finishLikedMusicRequest is called.
    QVERIFY(!m.setStatus(LikeStatus::indifferent, QStringLiteral("a")));

    m.finishLikedMusicRequest(second);
    // The like had settled and no request was open when this one began, so nothing local is left
    // to merge. The page stands as it is, and setStatus is accepted although the request is open.
    const LikedMusicRequestSnapshot third = m.beginLikedMusicRequest();
    merged = m.reconcileLikedMusicTracks(songs({"x"}), third, true);
    QVERIFY(merged);
    QCOMPARE(videoIds(merged->reconciledTracks), QStringList({"x"}));
    QVERIFY(m.setStatus(LikeStatus::indifferent, QStringLiteral("a")));
    m.finishLikedMusicRequest(third);
}

// A like that fails during a request counts as a local change to not liked, so the song is left
// out even when the page contains it.
void TestSongLikeStatusManager::rollbackWhileRequestOpenRemovesSong()
{
    Fixture f;
    SongLikeStatusManager &m = f.manager;
    f.client.script = {{10ms, true}};
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    TaskHandle<LikeStatus> rating = m.enqueueRating(makeSong(QStringLiteral("a")), LikeStatus::like);
    pump();
    f.clock.advance(10ms);
    QCOMPARE(waitFor(rating), LikeStatus::indifferent);
    const auto merged = m.reconcileLikedMusicTracks(songs({"a", "x"}), snapshot, true);
    QVERIFY(merged);
    QCOMPARE(videoIds(merged->reconciledTracks), QStringList({"x"}));
    QCOMPARE(merged->removedVideoIDs, idSet({"a"}));
    m.finishLikedMusicRequest(snapshot);
    // Accepted again, because the rating has settled and the only open request is finished.
    QVERIFY(m.setStatus(LikeStatus::like, QStringLiteral("a")));
}

// Merges a captured playlist page after adding repeats, two new likes and one cleared like, to
// check counts and order on data of real size and shape.
void TestSongLikeStatusManager::realLikedMusicPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
    const JsonDocument document = JsonDocument::parse(bytes);
    const QList<Song> page =
        PlaylistParser::parsePlaylistWithContinuation(document.root(), QStringLiteral("VLLM")).detail.tracks;
    QVERIFY(!page.isEmpty());

    // The distinct video ids of the page, counted without the parser.
    QSet<QString> distinct;
    // A missing key or element gives an undefined value, which converts to an empty object or
    // array. A page of another shape therefore ends in an empty set and fails the check below
    // instead of crashing.
    const QJsonObject shelf = QJsonDocument::fromJson(bytes)
                                  .object()["contents"]
                                  .toObject()["twoColumnBrowseResultsRenderer"]
                                  .toObject()["secondaryContents"]
                                  .toObject()["sectionListRenderer"]
                                  .toObject()["contents"]
                                  .toArray()
                                  .at(0)
                                  .toObject()["musicPlaylistShelfRenderer"]
                                  .toObject();
    for (const QJsonValue &row : shelf["contents"].toArray()) {
        const QString id =
            row.toObject()["musicResponsiveListItemRenderer"].toObject()["playlistItemData"].toObject()["videoId"].toString();
        if (!id.isEmpty())
            distinct.insert(id);
    }
    QVERIFY(!distinct.isEmpty());

    Fixture f;
    SongLikeStatusManager &m = f.manager;
    const LikedMusicRequestSnapshot snapshot = m.beginLikedMusicRequest();
    m.enqueueRating(makeSong(QStringLiteral("synthetic-1")), LikeStatus::like);
    m.enqueueRating(makeSong(QStringLiteral("synthetic-2")), LikeStatus::like);
    // A page song unliked while the page loaded.
    m.enqueueRating(page.last(), LikeStatus::indifferent);

    // The first five songs are appended again, so there are repeats whatever the page holds. On a
    // shorter page mid takes what there is.
    QList<Song> doubled = page;
    doubled.append(page.mid(0, 5));
    const auto merged = m.reconcileLikedMusicTracks(doubled, snapshot, true);
    QVERIFY(merged);
    const QList<Song> &tracks = merged->reconciledTracks;
    // The two synthetic likes, plus each distinct video once, minus the one unliked. With 100
    // distinct ids that is 2 + 100 - 1 = 101.
    QCOMPARE(tracks.size(), qsizetype(2 + distinct.size() - 1));
    QCOMPARE(tracks[0].videoId, QStringLiteral("synthetic-2"));
    QCOMPARE(tracks[1].videoId, QStringLiteral("synthetic-1"));
    QStringList expectedOrder;
    QSet<QString> seen;
    for (const Song &song : page) {
        // The first appearance of an id fixes its place, and the unliked video is skipped wherever
        // it occurs, not just at the end.
        if (song.videoId != page.last().videoId && !seen.contains(song.videoId))
            expectedOrder.append(song.videoId);
        seen.insert(song.videoId);
    }
    QCOMPARE(videoIds(tracks.mid(2)), expectedOrder);
    for (const Song &song : tracks) {
        QCOMPARE(song.likeStatus, LikeStatus::like);
        QVERIFY(m.isLiked(song));
    }
    QCOMPARE(merged->removedVideoIDs, QSet<QString>({page.last().videoId}));
    QVERIFY(m.isLiked(page.first()));
    QVERIFY(!m.isLiked(page.last()));
    m.finishLikedMusicRequest(snapshot);
}

QTEST_GUILESS_MAIN(TestSongLikeStatusManager)
#include "tst_songlikestatusmanager.moc"
