// Library writes of the player through the real music client, against a
// loopback server with hand-made "next" and "feedback" answers.

#include "../api/client/ClientHarness.h"
#include "TrackStateFakes.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// A "next" answer for `videoId` whose menu offers the add and remove tokens.
QByteArray nextAnswer(const QString &videoId, const QString &addToken, const QString &removeToken)
{
    // The default endpoint holds the add token and the toggled endpoint the remove token,
    // alongside the LIBRARY_ADD icon. The tests rely on this pairing: the token given as
    // `addToken` is the one an add has to post.
    const QJsonObject toggle{
        {"defaultIcon", QJsonObject{{"iconType", "LIBRARY_ADD"}}},
        {"defaultServiceEndpoint", QJsonObject{{"feedbackEndpoint", QJsonObject{{"feedbackToken", addToken}}}}},
        {"toggledServiceEndpoint", QJsonObject{{"feedbackEndpoint", QJsonObject{{"feedbackToken", removeToken}}}}},
    };
    const QJsonObject renderer{
        {"videoId", videoId},
        {"title", QJsonObject{{"runs", QJsonArray{QJsonObject{{"text", "Song"}}}}}},
        {"menu", QJsonObject{{"menuRenderer",
                              QJsonObject{{"items", QJsonArray{QJsonObject{{"toggleMenuServiceItemRenderer", toggle}}}}}}}},
    };
    const QJsonObject panel{{"contents", QJsonArray{QJsonObject{{"playlistPanelVideoRenderer", renderer}}}}};
    const QJsonObject tab{
        {"tabRenderer",
         QJsonObject{{"content",
                      QJsonObject{{"musicQueueRenderer",
                                   QJsonObject{{"content", QJsonObject{{"playlistPanelRenderer", panel}}}}}}}}}};
    // The answer is nested from the inside out: the renderer sits in the panel, the panel in the
    // tab and the tab in this root. Each key has to match the path the real client walks to reach
    // the menu.
    const QJsonObject root{
        {"contents",
         QJsonObject{{"singleColumnMusicWatchNextResultsRenderer",
                      QJsonObject{{"tabbedRenderer",
                                   QJsonObject{{"watchNextTabbedResultsRenderer",
                                                QJsonObject{{"tabs", QJsonArray{tab}}}}}}}}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A body without a "feedbackTokens" array gives an empty array, so a wrong request shows up as a
// failed comparison.
QJsonArray sentTokens(const RecordedRequest &request)
{
    return ClientHarness::bodyOf(request).value(QStringLiteral("feedbackTokens")).toArray();
}

struct LoopbackPlayer
{
    ClientHarness harness;
    TempSettings prefs;
    FakePlayerWebView web;
    FakeRatings ratings;
    SignedIn auth;
    // The player takes references to the settings, the web view and the harness clock, so it is
    // declared after them. Members are destroyed in reverse order, which ends the player first.
    TrackStatePlayer player{*prefs.settings, web, harness.clock};

    LoopbackPlayer()
    {
        harness.signIn();
        // Feedback posts get an empty object as their answer. Tests that need a "next" answer
        // register it themselves before starting the action.
        harness.respond(QStringLiteral("feedback"), "{}");
        player.setAuthService(&auth);
        player.setSongLikeStatusManager(&ratings);
        player.setYTMusicClient(harness.client.get());
    }
    // The destructor body runs before any member is destroyed, so the player lets go of the client
    // while the harness still owns it.
    ~LoopbackPlayer() { player.setYTMusicClient(nullptr); }
};

} // namespace

// Each test builds its own LoopbackPlayer, so recorded requests never carry over from one test to
// the next.
class TestPlayerLibraryLoopback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tamro.*.debug=false")); }

    void addWithoutTokenFetchesThenPosts()
    {
        LoopbackPlayer p;
        p.harness.respond(QStringLiteral("next"), nextAnswer("vid1", "FETCHED_ADD", "FETCHED_REMOVE"));
        const TaskHandle<void> add = p.player.addToLibrary(fullSong("vid1"));
        driveWithClock(add, p.harness.clock);

        const QList<RecordedRequest> requests = p.harness.server.requests();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().path, ClientHarness::path(QStringLiteral("next")));
        QCOMPARE(ClientHarness::ownKeys(requests.first()).value(QStringLiteral("videoId")).toString(), "vid1");
        const QList<RecordedRequest> feedback = p.harness.requestsTo(QStringLiteral("feedback"));
        QCOMPARE(feedback.size(), 1);
        // The FETCHED_ names occur only in the "next" answer, so this token proves that the post
        // used the fetched menu.
        QCOMPARE(sentTokens(feedback.first()), QJsonArray{"FETCHED_ADD"});
    }

    void twoTogglesPostInOrder()
    {
        LoopbackPlayer p;
        // The answer repeats the track's own tokens, so the expected posts are the same whichever
        // source the player reads.
        p.harness.respond(QStringLiteral("next"), nextAnswer("vid1", "ADD", "REMOVE"));
        Song track = fullSong("vid1");
        track.feedbackTokens = FeedbackTokens{QStringLiteral("ADD"), QStringLiteral("REMOVE")};
        p.player.setCurrentTrack(track);
        p.player.setCurrentTrackFeedbackTokens(track.feedbackTokens);
        // Both toggles are called before the clock is driven, so the second is requested while the
        // first is still unfinished. The second has to undo the first, hence ADD and then REMOVE.
        p.player.toggleLibraryStatus();
        p.player.toggleLibraryStatus();
        // The tail is the newest change stored under this key, so the test waits on it for both
        // toggles. A missing key would give a default handle, which the validity check is there to
        // catch.
        const TaskHandle<PlayerService::LibraryMutationResult> last =
            p.player.libraryMutationTails.value(PlayerService::libraryKey(QStringLiteral("primary"), "vid1"));
        QVERIFY(last.isValid());
        QVERIFY(driveWithClock(last, p.harness.clock).succeeded());

        const QList<RecordedRequest> feedback = p.harness.requestsTo(QStringLiteral("feedback"));
        QCOMPARE(feedback.size(), 2);
        QCOMPARE(sentTokens(feedback.at(0)), QJsonArray{"ADD"});
        QCOMPARE(sentTokens(feedback.at(1)), QJsonArray{"REMOVE"});
    }
};

QTEST_GUILESS_MAIN(TestPlayerLibraryLoopback)
#include "tst_playerlibrary_loopback.moc"
