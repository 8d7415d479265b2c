// The feeds end to end: the real client against a loopback server serving a
// recorded Explore response, through the view models to the shelves' rows.

#include "SongThumbnailModel.h"
#include "feed/ExploreViewModel.h"
#include "feed/HomeViewModel.h"
#include "feed/ShelfModel.h"
#include "services/api/client/ClientHarness.h"
#include "support/LogCapture.h"
#include "LoopbackFeeds.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Keeps the order and any repeated titles, so a title's position in the result is also its
// section's row; explore() looks shelves up that way.
QStringList titlesOf(const QList<HomeSection> &sections)
{
    QStringList titles;
    for (const HomeSection &section : sections)
        titles.append(section.title);
    return titles;
}

// The match is exact and the first one wins. The result points into the caller's list and must not
// outlive it; nullptr means no such title.
const HomeSection *find(const QList<HomeSection> &sections, const QString &title)
{
    for (const HomeSection &section : sections) {
        if (section.title == title)
            return &section;
    }
    return nullptr;
}

} // namespace

class TestFeedLoopback : public QObject
{
    Q_OBJECT

private:
    // Every image a card may load points at the loopback server.
    static void checkImagesOnLoopback(FeedPageModel &model, const QUrl &base)
    {
        // Guards against an empty pass: with no shelves, or with cards that have no candidates,
        // the loops would compare nothing and the test would still succeed.
        int checked = 0;
        for (int row = 0; row < model.sectionCount(); ++row) {
            ShelfModel *shelf = model.shelves()->shelf(row);
            for (int i = 0; i < shelf->count(); ++i) {
                const QVariantList urls = shelf->data(shelf->index(i), ShelfModel::CandidatesRole).toList();
                for (const QVariant &url : urls) {
                    // A failed QCOMPARE returns from this helper, not from the test that called
                    // it, so both tests call the helper as their last step.
                    QCOMPARE(url.toUrl().host(), base.host());
                    QCOMPARE(url.toUrl().port(), base.port());
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 0);
    }

private slots:
    void explore()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        ArtworkHosts hosts;
        hosts.imageHost = h.server.baseUrl().host();
        hosts.port = h.server.baseUrl().port();
        // A static call, so the setting is not tied to one model. It goes in before the feed is
        // loaded, so that the cards' image URLs are built with this server's host and port.
        SongThumbnailModel::setHosts(hosts);
        const QByteArray body = onLoopback(recorded, h.server.baseUrl());
        h.respond(QStringLiteral("browse"), body);
        // What the client makes of it on its own.
        const HomeResponse parsed = h.run(h.client->getExplore());
        // The recording must contain the Charts section, or the check that the view model drops it
        // would prove nothing.
        QVERIFY(find(parsed.sections, QStringLiteral("Charts")));

        ExploreViewModel model(FeedServices{h.client.get(), nullptr, nullptr, nullptr});
        h.run(model.load());
        QCOMPARE(model.loadingState().kind(), LoadingState::Case::loaded);
        QStringList expected = titlesOf(parsed.sections);
        // Charts goes and the other sections keep the client's order, so a position in expected is
        // also a row of the model.
        expected.removeAll(QStringLiteral("Charts"));
        QCOMPARE(titlesOf(model.sections()), expected);

        const int trendingRow = int(expected.indexOf(QStringLiteral("Trending")));
        QVERIFY(trendingRow >= 0);
        ShelfModel *trending = model.shelves()->shelf(trendingRow);
        QVERIFY(trending->isChart());
        // A single item could not show that ranks count up: item 0 must have rank 1, item 1 rank
        // 2.
        QVERIFY(trending->count() > 1);
        for (int i = 0; i < trending->count(); ++i)
            QCOMPARE(trending->data(trending->index(i), ShelfModel::RankRole).toInt(), i + 1);

        ShelfModel *videos = model.shelves()->shelf(int(expected.indexOf(QStringLiteral("New music videos"))));
        QVERIFY(videos->count() > 0);
        for (int i = 0; i < videos->count(); ++i)
            QCOMPARE(videos->data(videos->index(i), ShelfModel::CellWidthRole).toDouble(), 284.0);

        ShelfModel *moods = model.shelves()->shelf(int(expected.indexOf(QStringLiteral("Moods & genres"))));
        QVERIFY(moods->count() > 0);
        // Mood cards have the playlist kind but must not offer its play action, so kind alone does
        // not decide whether a card can be played. The role carries the enum as an int.
        for (int i = 0; i < moods->count(); ++i) {
            QCOMPARE(moods->data(moods->index(i), ShelfModel::KindRole).toInt(), int(HomeSectionItem::Kind::playlist));
            QVERIFY(!moods->data(moods->index(i), ShelfModel::PlayActionRole).toBool());
        }
        checkImagesOnLoopback(model, h.server.baseUrl());
    }

    void homeKeepsTheGridAndPagesIn()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        ArtworkHosts hosts;
        hosts.imageHost = h.server.baseUrl().host();
        hosts.port = h.server.baseUrl().port();
        SongThumbnailModel::setHosts(hosts);
        const PagedFeed feed = withContinuation(onLoopback(recorded, h.server.baseUrl()));
        // Answers are handed out in the order they are queued: the first load takes feed.first and
        // the continuation takes feed.next.
        h.enqueue(QStringLiteral("browse"), feed.first);
        h.enqueue(QStringLiteral("browse"), feed.next);

        HomeViewModel model(FeedServices{h.client.get(), nullptr, nullptr, nullptr});
        h.run(model.load());
        QVERIFY(find(model.sections(), QStringLiteral("Charts")));
        QVERIFY(model.hasMoreSections());
        const int before = model.sectionCount();
        // The footer's controller asks for the next page.
        model.loadMoreController()->setVisible(true);
        model.loadMoreController()->loadMore();
        QTRY_COMPARE_WITH_TIMEOUT(model.sectionCount(), before + 1, 10000);
        // The further page repeats the title of the first page's last section and still gets a row
        // of its own. With 5 sections before, row 5 must carry the title of row 4.
        QCOMPARE(model.sections().last().title, model.sections()[before - 1].title);
        QVERIFY(!model.hasMoreSections());
        const auto requests = h.requestsTo(QStringLiteral("browse"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(ClientHarness::ownKeys(requests[1]).value("continuation").toString(), QStringLiteral("NEXT"));
        checkImagesOnLoopback(model, h.server.baseUrl());
    }

    // A further page the service refuses: one line asks for it, and the
    // request's own line says what failed; neither the client's operation
    // nor the page adds one.
    void homeFurtherPageFailureIsLoggedOnce()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        const PagedFeed feed = withContinuation(onLoopback(recorded, h.server.baseUrl()));
        h.enqueue(QStringLiteral("browse"), feed.first);
        h.enqueue(QStringLiteral("browse"), "{}", 404);
        HomeViewModel model(FeedServices{h.client.get(), nullptr, nullptr, nullptr});
        h.run(model.load());
        QVERIFY(model.hasMoreSections());
        // Capturing starts after the first load, so the lines of that load cannot be counted here.
        LogCapture log;
        model.loadMoreController()->setVisible(true);
        model.loadMoreController()->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(model.nextPageFailure()->failed(), 10000);
        const QStringList asked = log.matching(QStringLiteral("continuation"), QtInfoMsg);
        const QStringList failed = log.failures();
        // Comparing whole lists checks the count as well as the text: a second matching line fails
        // the test.
        QCOMPARE(asked, QStringList{QStringLiteral("Fetching home continuation")});
        QCOMPARE(failed, QStringList{QStringLiteral("API error: HTTP 404 for browse continuation")});
    }

    // A further page that failed leaves the feed able to go on: it still
    // has more, and Try Again asks for the same page, which then arrives.
    void homeFailedFurtherPageLoadsAgain()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(recorded, QStringLiteral("ytmusicapi-2025_11_get_explore.json"));
        ClientHarness h;
        const PagedFeed feed = withContinuation(onLoopback(recorded, h.server.baseUrl()));
        h.enqueue(QStringLiteral("browse"), feed.first);
        h.enqueue(QStringLiteral("browse"), "{}", 404);
        h.enqueue(QStringLiteral("browse"), feed.next);
        HomeViewModel model(FeedServices{h.client.get(), nullptr, nullptr, nullptr});
        h.run(model.load());
        const int before = model.sectionCount();
        model.loadMoreController()->setVisible(true);
        model.loadMoreController()->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(model.nextPageFailure()->failed(), 10000);
        // Waited for separately, so the test does not depend on whether the failure shows before
        // or after the loading flag falls.
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoadingMoreSections(), 10000);
        QVERIFY(model.hasMoreSections());
        // The client has to keep its continuation too; if the refusal used it up, the retry would
        // have nothing to ask with.
        QVERIFY(h.client->hasMoreHomeSections());
        model.nextPageFailure()->retry();
        QTRY_COMPARE_WITH_TIMEOUT(model.sectionCount(), before + 1, 10000);
        QVERIFY(!model.nextPageFailure()->failed());
        QVERIFY(!model.hasMoreSections());
        const auto requests = h.requestsTo(QStringLiteral("browse"));
        QCOMPARE(requests.size(), 3);
        // The retry is the third request and carries the same token, so the refused page is asked
        // for again and not skipped.
        QCOMPARE(ClientHarness::ownKeys(requests[2]).value("continuation").toString(), QStringLiteral("NEXT"));
    }
};

// The models and the network need an event loop but no window, so a QCoreApplication is enough.
// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFeedLoopback)
#include "tst_feed_loopback.moc"
