/*
 * Checks the channel, guide and playlist page parsers against small hand-made JSON pages. A test
 * fills a template with fill(), parses it through TAMRO_TREE, which fails the test on malformed
 * text, then hands the root to one parser and compares the result. The pages mix wanted entries
 * with near misses, so an expected list shows what is dropped, merged or reordered as well as what
 * is found. Table-driven tests keep their JSON fragments in a _data slot, and the test slot wraps
 * a fragment in the rest of the page. The last table can also take its page from a recording,
 * optionally with one title swapped.
 */
#include "services/api/video/ChannelPageParser.h"
#include "services/api/video/GuideParser.h"
#include "services/api/video/YouTubePlaylistPageParser.h"

#include "support/Fixtures.h"
#include "VideoTestSupport.h"

#include <QtTest>

// Declared before the test data: moc's lexer trips over some raw strings.
class TestVideoPageParsers : public QObject
{
    Q_OBJECT

private slots:
    void guideChannels();
    void guideWithoutSection();
    void channelPage();
    // QtTest pairs a slot with its table by name: channelIdentity_data() runs first, then
    // channelIdentity() once for each row. Renaming one of the two means renaming the other.
    void channelIdentity_data();
    void channelIdentity();
    void vanityHandles_data();
    void vanityHandles();
    void channelHeaderSearch_data();
    void channelHeaderSearch();
    void playlistPage();
    void playlistVideoShapes_data();
    void playlistVideoShapes();
    void playlistTitles_data();
    void playlistTitles();
    void playlistCountSearch_data();
    void playlistCountSearch();
    void playlistOwnerAndCounts_data();
    void playlistOwnerAndCounts();
};

using namespace tamro;
using test::fill;

namespace {

// `extra` is spliced in right after the thumbnail object, so a non-empty one has to begin with a
// comma, as in `, "children": [...]`. The id is also used in the thumbnail address, which lets a
// test work out the expected image from the id.
QByteArray entry(const QByteArray &browseId, const QByteArray &title, const QByteArray &extra = {})
{
    return fill(R"({"guideEntryRenderer": {"navigationEndpoint": {"browseEndpoint": {"browseId": "%1"}},
        "formattedTitle": {"simpleText": "%2"}, "thumbnail": {"thumbnails": [{"url": "https://yt3.example/%1.jpg"}]}%3}})",
                {browseId, title, extra});
}

QByteArray video(const QByteArray &id)
{
    return fill(R"({"richItemRenderer": {"content": {"videoRenderer": {"videoId": "%1", "title": "T%1",
        "thumbnail": {"thumbnails": [{"url": "https://i.example/%1.jpg"}]}}}}})",
                {id});
}

// Keeps order and duplicates, so comparing with a plain list checks the parser's order and its
// merging of repeated channels in one step.
QStringList channelIds(const QList<YouTubeChannel> &channels)
{
    QStringList ids;
    for (const YouTubeChannel &channel : channels)
        ids << channel.channelId;
    return ids;
}

} // namespace

// Four channels must survive out of the entries given. UCelsewhere sits in an ordinary section,
// FEsubscriptions and ucLower do not start with an upper-case "UC", the second UCa is a repeat,
// and UCsecond belongs to a second subscriptions section.
void TestVideoPageParsers::guideChannels()
{
    // UCa is %2 and is placed twice, directly in the section and again inside the collapsible
    // entry. UCnested hangs below FEsubscriptions, an entry that is itself dropped, so its
    // children have to be searched all the same.
    TAMRO_TREE(tree, fill(R"({"items": [{"guideSectionRenderer": {"items": [%1]}},
        {"guideSubscriptionsSectionRenderer": {"items": [%2, %3, %4, %5, {"guideCollapsibleEntryRenderer": {"expandableItems": [%6, %2]}}]}},
        {"guideSubscriptionsSectionRenderer": {"items": [%7]}}]})",
                          {entry("UCelsewhere", "Elsewhere"), entry("UCa", "A"),
                           entry("FEsubscriptions", "Subscriptions", fill(R"(, "children": [%1])", {entry("UCnested", "Nested")})),
                           entry("UCnotitle", ""), entry("ucLower", "Lower"), entry("UCb", "B"), entry("UCsecond", "Second")}));
    const QList<YouTubeChannel> channels = GuideParser::subscribedChannels(tree.root());
    // The order is that of the document: UCnested takes the place of its dropped parent, and UCb
    // comes last because the collapsible entry does.
    QCOMPARE(channelIds(channels), QStringList({"UCa", "UCnested", "UCnotitle", "UCb"}));
    // A guide entry has no handle, subscriber count or description, so those three stay unset
    // instead of becoming empty strings.
    QCOMPARE(channels[0], (YouTubeChannel{"UCa", "A", std::nullopt, std::nullopt, std::nullopt, QUrl("https://yt3.example/UCa.jpg")}));
    // An empty simple text is still a title.
    QCOMPARE(channels[2].name, "");
}

// Two ways to get an empty list: a good channel entry outside a subscriptions section, and an
// entry inside one whose title cannot be read.
void TestVideoPageParsers::guideWithoutSection()
{
    TAMRO_TREE(tree, fill(R"({"items": [{"guideSectionRenderer": {"items": [%1]}}]})", {entry("UCa", "A")}));
    QVERIFY(GuideParser::subscribedChannels(tree.root()).isEmpty());
    // The title has an empty "runs" list, which counts as no title and drops the entry. That
    // differs from the empty "simpleText" in guideChannels(), which keeps it. The section is also
    // the root's own member here, not an item of a list.
    TAMRO_TREE(untitled, fill(R"({"guideSubscriptionsSectionRenderer": {"items": [{"guideEntryRenderer": {"navigationEndpoint":
        {"browseEndpoint": {"browseId": "UCa"}}, "formattedTitle": {"runs": []}}}]}})", {}));
    QVERIFY(GuideParser::subscribedChannels(untitled.root()).isEmpty());
}

// A full page with each channel field filled, to check which part of the page supplies which
// field.
void TestVideoPageParsers::channelPage()
{
    TAMRO_TREE(tree, fill(R"({"header": {"pageHeaderRenderer": {"content": {"pageHeaderViewModel": {"metadata": {"contentMetadataViewModel":
        {"metadataRows": [{"metadataParts": [{"text": {"content": "@name"}}]}, {"metadataParts": [{"text": {"content": "8.84K Subscribers"}},
        {"text": {"content": "300 videos"}}]}]}}}}}},
        "contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {"content": {"richGridRenderer": {"contents": [%1, %2]}}}},
           {"tabRenderer": {"content": {"richGridRenderer": {"contents": [%2, %3]}}}}]}},
        "metadata": {"channelMetadataRenderer": {"title": "Name", "externalId": "UCext", "vanityChannelUrl": "http://www.youtube.com/@name",
           "description": "About", "avatar": {"thumbnails": [{"url": "https://yt3.example/a.jpg", "width": 900}]}}}})",
                          {video("v1"), video("v2"), video("v3")}));
    const auto detail = ChannelPageParser::parse(tree.root(), "UCrequested");
    // QVERIFY returns from the test on failure, so the lines below can dereference `detail`.
    QVERIFY(detail);
    // The page's own external id wins over the id passed in. The subscriber text comes from the
    // header, spelled as it is there, and the "300 videos" beside it must not be taken for it. The
    // name, handle, description and avatar come from the metadata renderer.
    QCOMPARE(detail->channel, (YouTubeChannel{"UCext", "Name", "@name", "8.84K Subscribers", "About", QUrl("https://yt3.example/a.jpg")}));
    // v2 is in both tabs and must be listed once, at its first position.
    QCOMPARE(videoIds(detail->videos), QStringList({"v1", "v2", "v3"}));
}

// An empty `channelId` column means that the parser gives no detail at all.
void TestVideoPageParsers::channelIdentity_data()
{
    QTest::addColumn<QByteArray>("metadata");
    QTest::addColumn<QString>("channelId");
    QTest::newRow("requested id without external id") << QByteArray(R"({"title": "N"})") << "UCreq";
    // An id that is a number is treated like a missing one, so the requested id is used.
    QTest::newRow("external id of another type") << QByteArray(R"({"title": "N", "externalId": 5})") << "UCreq";
    QTest::newRow("external id wins") << QByteArray(R"({"title": "N", "externalId": "UCother"})") << "UCother";
    // The title must be a plain string here. The object form with "simpleText", which the guide
    // accepts, leaves the channel without a title and so without a result, although the external
    // id is good.
    QTest::newRow("no title") << QByteArray(R"({"externalId": "UCother", "title": {"simpleText": "N"}})") << "";
    QTest::newRow("no metadata renderer") << QByteArray("[]") << "";
}

void TestVideoPageParsers::channelIdentity()
{
    QFETCH(QByteArray, metadata);
    QFETCH(QString, channelId);
    TAMRO_TREE(tree, fill(R"({"metadata": {"channelMetadataRenderer": %1}})", {metadata}));
    const auto detail = ChannelPageParser::parse(tree.root(), "UCreq");
    // A missing detail is turned into a null QString, which compares equal to the "" in the table,
    // so one comparison covers both outcomes.
    QCOMPARE(detail ? detail->channel.channelId : QString(), channelId);
    // These pages have no header and no contents, and the rest of the detail must then be empty or
    // unset, not a failure.
    if (detail) {
        QVERIFY(detail->videos.isEmpty());
        QVERIFY(!detail->channel.subscriberCountText);
    }
}

// The handle is the last non-empty part of the address, provided it starts with "@". So "/@name/"
// gives "@name", while "/@name/videos" ends in "videos" and gives none.
void TestVideoPageParsers::vanityHandles_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<std::optional<QString>>("handle");
    using S = std::optional<QString>;
    // The values carry their own JSON quotes because they are put into the page as raw JSON. That
    // is how the "not text" row can supply the number 1.
    QTest::newRow("handle") << QByteArray(R"("http://www.youtube.com/@name")") << S("@name");
    QTest::newRow("trailing slash") << QByteArray(R"("http://www.youtube.com/@name/")") << S("@name");
    QTest::newRow("legacy path") << QByteArray(R"("http://www.youtube.com/c/name")") << S();
    QTest::newRow("handle not last") << QByteArray(R"("http://www.youtube.com/@name/videos")") << S();
    QTest::newRow("bare handle") << QByteArray(R"("@name")") << S("@name");
    QTest::newRow("only slashes") << QByteArray(R"("///")") << S();
    QTest::newRow("not text") << QByteArray("1") << S();
}

void TestVideoPageParsers::vanityHandles()
{
    QFETCH(QByteArray, url);
    QFETCH(std::optional<QString>, handle);
    TAMRO_TREE(tree, fill(R"({"metadata": {"channelMetadataRenderer": {"title": "N", "vanityChannelUrl": %1}}})", {url}));
    // The result is dereferenced unchecked, which needs the title in the template: without one
    // parse() gives no detail, as channelIdentity_data() shows.
    QCOMPARE(ChannelPageParser::parse(tree.root(), "UC")->channel.handle, handle);
}

// The rows fix how the header is searched: at whatever depth, through string members called
// "simpleText", "text" or "content", for text that mentions subscribers in upper or lower case.
// The first match is returned unchanged.
void TestVideoPageParsers::channelHeaderSearch_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<std::optional<QString>>("subscribers");
    using S = std::optional<QString>;
    QTest::newRow("simple text deep down") << QByteArray(R"({"a": [{"b": {"simpleText": "1.2M SUBSCRIBERS"}}]})") << S("1.2M SUBSCRIBERS");
    QTest::newRow("text member") << QByteArray(R"({"a": {"text": "5 subscribers", "content": "@x"}})") << S("5 subscribers");
    // Both texts would match by wording, but "label" and "title" are not among the member names
    // read.
    QTest::newRow("other member names") << QByteArray(R"({"label": "5 subscribers", "a": {"title": "6 subscribers"}})") << S();
    // "z" is written before "a" and wins, so the search follows the order of the text. A JSON type
    // that sorts its keys, as QJsonObject does, would answer "2 subscribers". The singular form
    // has to match too.
    QTest::newRow("member order decides") << QByteArray(R"({"z": {"content": "1 subscriber"}, "a": {"content": "2 subscribers"}})")
                                          << S("1 subscriber");
    // The header is itself a string, with no member name to qualify it, so nothing is found.
    QTest::newRow("header of another type") << QByteArray(R"("9 subscribers")") << S();
}

void TestVideoPageParsers::channelHeaderSearch()
{
    QFETCH(QByteArray, header);
    QFETCH(std::optional<QString>, subscribers);
    // The title is there just so that parse() returns a detail to look into.
    TAMRO_TREE(tree, fill(R"({"header": %1, "metadata": {"channelMetadataRenderer": {"title": "N"}}})", {header}));
    QCOMPARE(ChannelPageParser::parse(tree.root(), "UC")->channel.subscriberCountText, subscribers);
}

// Covers a normal page first and then a root that is not an object.
void TestVideoPageParsers::playlistPage()
{
    TAMRO_TREE(tree, fill(R"({"header": {"x": {"content": "12 videos"}}, "microformat": {"microformatDataRenderer": {"title": "Mix"}},
        "contents": [%1, %2, %1]})",
                          {video("v1"), video("v2")}));
    const YouTubePlaylistDetail detail = YouTubePlaylistPageParser::parse(tree.root(), "PLid");
    // The playlist takes its thumbnail and first video id from the first video of the list. No
    // owner is given, so the channel name stays unset.
    QCOMPARE(detail.playlist, (YouTubePlaylist{"PLid", "Mix", std::nullopt, "12 videos", QUrl("https://i.example/v1.jpg"), "v1"}));
    // v1 stands at both ends of the contents and is kept once, in first place.
    QCOMPARE(videoIds(detail.videos), QStringList({"v1", "v2"}));

    // Unlike the channel parser, the playlist parser returns a detail even when it recognises
    // nothing. The requested id then serves as the title as well.
    TAMRO_TREE(empty, "[1, 2]");
    QCOMPARE(YouTubePlaylistPageParser::parse(empty.root(), "PLid"),
             (YouTubePlaylistDetail{{"PLid", "PLid", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}}));
}

// `members` holds the members of the page object without the outer braces, which
// playlistVideoShapes() adds, so a row can join several members with commas.
void TestVideoPageParsers::playlistVideoShapes_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QStringList>("videos");
    QTest::addColumn<std::optional<QString>>("continuation");
    using S = std::optional<QString>;
    // The item that closes a list when another page follows. Its token, "next", is what
    // `continuation` should hold.
    const QByteArray more = R"({"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "next"}}}})";
    // A "contents" that is present but has no videos. Rows using it show that the parser goes on
    // to the response actions instead of stopping at the first place it finds.
    const QByteArray headerOnly = R"("contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {"selected": true}}]}})";
    QTest::newRow("in the contents") << fill(R"("contents": [%1, %2, %3])", {video("v1"), video("v2"), more})
                                     << QStringList{"v1", "v2"} << S("next");
    // Today's page: a header-only "contents", the videos in a reload command.
    QTest::newRow("reload command")
        << fill(R"(%1, "onResponseReceivedActions": [{"reloadContinuationItemsCommand": {"continuationItems": [%2, %3, %4]}}])",
                {headerOnly, video("v1"), video("v2"), more})
        << QStringList{"v1", "v2"} << S("next");
    // No continuation item closes this list, so the token must be unset.
    QTest::newRow("append action, the last page")
        << fill(R"(%1, "onResponseReceivedActions": [{"appendContinuationItemsAction": {"continuationItems": [%2, %3]}}])",
                {headerOnly, video("v1"), video("v2")})
        << QStringList{"v1", "v2"} << S();
    // v1 is in the contents and in the action and must come out once. The {"foo": 1} action ahead
    // of the real one has to be passed over without ending the search.
    QTest::newRow("both places, once each")
        << fill(R"("contents": [%1], "onResponseReceivedActions": [{"foo": 1},
            {"appendContinuationItemsAction": {"continuationItems": [%1, %2, %3]}}])",
                {video("v1"), video("v2"), more})
        << QStringList{"v1", "v2"} << S("next");
    // The list has the right name but sits under an unknown command, so its video must not be
    // read.
    QTest::newRow("actions of another kind") << fill(R"(%1, "onResponseReceivedActions": [{"x": {"continuationItems": [%2]}}])",
                                                     {headerOnly, video("v1")})
                                             << QStringList{} << S();
}

// Wherever the page holds its videos, they are read, with the next page's token.
void TestVideoPageParsers::playlistVideoShapes()
{
    QFETCH(QByteArray, members);
    QFETCH(QStringList, videos);
    QFETCH(std::optional<QString>, continuation);
    TAMRO_TREE(tree, "{" + members + "}");
    const YouTubePlaylistDetail detail = YouTubePlaylistPageParser::parse(tree.root(), "PLid");
    QCOMPARE(videoIds(detail.videos), videos);
    QCOMPARE(detail.continuation, continuation);
    // The first branch is a bare std::nullopt, so the other one spells out its optional type to
    // give the conditional a common type.
    QCOMPARE(detail.playlist.firstVideoId, videos.isEmpty() ? std::nullopt : std::optional<QString>(videos.front()));
}

// Rows run in order of preference: the microformat's title, the header's title, then the playlist
// id.
void TestVideoPageParsers::playlistTitles_data()
{
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("title");
    const QByteArray header = R"("header": {"a": [{"b": {"dynamicTextViewModel": {"text": {"content": "Header title"}}}}]})";
    QTest::newRow("microformat first")
        << fill(R"("microformat": {"microformatDataRenderer": {"title": "Micro"}}, %1)", {header}) << "Micro";
    // A numeric title is not usable, so the search moves on to the header instead of ending with
    // an empty title.
    QTest::newRow("header title") << fill(R"("microformat": {"microformatDataRenderer": {"title": 3}}, %1)", {header}) << "Header title";
    // A "content" text in the header is not enough. The title is read from a
    // "dynamicTextViewModel", as in `header` above.
    QTest::newRow("neither: the id") << QByteArray(R"("header": {"content": "x"})") << "PLid";
}

void TestVideoPageParsers::playlistTitles()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, title);
    TAMRO_TREE(tree, "{" + members + "}");
    QCOMPARE(YouTubePlaylistPageParser::parse(tree.root(), "PLid").playlist.title, title);
}

// The count is recognised by wording in either case and returned as written, so "200 VIDEOS" is
// not normalised.
void TestVideoPageParsers::playlistCountSearch_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<std::optional<QString>>("count");
    using S = std::optional<QString>;
    QTest::newRow("simple text") << QByteArray(R"({"a": {"simpleText": "200 VIDEOS"}})") << S("200 VIDEOS");
    // Unlike the channel page, a "text" member is not read.
    QTest::newRow("text member ignored") << QByteArray(R"({"a": {"text": "200 videos"}})") << S();
    QTest::newRow("none") << QByteArray(R"({"a": {"content": "Playlist"}})") << S();
}

void TestVideoPageParsers::playlistCountSearch()
{
    QFETCH(QByteArray, header);
    QFETCH(std::optional<QString>, count);
    TAMRO_TREE(tree, fill(R"({"header": %1})", {header}));
    QCOMPARE(YouTubePlaylistPageParser::parse(tree.root(), "PLid").playlist.videoCountText, count);
}

void TestVideoPageParsers::playlistOwnerAndCounts_data()
{
    // A hand-made page's members, or the name of a recorded page and a
    // title its header is given in place of its own.
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QByteArray>("retitled");
    QTest::addColumn<std::optional<QString>>("owner");
    QTest::addColumn<std::optional<QString>>("count");
    QTest::addColumn<std::optional<QString>>("views");
    using S = std::optional<QString>;
    // The first text does not mention videos, so the search has to pass it to reach "12 videos".
    const QByteArray header = R"("header": {"a": [{"text": {"content": "Playlist"}}, {"text": {"content": "12 videos"}}]})";
    // Counts may be split over runs: "200" and " videos" must be joined to "200 videos". The owner
    // is kept as the page words it, with "by" in front.
    const QByteArray sidebar = R"("sidebar": {"playlistSidebarRenderer": {"items": [
        {"playlistSidebarPrimaryInfoRenderer": {"title": {"runs": [{"text": "Mix"}]},
          "stats": [{"runs": [{"text": "200"}, {"text": " videos"}]}, {"simpleText": "1,234 views"},
                    {"runs": [{"text": "Updated today"}]}]}},
        {"playlistSidebarSecondaryInfoRenderer": {"videoOwner": {"videoOwnerRenderer": {
          "title": {"runs": [{"text": "by Owner"}]}}}}}]}})";
    // The second of two stats is an update note, which must not be reported as a view count.
    const QByteArray twoStats = R"("sidebar": {"playlistSidebarRenderer": {"items": [
        {"playlistSidebarPrimaryInfoRenderer": {"stats": [{"simpleText": "5 videos"}, {"simpleText": "Updated today"}]}}]}})";
    // A title that contains the word "Videos" but is no count. Its rows check that the sidebar's
    // figure is used instead.
    const QByteArray titleOfVideos = R"("header": {"a": [{"text": {"content": "Music Videos"}}]})";
    QTest::newRow("header only") << header << QString() << QByteArray() << S() << S("12 videos") << S();
    QTest::newRow("sidebar only") << sidebar << QString() << QByteArray() << S("by Owner") << S("200 videos")
                                  << S("1,234 views");
    // The two sources disagree on purpose, 12 against 200, so the result shows which one was used.
    QTest::newRow("both: the sidebar's count") << header + ", " + sidebar << QString() << QByteArray() << S("by Owner")
                                               << S("200 videos") << S("1,234 views");
    QTest::newRow("a header title of videos, the sidebar's count")
        << titleOfVideos + ", " + sidebar << QString() << QByteArray() << S("by Owner") << S("200 videos")
        << S("1,234 views");
    QTest::newRow("neither") << QByteArray(R"("sidebar": {"playlistSidebarRenderer": {"items": [{"x": 1}]}})") << QString()
                             << QByteArray() << S() << S() << S();
    QTest::newRow("two stats: no views") << twoStats << QString() << QByteArray() << S() << S("5 videos") << S();
    const S owner("by Redlist - Just Hits");
    const QString withHeader = "newpipe-youtubeplaylistextractor-timelesspophits-2.json";
    QTest::newRow("recorded page") << QByteArray() << "newpipe-youtubeplaylistextractor-timelesspophits-3.json"
                                   << QByteArray() << owner << S("200 videos") << S("1,044,666,388 views");
    QTest::newRow("recorded page with a header") << QByteArray() << withHeader << QByteArray() << owner
                                                 << S("200 videos") << S("1,044,666,388 views");
    // The title of another playlist its description names.
    QTest::newRow("recorded page, a header title of videos")
        << QByteArray() << withHeader << QByteArray("Best Pop Music Videos - Top Pop Hits Playlist (Updated Weekly 2026)")
        << owner << S("200 videos") << S("1,044,666,388 views");
}

// The owner and the counts, from the header or from the sidebar the service
// now sends in its place.
void TestVideoPageParsers::playlistOwnerAndCounts()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, recording);
    QFETCH(QByteArray, retitled);
    QFETCH(std::optional<QString>, owner);
    QFETCH(std::optional<QString>, count);
    QFETCH(std::optional<QString>, views);
    // For a recorded row `members` is empty, so this is just "{}" until the recording replaces it
    // below.
    QByteArray page = "{" + members + "}";
    if (!recording.isEmpty()) {
        // The macro declares `recorded` inside this block, hence the copy into `page`, which
        // outlives it.
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, recording);
        page = recorded;
    }
    if (!retitled.isEmpty()) {
        // The raw string needs the delimiter "x" because the title ends in `)"`, which would close
        // a plain one. The text has no space after the colon and must match the recording byte for
        // byte.
        const QByteArray title = R"x("content":"Pop Music Playlist - Timeless Pop Songs (Updated Weekly 2026)")x";
        // Exactly one match is required. With none, the replacement would do nothing and the row
        // would test the untouched page; with several, it would change more than the header.
        QVERIFY(page.count(title) == 1);
        // `retitled` goes in without JSON escaping, so a row's title must not contain quotes or
        // backslashes.
        page.replace(title, R"("content":")" + retitled + '"');
    }
    TAMRO_TREE(tree, page);
    const YouTubePlaylist playlist = YouTubePlaylistPageParser::parse(tree.root(), "PLid").playlist;
    QCOMPARE(playlist.channelName, owner);
    QCOMPARE(playlist.videoCountText, count);
    QCOMPARE(playlist.viewCountText, views);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVideoPageParsers)
#include "tst_videopageparsers.moc"
