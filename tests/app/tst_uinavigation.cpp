// Moving between pages as a user does, in the real app in UI-test mode on
// the mock clients, driven in process: three pages deep in each mode and
// back one page at a time by the toolbar's back button, Alt+Left and the
// pointer's back button, reading the toolbar's title at every step. One
// test function per process: tests/app/uidriver.sh runs each under xvfb-run.

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "MainWindowController.h"
#include "NavigationPath.h"
#include "app/TamroApp.h"
#include "video/YouTubeContentController.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <algorithm>
#include <functional>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

enum class Back { Button, AltLeft, PointerButton };

QString nameOf(Back way)
{
    switch (way) {
    case Back::Button: return QStringLiteral("button");
    case Back::AltLeft: return QStringLiteral("alt-left");
    case Back::PointerButton: return QStringLiteral("pointer");
    }
    return {};
}

// The row of a list's model with that title; -1 when none.
class Walk
{
public:
    Walk(UiDriver &ui, const QString &stack)
        : m_ui(ui)
        , m_stack(stack)
    {
    }

    QString title() { return m_ui.text(QStringLiteral("navigationTitle")); }

    bool titleBecomes(const QString &expected)
    {
        if (m_ui.waitUntil([&] { return title() == expected; }))
            return true;
        qWarning() << "toolbar title" << title() << "expected" << expected;
        return false;
    }

    // The stack's transition over, so the next grab and click see the page.
    bool settled(const QString &step)
    {
        const bool done = m_ui.waitUntil([&] { return !m_ui.property(m_stack, "busy").toBool(); });
        m_ui.idle(300);
        m_ui.grab(step);
        return done;
    }

    // One page back by `way`; the back button names the page it returns to.
    bool back(Back way, const QString &expectedTitle)
    {
        QQuickItem *button = m_ui.find(QStringLiteral("navigationBack"));
        if (!button) {
            qWarning() << "no back button on" << title();
            return false;
        }
        const QString toolTip = button->property("toolTip").toString();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        const QString accessibleName = accessible ? accessible->text(QAccessible::Name) : QString();
        const QString expectedName = expectedTitle.isEmpty() ? QStringLiteral("Back") : expectedTitle;
        if (toolTip != expectedTitle || accessibleName != expectedName) {
            qWarning() << "back button says" << toolTip << accessibleName << "expected" << expectedTitle;
            return false;
        }
        switch (way) {
        case Back::Button:
            if (!m_ui.click(button, QStringLiteral("back-button")))
                return false;
            break;
        case Back::AltLeft:
            // Leaving a playing watch page opens the floating video window,
            // which takes the focus: the user comes back to the main window.
            if (!m_ui.window()->isActive()) {
                m_ui.window()->requestActivate();
                if (!m_ui.waitUntil([&] { return m_ui.window()->isActive(); }))
                    return false;
            }
            QTest::keyClick(m_ui.window(), Qt::Key_Left, Qt::AltModifier);
            break;
        case Back::PointerButton: {
            // Over the page's content, where a left click would act on it.
            QQuickItem *stack = m_ui.find(m_stack);
            if (!m_ui.waitAtRest(stack))
                return false;
            const QPoint centre = stack->mapToScene(QPointF(stack->width() / 2, stack->height() / 3)).toPoint();
            QTest::mouseClick(m_ui.window(), Qt::BackButton, {}, centre);
            break;
        }
        }
        return titleBecomes(expectedTitle);
    }

private:
    UiDriver &m_ui;
    QString m_stack;
};

} // namespace

class UiNavigationTest : public QObject
{
    Q_OBJECT

    static UiDriver::Options options(const QString &name)
    {
        UiDriver::Options options;
        options.name = name;
        return options;
    }

private slots:
    // Search, an artist from its results, an album from the artist's
    // shelf; then back to the artist and to Search, once per way back. The
    // results stay scrolled where they were, and each popped page's view
    // model goes with it.
    void music_data()
    {
        QTest::addColumn<int>("way");
        for (Back way : {Back::Button, Back::AltLeft, Back::PointerButton})
            QTest::newRow(qPrintable(nameOf(way))) << int(way);
    }
    void music()
    {
        QFETCH(int, way);
        const Back back = Back(way);
        UiDriver ui(options(QStringLiteral("nav-music-") + nameOf(back)));
        QVERIFY(ui.start());
        Walk walk(ui, QStringLiteral("detailStack"));
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QVERIFY(walk.titleBecomes(QStringLiteral("Search")));
        // At a page's root there is no way back.
        QVERIFY(ui.waitGone(QStringLiteral("navigationBack")));
        QVERIFY(ui.find(QStringLiteral("searchView.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(results);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        int row = -1;
        QVERIFY(ui.waitUntil([&] { return (row = UiDriver::rowTitled(results, QStringLiteral("Search Artist 1"))) >= 0; }));
        // Scrolled so the artist's row sits in the middle: the list is off its top.
        QMetaObject::invokeMethod(results, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1));
        ui.idle(300);
        const qreal scrolled = results->property("contentY").toReal();
        QVERIFY2(scrolled > results->property("originY").toReal(), qPrintable(QString::number(scrolled)));
        QVERIFY(walk.settled(QStringLiteral("search")));

        QVERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(row)));
        QVERIFY(ui.find(QStringLiteral("artistDetail.scrollView")));
        // The name the page was opened on, while loading and after.
        QVERIFY(walk.titleBecomes(QStringLiteral("Search Artist 1")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == QLatin1String("Test Artist"); }));
        QCOMPARE(walk.title(), QStringLiteral("Search Artist 1"));
        QVERIFY(walk.settled(QStringLiteral("artist")));

        // The albums shelf, scrolled into view.
        QQuickItem *artistScroll = ui.find(QStringLiteral("artistDetail.scrollView"));
        artistScroll->setProperty("contentY", std::max(0.0, artistScroll->property("contentHeight").toDouble()
                                                                - artistScroll->height()));
        ui.idle(300);
        QQuickItem *album = nullptr;
        QVERIFY(ui.waitUntil([&] {
            for (QQuickItem *card : ui.findAll(QStringLiteral("artistDetail.cardTitle"))) {
                if (card->property("text").toString() == QLatin1String("Test Album 1"))
                    album = card;
            }
            return album != nullptr;
        }));
        QVERIFY(ui.click(album, QStringLiteral("open-album")));
        QVERIFY(walk.titleBecomes(QStringLiteral("Test Album 1")));
        NavigationPath *path =
            ui.app().viewModel().mainWindow()->sectionNavigationPath(NavigationItem::search);
        QVERIFY(path);
        QCOMPARE(path->depth(), 2);
        const QPointer<QObject> albumModel = static_cast<PageEntry *>(path->entries().last())->viewModel();
        const QPointer<QObject> artistModel = static_cast<PageEntry *>(path->entries().first())->viewModel();
        QVERIFY(albumModel && artistModel);
        QVERIFY(walk.settled(QStringLiteral("album")));

        QVERIFY(walk.back(back, QStringLiteral("Search Artist 1")));
        QCOMPARE(path->depth(), 1);
        QVERIFY(ui.waitUntil([&] { return albumModel.isNull(); }));
        QVERIFY(artistModel);
        QVERIFY(walk.settled(QStringLiteral("back-to-artist")));

        QVERIFY(walk.back(back, QStringLiteral("Search")));
        QCOMPARE(path->depth(), 0);
        QVERIFY(ui.waitUntil([&] { return artistModel.isNull(); }));
        QVERIFY(walk.settled(QStringLiteral("back-to-search")));
        QVERIFY(ui.waitGone(QStringLiteral("navigationBack")));
        // The same list, where the user left it.
        QCOMPARE(ui.find(QStringLiteral("searchView.results")), results);
        QCOMPARE(results->property("contentY").toReal(), scrolled);

        // At the root, another back changes nothing.
        if (back == Back::AltLeft)
            QTest::keyClick(ui.window(), Qt::Key_Left, Qt::AltModifier);
        else if (back == Back::PointerButton) {
            QVERIFY(ui.waitAtRest(results));
            QTest::mouseClick(ui.window(), Qt::BackButton, {}, results->mapToScene({20, 20}).toPoint());
        }
        ui.idle(300);
        QCOMPARE(walk.title(), QStringLiteral("Search"));
        QCOMPARE(results->property("contentY").toReal(), scrolled);
    }

    // The video mode opens at Home. Search, a channel from the results, a
    // video from the channel's grid (its page has no title); then back to
    // the channel and to Search, once per way back.
    void video_data() { music_data(); }
    void video()
    {
        QFETCH(int, way);
        const Back back = Back(way);
        UiDriver ui(options(QStringLiteral("nav-video-") + nameOf(back)));
        QVERIFY(ui.start());
        Walk walk(ui, QStringLiteral("youtubeContent.stack"));
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent")));
        QVERIFY(walk.titleBecomes(QStringLiteral("Home")));
        QVERIFY(ui.waitGone(QStringLiteral("youtubeContent.placeholder"), 0));
        QVERIFY(walk.settled(QStringLiteral("home")));

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Search")));
        QVERIFY(walk.titleBecomes(QStringLiteral("Search")));
        QVERIFY(ui.waitGone(QStringLiteral("navigationBack")));
        QVERIFY(ui.click(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        QVERIFY(walk.settled(QStringLiteral("search")));

        QVERIFY(ui.click(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        QVERIFY(walk.titleBecomes(QStringLiteral("Mock Channel")));
        QQuickItem *card = nullptr;
        QVERIFY(ui.waitUntil([&] {
            for (QQuickItem *title : ui.findAll(QStringLiteral("videoCard.title"))) {
                if (title->property("text").toString() == QLatin1String("Mock Video One"))
                    card = title;
            }
            return card != nullptr;
        }));
        QVERIFY(walk.settled(QStringLiteral("channel")));

        QVERIFY(ui.click(card, QStringLiteral("open-video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent.watchPage")));
        QVERIFY(walk.titleBecomes(QString()));
        NavigationPath *path = ui.app().viewModel().mainWindow()->videoContent()->path();
        QCOMPARE(path->depth(), 2);
        const QPointer<QObject> watchModel = static_cast<PageEntry *>(path->entries().last())->viewModel();
        QVERIFY(watchModel);
        QVERIFY(walk.settled(QStringLiteral("watch")));

        QVERIFY(walk.back(back, QStringLiteral("Mock Channel")));
        QCOMPARE(path->depth(), 1);
        QVERIFY(ui.waitUntil([&] { return watchModel.isNull(); }));
        QVERIFY(walk.settled(QStringLiteral("back-to-channel")));

        QVERIFY(walk.back(back, QStringLiteral("Search")));
        QCOMPARE(path->depth(), 0);
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        QVERIFY(ui.waitGone(QStringLiteral("navigationBack")));
        QVERIFY(walk.settled(QStringLiteral("back-to-search")));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiNavigationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uinavigation.moc"
