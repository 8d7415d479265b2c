// Moods & Genres, the podcasts availability and a show's episodes end to
// end: the real client against a loopback server, through the view models.

#include "LoopbackFeeds.h"
#include "browse/HistoryViewModel.h"
#include "feed/BrowseFeedViewModel.h"
#include "feed/ShelfModel.h"
#include "podcasts/AllEpisodesController.h"
#include "podcasts/PodcastShowController.h"
#include "podcasts/PodcastsViewModel.h"
#include "services/api/client/ClientHarness.h"
#include "services/podcasts/PodcastsAvailabilityService.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

class TestBrowseLoopback : public QObject
{
    Q_OBJECT

private slots:
    // The recorded explore page served as the Moods & Genres feed, and a
    // further page through the footer.
    void moodsAndGenresPagesIn()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        const PagedFeed feed = withContinuation(onLoopback(recorded, h.server.baseUrl()));
        h.enqueue(QStringLiteral("browse"), feed.first);
        h.enqueue(QStringLiteral("browse"), feed.next);

        MoodsAndGenresViewModel model(FeedServices{h.client.get(), nullptr, nullptr, nullptr});
        h.run(model.load());
        QCOMPARE(model.loadingState().kind(), LoadingState::Case::loaded);
        QVERIFY(model.sectionCount() > 1);
        QVERIFY(model.hasMoreSections());
        const auto first = h.requestsTo(QStringLiteral("browse"));
        QCOMPARE(first.size(), 1);
        QCOMPARE(ClientHarness::ownKeys(first[0]).value("browseId").toString(),
                 QStringLiteral("FEmusic_moods_and_genres"));
        // No shelf is numbered here, chart or not.
        for (int row = 0; row < model.sectionCount(); ++row)
            QVERIFY(!model.shelves()->shelf(row)->isChart());

        const int before = model.sectionCount();
        model.loadMoreController()->setVisible(true);
        model.loadMoreController()->loadMore();
        QTRY_COMPARE_WITH_TIMEOUT(model.sectionCount(), before + 1, 10000);
        QCOMPARE(model.sections().last().title, model.sections()[before - 1].title);
        QVERIFY(!model.hasMoreSections());
        const auto requests = h.requestsTo(QStringLiteral("browse"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(ClientHarness::ownKeys(requests[1]).value("continuation").toString(), QStringLiteral("NEXT"));
    }

    // History's refresh through the real parser: the same first page keeps
    // the appended one; another first page replaces the list.
    void historyKeepsOrReplaces()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        h.signIn();
        const PagedFeed feed = withContinuation(onLoopback(recorded, h.server.baseUrl()));
        // Another first page: the recording without its first shelf.
        QJsonObject other = QJsonDocument::fromJson(feed.first).object();
        QJsonObject contents = other["contents"].toObject();
        QJsonObject tab = contents["singleColumnBrowseResultsRenderer"].toObject();
        QJsonArray tabs = tab["tabs"].toArray();
        QJsonObject tab0 = tabs[0].toObject();
        QJsonObject renderer = tab0["tabRenderer"].toObject();
        QJsonObject list = renderer["content"].toObject()["sectionListRenderer"].toObject();
        QJsonArray shelves = list["contents"].toArray();
        shelves.removeFirst();
        list["contents"] = shelves;
        renderer["content"] = QJsonObject{{"sectionListRenderer", list}};
        tab0["tabRenderer"] = renderer;
        tabs[0] = tab0;
        tab["tabs"] = tabs;
        contents["singleColumnBrowseResultsRenderer"] = tab;
        other["contents"] = contents;
        for (const QByteArray &body : {feed.first, feed.next, feed.first, QJsonDocument(other).toJson()})
            h.enqueue(QStringLiteral("browse"), body);

        HistoryViewModel model(HistoryServices{h.client.get(), nullptr, &h.clock, {}, {}});
        h.run(model.load());
        QCOMPARE(model.loadingState().kind(), LoadingState::Case::loaded);
        const qsizetype firstPage = model.sections().size();
        QVERIFY(firstPage > 1);
        QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).value(0)).value("browseId").toString(),
                 QStringLiteral("FEmusic_history"));
        h.run(model.loadMore());
        QCOMPARE(model.sections().size(), firstPage + 1);
        // The same first page: the appended shelf stays.
        QCOMPARE(h.run(model.refresh()), false);
        QCOMPARE(model.sections().size(), firstPage + 1);
        QCOMPARE(model.pendingContinuationSkips(), 1);
        // Another first page replaces everything.
        QCOMPARE(h.run(model.refresh()), true);
        QCOMPARE(model.sections().size(), firstPage - 1);
        QCOMPARE(model.continuationsLoaded(), 0);
    }

    // A 404 from the podcasts feed: the probe says unavailable, and the page
    // is loaded and empty.
    void podcasts404()
    {
        ClientHarness h;
        h.respond(QStringLiteral("browse"), QByteArrayLiteral(R"({"error":{"code":404}})"), 404);
        PodcastsAvailabilityService service;
        const PodcastsAvailabilityService::Availability probed = h.run(service.probe(std::nullopt, *h.client));
        QCOMPARE(probed, PodcastsAvailabilityService::Availability::unavailable);
        QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).value(0)).value("browseId").toString(),
                 QStringLiteral("FEmusic_podcasts"));

        PodcastsViewModel model(h.client.get(), nullptr);
        h.run(model.load());
        QCOMPARE(model.loadingState().kind(), LoadingState::Case::loaded);
        QCOMPARE(model.sectionCount(), 0);
        QVERIFY(!model.hasMoreSections());
    }

    // A further page of a show's episodes the service refuses: one line asks
    // for it, and the request's own line says what failed; the page adds none.
    void episodesFurtherPageFailureIsLoggedOnce()
    {
        ClientHarness h;
        h.enqueue(QStringLiteral("browse"), "{}", 404);
        PodcastShow show;
        show.id = QStringLiteral("MPSPPLx");
        PodcastPageServices services;
        services.client = h.client.get();
        AllEpisodesController page(AllEpisodesDestination{show, {}, QStringLiteral("NEXT")}, services);
        LogCapture log;
        page.setLoadingRowShown(true);
        QTRY_VERIFY_WITH_TIMEOUT(page.nextPageFailure()->failed(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoadingMore(), 10000);
        QCOMPARE(ClientHarness::ownKeys(h.requestsTo(QStringLiteral("browse")).value(0)).value("continuation").toString(),
                 QStringLiteral("NEXT"));
        const QStringList asked = log.matching(QStringLiteral("continuation"), QtInfoMsg);
        const QStringList failed = log.failures();
        QCOMPARE(asked, QStringList{QStringLiteral("Fetching more podcast episodes via continuation")});
        QCOMPARE(failed, QStringList{QStringLiteral("API error: HTTP 404 for browse continuation")});
    }

    // A show's first page the service refuses: the request's own line is the
    // one line that says so; the page's is debug.
    void showFirstPageFailureIsLoggedOnce()
    {
        ClientHarness h;
        h.respond(QStringLiteral("browse"), "{}", 404);
        PodcastShow show;
        show.id = QStringLiteral("MPSPPLx");
        PodcastPageServices services;
        services.client = h.client.get();
        PodcastShowController page(show, services);
        LogCapture log;
        h.run(page.loadShow());
        QCOMPARE(page.loadingState().kind(), LoadingState::Case::error);
        QCOMPARE(log.failures(), QStringList{QStringLiteral("API error: HTTP 404 for browse of a podcast")});
    }
};

QTEST_GUILESS_MAIN(TestBrowseLoopback)
#include "tst_browse_loopback.moc"
