/*
 * Checks the like button's model against a real like status store whose client is scripted and
 * whose time is manual. A test sets a status in the store or on the song, acts on the model by
 * hover or click, and then reads the model, the store's events and the calls that reached the
 * client. Statuses belong to an account scope, so several tests switch the active account to see
 * which scope a rating or a redraw follows. Posted events must be pumped and the clock advanced
 * before the client's calls are worth checking.
 */
#include "support/ScriptedMusicClient.h"

#include "ItemMenuFakes.h"
#include "async/ManualClock.h"
#include "likes/LikeButtonModel.h"
#include "platform/diagnostics/HapticService.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace likebutton_test {

// Without a status the song has no opinion of its own, so the button depends entirely on the
// store.
Song makeSong(const QString &videoId, std::optional<LikeStatus> status = {})
{
    Song song;
    song.id = videoId;
    song.videoId = videoId;
    song.title = QStringLiteral("Title of ") + videoId;
    song.likeStatus = status;
    return song;
}

// Delivers posted events without running an event loop. It makes several passes so that work which
// posts further work also gets its turn.
void pump()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::sendPostedEvents();
}

// A like store with a scripted client on a manual clock, scope "A" active.
struct Fixture
{
    // The store is declared last and so destroyed first, while the client it points to is still
    // there.
    ManualClock clock;
    ScriptedMusicClient client{clock};
    SongLikeStatusManager likes;

    Fixture()
    {
        likes.setClient(&client);
        likes.setActiveAccountID(QStringLiteral("A"));
    }
    // The body runs before any member is destroyed, so work still waiting on the clock can finish
    // while the client and store exist. Models declared after the fixture in a test are already
    // gone by then.
    ~Fixture()
    {
        clock.advance(10s);
        pump();
    }
};

} // namespace
using namespace likebutton_test;

class TestLikeButton : public QObject
{
    Q_OBJECT

private slots:
    // The button is invisible only when the song is neither liked nor hovered. The name tells what
    // a click would do, so a liked song reads "Unlike".
    void opacityTable_data()
    {
        QTest::addColumn<bool>("liked");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("name");

        QTest::newRow("liked, not hovered") << true << false << 1.0 << "hand.thumbsup.fill" << "Unlike";
        QTest::newRow("liked, hovered") << true << true << 1.0 << "hand.thumbsup.fill" << "Unlike";
        QTest::newRow("not liked, hovered") << false << true << 1.0 << "hand.thumbsup" << "Like";
        QTest::newRow("not liked, not hovered") << false << false << 0.0 << "hand.thumbsup" << "Like";
    }
    void opacityTable()
    {
        QFETCH(bool, liked);
        QFETCH(bool, hovered);
        QFETCH(qreal, opacity);
        QFETCH(QString, symbol);
        QFETCH(QString, name);

        Fixture f;
        // The store's word counts over the song's own status.
        f.likes.setStatus(liked ? LikeStatus::like : LikeStatus::indifferent, QStringLiteral("v1"));
        // The song is given the opposite of the store's status. In a liked row the store says like
        // and the song says indifferent, so a model that read the song first would fail.
        LikeButtonModel model(makeSong(QStringLiteral("v1"), liked ? LikeStatus::indifferent : LikeStatus::like),
                              &f.likes);
        model.setRowHovered(hovered);
        QCOMPARE(model.liked(), liked);
        QCOMPARE(model.opacity(), opacity);
        QCOMPARE(model.symbolName(), symbol);
        QCOMPARE(model.actionName(), name);
    }

    // Without a status in the store the song's own one is shown.
    void songStatusWithoutStoreEntry()
    {
        Fixture f;
        LikeButtonModel model(makeSong(QStringLiteral("v1"), LikeStatus::like), &f.likes);
        QVERIFY(model.liked());
        QCOMPARE(model.opacity(), 1.0);
    }

    void clickRatesWhatWasShown_data()
    {
        QTest::addColumn<bool>("shownLiked");
        QTest::addColumn<bool>("switchesAfterClick");
        QTest::addColumn<LikeStatus>("sent");
        QTest::newRow("shown liked: unlike, never dislike") << true << false << LikeStatus::indifferent;
        QTest::newRow("shown not liked: like") << false << false << LikeStatus::like;
        // This row ends at the early return in the test, so its sent value is not compared.
        QTest::newRow("account switched after the click") << true << true << LikeStatus::indifferent;
    }
    void clickRatesWhatWasShown()
    {
        QFETCH(bool, shownLiked);
        QFETCH(bool, switchesAfterClick);
        QFETCH(LikeStatus, sent);

        Fixture f;
        // With no source set, feedback counts as disabled, which produces the debug message
        // expected below.
        HapticService::setFeedbackEnabledSource({});
        f.likes.setStatus(shownLiked ? LikeStatus::like : LikeStatus::indifferent, QStringLiteral("v1"));
        LikeButtonModel model(makeSong(QStringLiteral("v1")), &f.likes);
        QList<LikeStatusEventBatch> batches;
        // Using the model as context ends the connection when the model is destroyed. The lambda
        // refers to a local list, and the fixture's destructor still drives the store after that
        // list is gone.
        connect(&f.likes, &SongLikeStatusManager::lastLikeEventBatchChanged, &model,
                [&] { batches.append(*f.likes.lastLikeEventBatch()); });

        // This has to come before the click, and the test fails if the message never arrives.
        QTest::ignoreMessage(QtDebugMsg, "Haptic feedback disabled, skipping success");
        model.click();
        // The switch happens before pump(), so anything the click has posted is delivered with B
        // already active.
        if (switchesAfterClick)
            f.likes.setActiveAccountID(QStringLiteral("B"));
        pump();
        // The rating is for the account active at the click, whatever comes
        // after: B is never rated; A's rating, no longer for the active
        // scope, never reaches the service.
        QVERIFY(!f.likes.status(QStringLiteral("v1"), QStringLiteral("B")));
        // Moving the clock gives a delayed request its chance to go out. Without it, an empty call
        // list would prove nothing.
        f.clock.advance(1s);
        pump();
        if (switchesAfterClick) {
            QVERIFY(f.client.calls.isEmpty());
            for (const LikeStatusEventBatch &batch : std::as_const(batches))
                QCOMPARE(batch.accountID, QStringLiteral("A"));
            return;
        }
        QVERIFY(!batches.isEmpty());
        QCOMPARE(batches.first().accountID, QStringLiteral("A"));
        QCOMPARE(batches.first().events.first().status, sent);
        // The button shows the flipped state: a song shown as liked sends indifferent and then
        // reads as not liked.
        QCOMPARE(model.liked(), !shownLiked);
        QCOMPARE(f.client.calls.size(), 1);
        QCOMPARE(f.client.calls[0].videoId, QStringLiteral("v1"));
        QCOMPARE(f.client.calls[0].rating, sent);
    }

    // With actions off, a click must leave no trace: neither a status for the song nor an event in
    // the store.
    void noActionsNoRating()
    {
        Fixture f;
        LikeButtonModel model(makeSong(QStringLiteral("v1")), &f.likes);
        model.setAllowsActions(false);
        model.click();
        pump();
        QVERIFY(!f.likes.status(QStringLiteral("v1")));
        QVERIFY(!f.likes.lastLikeEvent());
    }

    // A rating made elsewhere and a scope switch both redraw.
    void followsTheStore()
    {
        Fixture f;
        LikeButtonModel model(makeSong(QStringLiteral("v1")), &f.likes);
        QSignalSpy liked(&model, &LikeButtonModel::likedChanged);
        QSignalSpy opacity(&model, &LikeButtonModel::opacityChanged);
        QVERIFY(f.likes.setStatus(LikeStatus::like, QStringLiteral("v1")));
        QVERIFY(model.liked());
        QCOMPARE(liked.count(), 1);
        QCOMPARE(opacity.count(), 1);
        // Scope B has no entry for v1 and the song has no status of its own, so the button falls
        // back to not liked, which is the second change.
        f.likes.setActiveAccountID(QStringLiteral("B"));
        QVERIFY(!model.liked());
        QCOMPARE(liked.count(), 2);
        // Hover while liked changes nothing visible.
        f.likes.setActiveAccountID(QStringLiteral("A"));
        // Returning to A makes the button opaque again, so earlier signals are cleared first.
        // Hovering then keeps opacity at 1.0 and must emit nothing.
        opacity.clear();
        model.setRowHovered(true);
        QCOMPARE(opacity.count(), 0);
    }

    // Without a store there is nothing to rate or follow, so create() gives null both for an
    // environment lacking one and for no environment.
    void createNeedsTheEnvironmentsStore()
    {
        Fixture f;
        FakeEnvironment without(f.clock);
        QVERIFY(!LikeButtonModel::create(makeSong(QStringLiteral("v1")), &without, true));
        QVERIFY(!LikeButtonModel::create(makeSong(QStringLiteral("v1")), nullptr, true));

        // Adds just a store to the fake environment. The pointer is borrowed from the fixture, not
        // owned.
        struct WithStore : FakeEnvironment
        {
            using FakeEnvironment::FakeEnvironment;
            SongLikeStatusManager *store = nullptr;
            SongLikeStatusManager *likeStatusManager() const override { return store; }
        } with(f.clock);
        with.store = &f.likes;
        // The caller owns the created model. The last argument becomes allowsActions, and a button
        // that may not act must still follow the store, as the final checks show.
        std::unique_ptr<LikeButtonModel> model(LikeButtonModel::create(makeSong(QStringLiteral("v1")), &with, false));
        QVERIFY(model);
        QVERIFY(!model->allowsActions());
        QVERIFY(f.likes.setStatus(LikeStatus::like, QStringLiteral("v1")));
        QVERIFY(model->liked());
    }
};

QTEST_GUILESS_MAIN(TestLikeButton)
#include "tst_likebutton.moc"
