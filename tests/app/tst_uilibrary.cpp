// The Library page in the real app in UI-test mode on the mock client,
// driven in process: the cards of the mock's library, the filter chips, a
// card's menu. tests/app/uidriver.sh runs each function under xvfb-run.

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "models/FavoriteItem.h"

#include <QJsonDocument>

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro::test;

namespace {

// The titles of the visible cards of that name, in reading order.
QStringList cardTitles(const UiDriver &ui, const QString &name = QStringLiteral("libraryView.cardTitle"))
{
    QList<QQuickItem *> titles;
    for (QQuickItem *item : ui.findAll(name)) {
        if (item->isVisible())
            titles.append(item);
    }
    std::sort(titles.begin(), titles.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() < pb.y() || (qFuzzyCompare(pa.y(), pb.y()) && pa.x() < pb.x());
    });
    QStringList out;
    for (QQuickItem *item : titles)
        out.append(item->property("text").toString());
    return out;
}

const QStringList kAll{"My Playlist 1", "My Playlist 2", "My Playlist 3", "My Playlist 4", "My Playlist 5", "Long Playlist",
                       "Test Album 1",  "Test Album 2",  "Test Album 3",  "Test Album 4",  "Long Album"};

} // namespace

class UiLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void library()
    {
        UiDriver ui({{}, {}, QStringLiteral("library")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.library")));
        QVERIFY(ui.find(QStringLiteral("libraryView.grid")));
        QVERIFY(ui.waitUntil([&] { return cardTitles(ui) == kAll; }));
        ui.idle(500);
        ui.grab(QStringLiteral("all"));

        QVERIFY(ui.click(QStringLiteral("libraryView.filter.Albums")));
        QVERIFY(ui.waitUntil([&] { return cardTitles(ui) == kAll.mid(6); }));
        ui.grab(QStringLiteral("albums"));

        QVERIFY(ui.click(QStringLiteral("libraryView.filter.Artists")));
        QVERIFY(ui.waitUntil([&] { return cardTitles(ui).isEmpty(); }));
        QCOMPARE(ui.text(QStringLiteral("libraryView.emptyTitle")), QStringLiteral("No artists yet"));
        ui.grab(QStringLiteral("artists-empty"));

        // A playlist card's menu.
        QVERIFY(ui.click(QStringLiteral("libraryView.filter.All")));
        QVERIFY(ui.waitUntil([&] { return cardTitles(ui) == kAll; }));
        QQuickItem *card = ui.find(QStringLiteral("libraryView.card.playlist-PLmock1"), 2000);
        if (!card) {
            for (QQuickItem *title : ui.findAll(QStringLiteral("libraryView.cardTitle"))) {
                if (title->property("text").toString() == QLatin1String("My Playlist 1"))
                    card = title->parentItem();
            }
        }
        QVERIFY(card);
        QVERIFY(ui.rightClick(card, QStringLiteral("card-menu")));
        QVERIFY(ui.find(QStringLiteral("itemMenu.entry.View Playlist")));
        ui.idle(300);
        ui.grab(QStringLiteral("card-menu"));
    }

    // Two favorite songs in "MOCK_FAVORITES": Home's shelf shows them first.
    void favoritesShelf()
    {
        QList<tamro::FavoriteItem> favorites;
        for (int i = 1; i <= 2; ++i) {
            tamro::Song song;
            song.id = song.videoId = QStringLiteral("fav-%1").arg(i);
            song.title = QStringLiteral("Favorite Song %1").arg(i);
            favorites.append(tamro::FavoriteItem::make(tamro::FavoriteItem::ItemType::song(song)));
        }
        const QString json = QString::fromUtf8(
            QJsonDocument(tamro::FavoriteItem::listToJson(favorites)).toJson(QJsonDocument::Compact));
        UiDriver ui({{{QStringLiteral("MOCK_FAVORITES"), json}}, {}, QStringLiteral("favorites")});
        QVERIFY(ui.start());
        // The account's arrival rebuilds the music pages: Home is read after it.
        QVERIFY(ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == QLatin1String("Test User"); },
                             30000));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        QVERIFY(ui.find(QStringLiteral("favoritesShelf")));
        QVERIFY(ui.waitUntil([&] {
            return cardTitles(ui, QStringLiteral("favoritesShelf.cardTitle"))
                == QStringList{"Favorite Song 1", "Favorite Song 2"};
        }));
        // Once the feed below it has loaded and settled.
        QVERIFY(ui.waitUntil([&] { return home->isVisible() && !ui.findAll(QStringLiteral("cardTitle")).isEmpty(); }));
        ui.idle(1500);
        QVERIFY(ui.waitUntil([&] {
            return home->isVisible()
                && cardTitles(ui, QStringLiteral("favoritesShelf.cardTitle"))
                == QStringList{"Favorite Song 1", "Favorite Song 2"};
        }));
        ui.grab(QStringLiteral("shelf"));

        // A card's menu: the song's entries and the shelf's own.
        QQuickItem *card = ui.find(QStringLiteral("favoritesShelf.card.0"));
        QVERIFY(card);
        QVERIFY(ui.rightClick(card, QStringLiteral("shelf-menu")));
        QVERIFY(ui.find(QStringLiteral("itemMenu.entry.Move to End")));
        ui.idle(300);
        ui.grab(QStringLiteral("shelf-menu"));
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
    UiLibraryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uilibrary.moc"
