/*
 * Runs PlayerService against the fakes held by TrackStateFixture and checks how ratings, library
 * writes and metadata fetches change the shown state, the current track, the queue entries and the
 * bookkeeping behind them. A typical test puts a track on with playing(), acts on f.player, lets
 * pending work run with settle(), then answers a recorded service call by its index and settles
 * again before comparing. The index counts getSong and edit calls together, in the order they were
 * made. Answers placed in instantSongs or instantFailures need no such step, so those fetches can
 * be run to their end with runSync().
 */
#include "TrackStateFakes.h"

#include "async/TestSupport.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

// Lets optional like statuses be used as column types in the data tables below. The macro
// specialises a Qt template, so it has to stand at global scope and not inside a namespace.
Q_DECLARE_METATYPE(std::optional<LikeStatus>)

namespace {

using S = LikeStatus;
using OptS = std::optional<LikeStatus>;

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. Every test builds its own fixture, so no
// state passes from one test or row to the next.
class TestPlayerLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. Only debug output is switched off: the info and critical
    // messages must stay on, because ignoreMessage() fails a test when the announced message does
    // not arrive.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    // like status
    void likeToggles_data();
    void likeToggles();
    void likeRequiresAccount();
    void ratingSettlesAfterTrackChange();
    void ratingSettlesAfterAccountChange_data();
    void ratingSettlesAfterAccountChange();
    void pageReports();
    void cacheWritesRefreshOnce();

    // serialised writes
    void writesReachServiceInOrder();
    void latestFailureFallsBackToLastConfirmed();
    void identitySwitchCancelsWrites();
    void addWithoutToken_data();
    void addWithoutToken();
    void pendingCountsAndTracking();

    // toggles
    void toggleWithoutToken_data();
    void toggleWithoutToken();
    void toggleSignedOut();
    void refreshStillMissingKeepsInLibrary();
    void addForUnrelatedSong();
    void failedWriteRollsBackQueueOnly();
    void refusedAddIsSilent();

    // metadata fetch
    void fetchTitle_data();
    void fetchTitle();
    void fetchArtists_data();
    void fetchArtists();
    void fetchDroppedAfterSkip();
    void fetchActiveEntryMoved();
    void fetchDuringLibraryWrite();
    void fetchConfirmedState_data();
    void fetchConfirmedState();
    void fetchVideoType();
    void fetchLikeResolution_data();
    void fetchLikeResolution();
    void fetchFailureChangesNothing();
    void fetchSavesTheSessionOnce();
    void fetchAfterFinishedWrite();
    void evidenceIsPerVideo();
};

void TestPlayerLibrary::likeToggles_data()
{
    // Pressing the rating that is already shown clears it to indifferent, and pressing the other
    // one replaces it without a stop in between. For example, dislike pressed while like is shown
    // requests dislike, not indifferent.
    QTest::addColumn<bool>("dislike");
    QTest::addColumn<LikeStatus>("shown");
    QTest::addColumn<LikeStatus>("requested");
    QTest::newRow("like on indifferent") << false << S::indifferent << S::like;
    QTest::newRow("like on like clears") << false << S::like << S::indifferent;
    QTest::newRow("like on dislike") << false << S::dislike << S::like;
    QTest::newRow("dislike on like") << true << S::like << S::dislike;
    QTest::newRow("dislike on dislike clears") << true << S::dislike << S::indifferent;
}

void TestPlayerLibrary::likeToggles()
{
    QFETCH(bool, dislike);
    QFETCH(LikeStatus, shown);
    QFETCH(LikeStatus, requested);
    TrackStateFixture f;
    f.playing(fullSong("v"));
    f.player.setCurrentTrackLikeStatus(shown);

    dislike ? f.player.dislikeCurrentTrack() : f.player.likeCurrentTrack();
    // No settle() has run yet, so the new status has to be shown at once, before the rating
    // request is finished.
    QCOMPARE(f.player.currentTrackLikeStatus(), requested);
    QCOMPARE(f.ratings.ratings.size(), 1);
    QCOMPARE(f.ratings.ratings[0].status, requested);
    QCOMPARE(f.ratings.ratings[0].accountID, QStringLiteral("primary"));
    // The baseline is the status shown before the press. For a like pressed on dislike, the
    // request carries status like and baseline dislike.
    QCOMPARE(f.ratings.ratings[0].baseline, OptS(shown));

    // The settled status wins, also when it is the manager's rollback.
    f.ratings.settle(0, shown);
    // Settling with the old status stands for a rating that did not go through. In the first row
    // the display goes from indifferent to like and back to indifferent.
    f.settle();
    QCOMPARE(f.player.currentTrackLikeStatus(), shown);
}

void TestPlayerLibrary::likeRequiresAccount()
{
    TrackStateFixture f;
    f.playing(fullSong("v"));
    // The track is playable and rateable here, so the guest account is the only reason for the
    // refusal. Both presses must log their message, send nothing and leave the shown status as it
    // was.
    f.auth.guest = true;
    QTest::ignoreMessage(QtInfoMsg, "Ignoring like request while signed out");
    f.player.likeCurrentTrack();
    QTest::ignoreMessage(QtInfoMsg, "Ignoring dislike request while signed out");
    f.player.dislikeCurrentTrack();
    QVERIFY(f.ratings.ratings.isEmpty());
    QCOMPARE(f.player.currentTrackLikeStatus(), S::indifferent);

    f.auth.guest = false;
    // The account is back, but now there is no track to rate, so the press again sends nothing.
    f.player.setCurrentTrack(std::nullopt);
    f.player.likeCurrentTrack();
    QVERIFY(f.ratings.ratings.isEmpty());
}

void TestPlayerLibrary::ratingSettlesAfterTrackChange()
{
    TrackStateFixture f;
    f.playing(fullSong("a"));
    f.player.likeCurrentTrack();
    f.player.setCurrentTrack(fullSong("b"));
    f.player.setCurrentTrackLikeStatus(S::dislike);
    // The request for a ends while b is playing. Its result must not replace the status shown for
    // b, which is why b is given a different one first.
    f.ratings.settle(0, S::like);
    f.settle();
    QCOMPARE(f.player.currentTrackLikeStatus(), S::dislike);
}

void TestPlayerLibrary::ratingSettlesAfterAccountChange_data()
{
    // The first column is what the ratings cache knows about the song under the account switched
    // to. The like that settles was given under the previous account, so it is expected in neither
    // row.
    QTest::addColumn<OptS>("cachedUnderNewAccount");
    QTest::addColumn<LikeStatus>("expected");
    QTest::newRow("cached") << OptS(S::dislike) << S::dislike;
    QTest::newRow("unknown") << OptS() << S::indifferent;
}

void TestPlayerLibrary::ratingSettlesAfterAccountChange()
{
    QFETCH(OptS, cachedUnderNewAccount);
    QFETCH(LikeStatus, expected);
    TrackStateFixture f;
    f.playing(fullSong("a"));
    f.player.likeCurrentTrack();
    // The switch comes after the like was sent and before it settles. The player then has to look
    // the song up under the new account: a cached dislike is shown as dislike, and an unknown song
    // as indifferent, although the settled value is like.
    f.ratings.account = QStringLiteral("brand");
    if (cachedUnderNewAccount)
        f.ratings.cache[QStringLiteral("brand")][QStringLiteral("a")] = *cachedUnderNewAccount;
    f.ratings.settle(0, S::like);
    f.settle();
    QCOMPARE(f.player.currentTrackLikeStatus(), expected);
}

void TestPlayerLibrary::pageReports()
{
    TrackStateFixture f;
    // No current track: shown as reported, no evidence kept.
    f.player.updateLikeStatus(S::like);
    QCOMPARE(f.player.currentTrackLikeStatus(), S::like);
    QVERIFY(!f.player.currentTrackWebViewLikeStatusEvidence);

    // The cache wins over the page; the report stays as evidence for its video.
    f.playing(fullSong("v"));
    // The cache is filled directly, without telling the player, so the dislike expected below
    // comes from a lookup made while the page's report is handled.
    f.ratings.cache[QStringLiteral("primary")][QStringLiteral("v")] = S::dislike;
    f.player.updateLikeStatus(S::like);
    QCOMPARE(f.player.currentTrackLikeStatus(), S::dislike);
    QVERIFY(f.player.currentTrackWebViewLikeStatusEvidence);
    QCOMPARE(f.player.currentTrackWebViewLikeStatusEvidence->videoId, QStringLiteral("v"));
    QCOMPARE(f.player.currentTrackWebViewLikeStatusEvidence->status, S::like);
}

void TestPlayerLibrary::cacheWritesRefreshOnce()
{
    TrackStateFixture f;
    f.playing(fullSong("v"));
    // Work started by playing() is finished first, so that the read counter sampled below covers
    // only the refresh under test.
    f.settle();
    auto &cache = f.ratings.cache[QStringLiteral("primary")];
    const int readsBefore = f.ratings.cacheReads;
    // Three cache changes within one turn of the event loop must lead to a single refresh. The
    // list ends on dislike and has indifferent in the middle, so a player that stopped at an
    // earlier value would be noticed.
    for (LikeStatus status : {S::like, S::indifferent, S::dislike}) {
        cache[QStringLiteral("v")] = status;
        ++f.ratings.generation;
        f.player.likeStatusCacheDidChange();
    }
    // Still the old status: the notifications only schedule the refresh, and it runs when events
    // are processed.
    QCOMPARE(f.player.currentTrackLikeStatus(), S::indifferent);
    QCoreApplication::processEvents();
    QCOMPARE(f.player.currentTrackLikeStatus(), S::dislike);
    QCOMPARE(f.ratings.cacheReads - readsBefore, 1);

    // A removal from the cache does not clear what is shown.
    cache.remove(QStringLiteral("v"));
    f.player.likeStatusCacheDidChange();
    QCoreApplication::processEvents();
    QCOMPARE(f.player.currentTrackLikeStatus(), S::dislike);
}

void TestPlayerLibrary::writesReachServiceInOrder()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    // The player holds the current track's tokens apart from the song itself. They are copied over
    // here so that the toggles have an add and a remove token to send.
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    const QString key = f.key("v");

    // Each toggle flips what is shown straight away, so the next one is computed from the shown
    // state and not from what the service has confirmed. Starting from false, the three presses
    // give true, false and true.
    f.player.toggleLibraryStatus(); // A: add
    QVERIFY(f.player.currentTrackInLibrary());
    f.player.toggleLibraryStatus(); // B: remove
    QVERIFY(!f.player.currentTrackInLibrary());
    f.player.toggleLibraryStatus(); // C: add
    QVERIFY(f.player.currentTrackInLibrary());
    // Pending writes are counted under the song's key combined with a number. It is 0 here and 1
    // after the switch in identitySwitchCancelsWrites(), which keeps counts from before and after
    // a switch apart.
    QCOMPARE(f.player.pendingLibraryMutationCountsByKey().value(PlayerService::pendingMutationKey(key, 0)), 3);
    // The generation names the newest write in the chain. It is 3 after three toggles, and only
    // the write that still matches it may remove the tail.
    QCOMPARE(f.player.libraryMutationTailGenerations.value(key), quint64(3));
    f.settle();
    // One edit per song is under way at a time. B and C are queued behind A and have not reached
    // the service.
    QCOMPARE(f.client.callNames(), QStringList{"edit(add-v)"});

    QTest::ignoreMessage(QtCriticalMsg, "Failed to toggle library status: offline");
    f.client.fail(0);
    f.settle();
    // B waits for A even though A failed; the tail still belongs to C.
    QCOMPARE(f.client.callNames(), (QStringList{"edit(add-v)", "edit(remove-v)"}));
    QVERIFY(f.player.libraryMutationTails.contains(key));
    // A's failure is logged but does not roll the display back, because newer toggles exist and
    // what is shown belongs to C.
    QVERIFY(f.player.currentTrackInLibrary());

    f.client.succeed(1);
    f.settle();
    QCOMPARE(f.client.callNames(), (QStringList{"edit(add-v)", "edit(remove-v)", "edit(add-v)"}));
    QVERIFY(f.player.libraryMutationTails.contains(key));
    f.client.succeed(2);
    f.settle();
    // Tail, generation and pending count go away only with the last write of the chain. The clock
    // has not moved, so this clean-up does not wait for the delayed refresh that follows a
    // successful add.
    QVERIFY(!f.player.libraryMutationTails.contains(key));
    QVERIFY(!f.player.libraryMutationTailGenerations.contains(key));
    QVERIFY(f.player.pendingLibraryMutationCountsByKey().isEmpty());
}

void TestPlayerLibrary::latestFailureFallsBackToLastConfirmed()
{
    TrackStateFixture f;
    // The same song is queued twice, as the current entry and as a second one, to check that a
    // rollback reaches all copies and not just the playing one.
    f.playing(tokenSong("v", false), {tokenSong("v", false)});
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    const QString key = f.key("v");
    f.player.toggleLibraryStatus(); // A: add
    f.player.toggleLibraryStatus(); // B: remove
    f.player.toggleLibraryStatus(); // C: add
    f.settle();
    f.client.succeed(0);
    f.settle();
    f.client.succeed(1);
    f.settle();
    // With A and B confirmed and C still open, the rollback target has moved along to B's result.
    // Had it stayed at A's, the failure of C would bring back true.
    QCOMPARE(f.player.confirmedLibraryStateByKey().value(key).isInLibrary, false);
    QTest::ignoreMessage(QtCriticalMsg, "Failed to toggle library status: offline");
    f.client.fail(2);
    f.settle();
    // B's result is confirmed and shown, on the track and on both queue entries.
    QCOMPARE(f.player.libraryMutationStates().value(key).confirmedState->isInLibrary, false);
    QVERIFY(!f.player.currentTrackInLibrary());
    for (const Song &queued : f.player.queue())
        QCOMPARE(queued.isInLibrary, std::optional<bool>(false));
    // The burst is over: revision and rollback target are released.
    QVERIFY(!f.player.confirmedLibraryStateByKey().contains(key));
    QVERIFY(!f.player.libraryMutationRevisions().contains(key));
}

void TestPlayerLibrary::identitySwitchCancelsWrites()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    // Taken as a copy because the same tokens are given to the player again after the switch, and
    // the seeded state is compared with them.
    const FeedbackTokens tokens = *f.player.currentTrack()->feedbackTokens;
    f.player.setCurrentTrackFeedbackTokens(tokens);
    const QString key = f.key("v");
    f.player.toggleLibraryStatus();
    f.player.toggleLibraryStatus();
    f.player.toggleLibraryStatus();
    f.settle();
    // At the moment of the switch one edit is at the service and two are waiting behind it. The
    // cases end differently below, so both have to be present.
    QCOMPARE(f.client.calls.size(), 1);

    // The switch drops the confirmed states at once, without waiting for the edit that is under
    // way.
    f.player.reloadCurrentTrackForIdentitySwitch(true);
    QVERIFY(f.player.confirmedLibraryStateByKey().isEmpty());
    QVERIFY(f.player.libraryMutationStates().isEmpty());
    // All three writes must report cancellation: the one already sent, although its answer is a
    // success, and the two waiting ones, which never reach the service. One ignoreMessage() covers
    // one message, hence the loop.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtCriticalMsg, "Failed to toggle library status: cancelled");
    f.client.succeed(0); // the service applied it, but it belongs to the old session
    f.settle();
    QCOMPARE(f.client.calls.size(), 1);
    QVERIFY(f.player.confirmedLibraryStateByKey().isEmpty());
    QVERIFY(!f.player.libraryMutationTails.contains(key));

    // The next write starts a burst of its own, seeded with what it showed.
    f.player.setCurrentTrackInLibrary(true);
    f.player.setCurrentTrackFeedbackTokens(tokens);
    f.player.toggleLibraryStatus();
    QCOMPARE(f.player.confirmedLibraryStateByKey().value(key), (MusicLibraryConfirmedState{true, tokens}));
    QCOMPARE(f.player.pendingLibraryMutationCountsByKey().value(PlayerService::pendingMutationKey(key, 1)), 1);
    f.settle();
    QCOMPARE(f.client.callNames().last(), QStringLiteral("edit(remove-v)"));
}

void TestPlayerLibrary::addWithoutToken_data()
{
    // addToLibrary() looks the song up first, and the rows vary what that lookup and an earlier
    // confirmed write say. The sent column lists the expected edits only; the lookup itself is
    // checked separately.
    QTest::addColumn<int>("prior"); // -1 none, else the confirmed isInLibrary
    QTest::addColumn<bool>("fetchedInLibrary");
    QTest::addColumn<bool>("fetchedAddToken");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("confirmedInLibrary");

    // A song the service already lists needs no edit. The fetched state is taken as confirmed, so
    // an entry exists afterwards even though none did before.
    QTest::newRow("already listed, nothing confirmed") << -1 << true << true << QStringList() << QString() << true;
    QTest::newRow("listed, confirmed in library") << 1 << true << true << QStringList() << QString() << true;
    // The player's own confirmed removal counts for more than a listing that still shows the song,
    // so the add is sent, with the freshly fetched token.
    QTest::newRow("listed after a confirmed removal")
        << 0 << true << true << QStringList{"edit(fresh-add)"} << QString() << true;
    QTest::newRow("not listed") << -1 << false << true << QStringList{"edit(fresh-add)"} << QString() << true;
    // The lookup brings no token, so the add token kept with the earlier confirmed state is used,
    // which is why add-v is sent. The last row has neither source and ends with the error, leaving
    // nothing confirmed.
    QTest::newRow("prior add token fills in") << 0 << false << false << QStringList{"edit(add-v)"} << QString() << true;
    QTest::newRow("no token anywhere") << -1 << false << false << QStringList() << QStringLiteral(
        "Failed to toggle library status: Failed to parse response: Song library token is unavailable")
                                       << false;
}

void TestPlayerLibrary::addWithoutToken()
{
    QFETCH(int, prior);
    QFETCH(bool, fetchedInLibrary);
    QFETCH(bool, fetchedAddToken);
    QFETCH(QStringList, sent);
    QFETCH(QString, error);
    QFETCH(bool, confirmedInLibrary);

    TrackStateFixture f;
    const QString key = f.key("v");
    const Song target = fullSong("v");
    if (prior >= 0) {
        // A confirmed write leaves its state behind for the key.
        f.player.setLibraryStatus(target, {prior == 0, tokenSong("v", true).feedbackTokens}, prior == 1,
                                  prior == 1 ? QStringLiteral("add-v") : QStringLiteral("remove-v"));
        f.settle();
        f.client.succeed(0);
        f.settle();
        // Clearing the recorded calls restarts the indexes, so the rest of the test can use the
        // same numbers whether or not a prior write took place.
        f.client.calls.clear();
        QCOMPARE(f.player.libraryMutationStates().value(key).confirmedState->isInLibrary, prior == 1);
    }

    Song fetched = fullSong("v");
    fetched.isInLibrary = fetchedInLibrary;
    if (fetchedAddToken)
        fetched.feedbackTokens = FeedbackTokens{QStringLiteral("fresh-add"), QStringLiteral("fresh-remove")};
    f.client.instantSongs.insert(QStringLiteral("v"), fetched);
    if (!error.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(error));
    const TaskHandle<void> handle = f.player.addToLibrary(target);
    f.settle();
    // Call 0 is the lookup, answered from instantSongs, so the edit is call 1. Rows that send
    // nothing have no such call to answer.
    if (!sent.isEmpty())
        f.client.succeed(1);
    f.settle();
    // A success pauses and refreshes before its task ends.
    f.clock.advance(std::chrono::seconds(1));
    QVERIFY(handle.isFinished());

    // Only the first call and the edits are compared, because a successful add fetches the song
    // again after its pause and so adds another getSong to the list.
    QCOMPARE(f.client.callNames().first(), QStringLiteral("getSong(v)"));
    QCOMPARE(f.client.callNames().filter(QStringLiteral("edit(")), sent);
    const auto state = f.player.libraryMutationStates().value(key).confirmedState;
    if (error.isEmpty()) {
        QVERIFY(state);
        QCOMPARE(state->isInLibrary, confirmedInLibrary);
        // Tokens from the lookup replace those kept from the earlier write: fresh-add is expected
        // here, not add-v.
        if (fetchedAddToken)
            QCOMPARE(state->feedbackTokens->add, std::optional<QString>("fresh-add"));
    } else {
        QVERIFY(!state);
    }
}

void TestPlayerLibrary::pendingCountsAndTracking()
{
    TrackStateFixture f;
    // Finishing a write takes one off the count, and a count that reaches zero loses its entry, so
    // 2 becomes 1 and 1 disappears. A key that was never counted must not gain an entry, least of
    // all a negative one.
    f.player.setPendingLibraryMutationCountsByKey({{"two", 2}, {"one", 1}});
    f.player.finishPendingLibraryMutation(QStringLiteral("two"));
    f.player.finishPendingLibraryMutation(QStringLiteral("one"));
    f.player.finishPendingLibraryMutation(QStringLiteral("none"));
    QCOMPARE(f.player.pendingLibraryMutationCountsByKey(), (PlayerCountMap{{"two", 1}}));

    // Tracking is released only when both conditions hold. Revision 4 is not the latest, which is
    // 5, so nothing goes. Revision 5 with one write still pending under p keeps the entries as
    // well. Revision 5 with no pending writes finally removes both.
    f.player.setLibraryMutationRevisions({{"k", 5}});
    f.player.setConfirmedLibraryStateByKey({{"k", {true, std::nullopt}}});
    f.player.finishLibraryMutationTracking(QStringLiteral("k"), QStringLiteral("p"), 4);
    QVERIFY(f.player.libraryMutationRevisions().contains("k"));
    f.player.setPendingLibraryMutationCountsByKey({{"p", 1}});
    f.player.finishLibraryMutationTracking(QStringLiteral("k"), QStringLiteral("p"), 5);
    QVERIFY(f.player.confirmedLibraryStateByKey().contains("k"));
    f.player.setPendingLibraryMutationCountsByKey({});
    f.player.finishLibraryMutationTracking(QStringLiteral("k"), QStringLiteral("p"), 5);
    QVERIFY(f.player.libraryMutationRevisions().isEmpty());
    QVERIFY(f.player.confirmedLibraryStateByKey().isEmpty());

    // Neither current nor queued: nothing is stored or saved.
    f.playing(fullSong("a"));
    // The record is emptied after playing(), so the counts below cover only the two
    // applyLibraryState() calls.
    f.player.seamCalls.clear();
    f.player.applyLibraryState(QStringLiteral("elsewhere"), true, std::nullopt);
    QVERIFY(f.player.seamCalls.filter("saveQueueForPersistence").isEmpty());
    f.player.applyLibraryState(QStringLiteral("a"), true, std::nullopt);
    QCOMPARE(f.player.seamCalls.filter("saveQueueForPersistence").size(), 1);
    QCOMPARE(f.player.queue().first().isInLibrary, std::optional<bool>(true));
}

void TestPlayerLibrary::toggleWithoutToken_data()
{
    // The token needed depends on the direction: remove when the song is in the library, add when
    // it is not. The first two rows supply only the opposite one, which must not be used in its
    // place.
    QTest::addColumn<bool>("inLibrary");
    QTest::addColumn<std::optional<FeedbackTokens>>("tokens");
    QTest::newRow("in library, no remove token") << true << std::optional<FeedbackTokens>(FeedbackTokens{"a", {}});
    QTest::newRow("not in library, no add token") << false << std::optional<FeedbackTokens>(FeedbackTokens{{}, "r"});
    QTest::newRow("no tokens") << false << std::optional<FeedbackTokens>();
}

void TestPlayerLibrary::toggleWithoutToken()
{
    QFETCH(bool, inLibrary);
    QFETCH(std::optional<FeedbackTokens>, tokens);
    TrackStateFixture f;
    f.playing(fullSong("v"));
    f.player.setCurrentTrackInLibrary(inLibrary);
    f.player.setCurrentTrackFeedbackTokens(tokens);
    QTest::ignoreMessage(QtCriticalMsg, "No feedback token available for library toggle");
    f.player.toggleLibraryStatus();
    f.settle();
    QCOMPARE(f.player.currentTrackInLibrary(), inLibrary);
    QVERIFY(f.client.calls.isEmpty());
    // The counter has not moved, so the toggle was turned down before any write was registered and
    // there is nothing to roll back.
    QCOMPARE(f.player.libraryMutationRevisionCounter(), quint64(0));
}

void TestPlayerLibrary::toggleSignedOut()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    // Usable tokens are in place, so being signed out is the only thing that can stop the toggle.
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    f.auth.guest = true;
    QTest::ignoreMessage(QtInfoMsg, "Ignoring library toggle request while signed out");
    f.player.toggleLibraryStatus();
    f.settle();
    QVERIFY(f.client.calls.isEmpty());
    QVERIFY(!f.player.currentTrackInLibrary());
}

void TestPlayerLibrary::refreshStillMissingKeepsInLibrary()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    f.player.toggleLibraryStatus();
    f.settle();
    QTest::ignoreMessage(QtInfoMsg, "Successfully added to library");
    f.client.succeed(0);
    f.settle();
    QCOMPARE(f.client.calls.size(), 1);
    // The refresh is due 500 ms after the add succeeds. At 499 ms no further call may exist, and
    // one more millisecond brings the lookup.
    f.clock.advance(std::chrono::milliseconds(499));
    QCOMPARE(f.client.calls.size(), 1);
    f.clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(f.client.callNames().last(), QStringLiteral("getSong(v)"));
    // The answer still says the song is not in the library. The add has just been confirmed, so
    // the shown state, the track and the queue entry all have to keep true.
    Song stale = tokenSong("v", false);
    f.client.answer(1, stale);
    f.settle();
    QVERIFY(f.player.currentTrackInLibrary());
    QCOMPARE(f.player.currentTrack()->isInLibrary, std::optional<bool>(true));
    QCOMPARE(f.player.queue().first().isInLibrary, std::optional<bool>(true));
}

void TestPlayerLibrary::addForUnrelatedSong()
{
    TrackStateFixture f;
    f.playing(fullSong("a"));
    // A copy, since the comparison below has to be made with the track as it was before the add
    // started.
    const Song before = *f.player.currentTrack();
    f.player.seamCalls.clear();
    f.player.addToLibrary(fullSong("elsewhere"));
    f.settle();
    // The lookup is left unanswered on purpose. Starting an add for a song that is neither playing
    // nor queued must not touch the current track or save the queue.
    QCOMPARE(f.client.callNames(), QStringList{"getSong(elsewhere)"});
    QVERIFY(f.player.currentTrack()->hasSameFields(before));
    QVERIFY(f.player.seamCalls.filter("saveQueueForPersistence").isEmpty());
}

void TestPlayerLibrary::failedWriteRollsBackQueueOnly()
{
    TrackStateFixture f;
    f.playing(fullSong("a"), {tokenSong("q", false)});
    // Index 1 is the entry after the playing one, so the write concerns a queued song while a
    // different song is current.
    const Song queued = f.player.queue().at(1);
    // The state passed as {false, tokens} is the rollback target. The queue entry shows true at
    // once and returns to false when the edit fails.
    f.player.setLibraryStatus(queued, {false, queued.feedbackTokens}, true, QStringLiteral("add-q"));
    QCOMPARE(f.player.queue().at(1).isInLibrary, std::optional<bool>(true));
    f.settle();
    QTest::ignoreMessage(QtCriticalMsg, "Failed to toggle library status: offline");
    f.client.fail(0);
    f.settle();
    QCOMPARE(f.player.queue().at(1).isInLibrary, std::optional<bool>(false));
    QVERIFY(!f.player.currentTrackInLibrary());
    // The current track had no library state at all and must still have none. A rollback applied
    // to the wrong song would leave false here instead of an empty value.
    QVERIFY(!f.player.currentTrack()->isInLibrary);
}

void TestPlayerLibrary::refusedAddIsSilent()
{
    TrackStateFixture f;
    f.auth.loggedIn = false;
    const TaskHandle<void> refused = f.player.addToLibrary(fullSong("v"));
    // Checked before any settle(): a refused add hands back a task that is already finished, so a
    // caller waiting on it is not held up. The same holds below when the user is signed in but no
    // client is set.
    QVERIFY(refused.isFinished());
    f.auth.loggedIn = true;
    f.player.setYTMusicClient(nullptr);
    QVERIFY(f.player.addToLibrary(fullSong("v")).isFinished());
    f.settle();
    QVERIFY(f.client.calls.isEmpty());
    // Neither refusal may use up a revision, since no write was started.
    QCOMPARE(f.player.libraryMutationRevisionCounter(), quint64(0));
}

void TestPlayerLibrary::fetchTitle_data()
{
    // Only the exact loading text gives way to the fetched title. An empty title is kept on the
    // current track just like a real one.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("placeholder") << "Loading..." << "Fetched";
    QTest::newRow("empty kept") << "" << "";
    QTest::newRow("other kept") << "Mine" << "Mine";
}

void TestPlayerLibrary::fetchTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    TrackStateFixture f;
    // The fetch has no sign-in test of its own.
    f.auth.loggedIn = false;
    Song track = fullSong("v", title);
    track.playlistSetVideoId = QStringLiteral("set");
    f.playing(track);
    Song fetched = fullSong("v", QStringLiteral("Fetched"));
    fetched.playlistSetVideoId = QStringLiteral("other-set");
    fetched.duration = 215;
    f.client.instantSongs.insert(QStringLiteral("v"), fetched);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    QCOMPARE(f.player.currentTrack()->title, expected);
    // The duration is taken in every row, so keeping the title does not mean that the rest of the
    // answer is dropped.
    QCOMPARE(f.player.currentTrack()->duration, std::optional<double>(215));
    // The merged track carries no set id at all, neither its own nor the one from the answer.
    QVERIFY(!f.player.currentTrack()->playlistSetVideoId);
    // The queue entry is merged only while it lacks metadata.
    QCOMPARE(!f.player.queue().first().playlistSetVideoId, title != QLatin1String("Mine"));
}

void TestPlayerLibrary::fetchArtists_data()
{
    // Channel ids as the service's artist pages carry them.
    const Artist channel{QStringLiteral("UCFQwlbXuZQLsnUcL01Ip6_w"), QStringLiteral("Channel"), {}, {}, {}};
    const Artist otherChannel{QStringLiteral("UCR29q3hGlpPRDrR1bk_8XqQ"), QStringLiteral("Other"), {}, {}, {}};
    const Artist unknown{QStringLiteral("unknown"), QStringLiteral("Unknown Artist"), {}, {}, {}};
    const Artist named{QStringLiteral("inline:x:Named"), QStringLiteral("Named"), {}, {}, {}};
    // Padding and lower case are deliberate: the unknown artist has to be recognised by its name
    // after trimming and without regard to case, whatever its id is.
    const Artist blankUnknown{QStringLiteral("x"), QStringLiteral("  unknown artist \n"), {}, {}, {}};
    const Artist fetchedByName{QStringLiteral("inline:y:Fetched"), QStringLiteral("Fetched"), {}, {}, {}};

    // Fetched artists with channel ids win over whatever is there. Fetched artists with names only
    // are taken when nothing real is known, meaning that the list is empty or holds the unknown
    // artist. An empty fetched list never replaces anything.
    QTest::addColumn<QList<Artist>>("existing");
    QTest::addColumn<QList<Artist>>("fetched");
    QTest::addColumn<bool>("takesFetched");
    QTest::newRow("unknown replaced by names") << QList{unknown} << QList{fetchedByName} << true;
    QTest::newRow("blank unknown replaced") << QList{blankUnknown} << QList{fetchedByName} << true;
    QTest::newRow("named kept against names") << QList{named} << QList{fetchedByName} << false;
    QTest::newRow("channel ids win over names") << QList{named} << QList{channel} << true;
    QTest::newRow("channel ids win over channel ids") << QList{otherChannel} << QList{channel} << true;
    QTest::newRow("known channel kept against names") << QList{otherChannel} << QList{fetchedByName} << false;
    QTest::newRow("empty fetched keeps unknown") << QList{unknown} << QList<Artist>() << false;
    QTest::newRow("nothing known takes fetched") << QList<Artist>() << QList{fetchedByName} << true;
}

void TestPlayerLibrary::fetchArtists()
{
    QFETCH(QList<Artist>, existing);
    QFETCH(QList<Artist>, fetched);
    QFETCH(bool, takesFetched);
    // The choice is tested directly first, and compared by id, because several rows have one
    // artist on each side and the size alone would not tell them apart.
    const QList<Artist> result = PlayerService::resolvedFetchedArtists(existing, fetched);
    QCOMPARE(result.size(), (takesFetched ? fetched : existing).size());
    for (qsizetype i = 0; i < result.size(); ++i)
        QCOMPARE(result[i].id, (takesFetched ? fetched : existing)[i].id);

    // The same choice reaches the current track.
    TrackStateFixture f;
    Song track = fullSong("v");
    track.artists = existing;
    f.playing(track);
    Song response = fullSong("v");
    response.artists = fetched;
    f.client.instantSongs.insert(QStringLiteral("v"), response);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::none(), true));
    QCOMPARE(f.player.currentTrack()->artists.size(), result.size());
}

void TestPlayerLibrary::fetchDroppedAfterSkip()
{
    TrackStateFixture f;
    f.playing(fullSong("a", "Loading..."), {fullSong("b", "Loading...")});
    // Spawned instead of run to its end, because the answer has to be held back until the skip has
    // happened.
    const TaskHandle<void> fetch =
        spawn(f.player.fetchSongMetadata(QStringLiteral("a"), MusicQueueMetadataOwner::active(), true));
    f.settle();
    // A skip changes three things that must agree: the index, the active entry and the current
    // track. If one were left behind, the state would not match that of a real skip to b.
    f.player.setCurrentIndex(1);
    f.player.setActivePlaybackQueueEntryID(f.player.queueEntryIDs().at(1));
    f.player.setCurrentTrack(f.player.queue().at(1));
    f.player.seamCalls.clear();
    f.client.answer(0, fullSong("a", "Fetched A"));
    f.settle();
    // The late answer for a still ends the task, but nothing of it is used: b keeps its own title,
    // a's old entry is not filled in, and no save is made.
    QVERIFY(fetch.isFinished());
    QCOMPARE(f.player.currentTrack()->title, QStringLiteral("Loading..."));
    QCOMPARE(f.player.queue().at(0).title, QStringLiteral("Loading..."));
    QVERIFY(f.player.seamCalls.filter("saveQueueForPersistence").isEmpty());
}

void TestPlayerLibrary::fetchActiveEntryMoved()
{
    TrackStateFixture f;
    f.playing(fullSong("a", "Loading..."), {fullSong("a", "Loading...")});
    spawn(f.player.fetchSongMetadata(QStringLiteral("a"), MusicQueueMetadataOwner::active(), true));
    f.settle();
    // The same song queued twice: the second copy becomes the active one.
    f.player.setActivePlaybackQueueEntryID(f.player.queueEntryIDs().at(1));
    f.client.answer(0, fullSong("a", "Fetched"));
    f.settle();
    // The current track is still song a, so it takes the title. The active entry is no longer the
    // one the fetch was started for, so neither copy in the queue is merged.
    QCOMPARE(f.player.currentTrack()->title, QStringLiteral("Fetched"));
    QCOMPARE(f.player.queue().at(0).title, QStringLiteral("Loading..."));
    QCOMPARE(f.player.queue().at(1).title, QStringLiteral("Loading..."));
}

void TestPlayerLibrary::fetchDuringLibraryWrite()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    spawn(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    f.settle();
    f.player.toggleLibraryStatus();
    f.settle();
    // The order matters: the lookup was sent before the toggle, so its answer describes the
    // library as it was before the add. The add is still unanswered when that answer arrives.
    QCOMPARE(f.client.callNames(), (QStringList{"getSong(v)", "edit(add-v)"}));
    Song fetched = fullSong("v", QStringLiteral("Fetched"));
    fetched.isInLibrary = false;
    fetched.feedbackTokens = FeedbackTokens{QStringLiteral("stale-add"), QStringLiteral("stale-remove")};
    f.client.answer(0, fetched);
    f.settle();
    QCOMPARE(f.player.currentTrack()->title, QStringLiteral("Title"));
    // A pending write outranks the fetched library state and its tokens. Taking stale-add here
    // would undo the shown add and change the token that the next toggle sends.
    QVERIFY(f.player.currentTrackInLibrary());
    QCOMPARE(f.player.currentTrackFeedbackTokens()->add, std::optional<QString>("add-v"));
    QCOMPARE(f.player.queue().first().isInLibrary, std::optional<bool>(true));
    QCOMPARE(f.player.queue().first().feedbackTokens->add, std::optional<QString>("add-v"));
}

void TestPlayerLibrary::fetchConfirmedState_data()
{
    // A fetch may correct the rollback target of a write burst, but only if there is one already
    // and the caller asks for it.
    QTest::addColumn<bool>("updatesConfirmed");
    QTest::addColumn<bool>("hasEntry");
    QTest::newRow("updates existing") << true << true;
    QTest::newRow("never creates") << true << false;
    QTest::newRow("flag off") << false << true;
}

void TestPlayerLibrary::fetchConfirmedState()
{
    QFETCH(bool, updatesConfirmed);
    QFETCH(bool, hasEntry);
    TrackStateFixture f;
    f.playing(fullSong("v"));
    const QString key = f.key("v");
    // Seeded with false, while the fetched song says true, so an update and a skipped update give
    // different results.
    const MusicLibraryConfirmedState seeded{false, std::nullopt};
    if (hasEntry)
        f.player.setConfirmedLibraryStateByKey({{key, seeded}});
    Song fetched = tokenSong("v", true);
    f.client.instantSongs.insert(QStringLiteral("v"), fetched);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), updatesConfirmed));
    // The shown state follows the fetch in all rows. The flag and the entry only decide what
    // happens to the confirmed state.
    QVERIFY(f.player.currentTrackInLibrary());
    QCOMPARE(f.player.confirmedLibraryStateByKey().contains(key), hasEntry);
    if (hasEntry) {
        const MusicLibraryConfirmedState expected =
            updatesConfirmed ? MusicLibraryConfirmedState{true, fetched.feedbackTokens} : seeded;
        QCOMPARE(f.player.confirmedLibraryStateByKey().value(key), expected);
    }
    // A fetch on its own adds no entry to the write states, even when it updated the confirmed
    // state.
    QVERIFY(f.player.libraryMutationStates().isEmpty());
}

void TestPlayerLibrary::fetchVideoType()
{
    TrackStateFixture f;
    f.playing(fullSong("v"));
    // Starts from true so that an answer without a video type can be seen to leave the flag alone.
    // A known type then decides it: ugc clears it and omv sets it again.
    f.player.setCurrentTrackHasVideo(true);
    f.client.instantSongs.insert(QStringLiteral("v"), fullSong("v"));
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::none(), true));
    QVERIFY(f.player.currentTrackHasVideo());

    Song ugc = fullSong("v");
    ugc.musicVideoType = MusicVideoType::ugc;
    f.client.instantSongs.insert(QStringLiteral("v"), ugc);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::none(), true));
    QVERIFY(!f.player.currentTrackHasVideo());

    Song omv = fullSong("v");
    omv.musicVideoType = MusicVideoType::omv;
    f.client.instantSongs.insert(QStringLiteral("v"), omv);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::none(), true));
    QVERIFY(f.player.currentTrackHasVideo());
}

void TestPlayerLibrary::fetchLikeResolution_data()
{
    // The columns are the possible sources of the status, and expected names the winner. The
    // offered column tells whether the fetched status was put to the ratings side at all.
    QTest::addColumn<OptS>("fetched");
    QTest::addColumn<bool>("ratedMeanwhile");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<OptS>("cached");
    QTest::addColumn<OptS>("web");
    QTest::addColumn<OptS>("track");
    QTest::addColumn<OptS>("entry");
    QTest::addColumn<LikeStatus>("expected");
    QTest::addColumn<bool>("offered");

    QTest::newRow("accepted") << OptS(S::like) << false << false << OptS() << OptS() << OptS() << OptS() << S::like
                              << true;
    // A rating given while the fetch was running is newer than the answer, so the fetched like is
    // not even offered and the cached dislike is shown.
    QTest::newRow("rated meanwhile: cache") << OptS(S::like) << true << false << OptS(S::dislike) << OptS() << OptS()
                                            << OptS() << S::dislike << false;
    // Here the offer is made and turned down. The cache then decides, ahead of the page's
    // evidence, which says like.
    QTest::newRow("refused: cache") << OptS(S::like) << false << true << OptS(S::dislike) << OptS(S::like) << OptS()
                                    << OptS() << S::dislike << true;
    // From here on the answer has no status. The fallbacks are tried in the order page evidence,
    // the track's own, the queue entry's and last the shown one, and each row leaves out the
    // sources before the one it tests.
    QTest::newRow("none: web before track") << OptS() << false << false << OptS() << OptS(S::dislike) << OptS(S::like)
                                            << OptS() << S::dislike << false;
    QTest::newRow("none: track's own") << OptS() << false << false << OptS() << OptS() << OptS(S::like)
                                       << OptS(S::dislike) << S::like << false;
    QTest::newRow("none: entry's") << OptS() << false << false << OptS() << OptS() << OptS() << OptS(S::dislike)
                                   << S::dislike << false;
    QTest::newRow("none: shown") << OptS() << false << false << OptS() << OptS() << OptS() << OptS() << S::indifferent
                                 << false;
}

void TestPlayerLibrary::fetchLikeResolution()
{
    QFETCH(OptS, fetched);
    QFETCH(bool, ratedMeanwhile);
    QFETCH(bool, refused);
    QFETCH(OptS, cached);
    QFETCH(OptS, web);
    QFETCH(OptS, track);
    QFETCH(OptS, entry);
    QFETCH(LikeStatus, expected);
    QFETCH(bool, offered);

    TrackStateFixture f;
    Song queued = fullSong("v");
    queued.likeStatus = entry;
    f.playing(queued);
    Song current = fullSong("v");
    current.likeStatus = track;
    // Replaces the track set by playing(), so that the current track and its queue entry can hold
    // different statuses.
    f.player.setCurrentTrack(current);
    if (web)
        f.player.currentTrackWebViewLikeStatusEvidence = PlayerService::LikeStatusEvidence{QStringLiteral("v"), *web};
    if (refused)
        f.ratings.preserved.insert(QStringLiteral("v"));

    spawn(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    f.settle();
    // This has to happen between the start of the fetch and its answer. Raised earlier, the
    // revision would already be part of what the fetch started from and would not count as a
    // change.
    if (ratedMeanwhile)
        ++f.ratings.revisions[QStringLiteral("primary/v")];
    if (cached)
        f.ratings.cache[QStringLiteral("primary")][QStringLiteral("v")] = *cached;
    Song response = fullSong("v");
    response.likeStatus = fetched;
    f.client.answer(0, response);
    f.settle();

    QCOMPARE(f.player.currentTrackLikeStatus(), expected);
    // The winner is written to all three places, so a status that came from only one of them, such
    // as the entry's, ends up on the current track too.
    QCOMPARE(f.player.currentTrack()->likeStatus, OptS(expected));
    QCOMPARE(f.player.queue().first().likeStatus, OptS(expected));
    QCOMPARE(!f.ratings.offers.isEmpty(), offered);
}

void TestPlayerLibrary::fetchFailureChangesNothing()
{
    TrackStateFixture f;
    f.playing(fullSong("v", "Loading..."));
    f.client.instantFailures.insert(QStringLiteral("v"));
    QTest::ignoreMessage(QtCriticalMsg, "Failed to fetch song metadata: offline");
    // The failure is logged and goes no further: the task still ends normally, and the title keeps
    // its loading text so that a later fetch can replace it.
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    QCOMPARE(f.player.currentTrack()->title, QStringLiteral("Loading..."));

    f.player.setYTMusicClient(nullptr);
    QTest::ignoreMessage(QtCriticalMsg, "No YTMusicClient available for fetching song metadata");
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
}

void TestPlayerLibrary::fetchAfterFinishedWrite()
{
    TrackStateFixture f;
    f.playing(tokenSong("v", false));
    f.player.setCurrentTrackFeedbackTokens(f.player.currentTrack()->feedbackTokens);
    f.player.toggleLibraryStatus();
    f.settle();
    f.client.succeed(0);
    // One jump beyond the 500 ms pause lets the refresh after the add go out. It is call 1 and has
    // to be answered before the write counts as finished.
    f.clock.advance(std::chrono::seconds(1));
    f.client.answer(1, tokenSong("v", true));
    f.settle();
    // The write is over; its generation entry stays and nothing is pending.
    QVERIFY(f.player.libraryMutationStates().contains(f.key("v")));
    QVERIFY(f.player.pendingLibraryMutationCountsByKey().isEmpty());

    // Unlike in fetchDuringLibraryWrite(), no write is open now, so the fetch is believed. The
    // confirmed add left behind in the write states must not hold back a removal made elsewhere,
    // nor the new token.
    Song removedElsewhere = tokenSong("v", false);
    removedElsewhere.feedbackTokens->add = QStringLiteral("new-add");
    f.client.instantSongs.insert(QStringLiteral("v"), removedElsewhere);
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    QVERIFY(!f.player.currentTrackInLibrary());
    QCOMPARE(f.player.currentTrackFeedbackTokens()->add, std::optional<QString>("new-add"));
    QCOMPARE(f.player.queue().first().isInLibrary, std::optional<bool>(false));
}

void TestPlayerLibrary::evidenceIsPerVideo()
{
    TrackStateFixture f;
    f.playing(fullSong("b"));
    // The evidence belongs to a while b is playing. Were it used without comparing the video id,
    // the fetch would show like for b.
    f.player.currentTrackWebViewLikeStatusEvidence = PlayerService::LikeStatusEvidence{QStringLiteral("a"), S::like};
    f.client.instantSongs.insert(QStringLiteral("b"), fullSong("b"));
    runSync(f.player.fetchSongMetadata(QStringLiteral("b"), MusicQueueMetadataOwner::active(), true));
    QCOMPARE(f.player.currentTrackLikeStatus(), S::indifferent);
}

// A song's metadata arrives once per play: its title, its library state and
// its queue entry are saved together, once.
void TestPlayerLibrary::fetchSavesTheSessionOnce()
{
    TrackStateFixture f;
    f.playing(song("v", QStringLiteral("Loading...")));
    f.client.instantSongs.insert(QStringLiteral("v"), tokenSong("v", true));
    // Saves made while the track was being put on are dropped from the record, so the single entry
    // expected below belongs to the fetch.
    f.player.seamCalls.clear();
    runSync(f.player.fetchSongMetadata(QStringLiteral("v"), MusicQueueMetadataOwner::active(), true));
    QCOMPARE(f.player.queue().first().title, QStringLiteral("Title"));
    QVERIFY(f.player.queue().first().isInLibrary.value_or(false));
    QCOMPARE(f.player.seamCalls.filter(QStringLiteral("saveQueueForPersistence")),
             QStringList{QStringLiteral("saveQueueForPersistence(sync)")});
}

// Runs the tests on a QCoreApplication without any GUI, which provides the event loop that
// deferred refreshes need. The moc include after it is required because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPlayerLibrary)
#include "tst_playerlibrary.moc"
