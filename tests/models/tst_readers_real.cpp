// The renderer-tree readers over recorded real responses of the music service.
// Expected values were read off the recorded files by hand; where a file states
// one fact twice (a fixed-column duration and the play button's spoken label,
// an album's track lengths and its header's total), the two are checked
// against each other.

#include "models/JsonValue.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/ResponseTreeSearch.h"
#include "support/Fixtures.h"

#include <QLocale>
#include <QTest>

using namespace tamro;
namespace PH = tamro::ParsingHelpers;
namespace RTS = tamro::ResponseTreeSearch;

namespace readersreal_test {

// QVERIFY needs a function returning void, so this helper ends the whole test program with qFatal
// when the bytes are not JSON. Callers may rely on a valid document.
JsonDocument parseOrFail(const QByteArray &bytes)
{
    JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        qFatal("recorded response is not JSON");
    return document;
}

// The label is a second source for a row's length, independent of the duration column, which lets
// the tests compare the two readers on the same row.
QString spokenLabel(const JsonValue &item)
{
    return item["overlay"]["musicItemThumbnailOverlayRenderer"]["content"]["musicPlayButtonRenderer"]
               ["accessibilityPlayData"]["accessibilityData"]["label"]
                   .toString();
}

// Keeps the order of the artists, so comparing the result checks their sequence as well as the
// names.
QStringList namesOf(const QList<Artist> &artists)
{
    QStringList names;
    for (const Artist &artist : artists)
        names.append(artist.name);
    return names;
}

// The counterpart of namesOf for ids; both lists keep the same positions, so entry n of each
// belongs to the same artist.
QStringList idsOf(const QList<Artist> &artists)
{
    QStringList ids;
    for (const Artist &artist : artists)
        ids.append(artist.id);
    return ids;
}

} // namespace readersreal_test

using namespace readersreal_test;

// Each slot loads its own recorded response through the fixture macro, which declares the variable
// bytes, and then works on the parsed tree alone. No slot needs the result of another.
class TestReadersReal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playlistPage();
    void albumPage();
    void chartPlaylist();
    void songSearch_data();
    void songSearch();
    void albumSearch();
    void exploreCards();
    void artistTopSongs();
};

void TestReadersReal::initTestCase()
{
    // Set before the first reader runs, so that anything formatted or parsed through the default
    // locale gives the same result on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReadersReal::playlistPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2024_03_get_playlist.json"));
    const JsonDocument document = parseOrFail(bytes);
    // Collects the row renderers found below the root. The checks on the first row rely on the
    // matches coming back in page order.
    const QList<JsonValue> items = RTS::dictionaries("musicResponsiveListItemRenderer", document.root());
    QCOMPARE(items.size(), 100);

    const JsonValue first = items.first();
    QCOMPARE(PH::extractTitleFromFlexColumns(first), QStringLiteral("I Hate Everything (feat. Action Bronson)"));
    QCOMPARE(PH::extractVideoId(first), QStringLiteral("3_R4ulvg8OY"));
    QCOMPARE(PH::extractPlaylistSetVideoId(first), QStringLiteral("56B44F6D10557CC6"));
    QCOMPARE(PH::extractMusicVideoType(first), MusicVideoType::atv);
    // In seconds: 1:23 is 60 + 23 = 83.
    QCOMPARE(PH::extractDurationFromFlexColumns(first), 83.0);
    QVERIFY(PH::extractIsExplicit(first));
    QVERIFY(PH::isPlayableMusicItem(first));
    QCOMPARE(PH::extractLastThumbnailURLString(first),
             QStringLiteral("https://lh3.googleusercontent.com/MOkryfBwBjZ-ow_iyAA-a6Oua2w0wmZq1qIkjpsJ6NExbFV3SxImeK5MJmyPQB71Ohfloy9jqYka-MPu=w120-h120-l90-rj"));
    const QList<Artist> artists = PH::extractArtistsFromFlexColumns(first);
    QCOMPARE(artists.size(), 1);
    QCOMPARE(artists[0].id, QStringLiteral("UC2Eotb0QaPkaJI4Cw4oHZ6Q"));
    QCOMPARE(artists[0].name, QStringLiteral("The Alchemist"));
    // The kind is compared besides the id because a linked channel may be an artist or a plain
    // user profile; the owner of this playlist, checked further down, is a profile.
    QCOMPARE(artists[0].profileKind, ArtistProfileKind::artist);
    const auto album = PH::extractAlbumFromFlexColumns(first);
    // Ends the test when there is no album, so that the dereferences below are reached only with a
    // value.
    QVERIFY(album);
    QCOMPARE(album->id, QStringLiteral("MPREb_5tjDwqVSJCv"));
    QCOMPARE(album->title, QStringLiteral("The Food Villain"));

    double totalSeconds = 0;
    for (const JsonValue &item : items) {
        const auto title = PH::extractTitleFromFlexColumns(item);
        QVERIFY(title && !title->isEmpty());
        // Video ids are 11 characters long. The fallback to empty text turns a missing id into a
        // plain size mismatch, 0 against 11.
        QCOMPARE(PH::extractVideoId(item).value_or(QString()).size(), 11);
        QVERIFY(PH::extractPlaylistSetVideoId(item));
        // Passing the title as the message tells which of the 100 rows failed. Dereferencing it is
        // allowed because the check above has already required a value.
        QVERIFY2(!PH::extractArtistsFromFlexColumns(item).isEmpty(), qPrintable(*title));
        QVERIFY(PH::extractLastThumbnailURLString(item).value_or(QString()).startsWith(u"https://"));
        // Every row states its length twice: the fixed column and the spoken label.
        const auto duration = PH::extractDurationFromFlexColumns(item);
        // Must come before the two uses below: the comparison with the label would also pass if
        // both readers found nothing, and the sum needs a value.
        QVERIFY2(duration, qPrintable(*title));
        QCOMPARE(PH::extractDurationFromAccessibilityLabel(spokenLabel(item)), duration);
        totalSeconds += *duration;
    }

    const auto header = RTS::firstDictionary("musicResponsiveHeaderRenderer", document.root());
    QVERIFY(header);
    // The title is split into the runs "03 Jan " and "12:09"; only the first counts.
    QCOMPARE(PH::extractTitle(*header, "title"), QStringLiteral("03 Jan "));
    // The owner is read from the header's strapline runs, not from its title or subtitle.
    const auto owner = PH::extractFirstNavigableArtist((*header)["straplineTextOne"]["runs"]);
    QVERIFY(owner);
    QCOMPARE(owner->id, QStringLiteral("UCUX1nzkfAaWhXMYSAlMMbmw"));
    QCOMPARE(owner->name, QStringLiteral("An Se"));
    QCOMPARE(owner->profileKind, ArtistProfileKind::profile);
    // "245 tracks • 5+ hours": the first page holds 100 of them.
    const QString counts = PH::joinedRunText((*header)["secondSubtitle"]["runs"]);
    // This is the size of the whole playlist, so it is not compared with the number of rows on the
    // page.
    QCOMPARE(PH::extractSongCount(counts), 245);
    // No exact total can be checked here: the header speaks of 245 tracks and only "5+ hours",
    // while the sum covers the 100 rows of this page. The album test does compare its total.
    QVERIFY(totalSeconds > 0);
    // The user owns this playlist: its header is the editable one.
    QVERIFY(RTS::containsAny({"deletePlaylistEndpoint", "musicEditablePlaylistDetailHeaderRenderer"}, std::nullopt,
                             document.root()));
}

void TestReadersReal::albumPage()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2024_03_get_album.json"));
    const JsonDocument document = parseOrFail(bytes);
    // Narrows the search to the first shelf, so that a row outside it can't enter the count of 19
    // or the total length.
    const JsonValue tracksShelf = *RTS::firstDictionary("musicShelfRenderer", document.root());
    const QList<JsonValue> tracks = RTS::dictionaries("musicResponsiveListItemRenderer", tracksShelf);
    QCOMPARE(tracks.size(), 19);

    const JsonValue first = tracks.first();
    QCOMPARE(PH::extractTitleFromFlexColumns(first), QStringLiteral("Walk On Water (feat. Beyoncé)"));
    QCOMPARE(PH::extractVideoId(first), QStringLiteral("iKLU7z_xdYQ"));
    QCOMPARE(PH::extractPlaylistSetVideoId(first), QStringLiteral("8A25D996C87CF0D4"));
    // In seconds: 5:04 is 5 * 60 + 4 = 304.
    QCOMPARE(PH::extractDurationFromFlexColumns(first), 304.0);
    QVERIFY(PH::extractIsExplicit(first));

    double totalSeconds = 0;
    for (const JsonValue &track : tracks) {
        const auto duration = PH::extractDurationFromFlexColumns(track);
        // Zero is refused as well as a missing value, since either would quietly lower the total
        // compared with the header below.
        QVERIFY(duration && *duration > 0);
        totalSeconds += *duration;
    }

    const auto header = RTS::firstDictionary("musicResponsiveHeaderRenderer", document.root());
    QVERIFY(header);
    QCOMPARE(PH::extractTitle(*header, "title"), QStringLiteral("Revival"));
    const auto artist = PH::extractFirstNavigableArtist((*header)["straplineTextOne"]["runs"]);
    QVERIFY(artist);
    QCOMPARE(artist->name, QStringLiteral("Eminem"));
    QCOMPARE(artist->id, QStringLiteral("UCedvOgsKFzcK3hA5taf3KoQ"));
    // The strapline is read with the same reader as the playlist's owner, yet here it leads to an
    // artist, so the kind must come from the link and not from the position.
    QCOMPARE(artist->profileKind, ArtistProfileKind::artist);

    // "19 songs • 1 hour, 17 minutes" agrees with the track list.
    const QString counts = PH::joinedRunText((*header)["secondSubtitle"]["runs"]);
    QCOMPARE(PH::extractSongCount(counts), tracks.size());
    // The header gives whole minutes: 1 hour, 17 minutes is 77 minutes. The sum must lie from 4620
    // up to but not including 4680 seconds, which leaves room for the dropped seconds.
    QVERIFY2(totalSeconds >= 77 * 60 && totalSeconds < 78 * 60, qPrintable(QString::number(totalSeconds)));
    // The "Album • 2017" line holds no artist.
    QVERIFY(PH::extractArtists(*header).isEmpty());

    // Searched from the root of the response, not within the header or the track shelf.
    QCOMPARE(PH::extractAlbumLibraryTargetId(document.root()), QStringLiteral("OLAK5uy_nMr9h2VlS-2PULNz3M3XVXQj_P3C2bqaY"));
}

void TestReadersReal::chartPlaylist()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2025_01_get_playlist_chart.json"));
    const JsonDocument document = parseOrFail(bytes);
    const QList<JsonValue> items = RTS::dictionaries("musicResponsiveListItemRenderer", document.root());
    QCOMPARE(items.size(), 20);

    for (const JsonValue &item : items) {
        const auto duration = PH::extractDurationFromFlexColumns(item);
        QVERIFY(duration);
        // Both sides are optionals, and the left one is compared with a duration already known to
        // be present.
        QCOMPARE(PH::extractDurationFromAccessibilityLabel(spokenLabel(item)), duration);
        for (const Artist &artist : PH::extractArtistsFromFlexColumns(item))
            QVERIFY2(artist.id.startsWith(u"UC"), qPrintable(artist.name));
    }
    // Takes a row with several artists, to check that each name becomes an entry of its own, in
    // the order shown.
    const QList<Artist> third = PH::extractArtistsFromFlexColumns(items[2]);
    QCOMPARE(namesOf(third), (QStringList{"Ryan Castro", "Kapo", "Gangsta"}));
    QCOMPARE(PH::extractTitleFromFlexColumns(items[2]), QStringLiteral("LA VILLA"));
    // In seconds: 3:22 is 3 * 60 + 22 = 202.
    QCOMPARE(PH::extractDurationFromFlexColumns(items[2]), 202.0);

    const auto header = RTS::firstDictionary("musicResponsiveHeaderRenderer", document.root());
    QVERIFY(header);
    const auto title = PH::extractTitle(*header, "title");
    // QCOMPARE leaves the function on a mismatch, so the next line dereferences the title only
    // when it holds this text.
    QCOMPARE(title, QStringLiteral("Trending 20 Spain"));
    QVERIFY(PH::isChartSection(*title));
    // All 20 songs of the chart fit on one page, so here the header's count must equal the number
    // of rows, unlike in playlistPage.
    QCOMPARE(PH::extractSongCount(PH::joinedRunText((*header)["secondSubtitle"]["runs"])), items.size());
}

void TestReadersReal::songSearch_data()
{
    QTest::addColumn<QString>("file");
    // Differs per file, whereas the row count of 20 is the same for both and is checked in the
    // test itself.
    QTest::addColumn<int>("explicitCount");
    // Explicit rows counted in the files by their "MUSIC_EXPLICIT_BADGE" badges.
    QTest::newRow("first page") << QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicsongs-0.json") << 19;
    QTest::newRow("continuation") << QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicsongs-1.json") << 8;
}

void TestReadersReal::songSearch()
{
    QFETCH(QString, file);
    QFETCH(int, explicitCount);
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, file);
    const JsonDocument document = parseOrFail(bytes);
    const QList<JsonValue> items = RTS::dictionaries("musicResponsiveListItemRenderer", document.root());
    QCOMPARE(items.size(), 20);

    int explicitRows = 0;
    for (const JsonValue &item : items) {
        const auto title = PH::extractTitleFromFlexColumns(item);
        QVERIFY(title && !title->isEmpty());
        QCOMPARE(PH::extractVideoId(item).value_or(QString()).size(), 11);
        // Song rows read "Artist • Album • 2:51": the duration is the last run.
        const auto subtitle = PH::extractSubtitleFromFlexColumns(item);
        // Needed before the subtitle is used below, both as the text to take apart and as the
        // failure message.
        QVERIFY(subtitle);
        const auto duration = PH::extractDurationFromFlexColumns(item);
        QVERIFY2(duration && *duration > 0, qPrintable(*subtitle));
        // section() with -1 takes what follows the last separator: "Artist • Album • 2:51" leaves
        // "2:51", which is 2 * 60 + 51 = 171 seconds. The row reader must arrive at the same
        // value.
        QCOMPARE(PH::parseDuration(subtitle->section(QStringLiteral(" • "), -1)), duration);
        const QList<Artist> artists = PH::extractArtistsFromFlexColumns(item);
        // Requires at least one artist, because the loop below would pass without checking
        // anything on an empty list.
        QVERIFY2(!artists.isEmpty(), qPrintable(*subtitle));
        for (const Artist &artist : artists)
            QVERIFY2(subtitle->contains(artist.name), qPrintable(*subtitle));
        // An absent album is replaced by a default one, whose id lacks the prefix, so the check
        // fails instead of dereferencing an empty optional.
        QVERIFY(PH::extractAlbumFromFlexColumns(item).value_or(Album()).id.startsWith(u"MPRE"));
        // The play counts of the third column are metadata, never names.
        const QString plays = PH::joinedRunText(
            item["flexColumns"][2]["musicResponsiveListItemFlexColumnRenderer"]["text"]["runs"]);
        QVERIFY2(PH::isMetadataText(plays), qPrintable(plays));
        if (PH::extractIsExplicit(item))
            ++explicitRows;
    }
    // Compared once after the loop: the exact total fails on a badge that was missed as well as on
    // a single row wrongly taken as explicit.
    QCOMPARE(explicitRows, explicitCount);
}

void TestReadersReal::albumSearch()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-1.json"));
    const JsonDocument document = parseOrFail(bytes);
    const QList<JsonValue> items = RTS::dictionaries("musicResponsiveListItemRenderer", document.root());
    QCOMPARE(items.size(), 20);

    const JsonValue first = items.first();
    QCOMPARE(PH::extractTitleFromFlexColumns(first), QStringLiteral("I Found U"));
    // An album row is identified by a browse id, where the song rows of the other tests have a
    // video id.
    QCOMPARE(PH::extractBrowseId(first), QStringLiteral("MPREb_vZWvfhIenLQ"));
    const QList<Artist> artists = PH::extractArtistsFromFlexColumns(first);
    QCOMPARE(namesOf(artists), (QStringList{"Axwell", "Max'C"}));
    // The ids stand in the same order as the names above, so a swap of the two artists' links
    // would be noticed.
    QCOMPARE(idsOf(artists), (QStringList{"UCVHd1kzg39HqZSbr5VhBejA", "UCjmqKlQlssHLpnlHsbPfXcg"}));

    // "Album • Artist • 2007": the kind word and the year are never artists.
    // Rows without a linked artist ("Album • Various Artists • 2012") get the
    // name's stable id; `printf 'upload-artist|Various Artists' | sha256sum`.
    int variousArtistsRows = 0;
    for (const JsonValue &item : items) {
        const QList<Artist> rowArtists = PH::extractArtistsFromFlexColumns(item);
        QVERIFY(!rowArtists.isEmpty());
        for (const Artist &artist : rowArtists) {
            QVERIFY2(!PH::isMetadataText(artist.name), qPrintable(artist.name));
            // An id that is not a channel id marks an artist without a link. Such a row must hold
            // exactly one artist of unknown kind, whose id is computed from the name, so the same
            // name gives the same id in every row.
            if (!artist.id.startsWith(u"UC")) {
                QCOMPARE(rowArtists.size(), 1);
                QCOMPARE(artist.profileKind, ArtistProfileKind::unknown);
                QCOMPARE(artist.id, PH::stableId(QStringLiteral("upload-artist"), {artist.name}));
            }
            if (artist.name == u"Various Artists") {
                // The check against stableId above would follow any change made to that function.
                // This fixed text would not, so it pins the id itself, which must stay the same if
                // ids are stored or compared later.
                QCOMPARE(artist.id, QStringLiteral("3dfa6bbe1b3bf35fbc786c97b8a4f947"));
                ++variousArtistsRows;
            }
        }
        // The album's own id is required in each row, whether or not its artist is linked.
        QVERIFY(PH::extractBrowseId(item).value_or(QString()).startsWith(u"MPRE"));
    }
    // Shows that the branch for unlinked artists was really taken: if the name were read
    // differently, the loop would skip it and still pass.
    QCOMPARE(variousArtistsRows, 6);
}

void TestReadersReal::exploreCards()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
    const JsonDocument document = parseOrFail(bytes);

    QStringList chartShelves;
    const QList<JsonValue> shelves = RTS::dictionaries("musicCarouselShelfRenderer", document.root());
    // Guards the loop below, which would have nothing to check if no shelf were found.
    QVERIFY(!shelves.isEmpty());
    for (const JsonValue &shelf : shelves) {
        const auto title = PH::extractTitle(shelf["header"]["musicCarouselShelfBasicHeaderRenderer"], "title");
        // Must hold before the title is dereferenced for the chart check.
        QVERIFY(title);
        if (PH::isChartSection(*title))
            chartShelves.append(*title);
    }
    // Exactly one shelf may count as a chart, so this fails when another shelf's title is wrongly
    // accepted as well as when this one is missed.
    QCOMPARE(chartShelves, QStringList{"Trending"});

    const QList<JsonValue> cards = RTS::dictionaries("musicTwoRowItemRenderer", document.root());
    QVERIFY(!cards.isEmpty());
    // Keyed by title, so a later card with the same title replaces the earlier one. A title that
    // is not on the page gives an empty list, which fails the comparisons below.
    QHash<QString, QList<Artist>> artistsByTitle;
    for (const JsonValue &card : cards) {
        const auto title = PH::extractTitle(card, "title");
        QVERIFY(title);
        const QList<Artist> artists = PH::extractArtists(card);
        for (const Artist &artist : artists)
            QVERIFY2(!PH::isMetadataText(artist.name), qPrintable(artist.name));
        artistsByTitle.insert(*title, artists);
    }
    // "Single • Toosii": the kind word is passed over.
    QCOMPARE(idsOf(artistsByTitle.value(QStringLiteral("Call Me"))), QStringList{"UCN6c895fJ3zo1hwG4fPYq_A"});
    // value(0) gives a default artist when the list is empty, where indexing with [0] would not be
    // allowed.
    QCOMPARE(artistsByTitle.value(QStringLiteral("Call Me")).value(0).profileKind, ArtistProfileKind::artist);
    // "Zhamira • 1.3M views": the view count is passed over.
    QCOMPARE(namesOf(artistsByTitle.value(QStringLiteral("mil preguntas"))), QStringList{"Zhamira"});
}

void TestReadersReal::artistTopSongs()
{
    TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("ytmusicapi-2026_05_get_artist1.json"));
    const JsonDocument document = parseOrFail(bytes);
    // Limits the rows to the page's first shelf, so songs listed elsewhere on the artist page
    // don't affect the count of five.
    const JsonValue topSongs = *RTS::firstDictionary("musicShelfRenderer", document.root());
    const QList<JsonValue> songs = RTS::dictionaries("musicResponsiveListItemRenderer", topSongs);
    QCOMPARE(songs.size(), 5);

    const JsonValue first = songs.first();
    QCOMPARE(PH::extractVideoId(first), QStringLiteral("ibjWftkJrd4"));
    // All three credited artists are expected as separate entries in the order shown, not joined
    // into one name.
    QCOMPARE(namesOf(PH::extractArtistsFromFlexColumns(first)), (QStringList{"32ki", "Hatsune Miku", "Kasane Teto"}));
    // The album link sits in the fourth flex column.
    const auto album = PH::extractAlbumFromFlexColumns(first);
    // Stops the test before the album is dereferenced if the reader does not find the link.
    QVERIFY(album);
    QCOMPARE(album->id, QStringLiteral("MPREb_NGwQppgBRiS"));
    QCOMPARE(album->title, QStringLiteral("Mesmerizer"));
    // The detailed checks cover the first row; this loop makes sure the album and the artists are
    // found in each of the five.
    for (const JsonValue &song : songs) {
        QVERIFY(PH::extractAlbumFromFlexColumns(song));
        QVERIFY(!PH::extractArtistsFromFlexColumns(song).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestReadersReal)
#include "tst_readers_real.moc"
