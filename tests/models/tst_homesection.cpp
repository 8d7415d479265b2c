/*
 * Checks the ids, titles, subtitles and card texts that HomeSectionItem derives from a song,
 * album, playlist or artist, and when two items or two sections count as equal. Two small builders
 * turn one piece of artists text into a song or an album; the tests wrap the result in an item and
 * read it back. Slots ending in _data fill a table, and Qt Test then runs the slot with the
 * matching name once per row. The tests share no state, so each builds its own values.
 */
#include "models/HomeSection.h"

#include <QSet>
#include <QTest>

using namespace tamro;

namespace {

Artist namedArtist(const QString &name)
{
    // The id is made from the name, as the text has no id of its own. The card checks build "X"
    // twice and expect equal cards, so the same name has to give the same artist.
    return Artist{Artist::inlineId(name, QStringLiteral("artist")), name, std::nullopt, std::nullopt,
                  ArtistProfileKind::unknown};
}

Song songWithArtistsLine(const QString &id, const QString &videoId, const QString &artistsLine)
{
    Song song;
    song.id = id;
    song.title = QStringLiteral("Title");
    song.videoId = videoId;
    // Empty text leaves the list empty instead of adding an artist with a blank name. The typed
    // video rows rely on this to test a song with no artists text at all.
    if (!artistsLine.isEmpty())
        song.artists = {namedArtist(artistsLine)};
    return song;
}

Album albumBy(const QString &artistsLine)
{
    Album album;
    album.id = QStringLiteral("MPRE1");
    album.title = QStringLiteral("Album");
    // The whole text becomes the name of one artist, commas included, so cardSubtitle() receives
    // exactly the line that a row spells out.
    album.artists = QList<Artist>{namedArtist(artistsLine)};
    return album;
}

} // namespace

class TestHomeSection : public QObject
{
    Q_OBJECT

private slots:
    void listIdsCarryTheKind();
    void titlesAndSubtitles();
    void songItemsCompareByVideoIdButCardsByEveryField();
    void isVideoSong_data();
    void isVideoSong();
    void cardSubtitle_data();
    void cardSubtitle();
    void sectionsCompareTheirItems();
};

void TestHomeSection::listIdsCarryTheKind()
{
    // The id is the kind, a dash and the content id, so "abc" becomes "song-abc" and cannot
    // collide with an album or playlist of the same id.
    QCOMPARE(HomeSectionItem::song(songWithArtistsLine(QStringLiteral("abc"), QStringLiteral("vid"), {})).id(),
             QStringLiteral("song-abc"));
    Playlist playlist;
    playlist.id = QStringLiteral("PL1");
    QCOMPARE(HomeSectionItem::playlist(playlist).id(), QStringLiteral("playlist-PL1"));
    QCOMPARE(HomeSectionItem::album(albumBy(QStringLiteral("X"))).id(), QStringLiteral("album-MPRE1"));
    const Artist artist{QStringLiteral("UC1"), QStringLiteral("Name"), std::nullopt, std::nullopt, ArtistProfileKind::artist};
    QCOMPARE(HomeSectionItem::artist(artist).id(), QStringLiteral("artist-UC1"));
}

void TestHomeSection::titlesAndSubtitles()
{
    // The subscriber text is filled in so that the subtitle check means something: the item must
    // answer "Artist" and not "2M subscribers".
    const Artist artist{QStringLiteral("UC1"), QStringLiteral("Name"), std::nullopt, QStringLiteral("2M subscribers"),
                        ArtistProfileKind::artist};
    const HomeSectionItem artistItem = HomeSectionItem::artist(artist);
    QCOMPARE(artistItem.title(), QStringLiteral("Name"));
    QCOMPARE(artistItem.subtitle(), std::optional<QString>(QStringLiteral("Artist")));

    Playlist playlist;
    playlist.id = QStringLiteral("PL1");
    playlist.title = QStringLiteral("Mix");
    playlist.thumbnailURL = QUrl(QStringLiteral("https://i.ytimg.com/p.jpg"));
    // Without an author the subtitle is absent, which is not the same as an empty string.
    QCOMPARE(HomeSectionItem::playlist(playlist).subtitle(), std::nullopt);
    QCOMPARE(HomeSectionItem::playlist(playlist).cardSubtitle(), std::nullopt);
    QCOMPARE(HomeSectionItem::playlist(playlist).thumbnailURL(), playlist.thumbnailURL);
    // Only the author changes here, so the new subtitle can come from nowhere else.
    playlist.author = namedArtist(QStringLiteral("Curator"));
    QCOMPARE(HomeSectionItem::playlist(playlist).subtitle(), std::optional<QString>(QStringLiteral("Curator")));

    Song song = songWithArtistsLine(QStringLiteral("s"), QStringLiteral("v"), QStringLiteral("One"));
    // With two artists the names are joined by a comma and a space, giving "One, Two".
    song.artists.append(namedArtist(QStringLiteral("Two")));
    QCOMPARE(HomeSectionItem::song(song).subtitle(), std::optional<QString>(QStringLiteral("One, Two")));
    QCOMPARE(HomeSectionItem::song(song).title(), QStringLiteral("Title"));
}

void TestHomeSection::songItemsCompareByVideoIdButCardsByEveryField()
{
    const Song song = songWithArtistsLine(QStringLiteral("a"), QStringLiteral("v1"), QStringLiteral("X"));
    Song retitled = song;
    retitled.title = QStringLiteral("Other");
    const HomeSectionItem first = HomeSectionItem::song(song);
    const HomeSectionItem second = HomeSectionItem::song(retitled);
    // Both songs have the video id "v1", so they are equal although the titles differ.
    QVERIFY(first == second);
    // Equal items must hash alike, or the set below could keep both of them.
    QCOMPARE(qHash(first), qHash(second));
    QCOMPARE(QSet<HomeSectionItem>({first, second}).size(), 1);
    // Equality alone would hide a changed title, so hasSameCardContent() is the stricter test of
    // whether a card still shows the same thing.
    QVERIFY(!first.hasSameCardContent(second));
    QVERIFY(first.hasSameCardContent(HomeSectionItem::song(song)));

    // Like status and library membership count as card content too. Each copy starts from the
    // unchanged song, so just one field differs at a time.
    Song liked = song;
    liked.likeStatus = LikeStatus::like;
    QVERIFY(!first.hasSameCardContent(HomeSectionItem::song(liked)));
    Song inLibrary = song;
    inLibrary.isInLibrary = true;
    QVERIFY(!first.hasSameCardContent(HomeSectionItem::song(inLibrary)));

    const HomeSectionItem album = HomeSectionItem::album(albumBy(QStringLiteral("X")));
    QVERIFY(album.hasSameCardContent(HomeSectionItem::album(albumBy(QStringLiteral("X")))));
    QVERIFY(!album.hasSameCardContent(HomeSectionItem::album(albumBy(QStringLiteral("Y")))));
    // The same content id under another kind is another item.
    Song sameId = song;
    // The album builder uses the id "MPRE1" as well, so both items now hold the same content id.
    sameId.id = QStringLiteral("MPRE1");
    QVERIFY(!(HomeSectionItem::song(sameId) == album));
}

void TestHomeSection::isVideoSong_data()
{
    QTest::addColumn<std::optional<MusicVideoType>>("type");
    QTest::addColumn<QString>("artistsLine");
    QTest::addColumn<bool>("isVideo");
    // A known type decides before the text does: this row mentions views and is still no video.
    QTest::newRow("audio track despite views") << std::optional<MusicVideoType>(MusicVideoType::atv)
                                               << QStringLiteral("Artist, 1M views") << false;
    QTest::newRow("official video") << std::optional<MusicVideoType>(MusicVideoType::omv) << QString() << true;
    QTest::newRow("user video") << std::optional<MusicVideoType>(MusicVideoType::ugc) << QString() << true;
    QTest::newRow("episode") << std::optional<MusicVideoType>(MusicVideoType::podcastEpisode) << QString() << true;
    // Without a type the artists text decides, and letter case does not matter: "Views" and
    // "VIDEO" both count.
    QTest::newRow("untyped with views") << std::optional<MusicVideoType>() << QStringLiteral("Artist, 1.2M Views")
                                        << true;
    QTest::newRow("untyped with video") << std::optional<MusicVideoType>() << QStringLiteral("Music VIDEO") << true;
    QTest::newRow("untyped plain") << std::optional<MusicVideoType>() << QStringLiteral("Artist") << false;
}

void TestHomeSection::isVideoSong()
{
    QFETCH(std::optional<MusicVideoType>, type);
    QFETCH(QString, artistsLine);
    QFETCH(bool, isVideo);
    Song song = songWithArtistsLine(QStringLiteral("a"), QStringLiteral("v"), artistsLine);
    song.musicVideoType = type;
    QCOMPARE(HomeSectionItem::song(song).isVideoSong(), isVideo);
    // The same text on an album must not make it a video song, even in the rows that mention
    // views.
    QVERIFY(!HomeSectionItem::album(albumBy(artistsLine)).isVideoSong());
}

void TestHomeSection::cardSubtitle_data()
{
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("card");
    const auto row = [](const char *name, const QString &subtitle, const QString &card) {
        QTest::newRow(name) << subtitle << card;
    };
    row("views", QStringLiteral("Artist, 1.2M views"), QStringLiteral("Artist - 1.2M views"));
    // The views piece is split off first, so the leading "Video" stays where it is instead of
    // moving to the end.
    row("views win over media type", QStringLiteral("Video, Artist, 3M views"), QStringLiteral("Video, Artist - 3M views"));
    // A leading media word moves behind the dash: "Single, Artist" becomes "Artist - Single".
    row("single", QStringLiteral("Single, Artist"), QStringLiteral("Artist - Single"));
    // The moved word also gets a fixed spelling, so "ALBUM" turns into "Album" and "ep" into "EP".
    row("album in capitals", QStringLiteral("ALBUM, Artist, 2023"), QStringLiteral("Artist, 2023 - Album"));
    row("ep", QStringLiteral("ep, Band"), QStringLiteral("Band - EP"));
    // Bulleted text keeps its order, and each bullet becomes a dash.
    row("bullets", QStringLiteral("Artist \u2022 1.2M views \u2022 2020"), QStringLiteral("Artist - 1.2M views - 2020"));
    row("unknown leading word", QStringLiteral("Mixtape, Artist"), QStringLiteral("Mixtape, Artist"));
    // With one component there is nothing to put before a dash, so the word stays alone.
    row("single component", QStringLiteral("Album"), QStringLiteral("Album"));
    // The singular "1 view" is not treated as a views piece, and the text passes through
    // unchanged.
    row("one view", QStringLiteral("Artist, 1 view"), QStringLiteral("Artist, 1 view"));
    // The blank piece is dropped, so no stray comma is left in the card text.
    row("blank pieces", QStringLiteral("Album, , Artist"), QStringLiteral("Artist - Album"));
}

void TestHomeSection::cardSubtitle()
{
    QFETCH(QString, subtitle);
    QFETCH(QString, card);
    // An album's subtitle is its artists line, taken as the service wrote it.
    QCOMPARE(HomeSectionItem::album(albumBy(subtitle)).cardSubtitle(), std::optional<QString>(card));
}

void TestHomeSection::sectionsCompareTheirItems()
{
    const HomeSection a{QStringLiteral("id"), QStringLiteral("Charts"),
                        {HomeSectionItem::album(albumBy(QStringLiteral("X")))}, true};
    HomeSection b = a;
    QVERIFY(a == b);
    QCOMPARE(qHash(a), qHash(b));
    // Both albums have the id "MPRE1" and differ in the artist alone, so comparing sections by
    // item id would miss this change.
    b.items = {HomeSectionItem::album(albumBy(QStringLiteral("Y")))};
    QVERIFY(!(a == b));
    // Restoring the copy first leaves the chart flag as the single difference.
    b = a;
    b.isChart = false;
    QVERIFY(!(a == b));
}

QTEST_GUILESS_MAIN(TestHomeSection)
#include "tst_homesection.moc"
