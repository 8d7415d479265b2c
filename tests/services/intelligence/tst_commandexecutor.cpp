/*
 * Runs CommandExecutor against a scripted music client and a fake player, and checks both the
 * Outcome it returns and the exact sequence of player calls it makes. A request passes through a
 * reservation, a possible search or browse, and then the player; the tests break in at different
 * points of that path to show that a command which has been overtaken changes nothing and reports
 * nothing. Answers are either put in the client beforehand or given by hand while the request is
 * pending. Later tests send a MusicIntent, where the executor must first decide which of these
 * paths to take.
 */
#include "IntelligenceTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/intelligence/ContentSourceResolver.h"
#include "support/FakeCommandPlayer.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QTest>

using namespace tamro;
using tamro::test::FakeCommandPlayer;
using tamro::test::LogCapture;
using tamro::test::ScriptedMusicClient;
using Request = CommandExecutor::Request;
using Outcome = CommandExecutor::Outcome;

namespace tamro {
// Placed in the namespace of the type so that QCOMPARE finds it by argument-dependent lookup.
inline char *toString(const CommandExecutor::Outcome &o)
{
    // An unset optional prints as "-", which keeps it distinct from a message that is set but
    // empty.
    return QTest::toString(QStringLiteral("result=%1 error=%2 dismiss=%3 search=%4")
                               .arg(o.resultMessage.value_or(QStringLiteral("-")), o.errorMessage.value_or(QStringLiteral("-")))
                               .arg(o.shouldDismiss)
                               .arg(o.searchQueryToOpen.value_or(QStringLiteral("-"))));
}
} // namespace tamro

// Titles and ids count from 1, and the id includes the trimmed prefix: "Old " gives the title "Old
// 1" with the id "vOld1". Lists with different prefixes therefore share no ids, so old and newly
// found songs can be told apart.
static QList<Song> songs(int count, const QString &prefix = QStringLiteral("Song "))
{
    QList<Song> list;
    for (int i = 1; i <= count; ++i)
        list.append(FakeCommandPlayer::song(prefix + QString::number(i), QStringLiteral("v%1%2").arg(prefix.trimmed()).arg(i)));
    return list;
}

// Successful commands dismiss by default; the queue description is the case that passes false.
static Outcome message(const QString &text, bool dismiss = true)
{
    Outcome outcome;
    outcome.resultMessage = text;
    outcome.shouldDismiss = dismiss;
    return outcome;
}

// Leaves shouldDismiss at the default of Outcome, so comparing with this value also checks that a
// failure does not change the flag.
static Outcome error(const QString &text)
{
    Outcome outcome;
    outcome.errorMessage = text;
    return outcome;
}

static HomeSection shelf(const QString &title, const QList<HomeSectionItem> &items)
{
    return HomeSection{QString(), title, items, false};
}

static QList<HomeSectionItem> songItems(const QList<Song> &list)
{
    QList<HomeSectionItem> items;
    for (const Song &song : list)
        items.append(HomeSectionItem::song(song));
    return items;
}

class TestCommandExecutor : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order with the fixture, so the executor goes before the
    // player and client it was built on, and the client before its clock. Keep this order when
    // adding members.
    ManualClock clock;
    std::unique_ptr<ScriptedMusicClient> client;
    std::unique_ptr<FakeCommandPlayer> player;
    std::unique_ptr<CommandExecutor> executor;

    // Without a reservation the executor takes its own, which shows up as "reserve" in the
    // player's calls. Tests about overtaken commands pass one they took earlier, and then no such
    // call is recorded.
    Outcome run(const Request &request, std::optional<MusicPlaybackReservation> reservation = std::nullopt)
    {
        return waitFor(spawn(executor->execute(request, reservation)));
    }
    // Runs ten rounds of the event loop, so that a spawned task can get as far as its pending
    // request. It waits for no result; a test must check pending() afterwards.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Stores the answer under method name and query. A search for any other query finds no answer
    // and stays pending, so a wrong query cannot pass unnoticed.
    void searchAnswers(const QString &query, const QList<Song> &answer)
    {
        client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("searchSongs"), query), answer);
    }

private slots:
    // QTest calls this before each test function and each data row, so queue contents, recorded
    // calls and prepared answers do not leak from one row to the next. The clock is the one object
    // that is kept.
    void init()
    {
        client = std::make_unique<ScriptedMusicClient>(clock);
        player = std::make_unique<FakeCommandPlayer>();
        executor = std::make_unique<CommandExecutor>(*client, *player);
    }

    void playSearchInstallsTopTwenty();
    void playSearchTexts_data();
    void playSearchTexts();
    void queueSearchTexts_data();
    void queueSearchTexts();
    void overtakenRequestsDoNothing();
    void movedQueueGenerationDoesNotSearch();
    void overtakenWhileStartingReportsNothing();
    void searchFailure();
    void cancelledBeforeStartDoesNothing();
    void transportAndQueueControls_data();
    void transportAndQueueControls();
    void ratings_data();
    void ratings();
    void openSearch();
    void describeQueueLocally_data();
    void describeQueueLocally();

    void intentSearchPrefersTypedSearch();
    void intentPlayWithoutTextResumes();
    void intentShuffleScope();
    void intentMoodFallsBackToSearch();
    void intentChartsQueueAppends();
    void intentMoodsQueueOnEmptyQueuePlays();
};

void TestCommandExecutor::playSearchInstallsTopTwenty()
{
    // More songs than the limit are offered: of these 35, the first 20 are installed.
    searchAnswers(QStringLiteral("chill"), songs(35));
    const Outcome outcome = run(Request::playSearch(QStringLiteral("chill"), QStringLiteral("chill music")));
    QCOMPARE(outcome, message(QStringLiteral("Playing chill music")));
    QCOMPARE(player->entries.size(), 20);
    QCOMPARE(player->queueTitles().first(), QStringLiteral("Song 1"));
    // The order matters: the playback is claimed before the queue is touched, and the queue is
    // installed before it is started.
    QCOMPARE(player->calls, (QStringList{"reserve", "begin", "installQueue", "startInstalledQueue"}));
}

void TestCommandExecutor::playSearchTexts_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("description");
    QTest::addColumn<Outcome>("expected");
    // Without a description the text names just the first song, although three are installed.
    // Queueing onto an empty queue words the same case differently and adds "and 2 more".
    QTest::newRow("no description") << 3 << QString() << message(QStringLiteral("Playing \"Song 1\""));
    QTest::newRow("none found") << 0 << QStringLiteral("xyz") << error(QStringLiteral("No songs found for \"xyz\""));
}

void TestCommandExecutor::playSearchTexts()
{
    QFETCH(int, found);
    QFETCH(QString, description);
    QFETCH(Outcome, expected);
    searchAnswers(QStringLiteral("xyz"), songs(found));
    QCOMPARE(run(Request::playSearch(QStringLiteral("xyz"), description)), expected);
    // With no songs found the queue stays empty, so one comparison covers both rows.
    QCOMPARE(player->entries.size(), found);
}

// The outcome depends on whether something is queued already. With a queue, up to ten songs are
// appended: 2 queued and 14 found give 12, while 2 queued and 7 found give 9. With an empty queue
// the same request starts playback instead.
void TestCommandExecutor::queueSearchTexts_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("description");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<int>("queueAfter");
    QTest::newRow("append ten") << 2 << 14 << QStringLiteral("chill music")
                                << message(QStringLiteral("Added chill music to queue")) << 12;
    QTest::newRow("append count") << 2 << 7 << QString() << message(QStringLiteral("Added 7 songs to queue")) << 9;
    // One song found: that song alone, not "and 0 more".
    QTest::newRow("empty queue plays one") << 0 << 1 << QString() << message(QStringLiteral("Playing \"Song 1\""))
                                           << 1;
    QTest::newRow("empty queue plays three")
        << 0 << 3 << QString() << message(QStringLiteral("Playing \"Song 1\" and 2 more")) << 3;
    // Finding nothing is an error and leaves the two queued songs alone.
    QTest::newRow("none found") << 2 << 0 << QString() << error(QStringLiteral("No songs found for \"q\"")) << 2;
}

void TestCommandExecutor::queueSearchTexts()
{
    QFETCH(int, queued);
    QFETCH(int, found);
    QFETCH(QString, description);
    QFETCH(Outcome, expected);
    QFETCH(int, queueAfter);
    // An empty queue has no current song, which is written as index -1.
    player->setQueue(songs(queued, QStringLiteral("Old ")), queued > 0 ? 0 : -1);
    searchAnswers(QStringLiteral("q"), songs(found));
    QCOMPARE(run(Request::queueSearch(QStringLiteral("q"), description)), expected);
    QCOMPARE(player->entries.size(), queueAfter);
    // Adding to a queue claims no playback.
    QCOMPARE(player->calls.contains(QStringLiteral("begin")), queued == 0);
}

void TestCommandExecutor::overtakenRequestsDoNothing()
{
    player->setQueue(songs(1), 0);
    searchAnswers(QStringLiteral("q"), songs(3));
    // A page started a song after the command was submitted.
    MusicPlaybackReservation reservation = player->reserveMusicPlaybackIntent();
    // A newer claim makes the reservation taken above out of date. The recorded calls are then
    // cleared, so that the list compared at the end holds only what the executor did.
    player->beginMusicPlaybackIntent(std::nullopt, false);
    player->calls.clear();
    // Covers a search, a transport command, a rating, a mode change and an intent, since each
    // takes a different path through the executor and each must check the reservation.
    for (const Request &request : {Request::playSearch(QStringLiteral("q"), QString()), Request::pause(), Request::like(),
                                   Request::toggleShuffle(),
                                   Request::musicIntent(intentOf(MusicAction::like, QString()), QStringLiteral("like this"))}) {
        // An empty Outcome carries neither message nor error: the user has moved on, so there is
        // nothing to report.
        QCOMPARE(run(request, reservation), Outcome{});
    }
    QCOMPARE(player->calls, QStringList());
    QCOMPARE(client->held.size(), 0);
}

void TestCommandExecutor::movedQueueGenerationDoesNotSearch()
{
    player->setQueue(songs(3), 0);
    const MusicPlaybackReservation reservation = player->reserveMusicPlaybackIntent();
    // Changing the generation by hand imitates a replaced queue without a new playback claim, so
    // this tests a second condition, separate from the one in the test above.
    ++player->queueLoadGeneration;
    QCOMPARE(run(Request::queueSearch(QStringLiteral("q"), QString()), reservation), Outcome{});
    // No answer was prepared for this query, so a search would be held by the client. Zero held
    // requests proves that the check comes before the search.
    QCOMPARE(client->held.size(), 0);

    // The queue replaced while the search ran: nothing is appended.
    const MusicPlaybackReservation second = player->reserveMusicPlaybackIntent();
    // Spawned rather than run to the end, because the queue has to change while the search is
    // still pending.
    const auto handle = spawn(executor->execute(Request::queueSearch(QStringLiteral("q"), QString()), second));
    settle();
    QCOMPARE(client->pending(), QStringList{QStringLiteral("searchSongs")});
    // Must happen before the answer is given. The executor then has to compare the generation
    // again after the search; otherwise the four songs would be added and the queue would hold
    // seven.
    ++player->queueLoadGeneration;
    client->answer(0, songs(4));
    QCOMPARE(waitFor(handle), Outcome{});
    QCOMPARE(player->entries.size(), 3);
}

void TestCommandExecutor::overtakenWhileStartingReportsNothing()
{
    searchAnswers(QStringLiteral("q"), songs(2));
    // The hook makes another claim in the middle of starting playback, when songs were already
    // found. The command must then drop its "Playing" message, because what plays is no longer its
    // own choice.
    player->whileStarting = [this] { player->beginMusicPlaybackIntent(std::nullopt, false); };
    QCOMPARE(run(Request::playSearch(QStringLiteral("q"), QStringLiteral("q"))), Outcome{});
}

void TestCommandExecutor::searchFailure()
{
    // An exception stored as the answer makes the search itself fail, which is different from a
    // search that finds nothing: the user gets a general text and the cause goes to the log.
    client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("searchSongs"), QStringLiteral("q")),
                         std::make_exception_ptr(Error(QStringLiteral("offline"))));
    LogCapture log;
    QCOMPARE(run(Request::playSearch(QStringLiteral("q"), QString())), error(QStringLiteral("Couldn't search for music")));
    QVERIFY(log.contains(QStringLiteral("Search failed: offline"), QtCriticalMsg));
    player->setQueue(songs(2), 0);
    QCOMPARE(run(Request::queueSearch(QStringLiteral("q"), QString())), error(QStringLiteral("Couldn't search for music")));
    // The queue keeps its two songs after the failed search, and neither request got as far as
    // installing anything.
    QCOMPARE(player->entries.size(), 2);
    QVERIFY(!player->calls.contains(QStringLiteral("installQueue")));
}

// The cancel arrives while the search is pending, so it is playback that never starts. The result
// is an empty Outcome and not the search error, since the user asked for the stop.
void TestCommandExecutor::cancelledBeforeStartDoesNothing()
{
    const auto handle = spawn(executor->execute(Request::playSearch(QStringLiteral("q"), QString()), std::nullopt));
    settle();
    QCOMPARE(client->pending(), QStringList{QStringLiteral("searchSongs")});
    handle.cancel();
    QCOMPARE(waitFor(handle), Outcome{});
    QVERIFY(!player->calls.contains(QStringLiteral("installQueue")));
}

// The calls column fixes the whole sequence, including repeated claims: pause and resume record
// "begin" twice, skip and previous once. A change in who claims playback, or how often, shows up
// here.
void TestCommandExecutor::transportAndQueueControls_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<ShuffleMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("pause") << Request::pause() << ShuffleMode::off << "Paused"
                           << QStringList{"reserve", "begin", "begin", "pause"};
    QTest::newRow("resume") << Request::resume() << ShuffleMode::off << "Playing"
                            << QStringList{"reserve", "begin", "begin", "resume"};
    QTest::newRow("skip") << Request::skip() << ShuffleMode::off << "Skipped" << QStringList{"reserve", "begin", "next"};
    QTest::newRow("previous") << Request::previous() << ShuffleMode::off << "Playing previous track"
                              << QStringList{"reserve", "begin", "previous"};
    QTest::newRow("clear") << Request::clearQueue() << ShuffleMode::off << "Queue cleared"
                           << QStringList{"reserve", "begin", "clearQueue"};
    QTest::newRow("shuffle queue") << Request::shuffleQueue() << ShuffleMode::off << "Queue shuffled"
                                   << QStringList{"reserve", "begin", "shuffleQueue"};
    // Toggling records a further claim as "begin(true)", unlike the plain "begin" of the other
    // controls.
    QTest::newRow("shuffle on") << Request::toggleShuffle() << ShuffleMode::off << "Shuffle is now on"
                                << QStringList{"reserve", "begin", "begin(true)", "setShuffleMode"};
    // The toggle has two results for three modes: smart counts as on, so it goes to off rather
    // than to the plain shuffle.
    QTest::newRow("smart goes off") << Request::toggleShuffle() << ShuffleMode::smart << "Shuffle is now off"
                                    << QStringList{"reserve", "begin", "begin(true)", "setShuffleMode"};
}

void TestCommandExecutor::transportAndQueueControls()
{
    QFETCH(Request, request);
    QFETCH(ShuffleMode, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    // Set before the run because the toggle works from the player's present mode; the other rows
    // use off and do not depend on it.
    player->shuffle = mode;
    QCOMPARE(run(request), message(text));
    QCOMPARE(player->calls, calls);
}

// A rating that is already in place still gets its success text but makes no player call, so
// repeating "like" cannot undo it. Rows differ in sign-in, current song and earlier rating.
void TestCommandExecutor::ratings_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<LikeStatus>("status");
    QTest::addColumn<Request>("request");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("call");
    const Request like = Request::like();
    // Sends the same rating by the intent path, so that both ways in are held to the same rules.
    const Request likeIntent = Request::musicIntent(intentOf(MusicAction::like, QString()), QStringLiteral("like this"));
    QTest::newRow("like") << true << true << LikeStatus::indifferent << like << message(QStringLiteral("Liked!")) << "like";
    QTest::newRow("like intent") << true << true << LikeStatus::dislike << likeIntent << message(QStringLiteral("Liked!"))
                                 << "like";
    QTest::newRow("already liked") << true << true << LikeStatus::like << likeIntent << message(QStringLiteral("Liked!"))
                                   << QString();
    QTest::newRow("dislike") << true << true << LikeStatus::like << Request::dislike()
                             << message(QStringLiteral("Disliked")) << "dislike";
    QTest::newRow("already disliked") << true << true << LikeStatus::dislike << Request::dislike()
                                      << message(QStringLiteral("Disliked")) << QString();
    // A song is playing in this row, so only the missing sign-in can cause the error.
    QTest::newRow("signed out") << false << true << LikeStatus::indifferent << like
                                << error(QStringLiteral("Sign in to rate songs")) << QString();
    QTest::newRow("nothing playing") << true << false << LikeStatus::indifferent << likeIntent
                                     << error(QStringLiteral("Nothing is playing")) << QString();
}

void TestCommandExecutor::ratings()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, playing);
    QFETCH(LikeStatus, status);
    QFETCH(Request, request);
    QFETCH(Outcome, expected);
    QFETCH(QString, call);
    player->signedIn = signedIn;
    player->likeStatus = status;
    if (playing)
        player->setQueue(songs(1), 0);
    QCOMPARE(run(request), expected);
    // The reservation is taken first in every row, even when the command then ends in an error; an
    // empty call column means nothing follows it.
    QStringList wanted{QStringLiteral("reserve")};
    if (!call.isEmpty())
        wanted.append(call);
    // Ratings never claim the playback.
    QCOMPARE(player->calls, wanted);
}

void TestCommandExecutor::openSearch()
{
    Outcome expected;
    expected.searchQueryToOpen = QStringLiteral("lo-fi");
    QCOMPARE(run(Request::openSearch(QStringLiteral("lo-fi"))), expected);
    // Opening a search takes no reservation either, so it leaves a running playback and its claims
    // alone. The query is handed back in the Outcome for the caller to open.
    QCOMPARE(player->calls, QStringList());
}

// A current index of -1 means no song is current, and the text then lists the queue from its start
// instead of what comes next. The playing flag matters only with a current song, where it chooses
// between "Now playing" and "Currently on".
void TestCommandExecutor::describeQueueLocally_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 0 << -1 << false << "Your queue is empty.";
    // Ten songs with index 1 current leave eight after it: three are named and 8 - 3 = 5 are
    // counted.
    QTest::newRow("second of ten") << 10 << 1 << true
                                   << "Now playing \"B\" by X. Up next: \"C\" by X, \"D\" by X, \"E\" by X, and 5 more.";
    // Nothing is current, so the count runs over the whole queue: 10 - 3 = 7.
    QTest::newRow("no owner") << 10 << -1 << false
                              << "Your queue has 10 tracks: \"A\" by X, \"B\" by X, \"C\" by X, and 7 more.";
    QTest::newRow("only song") << 1 << 0 << false << "Currently on \"A\" by X. That's the only song in your queue.";
    QTest::newRow("last song") << 3 << 2 << true << "Now playing \"C\" by X. That's the end of your queue.";
    // Two songs follow, fewer than the limit of three, so both are named and the "more" part is
    // left out.
    QTest::newRow("near the end") << 4 << 1 << true << "Now playing \"B\" by X. Up next: \"C\" by X, \"D\" by X.";
    QTest::newRow("short, no owner") << 2 << -1 << true << "Your queue has 2 tracks: \"A\" by X, \"B\" by X.";
}

void TestCommandExecutor::describeQueueLocally()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(bool, playing);
    QFETCH(QString, text);
    QList<Song> list;
    // Titles are single letters from "A" on, so a position can be read from the expected text:
    // index 1 is "B".
    for (int i = 0; i < count; ++i)
        list.append(FakeCommandPlayer::song(QString(QChar(u'A' + i)), QStringLiteral("v%1").arg(i)));
    player->setQueue(list, current);
    player->playing = playing;
    // The argument is the number of songs to name. The result must not dismiss, as the text is an
    // answer to be read.
    QCOMPARE(executor->describeQueueLocally(3), message(text, false));

    // A song without artists is by "Unknown Artist".
    player->setQueue({FakeCommandPlayer::song(QStringLiteral("Solo"), QStringLiteral("s"), QString())});
    QCOMPARE(executor->describeQueueLocally(3).resultMessage,
             QStringLiteral("Your queue has 1 tracks: \"Solo\" by Unknown Artist."));
}

void TestCommandExecutor::intentSearchPrefersTypedSearch()
{
    // The intent's query has lost a word. The query is taken from the typed text after "search
    // for", so "lo-fi beats" wins over "beats".
    const Outcome outcome = run(Request::musicIntent(intentOf(MusicAction::search, QStringLiteral("beats")),
                                                     QStringLiteral("search for lo-fi beats")));
    QCOMPARE(outcome.searchQueryToOpen, QStringLiteral("lo-fi beats"));
    QVERIFY(!outcome.resultMessage && !outcome.shouldDismiss);
    QCOMPARE(player->calls, QStringList());
}

void TestCommandExecutor::intentPlayWithoutTextResumes()
{
    // With no query and nothing more than "play" typed there is nothing to search for. The calls
    // equal those of a plain resume request, but the message is worded differently.
    QCOMPARE(run(Request::musicIntent(intentOf(MusicAction::play, QString()), QStringLiteral("play"))),
             message(QStringLiteral("Resuming playback")));
    QCOMPARE(player->calls, (QStringList{"reserve", "begin", "begin", "resume"}));
}

void TestCommandExecutor::intentShuffleScope()
{
    MusicIntent intent = intentOf(MusicAction::shuffle, QString());
    // The scope "queue" shuffles the queued songs once, while the other scope tried here switches
    // the shuffle mode, which starts as off.
    intent.shuffleScope = QStringLiteral("queue");
    QCOMPARE(run(Request::musicIntent(intent, QStringLiteral("shuffle my queue"))), message(QStringLiteral("Queue shuffled")));
    intent.shuffleScope = QStringLiteral("library");
    QCOMPARE(run(Request::musicIntent(intent, QStringLiteral("shuffle"))), message(QStringLiteral("Shuffle is now on")));
    QCOMPARE(player->shuffle, ShuffleMode::on);
}

void TestCommandExecutor::intentMoodFallsBackToSearch()
{
    const MusicIntent intent = intentOf(MusicAction::play, QStringLiteral("sad songs"), {}, {}, QStringLiteral("sad"));
    const QString typed = QStringLiteral("play sad songs");
    // Guards the setup: if the resolver chose another source, the fallback below would not be what
    // this test exercises.
    QCOMPARE(ContentSourceResolver::suggestedContentSource(intent, typed), ContentSource::moodsAndGenres);
    // An empty page is a successful answer without any match, so it tests the fallback and not the
    // handling of a failure.
    client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("getMoodsAndGenres")), HomeResponse{});
    // The prepared answer is keyed by the query, so the test builds it with the same resolver
    // steps, grounding first and query second. A fixed string would fail whenever the wording
    // rules change.
    const QString query = ContentSourceResolver::buildSearchQuery(ContentSourceResolver::groundedIntent(intent, typed), typed);
    searchAnswers(query, songs(3));
    LogCapture log;
    const Outcome outcome = run(Request::musicIntent(intent, typed));
    QVERIFY(log.contains(QStringLiteral("No matching Moods & Genres playlist, falling back to search"), QtInfoMsg));
    QVERIFY(outcome.resultMessage && outcome.resultMessage->startsWith(QStringLiteral("Playing ")));
    QCOMPARE(player->entries.size(), 3);
}

void TestCommandExecutor::intentChartsQueueAppends()
{
    const MusicIntent intent = intentOf(MusicAction::queue, QStringLiteral("top hits"));
    player->setQueue(songs(2, QStringLiteral("Old ")), 0);
    // Two shelves are offered and the one with four songs, listed first, must be passed over.
    // Taking from both would change the count and the title checked below.
    client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("getCharts")),
                         HomeResponse{{shelf(QStringLiteral("Albums"), songItems(songs(4, QStringLiteral("Few ")))),
                                       shelf(QStringLiteral("Top songs"), songItems(songs(30, QStringLiteral("Top "))))}});
    QCOMPARE(run(Request::musicIntent(intent, QStringLiteral("queue top hits"))),
             message(QStringLiteral("Added top songs to queue")));
    // Of the 30 chart songs 25 are added, a larger limit than the ten of a queue search. Index 2
    // is the first place after the two old songs.
    QCOMPARE(player->entries.size(), 2 + 25);
    QCOMPARE(player->queueTitles()[2], QStringLiteral("Top 1"));
}

// A queue request with nothing queued has to start playback, for curated content just as for a
// search. The songs come straight from a matching shelf of the page, with no further request
// prepared.
void TestCommandExecutor::intentMoodsQueueOnEmptyQueuePlays()
{
    const MusicIntent intent = intentOf(MusicAction::queue, QStringLiteral("jazz"), {}, QStringLiteral("jazz"));
    const QString typed = QStringLiteral("queue jazz");
    QCOMPARE(ContentSourceResolver::suggestedContentSource(intent, typed), ContentSource::moodsAndGenres);
    client->ready.insert(ScriptedMusicClient::readyKey(QStringLiteral("getMoodsAndGenres")),
                         HomeResponse{{shelf(QStringLiteral("Jazz"), songItems(songs(3, QStringLiteral("Jazz "))))}});
    // The description may turn out empty after grounding, and the message then says "curated
    // playlist". Computing it here keeps the test valid in both cases.
    const QString description =
        ContentSourceResolver::queryDescription(ContentSourceResolver::groundedIntent(intent, typed), typed);
    const Outcome outcome = run(Request::musicIntent(intent, typed));
    QCOMPARE(outcome, message(QStringLiteral("Playing ") + (description.isEmpty() ? QStringLiteral("curated playlist") : description)));
    QCOMPARE(player->queueTitles(), (QStringList{"Jazz 1", "Jazz 2", "Jazz 3"}));
}

QTEST_GUILESS_MAIN(TestCommandExecutor)
#include "tst_commandexecutor.moc"
