/*
 * Feeds small hand-written JSON entries to the search result parser and checks which kind of item
 * comes out and how its fields are filled. Byte-array helpers splice runs, columns and a play
 * overlay into a list row. buildItem then picks the candidate endpoints that fit the renderer and
 * hands both to parseItemRenderer. Table-driven tests pair a _data slot with a slot that fetches
 * its columns, while the other tests build their entries inline. The tests share no mutable state,
 * so they can run in any order.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/SearchResponseParserSupport.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace tamro::SearchResponseParser;

namespace {

// The one result of an entry ({"<renderer key>": {...}}), built with the
// candidate list that fits its renderer.
std::optional<SearchResultItem> buildItem(const QByteArray &entry)
{
    // The document lives only until this function returns, while callers keep reading the item
    // afterwards, so the item has to own its strings.
    const JsonDocument document = jsonDocument(entry);
    const JsonValue root = document.root();
    // A key that is absent yields a value that is not an object, so control falls through to the
    // next renderer.
    if (const JsonValue renderer = root["musicResponsiveListItemRenderer"]; renderer.isObject())
        return parseItemRenderer(renderer, responsiveEndpointCandidates(renderer));
    if (const JsonValue renderer = root["musicTwoRowItemRenderer"]; renderer.isObject())
        return parseItemRenderer(renderer, directItemEndpointCandidates(renderer));
    if (const JsonValue renderer = root["musicMultiRowListItemRenderer"]; renderer.isObject())
        return parseItemRenderer(renderer, multiRowEndpointCandidates(renderer));
    // The card shelf is the last resort and is not checked for being an object. An entry with none
    // of the four keys therefore reaches the parser with whatever the lookup gives for a missing
    // key.
    const JsonValue card = root["musicCardShelfRenderer"];
    return parseItemRenderer(card, cardEndpointCandidates(card));
}

// Takes a complete JSON array of runs, brackets included, and closes the three objects it opens.
QByteArray column(const QByteArray &runs)
{
    return R"({"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":)" + runs + "}}}";
}

// A list row: title column, metadata column and extra renderer fields.
QByteArray listRow(const QByteArray &titleRuns, const QByteArray &metadataRuns, const QByteArray &extra = {})
{
    // The extra text is pasted right after the closing bracket of flexColumns, inside the renderer
    // object. It must therefore begin with a comma and hold complete "key":value pairs; left
    // empty, it adds nothing.
    return R"({"musicResponsiveListItemRenderer":{"flexColumns":[)" + column(titleRuns) + "," + column(metadataRuns) + "]"
        + extra + "}}";
}

// Gives a leading-comma fragment for listRow's extra argument, with a play button that targets the
// video. An empty videoType leaves the whole config object out, so the parser sees a missing type
// rather than an empty string. Neither argument may be null, since videoType is dereferenced at
// once.
QByteArray playOverlay(const char *videoId, const char *videoType)
{
    QByteArray config;
    if (*videoType) {
        config = QByteArray(R"(,"watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":{"musicVideoType":")")
            + videoType + R"("}})";
    }
    return QByteArray(R"(,"overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":
        {"playNavigationEndpoint":{"watchEndpoint":{"videoId":")") + videoId + "\"" + config + "}}}}}}";
}

// A single run without array brackets, so that it can be spliced between other runs. Its page type
// marks the link as an artist, and tests recognise it by the id UCband and the name Band.
const QByteArray kLinkedArtist =
    R"({"text":"Band","navigationEndpoint":{"browseEndpoint":{"browseId":"UCband","browseEndpointContextSupportedConfigs":
       {"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ARTIST"}}}}})";

// Wraps extra renderer fields, which must start with a comma, in a minimal episode whose video id
// is e1. If parsing gives no episode, a default-constructed one is returned, and the caller
// notices through its check of the id.
PodcastEpisode episodeWithProgress(const QByteArray &fields)
{
    const auto item = buildItem(R"({"musicMultiRowListItemRenderer":{"title":{"runs":[{"text":"Ep"}]},
        "subtitle":{"runs":[{"text":"Episode"}]},"onTap":{"watchEndpoint":{"videoId":"e1"}})" + fields + "}}");
    if (!item || !item->asPodcastEpisode())
        return {};
    return *item->asPodcastEpisode();
}

} // namespace

// Lets the enum travel through QTest::addColumn and QFETCH, which store values by meta type. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(SearchResultItem::Kind)

class TestSearchResultItems : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a private slot as a test by itself. A slot with the same name plus _data is not
    // a test: it runs first and fills the table, and the test slot is then called once per row.
    void albumsAndAudiobooks_data();
    void albumsAndAudiobooks();
    void songOrVideo_data();
    void songOrVideo();
    void episodeTargets();
    void playlistIds_data();
    void playlistIds();
    void artistSubtitles_data();
    void artistSubtitles();
    void playlistAuthorAndCount();
    void plainTextArtistFallback();
    void episodeProgress_data();
    void episodeProgress();
    void episodeMetadata();
    void endpointsAndTitles();
};

void TestSearchResultItems::albumsAndAudiobooks_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<SearchResultItem::Kind>("kind");

    // The title link states the album page type, and the label agrees with it.
    QTest::newRow("album")
        << listRow(R"([{"text":"Record","navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_r","browseEndpointContextSupportedConfigs":
                      {"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ALBUM"}}}}}])",
                   R"([{"text":"Album"},{"text":" • "},)" + kLinkedArtist + R"(,{"text":" • "},{"text":"2019"}])")
        << SearchResultItem::Kind::album;
    // Same browse id but no page type, so the Audiobook label is what separates this row from a
    // plain album. The remaining fields must come out the same as in the row above.
    QTest::newRow("audiobook by label")
        << listRow(R"([{"text":"Record","navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_r"}}}])",
                   R"([{"text":"Audiobook"},{"text":" • "},)" + kLinkedArtist + R"(,{"text":" • "},{"text":"2019"}])")
        << SearchResultItem::Kind::audiobook;
}

void TestSearchResultItems::albumsAndAudiobooks()
{
    QFETCH(QByteArray, row);
    QFETCH(SearchResultItem::Kind, kind);
    const auto item = buildItem(row);
    QVERIFY(item);
    QCOMPARE(item->kind(), kind);
    // Both kinds are read through asAlbum. The pointer is used without a null check, relying on
    // the kind comparison above, which leaves the function when it fails.
    const Album *album = item->asAlbum();
    QCOMPARE(album->id, QStringLiteral("MPREb_r"));
    QCOMPARE(album->title, QStringLiteral("Record"));
    QCOMPARE(album->year, QStringLiteral("2019"));
    // The list is optional, so its presence and size are checked before the first element is read.
    // A size of 1 also shows that neither the label nor the year was taken for an artist.
    QVERIFY(album->artists && album->artists->size() == 1);
    QCOMPARE(album->artists->at(0).id, QStringLiteral("UCband"));
    QVERIFY(!album->trackCount && !album->libraryTargetId);
}

void TestSearchResultItems::songOrVideo_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<SearchResultItem::Kind>("kind");
    // Three states fit in one int: -1 for an unset optional, 0 for false and 1 for true.
    QTest::addColumn<int>("hasVideo"); // -1: absent

    const QByteArray title = R"([{"text":"Tune"}])";
    const QByteArray metadata = R"([)" + kLinkedArtist + R"(,{"text":" • "},{"text":"3:10"}])";
    QTest::newRow("atv") << listRow(title, metadata, playOverlay("v1", "MUSIC_VIDEO_TYPE_ATV"))
                         << SearchResultItem::Kind::song << 0;
    QTest::newRow("omv") << listRow(title, metadata, playOverlay("v1", "MUSIC_VIDEO_TYPE_OMV"))
                         << SearchResultItem::Kind::video << 1;
    // Kind and hasVideo are separate results: this type makes the item a video, yet hasVideo is
    // false.
    QTest::newRow("ugc") << listRow(title, metadata, playOverlay("v1", "MUSIC_VIDEO_TYPE_UGC"))
                         << SearchResultItem::Kind::video << 0;
    QTest::newRow("no type") << listRow(title, metadata, playOverlay("v1", "")) << SearchResultItem::Kind::song << -1;
    // The label outweighs the video type for the kind, turning the item into a video, while
    // hasVideo still follows the type and stays false.
    QTest::newRow("labelled video with atv")
        << listRow(title, R"([{"text":"Video"},{"text":" • "},)" + kLinkedArtist + "]", playOverlay("v1", "MUSIC_VIDEO_TYPE_ATV"))
        << SearchResultItem::Kind::video << 0;
}

void TestSearchResultItems::songOrVideo()
{
    QFETCH(QByteArray, row);
    QFETCH(SearchResultItem::Kind, kind);
    QFETCH(int, hasVideo);
    const auto item = buildItem(row);
    QVERIFY(item);
    QCOMPARE(item->kind(), kind);
    const Song *song = item->asSong();
    QCOMPARE(song->videoId, QStringLiteral("v1"));
    QCOMPARE(song->id, QStringLiteral("v1"));
    QCOMPARE(song->title, QStringLiteral("Tune"));
    // For -1 the optional must be unset; for 0 and 1 it must hold a value, which is then compared
    // below. With 0, for example, has_value() is true and *hasVideo must equal (0 == 1), which is
    // false.
    QCOMPARE(song->hasVideo.has_value(), hasVideo >= 0);
    if (song->hasVideo)
        QCOMPARE(*song->hasVideo, hasVideo == 1);
    // The duration "3:10" and the label "Video" sit in the same metadata column and must not end
    // up as additional artists.
    QCOMPARE(song->artists.size(), 1);
    QCOMPARE(song->artists[0].name, QStringLiteral("Band"));
    QCOMPARE(song->isExplicit, false);
    QVERIFY(song->isPlayable);
    QVERIFY(!song->likeStatus && !song->isInLibrary && !song->feedbackTokens);
}

void TestSearchResultItems::episodeTargets()
{
    // The title links to the episode's page while the overlay plays ep1. The item must take its id
    // from the play target, not from the MPEDtalk link.
    const QByteArray titleRuns = R"([{"text":"Talk","navigationEndpoint":{"browseEndpoint":{"browseId":"MPEDtalk"}}}])";
    const auto episode = buildItem(listRow(titleRuns, R"([{"text":"Some Show"}])", playOverlay("ep1", "")));
    QVERIFY(episode);
    QCOMPARE(episode->kind(), SearchResultItem::Kind::podcastEpisode);
    QCOMPARE(episode->asPodcastEpisode()->id, QStringLiteral("ep1"));
    QCOMPARE(episode->asPodcastEpisode()->title, QStringLiteral("Talk"));

    // The same row without the overlay has a page but nothing to play, and gives no item at all.
    QVERIFY(!buildItem(listRow(titleRuns, R"([{"text":"Some Show"}])")));

    // A podcast video type alone makes an episode too.
    const auto byType = buildItem(listRow(R"([{"text":"Talk"}])", R"([{"text":"Show"}])",
                                          playOverlay("ep2", "MUSIC_VIDEO_TYPE_PODCAST_EPISODE")));
    QVERIFY(byType);
    QCOMPARE(byType->kind(), SearchResultItem::Kind::podcastEpisode);
}

void TestSearchResultItems::playlistIds_data()
{
    QTest::addColumn<QByteArray>("row");
    // The expected contentIdentity, which is a kind prefix, a colon and the id. An empty string
    // stands for a row that yields no item.
    QTest::addColumn<QString>("identity");

    QTest::newRow("mix keeps its prefix")
        << listRow(R"([{"text":"My Mix"}])", R"([{"text":"Mix"}])",
                   R"(,"overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":
                      {"playNavigationEndpoint":{"watchPlaylistEndpoint":{"playlistId":"RDCLAK5uy"}}}}}})")
        << "playlist:RDCLAK5uy";
    QTest::newRow("album playlist id is no playlist")
        << listRow(R"([{"text":"Record"}])", R"([{"text":"Band"}])",
                   R"(,"overlay":{"musicItemThumbnailOverlayRenderer":{"content":{"musicPlayButtonRenderer":
                      {"playNavigationEndpoint":{"watchPlaylistEndpoint":{"playlistId":"OLAK5uy_x"}}}}}})")
        << QString();
    // This row and the next carry the same endpoint with both a video and a playlist id. The
    // Playlist label selects PL55 here; without it the video v5 wins.
    QTest::newRow("labelled playlist with a watch endpoint")
        << listRow(R"([{"text":"List"}])", R"([{"text":"Playlist"}])",
                   R"(,"navigationEndpoint":{"watchEndpoint":{"videoId":"v5","playlistId":"PL55"}})")
        << "playlist:PL55";
    QTest::newRow("unlabelled watch endpoint plays the video")
        << listRow(R"([{"text":"List"}])", R"([{"text":"Someone"}])",
                   R"(,"navigationEndpoint":{"watchEndpoint":{"videoId":"v5","playlistId":"PL55"}})")
        << "video:v5";
    // With neither a label nor a video id, the playlist id alone is not enough to make an item.
    QTest::newRow("unlabelled watch endpoint without video")
        << listRow(R"([{"text":"List"}])", R"([{"text":"Someone"}])",
                   R"(,"navigationEndpoint":{"watchEndpoint":{"playlistId":"PL55"}})")
        << QString();
}

void TestSearchResultItems::playlistIds()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, identity);
    const auto item = buildItem(row);
    QCOMPARE(item ? item->contentIdentity() : QString(), identity);
    // "playlist:" is nine characters long, so mid(9) leaves the bare id: "playlist:PL55" becomes
    // "PL55". Rows that give a video or no item skip this check.
    if (item && item->asPlaylist())
        QCOMPARE(item->asPlaylist()->id, identity.mid(9));
}

void TestSearchResultItems::artistSubtitles_data()
{
    QTest::addColumn<QByteArray>("metadata");
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("only the label") << QByteArray(R"([{"text":"Artist"}])") << QString();
    QTest::newRow("subscribers") << QByteArray(R"([{"text":"Artist"},{"text":" • "},{"text":"1.1M subscribers"}])")
                                 << "1.1M subscribers";
    // The leading label is dropped and the remaining components are joined again with the bullet
    // between them.
    QTest::newRow("several components") << QByteArray(R"([{"text":"Profil"},{"text":" • "},{"text":"@handle"},{"text":" • "},{"text":"5 views"}])")
                                        << QString::fromUtf16(u"@handle \u2022 5 views");
}

void TestSearchResultItems::artistSubtitles()
{
    QFETCH(QByteArray, metadata);
    QFETCH(QString, subtitle);
    // The link is the same for all rows and has no page type, so a difference in kind can come
    // only from the label.
    const auto item = buildItem(listRow(R"([{"text":"Someone"}])", metadata,
                                        R"(,"navigationEndpoint":{"browseEndpoint":{"browseId":"UCsomeone"}})"));
    QVERIFY(item);
    const Artist *artist = item->asArtist();
    QCOMPARE(artist->name, QStringLiteral("Someone"));
    QCOMPARE(artist->subtitle.value_or(QString()), subtitle);
    // value_or above makes an unset subtitle look like an empty one. This check tells them apart:
    // a row with only a label must leave the subtitle unset.
    QCOMPARE(artist->subtitle.has_value(), !subtitle.isEmpty());
    // "Profil" is a profile label.
    QCOMPARE(item->kind(), metadata.contains("Profil") ? SearchResultItem::Kind::profile : SearchResultItem::Kind::artist);
}

void TestSearchResultItems::playlistAuthorAndCount()
{
    const auto curated = buildItem(listRow(R"([{"text":"Road Trip"}])",
                                           R"([{"text":"Playlist"},{"text":" • "},{"text":"Music Team"},{"text":" • "},{"text":"42 songs"}])",
                                           R"(,"navigationEndpoint":{"browseEndpoint":{"browseId":"VLPLroad"}})"));
    QVERIFY(curated);
    const Playlist *playlist = curated->asPlaylist();
    // The VL prefix of the browse id is kept in the playlist id.
    QCOMPARE(playlist->id, QStringLiteral("VLPLroad"));
    QVERIFY(playlist->author);
    // An author without a link gets a made-up id, a fixed prefix followed by the name, and an
    // unknown profile kind. The linked author further down keeps its real id and the artist kind.
    QCOMPARE(playlist->author->id, QStringLiteral("inline:playlist-author:Music Team"));
    QCOMPARE(playlist->author->name, QStringLiteral("Music Team"));
    QCOMPARE(playlist->author->profileKind, ArtistProfileKind::unknown);
    // The number is read out of the text "42 songs". The linked row below has no such component,
    // so its count must stay unset.
    QCOMPARE(playlist->trackCount, 42);
    QVERIFY(!playlist->canDelete);

    const auto linked = buildItem(listRow(R"([{"text":"Road Trip"}])",
                                          R"([{"text":"Playlist"},{"text":" • "},)" + kLinkedArtist + "]",
                                          R"(,"navigationEndpoint":{"browseEndpoint":{"browseId":"VLPLroad"}})"));
    QVERIFY(linked);
    QCOMPARE(linked->asPlaylist()->author->id, QStringLiteral("UCband"));
    QCOMPARE(linked->asPlaylist()->author->profileKind, ArtistProfileKind::artist);
    QVERIFY(!linked->asPlaylist()->trackCount);
}

void TestSearchResultItems::plainTextArtistFallback()
{
    // The artist is plain text without a link. The label and the view count must be passed over,
    // and the spaces around the name trimmed before it goes into both the id and the name.
    const auto song = buildItem(R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Card Song"}]},
        "subtitle":{"runs":[{"text":"Song"},{"text":" • "},{"text":"12M views"},{"text":" • "},{"text":" Street Singer "}]},
        "navigationEndpoint":{"watchEndpoint":{"videoId":"cs1"}}}})");
    QVERIFY(song);
    QCOMPARE(song->kind(), SearchResultItem::Kind::song);
    QCOMPARE(song->asSong()->artists.size(), 1);
    QCOMPARE(song->asSong()->artists[0].id, QStringLiteral("inline:search-artist:Street Singer"));
    QCOMPARE(song->asSong()->artists[0].name, QStringLiteral("Street Singer"));

    const auto album = buildItem(R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Card Album"}]},
        "subtitle":{"runs":[{"text":"Album"},{"text":" • "},{"text":"Street Singer"}]},
        "navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_card"}}}})");
    QVERIFY(album);
    QCOMPARE(album->kind(), SearchResultItem::Kind::album);
    // The plain-text fallback holds for songs but not for albums: an unlinked name leaves the
    // album's artist list unset.
    QVERIFY(!album->asAlbum()->artists);
}

void TestSearchResultItems::episodeProgress_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("played");
    // Values such as 45 are read as percentages and divided by 100, giving 0.45, while 0.3 in the
    // next row is already a fraction and is kept.
    QTest::newRow("percentage") << QByteArray(R"(,"playbackProgress":45)") << 0.45 << false;
    QTest::newRow("fraction") << QByteArray(R"(,"playbackProgress":0.3)") << 0.3 << false;
    QTest::newRow("full percentage") << QByteArray(R"(,"playbackProgress":100)") << 1.0 << true;
    // Full progress implies played, but an explicit isPlayed of false overrides that without
    // lowering the progress.
    QTest::newRow("full but marked unplayed") << QByteArray(R"(,"playbackProgress":100,"isPlayed":false)") << 1.0 << false;
    // Out-of-range numbers are clamped: 250 would be 2.5 and becomes 1.0, and -3 becomes 0.0. A
    // number given as text is ignored and counts as no progress.
    QTest::newRow("above a hundred") << QByteArray(R"(,"playbackProgress":250)") << 1.0 << true;
    QTest::newRow("negative") << QByteArray(R"(,"playbackProgress":-3)") << 0.0 << false;
    QTest::newRow("text") << QByteArray(R"(,"playbackProgress":"45")") << 0.0 << false;
    // The flag marks the episode as played but does not raise its progress to 1.0.
    QTest::newRow("played flag") << QByteArray(R"(,"isPlayed":true)") << 0.0 << true;
}

void TestSearchResultItems::episodeProgress()
{
    QFETCH(QByteArray, fields);
    QFETCH(double, progress);
    QFETCH(bool, played);
    const PodcastEpisode episode = episodeWithProgress(fields);
    QCOMPARE(episode.id, QStringLiteral("e1"));
    // QCOMPARE compares doubles with a relative tolerance, so 0.45 need not match to the last bit.
    // Against an expected 0.0 that tolerance shrinks to nothing, and the result must be exactly
    // zero.
    QCOMPARE(episode.playbackProgress, progress);
    QCOMPARE(episode.isPlayed, played);
}

void TestSearchResultItems::episodeMetadata()
{
    // The subtitle parts are told apart by their content: a label, a date, a duration and a play
    // count. The text left over, Morning Talk, becomes the show title.
    const auto unlinked = buildItem(R"({"musicMultiRowListItemRenderer":{"title":{"runs":[{"text":"Ep"}]},
        "subtitle":{"runs":[{"text":"Episode"},{"text":" • "},{"text":"Mar 3, 2024"},{"text":" • "},{"text":"45 min"},
                             {"text":" • "},{"text":"1.2K plays"},{"text":" • "},{"text":"Morning Talk"}]},
        "description":{"runs":[{"text":"  About "},{"text":"things  "}]},
        "onTap":{"watchEndpoint":{"videoId":"e7"}}}})");
    QVERIFY(unlinked && unlinked->asPodcastEpisode());
    // Refers into the optional above, which must stay alive and unchanged while the reference is
    // used.
    const PodcastEpisode &episode = *unlinked->asPodcastEpisode();
    QCOMPARE(episode.publishedDate, QStringLiteral("Mar 3, 2024"));
    QCOMPARE(episode.duration, QStringLiteral("45 min"));
    // 45 minutes times 60 gives 2700 seconds; the duration text itself is kept as written.
    QCOMPARE(episode.durationSeconds, 2700);
    QCOMPARE(episode.showTitle, QStringLiteral("Morning Talk"));
    // The show was named in plain text, so there is a title but no id to browse to.
    QVERIFY(!episode.showBrowseId);
    // The runs are joined first and trimmed afterwards, so the space between "About" and "things"
    // survives while the outer ones go.
    QCOMPARE(episode.description, QStringLiteral("About things"));

    // No Episode label here; the video type marks the entry as an episode. The show comes from a
    // link nested in an innertubeCommand wrapper, and its title must be trimmed.
    const auto linked = buildItem(R"({"musicMultiRowListItemRenderer":{"title":{"runs":[{"text":"Ep"}]},
        "subtitle":{"runs":[{"text":"2d ago"},{"text":" • "},{"text":"1:01:05"}]},
        "secondTitle":{"runs":[{"text":" The Show ","navigationEndpoint":{"innertubeCommand":{"browseEndpoint":{"browseId":"MPSPPshow"}}}}]},
        "secondSubtitle":{"runs":[{"text":" The Show ","navigationEndpoint":{"innertubeCommand":{"browseEndpoint":{"browseId":"MPSPPshow"}}}}]},
        "onTap":{"watchEndpoint":{"videoId":"e8","watchEndpointMusicSupportedConfigs":{"watchEndpointMusicConfig":
            {"musicVideoType":"MUSIC_VIDEO_TYPE_PODCAST_EPISODE"}}}}}})");
    QVERIFY(linked && linked->asPodcastEpisode());
    QCOMPARE(linked->asPodcastEpisode()->showTitle, QStringLiteral("The Show"));
    QCOMPARE(linked->asPodcastEpisode()->showBrowseId, QStringLiteral("MPSPPshow"));
    QCOMPARE(linked->asPodcastEpisode()->publishedDate, QStringLiteral("2d ago"));
    // 1:01:05 is 3600 + 60 + 5 = 3665 seconds.
    QCOMPARE(linked->asPodcastEpisode()->durationSeconds, 3665);
}

void TestSearchResultItems::endpointsAndTitles()
{
    // An onTap command wrapper is looked through.
    const auto wrapped = buildItem(R"({"musicMultiRowListItemRenderer":{"title":{"runs":[{"text":"Show"}]},
        "onTap":{"innertubeCommand":{"browseEndpoint":{"browseId":"MPSPPwrapped"}}},
        "subtitle":{"runs":[{"text":"Podcast"},{"text":" • "},{"text":"Host Name"}]}}})");
    QVERIFY(wrapped);
    QCOMPARE(wrapped->kind(), SearchResultItem::Kind::podcastShow);
    QCOMPARE(wrapped->asPodcastShow()->id, QStringLiteral("MPSPPwrapped"));
    QCOMPARE(wrapped->asPodcastShow()->author, QStringLiteral("Host Name"));

    // Empty title runs in the first column: the "title" key's link is not a candidate.
    const JsonDocument emptyRuns = jsonDocument(R"({"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":{"text":{"runs":[]}}}],
        "title":{"runs":[{"text":"T","navigationEndpoint":{"browseEndpoint":{"browseId":"UCx"}}}]}})");
    // Once flexColumns is present, an empty first column means no title run; the title key is not
    // used as a fallback.
    QVERIFY(!titleRun(emptyRuns.root()).exists());
    const auto item = parseItemRenderer(emptyRuns.root(), responsiveEndpointCandidates(emptyRuns.root()));
    QVERIFY(!item);

    const JsonDocument card = jsonDocument(R"({"title":{"runs":[{"text":"Top","navigationEndpoint":{"browseEndpoint":{"browseId":"MPREb_top"}}}]},
        "navigationEndpoint":{"browseEndpoint":{"browseId":"UCsecond"}}})");
    // Order matters here: the title's link comes before the card's own endpoint, and the first
    // usable candidate decides. The result is therefore the album MPREb_top and not the UCsecond
    // page.
    const QList<JsonValue> candidates = cardEndpointCandidates(card.root());
    QCOMPARE(candidates.size(), 2);
    const auto top = parseItemRenderer(card.root(), candidates);
    QVERIFY(top);
    QCOMPARE(top->contentIdentity(), QStringLiteral("album:MPREb_top"));
}

// Creates a main with a QCoreApplication, so the tests need no display. The moc include below is
// needed because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestSearchResultItems)
#include "tst_searchresultitems.moc"
