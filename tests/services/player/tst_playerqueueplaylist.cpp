// Saving the queue as a playlist: the order of its refusals, the optimistic
// entry in every library view, its withdrawal when the write stops belonging
// to its account, and the playlist it returns.

#include "PlayerTestSupport.h"
#include "TrackStateFakes.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/api/YTMusicError.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace queueplaylisttest {

// Records what it was asked to create; answers at once with "PLnew".
class CreatingClient final : public ScriptedMusicClient
{
public:
    using ScriptedMusicClient::ScriptedMusicClient;

    // The fields are copies of the arguments, so a test can still compare them after the save has
    // finished and its coroutine frame is gone.
    struct Create
    {
        QString title;
        std::optional<QString> description;
        PlaylistPrivacyStatus privacy;
        QStringList videoIds;
    };
    QList<Create> creates;
    // Thrown once the request has been recorded, which is why the "client fails" row still counts
    // one creation. Left empty, the client answers normally.
    std::optional<YTMusicError> failure;
    // Runs while the request is with the service.
    std::function<void()> duringCreate;

    // The order matters: record, run the hook, then fail or answer. A session change made by the
    // hook therefore lands after the service has the request but before the player sees the id, so
    // a creation can be counted even though the save ends cancelled.
    Task<QString> createPlaylist(QString title, std::optional<QString> description,
                                 PlaylistPrivacyStatus privacy, QStringList videoIds) override
    {
        creates.append(Create{title, description, privacy, videoIds});
        if (duringCreate)
            duringCreate();
        if (failure)
            throw *failure;
        co_return QStringLiteral("PLnew");
    }
};

// Library views and write machinery writing one shared log.
struct FakeLibrary final : QueuePlaylistLibrary
{
    // Writes to the library's log instead of one of its own, so a test can check the order of
    // calls across both views and the reconciliation with a single list comparison.
    struct View final : QueuePlaylistLibraryView
    {
        FakeLibrary *library = nullptr;
        QString name;
        void markNeedsReloadOnActivation() override { library->log.append(name + QStringLiteral(".mark")); }
        void addToLibrary(const Playlist &playlist) override
        {
            library->log.append(QStringLiteral("%1.add(%2)").arg(name, playlist.id));
            // Each view overwrites this, so it ends up holding the time of the last insertion.
            library->addedAt = library->clock.now();
        }
        void discardOptimisticPlaylist(const QString &id) override
        {
            library->log.append(QStringLiteral("%1.discard(%2)").arg(name, id));
        }
    };

    explicit FakeLibrary(Clock &c) : clock(c)
    {
        // Two views, so the expected logs show that the player visits each of them and in which
        // order. They keep a raw pointer back to this object, which must therefore stay where it
        // was constructed.
        for (const char *name : {"v1", "v2"}) {
            auto view = std::make_unique<View>();
            view->library = this;
            view->name = QString::fromLatin1(name);
            views.push_back(std::move(view));
        }
    }

    Clock &clock;
    std::vector<std::unique_ptr<View>> views;
    QStringList log;
    bool refuses = false;
    bool reconciles = true;
    // Takes precedence over `reconciles`: the throw comes before the answer is returned.
    bool reconcileThrows = false;
    std::function<void()> duringReconcile;
    Instant addedAt{};
    Instant reconciledAt{};

    // A refusal is thrown before `write` is started, so the client is never asked to create
    // anything. Otherwise the write is awaited here, and whatever it throws passes through to the
    // caller.
    Task<void> withAccountBoundaryTracking(std::function<Task<void>()> write) override
    {
        if (refuses)
            throw CancellationError();
        co_await write();
    }
    void invalidateResponseCaches() override { log.append(QStringLiteral("invalidate")); }
    // The pointers are borrowed. `views` keeps ownership and has to outlive their use by the
    // player.
    QList<QueuePlaylistLibraryView *> activeLibraryViewModels() const override
    {
        QList<QueuePlaylistLibraryView *> result;
        for (const auto &view : views)
            result.append(view.get());
        return result;
    }
    // The hook runs before `whileValid` is asked, so a session change made in it is logged as
    // "invalid". The log line is written before the possible throw, so an interrupted
    // reconciliation still leaves its trace.
    Task<bool> reconcileCreatedPlaylist(Playlist playlist, std::function<bool()> whileValid) override
    {
        reconciledAt = clock.now();
        if (duringReconcile)
            duringReconcile();
        log.append(QStringLiteral("reconcile(%1,%2)").arg(playlist.id, whileValid() ? "valid" : "invalid"));
        if (reconcileThrows)
            throw CancellationError();
        co_return reconciles;
    }
};

// Declaration order is part of the setup. The clock comes before the client, library and player
// that are given it, and the player comes after the client, ratings and library whose addresses it
// receives, so it is destroyed before them.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    CreatingClient client{clock};
    FakeRatings ratings;
    FakeLibrary library{clock};
    TestPlayerService player{*prefs.settings, web, clock};
    LogCapture log;

    Rig()
    {
        player.setYTMusicClient(&client);
        player.setSongLikeStatusManager(&ratings);
        player.setQueuePlaylistLibrary(&library);
    }
    // The owner is read at the moment of the call. A session or account change made afterwards
    // leaves the running save with an owner that no longer matches the player.
    TaskHandle<Playlist> save(const QString &title, const QList<Song> &songs)
    {
        return spawn(player.saveQueueAsPlaylist(title, songs, player.currentAccountMutationOwner()));
    }
    // Runs the save up to its wait before the reconciliation.
    void untilWaiting(const TaskHandle<Playlist> &handle)
    {
        // Stops when the save sleeps on the manual clock or has ended, and gives up after 50
        // rounds so that a stuck save cannot hang the test. It reports nothing itself; callers
        // check which of these happened.
        for (int i = 0; i < 50 && clock.pendingSleepers() == 0 && !handle.isFinished(); ++i)
            QCoreApplication::processEvents();
    }
    void bumpSession() { player.setAccountSessionGeneration(player.accountSessionGeneration() + 1); }
};

// "cancel" for a cancellation, else the YTMusicError's message.
QString outcomeOf(const TaskHandle<Playlist> &handle)
{
    // Waiting on the handle rethrows what ended the task. Exceptions of other types are not caught
    // here, so they are not mistaken for one of the expected outcomes.
    try {
        waitFor(handle);
        return QStringLiteral("saved");
    } catch (const CancellationError &) {
        return QStringLiteral("cancel");
    } catch (const YTMusicError &error) {
        return error.message();
    }
}

Song songWithThumbnail(const QString &videoId, const QString &thumbnail)
{
    Song s = song(videoId);
    if (!thumbnail.isEmpty())
        s.thumbnailURL = QUrl(thumbnail);
    return s;
}

// Caches are invalidated once before any view is touched, and each view is marked before it
// receives the playlist.
const QStringList optimisticInsert{"invalidate", "v1.mark", "v1.add(PLnew)", "v2.mark", "v2.add(PLnew)"};
// Here the playlist leaves a view before that view is marked, the reverse of the insertion. No
// cache invalidation belongs to the withdrawal itself.
const QStringList withdrawal{"v1.discard(PLnew)", "v1.mark", "v2.discard(PLnew)", "v2.mark"};

// Each test function builds a fresh Rig for every data row, so logs, recorded creations and the
// clock never carry over.
class TestPlayerQueuePlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every way the save ends before any library view is touched.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("creates");

        // Both the client and the title are bad here. Expecting the client's message pins down
        // that the client is checked first.
        QTest::newRow("no client, blank title") << "no-client" << "  " << "YouTube Music client is unavailable" << 0;
        // A title made up only of whitespace counts as missing, whichever whitespace characters it
        // holds.
        QTest::newRow("spaces and line breaks") << "" << " \n\t\n " << "Playlist name is required" << 0;
        QTest::newRow("session moved on") << "stale-session" << "Mix" << "cancel" << 0;
        QTest::newRow("account switched") << "stale-account" << "Mix" << "cancel" << 0;
        QTest::newRow("fence refuses") << "fence" << "Mix" << "cancel" << 0;
        // Without a library there is nothing to fence the write, so the save is refused before the
        // client is asked, not carried out untracked.
        QTest::newRow("no library tracking") << "no-library" << "Mix" << "cancel" << 0;
        QTest::newRow("client fails") << "client-fails" << "Mix" << "Quota exceeded" << 1;
        // One creation together with "cancel" shows that ownership is checked again once the
        // service has answered, before any view learns of the new playlist.
        QTest::newRow("session moved on during creation") << "stale-during-create" << "Mix" << "cancel" << 1;
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QFETCH(int, creates);

        Rig rig;
        // Taken before the setup below alters anything, so the two stale rows hand over an owner
        // that was valid once but is outdated when the save starts.
        const MusicAccountMutationOwner owner = rig.player.currentAccountMutationOwner();
        if (setup == "no-client")
            rig.player.setYTMusicClient(nullptr);
        else if (setup == "stale-session")
            rig.bumpSession();
        else if (setup == "stale-account")
            rig.ratings.account = QStringLiteral("brand");
        else if (setup == "fence")
            rig.library.refuses = true;
        else if (setup == "no-library")
            rig.player.setQueuePlaylistLibrary(nullptr);
        else if (setup == "client-fails")
            rig.client.failure = YTMusicError::apiError(QStringLiteral("Quota exceeded"), 403);
        else if (setup == "stale-during-create")
            rig.client.duringCreate = [&rig] { rig.bumpSession(); };

        const QList<Song> songs{song("a"), song("b")};
        const TaskHandle<Playlist> handle = spawn(rig.player.saveQueueAsPlaylist(title, songs, owner));
        rig.untilWaiting(handle);
        // The clock has not been advanced, so a save that got as far as its wait would still be
        // unfinished here.
        QVERIFY(handle.isFinished());
        QCOMPARE(outcomeOf(handle), expected);
        QCOMPARE(rig.client.creates.size(), creates);
        // The log is shared, so an empty one rules out cache invalidation and reconciliation as
        // well as changes to the views.
        QCOMPARE(rig.library.log, QStringList());
        // Only the missing library is reported as a refused save; the other rows must end without
        // that line.
        QCOMPARE(rig.log.matching("Queue playlist save refused").size(), setup == "no-library" ? 1 : 0);
        QVERIFY(!rig.log.contains("Saved queue as playlist"));
    }

    void saves_data()
    {
        // One thumbnail per song ("" for none).
        QTest::addColumn<QStringList>("videoIds");
        // Runs parallel to `videoIds`: the test reads both lists at the same index, so they need
        // equal lengths.
        QTest::addColumn<QStringList>("thumbnails");

        // Song "a" appears twice and must stay twice, giving a track count of 3. The cover comes
        // from the first song.
        QTest::newRow("three songs, first thumbnail")
            << QStringList{"a", "b", "a"} << QStringList{"https://img.test/a.jpg", "https://img.test/b.jpg", ""};
        // The second song's thumbnail is not used as a substitute, so the playlist is expected
        // without a cover.
        QTest::newRow("first song without thumbnail")
            << QStringList{"a", "b"} << QStringList{"", "https://img.test/b.jpg"};
        // An empty queue is not refused: it still leads to one creation, with no video ids and a
        // track count of 0.
        QTest::newRow("no songs") << QStringList{} << QStringList{};
    }
    void saves()
    {
        QFETCH(QStringList, videoIds);
        QFETCH(QStringList, thumbnails);
        QList<Song> songs;
        for (qsizetype i = 0; i < videoIds.size(); ++i)
            songs.append(songWithThumbnail(videoIds.at(i), thumbnails.at(i)));

        Rig rig;
        const TaskHandle<Playlist> handle = rig.save(QStringLiteral("  Road trip \n"), songs);
        rig.untilWaiting(handle);
        // Checked while the clock stands still, so the playlist is already visible in both views
        // before reconciliation has begun.
        QCOMPARE(rig.library.log, optimisticInsert);
        rig.clock.advance(std::chrono::milliseconds(500));
        const Playlist saved = waitFor(handle);

        QCOMPARE(rig.client.creates.size(), 1);
        const CreatingClient::Create &create = rig.client.creates.first();
        QCOMPARE(create.title, QStringLiteral("Road trip"));
        QVERIFY(!create.description);
        QCOMPARE(create.privacy, PlaylistPrivacyStatus::private_);
        QCOMPARE(create.videoIds, videoIds);

        Playlist expected;
        expected.id = QStringLiteral("PLnew");
        expected.title = QStringLiteral("Road trip");
        // The row without songs has no first thumbnail, so the list is tested for emptiness before
        // `first()` is called.
        if (!thumbnails.isEmpty() && !thumbnails.first().isEmpty())
            expected.thumbnailURL = QUrl(thumbnails.first());
        expected.trackCount = songs.size();
        QCOMPARE(saved, expected);
        QVERIFY(!saved.canDelete);

        // A successful save invalidates the caches on both sides of the reconciliation, and no
        // withdrawal follows.
        const QStringList reconciled{"invalidate", "reconcile(PLnew,valid)", "invalidate"};
        QCOMPARE(rig.library.log, optimisticInsert + reconciled);
        // Both times come from the manual clock, so the comparison is exact: reconciliation starts
        // 500 ms after the last view received the playlist.
        QVERIFY(rig.library.reconciledAt - rig.library.addedAt == Duration(std::chrono::milliseconds(500)));
        // The title is the user's text: never above debug.
        QCOMPARE(rig.log.matching(QStringLiteral("Saved queue as playlist 'Road trip' with %1 songs").arg(songs.size()),
                                  QtDebugMsg)
                     .size(),
                 1);
        QVERIFY(!rig.log.contains("Road trip", QtInfoMsg));
    }

    // After the optimistic insertion, anything that says the write no longer
    // belongs to its account takes the playlist back out of every view.
    void withdrawals_data()
    {
        QTest::addColumn<QString>("interruption");
        // What the log gains beyond the optimistic insertion, in order.
        QTest::addColumn<QStringList>("afterInsert");

        // In this row and the next two the withdrawal follows the insertion directly: ownership
        // and cancellation are checked after the wait, before caches are invalidated or
        // reconciliation is tried.
        QTest::newRow("account session changes during the wait") << "session-in-wait" << withdrawal;
        QTest::newRow("account switch during the wait") << "account-in-wait" << withdrawal;
        QTest::newRow("task cancelled during the wait") << "cancel-in-wait" << withdrawal;
        QTest::newRow("reconciliation not confirmed")
            << "unconfirmed" << QStringList{"invalidate", "reconcile(PLnew,valid)"} + withdrawal;
        // The fake still answers true here, so the withdrawal comes from the changed owner alone.
        // The "invalid" entry shows that `whileValid` looks at the present state, not at the state
        // when the reconciliation began.
        QTest::newRow("owner changes during the reconciliation")
            << "session-in-reconcile" << QStringList{"invalidate", "reconcile(PLnew,invalid)"} + withdrawal;
        QTest::newRow("reconciliation interrupted")
            << "reconcile-throws" << QStringList{"invalidate", "reconcile(PLnew,valid)"} + withdrawal;
    }
    void withdrawals()
    {
        QFETCH(QString, interruption);
        QFETCH(QStringList, afterInsert);

        Rig rig;
        rig.library.reconciles = interruption != "unconfirmed";
        rig.library.reconcileThrows = interruption == "reconcile-throws";
        if (interruption == "session-in-reconcile")
            rig.library.duringReconcile = [&rig] { rig.bumpSession(); };

        const TaskHandle<Playlist> handle = rig.save(QStringLiteral("Mix"), QList<Song>{song("a")});
        rig.untilWaiting(handle);
        // Confirms that the save is inside its wait. Without this, an interruption could hit an
        // earlier stage and the row would test something else.
        QCOMPARE(rig.clock.pendingSleepers(), 1);
        if (interruption == "session-in-wait")
            rig.bumpSession();
        else if (interruption == "account-in-wait")
            rig.ratings.account = QStringLiteral("brand");
        else if (interruption == "cancel-in-wait")
            handle.cancel();
        rig.clock.advance(std::chrono::milliseconds(500));

        // All six rows end as a cancellation, including the one where reconciliation merely
        // answered false.
        QCOMPARE(outcomeOf(handle), QStringLiteral("cancel"));
        QCOMPARE(rig.library.log, optimisticInsert + afterInsert);
        QVERIFY(!rig.log.contains("Saved queue as playlist"));
    }
};

} // namespace queueplaylisttest

// Creates a QCoreApplication without a GUI, which the `processEvents()` calls in the rig depend
// on.
QTEST_GUILESS_MAIN(queueplaylisttest::TestPlayerQueuePlaylist)
#include "tst_playerqueueplaylist.moc"
