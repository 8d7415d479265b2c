// The UI-test music client's built-in catalogue and its reader of
// "MOCK_SEARCH_RESULTS".

#include "MockTestSupport.h"

#include "async/ManualClock.h"

#include <QtTest>

using namespace tamro;
using namespace tamro::test;

using Mock = MockUITestYTMusicClient;

// Pins the mock music client's built-in catalogue and its JSON search parser by turning the values
// into one-line texts with describe() and comparing them with spelt-out expectations. The
// default-catalogue slots call static builders directly. The search slots feed the JSON through a
// fake environment, first to the static parser and then to a client built from the same
// environment, so both paths must agree. The last slots cover the scalar readers on single JSON
// values. Clients and environments are built inside the slots, so no slot depends on what another
// one left behind.
class MockMusicFixturesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these by name: a slot ending in _data fills the table, then the slot without
    // the suffix runs once per row. Renaming one of a pair alone leaves its QFETCH calls without
    // data.
    void defaultSongs_data();
    void defaultSongs();
    void defaultAlbumsAndPlaylists();
    void defaultHomeSections();
    void defaultSearchResults();

    void searchResults_data();
    void searchResults();
    void unusableSearchResultsFallBackToDefaults_data();
    void unusableSearchResultsFallBackToDefaults();

    void parseInt_data();
    void parseInt();
    void parseDoubleAndURL_data();
    void parseDoubleAndURL();
};

// The rows fit a simple pattern over the zero-based index: the title number is one higher, the
// artist cycles through three, and the duration is 180 plus 10 per song. Song 5 therefore has
// artist 5 % 3 = 2 and lasts 230, and song 11 has artist 2 again and lasts 290.
void MockMusicFixturesTest::defaultSongs_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // An index of -1 marks a row that checks the count alone, because an empty list has no song to
    // describe.
    QTest::newRow("none") << 0 << -1 << QString();
    QTest::newRow("first") << 1 << 0
                           << "song-0 \"Test Song 1\" v=video-0 by[artist-0/Artist 1] "
                              "album(album-0 \"Album 1\" y=2024 n=12) dur=180";
    QTest::newRow("song-5 of 7") << 7 << 5
                                 << "song-5 \"Test Song 6\" v=video-5 by[artist-2/Artist 3] "
                                    "album(album-0 \"Album 1\" y=2024 n=12) dur=230";
    QTest::newRow("last of 12") << 12 << 11
                                << "song-11 \"Test Song 12\" v=video-11 by[artist-2/Artist 3] "
                                   "album(album-1 \"Album 2\" y=2024 n=12) dur=290";
}

void MockMusicFixturesTest::defaultSongs()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, expected);
    const QList<Song> songs = Mock::defaultSongs(count);
    QCOMPARE(songs.size(), count);
    // Skips the lookup for the empty row, where an index of -1 would be out of range.
    if (index >= 0)
        QCOMPARE(describe(songs[index]), expected);
    // Built anew, the same every time.
    const QList<Song> again = Mock::defaultSongs(count);
    // Goes through the fields song by song, so a generated id or a value that changed between two
    // calls would show up here.
    for (qsizetype i = 0; i < songs.size(); ++i)
        QVERIFY(songs[i].hasSameFields(again[i]));
}

void MockMusicFixturesTest::defaultAlbumsAndPlaylists()
{
    const QList<Album> albums = Mock::defaultAlbums(3);
    QCOMPARE(albums.size(), 3);
    QCOMPARE(describe(albums[0]), "album-0 \"Test Album 1\" by[artist-0/Album Artist 1] y=2024 n=10");
    // The album track count rises by one per album, from 10 for index 0 to 12 for index 2.
    QCOMPARE(describe(albums[2]), "album-2 \"Test Album 3\" by[artist-2/Album Artist 3] y=2024 n=12");
    QVERIFY(Mock::defaultAlbums(0).isEmpty());

    // Comparing the complete list of lines fixes the number of playlists and their order as well
    // as their fields. Track counts go up in fives: 10 + 5 * 4 = 30 for the last one.
    const QList<Playlist> playlists = Mock::defaultPlaylists();
    QStringList lines;
    for (const Playlist &playlist : playlists)
        lines << describe(playlist);
    // The author has no channel id of its own here; the id is an inline one that ends with the
    // author's name, so changing the name changes the id too.
    const QString author = QStringLiteral(" author(inline:playlist-author:Test User/Test User)");
    QCOMPARE(lines,
             (QStringList{
                 "playlist-0 \"My Playlist 1\" d=\"A great playlist\" n=10" + author,
                 "playlist-1 \"My Playlist 2\" d=\"A great playlist\" n=15" + author,
                 "playlist-2 \"My Playlist 3\" d=\"A great playlist\" n=20" + author,
                 "playlist-3 \"My Playlist 4\" d=\"A great playlist\" n=25" + author,
                 "playlist-4 \"My Playlist 5\" d=\"A great playlist\" n=30" + author,
             }));
}

void MockMusicFixturesTest::defaultHomeSections()
{
    const QList<HomeSection> sections = Mock::defaultHomeSections();
    QStringList summary;
    for (const HomeSection &section : sections) {
        // The two-string arg() fills %1 and %2 in a single pass, so a percent sign in an id or
        // title can't be taken for a marker. The later calls fill %3 with the size and %4 with the
        // chart flag, which prints as 0 or 1.
        summary << QStringLiteral("%1/%2/%3/%4")
                       .arg(section.id, section.title)
                       .arg(section.items.size())
                       .arg(section.isChart);
        // A section holds the first songs of the default catalogue, as many as it has items, so
        // the expected songs are rebuilt from its size. The cast is there because defaultSongs
        // takes an int.
        const QList<Song> songs = Mock::defaultSongs(int(section.items.size()));
        for (qsizetype i = 0; i < songs.size(); ++i) {
            // QVERIFY leaves the slot on failure, so the next statement can't dereference a null
            // song when the item is of another kind.
            QVERIFY(section.items[i].asSong());
            QVERIFY(section.items[i].asSong()->hasSameFields(songs[i]));
        }
    }
    QCOMPARE(
        summary,
        (QStringList{"quick-picks/Quick picks/8/0", "listen-again/Listen again/6/0", "recommended/Recommended/10/0"}));
}

void MockMusicFixturesTest::defaultSearchResults()
{
    const SearchResponse results = Mock::defaultSearchResults();
    // 5 songs, 1 video, 2 albums, 1 audiobook, 2 artists, 1 profile, 5 playlists, 1 show and 1
    // episode make 19. The fixed positions used further down rely on this count and on the order
    // of kinds checked next.
    QCOMPARE(results.items.size(), 19);
    QCOMPARE(kindsOf(results),
             (QStringList{"song", "song", "song", "song", "song", "video", "album", "album", "audiobook", "artist",
                          "artist", "profile", "playlist", "playlist", "playlist", "playlist", "playlist",
                          "podcastShow", "podcastEpisode"}));
    // A token would add a line of its own to the described results, as the "token=" rows of the
    // parser test show.
    QVERIFY(!results.continuationToken);

    const QStringList lines = describe(results);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(lines[i], "song:" + describe(Mock::defaultSongs(5)[i]));
    QCOMPARE(lines[5],
             "video:search-video-result \"Search Video\" v=search-video-result "
             "by[UCSearchVideoArtist/Video Artist] hasVideo=1 type=MUSIC_VIDEO_TYPE_OMV");
    QCOMPARE(lines[6], "album:" + describe(Mock::defaultAlbums(2)[0]));
    QCOMPARE(lines[7], "album:" + describe(Mock::defaultAlbums(2)[1]));
    QCOMPARE(lines[8],
             "audiobook:MPREbMockAudiobook \"Search Audiobook\" "
             "by[inline:mock-search-audiobook:Audiobook Author/Audiobook Author] y=2026 n=18");
    // The built-in artists carry no "@artist" mark, unlike artists read from JSON, whose expected
    // lines end with it.
    QCOMPARE(lines[9], "artist:artist-1/Search Artist 1");
    QCOMPARE(lines[10], "artist:artist-2/Search Artist 2");
    QCOMPARE(lines[11], "profile:UCMockSearchProfile/Search Profile ~@searchprofile @profile");
    // Playlists take positions 12 to 16, after the 12 results of other kinds, and must equal the
    // default playlists in the same order.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(lines[12 + i], "playlist:" + describe(Mock::defaultPlaylists()[i]));
    QCOMPARE(lines[17],
             "podcastShow:MPSPPMockSearchShow \"Search Podcast\" author=Podcast Host "
             "d=\"A representative podcast search result\" n=24");
    // The length is stated twice, as text and in seconds, and the two agree: 32 * 60 = 1920.
    QCOMPARE(lines[18],
             "podcastEpisode:mock-search-episode \"Search Podcast Episode\" show=Search Podcast "
             "showId=MPSPPMockSearchShow d=\"A representative podcast episode search result\" "
             "date=Jul 19, 2026 dur=32 min secs=1920 progress=0 played=0");
}

// A row gives the JSON text and the lines expected from it. The rows separate three outcomes: a
// bad field is ignored, a bad entry is dropped, and a bad list is discarded as a whole.
void MockMusicFixturesTest::searchResults_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("expected");

    // Put into the JSON of several rows through %1. One arg() call replaces every %1 in the text,
    // so a row may use the song in two lists at once.
    const QString song = QStringLiteral(R"({"id":"s1","title":"One","videoId":"v1","artists":["A"]})");
    const QString songLine = QStringLiteral("song:s1 \"One\" v=v1 by[mock-search-artist-0/A]");

    // An "items" array wins over the typed lists by being there, even when it is empty. The song
    // beside it is ignored and just the token remains.
    QTest::newRow("empty items beside typed lists, token kept")
        << QString(R"({"items":[],"songs":[%1],"continuationToken":"tok"})").arg(song) << QStringList{"token=tok"};
    // When "items" isn't an array the typed lists are read instead. The numeric token 7 is
    // ignored, because a token has to be a string.
    QTest::newRow("items a string: typed lists read")
        << QString(R"({"items":"x","songs":[%1],"continuationToken":7})").arg(song) << QStringList{songLine};
    // One entry that isn't an object spoils the whole "items" array, including the good song
    // before it. The single song expected comes from "songs".
    QTest::newRow("items with a non-object: typed lists read")
        << QString(R"({"items":[%1,3],"songs":[%1]})").arg(song) << QStringList{songLine};
    // The same rule holds for a typed list: the "x" discards the good song too, and an object in
    // place of the "videos" array counts as no videos. The result is still a valid, empty
    // response.
    QTest::newRow("typed list with a non-object reads as empty")
        << QString(R"({"songs":[%1,"x"],"videos":{"id":"v"}})").arg(song) << QStringList{};
    // Case, spaces, hyphens and underscores don't count in a type, so "Song_s" reads as "songs"
    // and "PODCAST-show" as "podcastshow". Plurals work for songs and audiobooks, but "podcasts"
    // and "episodes" are unknown. An object with an unknown, missing or non-string type is dropped
    // alone, while its neighbours stay.
    QTest::newRow("item types normalised, unknown dropped")
        << QStringLiteral(R"({"items":[
               {"type":"Podcast Episode","id":"e1","title":"Ep"},
               {"type":"podcasts","id":"p1","title":"Dropped"},
               {"type":"episodes","id":"e2","title":"Dropped"},
               {"type":"PODCAST-show","id":"p2","title":"Show"},
               {"type":"Song_s","id":"s2","title":"Two","videoId":"v2"},
               {"type":7,"id":"x","title":"Dropped"},
               {"id":"y","title":"No type"},
               {"type":"profile","id":"u1","name":"User"},
               {"type":"audio-books","id":"b1","title":"Book"}
           ],"continuationToken":"next"})")
        << QStringList{"podcastEpisode:e1 \"Ep\" progress=0 played=0",
                       "podcastShow:p2 \"Show\"",
                       "song:s2 \"Two\" v=v2 by[mock/Unknown]",
                       "profile:u1/User @profile",
                       "audiobook:b1 \"Book\"",
                       "token=next"};
    QTest::newRow("song without videoId dropped, empty artists give Unknown")
        << QStringLiteral(R"({"songs":[{"id":"a","title":"A"},{"id":"b","title":"B","videoId":"vb","artists":[]}]})")
        << QStringList{"song:b \"B\" v=vb by[mock/Unknown]"};
    // Artist ids are numbered over the names that were kept: the entry without a name uses up no
    // number, so Y gets 1. An array that mixes strings and objects is refused as a whole, and the
    // single "artist" is used in its place.
    QTest::newRow("artist names: objects, single artist, mixed array")
        << QStringLiteral(R"({"songs":[
               {"id":"a","title":"A","videoId":"va","artists":[{"name":"X"},{"id":"no-name"},{"name":"Y"}]},
               {"id":"b","title":"B","videoId":"vb","artist":"Solo"},
               {"id":"c","title":"C","videoId":"vc","artists":["X",{"name":"Y"}],"artist":"Fallback"}
           ]})")
        << QStringList{"song:a \"A\" v=va by[mock-search-artist-0/X, mock-search-artist-1/Y]",
                       "song:b \"B\" v=vb by[mock-search-artist-0/Solo]",
                       "song:c \"C\" v=vc by[mock-search-artist-0/Fallback]"};
    // A video falls back to the OMV type when its own is missing or unknown, and hasVideo defaults
    // to true unless given as false. A song gets no default type, and the lower-case spelling
    // shows that type names are matched by case.
    QTest::newRow("video types and hasVideo")
        << QStringLiteral(R"({
               "videos":[{"id":"v1","title":"V1","videoId":"v1"},
                         {"id":"v2","title":"V2","videoId":"v2","musicVideoType":"nonsense","hasVideo":false}],
               "songs":[{"id":"s1","title":"S1","videoId":"s1","musicVideoType":"MUSIC_VIDEO_TYPE_ATV"},
                        {"id":"s2","title":"S2","videoId":"s2","musicVideoType":"music_video_type_atv"}]})")
        << QStringList{"song:s1 \"S1\" v=s1 by[mock/Unknown] type=MUSIC_VIDEO_TYPE_ATV",
                       "song:s2 \"S2\" v=s2 by[mock/Unknown]",
                       "video:v1 \"V1\" v=v1 by[mock/Unknown] hasVideo=1 type=MUSIC_VIDEO_TYPE_OMV",
                       "video:v2 \"V2\" v=v2 by[mock/Unknown] hasVideo=0 type=MUSIC_VIDEO_TYPE_OMV"};
    // The flat albumId and albumTitle build an album credited to the song's first artist, P and
    // not Q, or to Unknown. A nested "album" object takes precedence, and in song d it blocks the
    // flat pair even though it has no id itself. Values of the wrong type, such as "no" for
    // isPlayable, leave the default in place.
    QTest::newRow("song fields and albums")
        << QStringLiteral(R"({"songs":[
               {"id":"a","title":"A","videoId":"va","artists":["P","Q"],"albumId":"MPREx","albumTitle":"Al",
                "duration":"200.5","thumbnailURL":"https://img.example/a.jpg","isPlayable":false,
                "isExplicit":true,"likeStatus":"LIKE"},
               {"id":"b","title":"B","videoId":"vb","albumId":"MPREy","albumTitle":"Bl","duration":61},
               {"id":"c","title":"C","videoId":"vc","album":{"id":"MPREz","title":"Cl","artists":["R"]},
                "albumId":"ignored","albumTitle":"ignored"},
               {"id":"d","title":"D","videoId":"vd","album":{"title":"no id"},"albumId":"x","albumTitle":"y",
                "isPlayable":"no","duration":true,"thumbnailURL":""}
           ]})")
        << QStringList{
               "song:a \"A\" v=va by[mock-search-artist-0/P, mock-search-artist-1/Q] "
               "album(MPREx \"Al\" by[inline:mock-search-album:P/P]) dur=200.5 unplayable explicit=1 "
               "thumb=https://img.example/a.jpg",
               "song:b \"B\" v=vb by[mock/Unknown] album(MPREy \"Bl\" by[inline:mock-search-album:Unknown/Unknown]) "
               "dur=61",
               "song:c \"C\" v=vc by[mock/Unknown] album(MPREz \"Cl\" by[inline:mock-search-album:R/R])",
               "song:d \"D\" v=vd by[mock/Unknown]"};
    // A count that can't be read leaves the album in the results without one, whereas a missing id
    // drops the album. The numeric 12.7 is cut to 12, but the text "12.5" isn't accepted as a
    // whole number.
    QTest::newRow("album track counts") << QStringLiteral(R"({"albums":[
               {"id":"a1","title":"T","trackCount":12},
               {"id":"a2","title":"T","trackCount":12.7},
               {"id":"a3","title":"T","trackCount":"12"},
               {"id":"a4","title":"T","trackCount":"12.5"},
               {"id":"a5","title":"T","trackCount":"x"},
               {"id":"a6","title":"T","trackCount":1e300},
               {"id":"a7","title":"T","artists":[],"year":2024},
               {"title":"no id"}
           ]})") << QStringList{"album:a1 \"T\" n=12", "album:a2 \"T\" n=12", "album:a3 \"T\" n=12", "album:a4 \"T\"",
                                "album:a5 \"T\"",      "album:a6 \"T\"",      "album:a7 \"T\""};
    // A string "name" comes before "title", and the title steps in when the name is missing or, as
    // for a3, not a string. Without an id, or without both texts, the entry is dropped.
    QTest::newRow("artists: title as name, neither dropped")
        << QStringLiteral(R"({"artists":[
               {"id":"a1","title":"From Title"},
               {"id":"a2","name":"Name","title":"Title","subtitle":"sub","thumbnailURL":"https://i.example/x"},
               {"id":"a3","name":5,"title":"Title Wins"},
               {"id":"a4"},
               {"name":"No Id"}
           ],"profiles":[{"id":"p1","name":"P"}]})")
        << QStringList{"artist:a1/From Title @artist", "artist:a2/Name ~sub @artist thumb=https://i.example/x",
                       "artist:a3/Title Wins @artist", "profile:p1/P @profile"};
    // The author's id is built from the trimmed name while the displayed name keeps its spaces. An
    // author that isn't a string gives no author, and "yes" doesn't count as true for canDelete.
    QTest::newRow("playlists")
        << QStringLiteral(R"({"playlists":[
               {"id":"p1","title":"P","description":"D","trackCount":"7","author":"  Host  ","canDelete":true},
               {"id":"p2","title":"Q","author":3,"canDelete":"yes"}
           ]})")
        << QStringList{"playlist:p1 \"P\" d=\"D\" n=7 author(inline:mock-search-playlist-author:Host/  Host  ) "
                       "canDelete",
                       "playlist:p2 \"Q\""};
    // Progress and the played mark always have a value: unreadable text such as "half" gives 0,
    // and a numeric 1 isn't taken for true. Seconds are cut to a whole number, so 300.9 becomes
    // 300.
    QTest::newRow("podcast shows and episode defaults")
        << QStringLiteral(R"({"podcastShows":[{"id":"s","title":"S","author":"H","episodeCount":"3"}],
               "podcastEpisodes":[
                   {"id":"e1","title":"E"},
                   {"id":"e2","title":"F","showTitle":"S","showBrowseId":"MPSPPx","duration":"5 min",
                    "durationSeconds":300.9,"playbackProgress":"0.25","isPlayed":true,"publishedDate":"Today"},
                   {"id":"e3","title":"G","playbackProgress":"half","isPlayed":1},
                   {"title":"no id"}
               ]})")
        << QStringList{"podcastShow:s \"S\" author=H n=3", "podcastEpisode:e1 \"E\" progress=0 played=0",
                       "podcastEpisode:e2 \"F\" show=S showId=MPSPPx date=Today dur=5 min secs=300 progress=0.25 "
                       "played=1",
                       "podcastEpisode:e3 \"G\" progress=0 played=0"};
    // The order of the keys in the JSON has no influence. Results follow a fixed order of kinds,
    // from songs to podcast episodes, the same one the default results use.
    QTest::newRow("typed lists in builder order")
        << QStringLiteral(R"({"podcastEpisodes":[{"id":"e","title":"E"}],"profiles":[{"id":"p","name":"P"}],
               "audiobooks":[{"id":"b","title":"B"}],"videos":[{"id":"v","title":"V","videoId":"v"}],
               "playlists":[{"id":"l","title":"L"}],"artists":[{"id":"a","name":"A"}],
               "podcastShows":[{"id":"s","title":"S"}],"albums":[{"id":"al","title":"Al"}],
               "songs":[{"id":"so","title":"So","videoId":"so"}]})")
        << QStringList{"song:so \"So\" v=so by[mock/Unknown]",
                       "video:v \"V\" v=v by[mock/Unknown] hasVideo=1 type=MUSIC_VIDEO_TYPE_OMV",
                       "album:al \"Al\"",
                       "audiobook:b \"B\"",
                       "artist:a/A @artist",
                       "profile:p/P @profile",
                       "playlist:l \"L\"",
                       "podcastShow:s \"S\"",
                       "podcastEpisode:e \"E\" progress=0 played=0"};
    // An empty object is a valid answer with no results. It must not be confused with empty text,
    // which makes the client serve its defaults.
    QTest::newRow("empty object") << QStringLiteral("{}") << QStringList{};
}

void MockMusicFixturesTest::searchResults()
{
    QFETCH(QString, json);
    QFETCH(QStringList, expected);
    const std::optional<SearchResponse> parsed =
        Mock::parseSearchResults(environmentWith(QStringLiteral("MOCK_SEARCH_RESULTS"), json));
    // Tells "nothing found" apart from "not usable": the rows expecting no lines still need a
    // response here, and the next check dereferences it.
    QVERIFY(parsed);
    QCOMPARE(describe(*parsed), expected);

    // The client serves exactly what was read.
    ManualClock clock;
    // The clock is declared before the client and is therefore destroyed after it.
    const Mock client(clock, environmentWith(QStringLiteral("MOCK_SEARCH_RESULTS"), json));
    QCOMPARE(describe(client.searchResults()), expected);
}

void MockMusicFixturesTest::unusableSearchResultsFallBackToDefaults_data()
{
    // An optional column keeps the unset variable apart from one set to empty text; both end in
    // the defaults, but they take different ways there.
    QTest::addColumn<std::optional<QString>>("value");
    QTest::newRow("absent") << std::optional<QString>();
    QTest::newRow("malformed JSON") << std::optional<QString>(QStringLiteral(R"({"items":[)"));
    QTest::newRow("empty text") << std::optional<QString>(QString());
    // Well-formed JSON isn't enough, since the root has to be an object. The array is refused
    // although its entry looks like a search item.
    QTest::newRow("array root") << std::optional<QString>(QStringLiteral(R"([{"type":"song"}])"));
    QTest::newRow("string root") << std::optional<QString>(QStringLiteral(R"("items")"));
}

void MockMusicFixturesTest::unusableSearchResultsFallBackToDefaults()
{
    QFETCH(std::optional<QString>, value);
    FakeEnvironment environment;
    if (value)
        environment.set(QStringLiteral("MOCK_SEARCH_RESULTS"), *value);
    // The parser reports unusable input as no value. Choosing the defaults is left to the client,
    // which is checked separately below.
    QVERIFY(!Mock::parseSearchResults(environment.environment()));
    ManualClock clock;
    const Mock client(clock, environment.environment());
    QCOMPARE(describe(client.searchResults()), describe(Mock::defaultSearchResults()));
}

void MockMusicFixturesTest::parseInt_data()
{
    // Holds raw JSON text, so quotation marks belong to the value: 12 is a number and "12" in
    // quotes is a string.
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<qint64>>("expected");
    const std::optional<qint64> none;
    QTest::newRow("integer") << "12" << std::optional<qint64>(12);
    QTest::newRow("fraction truncates") << "12.7" << std::optional<qint64>(12);
    QTest::newRow("negative fraction toward zero") << "-12.7" << std::optional<qint64>(-12);
    QTest::newRow("string") << R"("12")" << std::optional<qint64>(12);
    QTest::newRow("signed strings") << R"("-12")" << std::optional<qint64>(-12);
    QTest::newRow("plus string") << R"("+12")" << std::optional<qint64>(12);
    // Strings follow stricter rules than numbers: the number 12.7 is truncated, but text has to be
    // a whole integer with at most a sign, without spaces or a fraction.
    QTest::newRow("fraction string") << R"("12.5")" << none;
    QTest::newRow("letters") << R"("x")" << none;
    QTest::newRow("padded string") << R"(" 12")" << none;
    QTest::newRow("empty string") << R"("")" << none;
    QTest::newRow("huge number") << "1e300" << none;
    // The nearest double to this value is 2^63, which is out of range, so the row passes only if
    // the integer is read without a detour through double.
    QTest::newRow("largest") << "9223372036854775807" << std::optional<qint64>(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest") << "-9223372036854775808" << std::optional<qint64>(std::numeric_limits<qint64>::min());
    QTest::newRow("past the largest") << "9223372036854775808" << none;
    // 2^63 is exactly representable as a double but one above the largest qint64. A range check
    // against the maximum converted to double would let it through, because that conversion rounds
    // up to 2^63.
    QTest::newRow("2^63 as a double") << "9223372036854775808.0" << none;
    // The lower end differs: -2^63 is both an exact double and the smallest qint64, so it has to
    // be accepted.
    QTest::newRow("-2^63 as a double") << "-9223372036854775808.0"
                                       << std::optional<qint64>(std::numeric_limits<qint64>::min());
    QTest::newRow("string past the largest") << R"("9223372036854775808")" << none;
    QTest::newRow("boolean") << "true" << none;
    QTest::newRow("null") << "null" << none;
}

void MockMusicFixturesTest::parseInt()
{
    QFETCH(QString, json);
    QFETCH(std::optional<qint64>, expected);
    // The value is wrapped in an object so that it is read as a member, the way the search parser
    // meets it.
    const JsonDocument document = JsonDocument::parse(QStringLiteral(R"({"v":%1})").arg(json).toUtf8());
    QVERIFY(document.isValid());
    QCOMPARE(Mock::parseInt(document.root()["v"]), expected);
    // A missing member gives no value, just like an unusable one, so callers needn't test for
    // presence first.
    QCOMPARE(Mock::parseInt(document.root()["absent"]), std::optional<qint64>());
}

void MockMusicFixturesTest::parseDoubleAndURL_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<double>>("number");
    // Empty text in this column means that no URL is expected. Numbers and booleans give none,
    // because a URL is read from strings alone.
    QTest::addColumn<QString>("url");
    const std::optional<double> none;
    QTest::newRow("number") << "1.5" << std::optional<double>(1.5) << QString();
    QTest::newRow("integer") << "230" << std::optional<double>(230) << QString();
    // The two readers judge the same value independently. "1.25" is a number and also a valid
    // relative URL, so both columns are filled.
    QTest::newRow("numeric string") << R"("1.25")" << std::optional<double>(1.25) << "1.25";
    QTest::newRow("exponent string") << R"("-1e3")" << std::optional<double>(-1000) << "-1e3";
    QTest::newRow("plus string") << R"("+2")" << std::optional<double>(2) << "+2";
    QTest::newRow("padded string") << R"(" 2")" << none << QString();
    QTest::newRow("double sign") << R"("+-2")" << none << "+-2";
    // QString's own conversion accepts "inf", so the reader has to refuse results that aren't
    // finite. As a relative URL the word is still fine.
    QTest::newRow("infinity text") << R"("inf")" << none << "inf";
    QTest::newRow("empty string") << R"("")" << none << QString();
    QTest::newRow("url") << R"("https://example.com/a.png")" << none << "https://example.com/a.png";
    QTest::newRow("relative url") << R"("a/b.png")" << none << "a/b.png";
    // The bracket opens an IPv6 host that is never closed, which makes QUrl reject the text.
    QTest::newRow("malformed url") << R"("http://[bad")" << none << QString();
    QTest::newRow("boolean") << "true" << none << QString();
}

void MockMusicFixturesTest::parseDoubleAndURL()
{
    QFETCH(QString, json);
    QFETCH(std::optional<double>, number);
    QFETCH(QString, url);
    const JsonDocument document = JsonDocument::parse(QStringLiteral(R"({"v":%1})").arg(json).toUtf8());
    QVERIFY(document.isValid());
    QCOMPARE(Mock::parseDouble(document.root()["v"]), number);
    const std::optional<QUrl> parsed = Mock::parseURL(document.root()["v"]);
    // A missing URL is turned into an empty string to match the column, so one comparison covers
    // both outcomes.
    QCOMPARE(parsed ? parsed->toString() : QString(), url);
}

// The guiless main sets up a QCoreApplication without any GUI. The moc include after it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(MockMusicFixturesTest)
#include "tst_mockmusicfixtures.moc"
