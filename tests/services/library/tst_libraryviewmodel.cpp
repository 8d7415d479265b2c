/*
 * Drives LibraryViewModel and LibraryMutationBroadcaster against a fake client on a manual clock,
 * so that a test decides when a library request ends and whether it fails. The usual path is to
 * spawn a task, settle the clock so that it runs up to its request, finish or fail that request by
 * index, settle again and then compare loading state, lists and call counts. Request indices start
 * at 0 in each test, so an extra load shifts the ones after it. The last test leaves the view
 * model aside and checks the id rules of LibraryContentIdentity on a captured artist page.
 */
#include "FakeLibraryClient.h"

#include "support/Fixtures.h"
#include "async/ManualClock.h"
#include "models/JsonValue.h"
#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ArtistParser.h"
#include "async/TestSupport.h"
#include "models/library/LibraryContentIdentity.h"
#include "services/library/LibraryMutationBroadcaster.h"
#include "services/library/LibraryViewModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using LibraryContentParser::LibraryContent;

namespace {

Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = id;
    return p;
}

// Fills the playlists only, in the order given; the other lists keep their defaults.
LibraryContent contentWith(const QStringList &playlistIds)
{
    LibraryContent content;
    for (const QString &id : playlistIds)
        content.playlists.append(playlist(id));
    return content;
}

} // namespace

class TestLibraryViewModel : public QObject
{
    Q_OBJECT

    void settle(ManualClock &clock) { clock.advance(std::chrono::milliseconds(0)); }

private slots:
    // An edit made while a load is running outdates that load's answer. The server's list was
    // asked for before the edit, so applying it would drop the playlist just added.
    void staleLoadIsDiscardedAfterOptimisticAdd()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryViewModel vm(client, nullptr);
        client.library = contentWith({QStringLiteral("PLserver")});
        auto loading = spawn(vm.load());
        settle(clock);
        QCOMPARE(vm.loadingState(), LoadingState::loading());
        // The add comes after the request began, so the answer released by finish(0) is ignored.
        // The load still ends as loaded, with one request made and PLlocal alone in the list.
        vm.addToLibrary(playlist(QStringLiteral("PLlocal")));
        client.finish(0);
        settle(clock);
        QVERIFY(loading.isFinished());
        QCOMPARE(client.count("getLibraryContent"), 1);
        QCOMPARE(vm.playlists().size(), 1);
        QCOMPARE(vm.playlists().first().id, QStringLiteral("PLlocal"));
        QCOMPARE(vm.loadingState(), LoadingState::loaded());
        // The next load keeps the pending add beside the server's list.
        client.autoFinish = true;
        auto again = spawn(vm.load());
        settle(clock);
        QVERIFY(again.isFinished());
        // PLserver comes from the new answer and PLlocal from the pending edit.
        QCOMPARE(vm.playlists().size(), 2);
    }

    // Refreshes that arrive during a load send no request of their own. They outdate the running
    // one and share a single follow-up.
    void refreshDuringLoadQueuesExactlyOneReload()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryViewModel vm(client, nullptr);
        client.library = contentWith({QStringLiteral("PL1")});
        auto loading = spawn(vm.load());
        settle(clock);
        auto first = spawn(vm.refresh());
        auto second = spawn(vm.refresh());
        settle(clock);
        // Both refresh tasks end while request 0 is still open, so the end of a refresh does not
        // prove that new content has arrived.
        QVERIFY(first.isFinished() && second.isFinished());
        client.finish(0);
        settle(clock);
        // The end of request 0 starts request 1: the first load plus one reload for both
        // refreshes.
        QCOMPARE(client.count("getLibraryContent"), 2);
        QVERIFY(vm.playlists().isEmpty()); // the first answer was stale
        client.finish(1);
        settle(clock);
        QVERIFY(loading.isFinished());
        // Still 2, so the second refresh has not queued a third request.
        QCOMPARE(client.count("getLibraryContent"), 2);
        QCOMPARE(vm.playlists().size(), 1);
        QCOMPARE(vm.loadingState(), LoadingState::loaded());
    }

    // The loads share one client, so their requests are numbered 0 (cancelled), 1 (failed), 2
    // (finished) and 3 (failed reload). The cancelled one uses up an index too.
    void failedAndCancelledLoads()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryViewModel vm(client, nullptr);
        // A cancelled first load goes back to idle.
        auto cancelled = spawn(vm.load());
        settle(clock);
        cancelled.cancel();
        settle(clock);
        QCOMPARE(vm.loadingState(), LoadingState::idle());
        // A failed first load is an error.
        auto failed = spawn(vm.load());
        settle(clock);
        client.fail(1);
        settle(clock);
        QCOMPARE(vm.loadingState().kind(), LoadingState::Case::error);
        // A failed reload keeps the content and is loaded.
        client.library = contentWith({QStringLiteral("PL1")});
        auto ok = spawn(vm.load());
        settle(clock);
        client.finish(2);
        settle(clock);
        auto reload = spawn(vm.refresh());
        settle(clock);
        // With content already loaded a refresh reports loadingMore; plain loading is the state of
        // a first load.
        QCOMPARE(vm.loadingState(), LoadingState::loadingMore());
        client.fail(3);
        settle(clock);
        QCOMPARE(vm.loadingState(), LoadingState::loaded());
        QCOMPARE(vm.playlists().size(), 1);
    }

    // A row activates two scopes in turn. The generation column is the number of resets expected
    // over both calls, and contentKept tells whether a playlist added beforehand survives them.
    void scopeActivation_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("firstPrimary");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("secondPrimary");
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<bool>("contentKept");
        QTest::newRow("no scope") << QString() << false << QString() << false << quint64(0) << true;
        QTest::newRow("primary keeps") << "acct" << true << "acct" << true << quint64(0) << true;
        // The id "primary" is treated as the primary scope even when the flag is false.
        QTest::newRow("literal primary keeps") << "primary" << false << QString("primary") << false << quint64(0)
                                               << true;
        // The first activation leaves the primary scope and resets, which gives 1; the second
        // names the scope already active and adds nothing.
        QTest::newRow("non-primary resets once") << "brand" << false << "brand" << false << quint64(1) << false;
        // The first activation keeps the content, as in "primary keeps". Moving to another id then
        // resets although both calls set the primary flag.
        QTest::newRow("switch always resets") << "acct" << true << "other" << true << quint64(1) << false;
    }
    void scopeActivation()
    {
        QFETCH(QString, first);
        QFETCH(bool, firstPrimary);
        QFETCH(QString, second);
        QFETCH(bool, secondPrimary);
        QFETCH(quint64, generation);
        QFETCH(bool, contentKept);
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryViewModel vm(client, nullptr);
        vm.addToLibrary(playlist(QStringLiteral("PL1")));
        // Tests for null, not for empty: a default QString becomes nullopt, while an empty but
        // non-null string would be passed on as an id.
        auto scope = [](const QString &s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        vm.activateAccountScope(scope(first), firstPrimary);
        vm.activateAccountScope(scope(second), secondPrimary);
        QCOMPARE(vm.accountScopeGeneration(), generation);
        QCOMPARE(!vm.playlists().isEmpty(), contentKept);
        // Pending edits must go together with the content. One left over from the old account
        // would be merged into the list of the next account when it loads.
        QCOMPARE(vm.contentReconciler().hasPendingEdits(), contentKept);
    }

    // The list signals fire only when a list really changes, while contentApplied and the revision
    // signal also fire for a removal that finds nothing.
    void equalAssignmentDoesNotNotify()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryViewModel vm(client, nullptr);
        QSignalSpy playlists(&vm, &LibraryViewModel::playlistsChanged);
        QSignalSpy podcasts(&vm, &LibraryViewModel::podcastShowsChanged);
        QSignalSpy applied(&vm, &LibraryViewModel::contentApplied);
        QSignalSpy revisions(&vm, &LibraryViewModel::libraryStateRevisionChanged);
        vm.removeFromLibraryPodcast(QStringLiteral("MPSPPLnone"));
        QCOMPARE(playlists.count(), 0);
        QCOMPARE(podcasts.count(), 0);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(revisions.count(), 1);
        // Added in the VL form and removed below as PL1, so the removal works only if both forms
        // count as one playlist.
        vm.addToLibrary(playlist(QStringLiteral("VLPL1")));
        QCOMPARE(playlists.count(), 1);
        // Removing by the bare id bumps the revision under the key.
        vm.removeFromLibraryPlaylist(QStringLiteral("PL1"));
        QVERIFY(vm.playlists().isEmpty());
        // One step for the add and one for the removal. A revision kept under the raw id would
        // still read 1 here.
        QCOMPARE(vm.playlistMutationRevision(QStringLiteral("VLPL1")), quint64(2));
    }

    // A removal reaches the view models that hold the playlist, and its receipt lets a rollback
    // restore it only where nothing has happened since.
    void broadcasterRollbackSkips()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        LibraryMutationBroadcaster broadcaster;
        auto *reset = new LibraryViewModel(client, &broadcaster);
        auto *later = new LibraryViewModel(client, &broadcaster);
        auto *restored = new LibraryViewModel(client, &broadcaster);
        auto *never = new LibraryViewModel(client, &broadcaster);
        const Playlist p = playlist(QStringLiteral("PLx"));
        for (LibraryViewModel *vm : {reset, later, restored})
            vm->addToLibrary(p);
        // Removed as VLPLx although it was added as PLx; the three targets show that the forms are
        // matched here too.
        const auto receipt = broadcaster.playlistRemoved(QStringLiteral("VLPLx"));
        QCOMPARE(receipt.targets.size(), 3); // `never` did not have it
        reset->activateAccountScope(QStringLiteral("other"), false);
        // The add and removal leave this list empty, just as the broadcast had left it. Comparing
        // lists could not reveal the newer removal, which the rollback must not undo.
        later->addToLibrary(p);
        later->removeFromLibraryPlaylist(p.id);
        broadcaster.rollbackPlaylistRemoval(p, receipt);
        QVERIFY(reset->playlists().isEmpty());
        QVERIFY(later->playlists().isEmpty());
        QCOMPARE(restored->playlists().size(), 1);
        QVERIFY(never->playlists().isEmpty());
        // A released view model is dropped before any fan-out.
        delete never;
        QCOMPARE(broadcaster.activeLibraryViewModels().size(), 3);
        // Registering a known view model again adds no second entry, which would make it receive a
        // broadcast twice.
        broadcaster.registerViewModel(restored);
        QCOMPARE(broadcaster.activeLibraryViewModels().size(), 3);
        delete reset;
        delete later;
        delete restored;
        QVERIFY(broadcaster.activeLibraryViewModels().isEmpty());
    }

    // When the check turns false part way, the playlist is taken out of all three view models,
    // including the one whose refresh never began.
    void createdPlaylistDiscardedEverywhereWhenCheckTurnsFalse()
    {
        ManualClock clock;
        FakeLibraryClient client(clock);
        client.autoFinish = true;
        LibraryMutationBroadcaster broadcaster;
        // Declared after the broadcaster they point to, so they are destroyed before it.
        LibraryViewModel a(client, &broadcaster), b(client, &broadcaster), c(client, &broadcaster);
        const Playlist created = playlist(QStringLiteral("PLnew"));
        broadcaster.playlistAdded(created);
        int refreshes = 0;
        // Connected after the broadcast, so the revision step caused by the add is not counted and
        // the first count comes from the refresh.
        QObject::connect(&b, &LibraryViewModel::libraryStateRevisionChanged, &b, [&] { ++refreshes; });
        bool valid = true;
        // The check fails once b's refresh has started.
        auto run = spawn(broadcaster.reconcileCreatedPlaylist(created, [&] {
            if (refreshes > 0)
                valid = false;
            return valid;
        }));
        settle(clock);
        QVERIFY(run.isFinished());
        QCOMPARE(waitFor(run), false);
        for (LibraryViewModel *vm : {&a, &b, &c})
            QVERIFY(!LibraryContentIdentity::containsPlaylist(created.id, vm->libraryPlaylistIds()));
        // One request each for a and b; the run stops before asking for c.
        QCOMPARE(client.count("getLibraryContent"), 2);
    }

    void realArtistPageIdsAreLibraryIdentities()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes, "ytmusicapi-2026_05_get_artist1.json");
        const JsonDocument document = JsonDocument::parse(bytes);
        const ArtistDetail detail = ArtistParser::parseArtistDetail(document.root(), QStringLiteral("UCartist"));
        // The page's album cards pair a "MPREb_" browse id with the album's
        // "OLAK5uy_" playlist id.
        QList<Album> pairs;
        // A std::function, because the lambda has to call itself by name. It goes through objects
        // and arrays depth first, so cards are found however deeply they are nested.
        std::function<void(const JsonValue &)> walk = [&](const JsonValue &value) {
            if (value.isObject()) {
                const JsonValue card = value["musicTwoRowItemRenderer"];
                const QString browseId = card["navigationEndpoint"]["browseEndpoint"]["browseId"].toString();
                if (browseId.startsWith(u"MPREb_")) {
                    if (auto target = ParsingHelpers::extractAlbumLibraryTargetId(card);
                        target && target->startsWith(u"OLAK5uy_")) {
                        Album album;
                        album.id = browseId;
                        album.libraryTargetId = target;
                        pairs.append(album);
                    }
                }
                for (auto [key, member] : value.members())
                    walk(member);
            } else if (value.isArray()) {
                for (const JsonValue element : value.elements())
                    walk(element);
            }
        };
        walk(document.root());
        QVERIFY(!pairs.isEmpty());
        // The album under its playlist id alone is the same library entry.
        Album byPlaylist;
        // This album has no libraryTargetId, and its id equals the target of the other one, so a
        // match has to compare across the two fields.
        byPlaylist.id = *pairs.first().libraryTargetId;
        QVERIFY(LibraryContentIdentity::albumsMatch(pairs.first(), byPlaylist));
        QCOMPARE(LibraryContentIdentity::deduplicatedAlbums({pairs.first(), byPlaylist}).size(), 1);
        QVERIFY(detail.channelId && detail.channelId->startsWith(u"UC"));
        // The MPLA prefix is cut from the key: MPLAUCx gives UCx.
        QCOMPARE(LibraryContentIdentity::artistKey(QStringLiteral("MPLA") + *detail.channelId), *detail.channelId);
        for (const Playlist &playlist : detail.playlistsByArtist) {
            if (!playlist.id.startsWith(u"VL"))
                continue;
            // Cuts the VL prefix, so that PL1 is looked up in a list holding only VLPL1.
            QVERIFY(LibraryContentIdentity::containsPlaylist(playlist.id.mid(2), {playlist.id}));
        }
    }
};

QTEST_GUILESS_MAIN(TestLibraryViewModel)
#include "tst_libraryviewmodel.moc"
