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

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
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

const QStringList kShelves{QStringLiteral("Quick picks"), QStringLiteral("Listen again"),
                           QStringLiteral("Recommended")};

void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (wanted(child))
            out.append(child);
        collect(child, wanted, out);
    }
}

// The visible text item under `root` that shows exactly `text`, topmost first.
QQuickItem *textItem(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    if (root) {
        collect(root, [&](QQuickItem *item) {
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
    collect(feed, [](QQuickItem *item) { return item->property("shelf").isValid() && item->property("title").isValid(); },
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
// start switches), kept as they pass on to the usual handler.
QStringList g_resolverLines;
QtMessageHandler g_previousHandler = nullptr;

void recordResolverLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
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
    void initTestCase() { g_previousHandler = qInstallMessageHandler(recordResolverLines); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    // Home on the built-in fixtures: its three shelves and the first song.
    void musicHome()
    {
        UiDriver ui(rowOptions());
        STEP_VERIFY(ui.start(), "start");
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        STEP_VERIFY(home, "home");
        STEP_VERIFY(settled(ui), "home");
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
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        STEP_VERIFY(home, "empty-home");
        STEP_VERIFY(settled(ui), "empty-home");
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
