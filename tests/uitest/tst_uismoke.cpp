// The smoke run: the real app started as a user starts it in UI-test mode
// ("-UITestMode -SkipAuth", the mock clients), driven in this process over
// its pages, each step grabbed and checked (the window's size, drawn, changed
// since the step before, every text read drawn). One row per process:
// tests/uitest/smoke.sh runs each under its own session bus and Xvfb and
// fails it on a QML error in its output.

#include "support/FixtureServer.h"
#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/auth/AuthService.h"
#include "services/player/PlayerService.h"
#include "AppViewModel.h"
#include "MainWindowController.h"
#include "NavigationPath.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtWebEngineQuick>

#include <algorithm>
#include <cstring>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

// A failed check names its row and step.
#define STEP_VERIFY(condition, step)                                                                                   \
    QVERIFY2(condition, qPrintable(QStringLiteral("row %1, step %2: %3")                                               \
                                       .arg(QLatin1String(QTest::currentTestFunction()), QStringLiteral(step),       \
                                            QStringLiteral(#condition))))

namespace {

const char kCurrentTrack[] =
    R"({"id":"song-0","title":"Test Song 1","videoId":"video-0","artist":"Artist 1","duration":180})";

const QStringList kShelves{QStringLiteral("Quick picks"), QStringLiteral("Listen again"),
                           QStringLiteral("Recommended")};

// The visible text item under `root` that shows exactly `text`, topmost first.
QQuickItem *textItem(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    if (root) {
        UiDriver::collect(root, [&](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString() == text && item->width() > 0;
        }, found);
    }
    if (found.isEmpty())
        return nullptr;
    return *std::min_element(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({}).y() < b->mapToScene({}).y();
    });
}

// The shelf titles of a feed, top to bottom.
QStringList shelfTitles(QQuickItem *feed)
{
    QList<QQuickItem *> shelves;
    UiDriver::collect(feed, [](QQuickItem *item) { return item->property("shelf").isValid() && item->property("title").isValid(); },
            shelves);
    std::sort(shelves.begin(), shelves.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QStringList titles;
    for (QQuickItem *shelf : shelves)
        titles.append(shelf->property("title").toString());
    return titles;
}

// The "title" role of every row of the list's model.
QStringList listedTitles(QQuickItem *list)
{
    auto *model = qvariant_cast<QAbstractItemModel *>(list->property("model"));
    QStringList titles;
    if (!model)
        return titles;
    const int titleRole = model->roleNames().key("title");
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->data(model->index(row, 0), titleRole).toString());
    return titles;
}

// Start-up has settled: the account is known and its boundary has reloaded
// the music pages (the mock's Liked Music marks its songs liked again).
bool settled(UiDriver &ui)
{
    Song first;
    first.videoId = QStringLiteral("video-0");
    return ui.waitUntil([&] {
        return ui.text(QStringLiteral("sidebarProfile.title")) == QLatin1String("Test User")
            && ui.app().likeStatusManager().isLiked(first);
    }, 30000);
}

// Video mode's Search, "mock" typed into its field and Return: the results list.
QQuickItem *searchVideos(UiDriver &ui)
{
    if (!ui.click(QStringLiteral("sidebar.sourceToggle.video")) || !ui.click(QStringLiteral("youtubeSidebar.Search")))
        return nullptr;
    QQuickItem *field = ui.find(QStringLiteral("youtubeContent.searchField"));
    if (!field || !ui.click(field, QStringLiteral("search-field")))
        return nullptr;
    ui.type(QStringLiteral("mock"));
    if (field->property("text").toString() != QLatin1String("mock"))
        return nullptr;
    QTest::keyClick(ui.window(), Qt::Key_Return);
    return ui.find(QStringLiteral("youtubeContent.searchResults"));
}

// The watch page of "Mock Video One", opened from its search result, the
// stack's push transition over.
bool openMockVideoOne(UiDriver &ui)
{
    QQuickItem *results = searchVideos(ui);
    if (!results || !ui.find(QStringLiteral("youtubeSearch.row.mock-video-1")))
        return false;
    if (!ui.click(QStringLiteral("youtubeSearch.row.mock-video-1")))
        return false;
    return ui.find(QStringLiteral("youtubeContent.watchPage"))
        && ui.waitUntil([&] { return !ui.property(QStringLiteral("youtubeContent.stack"), "busy").toBool(); })
        && ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeContent.watchTitle")) == "Mock Video One"; });
}

// Every visible text under `item`, depth first.
void collectTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible())
        return;
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
        out << text;
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

QString textsUnder(QQuickItem *item)
{
    QStringList out;
    collectTexts(item, out);
    return out.join(u'\n');
}

// The first visible item under `root` whose text holds `text`.
QQuickItem *itemContaining(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    if (root) {
        UiDriver::collect(root, [&](QQuickItem *item) {
            return item->property("text").toString().contains(text) && item->width() > 0;
        }, found);
    }
    return found.isEmpty() ? nullptr : found.constFirst();
}

// Whether the pixels under the item's rectangle differ between two grabs.
bool regionChanged(const QImage &before, const QImage &after, QQuickItem *item)
{
    const qreal ratio = item->window()->devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect pixels = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect() & after.rect();
    return !pixels.isEmpty() && before.size() == after.size() && before.copy(pixels) != after.copy(pixels);
}

// Whether the item lies under the player bar that floats over the page's foot.
bool underBar(QQuickItem *item, QQuickItem *bar)
{
    return item && bar
        && item->mapRectToScene(item->boundingRect()).intersects(bar->mapRectToScene(bar->boundingRect()));
}

// Scrolls the flickable just far enough that the item clears the bar.
void revealAboveBar(QQuickItem *flickable, QQuickItem *item, QQuickItem *bar)
{
    const qreal overlap = item->mapRectToScene(item->boundingRect()).bottom()
        - bar->mapRectToScene(bar->boundingRect()).top() + 16;
    if (overlap > 0)
        flickable->setProperty("contentY", flickable->property("contentY").toDouble() + overlap);
}

QString faults(const UiDriver &ui)
{
    return QStringLiteral("row %1: ").arg(QLatin1String(QTest::currentTestFunction()))
        + ui.shotFaults().join(QStringLiteral("; "));
}

UiDriver::Options rowOptions(QHash<QString, QString> environment = {})
{
    UiDriver::Options options;
    options.environment = std::move(environment);
    options.name = QLatin1String(QTest::currentTestFunction());
    options.modeFromArguments = true;
    options.checkShots = true;
    return options;
}

// The web engine's log lines that name its resolver rules (it prints its
// start switches), kept as they pass on to the usual handler. The UI driver
// fails a row on any line of the QML engine.
QStringList g_resolverLines;
QtMessageHandler g_previousHandler = nullptr;

void recordLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("host-resolver-rules")))
        g_resolverLines.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Whether a page loaded in the web engine reaches `server` at `url`: the
// load's end, and the server's log of that path.
FixtureResponse loopbackPage()
{
    FixtureResponse response;
    response.body = "<html><body>loopback</body></html>";
    response.headers = {{"Content-Type", "text/html"}};
    return response;
}

struct WebLoad
{
    bool finished = false;
    bool ok = false;
    bool reached = false;
};

WebLoad loadInEngine(UiDriver &ui, QWebEngineProfile &profile, const FixtureServer &server, const QUrl &url)
{
    QWebEnginePage page(&profile);
    WebLoad load;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&load](bool ok) {
        load.finished = true;
        load.ok = ok;
    });
    page.load(url);
    ui.waitUntil([&] { return load.finished; }, 20000);
    load.reached = !server.requestsTo(url.path()).isEmpty();
    return load;
}

} // namespace

class UiSmokeTest : public QObject
{
    Q_OBJECT

private slots:
    // Over the test's own handler, which the engine's start log reaches.
    void initTestCase() { g_previousHandler = qInstallMessageHandler(recordLines); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    // Home on the built-in fixtures: its three shelves and the first song.
    void musicHome()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        // Home is found once settled: the account's boundary rebuilds the
        // music pages, and the first Home goes with it.
        STEP_VERIFY(settled(ui), "home");
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        STEP_VERIFY(home, "home");
        STEP_VERIFY(ui.waitUntil([&] { return shelfTitles(home).mid(0, 3) == kShelves; }), "home");
        STEP_VERIFY(ui.waitUntil([&] { return textItem(home, QStringLiteral("Test Song 1")); }), "home");
        ui.idle(300);
        ui.grabIfChanged(QStringLiteral("home"));
        for (const QString &text : kShelves + QStringList{QStringLiteral("Test Song 1")})
            QCOMPARE(ui.shownText(textItem(home, text)), text);
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // "test" typed into the search field, then Return: the default results.
    void musicSearch()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(ui.click(QStringLiteral("sidebar.search")), "click-sidebar.search");
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        STEP_VERIFY(field, "click-sidebar.search");
        STEP_VERIFY(ui.waitUntil([&] { return field->hasFocus(); }), "click-sidebar.search");
        ui.type(QStringLiteral("test"));
        STEP_VERIFY(field->property("text").toString() == QLatin1String("test"), "type");

        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *list = ui.find(QStringLiteral("searchView.results"));
        STEP_VERIFY(list, "results");
        STEP_VERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")), "results");
        const QStringList expected{QStringLiteral("Test Song 1"), QStringLiteral("Search Video"),
                                   QStringLiteral("Search Podcast")};
        STEP_VERIFY(ui.waitUntil([&] {
            const QStringList listed = listedTitles(list);
            return std::all_of(expected.begin(), expected.end(), [&](const QString &t) { return listed.contains(t); });
        }), "results");
        ui.idle(300);
        ui.grabIfChanged(QStringLiteral("results"));
        // Each title on screen, the list scrolled to it (clear of the player
        // bar that floats over the list's foot) when it is further down.
        for (const QString &title : expected) {
            if (!textItem(list, title)) {
                const int index = int(listedTitles(list).indexOf(title));
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* Center */));
                STEP_VERIFY(ui.waitUntil([&] { return textItem(list, title); }), "scrolled");
                ui.idle(300);
                ui.grab(QStringLiteral("scrolled"));
            }
            QCOMPARE(ui.shownText(textItem(list, title)), title);
        }
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // An empty home fixture leaves Home empty; Charts keeps its built-in sections.
    void musicEmptyHomeAndCharts()
    {
        UiDriver ui(rowOptions({{QStringLiteral("MOCK_HOME_SECTIONS"), QStringLiteral("[]")}}));
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "empty-home");
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        STEP_VERIFY(home, "empty-home");
        STEP_VERIFY(ui.waitGone(QStringLiteral("homeSkeleton")), "empty-home");
        STEP_VERIFY(ui.waitGone(QStringLiteral("errorView"), 0), "empty-home");
        ui.idle(300);
        STEP_VERIFY(shelfTitles(home).isEmpty(), "empty-home");
        STEP_VERIFY(!textItem(home, QStringLiteral("Test Song 1")), "empty-home");
        ui.grab(QStringLiteral("empty-home"));

        STEP_VERIFY(ui.click(QStringLiteral("sidebar.charts")), "click-sidebar.charts");
        QQuickItem *charts = ui.find(QStringLiteral("chartsView.scrollView"));
        STEP_VERIFY(charts, "charts");
        STEP_VERIFY(ui.waitUntil([&] { return shelfTitles(charts).mid(0, 3) == kShelves; }), "charts");
        STEP_VERIFY(ui.waitUntil([&] { return textItem(charts, QStringLiteral("Test Song 1")); }), "charts");
        ui.idle(300);
        ui.grabIfChanged(QStringLiteral("charts"));
        for (const QString &text : kShelves + QStringList{QStringLiteral("Test Song 1")})
            QCOMPARE(ui.shownText(textItem(charts, text)), text);
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // Video mode's search: "mock" lists the channel, the video and the
    // playlist; Channels leaves the channel alone; its page reads its handle
    // and subscribers over three cards.
    void videoSearch()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        QQuickItem *results = searchVideos(ui);
        STEP_VERIFY(results, "results");
        const QStringList expected{QStringLiteral("Mock Channel"), QStringLiteral("Mock Video One"),
                                   QStringLiteral("Mock Playlist")};
        STEP_VERIFY(ui.waitUntil([&] {
            return std::all_of(expected.begin(), expected.end(), [&](const QString &t) { return textItem(results, t); });
        }), "results");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("results"));
        // Each title clear of the player bar that floats over the list's
        // foot, the list scrolled to its end for those under it.
        QQuickItem *bar = ui.find(QStringLiteral("youtubePlayerBar"));
        STEP_VERIFY(bar, "results");
        for (const QString &title : expected) {
            QQuickItem *item = textItem(results, title);
            if (underBar(item, bar)) {
                QMetaObject::invokeMethod(results, "positionViewAtEnd");
                STEP_VERIFY(ui.waitUntil([&] { return (item = textItem(results, title)) && !underBar(item, bar); }),
                            "scrolled");
                ui.idle(300);
                ui.grabIfChanged(QStringLiteral("scrolled"));
            }
            QCOMPARE(ui.shownText(item), title);
        }

        STEP_VERIFY(ui.click(QStringLiteral("searchFilter.segment.2")), "click-channels");
        STEP_VERIFY(ui.waitUntil([&] {
            return results->isVisible() && textItem(results, QStringLiteral("Mock Channel"))
                && !textItem(results, QStringLiteral("Mock Video One"))
                && !textItem(results, QStringLiteral("Mock Playlist"));
        }), "channels");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("channels"));
        QCOMPARE(ui.shownText(textItem(results, QStringLiteral("Mock Channel"))), QStringLiteral("Mock Channel"));

        STEP_VERIFY(ui.click(QStringLiteral("youtubeSearch.row.UCmockchannel")), "click-channel");
        STEP_VERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeChannel.name")) == "Mock Channel"; }),
                    "channel");
        QQuickItem *grid = ui.find(QStringLiteral("youtubeChannel.grid"));
        STEP_VERIFY(grid, "channel");
        STEP_VERIFY(ui.waitUntil([&] { return ui.findAll(QStringLiteral("videoCard.title")).size() == 3; }), "channel");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("channel"));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeChannel.name")), QStringLiteral("Mock Channel"));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeChannel.metadata")),
                 QStringLiteral("@mockchannel \u00B7 10K subscribers"));
        for (QQuickItem *title : ui.findAll(QStringLiteral("videoCard.title")))
            QVERIFY(!ui.shownText(title).isEmpty());
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // The watch page of "Mock Video One", signed in: counts, related videos,
    // the surface and the bar's controls, the comments; no Ask without its switch.
    void watchSignedIn()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(openMockVideoOne(ui), "watch");
        QQuickItem *related = ui.find(QStringLiteral("youtubeContent.relatedColumn"));
        STEP_VERIFY(related, "watch");
        STEP_VERIFY(ui.waitUntil([&] {
            return textItem(related, QStringLiteral("Mock Video Two")) && textItem(related, QStringLiteral("Mock Video Three"));
        }), "watch");
        STEP_VERIFY(ui.find(QStringLiteral("youtubeContent.watchSurface")), "watch");
        STEP_VERIFY(ui.find(QStringLiteral("youtubeContent.watchPlayPause")), "watch");
        STEP_VERIFY(ui.find(QStringLiteral("youtubeContent.watchLikeButton")), "watch");
        STEP_VERIFY(ui.waitGone(QStringLiteral("youtubeContent.askButton"), 0), "watch");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("watch"));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeContent.watchTitle")), QStringLiteral("Mock Video One"));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeContent.watchCounts")),
                 QStringLiteral("1,234 views \u00B7 1 day ago"));
        // The surface (the thumbnail: no video plays in UI-test mode) and the bar's play control are drawn.
        ui.shownText(QStringLiteral("youtubeContent.watchSurface"));
        ui.shownText(QStringLiteral("youtubeContent.watchPlayPause"));
        // The related videos, scrolled clear of the floating bar.
        QQuickItem *scroll = ui.find(QStringLiteral("youtubeContent.watchScroll"));
        QQuickItem *bar = ui.find(QStringLiteral("youtubePlayerBar"));
        STEP_VERIFY(scroll && bar, "related");
        for (const QString &title : {QStringLiteral("Mock Video Two"), QStringLiteral("Mock Video Three")}) {
            if (underBar(textItem(related, title), bar)) {
                revealAboveBar(scroll, textItem(related, title), bar);
                STEP_VERIFY(ui.waitUntil([&] { return !underBar(textItem(related, title), bar); }), "related");
                ui.idle(300);
                ui.grabIfChanged(QStringLiteral("related"));
            }
            QCOMPARE(ui.shownText(textItem(related, title)), title);
        }

        // Down to the comments.
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        // A comment's body is selectable text, not a label.
        const auto greatVideo = [&]() -> QQuickItem * {
            const QList<QQuickItem *> bodies = ui.findAll(QStringLiteral("commentBody"));
            const auto it = std::find_if(bodies.begin(), bodies.end(), [](QQuickItem *body) {
                return body->property("text").toString() == QLatin1String("Great video!");
            });
            return it == bodies.end() ? nullptr : *it;
        };
        STEP_VERIFY(ui.waitUntil([&] { return greatVideo(); }), "comments");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("comments"));
        QCOMPARE(ui.shownText(greatVideo()), QStringLiteral("Great video!"));
        QQuickItem *field = ui.find(QStringLiteral("youtubeContent.commentField"));
        STEP_VERIFY(field, "comments");
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Add a comment\u2026"));
        ui.shownText(field);

        // Back to the results: the page pops and its playback is let go.
        STEP_VERIFY(ui.click(QStringLiteral("navigationBack")), "back");
        STEP_VERIFY(ui.waitGone(QStringLiteral("youtubeContent.watchPage")), "back");
        STEP_VERIFY(ui.find(QStringLiteral("youtubeSearch.row.mock-video-1")), "back");
        ui.idle(500);
        ui.grabIfChanged(QStringLiteral("back-to-results"));
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // Signed out, the same page asks to sign in to comment and has no Like.
    void watchSignedOut()
    {
        UiDriver ui(rowOptions({{QStringLiteral("MOCK_LOGGED_OUT"), QStringLiteral("true")}}));
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(openMockVideoOne(ui), "watch");
        QQuickItem *scroll = ui.find(QStringLiteral("youtubeContent.watchScroll"));
        STEP_VERIFY(scroll, "watch");
        STEP_VERIFY(ui.find(QStringLiteral("youtubeContent.watchPlayPause")), "watch");
        STEP_VERIFY(ui.waitGone(QStringLiteral("youtubeContent.watchLikeButton")), "watch");
        scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
        STEP_VERIFY(ui.waitUntil([&] {
            return ui.property(QStringLiteral("youtubeContent.commentField"), "placeholderText").toString()
                == QStringLiteral("Sign in to comment");
        }), "comments");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("comments"));
        ui.shownText(QStringLiteral("youtubeContent.commentField"));
        STEP_VERIFY(ui.findAll(QStringLiteral("youtubeContent.watchLikeButton")).isEmpty(), "comments");
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // Ask on the watch page: the button opens the panel over the page, a
    // suggestion and a question each get their synthetic answer, Escape closes.
    void ask()
    {
        UiDriver ui(rowOptions({{QStringLiteral("MOCK_ASK_GEMINI_ENABLED"), QStringLiteral("true")}}));
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(openMockVideoOne(ui), "watch");
        QQuickItem *button = ui.find(QStringLiteral("youtubeContent.askButton"));
        STEP_VERIFY(button, "watch");
        ui.idle(700);
        ui.grabIfChanged(QStringLiteral("watch"));
        ui.shownText(button);
        const QImage closed = QImage(ui.grabs().constLast());

        STEP_VERIFY(ui.click(button, QStringLiteral("open")), "open");
        QQuickItem *panel = ui.find(QStringLiteral("youtubeContent.askPanel"));
        STEP_VERIFY(panel, "open");
        STEP_VERIFY(ui.waitUntil([&] { return qFuzzyCompare(panel->opacity(), 1.0) && qFuzzyCompare(panel->scale(), 1.0); }),
                    "open");
        ui.idle(300);
        ui.grabIfChanged(QStringLiteral("opened"));
        STEP_VERIFY(regionChanged(closed, QImage(ui.grabs().constLast()), panel), "opened");

        QQuickItem *chip = ui.find(QStringLiteral("youtubeContent.askSuggestion.0"));
        STEP_VERIFY(chip, "opened");
        STEP_VERIFY(textsUnder(chip).contains(QStringLiteral("Explain the main idea")), "opened");
        QCOMPARE(ui.shownText(textItem(chip, QStringLiteral("Explain the main idea"))),
                 QStringLiteral("Explain the main idea"));
        STEP_VERIFY(ui.click(chip, QStringLiteral("chip")), "chip");
        const QString chipAnswer = QStringLiteral("This is a synthetic YouTube-generated response for UI tests.");
        // The panel names its turns. list "youtubeContent.askTranscript".
        QQuickItem *transcript = ui.find(QStringLiteral("youtubeContent.askTranscript"));
        STEP_VERIFY(transcript, "chip");
        STEP_VERIFY(ui.waitUntil([&] { return textsUnder(transcript).contains(chipAnswer); }), "answered");
        ui.idle(500);
        ui.grabIfChanged(QStringLiteral("answered"));
        STEP_VERIFY(ui.shownText(itemContaining(transcript, chipAnswer)).contains(chipAnswer), "answered");

        STEP_VERIFY(ui.click(QStringLiteral("youtubeContent.askInput")), "click-input");
        ui.type(QStringLiteral("What happens next?"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        const QString freeAnswer = QStringLiteral("This is a synthetic free-text response for UI tests.");
        STEP_VERIFY(ui.waitUntil([&] { return textsUnder(transcript).contains(freeAnswer); }), "typed");
        STEP_VERIFY(textsUnder(transcript).contains(chipAnswer), "typed");
        ui.idle(500);
        ui.grabIfChanged(QStringLiteral("typed"));
        STEP_VERIFY(ui.shownText(itemContaining(transcript, freeAnswer)).contains(freeAnswer), "typed");

        QTest::keyClick(ui.window(), Qt::Key_Escape);
        STEP_VERIFY(ui.waitGone(QStringLiteral("youtubeContent.askPanel")), "closed");
        STEP_VERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("youtubeContent.watchScroll"), "enabled").toBool(); }),
                    "closed");
        ui.idle(500);
        ui.grabIfChanged(QStringLiteral("closed"));
        STEP_VERIFY(button->isVisible(), "closed");
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // Pages pushed and popped: an artist from Search's results, one of its
    // albums above it, back a page at a time, then Home (the section left).
    void pushAndPop()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(ui.click(QStringLiteral("sidebar.search")), "click-sidebar.search");
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        STEP_VERIFY(field && ui.waitUntil([&] { return field->hasFocus(); }), "search");
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *list = ui.find(QStringLiteral("searchView.results"));
        STEP_VERIFY(list, "results");
        int index = -1;
        STEP_VERIFY(ui.waitUntil([&] {
            index = int(listedTitles(list).indexOf(QStringLiteral("Search Artist 1")));
            return index >= 0;
        }), "results");
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1 /* Center */));
        ui.idle(300);
        STEP_VERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(index)), "click-artist");
        STEP_VERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == "Test Artist"; }),
                    "artist");
        NavigationPath *path = ui.app().viewModel().mainWindow()->detailPath();
        STEP_VERIFY(path && path->depth() == 1, "artist");
        // The first card of the artist's shelves (an album).
        STEP_VERIFY(ui.find(QStringLiteral("artistDetail.cardTitle")), "artist");
        QQuickItem *card = ui.findAll(QStringLiteral("artistDetail.cardTitle")).constFirst();
        // Clear of the bar that floats over the page's foot (the bar keeps its clicks).
        QQuickItem *scroll = ui.find(QStringLiteral("artistDetail.scrollView"));
        QQuickItem *bar = ui.find(QStringLiteral("artistDetail.playerBarSlot"));
        STEP_VERIFY(scroll && bar, "artist");
        // The shelves above may still be laid out and move the card down:
        // reveal until it sits still above the bar for forty readings.
        QRectF last;
        int steady = 0;
        STEP_VERIFY(ui.waitUntil([&] {
            revealAboveBar(scroll, card, bar);
            const QRectF now = card->mapRectToScene(card->boundingRect());
            steady = now == last ? steady + 1 : 0;
            last = now;
            return steady >= 40 && now.bottom() < bar->mapRectToScene(bar->boundingRect()).top();
        }), "artist");
        ui.idle(300);
        STEP_VERIFY(ui.click(card, QStringLiteral("album")), "click-album");
        STEP_VERIFY(ui.waitUntil([&] { return path->depth() == 2; }), "album");
        STEP_VERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("detailStack"), "busy").toBool(); }), "album");
        ui.idle(500);
        ui.grab(QStringLiteral("album"));

        path->pop();
        STEP_VERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("detailStack"), "busy").toBool(); }), "back");
        STEP_VERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == "Test Artist"; }), "back");
        ui.idle(300);
        ui.grab(QStringLiteral("back-to-artist"));
        path->pop();
        STEP_VERIFY(ui.waitUntil([&] { return !ui.property(QStringLiteral("detailStack"), "busy").toBool(); }), "back");
        STEP_VERIFY(ui.waitGone(QStringLiteral("artistDetailPage")), "back");
        ui.idle(300);
        ui.grab(QStringLiteral("back-to-search"));

        // Leave the section with the artist on top.
        STEP_VERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(index)), "click-artist-again");
        STEP_VERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == "Test Artist"; }),
                    "artist-again");
        ui.idle(300);
        STEP_VERIFY(ui.click(QStringLiteral("sidebar.home")), "click-sidebar.home");
        STEP_VERIFY(ui.find(QStringLiteral("homeView.scrollView")), "home");
        STEP_VERIFY(ui.waitGone(QStringLiteral("artistDetailPage")), "home");
        ui.idle(500);
        ui.grab(QStringLiteral("home"));
    }

    // The lyrics panel opened from the bar, closed with Ctrl+L, opened again,
    // and the queue over it.
    void lyrics()
    {
        UiDriver ui(rowOptions({{QStringLiteral("MOCK_CURRENT_TRACK"), QLatin1String(kCurrentTrack)},
                                {QStringLiteral("MOCK_IS_PLAYING"), QStringLiteral("true")}}));
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        for (int round = 0; round < 2; ++round) {
            STEP_VERIFY(ui.click(QStringLiteral("playerBar.lyrics")), "click-lyrics");
            STEP_VERIFY(ui.waitUntil([&] {
                return ui.text(QStringLiteral("lyrics.plainText")).startsWith("These are mock lyrics for UI testing.");
            }), "lyrics");
            ui.idle(500);
            ui.grab(QStringLiteral("lyrics"));
            QTest::keyClick(ui.window(), Qt::Key_L, Qt::ControlModifier);
            STEP_VERIFY(ui.waitGone(QStringLiteral("lyrics.panel")), "closed");
            ui.idle(500);
        }
        STEP_VERIFY(ui.click(QStringLiteral("playerBar.lyrics")), "click-lyrics");
        STEP_VERIFY(ui.find(QStringLiteral("lyrics.panel")), "lyrics");
        ui.app().playerService().setShowQueue(true);
        ui.app().playerService().setShowLyrics(false);
        STEP_VERIFY(ui.waitGone(QStringLiteral("lyrics.panel")), "queue");
        ui.idle(500);
        ui.grab(QStringLiteral("queue"));
    }

    // The floating glass panels over Home, each opened and grabbed in turn (a
    // second run on the OpenGL scene graph walks their blur):
    // the lyrics panel, the queue popup, the command bar and the account
    // switcher.
    void glassPanels()
    {
        UiDriver ui(rowOptions({{QStringLiteral("MOCK_CURRENT_TRACK"), QLatin1String(kCurrentTrack)},
                                {QStringLiteral("MOCK_IS_PLAYING"), QStringLiteral("true")}}));
        STEP_VERIFY(ui.start(), "start");
        // On the scene graph the run asked for: the software one, or OpenGL.
        const bool openGl = qEnvironmentVariable("QSG_RHI_BACKEND") == QLatin1String("opengl");
        STEP_VERIFY(ui.window()->rendererInterface()->graphicsApi()
                        == (openGl ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software),
                    "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(ui.find(QStringLiteral("homeView.scrollView")), "home");
        STEP_VERIFY(ui.click(QStringLiteral("playerBar.lyrics")), "click-lyrics");
        STEP_VERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("lyrics.plainText")).startsWith("These are mock lyrics for UI testing.");
        }), "lyrics");
        ui.idle(500);
        ui.grab(QStringLiteral("lyrics"));

        ui.app().playerService().setShowQueue(true);
        ui.app().playerService().setShowLyrics(false);
        STEP_VERIFY(ui.waitGone(QStringLiteral("lyrics.panel")), "queue");
        STEP_VERIFY(ui.find(QStringLiteral("queueView")), "queue");
        ui.idle(500);
        ui.grab(QStringLiteral("queue"));
        ui.app().playerService().setShowQueue(false);
        STEP_VERIFY(ui.waitGone(QStringLiteral("queueView")), "queue-closed");

        QTest::keyClick(ui.window(), Qt::Key_K, Qt::ControlModifier);
        STEP_VERIFY(ui.find(QStringLiteral("mainWindow.commandBarInput")), "command-bar");
        ui.idle(500);
        ui.grab(QStringLiteral("command-bar"));
        ui.app().viewModel().mainWindow()->setCommandBarPresented(false);
        STEP_VERIFY(ui.waitGone(QStringLiteral("mainWindow.commandBarInput")), "command-bar-closed");

        STEP_VERIFY(ui.click(QStringLiteral("sidebarProfile.profileButton")), "click-profile");
        STEP_VERIFY(ui.find(QStringLiteral("accountSwitcher")), "account-switcher");
        ui.idle(500);
        ui.grab(QStringLiteral("account-switcher"));
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(faults(ui)));
    }

    // Music to video and back, twice: the sidebars swap and the pages with them.
    void switchModes()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        for (int round = 0; round < 2; ++round) {
            STEP_VERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")), "click-video");
            STEP_VERIFY(ui.find(QStringLiteral("youtubeSidebar.Home")), "video");
            if (round == 0) {
                STEP_VERIFY(ui.click(QStringLiteral("youtubeSidebar.Home")), "click-video-home");
                STEP_VERIFY(ui.find(QStringLiteral("youtubeContent.homeGrid")), "video-home");
            }
            ui.idle(500);
            ui.grab(QStringLiteral("video"));
            STEP_VERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.music")), "click-music");
            STEP_VERIFY(ui.find(QStringLiteral("homeView.scrollView")), "music-home");
            ui.idle(500);
            ui.grab(QStringLiteral("music"));
        }
    }

    // Guest mode entered from the account switcher and left for the account.
    void guestMode()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        STEP_VERIFY(settled(ui), "start");
        STEP_VERIFY(ui.click(QStringLiteral("sidebarProfile.profileButton")), "click-profile");
        STEP_VERIFY(ui.find(QStringLiteral("accountSwitcher")), "switcher");
        ui.idle(300);
        STEP_VERIFY(ui.click(QStringLiteral("accountSwitcher.guestMode")), "click-guest");
        STEP_VERIFY(ui.waitUntil([&] { return ui.app().authService().isGuestModeEnabled(); }, 30000), "guest");
        STEP_VERIFY(ui.find(QStringLiteral("homeView.scrollView")), "guest");
        ui.idle(800);
        ui.grab(QStringLiteral("guest"));
        STEP_VERIFY(ui.click(QStringLiteral("sidebarProfile.profileButton")), "click-profile");
        STEP_VERIFY(ui.click(QStringLiteral("accountSwitcher.account.0")), "click-account");
        STEP_VERIFY(ui.waitUntil([&] { return !ui.app().authService().isGuestModeEnabled(); }, 30000), "account");
        STEP_VERIFY(settled(ui), "account");
        ui.idle(800);
        ui.grab(QStringLiteral("account"));
    }

    // The web engine of this run reaches loopback and nothing else: a name
    // the engine itself resolves to loopback ("*.localhost") goes nowhere.
    void webGuard()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        FixtureServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse(loopbackPage());
        // The rule reached the engine whole, spaces and commas included.
        const QString rule = QStringLiteral("host-resolver-rules ") + QLatin1String(UiTestArguments::resolverRule());
        QVERIFY2(std::any_of(g_resolverLines.cbegin(), g_resolverLines.cend(),
                             [&](const QString &line) { return line.contains(rule); }),
                 qPrintable(QStringLiteral("the engine names no such rule: ") + g_resolverLines.join(QLatin1Char('|'))));
        QWebEngineProfile profile;
        const QString port = QString::number(server.port());

        const WebLoad loopback = loadInEngine(ui, profile, server, QUrl("http://127.0.0.1:" + port + "/loopback"));
        QVERIFY2(loopback.finished && loopback.ok && loopback.reached, "127.0.0.1 is not reachable");
        const WebLoad local = loadInEngine(ui, profile, server, QUrl("http://localhost:" + port + "/localhost"));
        QVERIFY2(local.finished && local.ok && local.reached, "localhost is not reachable");
        const WebLoad elsewhere = loadInEngine(ui, profile, server, QUrl("http://guard.localhost:" + port + "/guarded"));
        QVERIFY2(elsewhere.finished, "the guarded load never ended");
        QVERIFY2(!elsewhere.reached && !elsewhere.ok, "a host other than loopback was reached");
    }

    // The guard's control, run without it: the same name does reach the
    // server, so webGuard's refusal is the rule's doing.
    void webGuardControl()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        FixtureServer server;
        QVERIFY(server.listen());
        server.setDefaultResponse(loopbackPage());
        QWebEngineProfile profile;
        const QString port = QString::number(server.port());
        const WebLoad unguarded =
            loadInEngine(ui, profile, server, QUrl("http://guard.localhost:" + port + "/guarded"));
        QVERIFY2(unguarded.finished && unguarded.reached, "without the rule the name does not reach loopback");
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    // The app's own arguments: the mode's switches and the web guard (none
    // for the guard's control row).
    const bool control = argc > 1 && std::strcmp(argv[1], "webGuardControl") == 0;
    UiTestArguments arguments(argv[0], control ? UiTestArguments::Switches::modeOnly
                                               : UiTestArguments::Switches::modeAndWebGuard);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiSmokeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uismoke.moc"
