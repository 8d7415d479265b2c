/*
 * Checks how CommandExecutor finds songs for an intent on the Moods & Genres page and in the
 * charts. Search terms and playlist ranking are static functions and are called directly on small
 * pages built here. The whole search runs through moods(), which answers its requests from what
 * serve() stored beforehand. The client's list of calls then shows which pages and playlists were
 * fetched and in what order, which is how the tests tell where a search moved on and where it
 * stopped.
 */
#include "IntelligenceTestSupport.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "support/FakeCommandPlayer.h"
#include "support/LogCapture.h"
#include "support/ScriptedMusicClient.h"

#include <QTest>

using namespace tamro;
using tamro::test::FakeCommandPlayer;
using tamro::test::LogCapture;
using tamro::test::ScriptedMusicClient;
using Executor = CommandExecutor;

// Lets charts_data() carry a whole page in a column. The macro has to stand outside any namespace,
// hence the qualified name.
Q_DECLARE_METATYPE(tamro::HomeResponse)

static Playlist playlist(const QString &title, const QString &id = {},
                         std::optional<MoodCategoryEndpoint> endpoint = std::nullopt)
{
    Playlist p;
    p.title = title;
    // Without an id one is made from the title, "Chill" giving "PL-Chill", so cards with different
    // titles do not pass for the same playlist.
    p.id = id.isEmpty() ? QStringLiteral("PL-") + title : id;
    p.moodCategoryEndpoint = std::move(endpoint);
    return p;
}

static HomeSectionItem card(const Playlist &p)
{
    return HomeSectionItem::playlist(p);
}

// Both ends are included: songItems(1, 30) gives 30 songs, v1 to v30. Calling it again with the
// same numbers gives the same ids, which is how the tests make duplicates.
static QList<HomeSectionItem> songItems(int from, int to, const QString &prefix = QStringLiteral("v"))
{
    QList<HomeSectionItem> items;
    for (int i = from; i <= to; ++i)
        items.append(HomeSectionItem::song(FakeCommandPlayer::song(prefix + QString::number(i), prefix + QString::number(i))));
    return items;
}

static HomeSection shelf(const QString &title, const QList<HomeSectionItem> &items)
{
    return HomeSection{QString(), title, items, false};
}

static QStringList titles(const QList<Playlist> &list)
{
    QStringList out;
    for (const Playlist &p : list)
        out.append(p.title);
    return out;
}

// A missing result and an empty list both come out as no ids, so a test that cares about the
// difference has to look at the optional itself.
static QStringList ids(const std::optional<QList<Song>> &songs)
{
    QStringList out;
    for (const Song &s : songs.value_or(QList<Song>{}))
        out.append(s.videoId);
    return out;
}

// A count of 0 gives a playlist that loads but has no tracks, which is a dead end and not an error
// for the search.
static PlaylistTracksResponse tracks(int count, const QString &prefix)
{
    PlaylistTracksResponse response;
    for (int i = 1; i <= count; ++i)
        response.detail.tracks.append(FakeCommandPlayer::song(prefix + QString::number(i), prefix + QString::number(i)));
    return response;
}

class TestMusicDiscovery : public QObject
{
    Q_OBJECT

private:
    // The client is built on the clock, and the executor on the client and the player. Members are
    // destroyed in reverse order, so this order keeps each of them alive for as long as something
    // built on it.
    ManualClock clock;
    std::unique_ptr<ScriptedMusicClient> client;
    FakeCommandPlayer player;
    std::unique_ptr<Executor> executor;

    // Stores the answer for one call under its name and one argument; calls without arguments use
    // an empty one. The value may be a response or an exception_ptr, and as std::any hides its
    // type, a wrong one does not show at compile time.
    void serve(const QString &name, const QString &arg, std::any value)
    {
        client->ready.insert(ScriptedMusicClient::readyKey(name, arg), std::move(value));
    }
    // Lists the calls in the order they were made, answered ones included, as name and first
    // argument, such as "getPlaylist PL1". Further arguments are left out and need a check of
    // their own.
    QStringList requests() const
    {
        QStringList out;
        for (const auto &call : client->held)
            out.append(call->name + (call->args.isEmpty() ? QString() : QLatin1Char(' ') + call->args.value(0)));
        return out;
    }
    // Runs the search to its end. The result is nullopt both when nothing matched and when a
    // request failed; the log and the list of requests tell the two apart.
    std::optional<QList<Song>> moods(const MusicIntent &intent, const QString &typed)
    {
        return waitFor(spawn(executor->findSongsFromMoodsAndGenres(intent, typed)));
    }

private slots:
    void init()
    {
        // The client comes first because the executor is given a reference to it. A new one also
        // starts without the answers and calls of the previous test.
        client = std::make_unique<ScriptedMusicClient>(clock);
        executor = std::make_unique<Executor>(*client, player);
    }

    void searchTerms_data();
    void searchTerms();
    void exactPassesOrder();
    void containsAfterExact();
    void categoryGraphRequests();
    void failingCandidateEndsSearch();
    void failedExactCandidateIsNotRetried();
    void pageShelvedSongsBeforeOtherPlaylists();
    void categorySongsCappedAndUnique();
    void noTermsFindsNothing();
    void charts_data();
    void charts();
};

// The words in head must open the list in exactly this order, and those in excluded must not occur
// at all. intentOf() takes its fields by position: after the action and the query, genre is
// fourth, mood fifth and activity eighth.
void TestMusicDiscovery::searchTerms_data()
{
    QTest::addColumn<MusicIntent>("intent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("excluded");
    QTest::newRow("mood wins over genre and activity")
        << intentOf(MusicAction::play, QStringLiteral("sad jazz"), {}, QStringLiteral("jazz"), QStringLiteral("Sad"), {}, {},
                    QStringLiteral("running"))
        << "play sad jazz" << QStringList{"sad", "melancholic"} << QStringList{"running", "workout"};
    // The mood brings in related words. Those found in the typed text come first, in typed order,
    // so "relaxing" precedes "chill" although "chill" is the mood itself; "relax" and "relaxed"
    // were not typed and follow.
    QTest::newRow("grounded terms first, by position")
        << intentOf(MusicAction::play, QString(), {}, {}, QStringLiteral("chill"))
        << "play some relaxing chill music" << QStringList{"relaxing", "chill", "relax", "relaxed"} << QStringList{};
    // The query is a whole sentence, yet only its meaningful word survives, in lower case, next to
    // the related word for the activity.
    QTest::newRow("activity synonyms, stop words dropped")
        << intentOf(MusicAction::play, QStringLiteral("play some Running songs for me"), {}, {}, {}, {}, {},
                    QStringLiteral("running"))
        << "running music" << QStringList{"running", "workout"} << QStringList{"play", "some", "songs", "for", "me"};
    QTest::newRow("unknown activity only itself")
        << intentOf(MusicAction::play, QString(), {}, {}, {}, {}, {}, QStringLiteral("cooking"))
        << "cooking" << QStringList{"cooking"} << QStringList{};
}

void TestMusicDiscovery::searchTerms()
{
    QFETCH(MusicIntent, intent);
    QFETCH(QString, typed);
    QFETCH(QStringList, head);
    QFETCH(QStringList, excluded);
    const QStringList terms = Executor::buildSearchTerms(intent, typed);
    // Just the opening of the list is compared, so further terms may follow without failing a row.
    QCOMPARE(terms.mid(0, head.size()), head);
    for (const QString &word : excluded)
        QVERIFY2(!terms.contains(word), qPrintable(word));
    // Nothing repeats once normalised.
    QSet<QString> normalized;
    for (const QString &term : terms)
        normalized.insert(Executor::normalizedDiscoveryText(term));
    QCOMPARE(normalized.size(), terms.size());
}

void TestMusicDiscovery::exactPassesOrder()
{
    // The title pass finds Chill, then Focus, even though that one sits on the last shelf. The
    // shelf pass then adds Chill Vibes from the Chill shelf and Deep Focus from the Focus shelf,
    // and skips the second Chill Vibes.
    const Playlist vibes = playlist(QStringLiteral("Chill Vibes"));
    const Playlist chill = playlist(QStringLiteral("Chill"));
    const HomeResponse page{{shelf(QStringLiteral("Chill"), {card(vibes), card(chill)}),
                             shelf(QStringLiteral("Focus"), {card(playlist(QStringLiteral("Deep Focus"))), card(vibes)}),
                             shelf(QStringLiteral("Moods"), {card(playlist(QStringLiteral("Focus")))})}};
    // Title matches of every term come before any shelf-title match; one
    // playlist on two shelves is listed once.
    QCOMPARE(titles(Executor::exactMatchingPlaylists(page, {QStringLiteral("chill"), QStringLiteral("focus")})),
             (QStringList{"Chill", "Focus", "Chill Vibes", "Deep Focus"}));
}

void TestMusicDiscovery::containsAfterExact()
{
    const HomeResponse page{{shelf(QStringLiteral("Genres"), {card(playlist(QStringLiteral("Rockabilly Hits"))),
                                                               card(playlist(QStringLiteral("Rock")))}),
                             shelf(QStringLiteral("Rock classics"), {card(playlist(QStringLiteral("Seventies")))}),
                             shelf(QStringLiteral("Other"), {card(playlist(QStringLiteral("Pop")))})}};
    // The exact title wins although it stands second on its shelf. Then comes the title that
    // merely contains the term, even inside a longer word, and then Seventies, which matches only
    // through the name of its shelf.
    QCOMPARE(titles(Executor::rankedPlaylists(page, {QStringLiteral("rock")}, false)),
             (QStringList{"Rock", "Rockabilly Hits", "Seventies"}));
    // The last argument also lets in playlists that match nothing, here Pop, but behind all the
    // matches.
    QCOMPARE(titles(Executor::rankedPlaylists(page, {QStringLiteral("rock")}, true)),
             (QStringList{"Rock", "Rockabilly Hits", "Seventies", "Pop"}));
}

void TestMusicDiscovery::categoryGraphRequests()
{
    // The encoded form of this endpoint is its browse id, an underscore and the second field, so
    // an id ending in "_category_A" names the same category.
    const MoodCategoryEndpoint a{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("A")};
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("Moods"), {card(playlist(QStringLiteral("Chill"), QStringLiteral("x"), a))})}});
    // Category A offers a card back to itself (by encoded id), then two playlists.
    serve(QStringLiteral("getMoodCategory"), a.browseId,
          HomeResponse{{shelf(QStringLiteral("Picks"),
                              {card(playlist(QStringLiteral("Again"), QStringLiteral("FEmusic_moods_and_genres_category_A"))),
                               card(playlist(QStringLiteral("Empty"), QStringLiteral("PL1"))),
                               card(playlist(QStringLiteral("Good"), QStringLiteral("PL2")))})}});
    // PL1 loads without tracks, so the search moves on to PL2, whose 40 tracks are cut to 25.
    serve(QStringLiteral("getPlaylist"), QStringLiteral("PL1"), tracks(0, QStringLiteral("e")));
    serve(QStringLiteral("getPlaylist"), QStringLiteral("PL2"), tracks(40, QStringLiteral("g")));
    LogCapture log;
    const auto songs = moods(intentOf(MusicAction::play, QString(), {}, {}, QStringLiteral("chill")), QStringLiteral("chill"));
    // The category is fetched once: following the card that leads back to it would send the search
    // round in a circle.
    QCOMPARE(requests(), (QStringList{"getMoodsAndGenres", "getMoodCategory FEmusic_moods_and_genres_category",
                                      "getPlaylist PL1", "getPlaylist PL2"}));
    // The ready answer is found by browse id alone, so the argument that picks category A needs
    // this separate check.
    QCOMPARE(client->held[1]->args.value(1), QStringLiteral("A"));
    QCOMPARE(ids(songs).size(), 25);
    QCOMPARE(ids(songs).first(), QStringLiteral("g1"));
    QVERIFY(log.contains(QStringLiteral("Skipping cyclic mood category"), QtCriticalMsg));
}

// A failed request is treated differently from an empty playlist: it ends the whole search. PL2
// has three songs ready and would have matched as well, but it is never asked for.
void TestMusicDiscovery::failingCandidateEndsSearch()
{
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("Jazz"), {card(playlist(QStringLiteral("Jazz Night"), QStringLiteral("PL1"))),
                                                        card(playlist(QStringLiteral("Jazz Day"), QStringLiteral("PL2")))})}});
    serve(QStringLiteral("getPlaylist"), QStringLiteral("PL1"), std::make_exception_ptr(Error(QStringLiteral("offline"))));
    serve(QStringLiteral("getPlaylist"), QStringLiteral("PL2"), tracks(3, QStringLiteral("d")));
    LogCapture log;
    QCOMPARE(moods(intentOf(MusicAction::play, QString(), {}, QStringLiteral("jazz")), QStringLiteral("jazz")), std::nullopt);
    QCOMPARE(requests(), (QStringList{"getMoodsAndGenres", "getPlaylist PL1"}));
    QVERIFY(log.contains(QStringLiteral("Failed to fetch Moods & Genres: offline"), QtCriticalMsg));
}

void TestMusicDiscovery::failedExactCandidateIsNotRetried()
{
    const MoodCategoryEndpoint b{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("B")};
    // The exact card and a contains-matching entry naming the same category by id.
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("All"), {card(playlist(QStringLiteral("Sleep"), QStringLiteral("y"), b)),
                                                       card(playlist(QStringLiteral("Sleep more"),
                                                                     QStringLiteral("FEmusic_moods_and_genres_category_B"))),
                                                       card(playlist(QStringLiteral("Sleep tight"), QStringLiteral("PL3")))})}});
    // The empty page makes the exact match yield nothing, so titles that contain the term get
    // their turn. "Sleep more" leads to the same category and must be passed over without a
    // request before "Sleep tight" delivers its two songs.
    serve(QStringLiteral("getMoodCategory"), b.browseId, HomeResponse{});
    serve(QStringLiteral("getPlaylist"), QStringLiteral("PL3"), tracks(2, QStringLiteral("s")));
    // The typed text is empty, so the term has to come from the activity in the intent.
    const auto songs = moods(intentOf(MusicAction::play, QString(), {}, {}, {}, {}, {}, QStringLiteral("sleep")),
                             QString());
    QCOMPARE(ids(songs), (QStringList{"s1", "s2"}));
    QCOMPARE(client->count(QStringLiteral("getMoodCategory")), 1);
}

// The shelf named exactly like the term holds songs itself, so they are used as they are, cut from
// 30 to 25. Party Mix stands earlier on the page, but its playlist is not fetched; the page stays
// the only request.
void TestMusicDiscovery::pageShelvedSongsBeforeOtherPlaylists()
{
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("Party starters"), {card(playlist(QStringLiteral("Party Mix"), QStringLiteral("PL1")))}),
                        shelf(QStringLiteral("Party"), songItems(1, 30))}});
    const auto songs = moods(intentOf(MusicAction::play, QString(), {}, {}, {}, {}, {}, QStringLiteral("party")),
                             QStringLiteral("party"));
    QCOMPARE(ids(songs).size(), 25);
    QCOMPARE(ids(songs).first(), QStringLiteral("v1"));
    QCOMPARE(requests(), QStringList{QStringLiteral("getMoodsAndGenres")});
}

void TestMusicDiscovery::categorySongsCappedAndUnique()
{
    const MoodCategoryEndpoint c{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("C")};
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("Genres"), {card(playlist(QStringLiteral("Soul"), QStringLiteral("z"), c))})}});
    // Three shelves, the second repeating the first's songs.
    serve(QStringLiteral("getMoodCategory"), c.browseId,
          HomeResponse{{shelf(QStringLiteral("One"), songItems(1, 10)), shelf(QStringLiteral("Again"), songItems(1, 10)),
                        shelf(QStringLiteral("Two"), songItems(11, 40))}});
    const QStringList found = ids(moods(intentOf(MusicAction::play, QString(), {}, QStringLiteral("soul")), QString()));
    QCOMPARE(found.size(), 25);
    // The slice spans the joint between shelves: v9 and v10 end the first, and v11 follows because
    // the repeated shelf adds nothing. The limit counts what is left after that, 10 songs from the
    // first shelf and 15 from the third.
    QCOMPARE(found.mid(8, 4), (QStringList{"v9", "v10", "v11", "v12"}));
}

// Query and typed text consist of filler words, so no term is left. The page is still fetched, but
// its playlist is not tried: without a term the search gives up instead of playing something
// unrelated.
void TestMusicDiscovery::noTermsFindsNothing()
{
    serve(QStringLiteral("getMoodsAndGenres"), {},
          HomeResponse{{shelf(QStringLiteral("Any"), {card(playlist(QStringLiteral("Anything"), QStringLiteral("PL1")))})}});
    QCOMPARE(moods(intentOf(MusicAction::play, QStringLiteral("play some music")), QStringLiteral("play some music")),
             std::nullopt);
    QCOMPARE(requests(), QStringList{QStringLiteral("getMoodsAndGenres")});
}

void TestMusicDiscovery::charts_data()
{
    QTest::addColumn<HomeResponse>("page");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<int>("count");
    // A shelf counts only from five songs up. The first has 4 and the second holds just a
    // playlist, so the third is taken, and its 30 songs are cut to 25.
    QTest::newRow("four-song shelf passed over")
        << HomeResponse{{shelf(QStringLiteral("Few"), songItems(1, 4)),
                         shelf(QStringLiteral("Playlists"), {card(playlist(QStringLiteral("P")))}),
                         shelf(QStringLiteral("Top"), songItems(101, 130))}}
        << QStringList{"v101"} << 25;
    // The lower edge: exactly five songs are accepted, and all five are returned.
    QTest::newRow("five is enough") << HomeResponse{{shelf(QStringLiteral("Five"), songItems(1, 5))}} << QStringList{"v1"} << 5;
    QTest::newRow("none usable") << HomeResponse{{shelf(QStringLiteral("Few"), songItems(1, 4))}} << QStringList{} << 0;
}

void TestMusicDiscovery::charts()
{
    QFETCH(HomeResponse, page);
    QFETCH(QStringList, head);
    QFETCH(int, count);
    serve(QStringLiteral("getCharts"), {}, page);
    const auto songs = waitFor(spawn(executor->findSongsFromCharts()));
    // When no shelf qualifies the result must be nullopt, not an empty list; ids() alone would not
    // show the difference.
    QCOMPARE(songs.has_value(), count > 0);
    QCOMPARE(ids(songs).size(), count);
    QCOMPARE(ids(songs).mid(0, head.size()), head);
}

QTEST_GUILESS_MAIN(TestMusicDiscovery)
#include "tst_musicdiscovery.moc"
