/*
 * Checks the Artist and Album records: ids derived from text, reading and writing JSON, equality
 * with hashing, and the displayed artist names. JSON text goes through decodeText into a record
 * and encodeBytes turns it back into compact text; roundTrip joins the two, and decodeFailurePath
 * gives the key path of a refused read. The tests share no state and can run in any order.
 */
#include "ModelTestSupport.h"

#include "models/Album.h"
#include "models/Artist.h"

#include <QSet>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

// Qt Test pairs a test with its table by name: inlineId runs once for each row of inlineId_data.
// Renaming one slot without the other leaves the test with no rows to fetch.
class TestArtistAlbum : public QObject
{
    Q_OBJECT

private slots:
    void inlineId_data();
    void inlineId();
    void profileKindForPageType_data();
    void profileKindForPageType();
    void publicChannelId_data();
    void publicChannelId();
    void artistProfileKindReadsLeniently_data();
    void artistProfileKindReadsLeniently();
    void brokenRecordsFailNamingTheKey_data();
    void brokenRecordsFailNamingTheKey();
    void albumWithOnlyIdAndTitleWritesOnlyThose();
    void fullAlbumRoundTrip();
    void equalityAndHashCoverEveryField();
    void albumArtistsDisplay();
};

// The id is "inline:", the namespace, a colon and the name. The name is trimmed at both ends only,
// and one that is blank after trimming becomes "unknown". An empty namespace still keeps its
// colon, hence "inline::Name".
void TestArtistAlbum::inlineId_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("idNamespace");
    QTest::addColumn<QString>("id");
    QTest::newRow("trimmed") << QStringLiteral("  Some Band \n") << QStringLiteral("playlist-author")
                             << QStringLiteral("inline:playlist-author:Some Band");
    QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("playlist-author")
                                << QStringLiteral("inline:playlist-author:unknown");
    QTest::newRow("empty namespace") << QStringLiteral("Name") << QString() << QStringLiteral("inline::Name");
    QTest::newRow("case kept") << QStringLiteral("some band") << QStringLiteral("x")
                               << QStringLiteral("inline:x:some band");
    QTest::newRow("inner spacing kept") << QStringLiteral("A  B") << QStringLiteral("x") << QStringLiteral("inline:x:A  B");
}

void TestArtistAlbum::inlineId()
{
    QFETCH(QString, name);
    QFETCH(QString, idNamespace);
    QFETCH(QString, id);
    QCOMPARE(Artist::inlineId(name, idNamespace), id);
}

// Each cell must have exactly the type of its column, so the page types are wrapped in
// std::optional by hand.
void TestArtistAlbum::profileKindForPageType_data()
{
    QTest::addColumn<std::optional<QString>>("pageType");
    QTest::addColumn<ArtistProfileKind>("kind");
    QTest::newRow("absent") << std::optional<QString>() << ArtistProfileKind::unknown;
    QTest::newRow("artist") << std::optional<QString>(QStringLiteral("MUSIC_PAGE_TYPE_ARTIST")) << ArtistProfileKind::artist;
    QTest::newRow("library artist") << std::optional<QString>(QStringLiteral("MUSIC_PAGE_TYPE_LIBRARY_ARTIST"))
                                    << ArtistProfileKind::artist;
    QTest::newRow("user channel") << std::optional<QString>(QStringLiteral("MUSIC_PAGE_TYPE_USER_CHANNEL"))
                                  << ArtistProfileKind::profile;
    // A page type that is known but belongs to no artist gives unknown, just as an absent one
    // does.
    QTest::newRow("album") << std::optional<QString>(QStringLiteral("MUSIC_PAGE_TYPE_ALBUM")) << ArtistProfileKind::unknown;
    // The comparison is case-sensitive.
    QTest::newRow("lower case") << std::optional<QString>(QStringLiteral("music_page_type_artist"))
                                << ArtistProfileKind::unknown;
}

void TestArtistAlbum::profileKindForPageType()
{
    QFETCH(std::optional<QString>, pageType);
    QFETCH(ArtistProfileKind, kind);
    QCOMPARE(Artist::profileKindForPageType(pageType), kind);
}

// Only an id starting with "UC", or with "MPLA" directly before "UC", yields a channel: MPLAUCabc
// gives UCabc. The others give no value at all, not an empty string, so callers can tell that
// there is no public channel.
void TestArtistAlbum::publicChannelId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<std::optional<QString>>("channelId");
    QTest::newRow("channel id") << QStringLiteral("UCabc") << std::optional<QString>(QStringLiteral("UCabc"));
    QTest::newRow("library artist id") << QStringLiteral("MPLAUCabc") << std::optional<QString>(QStringLiteral("UCabc"));
    QTest::newRow("MPLA without UC") << QStringLiteral("MPLAxyz") << std::optional<QString>();
    QTest::newRow("inline id") << QStringLiteral("inline:artist:Name") << std::optional<QString>();
    QTest::newRow("lower-case uc") << QStringLiteral("ucabc") << std::optional<QString>();
}

void TestArtistAlbum::publicChannelId()
{
    QFETCH(QString, id);
    QFETCH(std::optional<QString>, channelId);
    // The outer parentheses are needed: the preprocessor would take the commas inside the braces
    // for separators between the macro's arguments.
    QCOMPARE((Artist{id, QStringLiteral("n"), {}, {}, ArtistProfileKind::artist}.publicChannelId()), channelId);
}

// A missing, null or unrecognised kind reads as unknown, so one new word in stored data does not
// make the artist unreadable. The leniency covers text only; a number in this key fails, as
// brokenRecordsFailNamingTheKey shows.
void TestArtistAlbum::artistProfileKindReadsLeniently_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ArtistProfileKind>("kind");
    QTest::newRow("missing") << QByteArray(R"({"id":"a","name":"n"})") << ArtistProfileKind::unknown;
    QTest::newRow("null") << QByteArray(R"({"id":"a","name":"n","profileKind":null})") << ArtistProfileKind::unknown;
    QTest::newRow("unrecognised") << QByteArray(R"({"id":"a","name":"n","profileKind":"band"})")
                                  << ArtistProfileKind::unknown;
    QTest::newRow("profile") << QByteArray(R"({"id":"a","name":"n","profileKind":"profile"})")
                             << ArtistProfileKind::profile;
}

void TestArtistAlbum::artistProfileKindReadsLeniently()
{
    QFETCH(QByteArray, json);
    QFETCH(ArtistProfileKind, kind);
    const Artist artist = decodeText<Artist>(json);
    QCOMPARE(artist.profileKind, kind);
    // The kind is always written, "unknown" included.
    QCOMPARE(artist.toJson().value(QStringLiteral("profileKind")).toString(), rawValue(kind));
}

// The first column picks the type to read: true for Album, false for Artist.
void TestArtistAlbum::brokenRecordsFailNamingTheKey_data()
{
    QTest::addColumn<bool>("album");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("artist without id") << false << QByteArray(R"({"name":"n"})") << QStringLiteral("id");
    QTest::newRow("artist name null") << false << QByteArray(R"({"id":"a","name":null})") << QStringLiteral("name");
    QTest::newRow("profile kind not text") << false << QByteArray(R"({"id":"a","name":"n","profileKind":1})")
                                           << QStringLiteral("profileKind");
    // A space makes the URL text invalid, and the read fails instead of dropping the thumbnail.
    QTest::newRow("artist bad url") << false << QByteArray(R"({"id":"a","name":"n","thumbnailURL":"a b"})")
                                    << QStringLiteral("thumbnailURL");
    QTest::newRow("album without title") << true << QByteArray(R"({"id":"a"})") << QStringLiteral("title");
    // The count must be a whole number; 2.5 is neither rounded nor cut to 2.
    QTest::newRow("fractional track count") << true << QByteArray(R"({"id":"a","title":"t","trackCount":2.5})")
                                            << QStringLiteral("trackCount");
    // The year is kept as text, so even a plausible number is refused.
    QTest::newRow("year as number") << true << QByteArray(R"({"id":"a","title":"t","year":2019})")
                                    << QStringLiteral("year");
    QTest::newRow("artists not a list") << true << QByteArray(R"({"id":"a","title":"t","artists":{}})")
                                        << QStringLiteral("artists");
    // The path goes down into the list with a zero-based index, so it names the key missing from
    // the nested artist and not just "artists".
    QTest::newRow("bad nested artist") << true << QByteArray(R"({"id":"a","title":"t","artists":[{"id":"x"}]})")
                                       << QStringLiteral("artists[0].name");
}

void TestArtistAlbum::brokenRecordsFailNamingTheKey()
{
    QFETCH(bool, album);
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    // A record that reads fine yields "<read>", so a row that is wrongly accepted shows up as a
    // plain mismatch of paths.
    QCOMPARE(album ? decodeFailurePath<Album>(json) : decodeFailurePath<Artist>(json), keyPath);
}

// A null year reads as absent and is not written back as null. The unknown key is skipped on
// reading and is therefore gone from the written text.
void TestArtistAlbum::albumWithOnlyIdAndTitleWritesOnlyThose()
{
    const Album album = decodeText<Album>(R"({"id":"MPREb_x","title":"T","year":null,"unknownKey":true})");
    QVERIFY(!album.artists && !album.thumbnailURL && !album.year && !album.trackCount && !album.libraryTargetId);
    QCOMPARE(encodeBytes(album), QByteArray(R"({"id":"MPREb_x","title":"T"})"));

    // An empty artist list is kept apart from a missing one.
    Album withEmptyList = album;
    withEmptyList.artists = QList<Artist>();
    // "artists" comes first because QJsonObject keeps its keys sorted, not in the order they were
    // set.
    QCOMPARE(encodeBytes(withEmptyList), QByteArray(R"({"artists":[],"id":"MPREb_x","title":"T"})"));
    QCOMPARE(roundTrip(withEmptyList), withEmptyList);
    // An absent list and an empty one must stay unequal, or the difference kept in the JSON would
    // be lost when albums are compared.
    QVERIFY(!(withEmptyList == album));
}

void TestArtistAlbum::fullAlbumRoundTrip()
{
    Album album;
    album.id = QStringLiteral("MPREb_1");
    album.title = QStringLiteral("Album \u00e9");
    // One artist has all its fields and the other only the required ones, so present and absent
    // optionals both pass through the nested list.
    album.artists = QList<Artist>{
        Artist{QStringLiteral("UC1"), QStringLiteral("A"), QUrl(QStringLiteral("https://lh3.googleusercontent.com/x=w60-h60")),
               QStringLiteral("Artist"), ArtistProfileKind::artist},
        Artist{QStringLiteral("UC2"), QStringLiteral("B"), std::nullopt, std::nullopt, ArtistProfileKind::profile}};
    // "%2B" is an escaped plus sign; decoding it on the way would change what the query says.
    album.thumbnailURL = QUrl(QStringLiteral("https://i.ytimg.com/vi/x/hq.jpg?a=1%2B2"));
    album.year = QStringLiteral("2021");
    // Nine billion does not fit in 32 bits, so a narrower count anywhere on the way would break
    // the comparison.
    album.trackCount = 9000000000LL;
    album.libraryTargetId = QStringLiteral("OLAK5uy_x");
    QCOMPARE(roundTrip(album), album);
    // The URL text is stored as given, escapes included.
    QCOMPARE(album.toJson().value(QStringLiteral("thumbnailURL")).toString(),
             QStringLiteral("https://i.ytimg.com/vi/x/hq.jpg?a=1%2B2"));
}

// Changes one field at a time from an equal copy: the kind for an artist, the year for an album.
// Hashes are compared only between equal records, since unequal ones may collide.
void TestArtistAlbum::equalityAndHashCoverEveryField()
{
    const Artist artist{QStringLiteral("UC1"), QStringLiteral("A"), std::nullopt, std::nullopt, ArtistProfileKind::artist};
    Artist otherKind = artist;
    otherKind.profileKind = ArtistProfileKind::unknown;
    QVERIFY(!(artist == otherKind));
    QCOMPARE(qHash(artist), qHash(Artist(artist)));

    Album a{QStringLiteral("MPRE1"), QStringLiteral("T"), QList<Artist>{artist}, std::nullopt, QStringLiteral("2020"),
            std::nullopt, std::nullopt};
    Album b = a;
    QCOMPARE(qHash(a), qHash(b));
    // The set finds the second album equal to the first and keeps one entry, which needs equality
    // and hash to agree.
    QCOMPARE(QSet<Album>({a, b}).size(), 1);
    b.year = QStringLiteral("2021");
    QVERIFY(!(a == b));
}

// No list and an empty list both give empty text; names are joined with a comma and a space.
// QCOMPARE treats a null QString and an empty one as equal, so either would pass.
void TestArtistAlbum::albumArtistsDisplay()
{
    Album album{QStringLiteral("MPRE1"), QStringLiteral("T"), std::nullopt, {}, {}, {}, {}};
    QCOMPARE(album.artistsDisplay(), QString());
    album.artists = QList<Artist>();
    QCOMPARE(album.artistsDisplay(), QString());
    album.artists = QList<Artist>{Artist{QStringLiteral("1"), QStringLiteral("X"), {}, {}, ArtistProfileKind::unknown},
                                  Artist{QStringLiteral("2"), QStringLiteral("Y"), {}, {}, ArtistProfileKind::unknown}};
    QCOMPARE(album.artistsDisplay(), QStringLiteral("X, Y"));
}

QTEST_GUILESS_MAIN(TestArtistAlbum)
#include "tst_artistalbum.moc"
