// The UI-test music client's readers of "MOCK_HOME_SECTIONS",
// "MOCK_PLAYLISTS" and "MOCK_ACCOUNTS", its library albums and the rules
// that open a saved album as a playlist page.

#include "MockTestSupport.h"

#include "async/ManualClock.h"
#include "services/api/mock/MockFixtureSupport.h"

#include <QtTest>

using namespace tamro;
using namespace tamro::test;

using Mock = MockUITestYTMusicClient;

namespace {

// One string per playlist, in list order, so a single QStringList comparison checks count, order
// and described fields together and a failure names the first index that differs.
QStringList describePlaylists(const QList<Playlist> &playlists)
{
    QStringList lines;
    for (const Playlist &playlist : playlists)
        lines << describe(playlist);
    return lines;
}

QStringList describeSections(const QList<HomeSection> &sections)
{
    QStringList lines;
    for (const HomeSection &section : sections)
        lines << describe(section);
    return lines;
}

// Optional fields are appended only when set, so a field the reader should have left out changes
// the text and fails the comparison.
QString describe(const UserAccount &account)
{
    QString text =
        account.id + QLatin1Char('/') + account.name + QStringLiteral(" selected=") + flag(account.isSelected);
    if (account.handle)
        text += QStringLiteral(" handle=") + *account.handle;
    if (account.brandId)
        text += QStringLiteral(" brand=") + *account.brandId;
    if (account.thumbnailURL)
        text += QStringLiteral(" thumb=") + account.thumbnailURL->toString();
    // The "accounts" row supplies a signinURL that the reader is expected to drop. The marker
    // occurs in no expected text, so carrying the URL over would fail that row.
    if (account.signinURL)
        text += QStringLiteral(" UNEXPECTED-SIGNIN");
    return text;
}

// Stands for "the parser yields nothing and the client falls back to its built-in data". It must
// differ from an empty QStringList, which is the expected result for "[]": a parsed list that
// holds nothing.
const QStringList defaultsMarker = {QStringLiteral("<defaults>")};

} // namespace

// Qt Test runs each slot once per row of its matching _data slot; slots without one run once.
class MockMusicFixtureReadersTest : public QObject
{
    Q_OBJECT

private slots:
    void playlists_data();
    void playlists();
    void homeSections_data();
    void homeSections();
    void accounts_data();
    void accounts();

    void defaultLibraryAlbums();
    void albumAsPlaylist();
    void libraryTargetId_data();
    void libraryTargetId();
};

// Separates rejecting the whole input from dropping one entry. A root that is no array, or an
// array with a non-object in it, gives the defaults; an array of objects counts as parsed even
// when no entry is usable.
void MockMusicFixtureReadersTest::playlists_data()
{
    QTest::addColumn<QString>("json");
    // What the client holds; "<defaults>" for the built-in playlists.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("not JSON") << "not json" << defaultsMarker;
    QTest::newRow("an object") << R"({"id":"p","title":"P"})" << defaultsMarker;
    QTest::newRow("a number") << "3" << defaultsMarker;
    // The first entry would be valid alone, but the number beside it spoils the whole array.
    QTest::newRow("object and number") << R"([{"id":"p","title":"P"},3])" << defaultsMarker;
    QTest::newRow("one object without title: none, no defaults") << R"([{"id":"p"}])" << QStringList{};
    QTest::newRow("empty array") << "[]" << QStringList{};
    // A track count must be a whole JSON number: 12 and 12.0 give n=12, while "12" and 12.5 give
    // none. An empty author string still makes an author, with "unknown" in its id and an empty
    // name, but the number 7 makes none. Description and thumbnail are not taken over, and the
    // entry without an id is dropped.
    QTest::newRow("fields") << R"([{"id":"p1","title":"One","trackCount":12,"author":"Ann","description":"ignored",
               "canDelete":true,"thumbnailURL":"https://x.example/t.png"},
              {"id":"p2","title":"Two","trackCount":"12"},
              {"id":"p3","title":"Three","trackCount":12.5,"author":""},
              {"id":"p4","title":"Four","trackCount":12.0,"author":7},
              {"title":"No id"}])"
                            << QStringList{"p1 \"One\" n=12 author(inline:playlist-author:Ann/Ann)", "p2 \"Two\"",
                                           "p3 \"Three\" author(inline:playlist-author:unknown/)", "p4 \"Four\" n=12"};
}

// Checks both routes to the data: the static parser, and a client constructed with the same
// environment.
void MockMusicFixtureReadersTest::playlists()
{
    QFETCH(QString, json);
    QFETCH(QStringList, expected);
    const auto environment = environmentWith(QStringLiteral("MOCK_PLAYLISTS"), json);
    ManualClock clock;
    const Mock client(clock, environment);
    if (expected == defaultsMarker) {
        QVERIFY(!Mock::parsePlaylists(environment));
        QCOMPARE(describePlaylists(client.playlists()), describePlaylists(Mock::defaultPlaylists()));
    } else {
        // value() throws when the parser yields nothing, so wrongly rejected input cannot pass for
        // an empty list.
        QCOMPARE(describePlaylists(Mock::parsePlaylists(environment).value()), expected);
        QCOMPARE(describePlaylists(client.playlists()), expected);
    }
}

void MockMusicFixtureReadersTest::homeSections_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("not JSON") << "[{" << defaultsMarker;
    QTest::newRow("object and number") << R"([{"id":"s","title":"S"},3])" << defaultsMarker;
    QTest::newRow("object root") << R"({"id":"s","title":"S"})" << defaultsMarker;
    QTest::newRow("empty array: no sections") << "[]" << QStringList{};
    // Sections are more lenient than their items. Missing items, items that are no list, or a list
    // with a non-object in it (s3) leave the section in place but empty. An item without a videoId
    // is dropped alone, and a missing or non-text artist becomes "Unknown Artist". A section
    // without an id or with a non-text title disappears.
    QTest::newRow("sections")
        << R"([{"id":"s1","title":"No items"},
              {"id":"s2","title":"Items","isChart":true,"items":[
                  {"id":"a","title":"A","videoId":"va","artist":"Singer"},
                  {"id":"b","title":"B","videoId":"vb"},
                  {"id":"c","title":"C","videoId":"vc","artist":5},
                  {"id":"d","title":"No video id"},
                  {"id":"e","title":"E","videoId":"ve","duration":100,"album":"x"}]},
              {"id":"s3","title":"Bad items","items":[{"id":"a","title":"A","videoId":"va"},1]},
              {"id":"s4","title":"Items not a list","items":{"id":"a"}},
              {"title":"No id"},
              {"id":"s5","title":3}])"
        << QStringList{"s1 \"No items\" {}",
                       "s2 \"Items\" {a \"A\" v=va by[mock-artist/Singer]; "
                       "b \"B\" v=vb by[mock-artist/Unknown Artist]; c \"C\" v=vc by[mock-artist/Unknown Artist]; "
                       "e \"E\" v=ve by[mock-artist/Unknown Artist]}",
                       "s3 \"Bad items\" {}", "s4 \"Items not a list\" {}"};
}

void MockMusicFixtureReadersTest::homeSections()
{
    QFETCH(QString, json);
    QFETCH(QStringList, expected);
    const auto environment = environmentWith(QStringLiteral("MOCK_HOME_SECTIONS"), json);
    ManualClock clock;
    const Mock client(clock, environment);
    if (expected == defaultsMarker) {
        QVERIFY(!Mock::parseHomeSections(environment));
        // expected is this run's local copy, so it can be replaced by the default text; the two
        // client checks below then serve both cases.
        expected = describeSections(Mock::defaultHomeSections());
    } else {
        QCOMPARE(describeSections(Mock::parseHomeSections(environment).value()), expected);
    }
    QCOMPARE(describeSections(client.homeSections()), expected);
    // The explore page is expected to show the same sections as the home page.
    QCOMPARE(describeSections(client.exploreSections()), expected);
}

// Unlike the other readers there is no default list to check: an absent variable and malformed
// input both yield no value, while "[]" yields a list without accounts.
void MockMusicFixtureReadersTest::accounts_data()
{
    QTest::addColumn<std::optional<QString>>("json");
    // Nothing when the reader yields nothing.
    QTest::addColumn<std::optional<QStringList>>("expected");
    const std::optional<QStringList> nothing;

    QTest::newRow("absent") << std::optional<QString>() << nothing;
    QTest::newRow("not JSON") << std::optional<QString>("nope") << nothing;
    QTest::newRow("object") << std::optional<QString>(R"({"id":"a","name":"A","isSelected":true})") << nothing;
    QTest::newRow("empty array") << std::optional<QString>("[]") << std::optional<QStringList>(QStringList{});
    // isSelected must be a real boolean: false keeps brand1, but the text "true" or a missing key
    // drops the account, as does a missing id. Bad optional fields cost only themselves: brand1
    // loses its unparsable thumbnail and numeric handle and stays.
    QTest::newRow("accounts") << std::optional<QString>(R"([
               {"id":"primary","name":"Me","isSelected":true,"handle":"@me","thumbnailURL":"https://x.example/me.png",
                "signinURL":"https://x.example/in"},
               {"id":"brand1","name":"Brand","isSelected":false,"brandId":"b-1","thumbnailURL":"http://[bad",
                "handle":4},
               {"id":"s","name":"Selected as text","isSelected":"true"},
               {"id":"n","name":"No selection"},
               {"name":"No id","isSelected":true}])")
                              << std::optional<QStringList>(
                                     QStringList{"primary/Me selected=1 handle=@me thumb=https://x.example/me.png",
                                                 "brand1/Brand selected=0 brand=b-1"});
}

void MockMusicFixtureReadersTest::accounts()
{
    QFETCH(std::optional<QString>, json);
    QFETCH(std::optional<QStringList>, expected);
    FakeEnvironment environment;
    // Without json the variable stays unset, which is a different case from setting it to an empty
    // text.
    if (json)
        environment.set(QStringLiteral("MOCK_ACCOUNTS"), *json);
    const std::optional<QList<UserAccount>> accounts = Mock::parseAccounts(environment.environment());
    // QCOMPARE leaves the function on a mismatch, so below this line expected holds a value
    // whenever accounts does.
    QCOMPARE(accounts.has_value(), expected.has_value());
    if (accounts) {
        QStringList lines;
        for (const UserAccount &account : *accounts)
            lines << describe(account);
        QCOMPARE(lines, *expected);
    }
}

// Fixes the order as well as the content, since albumAsPlaylist picks an album by index. The track
// count is the album's number plus 9, so album 1 has 10 and album 4 has 13.
void MockMusicFixtureReadersTest::defaultLibraryAlbums()
{
    QStringList lines;
    for (const Album &album : Mock::defaultLibraryAlbums())
        lines << describe(album);
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into separate macro arguments.
    QCOMPARE(lines,
             (QStringList{
                 "MPREbMockLibraryAlbum1 \"Test Album 1\" by[UCMockLibraryAlbumArtist1/Album Artist 1] y=2024 "
                 "n=10 lt=OLAK5uy_lbMockLibraryAlbum1",
                 "MPREbMockLibraryAlbum2 \"Test Album 2\" by[UCMockLibraryAlbumArtist2/Album Artist 2] y=2024 "
                 "n=11 lt=OLAK5uy_lbMockLibraryAlbum2",
                 "MPREbMockLibraryAlbum3 \"Test Album 3\" by[UCMockLibraryAlbumArtist3/Album Artist 3] y=2024 "
                 "n=12 lt=OLAK5uy_lbMockLibraryAlbum3",
                 "MPREbMockLibraryAlbum4 \"Test Album 4\" by[UCMockLibraryAlbumArtist4/Album Artist 4] y=2024 "
                 "n=13 lt=OLAK5uy_lbMockLibraryAlbum4",
             }));
}

void MockMusicFixtureReadersTest::albumAsPlaylist()
{
    // Index 1 is "Test Album 2", so its 11 tracks carry over. The artist's name serves both as the
    // end of the inline author id and as the display name.
    QCOMPARE(describe(Mock::playlist(Mock::defaultLibraryAlbums()[1])),
             "MPREbMockLibraryAlbum2 \"Test Album 2\" d=\"A mock saved album\" n=11 "
             "author(inline:mock-library-album-artist:Album Artist 2/Album Artist 2)");

    // Two artists become one author, their names joined as "A, B" in both id and name. No track
    // count is set, so the text has no n= part.
    Album album;
    album.id = QStringLiteral("MPREx");
    album.title = QStringLiteral("Duo");
    album.thumbnailURL = QUrl(QStringLiteral("https://x.example/a.png"));
    album.libraryTargetId = QStringLiteral("OLAKown");
    album.artists = QList<Artist>{mockfixture::artist(QStringLiteral("a"), QStringLiteral("A")),
                                  mockfixture::artist(QStringLiteral("b"), QStringLiteral("B"))};
    QCOMPARE(describe(Mock::playlist(album)),
             "MPREx \"Duo\" d=\"A mock saved album\" author(inline:mock-library-album-artist:A, B/A, B) "
             "thumb=https://x.example/a.png");

    // No artists, or an empty list of them: no author.
    album.artists = QList<Artist>();
    QVERIFY(!Mock::playlist(album).author);
    // reset() removes the list itself, a different state from the present but empty list checked
    // above.
    album.artists.reset();
    QVERIFY(!Mock::playlist(album).author);
}

// The rows fix an order of precedence: the album's own target, then an id starting with OLAK
// unchanged, then an MPRE id rewritten, otherwise nothing.
void MockMusicFixtureReadersTest::libraryTargetId_data()
{
    QTest::addColumn<QString>("playlistId");
    QTest::addColumn<bool>("withAlbum");
    QTest::addColumn<std::optional<QString>>("albumTarget");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    const std::optional<QString> albumTarget(QStringLiteral("OLAKalbum"));

    QTest::newRow("album target wins") << "MPREbX" << true << albumTarget << albumTarget;
    QTest::newRow("album target over OLAK id") << "OLAKplaylist" << true << albumTarget << albumTarget;
    QTest::newRow("OLAK id, album without target")
        << "OLAKplaylist" << true << none << std::optional<QString>("OLAKplaylist");
    QTest::newRow("OLAK id, no album") << "OLAKplaylist" << false << none << std::optional<QString>("OLAKplaylist");
    // The leading "MPRE" is replaced by "OLAK5uy_l" and the rest is kept: "MPREb_abc" leaves
    // "b_abc", giving "OLAK5uy_lb_abc".
    QTest::newRow("MPRE id") << "MPREb_abc" << false << none << std::optional<QString>("OLAK5uy_lb_abc");
    // With nothing after the prefix, the replacement stands alone.
    QTest::newRow("MPRE alone") << "MPRE" << false << none << std::optional<QString>("OLAK5uy_l");
    QTest::newRow("case matters") << "mpreb_abc" << false << none << none;
    // An album is present here but has no target, so it cannot help an id with an unknown prefix.
    QTest::newRow("other id") << "PLabc" << true << none << none;
}

void MockMusicFixtureReadersTest::libraryTargetId()
{
    QFETCH(QString, playlistId);
    QFETCH(bool, withAlbum);
    QFETCH(std::optional<QString>, albumTarget);
    QFETCH(std::optional<QString>, expected);
    Playlist playlist;
    playlist.id = playlistId;
    // Set in each run but expected in no row, which shows that the playlist's own target is not
    // consulted.
    playlist.libraryTargetId = QStringLiteral("OLAKplaylistOwn");
    std::optional<Album> album;
    if (withAlbum) {
        album = Album();
        // This id has the MPRE prefix, yet "other id" expects nothing: only the playlist's id is
        // rewritten, not the album's.
        album->id = QStringLiteral("MPREbAlbum");
        album->libraryTargetId = albumTarget;
    }
    QCOMPARE(Mock::libraryTargetId(playlist, album), expected);
}

// Runs the tests under a QCoreApplication, without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(MockMusicFixtureReadersTest)
#include "tst_mockmusicfixturereaders.moc"
