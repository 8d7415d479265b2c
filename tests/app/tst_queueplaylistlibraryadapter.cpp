// The player's narrow library interface over the real library layer.

#include "FakeLibraryClient.h"

#include "app/QueuePlaylistLibraryAdapter.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/api/APICache.h"
#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"

#include <QCoreApplication>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = id;
    return p;
}

struct Fixture
{
    ManualClock clock;
    FakeLibraryClient client{clock};
    APICache cache{clock};
    LibraryMutationBroadcaster broadcaster;
    LibraryMutationActions actions{broadcaster, cache, clock};
    QueuePlaylistLibraryAdapter adapter{actions, broadcaster};
};

Task<void> markRan(bool *ran)
{
    *ran = true;
    co_return;
}

} // namespace

class TestQueuePlaylistLibraryAdapter : public QObject
{
    Q_OBJECT

private slots:
    // Views reach their own view model; a view held past its view model's
    // deletion stays valid and does nothing until control is back in the
    // event loop, and the adapter forgets it then.
    void viewsFollowTheirViewModels()
    {
        Fixture f;
        auto *first = new LibraryViewModel(f.client, &f.broadcaster);
        auto second = std::make_unique<LibraryViewModel>(f.client, &f.broadcaster);
        QList<QueuePlaylistLibraryView *> views = f.adapter.activeLibraryViewModels();
        QCOMPARE(views.size(), 2);
        views[1]->addToLibrary(playlist(QStringLiteral("PLsaved")));
        QCOMPARE(second->playlists().size(), 1);
        QCOMPARE(second->playlists().first().id, QStringLiteral("PLsaved"));
        QVERIFY(first->playlists().isEmpty());
        // The same view model keeps its view between calls.
        QCOMPARE(f.adapter.activeLibraryViewModels().at(1), views[1]);

        QueuePlaylistLibraryView *held = views[0];
        delete first;
        QCOMPARE(f.adapter.activeLibraryViewModels().size(), 1);
        held->addToLibrary(playlist(QStringLiteral("PLlate")));
        held->discardOptimisticPlaylist(QStringLiteral("PLlate"));
        held->markNeedsReloadOnActivation();
        views[1]->discardOptimisticPlaylist(QStringLiteral("PLsaved"));
        QVERIFY(second->playlists().isEmpty());
        QCOMPARE(f.adapter.heldViewCount(), 2);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.adapter.heldViewCount(), 1);
        QCOMPARE(f.adapter.activeLibraryViewModels().at(0), views[1]);
    }

    // Library pages come and go all session: only the live ones are held.
    void goneViewModelsAreForgotten()
    {
        Fixture f;
        LibraryViewModel kept(f.client, &f.broadcaster);
        for (int round = 0; round < 50; ++round) {
            auto page = std::make_unique<LibraryViewModel>(f.client, &f.broadcaster);
            QCOMPARE(f.adapter.activeLibraryViewModels().size(), 2);
            page.reset();
            QCOMPARE(f.adapter.activeLibraryViewModels().size(), 1);
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(f.adapter.heldViewCount(), 1);
    }

    // The write runs inside the fence: refused while an account boundary is
    // open, run once it has closed.
    void writesGoThroughTheFence()
    {
        Fixture f;
        bool ran = false;
        f.actions.beginAccountBoundary();
        auto refused = spawn(f.adapter.withAccountBoundaryTracking([&ran] { return markRan(&ran); }));
        QVERIFY_THROWS_EXCEPTION(CancellationError, waitFor(refused));
        QVERIFY(!ran);

        f.actions.endAccountBoundary();
        auto accepted = spawn(f.adapter.withAccountBoundaryTracking([&ran] { return markRan(&ran); }));
        waitFor(accepted);
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestQueuePlaylistLibraryAdapter)
#include "tst_queueplaylistlibraryadapter.moc"
