// The UI-test video client: what each operation answers, that it answers
// without suspending, the Ask switch and made-up Ask turns, and that nothing
// it is told changes what it answers later.

#include "MockTestSupport.h"

#include "async/TestSupport.h"
#include "services/api/YTMusicError.h"
#include "services/api/mock/MockNextPages.h"
#include "services/api/mock/MockUITestYouTubeClient.h"

#include <QSet>
#include <QtTest>

using namespace tamro;
using namespace tamro::test;

using Mock = MockUITestYouTubeClient;

namespace mockvideoclient_test {

// Reduces each answer of the mock video client to a line of text, with "-" for an absent optional,
// and compares it with the expected line. The lists reads() and mutations() pair an operation's
// name and expected text with a coroutine that calls it. The tests run those coroutines through
// answerAtOnce, which gives no value if the operation had to wait for something. Further slots
// follow Ask conversations and walk through page tokens. There the client counts loads and pages,
// so the order of calls within a slot decides what comes back.
QString opt(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

// Every field, so a row states the whole value.
QString describe(const YouTubeVideo &v)
{
    // Optional texts keep their place as "-", so a missing field can't shift the others unnoticed.
    // Flags and the thumbnail add a word when set, and a watched share of 35 adds " 35%" at the
    // end; the second percent sign in the pattern stays as it is.
    return v.videoId + QStringLiteral(" \"") + v.title + QStringLiteral("\" ") + opt(v.channelName) + QLatin1Char('/')
        + opt(v.channelId) + QLatin1Char(' ') + opt(v.lengthText) + QLatin1Char(' ') + opt(v.viewCountText)
        + QLatin1Char(' ') + opt(v.publishedText) + (v.thumbnailURL ? " thumb" : "") + (v.isLive ? " live" : "")
        + (v.isShort ? " short" : "") + (v.watchedPercent ? QStringLiteral(" %1%").arg(*v.watchedPercent) : QString());
}

QString describe(const QList<YouTubeVideo> &videos)
{
    // The brackets make an empty list visible as "[]", which the rows for ended feeds rely on.
    QStringList parts;
    for (const YouTubeVideo &video : videos)
        parts << describe(video);
    return QStringLiteral("[") + parts.join(QStringLiteral("; ")) + QStringLiteral("]");
}

QString describe(const YouTubeChannel &c)
{
    // The snippet and the thumbnail are shown by presence alone, so the expected texts state that
    // they are unset without quoting their contents.
    return c.channelId + QStringLiteral(" \"") + c.name + QStringLiteral("\" ") + opt(c.handle) + QLatin1Char(' ')
        + opt(c.subscriberCountText) + (c.descriptionSnippet ? " snippet" : "") + (c.thumbnailURL ? " thumb" : "");
}

QString describe(const YouTubePlaylist &p)
{
    return p.playlistId + QStringLiteral(" \"") + p.title + QStringLiteral("\" ") + opt(p.channelName)
        + QLatin1Char(' ') + opt(p.videoCountText) + QStringLiteral(" first=") + opt(p.firstVideoId)
        + (p.thumbnailURL ? " thumb" : "");
}

QString describe(const YouTubeFeed &feed)
{
    // Shorts and the next token are printed even when there are none, so a feed that unexpectedly
    // offers another page fails the comparison.
    return QStringLiteral("videos=") + describe(feed.videos) + QStringLiteral(" shorts=") + describe(feed.shorts)
        + QStringLiteral(" next=") + opt(feed.continuation);
}

QString describe(const YouTubeSearchResponse &r)
{
    QStringList channels;
    for (const YouTubeChannel &channel : r.channels)
        channels << describe(channel);
    QStringList playlists;
    for (const YouTubePlaylist &playlist : r.playlists)
        playlists << describe(playlist);
    // The three kinds stand side by side, which lets a filtered search prove that the other two
    // lists are empty.
    return QStringLiteral("videos=") + describe(r.videos) + QStringLiteral(" channels=[") + channels.join("; ")
        + QStringLiteral("] playlists=[") + playlists.join("; ") + QStringLiteral("] next=") + opt(r.continuation);
}

QString describe(const WatchNextData &d)
{
    // The subscription state has three readings: "-" when unknown, otherwise the flag for yes or
    // no. Chapters are reduced to their number.
    return opt(d.videoTitle) + QStringLiteral(" | ") + opt(d.viewCountText) + QStringLiteral(" | ")
        + opt(d.publishedText) + QStringLiteral(" | ") + (d.channel ? describe(*d.channel) : QStringLiteral("-"))
        + QStringLiteral(" | related=") + describe(d.related) + QStringLiteral(" chapters=%1").arg(d.chapters.size())
        + QStringLiteral(" desc=") + opt(d.descriptionText)
        + QStringLiteral(" subscribed=") + (d.isSubscribed ? flag(*d.isSubscribed) : QStringLiteral("-"))
        + QStringLiteral(" comments=") + opt(d.commentsContinuation);
}

// The mock's sample values, spelt out once here as the rows expect them.
const QString video1 = QStringLiteral("mock-video-1 \"Mock Video One\" Mock Channel/UCmockchannel 10:00 1K views 1 day ago");
const QString video2 = QStringLiteral("mock-video-2 \"Mock Video Two\" Mock Channel/UCmockchannel 5:30 2K views 2 days ago");
const QString video3 = QStringLiteral(
    "mock-video-3 \"Mock Video Three\" Another Channel/UCanotherchannel 1:02:03 3K views 3 days ago");
// These constants are initialised at run time in the order they are written, so the three videos
// have to stand before this list, and the list before the texts built from it.
const QString videos = "[" + video1 + "; " + video2 + "; " + video3 + "]";
const QString channel = QStringLiteral("UCmockchannel \"Mock Channel\" @mockchannel 10K subscribers");
const QString playlist = QStringLiteral("PLmockplaylist \"Mock Playlist\" Mock Channel 3 videos first=mock-video-1");
const QString feed = "videos=" + videos + " shorts=[] next=-";
// The watch page describes the first video, and its related list holds the other two. The comments
// token is the one that opens the first page of comments.
const QString watchNext = "Mock Video One | 1,234 views | 1 day ago | " + channel + " | related=[" + video2 + "; "
    + video3 + "] chapters=0 desc=- subscribed=- comments=mock-comments";

// One operation, reduced to a text that states its answer.
struct Operation
{
    // Filled with string literals, so the pointer stays valid as a row name after the list it came
    // from is gone.
    const char *name;
    QString expected;
    // Takes the client by reference, so the client has to outlive the task. The lambdas stored
    // here capture nothing: a capture would live in the function object and not in the coroutine's
    // own frame.
    std::function<Task<QString>(Mock &)> run;
};

// The list is built anew on each call, and rows refer to it by position. Its order matters to
// mutationsChangeNothing, which reads it through repeatedly with one client: getHomeBundle has to
// come before getHomeFeedContinuation, because the bundle starts the home pages again. Without
// that the second round would say "some 0" and the third "none 0".
QList<Operation> reads()
{
    return {
        {"getHomeBundle",
         "feed=" + feed + " chips=Gaming:mock-chip-gaming,Music:mock-chip-music shelves=shelf-1-Breaking news "
                          "\"Breaking news\" shelf " + videos,
         [](Mock &c) -> Task<QString> {
             const YouTubeHomeBundle bundle = co_await c.getHomeBundle(true);
             QStringList chips;
             for (const YouTubeHomeChip &chip : bundle.chips)
                 chips << chip.title + QLatin1Char(':') + chip.continuation;
             QStringList shelves;
             for (const YouTubeHomeSection &shelf : bundle.shelves)
                 shelves << shelf.id + QStringLiteral(" \"") + shelf.title + QStringLiteral("\" ")
                         + (shelf.kind == YouTubeHomeSection::Kind::shelf ? "shelf " : "other ") + describe(shelf.videos);
             // Feed, chips and shelves go into one text, so the chip tokens and the kind of shelf
             // are checked together with the videos.
             co_return QStringLiteral("feed=") + describe(bundle.feed) + QStringLiteral(" chips=") + chips.join(',')
                 + QStringLiteral(" shelves=") + shelves.join(';');
         }},
        {"getHomeFeedContinuation and hasMoreHomeFeed", "some 1",
         [](Mock &c) -> Task<QString> {
             co_return QString((co_await c.getHomeFeedContinuation()) ? "some " : "none ") + flag(c.hasMoreHomeFeed());
         }},
        {"getHomeTopicFeed", feed,
         [](Mock &c) -> Task<QString> {
             // A topic feed gives the same videos as the home feed and offers no further page.
             co_return describe(co_await c.getHomeTopicFeed(QStringLiteral("mock-chip-music"), true));
         }},
        {"search all", "videos=" + videos + " channels=[" + channel + "] playlists=[" + playlist + "] next=-",
         [](Mock &c) -> Task<QString> {
             // The unfiltered search is the one that returns every kind and no token; the filtered
             // searches below return one kind and a token.
             co_return describe(co_await c.search(QStringLiteral("mock"), YouTubeSearchFilter::all));
         }},
        {"search videos", "videos=" + videos + " channels=[] playlists=[] next=mock-search-videos-page-1",
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.search(QStringLiteral("x"), YouTubeSearchFilter::videos));
         }},
        {"search channels", "videos=[] channels=[" + channel + "] playlists=[] next=mock-search-channels-page-1",
         [](Mock &c) -> Task<QString> {
             // An empty query is answered like any other, since the results follow the filter and
             // not the text.
             co_return describe(co_await c.search(QStringLiteral(""), YouTubeSearchFilter::channels));
         }},
        {"search playlists", "videos=[] channels=[] playlists=[" + playlist + "] next=mock-search-playlists-page-1",
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.search(QStringLiteral("mock"), YouTubeSearchFilter::playlists));
         }},
        {"getSearchContinuation", "none",
         [](Mock &c) -> Task<QString> {
             // A token the client didn't hand out gives no response at all. The feed continuations
             // further down answer the same token with an empty feed.
             co_return (co_await c.getSearchContinuation(QStringLiteral("t"))) ? "some" : "none";
         }},
        {"getWatchNext", watchNext,
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getWatchNext(QStringLiteral("anything"))); }},
        {"getWatchPage of another video", watchNext + " ask=-",
         [](Mock &c) -> Task<QString> {
             // The data stays that of the first video whichever id is asked for. The environment
             // is empty in this row's test, so no Ask bootstrap comes with the page.
             const YouTubeWatchPage page = co_await c.getWatchPage(QStringLiteral("mock-video-3"));
             co_return describe(page.data) + (page.askBootstrap ? " ask=yes" : " ask=-");
         }},
        {"getComments",
         "mock-comment-1 Mock Commenter \"Great video!\" 1 day ago likes=12 rest=- next=mock-comments-page-1 "
         "create=mock-create-params",
         [](Mock &c) -> Task<QString> {
             // An unknown token is treated as a request for the first page of comments, which
             // offers a further page.
             const YouTubeCommentsPage page = co_await c.getComments(QStringLiteral("t"));
             QStringList comments;
             for (const YouTubeComment &m : page.comments) {
                 // Folds the fields the mock leaves unset into one mark. If one of them gets a
                 // value, the text changes to "rest=SET" and the row fails.
                 const bool rest = m.authorAvatarURL || m.authorChannelId || m.likeAction || m.unlikeAction
                     || m.dislikeAction || m.undislikeAction || m.repliesContinuation;
                 comments << m.id + QLatin1Char(' ') + m.author + QStringLiteral(" \"") + m.text
                         + QStringLiteral("\" ") + opt(m.publishedText) + QStringLiteral(" likes=")
                         + opt(m.likeCountText) + (rest ? " rest=SET" : " rest=-");
             }
             co_return comments.join(';') + QStringLiteral(" next=") + opt(page.continuation)
                 + QStringLiteral(" create=") + opt(page.createCommentParams);
         }},
        {"getChannel keeps the requested id",
         "UCsomeoneelse \"Mock Channel\" @mockchannel 10K subscribers " + videos,
         [](Mock &c) -> Task<QString> {
             // The requested id is put on the fixture channel, while its name, handle and videos
             // stay the same.
             const YouTubeChannelDetail detail = co_await c.getChannel(QStringLiteral("UCsomeoneelse"));
             co_return describe(detail.channel) + QLatin1Char(' ') + describe(detail.videos);
         }},
        {"getPlaylist keeps the requested id", "PLasked \"Mock Playlist\" Mock Channel 3 videos first=- " + videos,
         [](Mock &c) -> Task<QString> {
             // In the detail the playlist has no first video id, unlike the one listed by
             // getUserPlaylists. The detail's own continuation token isn't part of this text;
             // feedsPageTwiceThenEnd follows it.
             const YouTubePlaylistDetail detail = co_await c.getPlaylist(QStringLiteral("PLasked"));
             co_return describe(detail.playlist) + QLatin1Char(' ') + describe(detail.videos);
         }},
        {"getDestinationFeed", feed,
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getDestinationFeed(YouTubeDestination::news)); }},
        {"getShorts",
         "[mock-short-1 \"Mock Short One\" -/- - 1M views - short; mock-short-2 \"Mock Short Two\" -/- - 2M views - "
         "short]",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getShorts()); }},
        {"getPrivateFeedContinuation", "videos=[] shorts=[] next=-",
         [](Mock &c) -> Task<QString> {
             // For a token that isn't one of its own the mock returns an empty feed without a next
             // token, so a caller sees the end of the list and not an error.
             co_return describe(co_await c.getPrivateFeedContinuation(QStringLiteral("t")));
         }},
        {"getPlaylistContinuation", "videos=[] shorts=[] next=-",
         [](Mock &c) -> Task<QString> {
             co_return describe(co_await c.getPlaylistContinuation(QStringLiteral("t")));
         }},
        {"getSubscriptionsFeed", "videos=" + videos + " shorts=[] next=mock-subscriptions-page-1",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getSubscriptionsFeed()); }},
        {"getSubscribedChannels", channel,
         [](Mock &c) -> Task<QString> {
             QStringList channels;
             for (const YouTubeChannel &each : co_await c.getSubscribedChannels())
                 channels << describe(each);
             co_return channels.join(';');
         }},
        {"getHistory",
         "videos=[mock-history-1 \"Mock History One\" Mock Channel/UCmockchannel 12:00 5K views 1 day ago 35%; "
         "mock-history-2 \"Mock History Two\" Another Channel/UCanotherchannel 8:20 9K views 2 days ago 80%; "
         "mock-history-3 \"Mock History Three\" Mock Channel/UCmockchannel 4:10 1K views 3 days ago 100%] "
         "shorts=[] next=mock-history-page-1",
         [](Mock &c) -> Task<QString> { co_return describe(co_await c.getHistory(true)); }},
        {"getUserPlaylists", playlist,
         [](Mock &c) -> Task<QString> {
             QStringList playlists;
             for (const YouTubePlaylist &each : co_await c.getUserPlaylists())
                 playlists << describe(each);
             co_return playlists.join(';');
         }},
    };
}

// These operations have no answer to compare, so "done" shows just that the call came back without
// throwing. What they might have changed is the concern of mutationsChangeNothing.
QList<Operation> mutations()
{
    // Used for the expected texts alone. The lambdas spell the word out again because they capture
    // nothing.
    const QString done = QStringLiteral("done");
    return {
        {"postComment", done,
         [](Mock &c) -> Task<QString> {
             co_await c.postComment(QStringLiteral("hi"), QStringLiteral("mock-create-params"));
             co_return QStringLiteral("done");
         }},
        {"performCommentAction", done,
         [](Mock &c) -> Task<QString> {
             co_await c.performCommentAction(QStringLiteral("like"));
             co_return QStringLiteral("done");
         }},
        {"rateVideo", done,
         [](Mock &c) -> Task<QString> {
             co_await c.rateVideo(QStringLiteral("mock-video-1"), YouTubeRating::like);
             co_return QStringLiteral("done");
         }},
        {"setSubscribed", done,
         [](Mock &c) -> Task<QString> {
             co_await c.setSubscribed(true, QStringLiteral("UCmockchannel"));
             co_return QStringLiteral("done");
         }},
        {"addToWatchLater", done,
         [](Mock &c) -> Task<QString> {
             co_await c.addToWatchLater(QStringLiteral("mock-video-2"));
             co_return QStringLiteral("done");
         }},
        {"removeFromWatchLater", done,
         [](Mock &c) -> Task<QString> {
             co_await c.removeFromWatchLater(QStringLiteral("mock-video-1"));
             co_return QStringLiteral("done");
         }},
        {"resetSessionStateForAccountSwitch", done,
         [](Mock &c) -> Task<QString> {
             // A plain call without co_await. The co_return makes the lambda a coroutine all the
             // same, which gives it the shape of the other operations.
             c.resetSessionStateForAccountSwitch();
             co_return QStringLiteral("done");
         }},
    };
}

// Runs `task` and checks it finished within the spawn's own start: it never
// waited on anything, so nothing else was posted to resume it.
template<class T> std::optional<T> answerAtOnce(Task<T> task)
{
    // The counter takes no task as argument, so the check holds as long as nothing else is running
    // while the task is.
    const std::uint64_t before = detail::resumptionsPosted();
    TaskHandle<T> handle = spawn(std::move(task));
    // Delivers the event that starts the task. A task that doesn't wait runs to its end within
    // this call.
    QCoreApplication::sendPostedEvents();
    // One posted resumption is the start itself. A second one means that the task waited and was
    // resumed, even if it has finished by now, so both conditions are needed.
    if (!handle.isFinished() || detail::resumptionsPosted() != before + 1)
        return std::nullopt;
    // The task is finished, so a timeout of zero is enough to fetch the result. If the task threw,
    // the exception comes out here and not as an empty optional.
    return waitFor(handle, 0);
}

// The result is built directly in the caller's variable, so this needs no copy or move of the
// client.
Mock eligibleMock()
{
    return Mock(environmentWith(QStringLiteral("MOCK_ASK_GEMINI_ENABLED"), QStringLiteral("true")));
}

// Leaves the ids out of the comparison. Where an id is needed, the tests take it from the
// suggestion itself.
QStringList texts(const QList<YouTubeAskSuggestion> &suggestions)
{
    QStringList result;
    for (const YouTubeAskSuggestion &suggestion : suggestions)
        result << suggestion.text;
    return result;
}

// Slots that need a client build their own, so load numbers such as "home load 2" start afresh and
// don't depend on which slots ran before.
class MockVideoClientTest : public QObject
{
    Q_OBJECT

private slots:
    void operationAnswersAtOnce_data();
    void operationAnswersAtOnce();
    void askSwitch_data();
    void askSwitch();
    void chipTwiceGivesTwoAnswers();
    void questionAddsOnlyTheAnswer_data();
    void questionAddsOnlyTheAnswer();
    void mutationsChangeNothing();
    void feedsPageTwiceThenEnd();
    void nextPageFailureSwitch();
    void furtherPageShapes_data();
    void furtherPageShapes();
    void aCycleOfOneFurtherPageGoesRound();
};

// A row carries a list flag and a position, not the operation itself. The first mutation,
// postComment, becomes true and 0, and the test looks it up in a newly built list.
void MockVideoClientTest::operationAnswersAtOnce_data()
{
    QTest::addColumn<bool>("mutation");
    QTest::addColumn<int>("index");
    const QList<Operation> readOps = reads();
    for (int i = 0; i < readOps.size(); ++i)
        QTest::newRow(readOps[i].name) << false << i;
    const QList<Operation> mutationOps = mutations();
    for (int i = 0; i < mutationOps.size(); ++i)
        QTest::newRow(mutationOps[i].name) << true << i;
}

void MockVideoClientTest::operationAnswersAtOnce()
{
    QFETCH(bool, mutation);
    QFETCH(int, index);
    // Copies the operation out of a temporary list that is gone after this statement. A reference
    // to the element would dangle.
    const Operation operation = (mutation ? mutations() : reads())[index];
    // With an empty environment the switches are off, which is the state the expected texts
    // describe.
    Mock client(FakeEnvironment().environment());
    const std::optional<QString> answer = answerAtOnce(operation.run(client));
    QVERIFY2(answer, "the operation suspended");
    QCOMPARE(*answer, operation.expected);
}

// The variable has to be exactly "true": other cases, "1" and surrounding spaces leave Ask off,
// just as an unset variable does.
void MockVideoClientTest::askSwitch_data()
{
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<bool>("eligible");
    QTest::newRow("true") << std::optional<QString>(QStringLiteral("true")) << true;
    QTest::newRow("TRUE") << std::optional<QString>(QStringLiteral("TRUE")) << false;
    QTest::newRow("1") << std::optional<QString>(QStringLiteral("1")) << false;
    QTest::newRow("padded") << std::optional<QString>(QStringLiteral(" true")) << false;
    QTest::newRow("unset") << std::optional<QString>() << false;
}

void MockVideoClientTest::askSwitch()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(bool, eligible);
    FakeEnvironment environment;
    if (value)
        environment.set(QStringLiteral("MOCK_ASK_GEMINI_ENABLED"), *value);
    Mock client(environment.environment());
    QCOMPARE(client.isAskGeminiEligible(), eligible);

    const std::optional<YouTubeWatchPage> page = answerAtOnce(client.getWatchPage(QStringLiteral("mock-video-2")));
    QVERIFY(page);
    // The switch and the watch page have to agree: a bootstrap comes with the page exactly when
    // the client calls itself eligible.
    QCOMPARE(page->askBootstrap.has_value(), eligible);
    // Without a bootstrap there is nothing to open, and the statements below would dereference an
    // empty optional.
    if (!eligible)
        return;
    // Whatever video was asked for, the fixture bootstrap with free text.
    const YouTubeAskBootstrap &bootstrap = *page->askBootstrap;
    QCOMPARE(bootstrap.videoID, QStringLiteral("fixture-video"));
    QCOMPARE(texts(bootstrap.suggestions),
             (QStringList{QStringLiteral("Explain the main idea"), QStringLiteral("List the key moments")}));
    QVERIFY(bootstrap.freeTextCommand);
    // There is no panel command to send, so a conversation can be made straight from the
    // bootstrap, which is what the comparison below expects.
    QVERIFY(!bootstrap.panelCommand);

    // Opening it is the bootstrap's own direct conversation.
    const std::optional<YouTubeAskConversation> opened = answerAtOnce(client.loadAskConversation(bootstrap));
    QVERIFY(opened);
    QCOMPARE(*opened, makeDirectConversation(bootstrap));
    QVERIFY(opened->canSubmitFreeText());
}

void MockVideoClientTest::chipTwiceGivesTwoAnswers()
{
    Mock client = eligibleMock();
    const YouTubeWatchPage page = *answerAtOnce(client.getWatchPage(QStringLiteral("mock-video-1")));
    // The bootstrap is dereferenced unchecked, which relies on the client having Ask on.
    const YouTubeAskConversation opened = *answerAtOnce(client.loadAskConversation(*page.askBootstrap));

    // As the panel sends it: the chip's user turn first, then the request.
    const YouTubeAskConversation asked = *opened.appendingUserTurn(opened.suggestions.first().id);
    const std::optional<YouTubeAskConversation> first =
        answerAtOnce(client.continueAskConversation(asked, asked.suggestions.first().id));
    QVERIFY(first);
    // The request adds one message, the answer. The user's turn is already in the conversation
    // that was handed in, and adding it again would make this two.
    QCOMPARE(first->messages.size(), asked.messages.size() + 1);
    QCOMPARE(first->messages.mid(0, asked.messages.size()), asked.messages);
    // The follow-up replaces the chips that were there before, so the next request has to use an
    // id from the new list.
    QCOMPARE(texts(first->suggestions), QStringList{QStringLiteral("Show another detail")});

    // This time no user turn is appended first, so the second answer directly follows the first
    // one.
    const std::optional<YouTubeAskConversation> second =
        answerAtOnce(client.continueAskConversation(*first, first->suggestions.first().id));
    QVERIFY(second);
    QCOMPARE(second->messages.size(), asked.messages.size() + 2);
    QCOMPARE(second->messages.mid(0, first->messages.size()), first->messages);
    // Collects the ids of the two answers. They have the same text, so the ids are what tells them
    // apart.
    QSet<QUuid> ids;
    for (const YouTubeAskMessage &answer : second->messages.mid(asked.messages.size())) {
        QCOMPARE(answer.role, YouTubeAskMessage::Role::assistant);
        QCOMPARE(answer.text, Mock::suggestionAnswer);
        QVERIFY(!answer.wasTruncated);
        ids.insert(answer.id);
    }
    // A set drops duplicates, so a size of 2 proves that the mock made a new id for each answer
    // and didn't reuse a fixed one.
    QCOMPARE(ids.size(), 2);
    QVERIFY(!ids.contains(asked.messages.last().id));
    QCOMPARE(texts(second->suggestions), QStringList{QStringLiteral("Show another detail")});
    // The answered conversation has nothing left pending, neither a chip nor a typed question.
    QVERIFY(!second->pendingSuggestionID && !second->pendingFreeTextInput);
    QVERIFY(second->canSubmitFreeText());
}

void MockVideoClientTest::questionAddsOnlyTheAnswer_data()
{
    QTest::addColumn<bool>("eligible");
    QTest::newRow("Ask on") << true;
    // A conversation handed in from elsewhere still gets its answer, but the
    // next one takes no typed question.
    QTest::newRow("Ask off") << false;
}

void MockVideoClientTest::questionAddsOnlyTheAnswer()
{
    QFETCH(bool, eligible);
    Mock client = eligible ? eligibleMock() : Mock(FakeEnvironment().environment());
    // Made by hand and not taken from a watch page, because a client with Ask off gives no
    // bootstrap.
    const YouTubeAskBootstrap bootstrap =
        makeFixtureBootstrap(QStringLiteral("fixture-video"), QStringList{QStringLiteral("Explain")}, true);
    // The turn is appended with spaces around the question, while the request below sends the text
    // without them. The mock has to answer all the same.
    const YouTubeAskConversation asked =
        *makeDirectConversation(bootstrap).appendingUserTurn(QStringLiteral("  What happens at the end?  "));

    const std::optional<YouTubeAskConversation> answered =
        answerAtOnce(client.continueAskConversation(asked, QStringLiteral("What happens at the end?"), 42000));
    QVERIFY(answered);
    QCOMPARE(answered->messages.size(), asked.messages.size() + 1);
    QCOMPARE(answered->messages.mid(0, asked.messages.size()), asked.messages);
    QCOMPARE(answered->messages.last().role, YouTubeAskMessage::Role::assistant);
    // A typed question gets the free-text reply, which differs from the one given to a chip.
    QCOMPARE(answered->messages.last().text, Mock::freeTextAnswer);
    QCOMPARE(texts(answered->suggestions), QStringList{QStringLiteral("Show another detail")});
    // Whether another question may be typed follows the client's own switch and not the
    // conversation that was passed in.
    QCOMPARE(answered->canSubmitFreeText(), eligible);
}

void MockVideoClientTest::mutationsChangeNothing()
{
    // Ask is on so that the last check can show that it stays on.
    Mock client = eligibleMock();
    const auto readAll = [&client] {
        QStringList answers;
        // Reads through the list in order with the same client. A suspended operation leaves a
        // marker in its place, so the answers after it keep their positions.
        for (const Operation &read : reads())
            answers << answerAtOnce(read.run(client)).value_or(QStringLiteral("SUSPENDED"));
        return answers;
    };
    // Later rounds are compared with this one and not with the expected texts in the list, because
    // with Ask on the watch page ends in "ask=yes".
    const QStringList before = readAll();
    for (const Operation &mutation : mutations()) {
        QCOMPARE(answerAtOnce(mutation.run(client)), std::optional(mutation.expected));
        // Reading everything after each mutation shows which one changed something. Effects would
        // also add up, since the client is the same throughout.
        QCOMPARE(readAll(), before);
    }
    // Asked after the session reset, which is last in the list of mutations, so the Ask switch has
    // to survive it.
    QVERIFY(answerAtOnce(client.getWatchPage(QStringLiteral("mock-video-1")))->askBootstrap);
}


// The home grid pages twice after its bundle, which starts it again; the
// subscriptions, the history, a playlist page, each filtered search and the
// comments hand out two further pages by token.
void MockVideoClientTest::feedsPageTwiceThenEnd()
{
    Mock client(FakeEnvironment().environment());
    // The result has two layers: the outer optional is empty if the call suspended, the inner one
    // if there is no further page.
    const auto homePage = [&] { return answerAtOnce(client.getHomeFeedContinuation()); };
    // The answer isn't needed here. The call starts the first home load, which the page keys below
    // count from 1.
    answerAtOnce(client.getHomeBundle(false));
    QCOMPARE(homePage()->value().videos.first().videoId, QStringLiteral("mock-home-video-1"));
    QVERIFY(client.hasMoreHomeFeed());
    // Pages hold 12 videos, so the second begins at number 13. After it the client reports the
    // end, and one more request gives no page.
    QCOMPARE(homePage()->value().videos.first().videoId, QStringLiteral("mock-home-video-13"));
    QVERIFY(!client.hasMoreHomeFeed());
    QVERIFY(!homePage()->has_value());
    answerAtOnce(client.getHomeBundle(true));
    QVERIFY(client.hasMoreHomeFeed());
    // The next page offered, until a new bundle makes it no more.
    homePage();
    // This is the second bundle, hence load 2. Its first page was just fetched, so page 2 is now
    // on offer.
    QVERIFY(client.furtherPagesOffered().contains(QStringLiteral("home load 2 page 2")));
    answerAtOnce(client.getHomeBundle(true));
    // A new bundle withdraws what the previous load offered and nobody fetched. If it didn't, the
    // check at the end would find this page without a request.
    QVERIFY(!client.furtherPagesOffered().contains(QStringLiteral("home load 2 page 2")));

    const auto privatePage = [&](const QString &token) { return client.getPrivateFeedContinuation(token); };
    const auto playlistPage = [&](const QString &token) { return client.getPlaylistContinuation(token); };
    const YouTubePlaylistDetail playlist = *answerAtOnce(client.getPlaylist(QStringLiteral("LL")));
    // Pairs a list's first token with the call that reads its further pages. Subscriptions and
    // history share one call, and the playlist has its own.
    const QList<std::pair<std::optional<QString>, std::function<Task<YouTubeFeed>(const QString &)>>> feeds{
        {answerAtOnce(client.getSubscriptionsFeed())->continuation, privatePage},
        {answerAtOnce(client.getHistory(false))->continuation, privatePage},
        {playlist.continuation, playlistPage},
    };
    for (const auto &[first, next] : feeds) {
        QVERIFY(first);
        const YouTubeFeed second = *answerAtOnce(next(*first));
        QCOMPARE(second.videos.size(), 12);
        QVERIFY(second.continuation);
        const YouTubeFeed third = *answerAtOnce(next(*second.continuation));
        QCOMPARE(third.videos.size(), 12);
        QVERIFY(!third.continuation);
        // Guards against a mock that answers both tokens with the same page.
        QVERIFY(second.videos.first().videoId != third.videos.first().videoId);
        // A further page must not begin with a video the playlist's first page already shows.
        QVERIFY(!playlist.videos.contains(second.videos.first()));
    }

    // Each filtered search the same way, with results of its own kind.
    for (const YouTubeSearchFilter &filter : YouTubeSearchFilter::allCases()) {
        // The unfiltered search offers no token, so the dereference below would have nothing to
        // read.
        if (filter == YouTubeSearchFilter::all)
            continue;
        const auto size = [](const YouTubeSearchResponse &r) { return r.videos.size() + r.channels.size() + r.playlists.size(); };
        const YouTubeSearchResponse first = *answerAtOnce(client.search(QStringLiteral("q"), filter));
        // One dereference removes the layer of answerAtOnce. What remains is the client's own
        // optional, which is empty when the token leads nowhere.
        const std::optional<YouTubeSearchResponse> second = *answerAtOnce(client.getSearchContinuation(*first.continuation));
        QVERIFY(second && size(*second) == 12 && second->continuation);
        // Together with the total of 12 this fixes the kind: if there are neither channels nor
        // playlists, the 12 results have to be videos.
        QCOMPARE(second->channels.size(), filter == YouTubeSearchFilter::channels ? 12 : 0);
        QCOMPARE(second->playlists.size(), filter == YouTubeSearchFilter::playlists ? 12 : 0);
        const std::optional<YouTubeSearchResponse> third = *answerAtOnce(client.getSearchContinuation(*second->continuation));
        QVERIFY(third && size(*third) == 12 && !third->continuation);
    }

    // A watch page's comments the same way, counted from their first page.
    const auto comments = [&](const QString &token) { return *answerAtOnce(client.getComments(token)); };
    // The first token comes from the watch page, as a comments view would get it. Asking with it
    // opens comments load 1.
    const YouTubeCommentsPage firstComments = comments(*answerAtOnce(client.getWatchNext(QStringLiteral("v")))->commentsContinuation);
    QVERIFY(firstComments.continuation);
    const YouTubeCommentsPage secondComments = comments(*firstComments.continuation);
    QCOMPARE(secondComments.comments.size(), 8);
    QVERIFY(secondComments.continuation);
    const YouTubeCommentsPage thirdComments = comments(*secondComments.continuation);
    QCOMPARE(thirdComments.comments.size(), 8);
    QVERIFY(!thirdComments.continuation);
    QVERIFY(secondComments.comments.first().id != thirdComments.comments.first().id);
    // Asking with the opening token again begins load 2. The older page token used next is then
    // counted under load 2, so the load number comes from the client's state and not from the
    // token.
    comments(QStringLiteral("mock-comments"));
    comments(*firstComments.continuation);
    QCOMPARE(client.furtherPageRequests().value(QStringLiteral("comments load 1 page 2")), 1);
    // The same token was already used in load 1. A count of 1 shows that the two loads are kept
    // apart.
    QCOMPARE(client.furtherPageRequests().value(QStringLiteral("comments load 2 page 1")), 1);
    // Every next page a further page offered was asked for here but the
    // second comments load's.
    QSet<QString> offered = client.furtherPagesOffered();
    // remove() is true only if the key was there, so this also proves that the page was offered.
    // Taking it out leaves the keys that must have been requested.
    QVERIFY(offered.remove(QStringLiteral("comments load 2 page 2")));
    // Keeps the loop below from passing on a set that lacks the home pages.
    QVERIFY(offered.contains(QStringLiteral("home load 1 page 2")));
    for (const QString &key : std::as_const(offered))
        QVERIFY2(client.furtherPageRequests().contains(key), qPrintable(key));
}

// "MOCK_NEXT_PAGE_FAILURE" = "true", read at each call, fails the further
// pages with HTTP 404 and nothing else.
void MockVideoClientTest::nextPageFailureSwitch()
{
    // The client reads this object at the time of a call, so setting and unsetting a variable
    // later in the test takes effect without a new client.
    FakeEnvironment environment;
    Mock client(environment.environment());
    // Fetched while the switch is off, to have a token to try both during the failure and after
    // it.
    const YouTubeFeed first = *answerAtOnce(client.getSubscriptionsFeed());
    environment.set(QStringLiteral("MOCK_NEXT_PAGE_FAILURE"), QStringLiteral("true"));
    // The first page of a list isn't affected by the switch; the playlist and the first comments
    // below are fetched under it as well.
    QVERIFY(answerAtOnce(client.getHomeBundle(false)));
    // Takes a task of any result type. It can't use answerAtOnce alone, because the expected
    // outcome is an exception, which waitFor throws again here. An exception of another type
    // passes through and fails the test.
    const auto failsWith404 = [](auto task) {
        TaskHandle handle = spawn(std::move(task));
        QCoreApplication::sendPostedEvents();
        try {
            waitFor(handle, 0);
            // Reached when the task gave an answer, which is the wrong outcome in this check.
            return false;
        } catch (const YTMusicError &error) {
            return error.code() == std::optional<int>(404);
        }
    };
    QVERIFY(failsWith404(client.getHomeFeedContinuation()));
    QVERIFY(failsWith404(client.getPrivateFeedContinuation(*first.continuation)));
    QVERIFY(failsWith404(client.getPlaylistContinuation(*answerAtOnce(client.getPlaylist(QStringLiteral("PL1")))->continuation)));
    QVERIFY(failsWith404(client.getComments(*answerAtOnce(client.getComments(QStringLiteral("mock-comments")))->continuation)));
    // The failed request didn't use up the page, so the home feed still has more to offer.
    QVERIFY(client.hasMoreHomeFeed());
    environment.unset(QStringLiteral("MOCK_NEXT_PAGE_FAILURE"));
    // The token that failed before now gives its full page, so a retry after an error can succeed.
    QCOMPARE(answerAtOnce(client.getPrivateFeedContinuation(*first.continuation))->videos.size(), 12);
}

// Each shape a service's further pages may take, over the subscriptions
// feed: the tokens asked for, each page's first video, as far as the
// pages go (a repeated token, or twelve pages, stops the walk).
void MockVideoClientTest::furtherPageShapes_data()
{
    QTest::addColumn<QString>("shape");
    // An entry is the number of the token asked for, a colon and the number of the page's first
    // video: "2:13" is page 2 beginning with video 13.
    QTest::addColumn<QStringList>("pages");
    const QString feed = QStringLiteral("mock-subscriptions-page-");
    QTest::newRow("to a true end") << QString() << QStringList{"1:1", "2:13"};
    // Page 2 offers its own token once more, so it is read twice.
    QTest::newRow("echo") << QStringLiteral("echo") << QStringList{"1:1", "2:13", "2:13"};
    // Page 2 offers the token of page 1, so the walk comes back to its beginning.
    QTest::newRow("cycle") << QStringLiteral("cycle") << QStringList{"1:1", "2:13", "1:1"};
    // The tokens keep moving on while the videos stay those of page 1, so a repeated token can't
    // end this walk. The limit of twelve pages does.
    QStringList stale{"1:1"};
    for (int page = 2; page <= 12; ++page)
        stale.append(QStringLiteral("%1:1").arg(page));
    QTest::newRow("stale") << QStringLiteral("stale") << stale;
    // Ten pages with one video on each, numbered as if the pages were full: page 3 begins at (3 -
    // 1) * 12 + 1 = 25 and page 10 at 109.
    QStringList growing;
    for (int page = 1; page <= 10; ++page)
        growing.append(QStringLiteral("%1:%2").arg(page).arg((page - 1) * 12 + 1));
    QTest::newRow("growing") << QStringLiteral("growing") << growing;
}

void MockVideoClientTest::furtherPageShapes()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, pages);
    FakeEnvironment environment;
    // The empty shape means that the variable stays unset, not that it is set to empty text.
    if (!shape.isEmpty())
        environment.set(QStringLiteral("MOCK_NEXT_PAGE_FAILURE"), shape);
    Mock client(environment.environment());
    std::optional<QString> token = answerAtOnce(client.getSubscriptionsFeed())->continuation;
    QStringList walked;
    QSet<QString> asked;
    while (token && walked.size() < 12) {
        const YouTubeFeed page = *answerAtOnce(client.getPrivateFeedContinuation(*token));
        QCOMPARE(page.videos.size(), shape == QLatin1String("growing") ? 1 : 12);
        // Takes what follows the last hyphen of the token and of the video id, which gives the two
        // numbers of an entry.
        walked.append(token->section(u'-', -1) + u':' + page.videos.first().videoId.section(u'-', -1));
        // Looked up before the token is inserted, since afterwards it would always be found. The
        // repeated page is still recorded, and only then does the walk stop. For "echo" that gives
        // 1, 2 and 2 again.
        const bool again = asked.contains(*token);
        asked.insert(*token);
        token = again ? std::nullopt : page.continuation;
    }
    QCOMPARE(walked, pages);
    // A token left over means that the page limit ended the walk. The other shapes end on a page
    // without a token or on a repeated one.
    QCOMPARE(token.has_value(), shape == QLatin1String("stale"));
}

// A list of a single further page under "cycle" still goes round: its page
// offers a second, whose page offers the first.
void MockVideoClientTest::aCycleOfOneFurtherPageGoesRound()
{
    using namespace mocknextpages;
    // Asks for page 1 of a list with one further page. The token is the prefix followed by the
    // page number.
    const std::optional<Served> first = serve(Shape::cycle, 1, 1, QStringLiteral("t-"));
    QVERIFY(first);
    // The cycle offers page 2 although the list has just one further page. With nothing after page
    // 1 there would be no page to lead back.
    QCOMPARE(first->token, std::optional<QString>(QStringLiteral("t-2")));
    const std::optional<Served> second = serve(Shape::cycle, 2, 1, QStringLiteral("t-"));
    QVERIFY(second);
    QCOMPARE(second->token, std::optional<QString>(QStringLiteral("t-1")));
    QCOMPARE(second->rows, 2);
    // Unset, that list ends at its page.
    QCOMPARE(serve(Shape::served, 1, 1, QStringLiteral("t-"))->token, std::nullopt);
}

} // namespace mockvideoclient_test

// The class name is qualified because the macro stands outside the namespace. The QCoreApplication
// it creates is needed for the posted events that start the tasks.
QTEST_GUILESS_MAIN(mockvideoclient_test::MockVideoClientTest)

#include "tst_mockvideoclient.moc"
