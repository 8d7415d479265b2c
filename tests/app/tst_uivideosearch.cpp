// The video mode's search, channel and playlist pages and the user's
// playlists, in the real app in UI-test mode on the mock video client, driven
// in process as a user would. One test function per process:
// tests/app/uidriver.sh runs them one by one under xvfb-run.

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "AppViewModel.h"
#include "MainWindowController.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <algorithm>

// Each test function builds its own UiDriver on the stack, starts the app, enters the video mode
// through openVideoItem and then waits for what the items show, so no state passes from one
// function to the next. Text checks go through shownTexts, which gathers matching items with
// collect and sorts them by place, so comparing list positions compares what stands above what.
// Pictures go through settled, and the search and playlist tests read the faults of those pictures
// once, at their very end. main prepares the web engine and the arguments before the application
// exists, then hands over to QTest.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

// Walks the tree parent before child. A hidden child is skipped with everything beneath it, while
// a matching one is still searched for further matches inside. `item` itself is not tested.
// Visibility here is the item's flag, so a row scrolled out of view but still instantiated counts
// as shown.
void collect(QQuickItem *item, const QStringList &names, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (names.contains(child->objectName()))
            out.append(child);
        collect(child, names, out);
    }
}

// The visible texts of those objectNames under `root`, top to bottom.
QStringList shownTexts(QQuickItem *root, const QStringList &names)
{
    QList<QQuickItem *> items;
    collect(root, names, items);
    // The order of childItems need not be the order on screen, as views create and reuse delegates
    // while scrolling. Scene coordinates make items from different parents comparable; within a
    // row of cards, which share a y, the x decides.
    std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() < pb.y() || (qFuzzyCompare(pa.y(), pb.y()) && pa.x() < pb.x());
    });
    QStringList texts;
    for (QQuickItem *item : items) {
        const QVariant text = item->property("text");
        // An item without a `text` property yields an invalid QVariant, and its `title` is taken
        // instead. With neither, an empty string goes in, so the list keeps one entry per item.
        texts.append(text.isValid() ? text.toString() : item->property("title").toString());
    }
    return texts;
}

// Section headers and row titles are collected in one list, so a single reading tells both which
// sections are there and which rows stand under them. Counts taken with it include the headers.
const QStringList kResultTitles{QStringLiteral("youtubeSearch.header.Channels"),
                                QStringLiteral("youtubeSearch.header.Videos"),
                                QStringLiteral("youtubeSearch.header.Playlists"), QStringLiteral("channelRow.name"),
                                QStringLiteral("videoRow.title"), QStringLiteral("playlistRow.title")};

} // namespace

class UiVideoSearchTest : public QObject
{
    Q_OBJECT

    static UiDriver::Options options(const QString &name)
    {
        UiDriver::Options options;
        options.name = name;
        options.checkShots = true;
        return options;
    }

    // A grab once the stack's transitions have settled.
    static void settled(UiDriver &ui, const QString &step)
    {
        ui.idle(700);
        ui.grabIfChanged(step);
    }

    // Video mode, on the sidebar row of `item` ("Search", "Liked Videos").
    static bool openVideoItem(UiDriver &ui, const QString &item)
    {
        // Failure is returned rather than checked with QVERIFY, which would leave only this helper
        // and let the calling test run on.
        if (!ui.click(QStringLiteral("sidebar.sourceToggle.video")))
            return false;
        // `item` becomes part of the objectName as it stands, spaces included: "Liked Videos"
        // looks for "youtubeSidebar.Liked Videos".
        return ui.click(QStringLiteral("youtubeSidebar.") + item);
    }

private slots:
    // Search "mock": the channel, the videos and the playlist; Channels
    // leaves the channel alone; its page reads its handle and subscribers
    // over three cards.
    void search()
    {
        UiDriver ui(options(QStringLiteral("video-search")));
        QVERIFY(ui.start());
        QVERIFY(openVideoItem(ui, QStringLiteral("Search")));
        QQuickItem *field = ui.find(QStringLiteral("youtubeContent.searchField"));
        QVERIFY(field);
        QVERIFY(ui.find(QStringLiteral("youtubeContent.searchFilter")));
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.idle")));
        settled(ui, QStringLiteral("idle"));

        QVERIFY(ui.click(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *results = ui.find(QStringLiteral("youtubeContent.searchResults"));
        QVERIFY(results);
        // Three headers with at least one row each make six texts.
        QVERIFY(ui.waitUntil([&] { return shownTexts(results, kResultTitles).size() >= 6; }));
        const QStringList all = shownTexts(results, kResultTitles);
        QVERIFY2(all.indexOf(QStringLiteral("Mock Channel")) >= 0, qPrintable(all.join(QStringLiteral(", "))));
        // indexOf gives -1 for a missing text. As the channel was just found at 0 or later, a
        // greater index proves both that the video is there and that it comes after; the playlist
        // check builds on the video in the same way.
        QVERIFY2(all.indexOf(QStringLiteral("Mock Video One")) > all.indexOf(QStringLiteral("Mock Channel")),
                 qPrintable(all.join(QStringLiteral(", "))));
        QVERIFY2(all.indexOf(QStringLiteral("Mock Playlist")) > all.indexOf(QStringLiteral("Mock Video One")),
                 qPrintable(all.join(QStringLiteral(", "))));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeSearch.header.Channels")), QStringLiteral("Channels"));
        settled(ui, QStringLiteral("all"));

        QVERIFY(ui.click(QStringLiteral("searchFilter.segment.2")));
        // Channels only, the first page's first (further pages follow).
        QVERIFY(ui.waitUntil([&] {
            const QStringList shown = shownTexts(results, kResultTitles);
            // The first two texts alone could match the unfiltered list too, so the video and the
            // playlist must also be gone. On a list still empty, mid returns fewer entries and the
            // comparison simply fails until the next try.
            return results->isVisible() && shown.mid(0, 2) == QStringList({"Channels", "Mock Channel"})
                   && !shown.contains(QStringLiteral("Mock Video One")) && !shown.contains(QStringLiteral("Mock Playlist"));
        }));
        settled(ui, QStringLiteral("channels"));

        QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeChannel.name")) == "Mock Channel"; }));
        QCOMPARE(ui.shownText(QStringLiteral("youtubeChannel.metadata")),
                 QStringLiteral("@mockchannel \u00B7 10K subscribers"));
        QQuickItem *grid = ui.find(QStringLiteral("youtubeChannel.grid"));
        QVERIFY(grid);
        QVERIFY(ui.waitUntil([&] { return shownTexts(grid, {QStringLiteral("videoCard.title")}).size() == 3; }));
        QCOMPARE(shownTexts(grid, {QStringLiteral("videoCard.title")}).first(), QStringLiteral("Mock Video One"));
        settled(ui, QStringLiteral("channel"));
        // Checked last, so that it covers every picture taken above.
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(ui.shotFaults().join(u'\n')));
    }

    // The Search row gives the field the keys, as the music Search does:
    // typed text lands in it, and again after another page and back.
    void fieldTakesTheKeys()
    {
        UiDriver ui(options(QStringLiteral("video-search-keys")));
        QVERIFY(ui.start());
        QVERIFY(openVideoItem(ui, QStringLiteral("Search")));
        QQuickItem *field = ui.find(QStringLiteral("youtubeContent.searchField"));
        QVERIFY(field);
        // The field is deliberately not clicked here, unlike in the other tests: a click would
        // give it the focus by itself and prove nothing about the sidebar row.
        QVERIFY(ui.waitUntil([&] { return field->hasActiveFocus(); }));
        ui.type(QStringLiteral("mock"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.find(QStringLiteral("youtubeContent.searchResults")));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Home")));
        // Waiting for the field to go ensures that the lookup after the return does not pick up
        // the one from before.
        QVERIFY(ui.waitGone(QStringLiteral("youtubeContent.searchField")));
        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Search")));
        field = ui.find(QStringLiteral("youtubeContent.searchField"));
        QVERIFY(field);
        QVERIFY(ui.waitUntil([&] { return field->hasActiveFocus(); }));
        ui.type(QStringLiteral(" one"));
        // The typed text starts with a space: "mock" must have outlived the trip to Home, with the
        // cursor at its end, for the two to join as "mock one".
        QCOMPARE(field->property("text").toString(), QStringLiteral("mock one"));
        settled(ui, QStringLiteral("typed"));
    }

    // A playlist result opens its page; Liked Videos and the user's
    // playlists show their own, Liked Videos paging its further videos in
    // to its end.
    void playlists()
    {
        UiDriver ui(options(QStringLiteral("video-playlists")));
        QVERIFY(ui.start());
        QVERIFY(openVideoItem(ui, QStringLiteral("Search")));
        QVERIFY(ui.click(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        // The playlist row is the last: scrolled clear of the player bar's strip.
        QQuickItem *results = ui.find(QStringLiteral("youtubeContent.searchResults"));
        QVERIFY(results);
        QVERIFY(ui.waitUntil([&] { return ui.find(QStringLiteral("youtubeSearch.row.PLmockplaylist"), 0) != nullptr; }));
        // Called by name because the QML view types have no public C++ class. The pause after it
        // lets the view lay out its rows at the new position before the click.
        QMetaObject::invokeMethod(results, "positionViewAtEnd");
        ui.idle(300);
        QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.PLmockplaylist")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubePlaylist.title")) == "Mock Playlist"; }));
        QCOMPARE(ui.shownText(QStringLiteral("youtubePlaylist.subtitle")),
                 QStringLiteral("Mock Channel \u00B7 3 videos \u00B7 1K views"));
        settled(ui, QStringLiteral("mock-playlist"));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Liked Videos")));
        QVERIFY(ui.waitUntil([&] {
            // Looked up afresh on each try, as the page is being replaced meanwhile and may not
            // have a grid yet.
            QQuickItem *grid = ui.find(QStringLiteral("youtubePlaylist.grid"), 0);
            return grid && shownTexts(grid, {QStringLiteral("videoCard.title")}).startsWith(QStringLiteral("Mock Video One"));
        }));
        settled(ui, QStringLiteral("liked-videos"));
        // Scrolled a view at a time, its end pages the further videos in, up
        // to the page without a token.
        QQuickItem *liked = ui.find(QStringLiteral("youtubePlaylist.grid"));
        QVERIFY(liked);
        // Counts the model, not the cards, since a view only instantiates the delegates near its
        // visible part.
        const auto likedCount = [&] {
            const QObject *videos = liked->property("videos").value<QObject *>();
            return videos ? videos->property("count").toInt() : 0;
        };
        const auto scrollDown = [&] {
            // The furthest contentY, read anew on each call because the content grows with every
            // page that arrives. With an origin of 0, content 2000 high, a view of 600 and a
            // margin of 80 it is 1480, and the steps go 600, 1200, 1480.
            const qreal end = liked->property("originY").toReal() + liked->property("contentHeight").toReal()
                - liked->height() + liked->property("bottomMargin").toReal();
            // A contentY set from code is not held to the view's bounds, hence the min.
            liked->setProperty("contentY", std::min(end, liked->property("contentY").toReal() + liked->height()));
        };
        // The condition also acts: every try scrolls one view further before it looks.
        QVERIFY(ui.waitUntil([&] {
            scrollDown();
            // The 3 first videos and 24 further ones make 27. The count can be reached before the
            // view is at its end, so the paging row must be gone and the last card must be the
            // 24th.
            return likedCount() == 3 + 2 * 12 && ui.findAll(QStringLiteral("pagingRow")).isEmpty()
                && shownTexts(liked, {QStringLiteral("videoCard.title")}).endsWith(QStringLiteral("More Video 24"));
        }));
        settled(ui, QStringLiteral("liked-videos-end"));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Playlists")));
        QQuickItem *grid = ui.find(QStringLiteral("youtubePlaylists.grid"));
        QVERIFY(grid);
        QVERIFY(ui.waitUntil([&] { return ui.find(QStringLiteral("youtubeGridCard.PLmockplaylist"), 0) != nullptr; }));
        settled(ui, QStringLiteral("user-playlists"));
        QVERIFY(ui.click(QStringLiteral("youtubeGridCard.PLmockplaylist")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubePlaylist.title")) == "Mock Playlist"; }));
        QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(ui.shotFaults().join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    // Qt requires this call before the application object is constructed.
    QtWebEngineQuick::initialize();
    // QGuiApplication keeps referring to the argc and argv it is given, so `arguments` is declared
    // first and thus destroyed after `app`.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiVideoSearchTest test;
    // QTest gets the process's own arguments, so a test function named on the command line is the
    // one that runs.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uivideosearch.moc"
