/*
 * Checks three PlaylistParser functions on hand-written JSON: the menu for adding to a playlist,
 * the id in the reply to creating a playlist, and the tracks of a queue. A large menu mixes many
 * kinds of entries; after that, singleOption builds a menu with one option so that the tables can
 * vary its selected state and privacy alone. Several rows probe precedence by putting a winning
 * and a losing field in the same reply.
 */
#include "ParserTestSupport.h"

#include "services/api/parsers/PlaylistParser.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Distinct from an empty string, so a failed comparison shows whether a value was absent or empty.
const QString kAbsent = QStringLiteral("<absent>");

AddToPlaylistMenu parseMenu(const QByteArray &json)
{
    const JsonDocument document = jsonDocument(json);
    return PlaylistParser::parseAddToPlaylistMenu(document.root());
}

// A menu holding one option renderer with `fields` besides its playlist id.
AddToPlaylistOption singleOption(const QByteArray &fields)
{
    // fields is a comma-separated member list without a leading comma; the comma is added just
    // when there is something to add, since a trailing one would be invalid JSON.
    const AddToPlaylistMenu menu = parseMenu(R"({"addToPlaylistRenderer":{"playlists":[{"playlistAddToOptionRenderer":{
        "playlistId":"PL1","title":{"simpleText":"One"})" + (fields.isEmpty() ? QByteArray() : "," + fields) + "}}]}}");
    // The QtTest check macros normally leave with a bare return, which a function returning a
    // value can't use, so a wrong count aborts the program here.
    if (menu.options.size() != 1)
        qFatal("expected one option, got %lld", qint64(menu.options.size()));
    return menu.options.first();
}

QString optionIds(const AddToPlaylistMenu &menu)
{
    QStringList ids;
    for (const AddToPlaylistOption &option : menu.options)
        ids.append(option.playlistId + u'=' + option.title);
    return ids.join(u',');
}

QString privacyText(const std::optional<PlaylistPrivacyStatus> &status)
{
    return status ? rawValue(*status) : kAbsent;
}

// renderer holds the members without their outer braces; the wrapped form adds two levels around
// them.
QByteArray queueEntry(const QByteArray &renderer, bool wrapped = false)
{
    if (wrapped)
        return R"({"content":{"playlistPanelVideoWrapperRenderer":{"primaryRenderer":{"playlistPanelVideoRenderer":{)"
            + renderer + "}}}}}";
    return R"({"content":{"playlistPanelVideoRenderer":{)" + renderer + "}}}";
}

} // namespace

class TestPlaylistActions : public QObject
{
    Q_OBJECT

private slots:
    void addToPlaylistMenu();
    void menuWithoutRendererIsSearchedWhole();
    void optionSelectedState_data();
    void optionSelectedState();
    void optionPrivacy_data();
    void optionPrivacy();
    void createdPlaylistId_data();
    void createdPlaylistId();
    void queueTracks();
    void queueWithoutQueueDatas();
};

void TestPlaylistActions::addToPlaylistMenu()
{
    // The list mixes valid options with entries that must vanish: a second PL1, two rows for
    // creating a playlist, and PLoutside, which sits beside the menu renderer instead of inside
    // it.
    const AddToPlaylistMenu menu = parseMenu(R"({
      "contents":[{"addToPlaylistRenderer":{
        "title":{"runs":[{"text":"Save to "},{"text":"playlist"}]},
        "playlists":[
          {"playlistAddToOptionRenderer":{"playlistId":" PL1 ","title":{"simpleText":"Road"},
             "subtitle":{"runs":[{"text":"Private"}]},
             "thumbnail":{"thumbnails":[{"url":"https://img/a"},{"url":"//img/b"}]},"checkStatus":"CHECKED"}},
          {"musicTwoRowItemRenderer":{"title":{"runs":[{"text":"Same list again"}]},
             "navigationEndpoint":{"watchEndpoint":{"playlistId":"PL1"}}}},
          {"playlistAddToOptionRenderer":{"playlistId":"PLcreate","title":{"simpleText":"Create new playlist"}}},
          {"addToPlaylistItemRenderer":{"playlistId":"PLnew","text":{"content":"New playlist"}}},
          {"addToPlaylistItemRenderer":{"browseId":"VLPL2","label":{"simpleText":"Label title"}}},
          {"addToPlaylistItemRenderer":{"browseId":"MPREb_album","title":{"simpleText":"Nested id"},
             "inner":{"browseEndpoint":{"playlistId":"PLnested"}}}},
          {"musicResponsiveListItemRenderer":{"flexColumns":[{"musicResponsiveListItemFlexColumnRenderer":
             {"text":{"runs":[{"text":"Flex title"}]}}}],"overlay":{"playlistId":"PLflex"}}},
          {"playlistAddToOptionRenderer":{"playlistId":"PL3"}}],
        "actions":[{"buttonRenderer":{"command":{"createPlaylistEndpoint":{}}}}]}},
      {"playlistAddToOptionRenderer":{"playlistId":"PLoutside","title":{"simpleText":"Outside"}}}]})");

    QCOMPARE(menu.title, QStringLiteral("Save to playlist"));
    QVERIFY(menu.canCreatePlaylist);
    // Five options remain, in list order. PL1 loses its surrounding blanks, VLPL2 keeps its VL
    // prefix, and MPREb_album gives way to the nested playlistId. Titles come from whichever title
    // form is present, and PL3, having none, gets the placeholder.
    QCOMPARE(optionIds(menu), QStringLiteral("PL1=Road,VLPL2=Label title,PLnested=Nested id,PLflex=Flex title,"
                                             "PL3=Unknown Playlist"));
    const AddToPlaylistOption &first = menu.options.first();
    QCOMPARE(first.subtitle, QStringLiteral("Private"));
    QCOMPARE(first.privacyStatus, PlaylistPrivacyStatus::private_);
    // The last thumbnail is taken, and its address without a scheme is completed with https.
    QCOMPARE(first.thumbnailURL, QUrl(QStringLiteral("https://img/b")));
    QVERIFY(first.isSelected);
    QVERIFY(!menu.options.at(1).isSelected);
    QVERIFY(!menu.options.at(1).privacyStatus);
}

void TestPlaylistActions::menuWithoutRendererIsSearchedWhole()
{
    // With no addToPlaylistRenderer the whole tree is searched, through objects and lists alike.
    // When that renderer is present, as in the test above, an option outside it is ignored.
    const AddToPlaylistMenu menu = parseMenu(
        R"({"a":{"b":[{"x":1},{"playlistAddToOptionRenderer":{"playlistId":"PL9","title":{"content":"Nine"}}}]}})");
    QVERIFY(!menu.title);
    QVERIFY(!menu.canCreatePlaylist);
    QCOMPARE(optionIds(menu), QStringLiteral("PL9=Nine"));

    const AddToPlaylistMenu empty = parseMenu(R"({"responseContext":{}})");
    QVERIFY(!empty.title && empty.options.isEmpty() && !empty.canCreatePlaylist);
}

void TestPlaylistActions::optionSelectedState_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<bool>("selected");

    QTest::newRow("selected flag") << QByteArray(R"("selected":true)") << true;
    // The text yes is ignored, then isSelected decides with false; the true in checked is not
    // reached. This fixes the order of the flags.
    QTest::newRow("a non-boolean flag is passed over") << QByteArray(R"("selected":"yes","isSelected":false,"checked":true)")
                                                       << false;
    QTest::newRow("checked flag") << QByteArray(R"("checked":true)") << true;
    // UNCHECKED contains CHECKED, so a plain substring test would select it; NOT_SELECTED below
    // has the same trap.
    QTest::newRow("unchecked although it contains CHECKED") << QByteArray(R"("checkStatus":"CHECKBOX_STATE_UNCHECKED")")
                                                            << false;
    QTest::newRow("checked in lower case") << QByteArray(R"("checkStatus":"checkbox_state_checked")") << true;
    QTest::newRow("not selected") << QByteArray(R"("checkStatus":"NOT_SELECTED")") << false;
    QTest::newRow("selected status") << QByteArray(R"("checkStatus":"STATUS_SELECTED")") << true;
    // A text status is final even when it matches nothing, so toggled is not consulted; the
    // numeric status in the next row is passed over and toggled decides.
    QTest::newRow("other status") << QByteArray(R"("checkStatus":"PARTIAL","toggled":true)") << false;
    QTest::newRow("non-text status falls to toggled") << QByteArray(R"("checkStatus":1,"toggled":true)") << true;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestPlaylistActions::optionSelectedState()
{
    QFETCH(QByteArray, fields);
    QTEST(singleOption(fields).isSelected, "selected");
}

void TestPlaylistActions::optionPrivacy_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("privacy");

    QTest::newRow("privacy text") << QByteArray(R"("privacy":"PRIVATE")") << "PRIVATE";
    QTest::newRow("privacy status in lower case") << QByteArray(R"("privacyStatus":"unlisted")") << "UNLISTED";
    QTest::newRow("public subtitle") << QByteArray(R"("subtitle":{"runs":[{"text":"Public"},{"text":" • 3 songs"}]})")
                                     << "PUBLIC";
    // PUBLIC comes from the privacy field and Private from the subtitle; the stricter one wins, so
    // the privacy field does not simply come first.
    QTest::newRow("private beats public")
        << QByteArray(R"("privacy":"PUBLIC","subtitle":{"simpleText":"Private"})") << "PRIVATE";
    QTest::newRow("a count says nothing") << QByteArray(R"("subtitle":{"simpleText":"12 songs"})") << kAbsent;
    QTest::newRow("secondary text is no privacy")
        << QByteArray(R"("secondaryText":{"simpleText":"Private"})") << kAbsent;
}

void TestPlaylistActions::optionPrivacy()
{
    QFETCH(QByteArray, fields);
    QTEST(privacyText(singleOption(fields).privacyStatus), "privacy");
}

void TestPlaylistActions::createdPlaylistId_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("playlistId");

    // A member list without outer braces, so rows can put another member before it. Its endpoint
    // has both a browseId and a playlistId; the expected PLtoast shows that playlistId is used,
    // with its blanks removed.
    const QByteArray toast = R"("actions":[{"other":{}},{"addToToastAction":{"item":{"notificationTextRenderer":
        {"navigationEndpoint":{"browseEndpoint":{"browseId":"VLPLtoast","playlistId":" PLtoast "}}}}}}])";
    QTest::newRow("top-level id wins") << QByteArray(R"({"playlistId":" PLtop\n",)" + toast + "}") << "PLtop";
    // An id of blanks is empty once trimmed and counts as missing, so the lookup moves on to the
    // toast.
    QTest::newRow("blank top-level id, toast path") << QByteArray(R"({"playlistId":"  ",)" + toast + "}") << "PLtoast";
    QTest::newRow("action navigation endpoint")
        << QByteArray(R"({"actions":[{"navigationEndpoint":{"browseEndpoint":{"playlistId":"PLnav"}}}]})") << "PLnav";
    // The browse endpoint inside the command is preferred to the command's own id, PLlater.
    QTest::newRow("command browse endpoint")
        << QByteArray(R"({"command":{"browseEndpoint":{"playlistId":"PLcmd"},"playlistId":"PLlater"}})") << "PLcmd";
    QTest::newRow("command") << QByteArray(R"({"command":{"playlistId":"PLcommand"}})") << "PLcommand";
    // The last resort searches the whole tree for a browseId: MPREb_no is not a playlist id and is
    // passed over, and VLPLdeep is trimmed but keeps its VL prefix.
    QTest::newRow("browse id anywhere")
        << QByteArray(R"({"x":[{"y":{"browseId":"MPREb_no"}},{"z":{"browseId":" VLPLdeep "}}]})") << "VLPLdeep";
    QTest::newRow("none") << QByteArray(R"({"responseContext":{"browseId":"FEmusic_home"}})") << kAbsent;
}

void TestPlaylistActions::createdPlaylistId()
{
    QFETCH(QByteArray, response);
    const JsonDocument document = jsonDocument(response);
    QTEST(PlaylistParser::parseCreatedPlaylistId(document.root()).value_or(kAbsent), "playlistId");
}

void TestPlaylistActions::queueTracks()
{
    // Artist Q has a link and becomes an artist; Album has none, so it gives neither an artist nor
    // an album.
    const QByteArray full = R"("videoId":"q1","title":{"runs":[{"text":"Queue One"}]},
        "longBylineText":{"runs":[{"text":"Artist Q","navigationEndpoint":{"browseEndpoint":{"browseId":"UCq"}}},
                                  {"text":" • "},{"text":"Album"}]},
        "lengthText":{"runs":[{"text":"3:05"}]},
        "thumbnail":{"thumbnails":[{"url":"https://img/1"},{"url":"https://img/2"}]},
        "badges":[{"musicInlineBadgeRenderer":{"icon":{"iconType":"MUSIC_EXPLICIT_BADGE"}}}])";
    // No run of the long byline has a link, so the artist must come from the short one. There is
    // no title, and soon is not a time, so the duration stays absent.
    const QByteArray shortByline = R"("videoId":"q2","longBylineText":{"runs":[{"text":" • "},{"text":"x"}]},
        "shortBylineText":{"runs":[{"text":"Short","navigationEndpoint":{"browseEndpoint":{"browseId":"UCshort"}}}]},
        "lengthText":{"runs":[{"text":"soon"}]})";
    const QByteArray noByline = R"("videoId":"q3","title":{"simpleText":"No runs"})";
    // Seven entries go in. The one without a videoId, the one without content and the one whose
    // content is a string are dropped, which leaves four songs.
    const JsonDocument document = jsonDocument(
        R"({"queueDatas":[)" + queueEntry(full) + "," + queueEntry(shortByline, true) + ","
        + queueEntry(R"("title":{"runs":[{"text":"no id"}]})") + R"(,{"other":{}},{"content":"text"},)"
        + queueEntry(noByline) + "," + queueEntry(full) + "]}");

    const QList<Song> songs = PlaylistParser::parseQueueTracks(document.root());
    QCOMPARE(songs.size(), 4);

    const Song &first = songs[0];
    QCOMPARE(first.id, QStringLiteral("q1"));
    QCOMPARE(first.videoId, QStringLiteral("q1"));
    QCOMPARE(first.title, QStringLiteral("Queue One"));
    QCOMPARE(first.artists.size(), 1);
    QCOMPARE(first.artists[0].id, QStringLiteral("UCq"));
    // 3:05 is 3 * 60 + 5 seconds.
    QCOMPARE(first.duration, 185.0);
    QCOMPARE(first.thumbnailURL, QUrl(QStringLiteral("https://img/2")));
    QCOMPARE(first.isExplicit, true);
    QVERIFY(first.isPlayable);
    QVERIFY(!first.album && !first.likeStatus && !first.playlistSetVideoId && !first.musicVideoType);

    // The wrapped form reads like the plain one; the short byline stands in.
    const Song &wrapped = songs[1];
    QCOMPARE(wrapped.videoId, QStringLiteral("q2"));
    QCOMPARE(wrapped.title, QStringLiteral("Unknown"));
    QCOMPARE(wrapped.artists.size(), 1);
    QCOMPARE(wrapped.artists[0].id, QStringLiteral("UCshort"));
    QCOMPARE(wrapped.artists[0].name, QStringLiteral("Short"));
    QCOMPARE(wrapped.artists[0].profileKind, ArtistProfileKind::unknown);
    QVERIFY(!wrapped.duration);
    QCOMPARE(wrapped.isExplicit, false);

    const Song &bare = songs[2];
    // The title was given as simpleText, which the queue reader does not use, unlike the menu
    // options.
    QCOMPARE(bare.title, QStringLiteral("Unknown"));
    QCOMPARE(bare.artists.size(), 1);
    // With no byline a placeholder artist is added, so the artist list is not empty; its id stays
    // empty.
    QCOMPARE(bare.artists[0].id, QString());
    QCOMPARE(bare.artists[0].name, QStringLiteral("Unknown Artist"));
    QVERIFY(!bare.thumbnailURL);

    // Repeats are kept.
    QCOMPARE(songs[3].videoId, QStringLiteral("q1"));
}

void TestPlaylistActions::queueWithoutQueueDatas()
{
    ApiLogCapture log;
    // The key exists but holds an object, which is treated like a missing list: no songs and a log
    // message.
    const JsonDocument document = jsonDocument(R"({"queueDatas":{"not":"a list"}})");
    QVERIFY(PlaylistParser::parseQueueTracks(document.root()).isEmpty());
    QVERIFY(log.messages().contains(QStringLiteral("No queueDatas found in queue response")));
}

QTEST_GUILESS_MAIN(TestPlaylistActions)
#include "tst_playlistactions.moc"
