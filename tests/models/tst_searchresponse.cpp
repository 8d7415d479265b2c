/*
 * Checks how a search result item derives its id, content identity, type label, video id and
 * subtitle from the model it wraps, and how result lists are deduplicated, filtered by kind and
 * compared. Small builders in the unnamed namespace fill in only the fields a test needs, and the
 * tests wrap the models through the SearchResultItem factory functions. The two table-driven tests
 * take their rows from the matching _data slot, which Qt Test runs first, so column names and
 * types there must agree with the QFETCH lines. The other slots build their own input, and no
 * state passes from one test to the next.
 */
#include "models/SearchResponse.h"

#include <QSet>
#include <QTest>

using namespace tamro;

namespace {

// The id and the video id are separate arguments so that a test can give two different songs the
// same video, which is what deduplication looks at.
Song song(const QString &id, const QString &videoId)
{
    Song value;
    value.id = id;
    value.title = QStringLiteral("Song ") + id;
    value.videoId = videoId;
    return value;
}

Album album(const QString &id)
{
    Album value;
    value.id = id;
    value.title = QStringLiteral("Album ") + id;
    return value;
}

Artist artist(const QString &id, std::optional<QString> subtitle = std::nullopt)
{
    // Values go in by position, so the subtitle has to stay fourth. The kind is artist even for
    // items later wrapped as profiles, which shows that the "Profile" label comes from the factory
    // function and not from this field.
    return Artist{id, QStringLiteral("Artist ") + id, std::nullopt, std::move(subtitle), ArtistProfileKind::artist};
}

Playlist playlist(const QString &id, std::optional<QString> authorName = std::nullopt)
{
    Playlist value;
    value.id = id;
    value.title = QStringLiteral("Playlist ") + id;
    // Without a name the author stays unset, which is a different case from an author whose name
    // is blank after cleaning. The subtitle table has a row for each.
    if (authorName)
        value.author = Artist{Artist::inlineId(*authorName, QStringLiteral("playlist-author")), *authorName,
                              std::nullopt, std::nullopt, ArtistProfileKind::unknown};
    return value;
}

PodcastShow show(const QString &id)
{
    PodcastShow value;
    value.id = id;
    value.title = QStringLiteral("Show ") + id;
    return value;
}

PodcastEpisode episode(const QString &id, std::optional<QString> date = std::nullopt,
                       std::optional<QString> showTitle = std::nullopt)
{
    PodcastEpisode value;
    value.id = id;
    value.title = QStringLiteral("Episode ") + id;
    value.publishedDate = std::move(date);
    value.showTitle = std::move(showTitle);
    return value;
}

} // namespace

class TestSearchResponse : public QObject
{
    Q_OBJECT

private slots:
    void identities_data();
    void identities();
    void deduplicationKeepsTheFirstOfEachContent();
    void subtitles_data();
    void subtitles();
    void listsFollowTheKinds();
    void equalityIncludesTheKind();
};

void TestSearchResponse::identities_data()
{
    QTest::addColumn<SearchResultItem>("item");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("contentIdentity");
    QTest::addColumn<QString>("resultType");
    QTest::addColumn<std::optional<QString>>("videoId");
    // Values must be streamed in the order of the addColumn calls. Qt Test checks their types, but
    // id, content and type are all QString, so a swap among them would only show up as a failed
    // comparison. Passing {} as the last argument gives an empty optional, meaning the item has no
    // video id.
    const auto row = [](const char *name, const SearchResultItem &item, const char *id, const char *content,
                        const char *type, std::optional<QString> videoId) {
        QTest::newRow(name) << item << QString::fromUtf8(id) << QString::fromUtf8(content) << QString::fromUtf8(type)
                            << videoId;
    };
    // The result id is built from the song's own id (s1), while the content identity uses its
    // video id (v1).
    row("song", SearchResultItem::song(song(QStringLiteral("s1"), QStringLiteral("v1"))), "song-s1", "video:v1", "Song",
        QStringLiteral("v1"));
    // The same song wrapped as a video gets another id but the same content identity, video:v1.
    // This is why a song and a video of one track count as duplicates.
    row("video", SearchResultItem::video(song(QStringLiteral("s1"), QStringLiteral("v1"))), "video-s1", "video:v1",
        "Video", QStringLiteral("v1"));
    row("album", SearchResultItem::album(album(QStringLiteral("MPRE1"))), "album-MPRE1", "album:MPRE1", "Album", {});
    row("audiobook", SearchResultItem::audiobook(album(QStringLiteral("MPRE1"))), "audiobook-MPRE1", "album:MPRE1",
        "Audiobook", {});
    row("artist", SearchResultItem::artist(artist(QStringLiteral("UC1"))), "artist-UC1", "artist:UC1", "Artist", {});
    row("profile", SearchResultItem::profile(artist(QStringLiteral("UC1"))), "profile-UC1", "artist:UC1", "Profile", {});
    // A leading VL is dropped for the content identity only: VLPL123 and PL123 both give
    // playlist:PL123, while the result ids keep the form they came in.
    row("playlist browse id", SearchResultItem::playlist(playlist(QStringLiteral("VLPL123"))), "playlist-VLPL123",
        "playlist:PL123", "Playlist", {});
    row("playlist id", SearchResultItem::playlist(playlist(QStringLiteral("PL123"))), "playlist-PL123", "playlist:PL123",
        "Playlist", {});
    // Only a VL at the start is removed. Removing it everywhere would turn PLVL1 into PL1 and
    // merge two different playlists.
    row("VL later in the id", SearchResultItem::playlist(playlist(QStringLiteral("PLVL1"))), "playlist-PLVL1",
        "playlist:PLVL1", "Playlist", {});
    // A show keeps its whole id in the content identity and has its own "podcast:" prefix, so it
    // cannot collide with a playlist.
    row("show", SearchResultItem::podcastShow(show(QStringLiteral("MPSPPL1"))), "podcast-MPSPPL1", "podcast:MPSPPL1",
        "Podcast", {});
    // An episode has no separate video id; its own id takes that role. It therefore shares the
    // "video:" identities with songs and videos.
    row("episode", SearchResultItem::podcastEpisode(episode(QStringLiteral("e1"))), "episode-e1", "video:e1", "Episode",
        QStringLiteral("e1"));
}

void TestSearchResponse::identities()
{
    QFETCH(SearchResultItem, item);
    QFETCH(QString, id);
    QFETCH(QString, contentIdentity);
    QFETCH(QString, resultType);
    QFETCH(std::optional<QString>, videoId);
    QCOMPARE(item.id(), id);
    QCOMPARE(item.contentIdentity(), contentIdentity);
    QCOMPARE(item.resultType(), resultType);
    QCOMPARE(item.videoId(), videoId);
}

void TestSearchResponse::deduplicationKeepsTheFirstOfEachContent()
{
    // Eight items with four contents, each present twice: video:v1, playlist:PL1, video:v2 and
    // artist:UC1. In each pair the two items have different result ids, so comparing ids would
    // keep all eight.
    const QList<SearchResultItem> page{
        SearchResultItem::video(song(QStringLiteral("a"), QStringLiteral("v1"))),
        SearchResultItem::song(song(QStringLiteral("b"), QStringLiteral("v1"))),
        SearchResultItem::playlist(playlist(QStringLiteral("VLPL1"))),
        SearchResultItem::playlist(playlist(QStringLiteral("PL1"))),
        SearchResultItem::podcastEpisode(episode(QStringLiteral("v2"))),
        SearchResultItem::song(song(QStringLiteral("c"), QStringLiteral("v2"))),
        SearchResultItem::profile(artist(QStringLiteral("UC1"))),
        SearchResultItem::artist(artist(QStringLiteral("UC1"))),
    };
    // Carries the contents already shown from one call to the next. The same set has to be passed
    // for each page of a search; a fresh one would let repeats back in.
    QSet<QString> seen;
    const QList<SearchResultItem> kept = deduplicatedSearchResults(page, seen);
    QStringList ids;
    for (const SearchResultItem &item : kept)
        ids.append(item.id());
    // The first item of each pair stays whatever its kind, so a video can displace a song and a
    // profile an artist. The kept items stay in page order.
    QCOMPARE(ids, (QStringList{QStringLiteral("video-a"), QStringLiteral("playlist-VLPL1"), QStringLiteral("episode-v2"),
                               QStringLiteral("profile-UC1")}));

    // A later page drops what an earlier page already showed.
    const QList<SearchResultItem> next{SearchResultItem::song(song(QStringLiteral("d"), QStringLiteral("v1"))),
                                       SearchResultItem::album(album(QStringLiteral("MPRE9")))};
    // Song d plays v1, which the first page showed as video-a, so only the album is left. The size
    // is compared first because a failed QCOMPARE leaves the function, which keeps first() from
    // running on an empty list.
    const QList<SearchResultItem> keptNext = deduplicatedSearchResults(next, seen);
    QCOMPARE(keptNext.size(), 1);
    QCOMPARE(keptNext.first().id(), QStringLiteral("album-MPRE9"));
}

void TestSearchResponse::subtitles_data()
{
    QTest::addColumn<SearchResultItem>("item");
    QTest::addColumn<std::optional<QString>>("subtitle");
    Song withArtists = song(QStringLiteral("s"), QStringLiteral("v"));
    // The artist builder names these "Artist UC1" and "Artist UC2"; the subtitle joins the names
    // with a comma and a space.
    withArtists.artists = {artist(QStringLiteral("UC1")), artist(QStringLiteral("UC2"))};
    QTest::newRow("song artists") << SearchResultItem::song(withArtists)
                                  << std::optional<QString>(QStringLiteral("Artist UC1, Artist UC2"));
    // No artists means no subtitle at all. An empty optional and an optional holding an empty
    // string compare as different, so returning "" here would fail.
    QTest::newRow("song without artists") << SearchResultItem::video(song(QStringLiteral("s"), QStringLiteral("v")))
                                          << std::optional<QString>();
    QTest::newRow("album without artists") << SearchResultItem::album(album(QStringLiteral("M")))
                                           << std::optional<QString>();
    QTest::newRow("artist subtitle as stored")
        << SearchResultItem::profile(artist(QStringLiteral("UC1"), QStringLiteral("Profile \u2022 @x")))
        << std::optional<QString>(QStringLiteral("Profile \u2022 @x"));
    QTest::newRow("playlist prefix removed")
        << SearchResultItem::playlist(playlist(QStringLiteral("PL1"), QStringLiteral("Playlist \u2022 Curator \t")))
        << std::optional<QString>(QStringLiteral("Curator"));
    // Nothing remains after the prefix is cut, so the result is empty, just as for a playlist with
    // no author.
    QTest::newRow("playlist prefix only")
        << SearchResultItem::playlist(playlist(QStringLiteral("PL1"), QStringLiteral("Playlist \u2022 ")))
        << std::optional<QString>();
    QTest::newRow("playlist without author") << SearchResultItem::playlist(playlist(QStringLiteral("PL1")))
                                             << std::optional<QString>();
    // Each part is trimmed before joining, so the outer spaces and the newline do not end up
    // around the bullet.
    QTest::newRow("episode date and show")
        << SearchResultItem::podcastEpisode(episode(QStringLiteral("e"), QStringLiteral(" 3 days ago "),
                                                    QStringLiteral("The Show\n")))
        << std::optional<QString>(QStringLiteral("3 days ago \u2022 The Show"));
    // The bullet appears only between two parts; a single part stands alone.
    QTest::newRow("episode date only") << SearchResultItem::podcastEpisode(episode(QStringLiteral("e"), QStringLiteral("Mar 3")))
                                       << std::optional<QString>(QStringLiteral("Mar 3"));
    // A date of two spaces trims to nothing and counts as missing, so no blank subtitle is
    // produced.
    QTest::newRow("episode blank parts") << SearchResultItem::podcastEpisode(
        episode(QStringLiteral("e"), QStringLiteral("  "), std::nullopt)) << std::optional<QString>();
}

void TestSearchResponse::subtitles()
{
    QFETCH(SearchResultItem, item);
    QFETCH(std::optional<QString>, subtitle);
    QCOMPARE(item.subtitle(), subtitle);
}

void TestSearchResponse::listsFollowTheKinds()
{
    const SearchResponse empty = SearchResponse::empty();
    QVERIFY(empty.items.isEmpty() && !empty.continuationToken);
    QVERIFY(empty.songs().isEmpty() && empty.videos().isEmpty() && empty.albums().isEmpty()
            && empty.audiobooks().isEmpty() && empty.artists().isEmpty() && empty.profiles().isEmpty()
            && empty.playlists().isEmpty() && empty.podcastShows().isEmpty() && empty.podcastEpisodes().isEmpty());

    // The lists are told apart by position alone: the second becomes videos, the fifth artists and
    // the ninth episodes. Songs and videos are both lists of Song, so the compiler would not
    // notice if those two were swapped.
    const SearchResponse response = SearchResponse::fromLists(
        {}, {song(QStringLiteral("v1"), QStringLiteral("v1")), song(QStringLiteral("v2"), QStringLiteral("v2"))}, {}, {},
        {artist(QStringLiteral("UC1"))}, {}, {}, {}, {episode(QStringLiteral("e1"))}, QStringLiteral("token"));
    QList<SearchResultItem::Kind> kinds;
    for (const SearchResultItem &item : response.items)
        kinds.append(item.kind());
    // The items are laid out list by list in argument order, and each list keeps its own order.
    QCOMPARE(kinds, (QList<SearchResultItem::Kind>{SearchResultItem::Kind::video, SearchResultItem::Kind::video,
                                                    SearchResultItem::Kind::artist,
                                                    SearchResultItem::Kind::podcastEpisode}));
    QCOMPARE(response.continuationToken, std::optional<QString>(QStringLiteral("token")));
    // Two Song values are present, but the accessors select by kind, so they appear under videos()
    // and not under songs().
    QVERIFY(response.songs().isEmpty());
    QCOMPARE(response.videos().size(), 2);
    QCOMPARE(response.videos().at(1).videoId, QStringLiteral("v2"));
    QVERIFY(response.profiles().isEmpty());
    QCOMPARE(response.artists().size(), 1);
    QCOMPARE(response.podcastEpisodes().first().id, QStringLiteral("e1"));
}

void TestSearchResponse::equalityIncludesTheKind()
{
    const Song track = song(QStringLiteral("a"), QStringLiteral("v"));
    // Differs from track in its title only. The items must still be equal, so equality may not
    // look at the title.
    Song retitled = track;
    retitled.title = QStringLiteral("changed");
    QVERIFY(SearchResultItem::song(track) == SearchResultItem::song(retitled));
    // Equal items need equal hashes; otherwise a QSet or QHash could hold both of them.
    QCOMPARE(qHash(SearchResultItem::song(track)), qHash(SearchResultItem::song(retitled)));
    // The same Song under two kinds is two different results, although both have the content
    // identity video:v. Equality is therefore stricter than deduplication.
    QVERIFY(!(SearchResultItem::song(track) == SearchResultItem::video(track)));

    const SearchSuggestion first{QStringLiteral("id-1"), QStringLiteral("query")};
    const SearchSuggestion second{QStringLiteral("id-2"), QStringLiteral("query")};
    // The same query text is not enough: suggestions with different ids stay distinct.
    QVERIFY(!(first == second));
    QCOMPARE(qHash(first), qHash(SearchSuggestion(first)));
}

// Runs the tests with a QCoreApplication and no GUI. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSearchResponse)
#include "tst_searchresponse.moc"
