// The search end to end: the real client against a loopback server serving
// recorded search responses, through the view model to the page's list, its
// filter chips and its load-more row.

#include "CachedAsyncImage.h"
#include "search/SearchViewModel.h"
#include "services/api/client/ClientHarness.h"
#include "services/images/FakeImageSource.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Both QML modules are static plugins; without these imports the engine could not resolve "import
// Tamro" in showPage().
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)
Q_IMPORT_QML_PLUGIN(TamroPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

// The handlers compare a request's "params" field with these two strings to tell the songs and
// albums searches from the rest.
const QString songsParams = QStringLiteral("EgWKAQIIAWoMEA4QChADEAQQCRAF");
const QString albumsParams = QStringLiteral("EgWKAQIYAWoMEA4QChADEAQQCRAF");

// A search that found nothing, as the service frames it.
const QByteArray emptySearch = R"({"contents":{"tabbedSearchResultsRenderer":{"tabs":[{"tabRenderer":{"content":
    {"sectionListRenderer":{"contents":[]}}}}]}}})";

QByteArray recording(const QString &name)
{
    return realFixture(QStringLiteral("newpipe-search-youtubemusicsearchextractor-%1.json").arg(name)).value_or(QByteArray());
}

// The recording with its image hosts moved onto the loopback server.
QByteArray onLoopback(QByteArray body, const QUrl &base)
{
    // RemovePath leaves scheme, host and port, so each rewritten address keeps its own path and
    // query on the new origin. `body` is a copy; the tests still read the token from the untouched
    // recording.
    const QByteArray origin = base.toString(QUrl::RemovePath).toUtf8();
    for (const char *host : {"https://lh3.googleusercontent.com", "https://yt3.googleusercontent.com",
                             "https://i.ytimg.com", "https://yt3.ggpht.com", "https://music.youtube.com"})
        body.replace(host, origin);
    return body;
}

// The first "nextContinuationData" token anywhere in the document.
QString continuationIn(const QJsonValue &value)
{
    // Goes depth first and stops at the first hit. An empty string means nothing found, both to
    // the caller and to the recursion, which then tries the next child. QJsonObject hands out its
    // members in key order.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.contains(QStringLiteral("nextContinuationData")))
            return object[QStringLiteral("nextContinuationData")].toObject()[QStringLiteral("continuation")].toString();
        for (const QJsonValue &child : object) {
            if (QString token = continuationIn(child); !token.isEmpty())
                return token;
        }
    } else if (value.isArray()) {
        for (const QJsonValue &child : value.toArray()) {
            if (QString token = continuationIn(child); !token.isEmpty())
                return token;
        }
    }
    return {};
}

QString tokenOf(const QByteArray &body)
{
    // A body that is not JSON parses to an empty object and gives an empty token, which the
    // callers check for.
    return continuationIn(QJsonDocument::fromJson(body).object());
}

// What the list shows: the titles of its model's rows.
QStringList listedTitles(QQuickItem *list)
{
    // A property that holds no item model casts to null and gives an empty list, so the caller's
    // comparison fails with a readable difference.
    auto *model = qvariant_cast<QAbstractItemModel *>(list->property("model"));
    QStringList titles;
    if (!model)
        return titles;
    // Looked up by name, so the helper depends on no role number of the model.
    const int titleRole = model->roleNames().key("title");
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->data(model->index(row, 0), titleRole).toString());
    return titles;
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Walks the visual tree through childItems() and not the QObject children, so it finds items
    // by where they are shown; the first match in depth-first order wins.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestSearchLoopback : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    FakeImageSource m_images;

    // Lets the cancelled requests of a model that went end before the
    // client and its cache go.
    struct Drain
    {
        ~Drain() { QTest::qWait(200); }
    };

    // Takes the page down before the model it shows goes.
    struct PageDown
    {
        // A reference to the fixture's window. cleanup() runs after the test's locals are gone,
        // which is too late for a page bound to a local model; its own reset() then finds the
        // pointer already null.
        std::unique_ptr<QQuickWindow> &window;
        ~PageDown() { window.reset(); }
    };

    QQuickItem *showPage(SearchViewModel &model)
    {
        QQmlComponent component(&m_engine);
        component.setData("import Tamro\nSearchPage { width: 800; height: 700 }", QUrl());
        // The model goes in as an initial property, so the page has it while its bindings are
        // first evaluated.
        auto *page = qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}));
        if (!page)
            qWarning() << component.errorString();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(800, 700);
        // Two parents for two jobs: the visual parent puts the page in the scene, and the QObject
        // parent makes the window own it, so resetting m_window deletes both.
        page->setParentItem(m_window->contentItem());
        page->setParent(m_window.get());
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning() << "The window was not exposed";
        return page;
    }

    // Every image the rows asked for, from the loopback server only.
    void checkImagesOnLoopback(const QUrl &base)
    {
        // An empty record would let the loop pass without a check. An image address that
        // onLoopback() does not rewrite shows up here as a wrong host or port.
        QVERIFY(!m_images.loads.isEmpty());
        for (auto it = m_images.loads.cbegin(); it != m_images.loads.cend(); ++it) {
            QCOMPARE(it.key().host(), base.host());
            QCOMPARE(it.key().port(), base.port());
        }
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The page's images go to the fake, whose `loads` record is what checkImagesOnLoopback()
        // reads.
        CachedAsyncImage::setImageSource(&m_images);
    }

    void cleanup()
    {
        m_window.reset();
        m_images.loads.clear();
    }

    void mixedFallsBackToSongsThenSongsPage()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(songs0, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicsongs-0.json"));
        ClientHarness h;
        const QByteArray first = onLoopback(songs0, h.server.baseUrl());
        const QByteArray second = onLoopback(recording(QStringLiteral("musicsongs-1")), h.server.baseUrl());
        const QString token = tokenOf(songs0);
        QVERIFY(!token.isEmpty());
        // Four answers: the known token gets the second page, another token a 404, the songs
        // search the first page, and the rest an empty result. So the mixed search finds nothing
        // and, of the nine categories, songs alone has rows.
        h.server.setHandler(ClientHarness::path(QStringLiteral("search")), [&](const RecordedRequest &request) {
            const QJsonObject body = ClientHarness::bodyOf(request);
            if (body.contains(QStringLiteral("continuation"))) {
                return body[QStringLiteral("continuation")].toString() == token ? FixtureResponse::json(second)
                                                                                 : FixtureResponse::json("{}", 404);
            }
            if (body[QStringLiteral("params")].toString() == songsParams)
                return FixtureResponse::json(first);
            return FixtureResponse::json(emptySearch);
        });
        // Asked straight from the client to learn the 20 titles to expect. The call leaves a
        // request on the server's list and an answer in the cache, and both are cleared before the
        // page runs.
        const SearchResponse expected = h.run(h.client->searchSongsWithPagination(QStringLiteral("mocromaniac")));
        QCOMPARE(expected.items.size(), 20);
        h.server.clearRequests();
        // The page's own requests reach the server.
        h.cache.invalidateAll();

        // Locals are destroyed in reverse: `down` drops the page, then the model goes, then
        // `drain` runs the event loop for 200 ms, and the harness with its client goes last.
        // Moving one of these declarations changes that order.
        const Drain drain;
        SearchViewModel model(SearchServices{h.client.get(), nullptr, nullptr, nullptr, {}, &h.clock});
        const PageDown down{m_window};
        QQuickItem *page = showPage(model);
        QQuickItem *list = findItem(page, QStringLiteral("searchView.results"));
        QVERIFY(list);
        model.setQuery(QStringLiteral("mocromaniac"));
        model.searchImmediately();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);
        // The mixed search and the nine categories.
        QCOMPARE(h.requestsTo(QStringLiteral("search")).size(), 10);
        QStringList titles;
        for (const SearchResultItem &item : expected.items)
            titles.append(item.title());
        QCOMPARE(listedTitles(list), titles);
        QQuickItem *footer = qvariant_cast<QQuickItem *>(list->property("footerItem"));
        // The recorded songs answer offers a token, yet under All there is no load-more row.
        QVERIFY(footer && !footer->isVisible());

        // The Songs chip: the same songs, now with the row that pages on.
        QQuickItem *songsChip = findItem(page, QStringLiteral("searchView.filter.1"));
        QVERIFY(songsChip && songsChip->isVisible());
        model.setSelectedFilter(SearchViewModel::Songs);
        QTRY_VERIFY_WITH_TIMEOUT(model.loadingState().kind() == LoadingState::Case::loaded, 10000);
        QTRY_VERIFY(footer->isVisible());
        QCOMPARE(listedTitles(list).size(), 20);
        // Scrolling to the end brings the footer into view, and that asks for the next page: 20
        // rows become 40.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE_WITH_TIMEOUT(listedTitles(list).size(), 40, 10000);
        // Counts the requests that carried the token; one means the footer asked for its page a
        // single time.
        int withToken = 0;
        for (const RecordedRequest &request : h.requestsTo(QStringLiteral("search")))
            withToken += ClientHarness::bodyOf(request)[QStringLiteral("continuation")].toString() == token ? 1 : 0;
        QCOMPARE(withToken, 1);
        checkImagesOnLoopback(h.server.baseUrl());
    }

    void albumsPageOn()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(albums1, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicalbums-1.json"));
        ClientHarness h;
        const QByteArray first = onLoopback(albums1, h.server.baseUrl());
        const QByteArray second = onLoopback(recording(QStringLiteral("musicalbums-2")), h.server.baseUrl());
        const QString token = tokenOf(albums1);
        QVERIFY(!token.isEmpty());
        h.server.setHandler(ClientHarness::path(QStringLiteral("search")), [&](const RecordedRequest &request) {
            const QJsonObject body = ClientHarness::bodyOf(request);
            if (body.contains(QStringLiteral("continuation"))) {
                return body[QStringLiteral("continuation")].toString() == token ? FixtureResponse::json(second)
                                                                                 : FixtureResponse::json("{}", 404);
            }
            if (body[QStringLiteral("params")].toString() == albumsParams
                && body[QStringLiteral("query")].toString() == QLatin1String("axwell"))
                return FixtureResponse::json(first);
            return FixtureResponse::json(emptySearch);
        });
        const SearchResponse firstPage = h.run(h.client->searchAlbums(QStringLiteral("axwell")));
        const SearchResponse nextPage = h.run(h.client->getSearchContinuation(token));
        QVERIFY(!firstPage.items.isEmpty());
        QVERIFY(!nextPage.items.isEmpty());
        h.server.clearRequests();
        h.cache.invalidateAll();

        const Drain drain;
        SearchViewModel model(SearchServices{h.client.get(), nullptr, nullptr, nullptr, {}, &h.clock});
        // Chosen while the query is still empty, so it sends nothing by itself.
        model.setSelectedFilter(SearchViewModel::Albums);
        const PageDown down{m_window};
        QQuickItem *page = showPage(model);
        QQuickItem *list = findItem(page, QStringLiteral("searchView.results"));
        model.setQuery(QStringLiteral("axwell"));
        model.searchImmediately();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 10000);
        QStringList titles;
        for (const SearchResultItem &item : firstPage.items)
            titles.append(item.title());
        // Compares the leading rows only: the next page may have arrived already if the footer was
        // in view from the start.
        QCOMPARE(listedTitles(list).mid(0, titles.size()), titles);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        // The expected rows are the first page's titles, then what the merge adds after them.
        // mergeSearchResponses() leaves out repeats, so a row that both pages hold is expected
        // once.
        const QStringList merged = titles + [&] {
            QStringList more;
            for (const SearchResultItem &item : SearchViewModel::mergeSearchResponses({firstPage, nextPage}).items.mid(
                     firstPage.items.size()))
                more.append(item.title());
            return more;
        }();
        QTRY_COMPARE_WITH_TIMEOUT(listedTitles(list), merged, 10000);
        checkImagesOnLoopback(h.server.baseUrl());
    }

    // A further page the service refuses: one line asks for it, and the
    // request's own line says what failed; the page adds none.
    void aFailedFurtherPageIsLoggedOnce()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(songs0, QStringLiteral("newpipe-search-youtubemusicsearchextractor-musicsongs-0.json"));
        ClientHarness h;
        h.server.setHandler(ClientHarness::path(QStringLiteral("search")), [&](const RecordedRequest &request) {
            if (ClientHarness::bodyOf(request).contains(QStringLiteral("continuation")))
                return FixtureResponse::json("{}", 404);
            return FixtureResponse::json(songs0);
        });
        const Drain drain;
        SearchViewModel model(SearchServices{h.client.get(), nullptr, nullptr, nullptr, {}, &h.clock});
        model.setSelectedFilter(SearchViewModel::Songs);
        model.setQuery(QStringLiteral("mocromaniac"));
        model.searchImmediately();
        QTRY_VERIFY_WITH_TIMEOUT(model.loadingState().kind() == LoadingState::Case::loaded
                                     && model.results().continuationToken,
                                 10000);
        // Starts after the first page has loaded, so the lines of that search are not counted.
        LogCapture log;
        model.requestLoadMore();
        QTRY_VERIFY_WITH_TIMEOUT(model.nextPageFailure()->failed(), 10000);
        // The failure is kept apart in nextPageFailure(); the state goes back to loaded and the
        // list stays.
        QCOMPARE(model.loadingState().kind(), LoadingState::Case::loaded);
        // Looks for both wordings, so an extra "Loading more" line from the page would show up
        // beside the client's own.
        const QStringList asked = log.matching(QStringLiteral("continuation"), QtInfoMsg)
                                  + log.matching(QStringLiteral("Loading more"), QtInfoMsg);
        const QStringList failed = log.failures();
        QCOMPARE(asked, QStringList{QStringLiteral("Fetching search continuation")});
        QCOMPARE(failed, QStringList{QStringLiteral("API error: HTTP 404 for search continuation")});
    }

    // A first page the service refuses or cuts short: the request's own line
    // is the one line that says so; the page's is debug.
    void aFailedFirstPageIsLoggedOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("404") << QByteArray("{}") << 404 << "API error: HTTP 404 for search";
        // The status says success here; the answer fails when its cut-off JSON is parsed.
        QTest::newRow("cut short") << QByteArray(R"({"contents":{)") << 200
                                   << "Unreadable answer (Response is not valid JSON) for search";
    }
    void aFailedFirstPageIsLoggedOnce()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, line);
        ClientHarness h;
        h.respond(QStringLiteral("search"), body, status);
        const Drain drain;
        SearchViewModel model(SearchServices{h.client.get(), nullptr, nullptr, nullptr, {}, &h.clock});
        // One category, so a failure does not set off the nine-category fallback and one request
        // is the whole search.
        model.setSelectedFilter(SearchViewModel::Songs);
        LogCapture log;
        model.setQuery(QStringLiteral("mocromaniac"));
        model.searchImmediately();
        QTRY_VERIFY_WITH_TIMEOUT(model.loadingState().kind() == LoadingState::Case::error, 10000);
        // One request: neither failure is retried.
        QCOMPARE(h.server.requestCount(), 1);
        QCOMPARE(log.failures(), QStringList{line});
    }
};

QTEST_MAIN(TestSearchLoopback)
#include "tst_search_loopback.moc"
