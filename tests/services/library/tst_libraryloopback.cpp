// A playlist save through the real music client against the loopback
// fixture server: the save, then a library load per live view model, the
// landing page fetched anew although it was cached before the write.

#include "services/api/client/ClientHarness.h"

#include "services/library/LibraryMutationActions.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"

#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

class TestLibraryLoopback : public QObject
{
    Q_OBJECT

    static int landingLoads(const ClientHarness &h)
    {
        int count = 0;
        for (const RecordedRequest &request : h.requestsTo(QStringLiteral("browse"))) {
            if (ClientHarness::bodyOf(request).value(QStringLiteral("browseId")).toString()
                == QStringLiteral("FEmusic_library_landing"))
                ++count;
        }
        return count;
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    void saveRefetchesEveryViewModel_data()
    {
        QTest::addColumn<int>("viewModels");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
    }
    void saveRefetchesEveryViewModel()
    {
        QFETCH(int, viewModels);
        ClientHarness h;
        h.signIn();
        h.respond(QStringLiteral("browse"), "{}");
        h.respond(QStringLiteral("like/like"), "{}");
        LibraryMutationBroadcaster broadcaster;
        LibraryMutationActions actions(broadcaster, h.cache, h.clock);
        std::vector<std::unique_ptr<LibraryViewModel>> live;
        for (int i = 0; i < viewModels; ++i)
            live.push_back(std::make_unique<LibraryViewModel>(*h.client, &broadcaster));

        // Two loads before the write: the second may be served from the cache.
        h.run(live[0]->load());
        h.run(live[0]->refresh());
        const int before = landingLoads(h);
        QCOMPARE(before, 1);

        Playlist playlist;
        playlist.id = QStringLiteral("VLPLsaved");
        playlist.title = QStringLiteral("Saved");
        h.run(actions.addPlaylistToLibrary(playlist, *h.client, live[0].get()));

        const QList<RecordedRequest> saves = h.requestsTo(QStringLiteral("like/like"));
        QCOMPARE(saves.size(), 1);
        QCOMPARE(ClientHarness::bodyOf(saves.first())[QStringLiteral("target")][QStringLiteral("playlistId")].toString(),
                 QStringLiteral("PLsaved"));
        // The first refresh after the write goes to the service again; the
        // other view models' loads may share its freshly cached answer.
        QVERIFY(landingLoads(h) - before >= 1);
        QVERIFY(landingLoads(h) - before <= viewModels);
        for (const auto &vm : live)
            QVERIFY(vm->libraryPlaylistIds().contains(QStringLiteral("VLPLsaved")));
    }
};

QTEST_GUILESS_MAIN(TestLibraryLoopback)
#include "tst_libraryloopback.moc"
