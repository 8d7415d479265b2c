// The watch page's view model over the scripted video client: the load with
// its account scope and one identity retry, comment paging, replies, marks,
// posting, the subscription, and requests that outlive the page.

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "platform/diagnostics/HapticService.h"
#include "services/api/ask/YouTubeAskConversation.h"
#include "support/LogCapture.h"
#include "support/PagingShapes.h"
#include "support/ScriptedVideoClient.h"
#include "video/ask/YouTubeAskViewModel.h"
#include "video/watch/WatchCommentListModel.h"
#include "video/watch/YouTubeWatchViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamro;
using namespace tamro::test;
using Outcome = YouTubeWatchViewModel::CommentsLoadOutcome;
using Scope = YouTubeAskAccountScopeObservation;

namespace youtubewatchviewmodel_test {

// The id matches the one watchPage() gives its ask bootstrap, and the title differs from the
// "Loaded title" of the fetched page.
YouTubeVideo pageVideo()
{
    YouTubeVideo video;
    video.videoId = QStringLiteral("vid");
    video.title = QStringLiteral("Video");
    return video;
}

// The action tokens are built from the id, so a test can tell from a request's arguments which one
// was picked: comment("a") likes with "like-a" and takes it back with "unlike-a". The replies
// token stays unset; reply tests set it on their own copy.
YouTubeComment comment(const QString &id)
{
    YouTubeComment c;
    c.id = id;
    c.author = QStringLiteral("Author ") + id;
    c.text = QStringLiteral("Body ") + id;
    c.likeAction = QStringLiteral("like-") + id;
    c.unlikeAction = QStringLiteral("unlike-") + id;
    c.dislikeAction = QStringLiteral("dislike-") + id;
    c.undislikeAction = QStringLiteral("undislike-") + id;
    return c;
}

// Without `next` the page is the last one, and without `params` it brings nothing to post with.
// Repeated ids are kept as given, which the tests on duplicates rely on.
YouTubeCommentsPage commentsPage(const QStringList &ids, std::optional<QString> next = std::nullopt,
                                 std::optional<QString> params = std::nullopt)
{
    YouTubeCommentsPage page;
    for (const QString &id : ids)
        page.comments.append(comment(id));
    page.continuation = std::move(next);
    page.createCommentParams = std::move(params);
    return page;
}

// Passing std::nullopt for `comments` gives a page that starts no comments request. The page
// begins as subscribed, so the first toggle in a test is an unsubscribe.
YouTubeWatchPage watchPage(std::optional<QString> comments = QStringLiteral("c1"), bool withAsk = false)
{
    YouTubeWatchPage page;
    page.data.videoTitle = QStringLiteral("Loaded title");
    page.data.commentsContinuation = std::move(comments);
    page.data.isSubscribed = true;
    YouTubeChannel channel;
    channel.channelId = QStringLiteral("UC1");
    channel.name = QStringLiteral("Channel");
    page.data.channel = channel;
    if (withAsk)
        page.askBootstrap = makeFixtureBootstrap(QStringLiteral("vid"), {QStringLiteral("Explain")}, true);
    return page;
}

// Two calls with the same generation compare equal, so scope(1) twice is an unchanged account and
// scope(2) after scope(1) is a changed one.
Scope scope(quint64 generation, std::optional<QString> scopeID = QStringLiteral("scope"))
{
    Scope s;
    s.authenticationGeneration = generation;
    s.hasPersonalAccount = true;
    s.accountScopeID = std::move(scopeID);
    s.isPrimaryAccount = true;
    s.verifiedIdentitySequence = 1;
    return s;
}

// Keeps order and repeats, so comparing the result also checks the position and number of the
// comments.
QStringList ids(const QList<YouTubeComment> &comments)
{
    QStringList out;
    for (const YouTubeComment &c : comments)
        out << c.id;
    return out;
}

// One watch page's model over a scripted client; the clock drains posted
// resumptions.
struct Page
{
    ManualClock clock;
    ScriptedVideoClient client;
    // Declared after the clock and the client because members are destroyed in reverse order: the
    // view model, built on the client, goes first while both still exist.
    std::unique_ptr<YouTubeWatchViewModel> vm = std::make_unique<YouTubeWatchViewModel>(pageVideo(), client);

    // Advancing by zero runs what is already posted without letting time pass. Tests call it after
    // a spawn, so that the request is recorded, and after an answer, so that its effects can be
    // seen.
    void settle() { clock.advance(Duration::zero()); }
    // The result is an index into client.calls, and it is negative when no open call has that
    // name. Look it up again after each answer, or keep it to answer an older request later.
    qsizetype pending(const QString &name) const { return client.firstPending(name); }

    // Loads with `s` and answers the watch page and the first comments page.
    void loadFully(std::optional<Scope> s = scope(1), YouTubeWatchPage page = watchPage(),
                   YouTubeCommentsPage first = commentsPage({"a", "b"}, QStringLiteral("c2"), QStringLiteral("p1")))
    {
        // The order matters: the load must run up to its request before pending() can find it, and
        // the comments request exists only once the watch page has been applied.
        spawn(vm->load(s));
        settle();
        client.answer(pending("getWatchPage"), page);
        settle();
        // A page without a comments token sends no getComments, so there would be no call to
        // answer.
        if (page.data.commentsContinuation) {
            client.answer(pending("getComments"), first);
            settle();
        }
    }
};

} // namespace
using namespace youtubewatchviewmodel_test;

// Apart from the scope comparison, the tests build their own Page and move it by hand: spawn a
// task, settle, answer, fail or cancel the open request, settle, then look at the state. Nothing
// is answered by itself, so a test can stop between any two steps.
class TestYouTubeWatchViewModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, so all of them see haptic feedback as
    // enabled.
    void initTestCase()
    {
        HapticService::setFeedbackEnabledSource([] { return true; });
    }

    // MARK: - Account scope

    void scopeObservationIsComparedWholeAndNeverPrinted()
    {
        const Scope a = scope(1);
        Scope b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.isPrimaryAccount.reset();
        QVERIFY(a != b);
        // An account scope ID that is absent and one that is present but empty are two different
        // scopes, in the hash as well as in the comparison.
        Scope c = a;
        c.accountScopeID.reset();
        Scope d = a;
        d.accountScopeID = QString();
        QVERIFY(c != d);
        QVERIFY(qHash(c) != qHash(d));

        QString text;
        QDebug(&text).nospace() << a;
        QCOMPARE(text, QStringLiteral("<redacted YouTube Ask account scope>"));
        // QDebug puts quotes around a QString, so a printed ID would end in scope" with the quote.
        // The redacted text also has the word, but there a > follows it.
        QVERIFY(!text.contains(QStringLiteral("scope\"")));
    }

    // The call count is taken once the page has loaded. A second load with an equal scope must
    // leave it as it is and keep the state at loaded.
    void firstScopeIsStoredAndAnEqualOneSendsNothing()
    {
        Page page;
        page.loadFully(scope(1));
        QCOMPARE(page.vm->lastAskAccountScope(), std::optional<Scope>(scope(1)));
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b"}));
        const qsizetype calls = page.client.calls.size();

        spawn(page.vm->load(scope(1)));
        page.settle();
        QCOMPARE(page.client.calls.size(), calls);
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::loaded);
    }

    void changedScopeClearsAccountStateAndFetchesAgain()
    {
        Page page;
        // The page comes with ask data and a comment is then liked, so that there is account state
        // of each kind for the scope change to clear.
        page.loadFully(scope(1), watchPage(QStringLiteral("c1"), true));
        QVERIFY(page.vm->ask()->isAvailable());
        spawn(page.vm->likeComment(comment("a")));
        page.settle();
        page.client.answerVoid(page.pending("performCommentAction"));
        page.settle();
        QVERIFY(page.vm->likedComments().contains("a"));

        QSignalSpy resets(page.vm.get(), &YouTubeWatchViewModel::commentsReset);
        // The second watch page request is left open on purpose. What the checks below see is
        // therefore the cleared state itself, not values that a new page has filled in.
        spawn(page.vm->load(scope(2)));
        page.settle();
        QCOMPARE(resets.size(), 1);
        QVERIFY(page.vm->comments().isEmpty());
        QCOMPARE(page.vm->commentsModel()->count(), 0);
        QVERIFY(page.vm->likedComments().isEmpty());
        QVERIFY(!page.vm->createCommentParams());
        // The first page said subscribed, so false here shows that the flag was cleared too.
        QVERIFY(!page.vm->isSubscribed());
        QVERIFY(!page.vm->data().videoTitle);
        QVERIFY(!page.vm->ask()->isAvailable());
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::loading);
        QCOMPARE(page.client.count("getWatchPage"), 2);
    }

    void loadWithoutScopeNeverResets()
    {
        Page page;
        page.loadFully(scope(1));
        page.vm->cancel();
        spawn(page.vm->load(std::nullopt));
        page.settle();
        // A load without a scope does not count as a change of account: the stored scope(1) stays,
        // and so do the comments already listed.
        QCOMPARE(page.vm->lastAskAccountScope(), std::optional<Scope>(scope(1)));
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b"}));
        // After cancel() the page is fetched again; its first comments page
        // adds only ids not listed yet.
        page.client.answer(page.pending("getWatchPage"), watchPage());
        page.settle();
        page.client.answer(page.pending("getComments"), commentsPage({"b", "c"}));
        page.settle();
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b", "c"}));
    }

    // A further comments page offering a token the list already had, or the
    // second in a row with nothing new whatever its token, ends the comments
    // with one line; one with nothing new goes on, one new comment a page
    // goes to the true end. Each token is asked for once.
    void aCommentsPageComingBackAroundEndsThem_data()
    {
        QTest::addColumn<QStringList>("pages");
        // Each page: "<its comment ids>/<the token it offers>"; the first offers c2.
        QTest::newRow("its own token handed back") << QStringList{"c/c2"};
        // The page for c2 adds c and offers c3, then the page for c3 adds d and offers c2 again.
        // That known token ends the comments although d was new.
        QTest::newRow("a cycle c2 -> c3 -> c2") << QStringList{"c/c3", "d/c2"};
        // Comment a is already listed by the first page, so this page brings neither a new comment
        // nor a new token.
        QTest::newRow("nothing new under its own token") << QStringList{"a/c2"};
        // These shapes come as rows in the same "ids/token" form, so the one test body runs them
        // too.
        for (const auto &[name, pages] : test::newTokenShapes(QStringLiteral("c"), 3, {"a"}))
            QTest::newRow(qPrintable(name)) << pages;
    }
    void aCommentsPageComingBackAroundEndsThem()
    {
        QFETCH(QStringList, pages);
        LogCapture log;
        Page page;
        page.loadFully();
        // "c/c2" offers c2, while "c/" has nothing after the slash and becomes no token at all,
        // which is the true end of the list.
        const auto offeredBy = [](const QString &page) -> std::optional<QString> {
            const QString token = page.section(u'/', 1);
            return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        // The token must still be there before each page is asked for, so stopping one page too
        // early fails here and not only in the final count.
        for (const QString &answer : std::as_const(pages)) {
            QVERIFY(page.vm->hasCommentsContinuation());
            spawn(page.vm->loadCommentsPage());
            page.settle();
            page.client.answer(page.pending("getComments"),
                               commentsPage(answer.section(u'/', 0, 0).split(u','), offeredBy(answer)));
            page.settle();
        }
        QVERIFY(!page.vm->hasCommentsContinuation());
        // One more load after the end must not send anything; the count below would show it.
        spawn(page.vm->loadCommentsPage());
        page.settle();
        // The 1 is the first comments page from loadFully(). The cycle row has two further pages,
        // so it expects three requests in all, with none for the extra load above.
        QCOMPARE(page.client.count("getComments"), 1 + pages.size());
        // A list that ends with "/" ran out by itself and logs nothing. Any other row was cut
        // short and must log one critical line.
        QCOMPARE(log.matching(QStringLiteral("Stopping comments pagination"), QtCriticalMsg).size(),
                 pages.last().endsWith(u'/') ? 0 : 1);
    }

    // MARK: - Watch page
    // MARK: - Watch page

    void identityCancellationIsRetriedOnce()
    {
        Page page;
        LogCapture logs;
        spawn(page.vm->load(scope(1)));
        page.settle();
        // Here the request ends as cancelled while the task that waits for it was not cancelled.
        // That is the case the view model answers with a second request.
        page.client.cancel(page.pending("getWatchPage"));
        page.settle();
        QCOMPARE(page.client.count("getWatchPage"), 2);
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::loading);

        // The retry is spent, so a second cancellation sends no third request. The state goes back
        // to idle, not to error, and no failure is logged.
        page.client.cancel(page.pending("getWatchPage"));
        page.settle();
        QCOMPARE(page.client.count("getWatchPage"), 2);
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::idle);
        QVERIFY(logs.matching(QStringLiteral("Failed")).isEmpty());
    }

    void retriedPageIsApplied()
    {
        Page page;
        spawn(page.vm->load(scope(1)));
        page.settle();
        page.client.cancel(page.pending("getWatchPage"));
        page.settle();
        // The page has no comments token, so the load is over with this one answer.
        page.client.answer(page.pending("getWatchPage"), watchPage(std::nullopt));
        page.settle();
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::loaded);
        QCOMPARE(page.vm->data().videoTitle, std::optional<QString>(QStringLiteral("Loaded title")));
    }

    void cancelledTaskIsNotRetried()
    {
        Page page;
        const TaskHandle<void> task = spawn(page.vm->load(scope(1)));
        page.settle();
        // This cancels the task itself, not only its request. Nobody waits for the page any more,
        // so the count stays at 1, where a cancelled request alone would bring it to 2.
        task.cancel();
        page.settle();
        QVERIFY(task.isFinished());
        QCOMPARE(page.client.count("getWatchPage"), 1);
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::idle);
    }

    // Each row replaces or drops the first load in its own way before that load's answer arrives.
    void stalePageIsDropped_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("scope reset") << "reset";
        QTest::newRow("newer fetch") << "newer";
    }
    void stalePageIsDropped()
    {
        QFETCH(QString, after);
        Page page;
        spawn(page.vm->load(scope(1)));
        page.settle();
        // The index is kept because pending() could find the newer request once a second load has
        // started, and the late answer has to go to the first.
        const qsizetype first = page.pending("getWatchPage");
        if (after == u"cancel")
            page.vm->cancel();
        else
            spawn(page.vm->load(after == u"reset" ? scope(2) : scope(1)));
        page.settle();
        page.client.answer(first, watchPage());
        page.settle();
        // A dropped page must leave no trace: its title is not shown, and its token c1 does not
        // start a comments request.
        QVERIFY(!page.vm->data().videoTitle);
        QCOMPARE(page.client.count("getComments"), 0);
        if (after != u"cancel") {
            // Only the newer fetch's page is applied.
            page.client.answer(page.pending("getWatchPage"), watchPage(std::nullopt));
            page.settle();
            QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::loaded);
        }
    }

    void failedLoadShowsLoadingErrorAndLogsOnce()
    {
        Page page;
        LogCapture logs;
        spawn(page.vm->load(scope(1)));
        page.settle();
        // A real failure differs from a cancellation: it is not retried, it ends in the error
        // state and it is logged once.
        page.client.fail(page.pending("getWatchPage"), QStringLiteral("offline"));
        page.settle();
        QCOMPARE(page.vm->loadingState().kind(), LoadingState::Case::error);
        QVERIFY(page.vm->loadingState().loadingError());
        QCOMPARE(logs.matching(QStringLiteral("Failed to load watch-next data")).size(), 1);
        QVERIFY(!page.vm->ask()->isAvailable());
        QCOMPARE(page.client.count("getWatchPage"), 1);
    }

    // MARK: - Comments

    void concurrentCallersShareOneRequest()
    {
        Page page;
        page.loadFully(scope(1), watchPage(), commentsPage({"a"}, QStringLiteral("c2")));
        const TaskHandle<Outcome> one = spawn(page.vm->loadCommentsPage());
        const TaskHandle<Outcome> two = spawn(page.vm->loadCommentsPage());
        page.settle();
        // One of the two requests is the first page from loadFully(), so both callers together
        // sent just one.
        QCOMPARE(page.client.count("getComments"), 2);
        // A single answer completes both tasks, and b is added once.
        page.client.answer(page.pending("getComments"), commentsPage({"b"}));
        page.settle();
        QCOMPARE(waitFor(one), Outcome::completed);
        QCOMPARE(waitFor(two), Outcome::completed);
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b"}));
        QVERIFY(!page.vm->hasCommentsLoadTask());
        QVERIFY(!page.vm->isLoadingComments());
    }

    // With no comments to fetch, the initial load still counts as complete, so a caller waiting
    // for that flag is not left hanging. Asking for a page then gives unavailable, not an error.
    void noTokenIsUnavailableAndSettled()
    {
        Page page;
        page.loadFully(scope(1), watchPage(std::nullopt));
        QCOMPARE(page.client.count("getComments"), 0);
        QVERIFY(page.vm->didCompleteInitialCommentsLoad());
        QCOMPARE(waitFor(spawn(page.vm->loadCommentsPage())), Outcome::unavailable);
    }

    void pagesSkipListedIdsButKeepRepeatsWithinAPage()
    {
        Page page;
        page.loadFully(scope(1), watchPage(), commentsPage({"a", "b"}, QStringLiteral("c2"), QStringLiteral("p1")));
        QSignalSpy inserts(page.vm->commentsModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(page.vm->commentsModel(), &QAbstractItemModel::modelReset);
        spawn(page.vm->loadCommentsPage());
        page.settle();
        // Ids are compared with the list as it was before this page. So b, already listed, is
        // skipped, while both c entries are new to the list and stay.
        page.client.answer(page.pending("getComments"), commentsPage({"b", "c", "c"}));
        page.settle();
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b", "c", "c"}));
        // The whole page goes in as one insertion and without a model reset, so a view on the
        // model keeps its existing rows.
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(resets.size(), 0);
        // A page without params keeps the stored ones; one without a token ends paging.
        QCOMPARE(page.vm->createCommentParams(), std::optional<QString>(QStringLiteral("p1")));
        QVERIFY(!page.vm->hasCommentsContinuation());
    }

    void pageForAReplacedTokenIsCancelled()
    {
        Page page;
        page.loadFully(scope(1), watchPage(), commentsPage({"a"}, QStringLiteral("c2")));
        // The request outlives its cancelled task, as a reply on its way does.
        page.client.endOnCancel = false;
        const TaskHandle<Outcome> more = spawn(page.vm->loadCommentsPage());
        page.settle();
        const qsizetype held = page.pending("getComments");
        // cancel() drops the token and cancels the task; a late answer is dropped.
        page.vm->cancel();
        page.client.answer(held, commentsPage({"z"}));
        page.settle();
        // The answer itself was a success, but it belongs to a token that is gone. The caller gets
        // cancelled, and z never reaches the list.
        QCOMPARE(waitFor(more), Outcome::cancelled);
        QCOMPARE(ids(page.vm->comments()), QStringList({"a"}));
    }

    // The steps of loadFully() are written out here because that helper answers the first comments
    // page and this test needs it to fail. Even then the initial load counts as complete and
    // nothing is left loading.
    void failedPageClearsTheToken()
    {
        Page page;
        LogCapture logs;
        spawn(page.vm->load(scope(1)));
        page.settle();
        page.client.answer(page.pending("getWatchPage"), watchPage());
        page.settle();
        page.client.fail(page.pending("getComments"));
        page.settle();
        QVERIFY(!page.vm->hasCommentsContinuation());
        QVERIFY(page.vm->didCompleteInitialCommentsLoad());
        QVERIFY(!page.vm->isLoadingComments());
        QCOMPARE(logs.matching(QStringLiteral("Failed to load comments")).size(), 1);
    }

    // MARK: - Replies

    void repliesAreFetchedOnceWithoutTheParent()
    {
        Page page;
        page.loadFully();
        YouTubeComment parent = comment("a");
        // Replies are fetched through getComments with this token, so they share the call count
        // with the comment pages.
        parent.repliesContinuation = QStringLiteral("r1");
        spawn(page.vm->loadReplies(parent));
        spawn(page.vm->loadReplies(parent));
        page.settle();
        // One request is the first comments page and one is for the replies; the second call found
        // the first still loading and sent none.
        QCOMPARE(page.client.count("getComments"), 2);
        QVERIFY(page.vm->loadingReplies().contains("a"));
        // The answer also holds the parent a, which must not show up among its own replies.
        page.client.answer(page.pending("getComments"), commentsPage({"a", "r", "s"}));
        page.settle();
        QCOMPARE(ids(page.vm->repliesByComment().value("a")), QStringList({"r", "s"}));
        QVERIFY(page.vm->loadingReplies().isEmpty());
        // The replies are stored now, so a third call is served without a request and the count
        // stays at 2.
        spawn(page.vm->loadReplies(parent));
        page.settle();
        QCOMPARE(page.client.count("getComments"), 2);
    }

    void failedRepliesAreAskedForAgain()
    {
        Page page;
        page.loadFully();
        LogCapture logs;
        YouTubeComment parent = comment("a");
        parent.repliesContinuation = QStringLiteral("r1");
        spawn(page.vm->loadReplies(parent));
        page.settle();
        page.client.fail(page.pending("getComments"));
        page.settle();
        // A failed fetch must leave no entry, not even an empty one, because a stored entry keeps
        // later calls from asking again.
        QVERIFY(!page.vm->repliesByComment().contains("a"));
        QCOMPARE(logs.matching(QStringLiteral("Failed to load replies")).size(), 1);
        spawn(page.vm->loadReplies(parent));
        page.settle();
        // The failed call is no longer open, so an index of zero or more can only be the new
        // request.
        QVERIFY(page.pending("getComments") >= 0);
    }

    // MARK: - Marks

    void marksPickTheirTokenAndMoveBetweenSets_data()
    {
        QTest::addColumn<QString>("before"); // "", "liked" or "disliked"
        QTest::addColumn<bool>("like");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("after");
        QTest::newRow("like") << "" << true << true << "like-a" << "liked";
        QTest::newRow("unlike") << "liked" << true << true << "unlike-a" << "";
        // Moving from disliked to liked takes one request with the like token; no undislike is
        // sent first.
        QTest::newRow("like a disliked one") << "disliked" << true << true << "like-a" << "liked";
        QTest::newRow("dislike a liked one") << "liked" << false << true << "dislike-a" << "disliked";
        QTest::newRow("undislike") << "disliked" << false << true << "undislike-a" << "";
        // After a failure the comment has to be in the set it started from, here disliked, and not
        // in neither.
        QTest::newRow("failed like") << "disliked" << true << false << "like-a" << "disliked";
    }
    void marksPickTheirTokenAndMoveBetweenSets()
    {
        QFETCH(QString, before);
        QFETCH(bool, like);
        QFETCH(bool, succeeds);
        QFETCH(QString, token);
        QFETCH(QString, after);
        Page page;
        page.loadFully();
        // Brings the comment into the row's starting state through the real calls, with a success
        // as the answer, so the sets are filled the way the view model fills them.
        const auto mark = [&](bool asLike) {
            spawn(asLike ? page.vm->likeComment(comment("a")) : page.vm->dislikeComment(comment("a")));
            page.settle();
            page.client.answerVoid(page.pending("performCommentAction"));
            page.settle();
        };
        if (!before.isEmpty())
            mark(before == u"liked");
        spawn(like ? page.vm->likeComment(comment("a")) : page.vm->dislikeComment(comment("a")));
        page.settle();
        const qsizetype call = page.pending("performCommentAction");
        QCOMPARE(page.client.calls[call]->args, QStringList({token}));
        if (succeeds)
            page.client.answerVoid(call);
        else
            page.client.fail(call);
        page.settle();
        QCOMPARE(page.vm->likedComments().contains("a"), after == u"liked");
        QCOMPARE(page.vm->dislikedComments().contains("a"), after == u"disliked");
        // Comment a is row 0 of the list model, whose liked role has to agree with the view
        // model's set after failures as well.
        QCOMPARE(page.vm->commentsModel()->data(page.vm->commentsModel()->index(0), WatchCommentListModel::IsLikedRole)
                     .toBool(),
                 after == u"liked");
    }

    // Without the token for the wanted action there is nothing to send, and the comment must not
    // be shown as liked either.
    void markWithoutItsTokenSendsNothing()
    {
        Page page;
        page.loadFully();
        YouTubeComment bare = comment("a");
        bare.likeAction.reset();
        spawn(page.vm->likeComment(bare));
        page.settle();
        QCOMPARE(page.client.count("performCommentAction"), 0);
        QVERIFY(page.vm->likedComments().isEmpty());
    }

    // MARK: - Posting

    void postIsRefusedWithoutARequest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withParams");
        QTest::addColumn<bool>("whilePosting");
        // Text, params and an open post are each a reason to refuse. The rows vary one at a time,
        // so each refusal has a single cause.
        QTest::newRow("blank") << " \n\t " << true << false;
        QTest::newRow("no params") << "hello" << false << false;
        QTest::newRow("in flight") << "hello" << true << true;
    }
    void postIsRefusedWithoutARequest()
    {
        QFETCH(QString, text);
        QFETCH(bool, withParams);
        QFETCH(bool, whilePosting);
        Page page;
        page.loadFully(scope(1), watchPage(),
                       commentsPage({"a"}, std::nullopt,
                                    withParams ? std::optional<QString>(QStringLiteral("p1")) : std::nullopt));
        // This first post is never answered, which keeps the view model in the posting state for
        // the call under test.
        if (whilePosting) {
            spawn(page.vm->postComment(QStringLiteral("first")));
            page.settle();
        }
        // Counted after the first post, so the expected number is 1 for the row in flight and 0
        // for the others.
        const qsizetype posts = page.client.count("postComment");
        QCOMPARE(waitFor(spawn(page.vm->postComment(text))), false);
        QCOMPARE(page.client.count("postComment"), posts);
    }

    void successfulPostIsTrimmedAndLeavesTheList()
    {
        Page page;
        page.loadFully();
        const TaskHandle<bool> post = spawn(page.vm->postComment(QStringLiteral("  hello \n")));
        page.settle();
        QVERIFY(page.vm->isPostingComment());
        const qsizetype call = page.pending("postComment");
        // The text goes out without its outer white space, together with the params p1 that came
        // with the first comments page.
        QCOMPARE(page.client.calls[call]->args, QStringList({"hello", "p1"}));
        page.client.answerVoid(call);
        page.settle();
        QCOMPARE(waitFor(post), true);
        QVERIFY(!page.vm->isPostingComment());
        // A successful post does not add the comment locally; the list still holds just the
        // fetched ones.
        QCOMPARE(ids(page.vm->comments()), QStringList({"a", "b"}));
    }

    void failedOrStalePostAnswersFalse_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<int>("logLines");
        QTest::newRow("failure") << true << false << 1;
        // The service accepts this post, but the page was cancelled in between. The answer is
        // still false, and as nothing failed there is no log line.
        QTest::newRow("after cancel") << false << true << 0;
    }
    void failedOrStalePostAnswersFalse()
    {
        QFETCH(bool, fails);
        QFETCH(bool, cancelFirst);
        QFETCH(int, logLines);
        Page page;
        page.loadFully();
        LogCapture logs;
        const TaskHandle<bool> post = spawn(page.vm->postComment(QStringLiteral("hello")));
        page.settle();
        if (cancelFirst)
            page.vm->cancel();
        if (fails)
            page.client.fail(page.pending("postComment"));
        else
            page.client.answerVoid(page.pending("postComment"));
        page.settle();
        QCOMPARE(waitFor(post), false);
        QCOMPARE(logs.matching(QStringLiteral("Failed to post comment")).size(), logLines);
    }

    // MARK: - Subscription

    void subscriptionFlipsAtOnceAndRollsBackOnFailure_data()
    {
        // `expected` is the subscribed state at the end. The page starts as subscribed and the
        // toggle sets it to false, so true means the failure was rolled back.
        QTest::addColumn<bool>("cancelFirst");
        QTest::addColumn<bool>("expected");
        QTest::newRow("failure rolls back") << false << true;
        QTest::newRow("after cancel nothing") << true << false;
    }
    void subscriptionFlipsAtOnceAndRollsBackOnFailure()
    {
        QFETCH(bool, cancelFirst);
        QFETCH(bool, expected);
        Page page;
        page.loadFully();
        QVERIFY(page.vm->isSubscribed());
        LogCapture logs;
        spawn(page.vm->toggleSubscribed());
        page.settle();
        // The request is still open here, so the flag has flipped before any answer.
        QVERIFY(!page.vm->isSubscribed());
        const qsizetype call = page.pending("setSubscribed");
        // The request carries the new state, not the old one: false, for an unsubscribe.
        QCOMPARE(page.client.calls[call]->args, QStringList({"UC1", "false"}));
        if (cancelFirst)
            page.vm->cancel();
        // After cancel() the late failure must change nothing: the flag stays false, and no line
        // is logged.
        page.client.fail(call);
        page.settle();
        QCOMPARE(page.vm->isSubscribed(), expected);
        QCOMPARE(logs.matching(QStringLiteral("Failed to change subscription")).size(), cancelFirst ? 0 : 1);
    }

    void subscriptionWithoutChannelDoesNothing()
    {
        Page page;
        // Leaving out the comments token as well keeps the load to one request; only the missing
        // channel matters here.
        YouTubeWatchPage bare = watchPage(std::nullopt);
        bare.data.channel.reset();
        page.loadFully(scope(1), bare);
        spawn(page.vm->toggleSubscribed());
        page.settle();
        QCOMPARE(page.client.count("setSubscribed"), 0);
    }

    // MARK: - Lifetime

    void pageDestroyedWithEveryRequestOpen()
    {
        Page page;
        page.loadFully(scope(1), watchPage(QStringLiteral("c1"), true));
        YouTubeComment parent = comment("a");
        parent.repliesContinuation = QStringLiteral("r1");
        spawn(page.vm->loadCommentsPage());
        spawn(page.vm->loadReplies(parent));
        spawn(page.vm->likeComment(comment("a")));
        spawn(page.vm->postComment(QStringLiteral("hello")));
        spawn(page.vm->toggleSubscribed());
        // The load for a changed scope comes last, so the reset runs while the other requests are
        // still open.
        spawn(page.vm->load(scope(2)));
        page.settle();
        QVERIFY(page.client.pending().size() >= 5);

        LogCapture logs;
        // Only the view model goes away; the client and the clock live on and can still deliver
        // answers to it.
        page.vm.reset();
        page.settle();
        // Every recorded call is failed, including those answered during the load, so a task that
        // still reached for the destroyed view model would run now.
        for (qsizetype i = 0; i < page.client.calls.size(); ++i)
            page.client.fail(i);
        page.settle();
        QVERIFY(page.client.pending().isEmpty());
        // The view model's failure messages checked in the other tests begin with "Failed", so an
        // empty result means that no late answer was reported as an error.
        QCOMPARE(logs.matching(QStringLiteral("Failed")), QStringList());
    }
};

// This main runs on a QCoreApplication, so the tests need no display. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestYouTubeWatchViewModel)
#include "tst_youtubewatchviewmodel.moc"
