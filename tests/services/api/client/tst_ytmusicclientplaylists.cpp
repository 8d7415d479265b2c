// Playlist reads and edits, and the library load.

#include "services/api/YTMusicError.h"
#include "services/api/parsers/LibraryContentParser.h"
#include "services/api/parsers/PlaylistParser.h"

#include "ClientHarness.h"

#include <QJsonArray>
#include <QTest>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;
using AlbumsSource = LibraryContentParser::LibraryAlbumsSource;
using ArtistsSource = LibraryContentParser::LibraryArtistsSource;

namespace {

// Title and id are pasted into the JSON without escaping, so neither may hold a quote or a
// backslash.
QByteArray item(const char *browseId, const char *title)
{
    return QByteArray(R"({"musicTwoRowItemRenderer":{"title":{"runs":[{"text":")") + title
        + R"("}]},"navigationEndpoint":{"browseEndpoint":{"browseId":")" + browseId + "\"}}}}";
}

// Starts with its own comma because callers put it straight after the closing bracket of "items".
// With "T2" it adds a continuations array that holds that token; a null token adds nothing, which
// marks the last page.
QByteArray continuations(const char *token)
{
    return token ? QByteArray(R"(,"continuations":[{"nextContinuationData":{"continuation":")") + token + "\"}}]"
                 : QByteArray();
}

// A library page: one grid of items in the first tab's section list.
QByteArray libraryPage(const QList<QByteArray> &items, const char *token = nullptr)
{
    // The token sits inside gridRenderer, beside "items". The run of closing braces mirrors the
    // nesting opened here, so both ends must change together.
    return R"({"contents":{"singleColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[{"gridRenderer":{"items":[)"
        + items.join(',') + "]" + continuations(token) + "}}]}}}}]}}}";
}

// A follow-up page has another root than a first page: the grid hangs directly under
// continuationContents, with no tabs or section list around it.
QByteArray albumsContinuation(const QList<QByteArray> &items, const char *token = nullptr)
{
    return R"({"continuationContents":{"gridContinuation":{"items":[)" + items.join(',') + "]" + continuations(token)
        + "}}}";
}

// Keeps order and repeats, so comparing the result also checks how lists were merged and whether
// duplicates were dropped.
QStringList idsOf(const auto &list)
{
    QStringList ids;
    for (const auto &element : list)
        ids.append(element.id);
    return ids;
}

// The whole body expected of a first-page request. Tests compare it with ownKeys() for equality,
// so an extra key fails as surely as a missing one.
QJsonObject browse(const char *browseId)
{
    return QJsonObject{{QStringLiteral("browseId"), QString::fromLatin1(browseId)}};
}

// A follow-up request is expected to carry the token alone, without a browseId.
QJsonObject continuation(const char *token)
{
    return QJsonObject{{QStringLiteral("continuation"), QString::fromLatin1(token)}};
}

// Serves the landing page and the four dedicated answers in load order.
void serveLibrary(ClientHarness &h, const QByteArray &playlists, const QList<QByteArray> &albumPages,
                  const QByteArray &artists, const FixtureResponse &uploads = FixtureResponse::json("{}"))
{
    // All library requests go to this one path and take their answers from one queue, so only the
    // order tells them apart. A page too many or too few in albumPages would hand the artists
    // request the wrong answer.
    const QString browsePath = ClientHarness::path(QStringLiteral("browse"));
    // The landing page holds two albums, a playlist, an artist and a show. Tests rely on these ids
    // when they expect a list to fall back on the landing preview.
    h.enqueue(QStringLiteral("browse"),
              libraryPage({item("MPREa", "A"), item("MPREb", "B"), item("VLPL1", "P1"), item("UC1", "Artist 1"),
                           item("MPSPPL1", "Show")}));
    h.enqueue(QStringLiteral("browse"), playlists);
    for (const QByteArray &page : albumPages)
        h.enqueue(QStringLiteral("browse"), page);
    h.enqueue(QStringLiteral("browse"), artists);
    // Queued as a whole response, not as a body, so that a caller can also pass one with an error
    // status.
    h.server.enqueueResponse(browsePath, uploads);
}

} // namespace

// Tests that talk to the client build their own ClientHarness, so sign-in state, cache, clock and
// recorded requests start afresh in each of them.
class TestYTMusicClientPlaylists : public QObject
{
    Q_OBJECT
private slots:
    // QTest pairs a slot with the one of the same name plus "_data" and runs it once for each row
    // that slot adds.
    void playlistBrowseIdRule_data();
    void playlistBrowseIdRule();
    void playlistReads();
    void playlistContinuationAuth();
    void createPlaylistBody_data();
    void createPlaylistBody();
    void createPlaylistWithoutIdStillDropsCaches();
    void nonIdempotentEditsAreSentOnce();
    void addToPlaylistMenuCacheFollowsEdits();
    void libraryLoad();
    void libraryFallbacks();
    void libraryRepeatedTokenAndPageLimit();
    void libraryNeedsSession();
};

// Two outcomes are covered: ids that already name a browsable page pass unchanged, and the rest
// gain a "VL" prefix, as in "PL123" to "VLPL123".
void TestYTMusicClientPlaylists::playlistBrowseIdRule_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("browseId");
    QTest::newRow("liked music") << "LM" << "VLLM";
    QTest::newRow("already VL") << "VLPL123" << "VLPL123";
    QTest::newRow("playlist") << "PL123" << "VLPL123";
    QTest::newRow("radio") << "RDAMVM123" << "RDAMVM123";
    QTest::newRow("album") << "MPREb_123" << "MPREb_123";
    QTest::newRow("channel") << "UC123" << "UC123";
    QTest::newRow("uploads") << "FEmusic_library_privately_owned_tracks" << "FEmusic_library_privately_owned_tracks";
    // The library prefix alone does not exempt an id; the uploads id above does pass unchanged.
    QTest::newRow("other library id") << "FEmusic_liked_videos" << "VLFEmusic_liked_videos";
    // The prefix test is case-sensitive, so "vl" does not count as already prefixed.
    QTest::newRow("lower-case vl") << "vlPL1" << "VLvlPL1";
    // An empty id is not rejected here; it comes out as the bare prefix.
    QTest::newRow("empty") << "" << "VL";
}

void TestYTMusicClientPlaylists::playlistBrowseIdRule()
{
    QFETCH(QString, id);
    QFETCH(QString, browseId);
    QCOMPARE(YTMusicClient::playlistBrowseId(id), browseId);
}

void TestYTMusicClientPlaylists::playlistReads()
{
    ClientHarness h;
    // Unlike a queued answer, this one serves repeated requests to the path. An empty object is
    // enough, because the checks look at ids and at what was sent.
    h.respond(QStringLiteral("browse"), "{}");
    h.respond(QStringLiteral("music/get_queue"), "{}");
    // Liked Music demands the session; a public playlist goes signed out.
    QCOMPARE(errorKind(h.fail(h.client->getPlaylist(QStringLiteral("LM")))), int(YTMusicError::Kind::notAuthenticated));
    // The refusal comes from the client itself, before anything reaches the server.
    QCOMPARE(h.server.requestCount(), 0);
    const PlaylistTracksResponse publicPage = h.run(h.client->getPlaylist(QStringLiteral("PL123")));
    QCOMPARE(publicPage.detail.id, QStringLiteral("PL123"));
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).last()), browse("VLPL123"));

    h.signIn();
    // The parser gets the caller's id, not the browse id.
    const PlaylistTracksResponse liked = h.run(h.client->getPlaylist(QStringLiteral("LM")));
    QCOMPARE(liked.detail.id, QStringLiteral("LM"));
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).last()), browse("VLLM"));
    // Cached for 30 minutes.
    h.clock.advance(1799s);
    h.run(h.client->getPlaylist(QStringLiteral("LM")));
    // The two requests are the signed-out PL123 read and the first LM read. The clock stands one
    // second short of the 1800 in which the LM answer is reused, so the later read adds none.
    QCOMPARE(h.requestsTo(QStringLiteral("browse")).size(), 2);

    // The whole track list: one leading "VL" removed, never cached.
    for (const char *id : {"VLPL123", "VL", "LM", "VLPL123"})
        h.run(h.client->getPlaylistAllTracks(QString::fromLatin1(id)));
    const auto queue = h.requestsTo(QStringLiteral("music/get_queue"));
    // "VLPL123" is asked for twice and sent twice, which shows that this call bypasses the cache.
    // The bare "VL" leaves nothing after the prefix, yet its request still goes out.
    QCOMPARE(queue.size(), 4);
    QStringList sent;
    for (const RecordedRequest &request : queue)
        sent.append(ClientHarness::ownKeys(request).value(QStringLiteral("playlistId")).toString());
    QCOMPARE(sent, (QStringList{QStringLiteral("PL123"), QString(), QStringLiteral("LM"), QStringLiteral("PL123")}));
}

void TestYTMusicClientPlaylists::playlistContinuationAuth()
{
    ClientHarness h;
    h.respond(QStringLiteral("browse"), R"({"continuationContents":{"musicPlaylistShelfContinuation":{"contents":[]}}})");
    // The second argument says whether the playlist needs a session. With true and nobody signed
    // in, the call fails without a request.
    QCOMPARE(errorKind(h.fail(h.client->getPlaylistContinuation(QStringLiteral("C1"), true))),
             int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);
    const PlaylistContinuationResponse page = h.run(h.client->getPlaylistContinuation(QStringLiteral("C1"), false));
    QCOMPARE(page.continuationToken, std::nullopt);
    h.run(h.client->getPlaylistContinuation(QStringLiteral("C1"), false));
    const auto requests = h.requestsTo(QStringLiteral("browse"));
    // Two signed-out calls with the same token make one request; the second is answered from the
    // cache.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(ClientHarness::ownKeys(requests.first()), continuation("C1"));
    // A signed-out page must not carry credentials.
    QVERIFY(!requests.first().hasHeader("authorization"));
}

void TestYTMusicClientPlaylists::createPlaylistBody_data()
{
    QTest::addColumn<std::optional<QString>>("description");
    QTest::addColumn<QStringList>("videoIds");
    // The enum travels through the table as an int and is cast back when the test calls
    // createPlaylist.
    QTest::addColumn<int>("privacy");
    QTest::addColumn<QJsonObject>("expected");

    QTest::newRow("no description, no songs") << std::optional<QString>() << QStringList() << int(PlaylistPrivacyStatus::private_)
                                              << QJsonObject{{QStringLiteral("title"), QStringLiteral("Mix")},
                                                             {QStringLiteral("privacyStatus"), QStringLiteral("PRIVATE")}};
    // A description of nothing but white space is treated like a missing one: the key is left out,
    // not sent empty.
    QTest::newRow("blank description") << std::optional<QString>(QStringLiteral(" \n\t ")) << QStringList()
                                       << int(PlaylistPrivacyStatus::unlisted)
                                       << QJsonObject{{QStringLiteral("title"), QStringLiteral("Mix")},
                                                      {QStringLiteral("privacyStatus"), QStringLiteral("UNLISTED")}};
    // Trimming only decides whether there is a description; the text sent keeps its outer spaces.
    // The songs keep the caller's order, v2 before v1.
    QTest::newRow("description kept as written, two songs")
        << std::optional<QString>(QStringLiteral("  my songs ")) << QStringList{QStringLiteral("v2"), QStringLiteral("v1")}
        << int(PlaylistPrivacyStatus::public_)
        << QJsonObject{{QStringLiteral("title"), QStringLiteral("Mix")},
                       {QStringLiteral("privacyStatus"), QStringLiteral("PUBLIC")},
                       {QStringLiteral("description"), QStringLiteral("  my songs ")},
                       {QStringLiteral("videoIds"), QJsonArray{QStringLiteral("v2"), QStringLiteral("v1")}}};
}

void TestYTMusicClientPlaylists::createPlaylistBody()
{
    QFETCH(std::optional<QString>, description);
    QFETCH(QStringList, videoIds);
    QFETCH(int, privacy);
    QFETCH(QJsonObject, expected);
    ClientHarness h;
    h.signIn();
    // The id arrives with white space around it, including an escaped newline, and must come back
    // trimmed.
    h.respond(QStringLiteral("playlist/create"), R"({"playlistId":" PLnew \n"})");
    QCOMPARE(h.run(h.client->createPlaylist(QStringLiteral("Mix"), description, PlaylistPrivacyStatus(privacy), videoIds)),
             QStringLiteral("PLnew"));
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("playlist/create")).first()), expected);
}

void TestYTMusicClientPlaylists::createPlaylistWithoutIdStillDropsCaches()
{
    ClientHarness h;
    h.signIn();
    h.respond(QStringLiteral("browse"), "{}");
    RequestOptions cached;
    // The ttl lets the answer into the cache, which gives the failed create below something to
    // drop.
    cached.ttl = 300;
    h.run(h.client->request(QStringLiteral("browse"), browse("FEmusic_liked_playlists"), cached));
    // Without this starting count, the zero at the end would prove nothing.
    QCOMPARE(h.cache.count(), 1);
    // The answer reports success but has no playlistId, so the client cannot tell its caller which
    // playlist was made.
    h.respond(QStringLiteral("playlist/create"), R"({"status":"STATUS_SUCCEEDED"})");
    const auto error = musicError(h.fail(h.client->createPlaylist(QStringLiteral("Mix"), std::nullopt,
                                                                    PlaylistPrivacyStatus::private_, {})));
    QCOMPARE(error->kind(), YTMusicError::Kind::parseError);
    QCOMPARE(error->message(), QStringLiteral("Missing playlist ID in create playlist response"));
    // The service may have made it: the cached library list is gone.
    QCOMPARE(h.cache.count(), 0);
}

void TestYTMusicClientPlaylists::nonIdempotentEditsAreSentOnce()
{
    ClientHarness h;
    h.signIn();
    // A 503 is normally retried, so it shows whether an edit is held back from a second attempt.
    // Repeating a create or an add could leave a second playlist or entry.
    h.respond(QStringLiteral("playlist/create"), "{}", 503);
    h.respond(QStringLiteral("browse/edit_playlist"), "{}", 503);
    QCOMPARE(errorKind(h.fail(h.client->createPlaylist(QStringLiteral("Mix"), std::nullopt, PlaylistPrivacyStatus::private_, {}))),
             int(YTMusicError::Kind::apiError));
    QVERIFY(h.fail(h.client->addSongToPlaylist(QStringLiteral("v1"), QStringLiteral("PL1"), false)));
    QCOMPARE(h.requestsTo(QStringLiteral("playlist/create")).size(), 1);
    QCOMPARE(h.requestsTo(QStringLiteral("browse/edit_playlist")).size(), 1);
    // Removing an entry may be repeated.
    QVERIFY(h.fail(h.client->removeSongFromPlaylist(QStringLiteral("v1"), QStringLiteral("s1"), QStringLiteral("PL1"))));
    // One request from the add above, plus three attempts at the removal.
    QCOMPARE(h.requestsTo(QStringLiteral("browse/edit_playlist")).size(), 4);
}

void TestYTMusicClientPlaylists::addToPlaylistMenuCacheFollowsEdits()
{
    ClientHarness h;
    h.signIn();
    h.server.setDefaultResponse(FixtureResponse::json("{}"));
    // Counts afresh on each call, so the checks below see the total number of menu requests so
    // far.
    const auto menuRequests = [&] { return h.requestsTo(QStringLiteral("playlist/get_add_to_playlist")).size(); };
    h.run(h.client->getAddToPlaylistOptions(QStringLiteral("v1")));
    h.run(h.client->getAddToPlaylistOptions(QStringLiteral("v1")));
    QCOMPARE(menuRequests(), 1);
    QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("playlist/get_add_to_playlist")).first()),
             (QJsonObject{{QStringLiteral("videoIds"), QJsonArray{QStringLiteral("v1")}}}));
    // Subscribing to a playlist leaves the cached menu valid, so the count stays at 1. Adding a
    // song drops it, and the next read makes request 2.
    h.run(h.client->subscribeToPlaylist(QStringLiteral("PL9")));
    h.run(h.client->getAddToPlaylistOptions(QStringLiteral("v1")));
    QCOMPARE(menuRequests(), 1);
    h.run(h.client->addSongToPlaylist(QStringLiteral("v1"), QStringLiteral("PL9"), false));
    h.run(h.client->getAddToPlaylistOptions(QStringLiteral("v1")));
    QCOMPARE(menuRequests(), 2);
}

void TestYTMusicClientPlaylists::libraryLoad()
{
    ClientHarness h;
    h.signIn();
    // The provider's value must come back in the content's accountScope, which ties the loaded
    // library to an account.
    h.client->setAccountScopeProvider([] { return std::optional<QString>(QStringLiteral("scope-1")); });
    serveLibrary(h, libraryPage({item("VLPL2", "P2"), item("PL1", "P1 again")}),
                 {libraryPage({item("MPREc", "C"), item("MPREd", "D")}, "T2"),
                  albumsContinuation({item("MPREd", "D"), item("MPREe", "E")})},
                 libraryPage({item("UC2", "Artist 2")}));

    const LibraryContentParser::LibraryContent content = h.run(h.client->getLibraryContent());
    // The landing page's VLPL1 does not appear next to PL1, which names the same playlist without
    // its prefix.
    QCOMPARE(idsOf(content.playlists), (QStringList{QStringLiteral("VLPL2"), QStringLiteral("PL1")}));
    // Page one gives c and d, page two d and e; the second d is dropped. The landing page's a and
    // b stay out because the dedicated list was read to its end.
    QCOMPARE(idsOf(content.albums), (QStringList{QStringLiteral("MPREc"), QStringLiteral("MPREd"), QStringLiteral("MPREe")}));
    QCOMPARE(content.albumsSource, AlbumsSource::dedicated);
    QCOMPARE(idsOf(content.artists), QStringList{QStringLiteral("UC2")});
    QCOMPARE(content.artistsSource, ArtistsSource::dedicated);
    // No dedicated request asks for shows, so this one comes from the landing page.
    QCOMPARE(idsOf(content.podcastShows), QStringList{QStringLiteral("MPSPPL1")});
    QCOMPARE(content.uploadedSongsPlaylist, std::nullopt);
    QCOMPARE(content.accountScope, std::optional<QString>(QStringLiteral("scope-1")));

    const auto requests = h.requestsTo(QStringLiteral("browse"));
    // Landing, playlists, two album pages, artists and uploads.
    QCOMPARE(requests.size(), 6);
    QJsonObject artists = browse("FEmusic_library_corpus_artists");
    // Of the six requests, the artists one is alone in carrying params.
    artists.insert(QStringLiteral("params"), QStringLiteral("ggMCCAU="));
    const QList<QJsonObject> expected{browse("FEmusic_library_landing"), browse("FEmusic_liked_playlists"),
                                      browse("FEmusic_liked_albums"),    continuation("T2"),
                                      artists,                            browse("FEmusic_library_privately_owned_tracks")};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(ClientHarness::ownKeys(requests[i]), expected[i]);
        QVERIFY(requests[i].header("authorization").startsWith("SAPISIDHASH "));
    }
    // Everything is cached for five minutes.
    h.run(h.client->getLibraryContent());
    QCOMPARE(h.server.requestCount(), 6);
}

void TestYTMusicClientPlaylists::libraryFallbacks()
{
    ClientHarness h;
    h.signIn();
    // A 404 is not retried, so each failure uses up exactly one queued answer. A retried status
    // would eat into the answers meant for later requests.
    FixtureResponse failing = FixtureResponse::json("{}", 404);
    // Playlists fail, the first albums page is partial with a failing second
    // page, artists come back empty, uploads fail.
    const QString browsePath = ClientHarness::path(QStringLiteral("browse"));
    h.enqueue(QStringLiteral("browse"),
              libraryPage({item("MPREa", "A"), item("MPREb", "B"), item("VLPL1", "P1"), item("UC1", "Artist 1")}));
    h.server.enqueueResponse(browsePath, failing);
    h.enqueue(QStringLiteral("browse"), libraryPage({item("MPREb", "B"), item("MPREz", "Z")}, "T2"));
    h.server.enqueueResponse(browsePath, failing);
    h.enqueue(QStringLiteral("browse"), libraryPage({}));
    h.server.enqueueResponse(browsePath, failing);

    // The load as a whole succeeds although three of its parts fail; each part falls back by
    // itself.
    const LibraryContentParser::LibraryContent content = h.run(h.client->getLibraryContent());
    QCOMPARE(idsOf(content.playlists), QStringList{QStringLiteral("VLPL1")});
    // The dedicated b and z come first, then a from the landing page; its b is already listed. The
    // source is partial because page T2 could not be read.
    QCOMPARE(idsOf(content.albums), (QStringList{QStringLiteral("MPREb"), QStringLiteral("MPREz"), QStringLiteral("MPREa")}));
    QCOMPARE(content.albumsSource, AlbumsSource::partial);
    QCOMPARE(idsOf(content.artists), QStringList{QStringLiteral("UC1")});
    // An empty artists answer counts as no answer, so the landing page's artist is used.
    QCOMPARE(content.artistsSource, ArtistsSource::landingFallback);
    QCOMPARE(content.uploadedSongsPlaylist, std::nullopt);

    // An unrecognised saved-albums answer gives the preview.
    h.clock.advance(301s);
    // Runs after the five-minute cache has lapsed; before that the first result would simply come
    // back. No saved-albums page can be used here, so the source is landingFallback and not
    // partial.
    serveLibrary(h, libraryPage({}), {R"({"unknown":true})"}, libraryPage({}));
    const LibraryContentParser::LibraryContent fallback = h.run(h.client->getLibraryContent());
    QCOMPARE(idsOf(fallback.albums), (QStringList{QStringLiteral("MPREa"), QStringLiteral("MPREb")}));
    QCOMPARE(fallback.albumsSource, AlbumsSource::landingFallback);
}

void TestYTMusicClientPlaylists::libraryRepeatedTokenAndPageLimit()
{
    ClientHarness h;
    h.signIn();
    // A token handed out again is not requested twice.
    serveLibrary(h, libraryPage({}),
                 {libraryPage({item("MPREc", "C")}, "T2"), albumsContinuation({item("MPREd", "D")}, "T2")},
                 libraryPage({item("UC2", "Artist 2")}));
    const LibraryContentParser::LibraryContent repeated = h.run(h.client->getLibraryContent());
    // c and d come from the two dedicated pages. The repeated T2 means the end was never reached,
    // so the landing page's a and b are added and the source is partial.
    QCOMPARE(idsOf(repeated.albums),
             (QStringList{QStringLiteral("MPREc"), QStringLiteral("MPREd"), QStringLiteral("MPREa"), QStringLiteral("MPREb")}));
    QCOMPARE(repeated.albumsSource, AlbumsSource::partial);
    QCOMPARE(h.server.requestCount(), 6);

    // A service that never stops handing out new tokens: 200 further pages,
    // over one connection as the service keeps it, not 200 of their own.
    h.clock.advance(301s);
    // Forgets the first load's requests, so the continuations counted below belong to this load
    // alone.
    h.server.clearRequests();
    h.server.setKeepAlive(true);
    QList<QByteArray> pages{libraryPage({item("MPREc", "C")}, "N0")};
    // The page made in round i answers token Ni and hands out N(i+1): the page for N0 holds MPREn0
    // and points to N1. No token repeats, so only the page limit can end the walk.
    for (int i = 0; i <= YTMusicClient::savedAlbumsPageLimit; ++i) {
        const QByteArray next = "N" + QByteArray::number(i + 1);
        pages.append(albumsContinuation({item(("MPREn" + QByteArray::number(i)).constData(), "N")}, next.constData()));
    }
    // Serves the first page and exactly as many follow-up pages as the limit allows. One more
    // would stay in the queue and be given to the artists request.
    serveLibrary(h, libraryPage({}), pages.mid(0, YTMusicClient::savedAlbumsPageLimit + 1), libraryPage({}));
    const LibraryContentParser::LibraryContent limited = h.run(h.client->getLibraryContent(), 60000);
    QCOMPARE(limited.albumsSource, AlbumsSource::partial);
    int continuations = 0;
    for (const RecordedRequest &request : h.requestsTo(QStringLiteral("browse")))
        continuations += ClientHarness::ownKeys(request).contains(QStringLiteral("continuation")) ? 1 : 0;
    QCOMPARE(continuations, YTMusicClient::savedAlbumsPageLimit);
    // With the limit at 200 that makes 203: MPREc from the first page, one new album from each
    // follow-up page, and the landing page's two, added because the list is partial.
    QCOMPARE(limited.albums.size(), 1 + YTMusicClient::savedAlbumsPageLimit + 2);
}

void TestYTMusicClientPlaylists::libraryNeedsSession()
{
    ClientHarness h;
    // Any request would be answered, so the failures below can only come from the client's own
    // check.
    h.server.setDefaultResponse(FixtureResponse::json("{}"));
    QCOMPARE(errorKind(h.fail(h.client->getLibraryContent())), int(YTMusicError::Kind::notAuthenticated));
    h.signIn();
    // Guest mode outweighs the signed-in session: the library stays closed and nothing is sent.
    h.auth.guestMode = true;
    QCOMPARE(errorKind(h.fail(h.client->getLibraryContent())), int(YTMusicError::Kind::notAuthenticated));
    QCOMPARE(h.server.requestCount(), 0);
}

// Runs on a QCoreApplication, which gives the network code an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestYTMusicClientPlaylists)
#include "tst_ytmusicclientplaylists.moc"
