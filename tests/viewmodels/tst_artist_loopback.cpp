// The artist pages end to end: the real client against a loopback server
// serving recorded artist pages, through the page view models.

#include "ArtistFakes.h"
#include "artist/ArtistDetailPageViewModel.h"
#include "artist/ArtistListPages.h"
#include "services/api/client/ClientHarness.h"
#include "support/Fixtures.h"

#include <QSignalSpy>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Fixed account answers for the page: personal actions are allowed and no song is liked.
class Account : public FeedAccountPort
{
public:
    bool allowsPersonalActions() const override { return true; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
};

// Owns whatever a page points to. Pages get raw pointers into it, so a case must declare its page
// after the rig, which destroys the page first.
struct Rig
{
    ClientHarness h;
    RecordingArtistPlayback playback;
    HeldSubscriptions subscriptions;
    Account account;
    DestinationResolver resolver{DestinationResolver::Context{}};
    // Built from the resolver, so it has to stay below it in the declaration order.
    NavigationPath path{resolver};

    std::unique_ptr<ArtistDetailPageViewModel> page(const QString &id)
    {
        Artist artist;
        artist.id = id;
        // Differs from the recorded name on purpose of the check: once loaded, artistName() must
        // give the name from the answer and not this one.
        artist.name = QStringLiteral("Opening name");
        auto model = std::make_unique<ArtistDetailPageViewModel>(
            artist, h.client.get(), ArtistServices{&playback, &subscriptions, [] { return quint32(1); }}, &account);
        // Opening a "See all" pushes onto this path, which is how the test sees where the link
        // leads.
        model->setNavigationPath(&path);
        return model;
    }
};

} // namespace

class ArtistLoopbackTest : public QObject
{
    Q_OBJECT

private slots:
    void recordedArtistPage()
    {
        // Ends the case as skipped when the recorded page is not available.
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2026_05_get_artist1.json"));
        Rig rig;
        rig.h.respond(QStringLiteral("browse"), recorded);
        // The same recording is parsed directly through the client to supply the expected values.
        // Its request is then cleared so that it is not mistaken for one made by the page.
        const ArtistDetail parsed = rig.h.run(rig.h.client->getArtist(QStringLiteral("UCartist")));
        rig.h.server.clearRequests();

        auto page = rig.page(QStringLiteral("UCartist"));
        rig.h.run(page->viewModel()->load());
        QCOMPARE(page->loadingStateValue(), int(PageLoadState::Loaded));
        QCOMPARE(page->artistName(), QStringLiteral("Hatsune Miku"));
        QCOMPARE(page->subscribeText(), QStringLiteral("Subscribe 4.41M"));
        QVERIFY(page->showsMix());
        QVERIFY(page->showsSubscribe());
        QCOMPARE(page->viewModel()->displayedSongs().size(), 5);
        QCOMPARE(page->topSongRows().size(), 5);

        // The shelves in the page's order.
        QStringList expected;
        // Episodes come first, then the sections in their parsed order, then podcasts. The two
        // outer shelves are expected just when they have content, so an empty one must not leave a
        // bare title.
        if (!parsed.episodes.isEmpty())
            expected.append(QStringLiteral("Latest episodes"));
        for (const ArtistDetailSection &section : parsed.orderedSections)
            expected.append(section.title);
        if (!parsed.podcasts.isEmpty())
            expected.append(QStringLiteral("Podcasts"));
        const auto shelves = page->shelves();
        QStringList titles;
        for (const auto &shelf : shelves)
            titles.append(shelf.title);
        QCOMPARE(titles, expected);
        // Guards the loop below, which skips other titles: without these shelves it would check no
        // discography link and still pass.
        QVERIFY(titles.contains(QStringLiteral("Albums")));
        QVERIFY(titles.contains(QStringLiteral("Singles & EPs")));

        // "Albums" and "Singles & EPs" open the discography with the recorded
        // endpoint; the playlists shelves have no link.
        for (int i = 0; i < shelves.size(); ++i) {
            const auto &shelf = shelves[i];
            // Playlist shelves are checked for having no destination and then left, before the
            // code that would open one.
            if (shelf.card == ArtistDetailPageViewModel::Card::playlist) {
                QVERIFY2(!page->seeAllDestination(shelf), qPrintable(shelf.title));
                continue;
            }
            if (shelf.title != QLatin1String("Albums") && shelf.title != QLatin1String("Singles & EPs"))
                continue;
            const int depth = rig.path.depth();
            // Takes the shelf's position in shelves(), so the loop must not run over a filtered or
            // reordered copy.
            page->openSeeAll(i);
            QCOMPARE(rig.path.depth(), depth + 1);
            // std::get throws if another kind of destination was pushed, so a wrong link cannot
            // pass unnoticed.
            const auto seeAll = std::get<ArtistSeeAllDestination>(rig.path.values().last());
            const ShelfMoreEndpoint recordedEndpoint = parsed.moreEndpoints.value(shelf.kind);
            QCOMPARE(seeAll.endpoint, recordedEndpoint);
            QCOMPARE(seeAll.endpoint.pageType, ShelfMoreEndpoint::PageType::discography);
            ArtistDiscographyViewModel discography(seeAll, rig.h.client.get());
            // Clearing first makes last() below refer to the discography's request. The empty
            // object is enough as an answer, since the request body is what gets checked.
            rig.h.server.clearRequests();
            rig.h.respond(QStringLiteral("browse"), QByteArrayLiteral("{}"));
            rig.h.run(discography.load());
            const QJsonObject body = ClientHarness::bodyOf(rig.h.requestsTo(QStringLiteral("browse")).last());
            QCOMPARE(body[QStringLiteral("browseId")].toString(), recordedEndpoint.browseId);
            // A missing "params" key reads as an empty string, so an endpoint without params
            // matches a request that leaves them out.
            QCOMPARE(body[QStringLiteral("params")].toString(), recordedEndpoint.params.value_or(QString()));
        }

        // The full song list is asked for under the recorded browse id.
        QVERIFY(parsed.songsBrowseId);
        rig.h.server.clearRequests();
        // The empty answer has no songs in it, so the count checked below can only come from the
        // songs the page already holds.
        rig.h.respond(QStringLiteral("browse"), QByteArrayLiteral("{}"));
        const QList<Song> all = rig.h.run(page->viewModel()->getAllSongs());
        QCOMPARE(all.size(), parsed.songs.size());
        const QJsonObject body = ClientHarness::bodyOf(rig.h.requestsTo(QStringLiteral("browse")).last());
        QCOMPARE(body[QStringLiteral("browseId")].toString(), *parsed.songsBrowseId);
    }

    void smallPages_data()
    {
        QTest::addColumn<QString>("fixture");
        // Both recordings go through the same checks, which stay general: the page loads, has
        // details and has a name.
        QTest::newRow("hashtag") << "ytmusicapi-2026_07_get_artist_hashtag.json";
        QTest::newRow("two column") << "ytmusicapi-2026_07_get_artist_two_column.json";
    }
    void smallPages()
    {
        QFETCH(QString, fixture);
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, fixture);
        Rig rig;
        rig.h.respond(QStringLiteral("browse"), recorded);
        auto page = rig.page(QStringLiteral("UCsmall"));
        rig.h.run(page->viewModel()->load());
        QCOMPARE(page->loadingStateValue(), int(PageLoadState::Loaded));
        QVERIFY(page->hasDetail());
        QVERIFY(!page->artistName().isEmpty());
        // No songs: no songs section and no "See all" for it.
        if (page->viewModel()->artistDetail()->songs.isEmpty()) {
            QVERIFY(page->topSongRows().isEmpty());
            // With no songs listed, a "See all" link is allowed only if the details say there are
            // more.
            QVERIFY(!page->songsSeeAll() || page->viewModel()->artistDetail()->hasMoreSongs);
        }
    }

    // Leaving the page during its first load: the request's connection is
    // closed, the page is idle again and showing it loads again.
    void leavingDuringFirstLoad()
    {
        Rig rig;
        FixtureResponse slow = FixtureResponse::json(QByteArrayLiteral("{}"));
        // At 60 seconds the answer is far slower than the default five-second limit of
        // QTRY_COMPARE, so the load can end here only by being abandoned.
        slow.delayMs = 60000;
        rig.h.server.setResponse(ClientHarness::path(QStringLiteral("browse")), slow);
        // Set up before the page is shown, so that no closed connection is missed.
        QSignalSpy abandoned(&rig.h.server, &FixtureServer::requestAbandoned);
        auto page = rig.page(QStringLiteral("UCslow"));
        page->setShown(true);
        // The request must have reached the server before the page is hidden. Otherwise there
        // would be no connection to close.
        QTRY_COMPARE(rig.h.requestsTo(QStringLiteral("browse")).size(), 1);
        page->setShown(false);
        QTRY_COMPARE(abandoned.size(), 1);
        QCOMPARE(abandoned[0][0].toString(), ClientHarness::path(QStringLiteral("browse")));
        // Idle and not an error: leaving is no failure, and it is what lets the next showing load
        // again.
        QTRY_COMPARE(page->loadingStateValue(), int(PageLoadState::Idle));
        page->setShown(true);
        // Requests are not cleared in between, so 2 stands for the abandoned one plus the new one.
        QTRY_COMPARE(rig.h.requestsTo(QStringLiteral("browse")).size(), 2);
        // Hiding again ends the second request as well, so none is still waiting on the slow
        // answer when the page and the rig are destroyed.
        page->setShown(false);
        QTRY_COMPARE(abandoned.size(), 2);
    }
};

// The view models are driven without any window, so the event loop of a core application is enough
// for the loopback traffic.
QTEST_GUILESS_MAIN(ArtistLoopbackTest)
#include "tst_artist_loopback.moc"
