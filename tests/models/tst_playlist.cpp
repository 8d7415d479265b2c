/*
 * Data-driven checks of how Playlist, PlaylistDetail and the add-to-playlist menu types read JSON,
 * write it back and derive values such as the song count text. Each slot ending in _data fills a
 * table, and the slot of the same name without that ending runs once per row and fetches the
 * columns by name. Successful decodes are checked field by field or by a round trip, while failing
 * ones are checked by the key path they report. The slots build their own values and depend on
 * nothing from each other; the only shared state is the default locale, set before the first of
 * them runs.
 */
#include "ModelTestSupport.h"

#include "models/Playlist.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Uses one text for both id and videoId, so songs made from different texts are distinct in either
// field. The title is a filler that no check reads.
Song trackWithVideoId(const QString &videoId)
{
    Song song;
    song.id = videoId;
    song.title = QStringLiteral("t");
    song.videoId = videoId;
    return song;
}

} // namespace

// Qt Test pairs the slots by name: X_data is called to fill the table before X runs and is not a
// test itself. Renaming one half without the other leaves the QFETCH calls without their columns.
class TestPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void authorReadsLeniently_data();
    void authorReadsLeniently();
    void canDeleteReadsLeniently_data();
    void canDeleteReadsLeniently();
    void brokenPlaylistsFailNamingTheKey_data();
    void brokenPlaylistsFailNamingTheKey();
    void fullPlaylistRoundTrip();
    void equalityCoversEveryField();
    void supportsLibraryToggle_data();
    void supportsLibraryToggle();
    void likedMusicPlaylist();
    void trackCountDisplay_data();
    void trackCountDisplay();
    void detailFromPlaylistPrefersTheGivenLibraryTarget();
    void addToPlaylistMenuJson();
    void addToPlaylistOptionFailures_data();
    void addToPlaylistOptionFailures();
};

void TestPlaylist::initTestCase()
{
    // The expected text "1,234 songs" has an English thousands comma. Fixing the default locale
    // keeps such grouping the same on a machine set to another language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPlaylist::authorReadsLeniently_data()
{
    QTest::addColumn<QByteArray>("author");
    // An empty optional means that the playlist itself still decodes but ends up without an
    // author.
    QTest::addColumn<std::optional<Artist>>("expected");
    // The artist expected when the JSON gives the author as plain text: no thumbnail, no subtitle
    // and an unknown profile kind, since a bare name says nothing about them.
    const auto inlineAuthor = [](const QString &id, const QString &name) {
        return std::optional<Artist>(Artist{id, name, std::nullopt, std::nullopt, ArtistProfileKind::unknown});
    };
    // The id and the name treat the spaces differently: " The Author " gives an id ending in the
    // trimmed "The Author", while the name keeps both outer spaces.
    QTest::newRow("plain name, spaces kept")
        << QByteArray(R"(" The Author ")")
        << inlineAuthor(QStringLiteral("inline:playlist-author:The Author"), QStringLiteral(" The Author "));
    // Empty text still counts as an author. With nothing left to build an id from, the id ends in
    // "unknown" and the name stays empty.
    QTest::newRow("empty name") << QByteArray(R"("")")
                                << inlineAuthor(QStringLiteral("inline:playlist-author:unknown"), QString());
    QTest::newRow("artist object")
        << QByteArray(R"({"id":"UC1","name":"A","profileKind":"profile","subtitle":"s"})")
        << std::optional<Artist>(Artist{QStringLiteral("UC1"), QStringLiteral("A"), std::nullopt, QStringLiteral("s"),
                                        ArtistProfileKind::profile});
    // From here on the author can't be used: wrong type, no id, a malformed URL inside the object,
    // or null. Each is dropped without failing the playlist, unlike the playlist's own keys in
    // brokenPlaylistsFailNamingTheKey.
    QTest::newRow("number") << QByteArray("42") << std::optional<Artist>();
    QTest::newRow("object without id") << QByteArray(R"({"name":"A"})") << std::optional<Artist>();
    QTest::newRow("object with bad url") << QByteArray(R"({"id":"a","name":"A","thumbnailURL":"a b"})")
                                         << std::optional<Artist>();
    QTest::newRow("null") << QByteArray("null") << std::optional<Artist>();
}

void TestPlaylist::authorReadsLeniently()
{
    QFETCH(QByteArray, author);
    QFETCH(std::optional<Artist>, expected);
    // The column is spliced in as a raw JSON value, so a row must bring its own quotes or braces;
    // the plain-name rows therefore hold quoted text.
    const Playlist playlist = decodeText<Playlist>(R"({"id":"PL1","title":"T","author":)" + author + "}");
    QCOMPARE(playlist.author, expected);
    // Written back, an author is always an artist object.
    if (expected) {
        // toObject() gives an empty object for any other JSON type, so an author written back as
        // the plain text "The Author" would fail the name check below.
        const QJsonObject written = playlist.toJson().value(QStringLiteral("author")).toObject();
        QCOMPARE(written.value(QStringLiteral("name")).toString(), expected->name);
        QCOMPARE(written.value(QStringLiteral("profileKind")).toString(), rawValue(expected->profileKind));
    } else {
        // The key must be absent altogether; contains() would also be true for a key written as
        // null.
        QVERIFY(!playlist.toJson().contains(QStringLiteral("author")));
    }
}

void TestPlaylist::canDeleteReadsLeniently_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("canDelete");
    // Only a JSON true enables deletion. A missing key, the text "yes" and the number 1 all read
    // as false, and none of them makes the decode fail.
    QTest::newRow("missing") << QByteArray(R"({"id":"PL1","title":"T"})") << false;
    QTest::newRow("text") << QByteArray(R"({"id":"PL1","title":"T","canDelete":"yes"})") << false;
    QTest::newRow("number") << QByteArray(R"({"id":"PL1","title":"T","canDelete":1})") << false;
    QTest::newRow("true") << QByteArray(R"({"id":"PL1","title":"T","canDelete":true})") << true;
}

void TestPlaylist::canDeleteReadsLeniently()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, canDelete);
    const Playlist playlist = decodeText<Playlist>(json);
    QCOMPARE(playlist.canDelete, canDelete);
    // The flag is written even when it is false. A missing key would read as an undefined
    // QJsonValue, which is not equal to QJsonValue(false).
    QCOMPARE(playlist.toJson().value(QStringLiteral("canDelete")), QJsonValue(canDelete));
}

void TestPlaylist::brokenPlaylistsFailNamingTheKey_data()
{
    QTest::addColumn<QByteArray>("json");
    // The path of the key at which decoding is expected to stop, with nested keys joined by a dot.
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("missing id") << QByteArray(R"({"title":"T"})") << QStringLiteral("id");
    QTest::newRow("title not text") << QByteArray(R"({"id":"PL1","title":[]})") << QStringLiteral("title");
    QTest::newRow("description not text") << QByteArray(R"({"id":"PL1","title":"T","description":1})")
                                          << QStringLiteral("description");
    // Digits in quotes are not converted: "12" is a wrong type here, not the count 12.
    QTest::newRow("track count as text") << QByteArray(R"({"id":"PL1","title":"T","trackCount":"12"})")
                                         << QStringLiteral("trackCount");
    // A malformed URL on the playlist itself is an error, whereas one inside the author object
    // merely costs the author.
    QTest::newRow("bad url") << QByteArray(R"({"id":"PL1","title":"T","thumbnailURL":"http:x y"})")
                             << QStringLiteral("thumbnailURL");
    // The path tells which level is at fault: an endpoint object lacking its id fails at
    // "moodCategoryEndpoint.browseId", while text in place of the object, as in the next row,
    // fails at "moodCategoryEndpoint".
    QTest::newRow("endpoint without browse id")
        << QByteArray(R"({"id":"PL1","title":"T","moodCategoryEndpoint":{"params":"p"}})")
        << QStringLiteral("moodCategoryEndpoint.browseId");
    QTest::newRow("endpoint not an object") << QByteArray(R"({"id":"PL1","title":"T","moodCategoryEndpoint":"x"})")
                                            << QStringLiteral("moodCategoryEndpoint");
    QTest::newRow("library target not text") << QByteArray(R"({"id":"PL1","title":"T","libraryTargetId":false})")
                                             << QStringLiteral("libraryTargetId");
}

void TestPlaylist::brokenPlaylistsFailNamingTheKey()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    QCOMPARE(decodeFailurePath<Playlist>(json), keyPath);
}

void TestPlaylist::fullPlaylistRoundTrip()
{
    // Optional fields are filled as well, so that a key lost or altered in writing or reading
    // makes the comparison after the round trip fail.
    Playlist playlist;
    playlist.id = QStringLiteral("VLPL123");
    playlist.title = QStringLiteral("Mix");
    playlist.description = QStringLiteral("#FF8800");
    playlist.thumbnailURL = QUrl(QStringLiteral("https://lh3.googleusercontent.com/p=w120-h120"));
    playlist.trackCount = 42;
    playlist.author = Artist{QStringLiteral("UC9"), QStringLiteral("Me"), std::nullopt, std::nullopt,
                             ArtistProfileKind::profile};
    playlist.canDelete = true;
    playlist.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("FEmusic_moods_and_genres_category"),
                                                         QStringLiteral("ggMPOg1uX1")};
    playlist.libraryTargetId = QStringLiteral("PL123");
    QCOMPARE(roundTrip(playlist), playlist);

    // The endpoint keeps its params apart from an absent one.
    Playlist noParams = playlist;
    // Clearing params must remove the key from the written endpoint. Comparing with an object that
    // holds browseId alone fails on a null or empty params entry too.
    noParams.moodCategoryEndpoint->params = std::nullopt;
    QCOMPARE(noParams.toJson().value(QStringLiteral("moodCategoryEndpoint")).toObject(),
             QJsonDocument::fromJson(R"({"browseId":"FEmusic_moods_and_genres_category"})").object());
    QCOMPARE(roundTrip(noParams), noParams);
}

void TestPlaylist::equalityCoversEveryField()
{
    Playlist a;
    a.id = QStringLiteral("PL1");
    a.title = QStringLiteral("T");
    Playlist b = a;
    // Equal values must hash alike or hashed containers would miss them. The reverse is not
    // required, so the hashes are not compared once the values differ.
    QCOMPARE(qHash(a), qHash(b));
    b.canDelete = true;
    QVERIFY(!(a == b));
    // Starting again from a copy undoes the canDelete change, so the next inequality can come from
    // the endpoint alone.
    b = a;
    b.moodCategoryEndpoint = MoodCategoryEndpoint{QStringLiteral("X"), std::nullopt};
    QVERIFY(!(a == b));
}

void TestPlaylist::supportsLibraryToggle_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("supported");
    QTest::newRow("liked music") << QStringLiteral("LM") << false;
    // A browse id is judged by what follows its "VL": "VLLM" is refused just as "LM" is. Only one
    // such prefix is looked through, so "VLVLLM" below is accepted, and the lower-case "lm" shows
    // that case matters.
    QTest::newRow("liked music browse id") << QStringLiteral("VLLM") << false;
    QTest::newRow("RDPN") << QStringLiteral("RDPN") << false;
    QTest::newRow("SE") << QStringLiteral("SE") << false;
    QTest::newRow("uploads") << QStringLiteral("FEmusic_library_privately_owned_tracks") << false;
    QTest::newRow("browse id of a playlist") << QStringLiteral("VLPL123") << true;
    QTest::newRow("lower-case lm") << QStringLiteral("lm") << true;
    QTest::newRow("double VL") << QStringLiteral("VLVLLM") << true;
}

void TestPlaylist::supportsLibraryToggle()
{
    QFETCH(QString, id);
    QFETCH(bool, supported);
    QCOMPARE(Playlist::supportsLibraryToggle(id), supported);
}

void TestPlaylist::likedMusicPlaylist()
{
    const Playlist liked = LikedMusicPlaylist::playlist();
    QCOMPARE(liked.id, QStringLiteral("LM"));
    QCOMPARE(liked.title, QStringLiteral("Liked Music"));
    QVERIFY(!liked.canDelete);
    // These optionals must be unset, not merely hold empty text or zero; a stated count of 0, for
    // instance, would be shown as "0 songs".
    QVERIFY(!liked.author && !liked.description && !liked.thumbnailURL && !liked.trackCount
            && !liked.moodCategoryEndpoint && !liked.libraryTargetId);
    // A second call must give an equal value, so callers may compare against a fresh one.
    QCOMPARE(LikedMusicPlaylist::playlist(), liked);
}

void TestPlaylist::trackCountDisplay_data()
{
    QTest::addColumn<std::optional<qint64>>("trackCount");
    QTest::addColumn<int>("loadedTracks");
    QTest::addColumn<QString>("display");
    // A stated count outranks the loaded tracks: 1 stated with 5 loaded shows "1 song". Only when
    // no count is stated is the list counted, as in the next row.
    QTest::newRow("one") << std::optional<qint64>(1) << 5 << QStringLiteral("1 song");
    QTest::newRow("loaded tracks counted") << std::optional<qint64>() << 3 << QStringLiteral("3 songs");
    // A stated 0 differs from no count at all, so the 4 loaded tracks are ignored. Zero takes the
    // plural.
    QTest::newRow("zero stated wins") << std::optional<qint64>(0) << 4 << QStringLiteral("0 songs");
    QTest::newRow("grouped") << std::optional<qint64>(1234) << 0 << QStringLiteral("1,234 songs");
    QTest::newRow("one loaded") << std::optional<qint64>() << 1 << QStringLiteral("1 song");
}

void TestPlaylist::trackCountDisplay()
{
    QFETCH(std::optional<qint64>, trackCount);
    QFETCH(int, loadedTracks);
    QFETCH(QString, display);
    PlaylistDetail detail;
    detail.trackCount = trackCount;
    // Adds songs with the ids "0", "1" and so on, so that they differ from each other.
    for (int i = 0; i < loadedTracks; ++i)
        detail.tracks.append(trackWithVideoId(QString::number(i)));
    QCOMPARE(detail.trackCountDisplay(), display);
}

void TestPlaylist::detailFromPlaylistPrefersTheGivenLibraryTarget()
{
    Playlist playlist;
    playlist.id = QStringLiteral("MPREb_1");
    playlist.title = QStringLiteral("Album");
    playlist.trackCount = 10;
    playlist.canDelete = true;
    playlist.libraryTargetId = QStringLiteral("OLAK_own");

    // With no target passed in, the detail takes over the playlist's own one, along with its count
    // of 10, although only one track is supplied.
    const PlaylistDetail own = PlaylistDetail::fromPlaylist(playlist, {trackWithVideoId(QStringLiteral("v"))});
    QCOMPARE(own.libraryTargetId, std::optional<QString>(QStringLiteral("OLAK_own")));
    QCOMPARE(own.tracks.size(), 1);
    QCOMPARE(own.trackCount, std::optional<qint64>(10));
    QVERIFY(own.canDelete);

    // A target passed by the caller wins over "OLAK_own", which the playlist still carries.
    const PlaylistDetail given =
        PlaylistDetail::fromPlaylist(playlist, {}, QStringLiteral("1 hour"), QStringLiteral("OLAK_given"));
    QCOMPARE(given.libraryTargetId, std::optional<QString>(QStringLiteral("OLAK_given")));
    QCOMPARE(given.duration, std::optional<QString>(QStringLiteral("1 hour")));
}

void TestPlaylist::addToPlaylistMenuJson()
{
    // List comparison respects order, so this fixes the sequence of the statuses as well as their
    // membership.
    QCOMPARE(allPlaylistPrivacyStatuses(),
             (QList<PlaylistPrivacyStatus>{PlaylistPrivacyStatus::public_, PlaylistPrivacyStatus::unlisted,
                                           PlaylistPrivacyStatus::private_}));

    AddToPlaylistMenu menu;
    menu.title = QStringLiteral("Save to playlist");
    menu.canCreatePlaylist = true;
    // One option has its optional fields filled and the other has them unset, so the round trip
    // covers both forms.
    menu.options = {
        AddToPlaylistOption{QStringLiteral("PL1"), QStringLiteral("One"), QStringLiteral("5 songs"),
                            QUrl(QStringLiteral("https://i.ytimg.com/a.jpg")), true, PlaylistPrivacyStatus::private_},
        AddToPlaylistOption{QStringLiteral("PL2"), QStringLiteral("Two"), std::nullopt, std::nullopt, false, std::nullopt}};
    QCOMPARE(roundTrip(menu), menu);
    QCOMPARE(qHash(roundTrip(menu)), qHash(menu));
    // The exact bytes show that unset optionals leave no key and that isSelected is written even
    // when false. The keys come in alphabetical order, as QJsonObject keeps them.
    QCOMPARE(toCompactJson(menu.options[1].toJson()), QByteArray(R"({"isSelected":false,"playlistId":"PL2","title":"Two"})"));
    QCOMPARE(menu.options[0].toJson().value(QStringLiteral("privacyStatus")).toString(), QStringLiteral("PRIVATE"));

    // An empty menu still carries its list and flag.
    QCOMPARE(encodeBytes(AddToPlaylistMenu()), QByteArray(R"({"canCreatePlaylist":false,"options":[]})"));
}

void TestPlaylist::addToPlaylistOptionFailures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyPath");
    // Unlike a playlist's canDelete, a missing isSelected is not read as false but fails the
    // decode. The path carries the index of the list element.
    QTest::newRow("missing selection") << QByteArray(R"({"title":"M","canCreatePlaylist":true,"options":[{"playlistId":"P","title":"T"}]})")
                                       << QStringLiteral("options[0].isSelected");
    // A status text outside the known ones is an error, not treated as an absent status.
    QTest::newRow("unknown privacy")
        << QByteArray(R"({"canCreatePlaylist":true,"options":[{"playlistId":"P","title":"T","isSelected":true,"privacyStatus":"SECRET"}]})")
        << QStringLiteral("options[0].privacyStatus");
    // A menu without the key is rejected, although an empty list under that key is a valid menu.
    QTest::newRow("missing options") << QByteArray(R"({"canCreatePlaylist":true})") << QStringLiteral("options");
    QTest::newRow("missing flag") << QByteArray(R"({"options":[]})") << QStringLiteral("canCreatePlaylist");
}

void TestPlaylist::addToPlaylistOptionFailures()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyPath);
    // The whole menu is decoded, not a single option, which is why the paths start at "options".
    QCOMPARE(decodeFailurePath<AddToPlaylistMenu>(json), keyPath);
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlaylist)
#include "tst_playlist.moc"
