// The song and playlist actions on fakes: ratings keep the account they were
// chosen in, playlist creation and deletion through a scripted alert
// presenter on a manual clock.

#include "../library/FakeLibraryClient.h"
#include "support/LogCapture.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "async/WaiterList.h"
#include "services/actions/SongActionsHelper.h"
#include "services/api/APICache.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"
#include "services/likes/SongLikeStatusManager.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using Failure = SongActionsHelper::PlaylistCreationFailure;

namespace songactions_test {

// Records every alert and answers each when the test says so.
class ScriptedPresenter : public DialogPresenter
{
public:
    // Runs parallel to `answers`: present() appends to both without suspending in between, so
    // index n names the same dialog in either list.
    QList<Alert> alerts;
    // An empty optional marks an alert still waiting for its answer. The slot is shared between
    // this list and the suspended present(), so it stays in place when the list grows.
    QList<std::shared_ptr<std::optional<AlertAnswer>>> answers;
    WaiterList waiters;

    // Suspends its caller until answer() fills the slot made here. The alert is recorded before
    // the first wait, so a test can inspect it while the dialog is still open.
    Task<AlertAnswer> present(Alert alert) override
    {
        alerts.append(alert);
        auto slot = std::make_shared<std::optional<AlertAnswer>>();
        answers.append(slot);
        // One wake-up reaches every waiting alert, including those not yet answered, so each
        // checks its own slot again and goes back to waiting while that is empty.
        while (!*slot)
            co_await waiters.wait();
        co_return **slot;
    }
    // `button` is an index into the alert's `buttons`: for {"Create", "Cancel"} 0 creates and 1
    // cancels. `index` must name an alert that has already been presented.
    void answer(qsizetype index, int button, const QString &text = {})
    {
        *answers[index] = AlertAnswer{button, text};
        // Comes after the slot is filled; a waiter woken earlier would find it empty and wait
        // again.
        waiters.resumeAll();
    }
};

// Everything a playlist flow touches, wired to one manual clock. The flows reach it through the
// environment the constructor installs, and the destructor brings them to an end before any member
// goes.
struct Fixture
{
    // Declared first because client, cache and actions are built on it. Members are destroyed in
    // reverse order, so the clock outlives them.
    ManualClock clock;
    FakeLibraryClient client{clock};
    APICache cache{clock};
    LibraryMutationBroadcaster broadcaster;
    LibraryMutationActions actions{broadcaster, cache, clock};
    ScriptedPresenter presenter;
    // Read through a lambda each time the flow asks, so a test can flip it halfway through to play
    // an account switch.
    bool valid = true;
    MusicAccountMutationOwner owner{QStringLiteral("A"), 1};
    // A list rather than a single value, so that a flow reporting twice would show.
    QList<SongActionsHelper::PlaylistCreationResult> results;
    int willCreateAsked = 0;
    bool willCreateAnswer = true;

    // The environment is set through a static call and holds pointers into this fixture, so two
    // fixtures must not be alive at once.
    Fixture()
    {
        SongActionsHelper::setEnvironment({&actions, &broadcaster, &presenter, &clock});
    }
    // Flows still waiting end here, while everything they touch is alive.
    ~Fixture()
    {
        // The size is read again on each round, so an alert added while the loop runs is answered
        // too. Button -1 matches no button of any alert.
        for (qsizetype i = 0; i < presenter.answers.size(); ++i) {
            if (!*presenter.answers[i])
                presenter.answer(i, -1);
        }
        // `held` and `calls` are separate lists of the fake: createPlaylist waits in the first,
        // the library calls in the second. Both have to be released for the flows to end.
        for (qsizetype i = 0; i < client.held.size(); ++i)
            client.cancel(i);
        for (qsizetype i = 0; i < client.calls.size(); ++i)
            client.finish(i, std::make_exception_ptr(CancellationError()));
        // Several rounds, because a flow woken in one may start another wait that a later one has
        // to end.
        for (int round = 0; round < 5; ++round)
            clock.advance(std::chrono::seconds(1));
        // Comes last, since flows that are still winding down may use the environment. Afterwards
        // it no longer points into this fixture.
        SongActionsHelper::setEnvironment({});
    }
    // Runs what is ready without letting time pass, so a timed wait such as the 500 ms pause after
    // creation stays pending until a test advances the clock itself.
    void settle() { clock.advance(0ms); }

    // Starts the dialog flow with callbacks that record into this fixture. They capture `this`, so
    // the flow must not outlive it, which the destructor sees to.
    TaskHandle<void> create(QStringList videoIds = {})
    {
        SongActionsHelper::PlaylistCreationRequest request;
        request.client = &client;
        request.videoIds = videoIds;
        request.thumbnailURL = QUrl(QStringLiteral("https://i.example/art.jpg"));
        request.isValid = [this] { return valid; };
        return SongActionsHelper::presentCreatePlaylistDialog(
            QStringLiteral("Say why"), request,
            [this] {
                // Counted even when the answer is a refusal, so a test can tell "asked and
                // refused" from "never asked".
                ++willCreateAsked;
                return willCreateAnswer;
            },
            [this](SongActionsHelper::PlaylistCreationResult result) { results.append(result); });
    }
    // Index into `client.held`, or -1 while no creation has reached the client. Tests that expect
    // no request compare against -1; the others use the result as an index.
    qsizetype createCall() const
    {
        for (qsizetype i = 0; i < client.held.size(); ++i) {
            if (client.held[i]->name == u"createPlaylist")
                return i;
        }
        return -1;
    }
    // Empty for no result, for a created playlist and for more than one result. A value therefore
    // also shows that the flow reported exactly once.
    std::optional<Failure> failure() const
    {
        if (results.size() != 1)
            return std::nullopt;
        if (const auto *f = std::get_if<Failure>(&results.first()))
            return *f;
        return std::nullopt;
    }
};

Playlist playlist(const QString &id, const QString &title)
{
    Playlist p;
    p.id = id;
    p.title = title;
    p.canDelete = true;
    return p;
}

} // namespace
using namespace songactions_test;

// The playlist tests share one rhythm: start a flow, settle so that its alert appears, answer,
// settle again, then let the fake client reply. Nothing moves between those steps, so state can be
// changed at an exact point of the flow.
class TestSongActions : public QObject
{
    Q_OBJECT

private slots:
    // The active account changes after likeSong() but before the clock first advances. A rating
    // that looked up the account late would raise B's revision instead of A's.
    void likeKeepsTheAccountItWasChosenIn()
    {
        ManualClock clock;
        ScriptedMusicClient client(clock);
        SongLikeStatusManager manager;
        manager.setClient(&client);
        manager.setActiveAccountID(QStringLiteral("A"));
        Song song;
        song.videoId = QStringLiteral("vid1");
        song.title = QStringLiteral("Song A");
        SongActionsHelper::likeSong(song, manager);
        manager.setActiveAccountID(QStringLiteral("B"));
        clock.advance(0ms);
        clock.advance(1s);
        // Rated in A's scope (the manager then settles it by its own rules
        // for a scope that is no longer active); B's was never touched.
        QCOMPARE(manager.ratingRevision(QStringLiteral("vid1"), QStringLiteral("A")), quint64(1));
        QCOMPARE(manager.ratingRevision(QStringLiteral("vid1"), QStringLiteral("B")), quint64(0));
    }

    // The rows stop the flow at successive points: at the button, at the name check, at
    // onWillCreate, and finally with the request sent.
    void creationDialogAnswers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("willCreate");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("createCalled");
        QTest::addColumn<QString>("failure"); // the message; "" none
        QTest::newRow("Cancel") << 1 << "Mix" << true << 0 << false << QString();
        // Blank after trimming. `asked` is 0 although onWillCreate would agree, so the name is
        // checked before the callback runs.
        QTest::newRow("blank name") << 0 << " \n\t " << true << 0 << false << "Playlist Name Required";
        // Refusing is silent: the callback is asked once, no request goes out and no failure is
        // reported.
        QTest::newRow("onWillCreate refuses") << 0 << "Mix" << false << 1 << false << QString();
        QTest::newRow("created") << 0 << "Mix" << true << 1 << true << QString();
    }
    void creationDialogAnswers()
    {
        QFETCH(int, button);
        QFETCH(QString, name);
        QFETCH(bool, willCreate);
        QFETCH(int, asked);
        QFETCH(bool, createCalled);
        QFETCH(QString, failure);
        Fixture f;
        f.willCreateAnswer = willCreate;
        auto flow = f.create();
        f.settle();
        QCOMPARE(f.presenter.alerts.size(), 1);
        // A reference into the presenter's list, used up only before the dialog is answered, since
        // a further alert could move the elements.
        const Alert &alert = f.presenter.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Create Playlist"));
        QCOMPARE(alert.text, QStringLiteral("Say why"));
        QCOMPARE(alert.buttons, (QStringList{"Create", "Cancel"}));
        QCOMPARE(alert.fieldPlaceholder, std::optional(QStringLiteral("Playlist name")));
        QCOMPARE(alert.fieldSize, QSize(280, 24));
        f.presenter.answer(0, button, name);
        f.settle();
        QCOMPARE(f.willCreateAsked, asked);
        QCOMPARE(f.createCall() >= 0, createCalled);
        if (failure.isEmpty()) {
            // Cancelling and refusing report nothing at all. In the "created" row the request is
            // still held unanswered, so no result is due yet.
            QVERIFY(f.results.isEmpty());
        } else {
            QCOMPARE(f.failure()->message, failure);
            QCOMPARE(f.failure()->recoverySuggestion(), QStringLiteral("Enter a name for the playlist and try again."));
        }
    }

    void creationBuildsTheTrimmedPlaylist_data()
    {
        QTest::addColumn<QStringList>("videoIds");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("three songs") << QStringList{"v1", "v2", "v3"};
    }
    // Follows a creation to its end. The name "  Road Trip \n" must arrive as "Road Trip" both in
    // the request and in the reported playlist.
    void creationBuildsTheTrimmedPlaylist()
    {
        QFETCH(QStringList, videoIds);
        Fixture f;
        auto flow = f.create(videoIds);
        f.settle();
        f.presenter.answer(0, 0, QStringLiteral("  Road Trip \n"));
        f.settle();
        // Title, privacy, then the songs in order: the second row gives {"Road Trip", "PRIVATE",
        // "v1", "v2", "v3"}.
        QCOMPARE(f.client.held[f.createCall()]->args, QStringList({"Road Trip", "PRIVATE"}) + videoIds);
        f.client.answer(f.createCall(), QStringLiteral("PLnew"));
        f.settle();
        // The flow pauses after the server's answer before it reports, and settle() alone does not
        // get it past that.
        f.clock.advance(500ms);
        f.settle();
        QVERIFY(flow.isFinished());
        QCOMPARE(f.results.size(), 1);
        const Playlist created = std::get<Playlist>(f.results.first());
        QCOMPARE(created.id, QStringLiteral("PLnew"));
        QCOMPARE(created.title, QStringLiteral("Road Trip"));
        // The empty row expects a count of 0, not a missing count.
        QCOMPARE(created.trackCount, std::optional<qint64>(videoIds.size()));
        QCOMPARE(created.thumbnailURL, std::optional(QUrl(QStringLiteral("https://i.example/art.jpg"))));
        QVERIFY(created.canDelete && !created.author && !created.description && !created.libraryTargetId);
    }

    // The account changes after the server has created the playlist but before the pause ends, so
    // validity has to be checked again once the flow wakes.
    void creationTurnsInvalidDuringThePause()
    {
        Fixture f;
        // Listens on the fixture's broadcaster, the one the mutation actions publish to, which is
        // how the new playlist gets into its list.
        LibraryViewModel library(f.client, &f.broadcaster);
        auto flow = f.create({QStringLiteral("v1")});
        f.settle();
        f.presenter.answer(0, 0, QStringLiteral("Mix"));
        f.settle();
        f.client.answer(f.createCall(), QStringLiteral("PLnew"));
        f.settle();
        // The optimistic entry shows during the pause, and goes with it.
        QVERIFY(library.libraryPlaylistIds().contains(QStringLiteral("PLnew")));
        f.valid = false;
        f.clock.advance(500ms);
        f.settle();
        QVERIFY(!library.libraryPlaylistIds().contains(QStringLiteral("PLnew")));
        QCOMPARE(f.failure()->recoverySuggestion(), QStringLiteral("Try again after switching accounts."));
        QCOMPARE(f.failure()->message, QStringLiteral("Unable to Create Playlist"));
    }

    // Goes one step further than the test above: the account is still valid when the pause ends
    // and changes while the library refresh is in flight.
    void creationReconcileRefused()
    {
        Fixture f;
        LibraryViewModel library(f.client, &f.broadcaster);
        auto flow = f.create();
        f.settle();
        f.presenter.answer(0, 0, QStringLiteral("Mix"));
        f.settle();
        f.client.answer(f.createCall(), QStringLiteral("PLnew"));
        f.settle();
        f.clock.advance(500ms);
        f.settle();
        // The library refresh of the reconciliation is running; the account
        // moves on before it answers.
        QVERIFY(!f.client.calls.isEmpty());
        f.valid = false;
        f.client.autoFinish = true;
        // The size is read on each round, so calls added while earlier ones finish are finished as
        // well.
        for (qsizetype i = 0; i < f.client.calls.size(); ++i)
            f.client.finish(i);
        f.settle();
        f.clock.advance(1s);
        QVERIFY(flow.isFinished());
        QVERIFY(!library.libraryPlaylistIds().contains(QStringLiteral("PLnew")));
        QCOMPARE(f.failure()->recoverySuggestion(), QStringLiteral("Try again after switching accounts."));
    }

    // Starts the flow directly rather than through create(), because the result callback has to
    // look at the log at the moment it runs.
    void creationNetworkErrorReportsBeforeLogging()
    {
        Fixture f;
        LogCapture log;
        QStringList order;
        auto flow = SongActionsHelper::presentCreatePlaylistDialog(
            QStringLiteral("Say why"),
            SongActionsHelper::PlaylistCreationRequest{&f.client, {}, std::nullopt, [] { return true; }},
            [] { return true; },
            [&](SongActionsHelper::PlaylistCreationResult result) {
                order << (log.contains(QStringLiteral("Failed to create playlist")) ? "logged" : "not logged");
                f.results.append(result);
            });
        f.settle();
        f.presenter.answer(0, 0, QStringLiteral("Mix"));
        f.settle();
        // Qualified to reach the base class's version, as createCall() gives an index into `held`.
        // The deletion test uses the plain name for its library call.
        f.client.ScriptedMusicClient::fail(f.createCall(), QStringLiteral("offline"));
        f.settle();
        // A single entry also shows that the callback ran once.
        QCOMPARE(order, QStringList{"not logged"});
        QVERIFY(log.contains(QStringLiteral("Failed to create playlist: offline")));
        QCOMPARE(f.failure()->recoverySuggestion(), QStringLiteral("Check your connection and try again."));
    }

    // The dialog still opens for an invalid request; the refusal comes after the answer and before
    // anything is sent.
    void creationRefusedWhenAlreadyInvalid()
    {
        Fixture f;
        f.valid = false;
        auto flow = f.create();
        f.settle();
        f.presenter.answer(0, 0, QStringLiteral("Mix"));
        f.settle();
        QCOMPARE(f.createCall(), -1);
        QCOMPARE(f.failure()->recoverySuggestion(), QStringLiteral("Try again after switching accounts."));
    }

    // `alerts` counts the confirmation itself, so only the refused row has 2: the confirmation and
    // the error. A cancelled deletion ends without a second alert.
    void deletion_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("ownerChangesBehindDialog");
        QTest::addColumn<QString>("outcome"); // "refused", "cancelled", "done", ""
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("alerts");
        QTest::newRow("cancel") << 1 << false << QString() << false << 1;
        QTest::newRow("owner changed behind the dialog") << 0 << true << QString() << false << 1;
        QTest::newRow("deleted") << 0 << false << "done" << true << 1;
        QTest::newRow("refused") << 0 << false << "refused" << true << 2;
        QTest::newRow("cancelled") << 0 << false << "cancelled" << true << 1;
    }
    // The owner is passed as a callback, so the flow can compare the one it started with against
    // the one in force when the button is pressed.
    void deletion()
    {
        QFETCH(int, button);
        QFETCH(bool, ownerChangesBehindDialog);
        QFETCH(QString, outcome);
        QFETCH(bool, confirmed);
        QFETCH(int, alerts);
        Fixture f;
        int confirms = 0;
        auto flow = SongActionsHelper::confirmDeletePlaylist(
            playlist(QStringLiteral("PLroad"), QStringLiteral("Road Trip")), f.client, nullptr,
            [&f] { return f.owner; }, [&confirms] { ++confirms; });
        f.settle();
        const Alert &alert = f.presenter.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Delete \u201CRoad Trip\u201D?"));
        QCOMPARE(alert.text, QStringLiteral("This permanently deletes the playlist from YouTube Music. You can only "
                                            "delete playlists you created."));
        QCOMPARE(alert.buttons, (QStringList{"Delete Playlist", "Cancel"}));
        QVERIFY(alert.style == Alert::Style::warning);
        if (ownerChangesBehindDialog)
            f.owner = MusicAccountMutationOwner{QStringLiteral("B"), 2};
        // In the owner row this presses "Delete Playlist", yet neither the confirm callback nor
        // the request may follow.
        f.presenter.answer(0, button);
        f.settle();
        QCOMPARE(confirms, confirmed ? 1 : 0);
        QCOMPARE(f.client.count(QStringLiteral("deletePlaylist")), confirmed ? 1 : 0);
        if (outcome == u"refused")
            f.client.fail(0, QStringLiteral("Not yours"));
        else if (outcome == u"cancelled")
            f.client.finish(0, std::make_exception_ptr(CancellationError()));
        else if (outcome == u"done")
            f.client.finish(0);
        f.settle();
        f.clock.advance(1s);
        QCOMPARE(f.presenter.alerts.size(), alerts);
        if (alerts == 2) {
            const Alert &failure = f.presenter.alerts.last();
            QCOMPARE(failure.title, QStringLiteral("Unable to Delete Playlist"));
            // The server's own message follows the fixed advice after a blank line.
            QCOMPARE(failure.text,
                     QStringLiteral("Make sure this is a playlist you created, then try again.\n\nNot yours"));
            QCOMPARE(failure.buttons, QStringList{"OK"});
        }
    }

    // The exception's message becomes the title and its recovery suggestion the text, so the
    // creation wording appears here although no playlist was being created.
    void libraryUpdateErrorAlert()
    {
        Fixture f;
        SongActionsHelper::presentLibraryUpdateError(std::make_exception_ptr(Failure::connection()));
        f.settle();
        QCOMPARE(f.presenter.alerts.size(), 1);
        QCOMPARE(f.presenter.alerts.first().title, QStringLiteral("Unable to Create Playlist"));
        QCOMPARE(f.presenter.alerts.first().text, QStringLiteral("Check your connection and try again."));
        QCOMPARE(f.presenter.alerts.first().buttons, QStringList{"OK"});
    }
};

// Needs no GUI application, since the alerts go to the scripted presenter and no window is opened.
QTEST_GUILESS_MAIN(TestSongActions)
#include "tst_songactions.moc"
