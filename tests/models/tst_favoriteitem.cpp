/*
 * Checks pinned favorites: the stored file, the pin time, identity, display texts, refused input
 * and the drag payload. A record is wrapped by an ItemType factory, FavoriteItem::make adds an id
 * and the pin time, and the result goes to JSON and back. Equality of favorites looks at the
 * content id alone, so the tests that must prove a full copy compare the id, the pin time and the
 * payload one by one. Failures are checked by the key path in ModelDecodeError, counted from the
 * value being read.
 */
#include "ModelTestSupport.h"

#include "models/DragPayload.h"
#include "models/FavoriteItem.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A favorites file with one pin of each kind, as stored. URL slashes are
// escaped because moc reads "//" inside a raw string as a comment.
const QByteArray kFavoritesFile = R"([
  {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "pinnedAt": 725846400.123456,
   "itemType": {"song": {"_0": {"id": "row-9", "title": "Track", "videoId": "vid9", "isPlayable": true,
                                "artists": [{"id": "UC1", "name": "Singer", "profileKind": "artist"}],
                                "duration": 180, "likeStatus": "LIKE"}}}},
  {"id": "00000000-0000-0000-0000-000000000000", "pinnedAt": 0,
   "itemType": {"album": {"_0": {"id": "MPREb_a", "title": "Record",
                                 "artists": [{"id": "UC1", "name": "Singer", "profileKind": "artist"}]}}}},
  {"id": "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF", "pinnedAt": -12.5,
   "itemType": {"playlist": {"_0": {"id": "PL1", "title": "Road", "trackCount": 12, "canDelete": false,
                                    "thumbnailURL": "https:\/\/lh3.googleusercontent.com\/x=w120-h120"}}}},
  {"id": "11111111-2222-3333-4444-555555555555", "pinnedAt": 1.0e9,
   "itemType": {"artist": {"_0": {"id": "UC2", "name": "Band", "profileKind": "unknown"}}}},
  {"id": "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "pinnedAt": 3,
   "itemType": {"podcastShow": {"_0": {"id": "MPSPPL1", "title": "Talk", "episodeCount": 30}}}}
])";

// The row id and the video id are set apart so that two songs can differ in one and share the
// other, which the identity test relies on. No artist is set, so the subtitle comes out empty.
Song pinnedSong(const QString &id, const QString &videoId)
{
    Song song;
    song.id = id;
    song.title = QStringLiteral("Title ") + id;
    song.videoId = videoId;
    return song;
}

// The id is fixed, so all playlists made here are equal as favorites; use them to compare texts,
// not identity.
FavoriteItem pinnedPlaylist(std::optional<qint64> trackCount, std::optional<Artist> author = std::nullopt)
{
    Playlist playlist;
    playlist.id = QStringLiteral("PL1");
    playlist.title = QStringLiteral("List");
    playlist.trackCount = trackCount;
    playlist.author = std::move(author);
    return FavoriteItem::make(FavoriteItem::ItemType::playlist(playlist));
}

} // namespace

class TestFavoriteItem : public QObject
{
    Q_OBJECT

private slots:
    void storedFileReadsAndWritesBackTheSameObjects();
    void eachKindRoundTrips();
    void timestampsUseTheReferenceDate();
    void uuidReadsEitherCaseAndWritesUpperCase();
    void identityIsTheContentId();
    void displayTexts_data();
    void displayTexts();
    void brokenItemsFailNamingTheKey_data();
    void brokenItemsFailNamingTheKey();
    void wrongNumberOfCasesNamesTheRule();
    void oneBrokenItemFailsTheWholeFile();
    void dragPayloadsCarryTheJsonForm();
};

void TestFavoriteItem::storedFileReadsAndWritesBackTheSameObjects()
{
    const JsonDocument document = JsonDocument::parse(kFavoritesFile);
    const QList<FavoriteItem> items = FavoriteItem::listFromJson(document.root());
    QCOMPARE(items.size(), 5);

    QCOMPARE(items[0].id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF")));
    // QCOMPARE lets doubles differ by about one part in 10^12, here less than a millisecond. The
    // exact digits are checked in the written text at the end of this test.
    QCOMPARE(items[0].pinnedAt.secondsSinceReferenceDate, 725846400.123456);
    QCOMPARE(items[0].itemType.kind(), FavoriteItem::ItemType::Kind::song);
    QCOMPARE(items[0].itemType.asSong()->likeStatus, std::optional<LikeStatus>(LikeStatus::like));
    QCOMPARE(items[1].itemType.asAlbum()->artists->first().name, QStringLiteral("Singer"));
    QCOMPARE(items[2].itemType.asPlaylist()->trackCount, std::optional<qint64>(12));
    QCOMPARE(items[3].itemType.kind(), FavoriteItem::ItemType::Kind::artist);
    QCOMPARE(items[4].itemType.asPodcastShow()->episodeCount, std::optional<qint64>(30));

    // Compares parsed values, so spacing, key order and the escaped slashes do not matter. The
    // keys do: a field lost in reading, or an extra one added in writing, makes the arrays differ.
    QCOMPARE(FavoriteItem::listToJson(items), QJsonDocument::fromJson(kFavoritesFile).array());
    // The pin time keeps its fraction in the written text.
    QVERIFY(toCompactJson(FavoriteItem::listToJson(items)).contains("\"pinnedAt\":725846400.123456"));
}

void TestFavoriteItem::eachKindRoundTrips()
{
    Song song = pinnedSong(QStringLiteral("row"), QStringLiteral("vid"));
    // Only one of the two tokens is present, so a half-filled pair has to survive as well.
    song.feedbackTokens = FeedbackTokens{QStringLiteral("add"), std::nullopt};
    Album album{QStringLiteral("MPRE1"), QStringLiteral("A"), std::nullopt, std::nullopt, QStringLiteral("1999"), 10,
                QStringLiteral("OLAK1")};
    Playlist playlist;
    playlist.id = QStringLiteral("PL1");
    playlist.title = QStringLiteral("P");
    playlist.author = Artist{QStringLiteral("UC3"), QStringLiteral("Me"), std::nullopt, std::nullopt,
                             ArtistProfileKind::profile};
    const Artist artist{QStringLiteral("UC2"), QStringLiteral("Band"), QUrl(QStringLiteral("https://lh3.googleusercontent.com/b")),
                        QStringLiteral("Artist"), ArtistProfileKind::artist};
    PodcastShow show{QStringLiteral("MPSPPL1"), QStringLiteral("Talk"), QStringLiteral("Net"), std::nullopt, std::nullopt, 4};

    // The song has to stay first, because the check of the written form below uses types[0].
    const QList<FavoriteItem::ItemType> types{FavoriteItem::ItemType::song(song), FavoriteItem::ItemType::album(album),
                                              FavoriteItem::ItemType::playlist(playlist),
                                              FavoriteItem::ItemType::artist(artist),
                                              FavoriteItem::ItemType::podcastShow(show)};
    for (const FavoriteItem::ItemType &type : types) {
        const FavoriteItem item = FavoriteItem::make(type);
        const FavoriteItem copy = roundTrip(item);
        // Comparing the two items directly would pass on an equal content id, even with another id
        // or pin time.
        QCOMPARE(copy.id, item.id);
        QCOMPARE(copy.pinnedAt, item.pinnedAt);
        // This has to come before the switch: QCOMPARE leaves the test on a mismatch, so the
        // accessors below are dereferenced only when the copy holds the expected kind.
        QCOMPARE(copy.itemType.kind(), item.itemType.kind());
        // There is no default branch, so a compiler that checks switches over enums can point out
        // a kind added later.
        switch (item.itemType.kind()) {
        case FavoriteItem::ItemType::Kind::song:
            // Songs are compared through hasSameFields, while the other kinds use their equality
            // operator.
            QVERIFY(copy.itemType.asSong()->hasSameFields(song));
            break;
        case FavoriteItem::ItemType::Kind::album:
            QCOMPARE(*copy.itemType.asAlbum(), album);
            break;
        case FavoriteItem::ItemType::Kind::playlist:
            QCOMPARE(*copy.itemType.asPlaylist(), playlist);
            break;
        case FavoriteItem::ItemType::Kind::artist:
            QCOMPARE(*copy.itemType.asArtist(), artist);
            break;
        case FavoriteItem::ItemType::Kind::podcastShow:
            QCOMPARE(*copy.itemType.asPodcastShow(), show);
            break;
        }
    }

    // The case wraps the payload under "_0".
    const QJsonObject written = FavoriteItem::make(types[0]).toJson();
    // The case name must be the only key under "itemType", since the reader demands exactly one
    // known case.
    QCOMPARE(written.value(QStringLiteral("itemType")).toObject().keys(), QStringList{QStringLiteral("song")});
    QCOMPARE(written.value(QStringLiteral("itemType"))[QStringLiteral("song")][QStringLiteral("_0")].toObject(),
             song.toJson());
}

void TestFavoriteItem::timestampsUseTheReferenceDate()
{
    // Zero seconds is the start of 2001 in UTC, not the Unix epoch of 1970.
    QCOMPARE(Timestamp{0}.toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // One day and one second after the reference date: 86400 + 1 = 86401.
    QCOMPARE(Timestamp::fromDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), Qt::UTC)).secondsSinceReferenceDate,
             86401.0);
    // 2024-01-01T00:00:00Z is 725760000 s after the reference date (date -u).
    QCOMPARE(Timestamp{725760000}.toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));

    // Pinned now: between the readings around it (a second either side for
    // the stored precision), however long the call took.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const FavoriteItem item = FavoriteItem::make(FavoriteItem::ItemType::artist(
        Artist{QStringLiteral("UC1"), QStringLiteral("A"), {}, {}, ArtistProfileKind::artist}));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QVERIFY(item.pinnedAt.toDateTime() >= before.addSecs(-1));
    QVERIFY(item.pinnedAt.toDateTime() <= after.addSecs(1));
    QVERIFY(!item.id.isNull());
}

// The written form needs its own conversion, because QUuid's toString gives lower-case digits. The
// artist has no profileKind, which is allowed.
void TestFavoriteItem::uuidReadsEitherCaseAndWritesUpperCase()
{
    const FavoriteItem item = decodeText<FavoriteItem>(
        R"({"id":"a1b2c3d4-e5f6-4711-8899-aabbccddeeff","pinnedAt":1,"itemType":{"artist":{"_0":{"id":"UC1","name":"A"}}}})");
    QCOMPARE(item.toJson().value(QStringLiteral("id")).toString(), QStringLiteral("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF"));
}

// A song's content id is its video id, not its row id. The two pins differ in row, item id and pin
// time and are still equal, so a set keeps only one of them.
void TestFavoriteItem::identityIsTheContentId()
{
    const FavoriteItem first = FavoriteItem::make(FavoriteItem::ItemType::song(pinnedSong(QStringLiteral("row-1"), QStringLiteral("vid"))));
    FavoriteItem second = FavoriteItem::make(FavoriteItem::ItemType::song(pinnedSong(QStringLiteral("row-2"), QStringLiteral("vid"))));
    second.pinnedAt = Timestamp{1};
    QVERIFY(first.id != second.id);
    QVERIFY(first == second);
    QCOMPARE(qHash(first), qHash(second));
    QCOMPARE(QSet<FavoriteItem>({first, second}).size(), 1);
    QCOMPARE(first.contentId(), QStringLiteral("vid"));

    // Content ids are compared whatever the kind.
    Playlist playlist;
    playlist.id = QStringLiteral("vid");
    // A playlist whose own id is "vid" equals the song with that video id. Code that needs the
    // kind to match must compare it separately.
    QVERIFY(FavoriteItem::make(FavoriteItem::ItemType::playlist(playlist)) == first);
}

// The subtitle column is optional, and an empty string in it is not the same as no value: the rows
// expecting QString() would fail if subtitle() returned nothing.
void TestFavoriteItem::displayTexts_data()
{
    QTest::addColumn<FavoriteItem>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("subtitle");
    // The singular is used for exactly one; zero takes the plural, as the next row shows.
    QTest::newRow("playlist of one") << pinnedPlaylist(1) << QStringLiteral("List")
                                     << std::optional<QString>(QStringLiteral("1 song"));
    QTest::newRow("playlist of none") << pinnedPlaylist(0) << QStringLiteral("List")
                                      << std::optional<QString>(QStringLiteral("0 songs"));
    QTest::newRow("playlist of 1234, not grouped") << pinnedPlaylist(1234) << QStringLiteral("List")
                                                   << std::optional<QString>(QStringLiteral("1234 songs"));
    // An unknown count gives empty text and not "0 songs", which would claim that the list is
    // empty.
    QTest::newRow("playlist without count") << pinnedPlaylist(std::nullopt) << QStringLiteral("List")
                                            << std::optional<QString>(QString());
    // With an author present the count of 3 is not shown at all.
    QTest::newRow("playlist author wins")
        << pinnedPlaylist(3, Artist{QStringLiteral("UC1"), QStringLiteral("Owner"), {}, {}, ArtistProfileKind::unknown})
        << QStringLiteral("List") << std::optional<QString>(QStringLiteral("Owner"));
    // The subtitle is the fixed word "Artist"; the "x" carried by the record is not used.
    QTest::newRow("artist") << FavoriteItem::make(FavoriteItem::ItemType::artist(
                                   Artist{QStringLiteral("UC1"), QStringLiteral("Band"), {}, QStringLiteral("x"), ArtistProfileKind::artist}))
                            << QStringLiteral("Band") << std::optional<QString>(QStringLiteral("Artist"));
    // "Podcast" stands in when the show names no author.
    QTest::newRow("show without author")
        << FavoriteItem::make(FavoriteItem::ItemType::podcastShow(PodcastShow{QStringLiteral("MPSPP1"), QStringLiteral("Talk"), {}, {}, {}, {}}))
        << QStringLiteral("Talk") << std::optional<QString>(QStringLiteral("Podcast"));
    QTest::newRow("song") << FavoriteItem::make(FavoriteItem::ItemType::song(pinnedSong(QStringLiteral("r"), QStringLiteral("v"))))
                          << QStringLiteral("Title r") << std::optional<QString>(QString());
}

void TestFavoriteItem::displayTexts()
{
    QFETCH(FavoriteItem, item);
    QFETCH(QString, title);
    QFETCH(std::optional<QString>, subtitle);
    QCOMPARE(item.title(), title);
    QCOMPARE(item.subtitle(), subtitle);
}

void TestFavoriteItem::brokenItemsFailNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyPath");
    // A valid payload, so that the rows built with it are broken only in the place they name.
    const QByteArray artistCase = R"({"artist":{"_0":{"id":"UC1","name":"A"}}})";
    QTest::newRow("missing id") << QByteArray(R"({"pinnedAt":1,"itemType":)" + artistCase + "}") << QStringLiteral("id");
    QTest::newRow("id not a uuid") << QByteArray(R"({"id":"not-a-uuid","pinnedAt":1,"itemType":)" + artistCase + "}")
                                   << QStringLiteral("id");
    // QUuid itself would parse the braced form, so the reader has to be stricter than QUuid and
    // take the bare form only.
    QTest::newRow("id in braces")
        << QByteArray(R"({"id":"{A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF}","pinnedAt":1,"itemType":)" + artistCase + "}")
        << QStringLiteral("id");
    QTest::newRow("pinnedAt as text")
        << QByteArray(R"({"id":"A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF","pinnedAt":"2024","itemType":)" + artistCase + "}")
        << QStringLiteral("pinnedAt");
    QTest::newRow("missing itemType") << QByteArray(R"({"id":"A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF","pinnedAt":1})")
                                      << QStringLiteral("itemType");
    // The payload sits under "0" instead of "_0". The path names the key that was looked for, not
    // the one that was found.
    QTest::newRow("missing _0")
        << QByteArray(R"({"id":"A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF","pinnedAt":1,"itemType":{"artist":{"0":{}}}})")
        << QStringLiteral("itemType.artist._0");
    // The path runs through the case and "_0" into the song, so a broken pin can be traced to the
    // exact field.
    QTest::newRow("payload broken")
        << QByteArray(R"({"id":"A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF","pinnedAt":1,"itemType":{"song":{"_0":{"id":"a"}}}})")
        << QStringLiteral("itemType.song._0.title");
}

void TestFavoriteItem::brokenItemsFailNamingTheKey()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    QCOMPARE(decodeFailurePath<FavoriteItem>(json), keyPath);
}

// Exactly one known case must be present. The three texts cover none, two known ones and only an
// unknown one.
void TestFavoriteItem::wrongNumberOfCasesNamesTheRule()
{
    // Left open after "itemType", so that each text below fills in the value and a final brace
    // closes the object.
    const QByteArray head = R"({"id":"A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF","pinnedAt":1,"itemType":)";
    // In the second text the song payload is empty and could not be read either, yet the error
    // expected is the one about the number of keys. The cases must therefore be counted before a
    // payload is read.
    for (const QByteArray &itemType : {QByteArray("{}"),
                                      QByteArray(R"({"song":{"_0":{}},"album":{"_0":{"id":"a","title":"t"}}})"),
                                      QByteArray(R"({"video":{"_0":{"id":"a","title":"t"}}})")}) {
        try {
            (void)decodeText<FavoriteItem>(head + itemType + "}");
            // Reached only when the text was accepted; without it the loop would pass over a
            // missing exception in silence.
            QFAIL(qPrintable(QStringLiteral("read: ") + QString::fromUtf8(itemType)));
        } catch (const ModelDecodeError &error) {
            // The path stops at "itemType" because the rule concerns the object as a whole and not
            // one of its keys.
            QCOMPARE(error.keyPath(), QStringLiteral("itemType"));
            QCOMPARE(error.reason(), QStringLiteral("Invalid number of keys found, expected one."));
        }
    }
    // One known case beside unknown keys reads.
    const FavoriteItem item = decodeText<FavoriteItem>(head + R"({"video":1,"album":{"_0":{"id":"a","title":"t"}}}})");
    // The "video" key holds a bare number here, so an unknown key is passed over whatever its
    // value is.
    QCOMPARE(item.itemType.kind(), FavoriteItem::ItemType::Kind::album);
}

void TestFavoriteItem::oneBrokenItemFailsTheWholeFile()
{
    QByteArray file = kFavoritesFile;
    // The search text must match the spacing in kFavoritesFile exactly. If it no longer did,
    // nothing would be replaced, the file would read and the QFAIL below would report it.
    file.replace(R"("name": "Band")", R"("name": 7)");
    const JsonDocument document = JsonDocument::parse(file);
    try {
        (void)FavoriteItem::listFromJson(document.root());
        QFAIL("a file with a broken item was read");
    } catch (const ModelDecodeError &error) {
        // The index is zero-based, so [3] is the fourth pin, the artist. The three good pins
        // before it are not returned, since the exception leaves no partial list.
        QCOMPARE(error.keyPath(), QStringLiteral("[3].itemType.artist._0.name"));
    }
    // The root must be an array: an empty object is refused and not taken for an empty list.
    QVERIFY_THROWS_EXCEPTION(ModelDecodeError, FavoriteItem::listFromJson(JsonDocument::parse("{}").root()));
}

// A song and a favorite travel under the same MIME type, so each reader has to tell from the JSON
// whether the payload is its own. A payload it cannot use gives no value and throws nothing.
void TestFavoriteItem::dragPayloadsCarryTheJsonForm()
{
    Song song = pinnedSong(QStringLiteral("row"), QStringLiteral("vid"));
    song.album = Album{QStringLiteral("MPRE1"), QStringLiteral("A"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const std::unique_ptr<QMimeData> songData = makeDragPayload(song);
    QVERIFY(songData->hasFormat(QStringLiteral("application/octet-stream")));
    QCOMPARE(songData->data(kModelDragMimeType), toCompactJson(song.toJson()));
    const std::optional<Song> dropped = songFromDragPayload(*songData);
    // The presence check comes first so that an empty result fails here and is not dereferenced.
    QVERIFY(dropped && dropped->hasSameFields(song));
    // The payload is valid JSON but has no pin around the song, so it must not turn into a
    // favorite.
    QCOMPARE(favoriteFromDragPayload(*songData), std::nullopt);

    const FavoriteItem favorite = FavoriteItem::make(FavoriteItem::ItemType::song(song));
    const std::unique_ptr<QMimeData> favoriteData = makeDragPayload(favorite);
    const std::optional<FavoriteItem> droppedFavorite = favoriteFromDragPayload(*favoriteData);
    QVERIFY(droppedFavorite);
    // The id and the pin time are compared by themselves, because equality of favorites would not
    // notice if the drop had made a new pin of the same song.
    QCOMPARE(droppedFavorite->id, favorite.id);
    QCOMPARE(droppedFavorite->pinnedAt, favorite.pinnedAt);
    QCOMPARE(songFromDragPayload(*favoriteData), std::nullopt);

    QMimeData text;
    // JSON offered as plain text is not picked up; text dragged in from elsewhere gives no song.
    text.setText(QStringLiteral("{\"id\":\"x\"}"));
    QCOMPARE(songFromDragPayload(text), std::nullopt);
    QMimeData garbage;
    // Right type, unreadable content: the parse failure must end inside the reader, since a drop
    // can carry arbitrary bytes.
    garbage.setData(kModelDragMimeType, QByteArray("\x01\x02 not json"));
    QCOMPARE(favoriteFromDragPayload(garbage), std::nullopt);
}

// No GUI application is needed even for the drag payloads, as QMimeData belongs to QtCore.
QTEST_GUILESS_MAIN(TestFavoriteItem)
#include "tst_favoriteitem.moc"
