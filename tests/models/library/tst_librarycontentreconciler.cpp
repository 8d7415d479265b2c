/*
 * Checks the identity rules that decide when two library records are the same thing, and the
 * merging of a loaded library into the snapshot on screen while local edits wait to be confirmed.
 * The reconciler holds the pending edits between loads, whereas the snapshot is passed in and an
 * updated one comes back in the result. The retirement tests therefore keep one reconciler and
 * feed each returned snapshot into the next apply. Albums and artists also carry the source of
 * their list, which settles whether a load replaces, extends or leaves what is shown.
 */
#include "models/library/LibraryContentIdentity.h"
#include "models/library/LibraryContentReconciler.h"

#include <QTest>

using namespace tamro;
namespace Identity = tamro::LibraryContentIdentity;
using LibraryContentParser::LibraryAlbumsSource;
using LibraryContentParser::LibraryArtistsSource;
using LibraryContentParser::LibraryContent;

namespace {

// The title repeats the id only to fill the field; the tests tell playlists apart by id.
Playlist playlist(const QString &id)
{
    Playlist p;
    p.id = id;
    p.title = id;
    return p;
}

// With no target the album can be matched by its id alone; with one, either of the two ids can
// match another album. The title matters only to the merge test, so the others take the default.
Album album(const QString &id, std::optional<QString> target = std::nullopt, const QString &title = QStringLiteral("A"))
{
    Album a;
    a.id = id;
    a.title = title;
    a.libraryTargetId = std::move(target);
    return a;
}

Artist artist(const QString &id)
{
    Artist a;
    a.id = id;
    a.name = id;
    return a;
}

// Keeps the list's order, so comparing the result also checks where a merge puts new entries and
// which duplicate stays.
QStringList ids(const QList<Playlist> &list)
{
    QStringList out;
    for (const Playlist &p : list)
        out.append(p.id);
    return out;
}

QStringList ids(const QList<Album> &list)
{
    QStringList out;
    for (const Album &a : list)
        out.append(a.id);
    return out;
}

QStringList ids(const QList<Artist> &list)
{
    QStringList out;
    for (const Artist &a : list)
        out.append(a.id);
    return out;
}

// The default scope "s" meets snapshots that start with no scope. That pairing does not reset
// pending edits (see scopeResetRules), so the sequences below are decided by the listings alone.
LibraryContent loadWithPlaylists(const QStringList &playlistIds, std::optional<QString> scope = QStringLiteral("s"))
{
    LibraryContent content;
    for (const QString &id : playlistIds)
        content.playlists.append(playlist(id));
    content.accountScope = std::move(scope);
    return content;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<LibraryAlbumsSource>)

class TestLibraryContentReconciler : public QObject
{
    Q_OBJECT

private slots:
    // One "VL" is dropped on either side before comparing: VLPLx and PLx both give PLx. VLVLPLx
    // gives VLPLx, which is still not PLx, so the prefix must not be stripped in a loop.
    void playlistIdentityIgnoresOneLeadingVL()
    {
        QVERIFY(Identity::containsPlaylist(QStringLiteral("PLx"), {QStringLiteral("VLPLx")}));
        QVERIFY(Identity::containsPlaylist(QStringLiteral("VLPLx"), {QStringLiteral("PLx")}));
        QVERIFY(!Identity::containsPlaylist(QStringLiteral("PLx"), {QStringLiteral("VLVLPLx")}));
        // Removal goes by identity and not by spelling: asking for PLx takes out PLx and VLPLx
        // together and leaves PLq.
        const QSet<QString> left = Identity::removingPlaylist(
            QStringLiteral("PLx"), {QStringLiteral("PLx"), QStringLiteral("VLPLx"), QStringLiteral("PLq")});
        QCOMPARE(left, QSet<QString>{QStringLiteral("PLq")});
    }

    void artistKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::newRow("channel") << "UCabc" << "UCabc";
        QTest::newRow("library id") << "MPLAUCabc" << "UCabc";
        // "MPLA" comes off only when "UC" follows it; otherwise the id is kept whole and serves as
        // its own key.
        QTest::newRow("MPLA without UC") << "MPLAxyz" << "MPLAxyz";
        QTest::newRow("inline") << "inline:a:Name" << "inline:a:Name";
    }
    void artistKeys()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QCOMPARE(Identity::artistKey(id), key);
        // The artist passed in has the id "x", yet the result carries the key of the separate id
        // argument: "MPLAUCabc" gives "UCabc".
        QCOMPARE(Identity::canonicalArtist(artist(QStringLiteral("x")), id).id, key);
    }

    void deduplicationKeepsFirstOfEachIdentity()
    {
        // MPLAUCa and UCa share the key UCa, so the second is dropped. The first stays, and its id
        // is rewritten to the key.
        QCOMPARE(ids(Identity::deduplicatedArtists({artist("MPLAUCa"), artist("UCa"), artist("UCb")})),
                 (QStringList{"UCa", "UCb"}));
        // Playlists differ from artists here: the first entry keeps its own spelling, VLPL1,
        // though it is matched as PL1.
        QCOMPARE(ids(Identity::deduplicatedPlaylists({playlist("VLPL1"), playlist("PL1"), playlist("PL2")})),
                 (QStringList{"VLPL1", "PL2"}));
        // Albums sharing only their target are one; a dropped album adds no identity.
        QCOMPARE(ids(Identity::deduplicatedAlbums(
                     {album("MPREa", "OLAKx"), album("MPREb", "OLAKx"), album("OLAKy", "MPREb")})),
                 (QStringList{"MPREa", "OLAKy"}));
        // The target of one album is matched against the id of the other, so a record with no
        // target still finds its partner. In the next check all four ids differ and nothing
        // matches.
        QVERIFY(Identity::albumsMatch(album("MPREa", "OLAKx"), album("OLAKx")));
        QVERIFY(!Identity::albumsMatch(album("MPREa", "OLAKx"), album("MPREb", "OLAKy")));
    }

    // One row for each pairing of loaded source and shown source that matters. Only a dedicated
    // list replaces the albums whatever is shown; a landing or partial list replaces them when the
    // snapshot is unusable or itself came from a landing list. The sources travel as ints and are
    // cast back in the test.
    void albumSourceTable_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("countersMoved");
        QTest::addColumn<bool>("preserved");
        QTest::addColumn<int>("recorded");
        const int d = int(LibraryAlbumsSource::dedicated), l = int(LibraryAlbumsSource::landingFallback),
                  p = int(LibraryAlbumsSource::partial);
        // Current albums: MPREold; loaded: MPREnew. A merge appends.
        QTest::newRow("dedicated") << d << true << p << QStringList{"MPREnew"} << true << false << d;
        QTest::newRow("landing, other scope") << l << false << d << QStringList{"MPREnew"} << false << false << l;
        // A landing list does not displace albums from a better source: MPREold stays, and the
        // recorded source stays dedicated too.
        QTest::newRow("landing over dedicated") << l << true << d << QStringList{"MPREold"} << false << true << d;
        QTest::newRow("landing over landing") << l << true << l << QStringList{"MPREnew"} << false << false << l;
        QTest::newRow("landing over partial") << l << true << p << QStringList{"MPREold"} << false << true << p;
        QTest::newRow("partial, other scope") << p << false << d << QStringList{"MPREnew"} << false << false << p;
        // A partial list adds to the albums and removes none, and the result is then recorded as
        // partial, although the shown list was dedicated.
        QTest::newRow("partial over dedicated")
            << p << true << d << QStringList{"MPREold", "MPREnew"} << false << true << p;
        QTest::newRow("partial over landing") << p << true << l << QStringList{"MPREnew"} << false << false << p;
        QTest::newRow("partial over partial")
            << p << true << p << QStringList{"MPREold", "MPREnew"} << false << true << p;
    }
    // Runs a row with MPREnew both pending and listed by the load, so that one pass shows the
    // merge, the recorded source and whether the load counted towards retiring the edit.
    void albumSourceTable()
    {
        QFETCH(int, loaded);
        QFETCH(bool, usable);
        QFETCH(int, current);
        QFETCH(QStringList, expected);
        QFETCH(bool, countersMoved);
        QFETCH(bool, preserved);
        QFETCH(int, recorded);

        LibraryContentReconciler reconciler;
        LibraryContentSnapshot shown;
        shown.albums = {album("MPREold")};
        shown.albumsSource = LibraryAlbumsSource(current);
        shown.accountScope = QStringLiteral("s");
        // A pending addition the load lists: counted only by a full album list.
        reconciler.addAlbum(album("MPREnew"), shown);
        // Puts the list back to MPREold alone, so that MPREnew can reach the result only through
        // the load or the pending edit.
        shown.albums = {album("MPREold")};

        LibraryContent content;
        content.albums = {album("MPREnew")};
        content.albumsSource = LibraryAlbumsSource(loaded);
        // An unusable snapshot: absent scope on screen against a present one.
        content.accountScope = QStringLiteral("s");
        // An absent scope makes the shown albums unusable for merging but does not discard the
        // pending edit, which is why these rows still expect it to be unretired.
        if (!usable)
            shown.accountScope.reset();

        // The same row twice: two agreeing loads retire the pending album
        // only when the row counts them.
        reconciler.apply(content, shown);
        // Both calls get the same snapshot, so the shown source is the row's own each time; only
        // the reconciler's counts carry over from the first call.
        const LibraryContentReconciler::Result result = reconciler.apply(content, shown);
        QStringList got = ids(result.snapshot.albums);
        // The pending edit keeps MPREnew in the list even where the load's albums are ignored, as
        // in "landing over dedicated". It is taken out of both sides, which leaves the question of
        // whether MPREold survived: the "dedicated" row then compares two empty lists.
        got.removeAll(QStringLiteral("MPREnew"));
        QStringList want = expected;
        want.removeAll(QStringLiteral("MPREnew"));
        QCOMPARE(got, want);
        QVERIFY(ids(result.snapshot.albums).contains(QStringLiteral("MPREnew")));
        QCOMPARE(result.preservedExistingAlbums, preserved);
        QCOMPARE(int(*result.snapshot.albumsSource), recorded);
        // Two loads that list the pending album retire it only from a full list.
        QCOMPARE(reconciler.pendingAddedAlbums().isEmpty(), countersMoved);
    }

    // Neither side has a scope here and the merge still goes ahead, so two absent scopes count as
    // matching.
    void partialMergeCombinesMatchingAlbums()
    {
        LibraryContentSnapshot shown;
        Album existing = album("MPREa", "OLAKb", QStringLiteral("Real Title"));
        existing.year = QStringLiteral("2001");
        shown.albums = {existing, album("OLAKc", std::nullopt, QStringLiteral("C"))};
        shown.albumsSource = LibraryAlbumsSource::dedicated;
        LibraryContent content;
        content.albumsSource = LibraryAlbumsSource::partial;
        content.albums = {album("OLAKb", std::nullopt, QStringLiteral("Unknown Album")),
                          album("OLAKc", std::nullopt, QStringLiteral("C2")), album("MPREz")};
        LibraryContentReconciler reconciler;
        const auto result = reconciler.apply(content, shown);
        // Matched albums keep their place and their shown id: the loaded OLAKb folds into MPREa
        // through its target. Only MPREz matches nothing and is appended.
        QCOMPARE(ids(result.snapshot.albums), (QStringList{"MPREa", "OLAKc", "MPREz"}));
        const Album &merged = result.snapshot.albums.at(0);
        // The loaded "Unknown Album" does not overwrite a real title, and the year survives
        // because the load has none. A real loaded title does win, as C2 does over C below.
        QCOMPARE(merged.title, QStringLiteral("Real Title"));
        QCOMPARE(merged.libraryTargetId, QStringLiteral("OLAKb"));
        QCOMPARE(merged.year, QStringLiteral("2001"));
        // Neither record of this album had a target; the merge fills it with the OLAKc id that
        // both share.
        QCOMPARE(result.snapshot.albums.at(1).libraryTargetId, QStringLiteral("OLAKc"));
        QCOMPARE(result.snapshot.albums.at(1).title, QStringLiteral("C2"));
    }

    // Each block has its own reconciler, so no count leaks from one sequence into the next.
    void playlistRetirementSequences()
    {
        // Listed twice: retired.
        {
            LibraryContentReconciler r;
            LibraryContentSnapshot s;
            r.addPlaylist(playlist("PLn"), s);
            s = r.apply(loadWithPlaylists({"PLn"}), s).snapshot;
            // One listing is not enough to drop the edit, since the next load may still omit the
            // playlist.
            QVERIFY(!r.pendingAddedPlaylists().isEmpty());
            s = r.apply(loadWithPlaylists({"PLn"}), s).snapshot;
            QVERIFY(r.pendingAddedPlaylists().isEmpty());
        }
        // Listed, missing, listed: still pending, and shown throughout.
        {
            LibraryContentReconciler r;
            LibraryContentSnapshot s;
            r.addPlaylist(playlist("VLPLn"), s);
            // The load in the middle omits PLn and sets the count back: the listings count 1, 0,
            // 1. If the count only grew, it would reach 2 and the edit would be retired.
            for (const QStringList &listed : {QStringList{"PLn"}, QStringList{}, QStringList{"PLn"}}) {
                s = r.apply(loadWithPlaylists(listed), s).snapshot;
                QVERIFY(Identity::containsPlaylist(QStringLiteral("PLn"), s.playlistIds));
            }
            QVERIFY(!r.pendingAddedPlaylists().isEmpty());
        }
        // A removal stays hidden until two loads omit it; then a listing shows it again.
        {
            LibraryContentReconciler r;
            LibraryContentSnapshot s;
            s.playlists = {playlist("PLr")};
            s.playlistIds = {QStringLiteral("PLr")};
            // The removal names VLPLr while the snapshot holds PLr, so it has to match by
            // identity.
            r.removePlaylist(QStringLiteral("VLPLr"), s);
            QVERIFY(s.playlists.isEmpty());
            s = r.apply(loadWithPlaylists({"PLr"}), s).snapshot;
            // The load still lists PLr, but the pending removal holds it back.
            QVERIFY(s.playlists.isEmpty());
            s = r.apply(loadWithPlaylists({}), s).snapshot;
            s = r.apply(loadWithPlaylists({}), s).snapshot;
            QVERIFY(r.pendingRemovedPlaylistKeys().isEmpty());
            s = r.apply(loadWithPlaylists({"PLr"}), s).snapshot;
            QCOMPARE(ids(s.playlists), QStringList{"PLr"});
        }
    }

    void landingArtistsChangeNoCounterAndKeepShownArtists()
    {
        LibraryContentReconciler r;
        LibraryContentSnapshot s;
        s.accountScope = QStringLiteral("s");
        s.artists = {artist("UCshown")};
        r.addArtist(artist("MPLAUCnew"), std::nullopt, s);
        r.removeArtist(QStringLiteral("UCgone"), s);
        LibraryContent landing;
        landing.accountScope = QStringLiteral("s");
        landing.artistsSource = LibraryArtistsSource::landingFallback;
        landing.artists = {artist("UCnew"), artist("UCpreview")};
        // Three loads are one more than would retire both edits if they counted, as the landing
        // list names UCnew and omits UCgone.
        for (int i = 0; i < 3; ++i) {
            const auto result = r.apply(landing, s);
            s = result.snapshot;
            QVERIFY(result.preservedExistingArtists);
        }
        // The pending UCnew comes first and the shown artist stays. UCpreview is known only from
        // the landing list and is not taken over.
        QCOMPARE(ids(s.artists), (QStringList{"UCnew", "UCshown"}));
        // Both edits are still unsettled, and the addition is found by its library id. An empty
        // set of ids has nothing to reconcile.
        QVERIFY(r.needsArtistReconciliation({QStringLiteral("MPLAUCnew")}, true));
        QVERIFY(r.needsArtistReconciliation({QStringLiteral("UCgone")}, false));
        QVERIFY(!r.needsArtistReconciliation({}, true));
        // An id-only addition lasts until the next load rebuilds the set.
        r.addArtistId(QStringLiteral("MPLAUCidonly"), s);
        // The set holds keys, so the MPLA form is stored as UCidonly.
        QVERIFY(s.artistIds.contains(QStringLiteral("UCidonly")));
        LibraryContent dedicated = landing;
        dedicated.artistsSource = LibraryArtistsSource::dedicated;
        s = r.apply(dedicated, s).snapshot;
        QVERIFY(!s.artistIds.contains(QStringLiteral("UCidonly")));
    }

    void scopeResetRules_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none on screen") << QString() << "b" << true;
        QTest::newRow("none in load") << "a" << QString() << true;
        QTest::newRow("same") << "a" << "a" << true;
        QTest::newRow("different") << "a" << "b" << false;
    }
    void scopeResetRules()
    {
        QFETCH(QString, shown);
        QFETCH(QString, loaded);
        QFETCH(bool, kept);
        LibraryContentReconciler r;
        LibraryContentSnapshot s;
        // A null string stands for an absent scope, so isNull is the test here; an empty string
        // would count as a scope.
        if (!shown.isNull())
            s.accountScope = shown;
        r.addPlaylist(playlist("PLp"), s);
        // The removal is remembered under both the album id and its target, and the last check
        // looks for the target.
        r.removeAlbum(QStringLiteral("MPREa"), QStringLiteral("OLAKa"), s);
        LibraryContent content = loadWithPlaylists({}, loaded.isNull() ? std::nullopt : std::optional(loaded));
        r.apply(content, s);
        // A single load is too few to retire either edit, so the edits can vanish only through the
        // scope reset. That takes two present scopes that differ.
        QCOMPARE(r.hasPendingEdits(), kept);
        QCOMPARE(r.pendingRemovedAlbumIdentities().contains(QStringLiteral("OLAKa")), kept);
    }
};

QTEST_GUILESS_MAIN(TestLibraryContentReconciler)
#include "tst_librarycontentreconciler.moc"
