// The Home and Explore pages and the player bar they place, in the real app
// in UI-test mode on the mock client, driven in process. One test function
// per process, and one row of a table ("playerBar:idle"): tests/app/uidriver.sh
// runs them one by one under xvfb-run.

#include "support/ModelServerFixture.h"
#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "services/likes/SongLikeStatusManager.h"
#include "AppViewModel.h"
#include "IntelligencePaneModel.h"
#include "MainWindowController.h"
#include "commandbar/CommandBarViewModel.h"
#include "services/player/PlayerService.h"
#include "services/settings/SettingsManager.h"
#include "platform/desktop/DesktopPreferences.h"
#include "platform/settings/JsonSettings.h"
#include "NavigationPath.h"
#include "sidebar/SidebarViewModel.h"
#include "services/sidebar/SidebarPinnedItemsManager.h"
#include "library/LibraryPageViewModel.h"
#include "platform/diagnostics/AccessibilityID.h"
#include "playlist/PlaylistDetailPageViewModel.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QCursor>
#include <QImage>
#include <QWheelEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QtMath>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

using Environment = QHash<QString, QString>;

namespace {

// The visible shelves of a feed view, top to bottom: their titles.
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

// The card title nearest the feed's top left.
QString firstCardTitle(QQuickItem *feed)
{
    QList<QQuickItem *> titles;
    UiDriver::collect(feed, [](QQuickItem *item) { return item->objectName() == QLatin1String("cardTitle"); }, titles);
    if (titles.isEmpty())
        return {};
    const auto first = std::min_element(titles.begin(), titles.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() < pb.y() || (qFuzzyCompare(pa.y(), pb.y()) && pa.x() < pb.x());
    });
    return (*first)->property("text").toString();
}

const QStringList kShelves{QStringLiteral("Quick picks"), QStringLiteral("Listen again"),
                           QStringLiteral("Recommended")};

const char *kCurrentTrack =
    R"({"id":"song-0","title":"Test Song 1","videoId":"video-0","artist":"Artist 1","duration":180})";

// The titles of a list's rows, from the model it shows.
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

// The feed card showing this title.
QQuickItem *cardTitled(QQuickItem *feed, const QString &title)
{
    QList<QQuickItem *> titles;
    UiDriver::collect(feed, [&](QQuickItem *item) {
        return item->objectName() == QLatin1String("cardTitle") && item->property("text").toString() == title;
    }, titles);
    for (QQuickItem *item : titles) {
        for (QQuickItem *card = item; card; card = card->parentItem()) {
            if (card->property("itemId").isValid() && card->property("candidates").isValid())
                return card;
        }
    }
    return nullptr;
}

// Home once start-up has settled: the account's first resolution after the
// window showed is an account boundary, which empties the like statuses and
// reloads every music page; the mock's Liked Music then marks its songs
// liked again. True once that happened and Home shows `title` again.
bool settledHome(TamroApp &app, QQuickItem *home, const QString &title)
{
    Song first;
    first.videoId = QStringLiteral("video-0");
    return app.likeStatusManager().isLiked(first) && cardTitled(home, title);
}

// settledHome, and the window at rest: the reloaded feed's footer has paged
// in what it asks for while seen, so the shelves stand where they stay.
bool restingHome(UiDriver &ui, QQuickItem *home, const QString &title)
{
    if (!ui.waitUntil([&] { return settledHome(ui.app(), home, title); }))
        return false;
    FrameCounter frames(ui.window());
    return settle(ui, frames) && cardTitled(home, title);
}

// The labels of the visible entries of the open item menus, top to bottom.
QStringList menuLabels(const UiDriver &ui, const QString &prefix)
{
    QList<QQuickItem *> entries;
    for (QQuickItem *item : ui.findAll(QStringLiteral("itemMenu.label"))) {
        if (item->property("text").toString().startsWith(prefix))
            entries.append(item);
    }
    std::sort(entries.begin(), entries.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QStringList labels;
    for (QQuickItem *item : entries)
        labels.append(item->property("text").toString());
    return labels;
}

} // namespace

// Every line Qt's animation clock prints while a capture lives (from any
// thread): a stop of a driver that is not running means its books are wrong.
class AnimationClockLines
{
public:
    AnimationClockLines()
    {
        QMutexLocker locker(&s_lock);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&AnimationClockLines::handle);
    }
    ~AnimationClockLines() { qInstallMessageHandler(s_previous); }
    QStringList lines() const
    {
        QMutexLocker locker(&s_lock);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(QLatin1String("QUnifiedTimer")) || message.contains(QLatin1String("AnimationDriver"))) {
            QMutexLocker locker(&s_lock);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// The marquee model of a bar's title line.
QObject *marqueeOf(QQuickItem *title)
{
    return title ? qvariant_cast<QObject *>(title->property("model")) : nullptr;
}

class UiPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void homeAndExplore()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-feed")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        QVERIFY(ui.waitUntil([&] { return shelfTitles(home).mid(0, 3) == kShelves; }));
        QVERIFY(ui.waitUntil([&] { return firstCardTitle(home) == QLatin1String("Test Song 1"); }));
        ui.grab(QStringLiteral("home"));

        QVERIFY(ui.click(QStringLiteral("sidebar.explore")));
        QQuickItem *explore = ui.find(QStringLiteral("exploreView.scrollView"));
        QVERIFY(explore);
        QVERIFY(ui.waitUntil([&] { return shelfTitles(explore).mid(0, 3) == kShelves; }));
        QVERIFY(ui.waitGone(QStringLiteral("homeView.scrollView")));
        // Explore places its own bar.
        QVERIFY(ui.find(QStringLiteral("explorePage.playerBarSlot")));
        QCOMPARE(ui.text(QStringLiteral("playerBar.trackTitle")), QStringLiteral("Not Playing"));
        ui.grab(QStringLiteral("explore"));
    }

    void itemMenu()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-itemmenu")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        // The menu shows the like status known when it opens: liked, once
        // start-up has settled.
        QVERIFY(restingHome(ui, home, QStringLiteral("Test Song 1")));
        QVERIFY(ui.rightClick(cardTitled(home, QStringLiteral("Test Song 1")), QStringLiteral("test-song-1")));

        // The song menu, signed in: its entries in order.
        QVERIFY(ui.find(QStringLiteral("itemMenu.entry.Add to Playlist")));
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, {}).contains(QStringLiteral("Start Radio")); }));
        const QStringList labels = menuLabels(ui, {});
        // The favorites entry leads the signed-in group.
        QCOMPARE(labels.mid(0, 4), (QStringList{"Play", "Add to Favorites", "Unlike", "Start Radio"}));
        QVERIFY(labels.contains(QStringLiteral("Share")));
        QVERIFY(labels.contains(QStringLiteral("Play Next")));
        ui.grab(QStringLiteral("song-menu"));

        // Add to Playlist lists the account's playlists.
        QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Add to Playlist")));
        QVERIFY(ui.find(QStringLiteral("itemMenu.entry.My Playlist 1")));
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, QStringLiteral("My Playlist")).size() == 5; }));
        QCOMPARE(menuLabels(ui, QStringLiteral("My Playlist")),
                 (QStringList{"My Playlist 1", "My Playlist 2", "My Playlist 3", "My Playlist 4", "My Playlist 5"}));
        ui.grab(QStringLiteral("add-to-playlist"));
    }

    void itemMenuDialogs()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-itemdialogs")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        QVERIFY(restingHome(ui, home, QStringLiteral("Test Song 1")));

        // Share opens the picker at the pointer, Copy Link first.
        QQuickItem *card = cardTitled(home, QStringLiteral("Test Song 1"));
        QCursor::setPos(ui.window()->mapToGlobal(card->mapToScene(QPointF(card->width() / 2, 40)).toPoint()));
        QVERIFY(ui.rightClick(card, QStringLiteral("test-song-1")));
        QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Share")));
        QVERIFY(ui.find(QStringLiteral("sharePicker.Copy Link")));
        QVERIFY(ui.find(QStringLiteral("sharePicker.Open in Browser")));
        ui.grab(QStringLiteral("share-picker"));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("sharePicker.Copy Link")));

        // The sidebar's Create Playlist asks for a name in the window. The
        // mock pins nothing: the Playlists header and its "+" show all the
        // same, the "+" under the pointer.
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Playlists")));
        QQuickItem *plus = ui.find(QStringLiteral("sidebar.createPlaylist"));
        QVERIFY(plus);
        ui.hover(plus);
        QVERIFY(ui.waitUntil([&] { return plus->opacity() == 1.0; }));
        QVERIFY(ui.click(plus, QStringLiteral("create-playlist")));
        QVERIFY(ui.find(QStringLiteral("alertField")));
        QCOMPARE(ui.property(QStringLiteral("alertField"), "placeholderText").toString(),
                 QStringLiteral("Playlist name"));
        ui.grab(QStringLiteral("new-playlist-dialog"));
        QVERIFY(ui.click(QStringLiteral("alertButton.1")));
        QVERIFY(ui.waitGone(QStringLiteral("alertField")));

        // The field has the keys as the prompt opens: the name is typed and
        // Return creates, without a click into the field first. The new
        // playlist is pinned and shown.
        QVERIFY(ui.click(plus, QStringLiteral("create-playlist-typed")));
        QVERIFY(ui.find(QStringLiteral("alertField")));
        QVERIFY(ui.waitUntil([&] { return ui.property(QStringLiteral("alertField"), "activeFocus").toBool(); }));
        ui.type(QStringLiteral("Road Trip"));
        QCOMPARE(ui.text(QStringLiteral("alertField")), QStringLiteral("Road Trip"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitGone(QStringLiteral("alertField")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebar.pin.0")) == QStringLiteral("Road Trip"); }));
    }

    // Deutsch chosen while the app runs: the sidebar's rows and headers and
    // the playlist page's buttons, all made in C++, turn German at once, and
    // English again.
    void language()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-language")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QVERIFY(ui.find(QStringLiteral("playlistDetail.action.playNext")));
        const auto shown = [&ui] {
            QStringList texts;
            for (const char *name : {"sidebar.home", "sidebar.likedMusic", "playlistDetail.action.play",
                                     "playlistDetail.action.playNext", "playlistDetail.action.addToQueue",
                                     "playerBar.trackTitle"})
                texts.append(ui.text(QLatin1String(name)));
            return texts;
        };
        const QStringList english{"Home", "Liked Music", "Play", "Play Next", "Add to Queue", "Not Playing"};
        QCOMPARE(shown(), english);
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Discover")));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Collection")));
        SettingsManager &settings = ui.app().settings();

        settings.setContentLanguage(SettingsTypes::ContentLanguage::german);
        const QStringList german{"Startseite", "Lieblingssongs", "Wiedergeben", "Als Nächstes wiedergeben",
                                 "Zur Warteschlange hinzufügen", "Nichts läuft"};
        QVERIFY2(ui.waitUntil([&] { return shown() == german; }), qPrintable(shown().join(u'|')));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Entdecken")));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Sammlung")));
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.section.Discover"), 0));
        ui.idle(400);
        ui.grab(QStringLiteral("german"));

        settings.setContentLanguage(SettingsTypes::ContentLanguage::english);
        QVERIFY2(ui.waitUntil([&] { return shown() == english; }), qPrintable(shown().join(u'|')));
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Discover")));
    }

    void emptyHome()
    {
        UiDriver ui({{{QStringLiteral("MOCK_HOME_SECTIONS"), QStringLiteral("[]")}}, {},
                     QStringLiteral("pages-empty-home")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        QVERIFY(ui.waitGone(QStringLiteral("homeSkeleton")));
        QVERIFY(ui.waitGone(QStringLiteral("errorView"), 0));
        QVERIFY(shelfTitles(home).isEmpty());
        QVERIFY(firstCardTitle(home).isEmpty());
        ui.grab(QStringLiteral("empty"));
    }

    void playerBar_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::newRow("playing") << Environment{{"MOCK_CURRENT_TRACK", kCurrentTrack},
                                                            {"MOCK_IS_PLAYING", "true"}}
                                 << "Test Song 1" << "Artist 1";
        QTest::newRow("idle") << Environment{} << "Not Playing" << "Tamro";
    }

    void playerBar()
    {
        QFETCH(Environment, environment);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        UiDriver ui({environment, {}, QStringLiteral("pages-bar-%1").arg(QTest::currentDataTag())});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        // The bar sits over the loaded feed.
        QQuickItem *feed = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(feed);
        QVERIFY(ui.waitUntil([&] { return !shelfTitles(feed).isEmpty(); }));
        QVERIFY(ui.find(QStringLiteral("homePage.playerBarSlot")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playerBar.trackTitle")) == title; }));
        QCOMPARE(ui.text(QStringLiteral("playerBar.trackArtist")), artist);
        // The bar sits at the page's bottom.
        QQuickItem *page = ui.find(QStringLiteral("homePage"));
        QQuickItem *bar = ui.find(QStringLiteral("playerBar"));
        QVERIFY(page && bar);
        const qreal pageBottom = page->mapToScene({0, page->height()}).y();
        QCOMPARE(bar->mapToScene({0, bar->height()}).y(), pageBottom);
        ui.grab(QStringLiteral("bar"));
        if (title == QLatin1String("Not Playing"))
            return;

        // The bar's lyrics toggle opens the panel on the track's lyrics (the
        // mock has no timed ones).
        QVERIFY(ui.click(QStringLiteral("playerBar.lyrics")));
        QVERIFY(ui.find(QStringLiteral("lyrics.panel")));
        QVERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("lyrics.plainText")).startsWith("These are mock lyrics for UI testing.");
        }));
        ui.grab(QStringLiteral("lyrics"));
    }

    // A title wider than its slot scrolls in every page's own bar: twenty
    // page changes and window resizes at every point of its cycle, both
    // modes, a language change while it scrolls. Qt's animation clock keeps
    // its books (no stop of a driver that is not running) and the app lives.
    void marqueeThroughPageChanges_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("title");
        const QString longTitle = QStringLiteral("A Song Whose Title Runs Far Past Its Slot");
        const Environment playing{
            {"MOCK_CURRENT_TRACK",
             QStringLiteral(R"({"id":"song-0","title":"%1","videoId":"video-0","artist":"Artist 1","duration":180})")
                 .arg(longTitle)},
            {"MOCK_IS_PLAYING", "true"}};
        QTest::newRow("german-long") << playing << true << longTitle;
        QTest::newRow("english-long") << playing << false << longTitle;
    }

    void marqueeThroughPageChanges()
    {
        QFETCH(Environment, environment);
        QFETCH(bool, german);
        QFETCH(QString, title);
        AnimationClockLines clock;
        // Started in that language, as a user who chose it starts the app.
        openUserDefaults().setValue(QStringLiteral("settings.contentLanguage"),
                                    german ? QStringLiteral("german") : QStringLiteral("english"));
        syncSettings(openUserDefaults());
        UiDriver ui({environment, {}, QStringLiteral("pages-marquee-%1").arg(QTest::currentDataTag())});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        const auto scrolls = [&] {
            QQuickItem *line = ui.find(QStringLiteral("playerBar.trackTitle"), 0);
            QObject *marquee = marqueeOf(line);
            return line && line->property("text").toString() == title && marquee
                   && marquee->property("scrolling").toBool();
        };
        QVERIFY2(ui.waitUntil(scrolls), qPrintable(ui.text(QStringLiteral("playerBar.trackTitle"))));

        const QStringList rows{"sidebar.library", "sidebar.search", "sidebar.home", "sidebar.explore",
                               "sidebar.likedMusic"};
        const QList<QSize> sizes{{1150, 760}, {1350, 870}, {1200, 800}};
        for (int change = 0; change < 20; ++change) {
            QVERIFY2(ui.click(rows[change % rows.size()]), qPrintable(rows[change % rows.size()]));
            if (change % 3 == 2)
                ui.window()->resize(sizes[(change / 3) % sizes.size()]);
            // Each change lands at another point of the cycle: its rest, the
            // fades, the scroll.
            ui.idle(90 + 170 * (change % 5));
            QVERIFY2(ui.waitUntil(scrolls), qPrintable(QStringLiteral("change %1").arg(change)));
        }
        // Video and back, the other language while it scrolls, video again.
        SettingsManager &settings = ui.app().settings();
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent")));
        ui.idle(600);
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.music")));
        ui.idle(600);
        settings.setContentLanguage(german ? SettingsTypes::ContentLanguage::english
                                           : SettingsTypes::ContentLanguage::german);
        ui.idle(600);
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent")));
        ui.idle(600);
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.music")));
        ui.idle(1500);
        QVERIFY2(clock.lines().isEmpty(), qPrintable(clock.lines().join(u'|')));

        // With reduce motion the line stands, and a title too wide for it
        // ends in an ellipsis instead of being cut.
        if (!german)
            return;
        settings.setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY(ui.waitUntil(scrolls));
        DesktopPreferences::shared().setReduceMotionForTesting(true);
        QQuickItem *line = ui.find(QStringLiteral("playerBar.trackTitle"));
        QVERIFY(line);
        QVERIFY(ui.waitUntil([&] { return !marqueeOf(line)->property("running").toBool(); }));
        QQuickItem *still = line->findChild<QQuickItem *>(QStringLiteral("marqueeCopy0"));
        QVERIFY(still);
        QCOMPARE(still->property("text").toString(), title);
        QVERIFY(still->property("truncated").toBool());
        QVERIFY(still->x() + still->width() <= line->width() + 1);
        ui.grab(QStringLiteral("reduce-motion"));
        DesktopPreferences::shared().setReduceMotionForTesting(false);
    }

    // Nothing playing, the bar's placeholder stands still at the default
    // window size in either language (a German start kept its marquee's
    // clock running for as long as nothing played), and it fits the title's
    // slot whole in both: "Keine Wiedergabe" read "Keine Wiederg…".
    void idlePlaceholderStandsStill()
    {
        openUserDefaults().setValue(QStringLiteral("settings.contentLanguage"), QStringLiteral("german"));
        syncSettings(openUserDefaults());
        UiDriver ui({{}, {}, QStringLiteral("pages-idle-placeholder")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *line = ui.find(QStringLiteral("playerBar.trackTitle"));
        QVERIFY(line);
        QCOMPARE(line->property("text").toString(), QStringLiteral("Nichts läuft"));
        QObject *marquee = marqueeOf(line);
        QVERIFY(marquee);
        const auto standsWhole = [&] {
            QQuickItem *still = line->findChild<QQuickItem *>(QStringLiteral("marqueeCopy0"));
            return !marquee->property("scrolling").toBool() && !marquee->property("running").toBool() && still
                   && still->x() + still->width() <= line->width() + 1 && !still->property("truncated").toBool()
                   && marquee->property("textWidth").toDouble() <= line->width() + 1;
        };
        ui.idle(600);
        QVERIFY(standsWhole());
        ui.grab(QStringLiteral("idle-german"));
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::english);
        QVERIFY(ui.waitUntil([&] { return line->property("text").toString() == QStringLiteral("Not Playing"); }));
        QVERIFY(standsWhole());
        ui.grab(QStringLiteral("idle-english"));
    }

    // With a model server on this machine set in the Intelligence tab, the
    // lyrics panel offers Explain and shows what the model wrote.
    void lyricsExplanation()
    {
        FixtureServer modelServer;
        QVERIFY(modelServer.listen());
        serveModelList(modelServer);
        enqueueChatAnswer(modelServer,
                          chatStream({QStringLiteral("{\"themes\":[\"testing\",\"patience\"],\"mood\":\"calm\","),
                                      QStringLiteral("\"explanation\":\"A song about lines written to check that "
                                                     "a lyrics panel shows them.\"}")}));
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_IS_PLAYING", "true"}}, {}, QStringLiteral("pages-explain")});
        QVERIFY(ui.start());
        IntelligencePaneModel *intelligence = ui.app().viewModel().intelligence();
        QVERIFY(intelligence);
        intelligence->setServerURL(modelServer.baseUrl().toString());
        QVERIFY(ui.waitUntil([&] { return intelligence->modelAvailable(); }));
        QVERIFY(ui.click(QStringLiteral("playerBar.lyrics")));
        QVERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("lyrics.plainText")).startsWith("These are mock lyrics for UI testing.");
        }));
        QVERIFY(ui.click(QStringLiteral("lyrics.explain")));
        QVERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("lyrics.explanationText")).startsWith(QStringLiteral("A song about lines"));
        }));
        QCOMPARE(modelServer.requestsTo(QStringLiteral("/v1/chat/completions")).size(), 1);
        ui.idle(400);
        ui.grab(QStringLiteral("explained"));
    }

    // The command bar as a user meets it: Ctrl+K, an error, then "play test
    // songs" with Return; the unavailable model leaves the local road.
    void commandBar()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-commandbar")});
        QVERIFY(ui.start());
        QTest::keyClick(ui.window(), Qt::Key_K, Qt::ControlModifier);
        QQuickItem *input = ui.find(QStringLiteral("mainWindow.commandBarInput"));
        QVERIFY(input);
        QVERIFY(ui.find(QStringLiteral("mainWindow.commandBarOverlay")));
        QVERIFY(ui.waitUntil([&] { return input->hasActiveFocus(); }));
        QVERIFY(ui.find(QStringLiteral("commandBar.suggestions")));
        // Six chips in two rows, none over another.
        QList<QRectF> chips;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                QQuickItem *chip = ui.find(QStringLiteral("commandBar.chip.%1.%2").arg(row).arg(column));
                QVERIFY(chip);
                chips.append(chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height())));
            }
        }
        for (qsizetype a = 0; a < chips.size(); ++a) {
            QVERIFY(chips[a].width() > 20);
            for (qsizetype b = a + 1; b < chips.size(); ++b)
                QVERIFY2(!chips[a].intersects(chips[b]), qPrintable(QStringLiteral("chips %1 and %2").arg(a).arg(b)));
        }
        ui.idle(300);
        ui.grab(QStringLiteral("empty"));

        // Nothing plays yet: rating is refused on the bar's error line.
        ui.type(QStringLiteral("like this"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitUntil([&] { return ui.find(QStringLiteral("commandBar.error"), 0) != nullptr; }));
        ui.grab(QStringLiteral("error"));

        ui.app().viewModel().mainWindow()->commandBarViewModel()->setInputText(QString());
        QVERIFY(ui.waitUntil([&] { return input->hasActiveFocus(); }));
        ui.type(QStringLiteral("play test songs"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        ui.grab(QStringLiteral("busy"));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("commandBar.resultText")) == QLatin1String("Playing test songs"); }));
        ui.grab(QStringLiteral("result"));
        QVERIFY(ui.waitGone(QStringLiteral("mainWindow.commandBarInput")));
        QStringList titles;
        for (const Song &song : ui.app().playerService().queue())
            titles.append(song.title);
        QCOMPARE(titles, (QStringList{"Test Song 1", "Test Song 2", "Test Song 3", "Test Song 4", "Test Song 5"}));
        ui.grab(QStringLiteral("closed"));

        // Paused, asked in German what is queued: the local summary follows
        // its lead-in's colon with a sentence, not with a second colon.
        const auto ask = [&](const QString &command) {
            QTest::keyClick(ui.window(), Qt::Key_K, Qt::ControlModifier);
            QQuickItem *field = ui.find(QStringLiteral("mainWindow.commandBarInput"));
            if (!field || !ui.waitUntil([&] { return field->hasActiveFocus(); }))
                return false;
            ui.type(command);
            QTest::keyClick(ui.window(), Qt::Key_Return);
            return true;
        };
        QVERIFY(ask(QStringLiteral("pause")));
        QVERIFY(ui.waitGone(QStringLiteral("mainWindow.commandBarInput")));
        QVERIFY(ui.waitUntil([&] { return !ui.app().playerService().isPlaying(); }));
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY(ask(QStringLiteral("what's in my queue?")));
        QString summary;
        QVERIFY(ui.waitUntil([&] {
            summary = ui.text(QStringLiteral("commandBar.resultText"));
            return summary.contains(QStringLiteral("Übersicht: "));
        }));
        const QString afterLeadIn = summary.section(QStringLiteral("Übersicht: "), 1);
        QVERIFY2(afterLeadIn.startsWith(QStringLiteral("Der aktuelle Titel ist „Test Song 1“")), qPrintable(summary));
        QVERIFY2(!afterLeadIn.section(u'.', 0, 0).contains(u':'), qPrintable(summary));
        ui.idle(300);
        ui.grab(QStringLiteral("queue-summary-de"));
    }

    void search()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-search")});
        QVERIFY(ui.start());
        // The queue shown beside the page the search opens.
        PlayerService &player = ui.app().playerService();
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        if (player.queueDisplayMode() != QueueDisplayMode::sidepanel)
            QVERIFY(ui.click(QStringLiteral("queueView.editButton")));
        QVERIFY(ui.find(QStringLiteral("queueView")));
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        QVERIFY(field);
        // The field takes the focus (active once the window is).
        QVERIFY(ui.waitUntil([&] { return field->hasFocus(); }));
        QCOMPARE(ui.text(QStringLiteral("searchView.emptyTitle")), QStringLiteral("Search for your favorite music"));
        ui.grab(QStringLiteral("start"));

        ui.type(QStringLiteral("test"));
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("test"));
        QVERIFY(ui.find(QStringLiteral("searchView.suggestions")));
        QVERIFY(ui.waitUntil([&] {
            return ui.text(QStringLiteral("searchView.suggestion.0")) == QLatin1String("test songs");
        }));
        QCOMPARE(ui.text(QStringLiteral("searchView.suggestion.1")), QStringLiteral("test artist"));
        QCOMPARE(ui.text(QStringLiteral("searchView.suggestion.2")), QStringLiteral("test album"));
        ui.grab(QStringLiteral("dropdown"));
        // Escape closes the innermost thing first: the suggestions, then the queue.
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        QVERIFY(player.showQueue());
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("queueView")));
        QVERIFY(!player.showQueue());
        QVERIFY(field->hasActiveFocus());

        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *list = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(list);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        const QStringList all = listedTitles(list);
        for (const char *title : {"Test Song 1", "Search Video", "Search Artist 1", "My Playlist 1", "Search Podcast"})
            QVERIFY2(all.contains(QLatin1String(title)), qPrintable(all.join(QStringLiteral(", "))));
        QVERIFY(ui.find(QStringLiteral("searchView.result.0")));
        ui.grab(QStringLiteral("all"));

        // At the window's first width the last chips lie past the row's end;
        // the vertical wheel over the row brings them in, and Episodes (the
        // tenth, the row's last) takes its click.
        QQuickItem *chips = ui.find(QStringLiteral("searchView.filterChips"));
        QVERIFY(chips);
        QCOMPARE(ui.window()->width(), 1100);
        QQuickItem *episodes = ui.find(QStringLiteral("searchView.filter.9"));
        QVERIFY(episodes);
        QVERIFY(!ui.find(QStringLiteral("searchView.filter.10"), 0));
        const auto rightEdge = [&] { return episodes->mapToItem(chips, QPointF(episodes->width(), 0)).x(); };
        QVERIFY2(rightEdge() > chips->width(), qPrintable(QString::number(rightEdge())));
        for (int turn = 0; turn < 20 && rightEdge() > chips->width(); ++turn)
            UiDriver::wheelOver(chips, QPoint(0, -120));
        QVERIFY(ui.waitUntil([&] { return rightEdge() <= chips->width(); }));
        ui.grab(QStringLiteral("chips-scrolled"));
        QVERIFY(ui.click(episodes, QStringLiteral("episodes")));
        QVERIFY(ui.waitUntil([&] { return episodes->property("isSelected").toBool(); }));
        // Back up the row, and All again.
        for (int turn = 0; turn < 20 && chips->property("contentX").toReal() > 0; ++turn)
            UiDriver::wheelOver(chips, QPoint(0, 120));
        QVERIFY(ui.waitUntil([&] { return chips->property("contentX").toReal() == 0; }));
        QVERIFY(ui.click(QStringLiteral("searchView.filter.0")));
        QVERIFY(ui.waitUntil([&] { return !episodes->property("isSelected").toBool(); }));

        // The suggestions keep the presses and wheel turns over them, also
        // on the bare line between two rows.
        QVERIFY(ui.click(field, QStringLiteral("field")));
        ui.type(QStringLiteral(" x"));
        QQuickItem *dropdown = ui.find(QStringLiteral("searchView.suggestions"));
        QVERIFY(dropdown);
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("searchView.suggestion.0")) == "test x songs"; }));
        QQuickItem *divider = ui.find(QStringLiteral("suggestionDivider"));
        QVERIFY(divider);
        QVERIFY(ui.waitAtRest(divider));
        ui.idle(100);
        const QPoint line = divider->mapToScene(QPointF(divider->width() / 2, 0)).toPoint();
        QTest::mousePress(ui.window(), Qt::LeftButton, Qt::NoModifier, line);
        QQuickItem *taker = ui.window()->mouseGrabberItem();
        QTest::mouseRelease(ui.window(), Qt::LeftButton, Qt::NoModifier, line);
        QVERIFY(taker);
        QCOMPARE(taker->objectName(), QStringLiteral("glassInput"));
        QVERIFY(dropdown->isAncestorOf(taker));
        QVERIFY(UiDriver::wheelOver(divider, QPoint(0, -120)));
        QVERIFY(dropdown->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("test x"));
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));

        QVERIFY(ui.click(QStringLiteral("searchView.filter.1")));
        // The songs search's own answer, on screen (its further pages follow
        // it while the footer shows).
        QVERIFY(ui.waitGone(QStringLiteral("searchView.loading")));
        QVERIFY(ui.waitUntil([&] {
            return list->isVisible()
                   && listedTitles(list).mid(0, 5)
                          == QStringList({"Test Song 1", "Test Song 2", "Test Song 3", "Test Song 4", "Test Song 5"});
        }));
        ui.grab(QStringLiteral("songs"));
    }

    // The three browse feeds and History, each through its sidebar row, on
    // the mock's shelves.
    void browse()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-browse")});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        // The window's toolbar names the page on top of the shown stack.
        const auto toolbarTitle = [&ui] { return ui.text(QStringLiteral("navigationTitle")); };
        QVERIFY(ui.waitUntil([&] { return toolbarTitle() == QLatin1String("Home"); }));
        const QList<std::pair<const char *, const char *>> feeds = {
            {"charts", "Charts"}, {"moodsAndGenres", "Moods & Genres"}, {"newReleases", "New Releases"}};
        for (const auto &[name, title] : feeds) {
            const QString feedName = QLatin1String(name);
            QVERIFY(ui.click(QStringLiteral("sidebar.") + feedName));
            QVERIFY(ui.waitUntil([&] { return toolbarTitle() == QLatin1String(title); }));
            QQuickItem *feed = ui.find(feedName + QStringLiteral("View.scrollView"));
            QVERIFY2(feed, name);
            QVERIFY(ui.waitUntil([&] { return shelfTitles(feed).mid(0, 3) == kShelves; }));
            QVERIFY(ui.waitUntil([&] { return firstCardTitle(feed) == QLatin1String("Test Song 1"); }));
            QVERIFY(ui.find(feedName + QStringLiteral("Page.playerBarSlot")));
            ui.grab(feedName);
        }

        QVERIFY(ui.click(QStringLiteral("sidebar.history")));
        QVERIFY(ui.find(QStringLiteral("historyView.scrollView")));
        // The mock's first history shelf has eight songs.
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("historyView.count")) == "8 songs listened today"; }));
        QCOMPARE(toolbarTitle(), QStringLiteral("Listening History"));
        QQuickItem *page = ui.find(QStringLiteral("historyPage"));
        // The rows are placed at the list's next polish, which a busy machine
        // can hold back past the count's change: read the top row once laid out.
        const auto topTitle = [page] {
            QList<QQuickItem *> titles;
            UiDriver::collect(page, [](QQuickItem *item) { return item->objectName() == QLatin1String("historyView.songTitle"); },
                    titles);
            std::sort(titles.begin(), titles.end(),
                      [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
            return titles.isEmpty() ? QString() : titles.first()->property("text").toString();
        };
        QVERIFY2(ui.waitUntil([&] { return topTitle() == QLatin1String("Test Song 1"); }), qPrintable(topTitle()));
        ui.idle(500);
        ui.grab(QStringLiteral("history"));

        // A category pushed onto Moods & Genres' stack shows its shelves.
        QVERIFY(ui.click(QStringLiteral("sidebar.moodsAndGenres")));
        QVERIFY(ui.find(QStringLiteral("moodsAndGenresView.scrollView")));
        NavigationPath *path = ui.app().viewModel().mainWindow()->sectionNavigationPath(NavigationItem::moodsAndGenres);
        QVERIFY(path);
        path->push(MoodCategory{QStringLiteral("FEmusic_moods_and_genres_category"), QStringLiteral("chill"),
                                QStringLiteral("Chill"), std::nullopt});
        QQuickItem *category = ui.find(QStringLiteral("moodCategory.scrollView"));
        QVERIFY(category);
        QVERIFY(ui.waitUntil([&] { return !shelfTitles(category).isEmpty(); }));
        // The category's own title, as received; back on the feed, the feed's.
        QCOMPARE(toolbarTitle(), QStringLiteral("Chill"));
        ui.idle(500);
        ui.grab(QStringLiteral("category"));
        path->pop();
        QVERIFY(ui.waitUntil([&] { return toolbarTitle() == QLatin1String("Moods & Genres"); }));
    }

    // The mock's podcasts feed is empty, or answers 404: either way the
    // availability turns unavailable, the Podcasts row goes and Home shows.
    void podcasts_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::newRow("empty") << Environment{{"MOCK_PODCASTS_EMPTY", "true"}};
        QTest::newRow("unavailable") << Environment{{"MOCK_PODCASTS_REGION_UNAVAILABLE", "true"}};
    }

    void podcasts()
    {
        QFETCH(Environment, environment);
        UiDriver ui({environment, {}, QStringLiteral("pages-podcasts-%1").arg(QTest::currentDataTag())});
        QVERIFY(ui.start());
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        // The page shows its loading state; the mock's empty answer (or its
        // 404) marks podcasts unavailable, so the section goes in the same
        // turn the page loads and the window is back on Home: the loaded,
        // empty page is never drawn.
        if (QQuickItem *row = ui.find(QStringLiteral("sidebar.podcasts"), 2000)) {
            ui.click(row, QStringLiteral("podcasts"));
            ui.grab(QStringLiteral("podcasts-loading"));
        }
        QVERIFY(ui.waitGone(QStringLiteral("sidebar.podcasts")));
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        ui.grab(QStringLiteral("without-podcasts"));
    }

    // The search result "Search Podcast" opens its show page on the search
    // stack; the mock's show has no episodes.
    void podcastShow()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-podcast-show")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(QStringLiteral("searchView.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *list = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(list);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        int index = -1;
        QVERIFY(ui.waitUntil([&] {
            index = int(listedTitles(list).indexOf(QStringLiteral("Search Podcast")));
            return index >= 0;
        }));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QQuickItem *result = ui.find(QStringLiteral("searchView.result.%1").arg(index));
        QVERIFY(result);
        ui.idle(300);
        QVERIFY(ui.click(result, QStringLiteral("open-show")));
        QVERIFY(ui.find(QStringLiteral("podcastShowPage")));
        QCOMPARE(ui.text(QStringLiteral("podcastShow.title")), QStringLiteral("Search Podcast"));
        QCOMPARE(ui.text(QStringLiteral("podcastShow.author")), QStringLiteral("Podcast Host"));
        // The mock's show answers without episodes: the heading alone.
        // The driver finds shown items only: a hidden one is checked at once,
        // never waited for.
        QVERIFY(ui.waitGone(QStringLiteral("podcastShow.loading")));
        QVERIFY(ui.findAll(QStringLiteral("podcastShow.playLatest")).isEmpty());
        QVERIFY(ui.findAll(QStringLiteral("podcastShow.showAll")).isEmpty());
        QVERIFY(ui.findAll(QStringLiteral("podcastShow.error")).isEmpty());
        ui.idle(800);
        ui.grab(QStringLiteral("show"));
    }

    // The search page's result "Search Artist 1" pushes this artist; the
    // driver pushes the same value onto Home's stack.
    // Liked Music from the sidebar, then a playlist opened from a search
    // result: numbered rows, the header, its icons when narrow, a row menu.
    void playlistPage()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-playlist")});
        QVERIFY(ui.start());
        const QStringList songs{"Test Song 1", "Test Song 2", "Test Song 3", "Test Song 4", "Test Song 5",
                                "Test Song 6", "Test Song 7", "Test Song 8", "Test Song 9", "Test Song 10"};
        const auto numbers = [&ui] {
            QList<QQuickItem *> labels = ui.findAll(QStringLiteral("trackNumber"));
            std::sort(labels.begin(), labels.end(),
                      [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
            QStringList texts;
            for (QQuickItem *label : labels)
                texts.append(label->property("text").toString());
            return texts;
        };
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QQuickItem *list = ui.find(QStringLiteral("playlistDetail.list"));
        QVERIFY(list);
        QVERIFY(ui.waitUntil([&] { return listedTitles(list) == songs; }));
        QVERIFY(ui.waitUntil([&] { return numbers().mid(0, 3) == QStringList({"1", "2", "3"}); }));
        QVERIFY(ui.find(QStringLiteral("playlistDetail.playerBarSlot")));
        ui.idle(600);
        ui.grab(QStringLiteral("likedMusic"));

        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QQuickItem *field = ui.find(QStringLiteral("searchView.searchField"));
        QVERIFY(field);
        QVERIFY(ui.waitUntil([&] { return field->hasFocus(); }));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(results);
        QVERIFY(ui.waitUntil([&] { return listedTitles(results).contains(QStringLiteral("My Playlist 1")); }));
        const int row = int(listedTitles(results).indexOf(QStringLiteral("My Playlist 1")));
        // Into view first (ListView.Center).
        QMetaObject::invokeMethod(results, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 1));
        ui.idle(300);
        QVERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(row)));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playlistDetail.title")) == QLatin1String("My Playlist 1"); }));
        QCOMPARE(ui.text(QStringLiteral("playlistDetail.authorName")), QStringLiteral("Test User"));
        QQuickItem *pushed = nullptr;
        QVERIFY(ui.waitUntil([&] {
            for (QQuickItem *candidate : ui.findAll(QStringLiteral("playlistDetail.list"))) {
                if (listedTitles(candidate) == songs)
                    pushed = candidate;
            }
            return pushed != nullptr;
        }));
        // Wide: the titled row.
        const QSize size = ui.window()->size();
        ui.window()->resize(1380, size.height());
        QVERIFY(ui.find(QStringLiteral("playlistDetail.titledActions")));
        ui.idle(600);
        ui.grab(QStringLiteral("myPlaylist"));

        // Narrow: the icon row, each icon named by its title.
        ui.window()->resize(760, size.height());
        QVERIFY(ui.find(QStringLiteral("playlistDetail.iconActions")));
        QVERIFY(ui.waitGone(QStringLiteral("playlistDetail.titledActions")));
        ui.idle(400);
        ui.grab(QStringLiteral("narrow"));
        ui.window()->resize(size);
        ui.idle(300);

        QVERIFY(ui.rightClick(ui.find(QStringLiteral("playlistTrackRow.1")), QStringLiteral("rowMenu")));
        QVERIFY(ui.waitUntil([&] { return !menuLabels(ui, QString()).isEmpty(); }));
        ui.idle(300);
        ui.grab(QStringLiteral("rowMenuOpen"));
    }

    // Liked Music under a pushed artist page follows the likes made there;
    // a pinned playlist's library button shows the loaded library; Play and
    // leaving at once still queues the whole playlist.
    void musicPages()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-music")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        TamroApp &app = ui.app();
        MainWindowController *window = app.viewModel().mainWindow();
        Song first;
        first.videoId = QStringLiteral("video-0");
        QVERIFY(ui.waitUntil([&] { return app.likeStatusManager().isLiked(first); }));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        const auto likedTitles = [&ui] {
            QQuickItem *list = ui.find(QStringLiteral("playlistDetail.list"), 0);
            return list ? listedTitles(list) : QStringList();
        };
        QVERIFY(ui.waitUntil([&] { return likedTitles().size() == 10; }));

        // An artist page over Liked Music (what a row's artist link pushes;
        // the mock's rows carry no channel ids): a song unliked there leaves
        // the list below, and liked again comes back on top.
        const auto overLikedMusic = [&] {
            Artist artist;
            artist.id = QStringLiteral("UCmockArtist");
            artist.name = QStringLiteral("Test Artist");
            window->pushDestination(artist);
            return ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == QLatin1String("Test Artist"); });
        };
        const auto rate = [&](const QString &entry) {
            ui.idle(300);
            return ui.rightClick(ui.find(QStringLiteral("artistDetail.topSong.0")), QStringLiteral("top-song"))
                && ui.click(QStringLiteral("itemMenu.entry.") + entry);
        };
        QVERIFY(overLikedMusic());
        QVERIFY(rate(QStringLiteral("Unlike")));
        ui.grab(QStringLiteral("artist-unliked"));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QVERIFY(ui.waitGone(QStringLiteral("artistDetailPage")));
        QVERIFY(ui.waitUntil([&] { return likedTitles().size() == 9; }));
        QVERIFY(!likedTitles().contains(QStringLiteral("Test Song 1")));
        ui.idle(300);
        ui.grab(QStringLiteral("liked-without"));
        QVERIFY(overLikedMusic());
        QVERIFY(rate(QStringLiteral("Like")));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QVERIFY(ui.waitGone(QStringLiteral("artistDetailPage")));
        QVERIFY(ui.waitUntil([&] { return likedTitles().size() == 10; }));
        QCOMPARE(likedTitles().first(), QStringLiteral("Test Song 1"));
        ui.idle(300);
        ui.grab(QStringLiteral("liked-again"));

        // A pinned saved playlist, once the library has loaded.
        Playlist saved;
        saved.id = QStringLiteral("playlist-0");
        saved.title = QStringLiteral("My Playlist 1");
        const SidebarPinnedItem pin{saved};
        app.sidebarPins().add(pin);
        QVERIFY(ui.click(QStringLiteral("sidebar.pin.0")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playlistDetail.title")) == saved.title; }));
        auto *library = window->libraryViewModel();
        QVERIFY(library);
        if (library->isIdle())
            spawn(library->load());
        QVERIFY(ui.waitUntil(
            [&] { return ui.property(QStringLiteral("playlistDetail.action.library"), "text").toString() == QLatin1String("Added to Library"); }));
        ui.idle(300);
        ui.grab(QStringLiteral("pinned-in-library"));

        // Play, then Home at once: the queue holds the whole playlist.
        QVERIFY(ui.click(QStringLiteral("playlistDetail.action.play")));
        QVERIFY(ui.click(QStringLiteral("sidebar.home")));
        QVERIFY(ui.waitUntil([&] { return app.playerService().queueEntries().size() == 10; }));
        ui.idle(600);
        QCOMPARE(app.playerService().queueEntries().size(), 10);
        ui.grab(QStringLiteral("home-after-play"));
    }

    // The playlist and artist pages hide the toolbar's background and draw
    // their own up through it, under its controls; Home keeps the band's
    // colour. The band over the sidebar keeps it always.
    void toolbarBackground()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-toolbar")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        MainWindowController *window = ui.app().viewModel().mainWindow();
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        QCOMPARE(ui.toolbarBandContrast(QStringLiteral("home")), 0);

        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QVERIFY(ui.find(QStringLiteral("playlistDetail.list")));
        QVERIFY2(ui.toolbarBandContrast(QStringLiteral("liked-music")) > 12, "the band hides the playlist's background");

        Artist artist;
        artist.id = QStringLiteral("UCmockArtist");
        artist.name = QStringLiteral("Test Artist");
        window->pushDestination(artist);
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == QLatin1String("Test Artist"); }));
        QVERIFY2(ui.toolbarBandContrast(QStringLiteral("artist")) > 12, "the band hides the artist's background");
        // The toolbar's controls stay above the page.
        QVERIFY(ui.click(QStringLiteral("navigationBack")));
        QVERIFY(ui.waitGone(QStringLiteral("artistDetailPage")));

        QVERIFY(ui.click(QStringLiteral("sidebar.home")));
        QVERIFY(ui.waitGone(QStringLiteral("playlistDetailPage")));
        QCOMPARE(ui.toolbarBandContrast(QStringLiteral("home-again")), 0);
    }

    // A menu bar menu opened by a click closes on Escape and on a second
    // click on its title, and stays closed: once the pointer leaves the bar
    // no title stays lit, and the next title under the pointer opens nothing.
    void menuBarCloses_data()
    {
        QTest::addColumn<bool>("byTitle");
        QTest::newRow("escape") << false;
        QTest::newRow("title") << true;
    }

    void menuBarCloses()
    {
        QFETCH(bool, byTitle);
        UiDriver ui({{}, {}, QStringLiteral("pages-menubar")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.window()->property("menuBar").value<QObject *>() != nullptr; }));
        auto *bar = ui.window()->property("menuBar").value<QQuickItem *>();
        QVERIFY(bar);
        const auto titleAt = [bar](int index) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
            return item;
        };
        QQuickItem *playback = titleAt(1);
        QQuickItem *view = titleAt(2);
        QVERIFY(playback && view);
        ui.window()->requestActivate();
        QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }));
        ui.hover(playback);
        QVERIFY(ui.click(playback, QStringLiteral("playback")));
        QObject *menu = playback->property("menu").value<QObject *>();
        QVERIFY(menu);
        QVERIFY(ui.waitUntil([&] { return menu->property("opened").toBool(); }));
        QVERIFY(playback->property("highlighted").toBool());
        if (byTitle)
            QVERIFY(ui.click(playback, QStringLiteral("playback-again")));
        else
            QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return !menu->property("visible").toBool(); }));
        // Closed for good, not closed and opened again.
        ui.idle(400);
        QVERIFY(!menu->property("visible").toBool());
        ui.hover(ui.find(QStringLiteral("sidebar.home")));
        QVERIFY(ui.waitUntil([&] { return !playback->property("highlighted").toBool(); }));
        QVERIFY(!menu->property("visible").toBool());
        ui.grab(QStringLiteral("closed"));
        ui.hover(view);
        ui.idle(300);
        QObject *viewMenu = view->property("menu").value<QObject *>();
        QVERIFY(viewMenu);
        QVERIFY(!viewMenu->property("visible").toBool());
        ui.hover(ui.find(QStringLiteral("sidebar.home")));
        QVERIFY(ui.waitUntil([&] { return !view->property("highlighted").toBool(); }));
        // The bar still opens a menu on a click.
        ui.hover(view);
        QVERIFY(ui.click(view, QStringLiteral("view")));
        QVERIFY(ui.waitUntil([&] { return viewMenu->property("opened").toBool(); }));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return !viewMenu->property("visible").toBool(); }));
    }

    // Tamro → What's New in Tamro with no code host to ask (UI-test mode asks
    // none): the sheet opens on the running version's built-in notes, in
    // English and in German, and Continue closes it.
    void whatsNewFromTheMenu()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-whatsnew")});
        QVERIFY(ui.start());
        QVERIFY(ui.waitUntil([&] { return ui.window()->property("menuBar").value<QObject *>() != nullptr; }));
        auto *bar = ui.window()->property("menuBar").value<QQuickItem *>();
        QQuickItem *tamro = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem *, tamro), Q_ARG(int, 0));
        QVERIFY(tamro);
        ui.window()->requestActivate();
        QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }));
        QVERIFY(ui.click(tamro, QStringLiteral("tamro-menu")));
        QObject *menu = tamro->property("menu").value<QObject *>();
        QVERIFY(menu);
        QVERIFY(ui.waitUntil([&] { return menu->property("opened").toBool(); }));
        QQuickItem *row = nullptr;
        for (int i = 0; i < menu->property("count").toInt() && !row; ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            const QObject *action = item ? item->property("action").value<QObject *>() : nullptr;
            if (action && action->objectName() == QLatin1String("whatsNewAction"))
                row = item;
        }
        QVERIFY(row);
        QVERIFY(ui.click(row, QStringLiteral("whats-new-item")));
        QVERIFY(ui.find(QStringLiteral("continueButton")));
        const auto shows = [&](const QString &version, const QString &section, const QString &button) {
            return ui.text(QStringLiteral("versionPill")).startsWith(version + u' ')
                   && ui.text(QStringLiteral("sectionTitle")) == section
                   && ui.text(QStringLiteral("continueButton")) == button;
        };
        QVERIFY(ui.waitUntil([&] { return shows(QStringLiteral("Version"), QStringLiteral("Release Notes"),
                                                 QStringLiteral("Continue")); }));
        const auto *notes = ui.property(QStringLiteral("releaseNotes"), "blocks").value<QAbstractItemModel *>();
        QVERIFY(notes && notes->rowCount() > 0);
        ui.idle(300);
        ui.grab(QStringLiteral("sheet-en"));
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY(ui.waitUntil([&] { return shows(QStringLiteral("Version"), QStringLiteral("Versionshinweise"),
                                                 QStringLiteral("Weiter")); }));
        ui.idle(300);
        ui.grab(QStringLiteral("sheet-de"));
        QVERIFY(ui.click(QStringLiteral("continueButton")));
        QVERIFY(ui.waitGone(QStringLiteral("continueButton")));
    }

    // A playlist pushed onto a pin's stack and deleted there leaves the pin
    // for Home, as the pin's own page does; the mock's playlists offer no
    // delete button, so the page's delete is asked for directly.
    void pinnedStackDeletion()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-pin-delete")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        TamroApp &app = ui.app();
        MainWindowController *window = app.viewModel().mainWindow();
        Playlist pinned;
        pinned.id = QStringLiteral("playlist-0");
        pinned.title = QStringLiteral("My Playlist 1");
        const SidebarPinnedItem pin{pinned};
        app.sidebarPins().add(pin);
        QVERIFY(ui.click(QStringLiteral("sidebar.pin.0")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playlistDetail.title")) == pinned.title; }));

        Playlist pushed;
        pushed.id = QStringLiteral("playlist-1");
        pushed.title = QStringLiteral("My Playlist 2");
        window->pushDestination(pushed);
        NavigationPath *stack = window->pinnedNavigationPath(pinned.id);
        QVERIFY(stack);
        QCOMPARE(stack->depth(), 1);
        auto *page = qobject_cast<PlaylistDetailPageViewModel *>(
            qobject_cast<PageEntry *>(stack->entries().constLast())->viewModel());
        QVERIFY(page);
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("playlistDetail.title")) == pushed.title; }));
        ui.idle(300);
        ui.grab(QStringLiteral("pushed-on-pin"));

        page->deletePlaylist();
        QVERIFY(ui.find(QStringLiteral("alertButton.0")));
        QCOMPARE(ui.text(QStringLiteral("alertButton.0")), QStringLiteral("Delete Playlist"));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        QVERIFY(ui.waitUntil([&] { return !window->selectedPinnedItem(); }));
        QCOMPARE(window->navigationSelection(), std::optional(NavigationItem::home));
        QVERIFY(ui.find(QStringLiteral("homeView.scrollView")));
        QVERIFY(ui.waitGone(QStringLiteral("playlistDetailPage")));
        QVERIFY(!window->pinnedNavigationPath(pinned.id));
    }

    // Liked Music's rows run on under the floating player bar. A click on a
    // bare part of the bar, or on one of its disabled controls, plays no row
    // beneath; a click on a row clear of the bar plays it.
    void playerBarTakesItsClicks()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-bar-clicks")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QQuickItem *list = ui.find(QStringLiteral("playlistDetail.list"));
        QVERIFY(list);
        QVERIFY(ui.waitUntil([&] { return listedTitles(list).size() == 10; }));
        QQuickItem *panel = ui.find(QStringLiteral("playerBarPanel"));
        QVERIFY(panel);
        ui.idle(600);
        PlayerService &player = ui.app().playerService();
        QVERIFY(!player.currentTrack());
        const quint64 generation = player.musicPlaybackIntentGeneration();

        // The row under a point of the bar, found by the list itself.
        const auto rowUnder = [&](QPointF scene) -> QQuickItem * {
            QQuickItem *content = qvariant_cast<QQuickItem *>(list->property("contentItem"));
            const QPointF at = content ? content->mapFromScene(scene) : QPointF();
            return content ? content->childAt(at.x(), at.y()) : nullptr;
        };
        // A gap of the bar's row: between the song's block and the progress section.
        QQuickItem *songInfo = ui.find(QStringLiteral("playerBar.songInfo"));
        QVERIFY(songInfo);
        QVERIFY(ui.waitAtRest(songInfo));
        const QPointF bare = songInfo->mapToScene(QPointF(songInfo->width() + 5, songInfo->height() / 2));
        QVERIFY2(rowUnder(bare), "no row lies under the bar");
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, bare.toPoint());
        // A control of the bar that is disabled while nothing plays.
        QList<QQuickItem *> disabled;
        UiDriver::collect(panel, [](QQuickItem *item) {
            return !item->isEnabled() && item->inherits("QQuickAbstractButton") && item->width() > 0;
        }, disabled);
        QVERIFY2(!disabled.isEmpty(), "no disabled control in the idle bar");
        QVERIFY(ui.waitAtRest(disabled.first()));
        const QPointF control = disabled.first()->mapToScene(
            QPointF(disabled.first()->width() / 2, disabled.first()->height() / 2));
        QVERIFY2(rowUnder(control), "no row lies under the control");
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, control.toPoint());
        ui.idle(500);
        ui.grab(QStringLiteral("bar-clicked"));
        QCOMPARE(player.musicPlaybackIntentGeneration(), generation);
        QVERIFY(!player.currentTrack());

        // A row clear of the bar takes the same click and plays.
        QVERIFY(ui.click(QStringLiteral("playlistTrackRow.0")));
        QVERIFY(ui.waitUntil([&] { return player.musicPlaybackIntentGeneration() != generation; }));
    }

    // The queue's side panel over Liked Music's rows: its buttons, enabled
    // or not, and its bare parts take their own presses and hover; no row
    // beneath plays or lights. Save still opens its dialog.
    void queueSidePanelTakesItsInput()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-queue-input")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QQuickItem *list = ui.find(QStringLiteral("playlistDetail.list"));
        QVERIFY(list);
        QVERIFY(ui.waitUntil([&] { return listedTitles(list).size() == 10; }));
        PlayerService &player = ui.app().playerService();
        QVERIFY(!player.currentTrack());
        const quint64 generation = player.musicPlaybackIntentGeneration();

        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.click(QStringLiteral("queueView.editButton")));
        QQuickItem *panel = ui.find(QStringLiteral("rightPanel"));
        QVERIFY(panel);
        QVERIFY(ui.find(QStringLiteral("queueView.doneButton")));
        // Slid in.
        QVERIFY(ui.waitUntil([&] { return qFuzzyCompare(panel->opacity(), 1.0); }));
        ui.idle(300);

        // The page's row under a point of the panel, found by the list itself.
        const auto rowUnder = [&](QPointF scene) -> QQuickItem * {
            QQuickItem *item = qvariant_cast<QQuickItem *>(list->property("contentItem"));
            while (item && !item->objectName().startsWith(QLatin1String("playlistTrackRow."))) {
                const QPointF at = item->mapFromScene(scene);
                item = item->childAt(at.x(), at.y());
            }
            return item;
        };
        const auto centreOf = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        };
        QQuickItem *undo = ui.find(QStringLiteral("queueView.undoButton"));
        QQuickItem *shuffle = ui.find(QStringLiteral("queueView.shuffleButton"));
        QQuickItem *save = ui.find(AccessibilityID::queueViewSaveToPlaylistButton);
        QQuickItem *redo = ui.find(QStringLiteral("queueView.redoButton"));
        QVERIFY(undo && shuffle && save && redo);
        QVERIFY(ui.waitAtRest(undo) && ui.waitAtRest(shuffle) && ui.waitAtRest(save) && ui.waitAtRest(redo));
        // Bare parts: the footer between redo and shuffle, the empty body.
        const QPointF footerGap = (centreOf(redo) + centreOf(shuffle)) / 2;
        const QPointF emptyBody = panel->mapToScene(QPointF(panel->width() / 2, panel->height() / 2));
        // A row clear of the panel lights under the pointer.
        QQuickItem *firstRow = ui.find(QStringLiteral("playlistTrackRow.0"));
        QVERIFY(firstRow);
        QTest::mouseMove(ui.window(), firstRow->mapToScene(QPointF(firstRow->width() / 4, firstRow->height() / 2)).toPoint());
        QVERIFY(ui.waitUntil([&] { return firstRow->property("hovered").toBool(); }));
        // Each point's row beneath, and the pointer over each: no row lights.
        const QList<QPointF> points{centreOf(undo), footerGap, centreOf(shuffle), centreOf(save), emptyBody};
        for (const QPointF &point : points) {
            QQuickItem *row = rowUnder(point);
            QVERIFY2(row, qPrintable(QStringLiteral("no row lies under %1,%2").arg(point.x()).arg(point.y())));
            QTest::mouseMove(ui.window(), point.toPoint());
            ui.idle(150);
            QVERIFY2(!row->property("hovered").toBool(), qPrintable(row->objectName() + QStringLiteral(" lit under the panel")));
        }
        // Disabled buttons (an empty queue) and bare parts take their clicks.
        for (const QPointF &point : points)
            QTest::mouseClick(ui.window(), Qt::LeftButton, {}, point.toPoint());
        ui.idle(500);
        ui.grab(QStringLiteral("empty-panel-clicked"));
        QCOMPARE(player.musicPlaybackIntentGeneration(), generation);
        QVERIFY(!player.currentTrack());

        // Two songs queued from rows clear of the panel: shuffle and save are enabled.
        for (const QString &name : {QStringLiteral("playlistTrackRow.0"), QStringLiteral("playlistTrackRow.1")}) {
            QQuickItem *row = ui.find(name);
            QVERIFY(row);
            QVERIFY(ui.waitAtRest(row));
            const QPointF left = row->mapToScene(QPointF(row->width() / 4, row->height() / 2));
            QVERIFY(!panel->contains(panel->mapFromScene(left)));
            QTest::mouseClick(ui.window(), Qt::RightButton, {}, left.toPoint());
            QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Add to Queue")));
            QVERIFY(ui.waitGone(QStringLiteral("itemMenu.entry.Add to Queue")));
        }
        QVERIFY(ui.waitUntil([&] { return player.queue().size() == 2; }));
        QVERIFY(ui.waitUntil([&] { return shuffle->opacity() == 1.0 && save->opacity() == 1.0; }));
        QCOMPARE(player.musicPlaybackIntentGeneration(), generation);

        QTest::mouseMove(ui.window(), centreOf(shuffle).toPoint());
        ui.idle(150);
        QVERIFY(!rowUnder(centreOf(shuffle))->property("hovered").toBool());
        // A row played would replace the queue with the page's ten songs
        // (the shuffle itself starts an intent).
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, centreOf(shuffle).toPoint());
        ui.idle(500);
        QVERIFY(!player.currentTrack());
        QCOMPARE(player.queue().size(), 2);

        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, centreOf(save).toPoint());
        QVERIFY(ui.find(QStringLiteral("alertButton.1")));
        ui.grab(QStringLiteral("save-dialog"));
        ui.idle(300);
        QVERIFY(!player.currentTrack());
        QCOMPARE(player.queue().size(), 2);
        QVERIFY(ui.click(QStringLiteral("alertButton.1")));
        QVERIFY(ui.waitGone(QStringLiteral("alertButton.1")));
        QCOMPARE(player.queue().size(), 2);

        // Saved under a name: the result alert, in a window of its own drawn
        // as the main window is, the dialog's size, centred on the main
        // window, titled once.
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, centreOf(save).toPoint());
        QQuickItem *field = ui.find(QStringLiteral("alertField"));
        QVERIFY(field);
        field->setProperty("text", QStringLiteral("Road Trip"));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        QQuickWindow *result = ui.findWindow(QStringLiteral("alertWindow"));
        QVERIFY(result);
        QCOMPARE(result->title(), QStringLiteral("Playlist Saved"));
        QCOMPARE(result->color(), ui.window()->color());
        auto *mainPalette = ui.window()->property("palette").value<QObject *>();
        auto *resultPalette = result->property("palette").value<QObject *>();
        QVERIFY(mainPalette && resultPalette);
        for (const char *role : {"window", "windowText", "button", "buttonText", "highlight"})
            QCOMPARE(resultPalette->property(role).value<QColor>(), mainPalette->property(role).value<QColor>());
        const QRect host = ui.window()->geometry();
        ui.setTarget(result);
        QQuickItem *ok = ui.find(QStringLiteral("alertButton.0"));
        QVERIFY(ok);
        QObject *dialog = nullptr;
        for (QObject *up = ok; up && !dialog; up = up->parent()) {
            if (up->objectName() == QLatin1String("alertDialog"))
                dialog = up;
        }
        QVERIFY(dialog);
        QVERIFY(ui.waitUntil([&] {
            return result->size()
                == QSize(qCeil(dialog->property("implicitWidth").toReal()),
                         qCeil(dialog->property("implicitHeight").toReal()));
        }));
        QCOMPARE(result->minimumSize(), result->size());
        QCOMPARE(result->maximumSize(), result->size());
        QCOMPARE(result->position(), host.topLeft()
                                         + QPoint((host.width() - result->width()) / 2,
                                                  (host.height() - result->height()) / 2));
        QCOMPARE(dialog->property("title").toString(), QString());
        QCOMPARE(ui.text(QStringLiteral("alertText")), QStringLiteral("\"Road Trip\" was created with 2 songs."));
        ui.idle(300);
        ui.grab(QStringLiteral("playlist-saved"));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        ui.setTarget(nullptr);
    }

    // A whole playlist queued while the popup shows: the rows come in and
    // lay out once (the driver fails on any line of the QML engine, a
    // binding loop among them).
    void queuePopupFillsWhileOpen()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-queue-fill")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QQuickItem *list = ui.find(QStringLiteral("playlistDetail.list"));
        QVERIFY(list);
        QVERIFY(ui.waitUntil([&] { return listedTitles(list).size() == 10; }));
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.find(QStringLiteral("queueView.emptyState")));
        QVERIFY(ui.click(QStringLiteral("playlistDetail.action.addToQueue")));
        QVERIFY(ui.find(QStringLiteral("queueView.row.0")));
        QVERIFY(ui.waitUntil([&] { return listedTitles(ui.find(QStringLiteral("queueView.scrollView"))).size() == 10; }));
        ui.idle(500);
        ui.grab(QStringLiteral("popup-filled"));
        ui.stop();
    }

    void artistPage()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-artist")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(QStringLiteral("searchView.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(ui.window(), Qt::Key_Return);
        QQuickItem *list = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(list);
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        int index = -1;
        QVERIFY(ui.waitUntil([&] {
            index = int(listedTitles(list).indexOf(QStringLiteral("Search Artist 1")));
            return index >= 0;
        }));
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QQuickItem *result = ui.find(QStringLiteral("searchView.result.%1").arg(index));
        QVERIFY(result);
        ui.idle(300);
        QVERIFY(ui.click(result, QStringLiteral("open-artist")));

        QVERIFY(ui.find(QStringLiteral("artistDetail.scrollView")));
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == QLatin1String("Test Artist"); }));
        QCOMPARE(ui.text(QStringLiteral("artistDetail.description")), QStringLiteral("A mock artist for UI testing"));
        QQuickItem *page = ui.find(QStringLiteral("artistDetailPage"));
        QVERIFY(page);
        QList<QQuickItem *> songs;
        UiDriver::collect(page, [](QQuickItem *item) { return item->objectName() == QLatin1String("artistDetail.topSongTitle"); },
                songs);
        QStringList songTitles;
        for (QQuickItem *song : songs)
            songTitles.append(song->property("text").toString());
        QCOMPARE(songTitles, (QStringList{"Test Song 1", "Test Song 2", "Test Song 3", "Test Song 4", "Test Song 5"}));
        QVERIFY(!ui.find(QStringLiteral("artistDetail.songsSeeAll"), 0));

        QList<QQuickItem *> shelfTitlesFound;
        UiDriver::collect(page, [](QQuickItem *item) { return item->objectName() == QLatin1String("artistDetail.shelfTitle"); },
                shelfTitlesFound);
        QCOMPARE(shelfTitlesFound.size(), 1);
        QCOMPARE(shelfTitlesFound[0]->property("text").toString(), QStringLiteral("Albums"));
        QVERIFY(!ui.find(QStringLiteral("artistDetail.seeAll"), 0));
        QList<QQuickItem *> cards;
        UiDriver::collect(page, [](QQuickItem *item) { return item->objectName() == QLatin1String("artistDetail.cardTitle"); },
                cards);
        QStringList cardTitles;
        for (QQuickItem *card : cards)
            cardTitles.append(card->property("text").toString());
        QCOMPARE(cardTitles, (QStringList{"Test Album 1", "Test Album 2", "Test Album 3"}));
        QVERIFY(ui.find(QStringLiteral("artistDetail.playerBarSlot")));
        // Once the push has settled: the header, then the shelves.
        ui.idle(800);
        ui.grab(QStringLiteral("artist"));
        QQuickItem *scroll = ui.find(QStringLiteral("artistDetail.scrollView"));
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
        ui.idle(300);
        ui.grab(QStringLiteral("artist-shelves"));

        // A right click on a top song opens its song menu: no Go to Artist
        // on the artist's own page.
        scroll->setProperty("contentY", 0.0);
        ui.idle(300);
        QVERIFY(ui.rightClick(ui.find(QStringLiteral("artistDetail.topSong.0")), QStringLiteral("artist-top-song")));
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, {}).contains(QStringLiteral("Start Radio")); }));
        QStringList labels = menuLabels(ui, {});
        // The mock's top songs are liked: Unlike, and no Dislike.
        // The favorites entry leads the signed-in group.
        QCOMPARE(labels.mid(0, 4), (QStringList{"Play", "Add to Favorites", "Unlike", "Start Radio"}));
        QVERIFY(labels.contains(QStringLiteral("Add to Playlist")));
        QVERIFY(!labels.contains(QStringLiteral("Go to Artist")));
        ui.grab(QStringLiteral("artist-song-menu"));
        // Keys go to the focused item, and only an active window has one.
        if (!ui.window()->isActive()) {
            ui.window()->requestActivate();
            QVERIFY(ui.waitUntil([&] { return ui.window()->isActive(); }, 3000));
        }
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, {}).isEmpty(); }));

        // The menu key on a focused card opens the album's menu.
        QQuickItem *card = cards.first()->parentItem();
        while (card && !card->property("artworkWidth").isValid())
            card = card->parentItem();
        QVERIFY(card);
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());
        QTest::keyClick(ui.window(), Qt::Key_Menu);
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, {}).contains(QStringLiteral("View Album")); }));
        labels = menuLabels(ui, {});
        QCOMPARE(labels.first(), QStringLiteral("View Album"));
        ui.grab(QStringLiteral("artist-album-menu"));
        QTest::keyClick(ui.window(), Qt::Key_Escape);
        QVERIFY(ui.waitUntil([&] { return menuLabels(ui, {}).isEmpty(); }));

        // Shuffle and Mix: pills with their symbols, as the page's other
        // header buttons; each starts its own queue.
        const QList<std::pair<QString, QString>> pills{{QStringLiteral("artistDetail.shuffle"), QStringLiteral("shuffle")},
                                                       {QStringLiteral("artistDetail.mix"), QStringLiteral("play.circle")}};
        for (const auto &[name, symbol] : pills) {
            QQuickItem *button = ui.find(name);
            QVERIFY2(button && button->isVisible(), qPrintable(name));
            QCOMPARE(button->property("symbol").toString(), symbol);
            auto *glyph = button->findChild<QQuickItem *>(QStringLiteral("pillButton.symbol"));
            QVERIFY(glyph && glyph->isVisible() && glyph->property("hasGlyph").toBool());
            auto *background = qvariant_cast<QQuickItem *>(button->property("background"));
            QVERIFY(background && background->height() > 0);
            QCOMPARE(background->property("radius").toReal(), background->height() / 2);
            auto *border = qvariant_cast<QObject *>(background->property("border"));
            QVERIFY(border);
            QCOMPARE(border->property("width").toReal(), 1.0);
        }
        ui.grab(QStringLiteral("artist-header-pills"));
        PlayerService &player = ui.app().playerService();
        QVERIFY(ui.click(QStringLiteral("artistDetail.shuffle")));
        QVERIFY(ui.waitUntil([&] { return player.queue().size() == 5; }));
        QVERIFY(ui.click(QStringLiteral("artistDetail.mix")));
        // The artist's mix, from its id.
        QVERIFY(ui.waitUntil([&] {
            const QList<Song> queue = player.queue();
            return !queue.isEmpty() && std::all_of(queue.begin(), queue.end(), [](const Song &song) {
                return song.videoId.startsWith(QLatin1String("mix-video-RDEM"));
            });
        }));
    }

    // The queue: the popup and the side panel, empty, then with two songs
    // added from Home's menus (nothing plays).
    void queuePanel()
    {
        UiDriver ui({{}, {}, QStringLiteral("pages-queue")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.find(QStringLiteral("queueView.emptyState")));
        QVERIFY(ui.find(QStringLiteral("queueView.editButton")));
        ui.idle(400);
        ui.grab(QStringLiteral("popup-empty"));
        QVERIFY(ui.click(QStringLiteral("queueView.editButton")));
        QVERIFY(ui.find(QStringLiteral("queueView.doneButton")));
        QVERIFY(ui.find(QStringLiteral("queueView.emptyState")));
        QCOMPARE(ui.text(QStringLiteral("queueView.songCount")), QStringLiteral("0 songs"));
        ui.idle(400);
        ui.grab(QStringLiteral("panel-empty"));

        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        for (const QString &title : {QStringLiteral("Test Song 1"), QStringLiteral("Test Song 2")}) {
            QVERIFY(ui.waitUntil([&] { return cardTitled(home, title); }));
            QVERIFY(ui.rightClick(cardTitled(home, title), title));
            QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Add to Queue")));
            QVERIFY(ui.waitGone(QStringLiteral("itemMenu.entry.Add to Queue")));
            // One song in the singular.
            const QString count = title.endsWith(u'1') ? QStringLiteral("1 song") : QStringLiteral("2 songs");
            QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("queueView.songCount")) == count; }));
        }
        QVERIFY(ui.find(QStringLiteral("queueView.row.1")));
        QCOMPARE(listedTitles(ui.find(QStringLiteral("queueView.scrollView"))),
                 (QStringList{"Test Song 1", "Test Song 2"}));
        QStringList artists;
        for (const QString &row : {QStringLiteral("queueView.row.0"), QStringLiteral("queueView.row.1")})
            artists.append(ui.property(row, "artists").toString());
        QCOMPARE(artists, (QStringList{"Artist 1", "Artist 2"}));
        QCOMPARE(ui.text(QStringLiteral("queueView.songCount")), QStringLiteral("2 songs"));
        QVERIFY(!ui.find(QStringLiteral("queueView.emptyState"), 300));
        ui.idle(600);
        ui.grab(QStringLiteral("panel-rows"));

        // Home's shelves run on under the panel: a right click on a row
        // opens that row's menu and nothing of the page's beneath it.
        const QStringList rowEntries{"Add to Favorites", "Remove from Favorites", "Start Radio", "Share",
                                     "Remove from Queue"};
        QVERIFY(rightClickOpensOnlyTheRowMenu(ui, QStringLiteral("queueView.row.0"), rowEntries));
        closeMenus(ui);
        QVERIFY(rightClickOpensOnlyTheRowMenu(ui, QStringLiteral("queueView.row.1"), rowEntries));
        ui.grab(QStringLiteral("row-menu"));
        closeMenus(ui);

        QVERIFY(ui.click(QStringLiteral("queueView.doneButton")));
        QVERIFY(ui.find(QStringLiteral("queueView.editButton")));
        QVERIFY(ui.find(QStringLiteral("queueView.clearButton")));
        QVERIFY(ui.find(QStringLiteral("queueView.row.1")));
        ui.idle(400);
        ui.grab(QStringLiteral("popup-rows"));
        // The popup's rows over Home the same way: the song menu with Remove.
        QVERIFY(rightClickOpensOnlyTheRowMenu(ui, QStringLiteral("queueView.row.1"), {}));
        ui.grab(QStringLiteral("popup-row-menu"));
        closeMenus(ui);
    }

private:
    // Right-clicks the row `name` with the pointer over it: one menu opens,
    // the row's: no label shows twice (a page's menu beneath would repeat
    // Play or Start Radio) and, when `allowed` is given, every label is one
    // of those.
    static bool rightClickOpensOnlyTheRowMenu(UiDriver &ui, const QString &name, const QStringList &allowed)
    {
        QQuickItem *row = ui.find(name);
        if (!row) {
            qWarning() << "no row" << name;
            return false;
        }
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QCursor::setPos(ui.window()->mapToGlobal(centre.toPoint()));
        if (!ui.rightClick(row, name) || !ui.find(QStringLiteral("itemMenu.entry.Remove from Queue")))
            return false;
        // A second menu would open in the same event pass; give it time anyway.
        ui.idle(300);
        const QStringList labels = menuLabels(ui, {});
        bool ok = labels.contains(QStringLiteral("Start Radio")) && !labels.isEmpty();
        for (const QString &label : labels)
            ok = ok && labels.count(label) == 1 && (allowed.isEmpty() || allowed.contains(label));
        if (!ok)
            qWarning() << name << "opened" << labels;
        return ok;
    }

    static void closeMenus(UiDriver &ui)
    {
        for (int i = 0; i < 3 && !menuLabels(ui, {}).isEmpty(); ++i) {
            QTest::keyClick(ui.window(), Qt::Key_Escape);
            ui.waitUntil([&] { return menuLabels(ui, {}).isEmpty(); }, 1000);
        }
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
    UiPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uipages.moc"
