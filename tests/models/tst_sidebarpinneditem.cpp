// The pinned sidebar item: identity, icon, the page it opens, the pin a
// loaded page offers, and the "sidebar-pins.json" codec.

#include "models/JsonWriter.h"
#include "models/ModelJson.h"
#include "models/NavigationDestination.h"
#include "support/Fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tamro;

// Qt Test stores column values in QVariant, which needs a metatype for this optional before
// fromDetail_data can add such columns and fromDetail can fetch them. The macro specialises a Qt
// template, so it has to stand outside the namespace below.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace sidebarpinneditem_test {

SidebarPinnedItem playlistPin(const QString &id, const QString &title = QStringLiteral("P"))
{
    Playlist playlist;
    playlist.id = id;
    playlist.title = title;
    return SidebarPinnedItem{playlist};
}

// Leaving trackCount out gives an album whose count is unknown, which the rows below treat
// differently from a stated count.
SidebarPinnedItem albumPin(const QString &id, std::optional<qint64> trackCount = std::nullopt)
{
    Album album;
    album.id = id;
    album.title = QStringLiteral("A");
    album.trackCount = trackCount;
    return SidebarPinnedItem{album};
}

Artist artist(const QString &id, const QString &name)
{
    Artist result;
    result.id = id;
    result.name = name;
    return result;
}

// Syntax is checked before the root is read, so broken bytes are reported through modeljson::fail
// at the empty root path and do not reach listFromJson.
QList<SidebarPinnedItem> readList(const QByteArray &bytes)
{
    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        modeljson::fail(JsonPath(), QStringLiteral("not valid JSON"));
    return SidebarPinnedItem::listFromJson(document.root());
}

QByteArray writeList(const QList<SidebarPinnedItem> &items)
{
    return QJsonDocument(SidebarPinnedItem::listToJson(items)).toJson(QJsonDocument::Compact);
}

class TestSidebarPinnedItem : public QObject
{
    Q_OBJECT

private slots:
    // A playlist id is compared after dropping at most one leading "VL": "VLPL1" matches "PL1",
    // but "VLVLPL1" still holds "VLPL1" and does not. The prefix is case-sensitive. Album ids are
    // compared exactly, and an album never matches a playlist here even when the ids are equal.
    // Titles and track counts play no part.
    void sameContent_data()
    {
        QTest::addColumn<SidebarPinnedItem>("a");
        QTest::addColumn<SidebarPinnedItem>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("VL once") << playlistPin("VLPL1") << playlistPin("PL1") << true;
        QTest::newRow("both VL") << playlistPin("VLPL1") << playlistPin("VLPL1", "other title") << true;
        QTest::newRow("VLVL is not bare") << playlistPin("VLVLPL1") << playlistPin("PL1") << false;
        QTest::newRow("album vs playlist, equal ids") << albumPin("MPRE1") << playlistPin("MPRE1") << false;
        QTest::newRow("album VL is exact") << albumPin("VLX") << albumPin("X") << false;
        QTest::newRow("albums, other fields differ") << albumPin("MPRE1", 3) << albumPin("MPRE1") << true;
        QTest::newRow("case-sensitive") << playlistPin("vlPL1") << playlistPin("PL1") << false;
    }
    void sameContent()
    {
        QFETCH(SidebarPinnedItem, a);
        QFETCH(SidebarPinnedItem, b);
        QFETCH(bool, same);
        // Checked in both directions, so the answer cannot depend on which side carries the
        // prefix.
        QCOMPARE(a.isSameContent(b), same);
        QCOMPARE(b.isSameContent(a), same);
    }

    // Full equality is stricter than isSameContent: two pins with one id differ as soon as another
    // field does. In the last check the playlist is given the album's title "A", so the kind is
    // what tells the two hashes apart.
    void equalityAndHashCoverEveryField()
    {
        SidebarPinnedItem a = albumPin("MPRE1", 3);
        SidebarPinnedItem b = albumPin("MPRE1", 3);
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // std::get throws if the pin holds the other kind, so the type named here must match the
        // helper that built the pin.
        std::get<Album>(b.item).thumbnailURL = QUrl(QStringLiteral("https://x.example/a.jpg"));
        QVERIFY(a != b);
        // Unequal values may share a hash in general. For these fixed values the check shows that
        // the thumbnail URL feeds into the hash.
        QVERIFY(qHash(a) != qHash(b));
        // Same id in both kinds: different values, different hashes.
        QVERIFY(qHash(albumPin("X")) != qHash(playlistPin("X", "A")));
    }

    // Only a count of exactly 1 gives an album the single-note icon. An unknown count falls in
    // with larger albums and must not be taken for a single.
    void systemImage_data()
    {
        QTest::addColumn<SidebarPinnedItem>("pin");
        QTest::addColumn<QString>("image");
        QTest::newRow("album of 1") << albumPin("MPRE1", 1) << "music.note";
        QTest::newRow("album of 2") << albumPin("MPRE1", 2) << "square.stack";
        QTest::newRow("album, no count") << albumPin("MPRE1") << "square.stack";
        QTest::newRow("playlist") << playlistPin("PL1") << "music.note.list";
    }
    void systemImage()
    {
        QFETCH(SidebarPinnedItem, pin);
        QFETCH(QString, image);
        QCOMPARE(pin.systemImage(), image);
    }

    // An album pin opens through a playlist value that keeps the album's id and count and cannot
    // be deleted. A playlist pin hands back its own playlist unchanged.
    void playlistRouteOfAlbum()
    {
        const Playlist bare = albumPin("MPRE1", 7).playlistRoute();
        QCOMPARE(bare.id, QStringLiteral("MPRE1"));
        QCOMPARE(bare.trackCount, std::optional<qint64>(7));
        QVERIFY(!bare.canDelete);
        // An album without artists still gets an author, with an empty name and a fixed id, so the
        // route's author is set in this case too.
        QVERIFY(bare.author.has_value());
        QCOMPARE(bare.author->name, QString());
        QCOMPARE(bare.author->id, QStringLiteral("inline:album-artist:unknown"));

        SidebarPinnedItem withArtists = albumPin("MPRE2");
        const Artist first = artist(QStringLiteral("UC1"), QStringLiteral("Joni"));
        // With two artists the first one alone becomes the author; "Kim" is dropped.
        std::get<Album>(withArtists.item).artists = QList<Artist>{first, artist(QStringLiteral("UC2"), QStringLiteral("Kim"))};
        QCOMPARE(withArtists.playlistRoute().author, std::optional<Artist>(first));

        const SidebarPinnedItem playlist = playlistPin("PL1");
        QCOMPARE(playlist.playlistRoute(), *playlist.playlist());
    }

    // The id decides the kind: the uploads id gives no pin, upper-case "OLAK" and "MPRE" ids give
    // an album, and the rest, lower-case look-alikes included, a playlist. The detail has 12
    // loaded tracks. An album without a stated count takes 12, a stated 20 wins over 12, and a
    // playlist without a count stays without one.
    void fromDetail_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<qint64>>("trackCount");
        QTest::addColumn<int>("kind"); // -1 none, 0 album, 1 playlist
        QTest::addColumn<std::optional<qint64>>("pinTrackCount");
        using Count = std::optional<qint64>;
        QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << Count() << -1 << Count();
        QTest::newRow("OLAK, loaded count") << "OLAK5uy_x" << Count() << 0 << Count(12);
        QTest::newRow("MPRE, stated count") << "MPREb_x" << Count(20) << 0 << Count(20);
        QTest::newRow("lower-case olak") << "olak5uy_x" << Count() << 1 << Count();
        QTest::newRow("lower-case mpre") << "mpreb_x" << Count(4) << 1 << Count(4);
        QTest::newRow("playlist, no count") << "PL1" << Count() << 1 << Count();
    }
    void fromDetail()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<qint64>, trackCount);
        QFETCH(int, kind);
        QFETCH(std::optional<qint64>, pinTrackCount);
        PlaylistDetail detail;
        detail.id = id;
        detail.title = QStringLiteral("T");
        detail.trackCount = trackCount;
        detail.author = artist(QStringLiteral("UC1"), QStringLiteral("Joni"));
        detail.canDelete = true;
        // Set so that the checks below can show that neither kind of pin carries it over.
        detail.libraryTargetId = QStringLiteral("OLAK_target");
        // These default songs supply the loaded count of 12 that the "OLAK, loaded count" row
        // expects.
        for (int i = 0; i < 12; ++i)
            detail.tracks.append(Song{});
        const std::optional<SidebarPinnedItem> pin = SidebarPinnedItem::from(detail);
        if (kind < 0) {
            QVERIFY(!pin);
            return;
        }
        QVERIFY(pin);
        QCOMPARE(pin->id(), id);
        if (kind == 0) {
            const Album *album = pin->album();
            QVERIFY(album);
            QCOMPARE(album->trackCount, pinTrackCount);
            // The detail's one author becomes a one-element artist list, the reverse of what
            // playlistRoute does with an album's first artist.
            QCOMPARE(album->artists, std::optional<QList<Artist>>(QList<Artist>{*detail.author}));
            QVERIFY(!album->libraryTargetId);
        } else {
            const Playlist *playlist = pin->playlist();
            QVERIFY(playlist);
            QCOMPARE(playlist->trackCount, pinTrackCount);
            QCOMPARE(playlist->author, detail.author);
            QVERIFY(playlist->canDelete);
            QVERIFY(!playlist->libraryTargetId);
        }
    }

    // The reader keeps ids as stored, "VL" prefix included; the prefix is set aside only when pins
    // are compared. An author may have an id derived from the name by Artist::inlineId, or a
    // stored one such as "UC2".
    void readsLenientAndUnknownKeys()
    {
        const QList<SidebarPinnedItem> items = readList(test::fixture(QStringLiteral("sidebar-pins/mixed.json")));
        QCOMPARE(items.size(), 3);
        const Playlist *first = items[0].playlist();
        QVERIFY(first);
        QCOMPARE(first->id, QStringLiteral("VLPL111"));
        QVERIFY(!first->canDelete);
        QCOMPARE(first->author->name, QStringLiteral("Sam"));
        QCOMPARE(first->author->id, Artist::inlineId(QStringLiteral("Sam"), QStringLiteral("playlist-author")));
        QCOMPARE(first->author->profileKind, ArtistProfileKind::unknown);

        const Album *album = items[1].album();
        QVERIFY(album);
        QCOMPARE(album->thumbnailURL, std::optional<QUrl>(QUrl(QStringLiteral("https://lh3.example.com/blue.jpg"))));
        QCOMPARE(album->artists->first().profileKind, ArtistProfileKind::unknown);
        QVERIFY(!album->year);
        // In systemImage_data this icon belongs to an album with a count of 1, so the check also
        // covers the count that was read.
        QCOMPARE(items[1].systemImage(), QStringLiteral("music.note"));

        const Playlist *third = items[2].playlist();
        QVERIFY(third->canDelete);
        QCOMPARE(third->author->id, QStringLiteral("UC2"));
        QCOMPARE(third->moodCategoryEndpoint->params, std::optional<QString>(QStringLiteral("ggMP")));
        QVERIFY(!third->description);
    }

    void emptyArrayReadsEmpty()
    {
        QVERIFY(readList(test::fixture(QStringLiteral("sidebar-pins/empty.json"))).isEmpty());
    }

    // One unreadable record fails the whole list instead of being skipped. An empty reason means
    // that the row checks the error type but not its wording.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("both keys") << "both-keys.json" << "Invalid number of keys found, expected one.";
        QTest::newRow("neither key") << "neither-key.json" << "Invalid number of keys found, expected one.";
        QTest::newRow("bad URL fails the file") << "bad-url.json" << QString();
        QTest::newRow("null required title") << "null-title.json" << QString();
    }
    void unreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        try {
            readList(test::fixture(QStringLiteral("sidebar-pins/") + file));
            // Reached only when readList returns normally. An exception of another type is not
            // caught below, so it cannot pass for the expected failure.
            QFAIL("the file read");
        } catch (const ModelDecodeError &error) {
            if (!reason.isEmpty())
                QCOMPARE(error.reason(), reason);
        }
    }

    // Optional fields that are unset are left out of the record, while canDelete is written even
    // when false. A missing step on the path would give an empty object, and the key comparison
    // would then fail.
    void barePlaylistWritesThreeKeys()
    {
        const QJsonObject record = playlistPin("PL1").toJson()[QStringLiteral("itemType")]
                                       .toObject()[QStringLiteral("playlist")]
                                       .toObject()[QStringLiteral("_0")]
                                       .toObject();
        QStringList keys = record.keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{QStringLiteral("canDelete"), QStringLiteral("id"), QStringLiteral("title")}));
    }

    // Order matters, because the lists are compared element by element with the full equality that
    // equalityAndHashCoverEveryField describes.
    void roundTripKeepsPinsAndOrder()
    {
        const QList<SidebarPinnedItem> items = readList(test::fixture(QStringLiteral("sidebar-pins/mixed.json")));
        const QByteArray written = writeList(items);
        // A plain search of the bytes, so the fixture's own texts must not contain the word "null"
        // either.
        QVERIFY(!written.contains("null"));
        // JSON escapes line breaks inside strings, so a raw newline could only come from indented
        // output.
        QVERIFY(!written.contains('\n'));
        QCOMPARE(readList(written), items);
        QCOMPARE(readList("[]"), QList<SidebarPinnedItem>());
    }
};

} // namespace sidebarpinneditem_test

// Runs the slots under a QCoreApplication, without a GUI. The moc output is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(sidebarpinneditem_test::TestSidebarPinnedItem)
#include "tst_sidebarpinneditem.moc"
