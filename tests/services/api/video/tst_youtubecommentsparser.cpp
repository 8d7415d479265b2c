/*
 * Checks how YouTubeCommentsParser::parse turns a comments response into a YouTubeCommentsPage,
 * using small JSON documents built in place. The helpers nest: payload and toolbar make mutations,
 * commentThread and legacy make list items, and page wraps both into one response. In the entity
 * form the two halves are joined by key, as a view model among the items names a comment payload
 * and a toolbar payload among the mutations. The tests break or drop one side of that join, or use
 * the older renderers, and compare the ids, fields and tokens that come out.
 */
#include "services/api/video/YouTubeCommentsParser.h"

#include "VideoTestSupport.h"

#include <QtTest>

// Declared before the test data: moc's lexer trips over some raw strings.
class TestYouTubeCommentsParser : public QObject
{
    Q_OBJECT

private slots:
    void entityComments();
    void entityBeforeLegacy();
    void legacyComments();
    void viewModelsWithoutPayloads();
    void threadWithoutKeyHidesItsSubtree();
    void repliesTokens();
    void payloadsWithoutViewModels();
    // Qt Test calls a slot with the _data suffix first and then runs the slot of the same name
    // once per row, so the two names must stay in step.
    void nextPageToken_data();
    void nextPageToken();
    void createCommentParamsAnywhere();
};

using namespace tamro;
using test::fill;

namespace {

// Derives its texts from the id, so a mixed-up join shows in the result: "c1" gives "Text c1",
// author "@ac1" and channel "UCac1". The extra text lands after the toolbar member, still inside
// commentEntityPayload, so it must start with a comma or be empty.
QByteArray payload(const QByteArray &key, const QByteArray &id, const QByteArray &extra = {})
{
    return fill(R"({"entityKey": "%1", "payload": {"commentEntityPayload": {
        "properties": {"commentId": "%2", "content": {"content": "Text %2"}, "publishedTime": "1 day ago"},
        "author": {"displayName": "@a%2", "channelId": "UCa%2", "avatarThumbnailUrl": "https://yt3.example/%2.jpg"},
        "toolbar": {"likeCountNotliked": "9.8K"}%3}}})",
                {key, id, extra});
}

// The commands are bare members without outer braces. The key has to equal a view model's
// toolbarSurfaceKey, not its commentKey, for the actions to reach a comment.
QByteArray toolbar(const QByteArray &key, const QByteArray &commands)
{
    return fill(R"({"entityKey": "%1", "payload": {"engagementToolbarSurfaceEntityPayload": {%2}}})", {key, commands});
}

// The view model sits inside a second object of the same name. The replies text goes in front of
// it as a further member, so it must end with a comma or be empty, the reverse of the extra text
// in payload.
QByteArray commentThread(const QByteArray &commentKey, const QByteArray &surfaceKey, const QByteArray &replies = {})
{
    return fill(R"({"commentThreadRenderer": {%3"commentViewModel": {"commentViewModel": {"commentKey": "%1", "toolbarSurfaceKey": "%2"}}}})",
                {commentKey, surfaceKey, replies});
}

// Both lists take comma-separated JSON values and may be empty. The extra text becomes further
// top-level members and must start with a comma.
QByteArray page(const QByteArray &mutations, const QByteArray &items, const QByteArray &extra = {})
{
    return fill(R"({"frameworkUpdates": {"entityBatchUpdate": {"mutations": [%1]}},
        "onResponseReceivedEndpoints": [{"reloadContinuationItemsCommand": {"continuationItems": [%2]}}]%3})",
                {mutations, items, extra});
}

QByteArray legacy(const QByteArray &id)
{
    return fill(R"({"commentRenderer": {"commentId": "%1", "contentText": {"runs": [{"text": "Old "}, {"text": "style"}]},
        "authorText": {"simpleText": "Legacy %1"}, "voteCount": {"simpleText": "3"},
        "authorThumbnail": {"thumbnails": [{"url": "//yt3.example/l.jpg", "width": 48}]}}})",
                {id});
}

// Keeps order and duplicates, so one comparison against a list checks count, order and membership
// together.
QStringList ids(const YouTubeCommentsPage &page)
{
    QStringList result;
    for (const YouTubeComment &comment : page.comments)
        result << comment.id;
    return result;
}

} // namespace

void TestYouTubeCommentsParser::entityComments()
{
    // The action texts sit at different depths: below an endpoint, inside an array and directly in
    // the command. The dislike action is the number 4, which is not text and must come out unset.
    TAMRO_TREE(tree, page(payload("k1", "c1") + "," + toolbar("s1", R"("likeCommand": {"innertubeCommand": {"performCommentActionEndpoint": {"action": "LIKE"}}},
                              "unlikeCommand": {"x": [{"action": "UNLIKE"}]}, "undislikeCommand": {"action": "UNDISLIKE"}, "dislikeCommand": {"action": 4})")
                              + "," + payload("k2", "c2", R"(, "toolbar": 1)"),
                          commentThread("k1", "s1") + "," + commentThread("k2", "missing"), R"(, "x": {"createCommentParams": "params"})"));
    const YouTubeCommentsPage result = YouTubeCommentsParser::parse(tree.root());
    QCOMPARE(result.comments.size(), 2);
    const YouTubeComment &first = result.comments[0];
    // The values are positional, so adding or reordering members of YouTubeComment means changing
    // this list too.
    QCOMPARE(first, (YouTubeComment{"c1", "@ac1", QUrl("https://yt3.example/c1.jpg"), "Text c1", "1 day ago", "9.8K", "UCac1", "LIKE",
                                    "UNLIKE", std::nullopt, "UNDISLIKE", std::nullopt}));
    // Only the first "toolbar" member counts, whatever its type.
    QCOMPARE(result.comments[1].id, "c2");
    // The second payload carries "toolbar" twice, first the object with the like count and then
    // the number 1. A lookup that took the last duplicate would lose "9.8K".
    QCOMPARE(result.comments[1].likeCountText, std::optional<QString>("9.8K"));
    // The surface key "missing" matches no mutation. That costs the comment its actions but not
    // its place in the list.
    QVERIFY(!result.comments[1].likeAction);
    QCOMPARE(result.createCommentParams, std::optional<QString>("params"));
}

void TestYouTubeCommentsParser::entityBeforeLegacy()
{
    // One comment found through a view model is enough to leave the legacy renderer in the same
    // list unread.
    TAMRO_TREE(tree, page(payload("k1", "c1"), commentThread("k1", "s") + "," + legacy("old")));
    QCOMPARE(ids(YouTubeCommentsParser::parse(tree.root())), QStringList({"c1"}));
}

void TestYouTubeCommentsParser::legacyComments()
{
    // The view model points at nothing, so the legacy renderers are read.
    TAMRO_TREE(tree, page({}, commentThread("gone", "s") + "," + legacy("l1") + R"(, {"commentRenderer": {"commentId": "l2"}},
        {"commentRenderer": {"commentId": "l3", "contentText": "t", "authorText": "a", "nested": )" + legacy("hidden") + "}}"));
    const YouTubeCommentsPage result = YouTubeCommentsParser::parse(tree.root());
    // l2 has neither text nor author and is dropped. l3 gives both as plain strings instead of
    // runs or simpleText and is kept, and the renderer nested inside it is not collected as a
    // comment of its own.
    QCOMPARE(ids(result), QStringList({"l1", "l3"}));
    // The two runs are joined into "Old style", and the avatar address that starts with "//" gets
    // the https scheme. Fields the renderer lacks stay unset rather than becoming empty strings.
    QCOMPARE(result.comments[0], (YouTubeComment{"l1", "Legacy l1", QUrl("https://yt3.example/l.jpg"), "Old style", std::nullopt, "3",
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

void TestYouTubeCommentsParser::viewModelsWithoutPayloads()
{
    // Two of the four threads yield nothing: "none" has no payload, and the payload of k2 has no
    // content. Each is skipped alone, so c3 after them is still read.
    TAMRO_TREE(tree, page(payload("k1", "c1") + "," + payload("k3", "c3") + R"(, {"entityKey": "k2", "payload": {"commentEntityPayload":
                              {"properties": {"commentId": "bad"}, "author": {"displayName": "x"}}}})",
                          commentThread("k1", "s") + "," + commentThread("none", "s") + "," + commentThread("k2", "s") + "," + commentThread("k3", "s")));
    QCOMPARE(ids(YouTubeCommentsParser::parse(tree.root())), QStringList({"c1", "c3"}));
}

void TestYouTubeCommentsParser::threadWithoutKeyHidesItsSubtree()
{
    // The thread's own view model has no key, and the valid one below its replies must not stand
    // in for it, so c1 stays out although its payload exists. The view model of k2 lies outside
    // any thread and is found through an arbitrary wrapper.
    TAMRO_TREE(tree, page(payload("k1", "c1") + "," + payload("k2", "c2"),
                          R"({"commentThreadRenderer": {"commentViewModel": {"commentViewModel": {"other": 1}},
                               "replies": {"x": {"commentViewModel": {"commentKey": "k1"}}}}},
                             {"wrapper": {"commentViewModel": {"commentKey": "k2"}}})"));
    QCOMPARE(ids(YouTubeCommentsParser::parse(tree.root())), QStringList({"c2"}));
}

void TestYouTubeCommentsParser::repliesTokens()
{
    // Holds two tokens below the replies member, of which the first is expected. The trailing
    // comma is needed because commentThread puts the view model after this text.
    const QByteArray replies = R"("replies": {"commentRepliesRenderer": {"contents": [{"continuationItemRenderer": {"continuationEndpoint":
        {"continuationCommand": {"token": "first"}}}}], "more": {"token": "second"}}}, )";
    TAMRO_TREE(tree, page(payload("k1", "c1") + "," + payload("k2", "c2"), commentThread("k1", "s", replies) + "," + commentThread("k2", "s")));
    const YouTubeCommentsPage result = YouTubeCommentsParser::parse(tree.root());
    QCOMPARE(result.comments[0].repliesContinuation, std::optional<QString>("first"));
    QVERIFY(!result.comments[1].repliesContinuation);
}

void TestYouTubeCommentsParser::payloadsWithoutViewModels()
{
    // Without an item list the payloads count in mutation order, keyless ones too.
    TAMRO_TREE(tree, page(payload("k2", "c2") + R"(, {"payload": {"commentEntityPayload": {"properties": {"commentId": "c0",
        "content": {"content": "t"}}, "author": {"displayName": "n"}}}}, )" + toolbar("k2", R"("likeCommand": {"action": "L"})"), {}));
    const YouTubeCommentsPage result = YouTubeCommentsParser::parse(tree.root());
    // c0 has no entityKey, which matters only when a view model has to look a payload up.
    QCOMPARE(ids(result), QStringList({"c2", "c0"}));
    // The toolbar shares the key k2 with the payload, yet its action is not taken over: there is
    // no view model here to name a surface key.
    QVERIFY(!result.comments[0].likeAction);
}

void TestYouTubeCommentsParser::nextPageToken_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<std::optional<QString>>("token");
    using S = std::optional<QString>;
    // A complete object, so the rows can place it under either the append or the reload name. A
    // thread stands between the two tokens to show that the search goes on past the first.
    const QByteArray items = R"({"continuationItems": [{"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "a"}}}},
                                {"commentThreadRenderer": {}},
                                {"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "b"}}}}]})";
    QTest::newRow("last token wins") << fill(R"({"onResponseReceivedEndpoints": [{"appendContinuationItemsAction": %1}]})", {items}) << S("b");
    // The endpoints list holds an object and is therefore chosen, even though it has no items. The
    // actions are then not consulted and the token stays unset.
    QTest::newRow("endpoints before actions")
        << fill(R"({"onResponseReceivedEndpoints": [{"x": 1}], "onResponseReceivedActions": [{"appendContinuationItemsAction": %1}]})", {items})
        << S();
    // The number 1 keeps the endpoints from counting as a list of objects, so the parser moves on
    // to the actions.
    QTest::newRow("actions when endpoints are not a list of objects")
        << fill(R"({"onResponseReceivedEndpoints": [1], "onResponseReceivedActions": [{"reloadContinuationItemsCommand": %1}]})", {items})
        << S("b");
    QTest::newRow("none") << QByteArray("{}") << S();
}

void TestYouTubeCommentsParser::nextPageToken()
{
    QFETCH(QByteArray, response);
    QFETCH(std::optional<QString>, token);
    TAMRO_TREE(tree, response);
    QCOMPARE(YouTubeCommentsParser::parse(tree.root()).continuation, token);
}

// The first text in document order, even below a comment thread; a mapping's
// own member comes before its values'.
void TestYouTubeCommentsParser::createCommentParamsAnywhere()
{
    TAMRO_TREE(tree, page(payload("k1", "c1"),
                          commentThread("k1", "s", R"("replies": {"createCommentParams": "nested"}, )") + ","
                              + R"({"deep": {"createCommentParams": "later"}, "createCommentParams": 7})"));
    const YouTubeCommentsPage result = YouTubeCommentsParser::parse(tree.root());
    QCOMPARE(result.createCommentParams, std::optional<QString>("nested"));
    QCOMPARE(ids(result), QStringList({"c1"}));

    // "inner" comes first in the text, but the outer mapping's own member is tried before its
    // values are entered. A plain depth-first search would return "inner".
    TAMRO_TREE(own, R"({"a": {"b": {"createCommentParams": "inner"}}, "createCommentParams": "outer"})");
    QCOMPARE(YouTubeCommentsParser::parse(own.root()).createCommentParams, std::optional<QString>("outer"));
}

QTEST_GUILESS_MAIN(TestYouTubeCommentsParser)
#include "tst_youtubecommentsparser.moc"
