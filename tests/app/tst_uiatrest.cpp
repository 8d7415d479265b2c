// Every page of both modes, in the real app in UI-test mode on the mock
// clients (whose feeds have further pages, as a real account's do), driven
// in process: once the page has loaded and settled, with the pointer out of
// the window and the text cursor's blink off, the main window draws no frame
// in 2 s; so after a switch to the other mode and back from a page opened
// from a search. One row per page, each starting the app on an empty
// profile, all in one process on the software and one on the GL scene
// graph (tests/app/uidriver.sh runs them under Xvfb). And while the player
// loads, its bar's sweep draws at the shimmers' pace.

#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "services/player/PlayerService.h"

#include <QGuiApplication>
#include <QAbstractAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

const char *kCurrentTrack =
    R"({"id":"song-0","videoId":"video-0","title":"Test Song 1","artist":"Artist 1","duration":180})";

// Where an object sits: its class and objectName, then its parents' (an
// item's in the item tree).
QString placeOf(const QObject *object)
{
    QStringList chain;
    while (object && chain.size() < 10) {
        chain.append(QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName());
        const auto *item = qobject_cast<const QQuickItem *>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return chain.join(QStringLiteral(" < "));
}

// The animations that run under `object`: what keeps a window drawing.
void collectRunning(const QObject *object, QStringList &out)
{
    const bool running = object->inherits("QQuickAbstractAnimation") ? object->property("running").toBool()
                         : object->inherits("QAbstractAnimation")
                             ? static_cast<const QAbstractAnimation *>(object)->state() == QAbstractAnimation::Running
                             : false;
    if (running)
        out.append(placeOf(object));
    for (const QObject *child : object->children()) {
        if (!qobject_cast<const QQuickItem *>(child))
            collectRunning(child, out);
    }
    // Delegates are not their view's QObject children: the item tree has them.
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        for (const QQuickItem *child : item->childItems())
            collectRunning(child, out);
    }
}

} // namespace

class UiAtRestTest : public QObject
{
    Q_OBJECT

private slots:
    // Its functions share a process (tests/app/CMakeLists.txt).
    void cleanup() { QVERIFY(UiDriver::endTest()); }

    void drawsNothing_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &name : uiPageNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void drawsNothing()
    {
        QFETCH(QString, page);
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-") + page + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        QVERIFY2(openUiPage(ui, page), qPrintable(page));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        // A page that keeps drawing never settles and fails on the count.
        settle(ui, frames);
        ui.idle(2000);
        const int drawn = frames.take();
        ui.grab(QStringLiteral("at-rest"));
        QStringList running;
        if (drawn > 0) {
            QQuickItem *root = ui.window()->contentItem();
            collectRunning(root->parentItem() ? root->parentItem() : root, running);
        }
        QVERIFY2(drawn == 0, qPrintable(QStringLiteral("%1 frames in 2 s at rest; the animations running:\n").arg(drawn)
                                        + running.join(u'\n')));
    }

    // A page opened from a search's results, then the other mode and back:
    // the keys go to the page shown, and the search field under it, hidden,
    // takes no focus back (its cursor would blink unseen). Counted with the
    // cursor's blink on, which only a focused field draws.
    void drawsNothingAfterModeSwitch_data()
    {
        QTest::addColumn<bool>("video");
        QTest::newRow("videoSearchChannel") << true;
        QTest::newRow("musicSearchArtist") << false;
    }

    void drawsNothingAfterModeSwitch()
    {
        QFETCH(bool, video);
        const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
        UiDriver ui({{}, {}, QStringLiteral("at-rest-switch-") + QTest::currentDataTag() + (software ? QString() : QStringLiteral("-gl"))});
        QVERIFY(ui.start());
        const QString field = video ? QStringLiteral("youtubeContent.searchField") : QStringLiteral("searchView.searchField");
        if (video)
            QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.click(video ? QStringLiteral("youtubeSidebar.Search") : QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(field));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        if (video) {
            QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
            QVERIFY(ui.click(QStringLiteral("searchFilter.segment.2")));
            QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.UCmockchannel")));
            QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeChannel.name")) == "Mock Channel"; }));
        } else {
            // The Artists chip.
            QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
            QVERIFY(ui.click(QStringLiteral("searchView.filter.4")));
            QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("resultType")) == QLatin1String("Artist"); }));
            QVERIFY(ui.click(QStringLiteral("searchView.result.0")));
            QVERIFY(ui.find(QStringLiteral("artistDetail.name")));
        }
        QVERIFY(ui.waitGone(field));
        const QString other = video ? QStringLiteral("sidebar.sourceToggle.music") : QStringLiteral("sidebar.sourceToggle.video");
        const QString back = video ? QStringLiteral("sidebar.sourceToggle.video") : QStringLiteral("sidebar.sourceToggle.music");
        QVERIFY(ui.click(other));
        ui.idle(300);
        QVERIFY(ui.click(back));
        QVERIFY(ui.find(video ? QStringLiteral("youtubeChannel.name") : QStringLiteral("artistDetail.name")));
        ui.hover(nullptr);

        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        const auto blinkOff = qScopeGuard([] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        FrameCounter frames(ui.window());
        settle(ui, frames);
        ui.idle(2000);
        const int drawn = frames.take();
        ui.grab(QStringLiteral("at-rest"));
        QQuickItem *focus = ui.window()->activeFocusItem();
        QVERIFY2(drawn == 0, qPrintable(QStringLiteral("%1 frames in 2 s at rest; the focus in %2")
                                        .arg(drawn).arg(placeOf(focus))));
        QVERIFY2(!focus || focus->isVisible(), qPrintable(QStringLiteral("the keys are in a hidden item: ") + placeOf(focus)));
    }

    // The player bar's loading sweep, the one thing moving: it draws at the
    // skeletons' pace on either scene graph, not as fast as the window can
    // draw (the software one has no frame pacing of its own).
    void loadingSweepIsPaced()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}}, {}, QStringLiteral("at-rest-loading-sweep")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == "Test Song 1"; }));
        ui.hover(nullptr);
        FrameCounter frames(ui.window());
        QVERIFY(settle(ui, frames));
        ui.app().playerService().setState(PlaybackState::Kind::loading);
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("shimmer"), "sweeping").toBool(); }));
        ui.idle(500);
        frames.take();
        ui.idle(2000);
        const int drawn = frames.take();
        QVERIFY2(drawn > 0, "the sweep does not move");
        // The clock ticks 62.5 times a second; the window could draw several times that.
        QVERIFY2(drawn <= 2 * 75, qPrintable(QStringLiteral("%1 frames in 2 s").arg(drawn)));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    // The app reads its own arguments as links: it gets the program name and
    // the web engine's switch that leaves only loopback resolvable.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    // A focused field's blinking cursor is the one thing that may draw at rest.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    UiAtRestTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uiatrest.moc"
