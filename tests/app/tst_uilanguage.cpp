// A language chosen while the app runs: in each mode, with each view on
// screen, every text reads German at once (those QML makes and those the
// view models make), then English again. In the real app in UI-test mode,
// driven in process; one test function per process (tests/app/uidriver.sh).

#include "support/UiDriver.h"
#include "support/UiPages.h"
#include "support/UiTestArguments.h"

#include "AppViewModel.h"
#include "app/TamroApp.h"
#include "services/settings/SettingsManager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtWebEngineQuick>
#include <QQmlEngineExtensionPlugin>

#include <utility>

// Each test function starts the app through its own UiDriver, brings one view after another on
// screen and compares the texts found in the item tree with pairs of English and German. follows()
// does this for a view that stays open: it sets the language in the app's SettingsManager and
// polls faults() until the window agrees, ending in English so that the next view starts from
// there. dialogs() instead stays in German for most of its course and compares each alert's whole
// set of texts. Later steps build on the screen the earlier ones leave, so their order matters.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

namespace {

// A text as English shows it and as German does.
using Texts = QList<std::pair<QString, QString>>;

// Only musicViews() passes this track to the app, together with a playing state, so that a song is
// loaded by the time it opens the mini player.
const char *kCurrentTrack =
    R"({"id":"song-0","videoId":"video-0","title":"Test Song 1","artist":"Artist 1","duration":180})";

// The texts the visible items under `item` show: labels, buttons, pickers.
void collectTexts(QQuickItem *item, QStringList &out)
{
    // childItems() follows the visual tree, which is where delegates and popups hang, not QObject
    // ownership. The starting item's own properties are not read, only those of its descendants.
    for (QQuickItem *child : item->childItems()) {
        // isVisible() is already false for an item under a hidden parent, so leaving out the whole
        // subtree loses nothing. Items scrolled out of view or fully transparent still count as
        // visible, and their texts are collected.
        if (!child->isVisible())
            continue;
        // property() gives an invalid QVariant for a name the item lacks, and a "label" may hold
        // something other than a string, hence the type check below. One item can add several
        // texts, and a control and the label inside it can add the same text twice.
        for (const char *name : {"text", "label", "displayText"}) {
            const QVariant value = child->property(name);
            if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                out.append(value.toString());
        }
        collectTexts(child, out);
    }
}

QStringList shownTexts(QQuickWindow *window, QQuickItem *scope)
{
    QStringList texts;
    collectTexts(scope ? scope : window->contentItem(), texts);
    // The title belongs to the window as a whole, so it is read only when no scope narrows the
    // search. With a scope, a title that is out of date goes unnoticed.
    if (!scope && !window->title().isEmpty())
        texts.append(window->title());
    return texts;
}

// What is wrong with the window in that language: the language's texts it
// lacks, the other's it still shows.
QStringList faults(QQuickWindow *window, QQuickItem *scope, const Texts &texts, bool german)
{
    // Both checks below use one snapshot, so a text that changes in between cannot be counted
    // under both languages.
    const QStringList shown = shownTexts(window, scope);
    QStringList faults;
    for (const auto &[english, deutsch] : texts) {
        const QString &wanted = german ? deutsch : english;
        const QString &other = german ? english : deutsch;
        // contains() compares whole strings and minds case: "Albums" is not found in "Albums and
        // more", so a pair must give the complete text of an item.
        if (!shown.contains(wanted))
            faults.append(QStringLiteral("lacks \"") + wanted + u'"');
        // A word that is the same in both languages, such as "Equalizer", would otherwise count as
        // wrongly shown whenever it is rightly there. For all other pairs the word of the other
        // language must be absent from the whole scope, so a word that also occurs in the
        // service's content needs a narrower scope.
        if (other != wanted && shown.contains(other))
            faults.append(QStringLiteral("shows \"") + other + u'"');
    }
    return faults;
}

// The nearest flickable holding the item.
QQuickItem *flickableOf(QQuickItem *item)
{
    // The walk begins with the item itself and knows a flickable by its two properties instead of
    // its class, so list views and scroll panes both qualify.
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->property("contentY").isValid() && up->property("contentHeight").isValid())
            return up;
    }
    return nullptr;
}

// The feed card under `feed` whose title reads `title`.
QQuickItem *cardTitledIn(QQuickItem *feed, const QString &title)
{
    for (QQuickItem *child : feed->childItems()) {
        // The search goes depth first and takes the first visible title that matches, so of two
        // cards with the same title the earlier in the tree wins.
        if (child->objectName() == QLatin1String("cardTitle") && child->isVisible()
            && child->property("text").toString() == title) {
            // The title is only a label inside the card. The climb ends at the first ancestor with
            // both card properties; if there is none, the search carries on with the remaining
            // items.
            for (QQuickItem *card = child; card; card = card->parentItem()) {
                if (card->property("itemId").isValid() && card->property("candidates").isValid())
                    return card;
            }
        }
        if (QQuickItem *found = cardTitledIn(child, title))
            return found;
    }
    return nullptr;
}

// The popup item that holds the named item of an alert.
QQuickItem *alertOf(QQuickItem *inside)
{
    for (QQuickItem *up = inside; up; up = up->parentItem()) {
        // Qt Quick Controls keeps a popup's content in an item of a private class, so it can be
        // recognised only by its class name. The match is on a part of the name, which also allows
        // for prefixes and suffixes.
        if (QByteArray(up->metaObject()->className()).contains("PopupItem"))
            return up;
    }
    return nullptr;
}

// Every text the alert on `ui`'s target shows (title, message, the field's
// placeholder, the buttons), each once.
QStringList alertTexts(UiDriver &ui)
{
    // With no alert open, alertOf() gets null, its loop does not run, and the empty list returned
    // below makes the caller's QCOMPARE fail without a null being followed.
    QQuickItem *alert = alertOf(ui.find(QStringLiteral("alertButton.0")));
    if (!alert)
        return {};
    QStringList texts;
    collectTexts(alert, texts);
    // A button and its inner label can both report "OK", which should count once. Sorting then
    // makes the result independent of the order of items in the tree.
    texts.removeDuplicates();
    texts.sort();
    return texts;
}

// Puts the expected texts in the same order as alertTexts() does, so callers can write them as
// they read on screen. The list is taken by value, so the caller's own stays as it was.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// The key names the menu bar's first menu shows.
QStringList menuKeys(UiDriver &ui)
{
    // A missing menu bar or an empty one gives a count of 0, hence a null menu and an empty list,
    // which fails the caller's check for a key.
    QObject *menuBar = ui.window()->property("menuBar").value<QObject *>();
    const QQmlListReference menus(menuBar, "menus");
    QObject *menu = menus.count() > 0 ? menus.at(0) : nullptr;
    if (!menu)
        return {};
    QMetaObject::invokeMethod(menu, "open");
    QStringList keys;
    ui.waitUntil([&] {
        // The predicate runs again and again until an item turns up. Without clearing, each round
        // would add to the keys of the last.
        keys.clear();
        for (QQuickItem *item : ui.findAll(QStringLiteral("menuItemKeys")))
            keys.append(item->property("text").toString());
        return !keys.isEmpty();
    });
    // Closed even when the wait ran out, so that the menu does not stay open over the window.
    QMetaObject::invokeMethod(menu, "close");
    return keys;
}

} // namespace

// Qt Test runs the private slots as test functions. follows() stands above that section as an
// ordinary static member, so it is not taken for a test itself.
class UiLanguageTest : public QObject
{
    Q_OBJECT

    // With `window` on screen: English, German once chosen, English again;
    // in the whole window, or in `scope` alone.
    static void follows(UiDriver &ui, QQuickWindow *window, const Texts &texts, const QString &step,
                        QQuickItem *scope = nullptr)
    {
        SettingsManager &settings = ui.app().settings();
        // holds() leaves the faults of its last poll here and report() reads them. QVERIFY2
        // evaluates its message after its condition, so the message describes the final state, for
        // example: search German: lacks "Alle", shows "All" in, followed by all texts shown.
        QStringList now;
        const auto holds = [&](bool german) {
            return ui.waitUntil([&] { return (now = faults(window, scope, texts, german)).isEmpty(); });
        };
        const auto report = [&](const QString &phase) {
            return QString(step + u' ' + phase + QStringLiteral(": ") + now.join(QStringLiteral(", "))
                           + QStringLiteral(" in ") + shownTexts(window, scope).join(u'|'));
        };
        // The English check comes first to prove that the view has arrived and that each pair
        // names a text it really shows, before the language changes.
        QVERIFY2(holds(false), qPrintable(report(QStringLiteral("English"))));
        settings.setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY2(holds(true), qPrintable(report(QStringLiteral("German"))));
        // The texts are already right at this point; the pause only lets the picture settle before
        // it is taken.
        ui.idle(300);
        ui.grab(step + QStringLiteral("-de"));
        // Going back also proves that the change works in the other direction, and leaves English
        // set for the next call, whose first check expects it.
        settings.setContentLanguage(SettingsTypes::ContentLanguage::english);
        QVERIFY2(holds(false), qPrintable(report(QStringLiteral("English again"))));
    }

private slots:
    // Search results with their chips, a podcast's page, an artist page, Liked Music, the
    // account switcher, the mini player and the General and Equalizer panes.
    void musicViews()
    {
        UiDriver ui({{{"MOCK_CURRENT_TRACK", kCurrentTrack}, {"MOCK_IS_PLAYING", "true"}}, {},
                     QStringLiteral("language-music")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickWindow *main = ui.window();

        QVERIFY(ui.click(QStringLiteral("sidebar.search")));
        QVERIFY(ui.find(QStringLiteral("searchView.searchField")));
        ui.type(QStringLiteral("test"));
        QTest::keyClick(main, Qt::Key_Return);
        QQuickItem *results = ui.find(QStringLiteral("searchView.results"));
        QVERIFY(results);
        // Suggestions still open would be collected along with the results.
        QVERIFY(ui.waitGone(QStringLiteral("searchView.suggestions")));
        int artistRow = -1;
        // The row is kept from the poll that found it, because it is needed again after the visit
        // to the podcast. It stays below 0 until the results have come in.
        QVERIFY(ui.waitUntil(
            [&] { return (artistRow = UiDriver::rowTitled(results, QStringLiteral("Search Artist 1"))) >= 0; }));
        follows(ui, main,
                {{"All", "Alle"}, {"Albums", "Alben"}, {"Episodes", "Folgen"}, {"Artist", "Künstler"},
                 {"Search", "Suche"}},
                QStringLiteral("search"));
        // A failed QVERIFY2 inside follows() returns from follows() alone. Without this check the
        // test would go on with the language possibly still German, and one fault would bring on
        // many more.
        if (QTest::currentTestFailed())
            return;

        // A podcast's show page (its alert, closed, retranslates with it),
        // then back to the results.
        const int showRow = UiDriver::rowTitled(results, QStringLiteral("Search Podcast"));
        QVERIFY(showRow >= 0);
        // A list view creates items only around its visible part, so a row further down has
        // nothing to click until the view has moved there.
        QMetaObject::invokeMethod(results, "positionViewAtIndex", Q_ARG(int, showRow), Q_ARG(int, 1));
        ui.idle(300);
        QVERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(showRow)));
        QVERIFY(ui.find(QStringLiteral("podcastShowPage")));
        QVERIFY(ui.waitGone(QStringLiteral("podcastShow.loading")));
        // Held to the page, so that an "Episodes" elsewhere in the window, such as the search
        // chip, can neither satisfy the check nor fail it.
        follows(ui, main, {{"Episodes", "Folgen"}}, QStringLiteral("podcast-show"),
                ui.find(QStringLiteral("podcastShowPage")));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ui.click(QStringLiteral("navigationBack")));
        QVERIFY(ui.waitGone(QStringLiteral("podcastShowPage")));

        // Uses the row found before the podcast was opened, which relies on the results keeping
        // their order during that visit.
        QMetaObject::invokeMethod(results, "positionViewAtIndex", Q_ARG(int, artistRow), Q_ARG(int, 1));
        ui.idle(300);
        QVERIFY(ui.click(QStringLiteral("searchView.result.%1").arg(artistRow)));
        QVERIFY(ui.waitUntil(
            [&] { return ui.text(QStringLiteral("artistDetail.name")) == QLatin1String("Test Artist"); }));
        // The mock's artist has no kind and offers no subscription.
        follows(ui, main, {{"Top songs", "Top-Songs"}}, QStringLiteral("artist"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(ui.click(QStringLiteral("sidebar.likedMusic")));
        QVERIFY(ui.find(QStringLiteral("playlistDetail.action.playNext")));
        // The page's buttons can be there before its song count, so the line is awaited on its own
        // before it is compared.
        QVERIFY(ui.waitUntil([&] { return !ui.text(QStringLiteral("playlistDetail.metadata")).isEmpty(); }));
        // The two forms of the count differ only in the capital S, which the comparison tells
        // apart.
        follows(ui, main,
                {{"Liked Music", "Lieblingssongs"}, {"Play Next", "Als Nächstes wiedergeben"},
                 {"10 songs • 30 minutes", "10 Songs • 30 minutes"}},
                QStringLiteral("liked-music"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(ui.click(QStringLiteral("sidebarProfile.profileButton")));
        QVERIFY(ui.find(QStringLiteral("accountSwitcher.header")));
        follows(ui, main, {{"Switch Account", "Konto wechseln"}, {"Guest Mode", "Gastmodus"}, {"Sign Out", "Abmelden"}},
                QStringLiteral("account-switcher"));
        if (QTest::currentTestFailed())
            return;
        // The switcher must be gone before the next click, which is meant for the player bar of
        // the same window.
        QTest::keyClick(main, Qt::Key_Escape);
        QVERIFY(ui.waitGone(QStringLiteral("accountSwitcher.header")));

        QVERIFY(ui.click(QStringLiteral("playerBar.miniPlayer")));
        QQuickWindow *mini = ui.findWindow(QStringLiteral("miniPlayer"));
        QVERIFY(mini);
        QVERIFY(ui.waitUntil([&] { return mini->isExposed(); }));
        // From here on the driver's lookups and input are meant for the mini player's window. The
        // target is given up again once its button has led back to the main window.
        ui.setTarget(mini);
        ui.hover(ui.find(QStringLiteral("miniPlayer.trackTitle")));
        follows(ui, mini, {{"Mini Player", "Mini-Player"}, {"Remove Like", "„Mag ich“ entfernen"},
                           {"Show Large Artwork", "Großes Cover zeigen"}, {"Return to Tamro", "Zurück zu Tamro"}},
                QStringLiteral("mini-player"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ui.click(QStringLiteral("miniPlayer.returnToTamro")));
        ui.setTarget(nullptr);
        QVERIFY(ui.waitUntil([&] { return main->isVisible(); }));

        ui.app().viewModel().showSettings();
        QQuickWindow *settingsWindow = ui.findWindow(QStringLiteral("settings"));
        QVERIFY(settingsWindow);
        ui.setTarget(settingsWindow);
        QQuickItem *version = ui.find(QStringLiteral("version"));
        QVERIFY(version);
        // Scrolled to its end: the change keeps the pane and its scroll.
        QPointer<QQuickItem> pane = flickableOf(version);
        QVERIFY(pane);
        // Without something to scroll, the end would be at 0 or below, and the comparison further
        // down would prove nothing. With a content height of 1000 and a pane of 600, the end is
        // 400.
        QVERIFY(ui.waitUntil([&] { return pane->property("contentHeight").toReal() > pane->height(); }));
        const qreal end = pane->property("contentHeight").toReal() - pane->height();
        pane->setProperty("contentY", end);
        follows(ui, settingsWindow,
                {{"Settings", "Einstellungen"}, {"Match System", "Wie System"},
                 {"Signed in to YouTube", "Bei YouTube angemeldet"},
                 {"0 bytes", "0 Bytes"}, {"Never checked", "Noch nie geprüft"}},
                QStringLiteral("general"));
        if (QTest::currentTestFailed())
            return;
        // The QPointer turns null if the change of language destroyed the pane and built another,
        // so this tells a kept pane from a new one that looks the same.
        QVERIFY(pane);
        // follows() ends in English, the language in which the end was measured, so the position
        // must be the same after both changes.
        QCOMPARE(pane->property("contentY").toReal(), end);

        QVERIFY(ui.click(QStringLiteral("settingsTab.equalizer")));
        QVERIFY(ui.find(QStringLiteral("equalizerPane")));
        // "Equalizer" reads alike in both languages, so for that pair only its presence is
        // checked; "Off" and "Flat" show the change.
        follows(ui, settingsWindow, {{"Equalizer", "Equalizer"}, {"Off", "Aus"}, {"Flat", "Neutral"}},
                QStringLiteral("equalizer"));
        ui.setTarget(nullptr);
    }

    // Dialogs made in C++ and their outcomes, opened in German: every text
    // they show is German. And the menus name their keys as Qt's German
    // catalogue does.
    void dialogs()
    {
        UiDriver ui({{}, {}, QStringLiteral("language-dialogs")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickItem *home = ui.find(QStringLiteral("homeView.scrollView"));
        QVERIFY(home);
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::german);


        // The sidebar's Create Playlist (its rows made anew in German), then
        // its answer to an empty name.
        QVERIFY(ui.find(QStringLiteral("sidebar.section.Sammlung")));
        ui.idle(300);
        // Looked up only once the German section is there, since a pointer taken earlier could
        // belong to a row that has been replaced.
        QQuickItem *plus = ui.find(QStringLiteral("sidebar.createPlaylist"));
        QVERIFY(plus);
        ui.hover(plus);
        QVERIFY(ui.click(plus, QStringLiteral("create-playlist")));
        QVERIFY(ui.find(QStringLiteral("alertField")));
        ui.idle(300);
        ui.grab(QStringLiteral("create-playlist-de"));
        // The whole list is compared, so an extra text or one left in English fails just as a
        // missing one does.
        QCOMPARE(alertTexts(ui), sorted({"Playlist erstellen", "Eine neue Playlist erstellen.", "Name der Playlist",
                                         "Erstellen", "Abbrechen"}));
        // The name field is left empty on purpose: confirming it brings up the second alert.
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        // Both alerts have a button of this name. Waiting for the field to go, which only the
        // first one has, makes sure that the button found next belongs to the second.
        QVERIFY(ui.waitGone(QStringLiteral("alertField")));
        QVERIFY(ui.find(QStringLiteral("alertButton.0")));
        ui.idle(300);
        ui.grab(QStringLiteral("name-required-de"));
        QCOMPARE(alertTexts(ui), sorted({"Name der Playlist fehlt",
                                         "Gib einen Namen für die Playlist ein und versuche es erneut.", "OK"}));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        QVERIFY(ui.waitGone(QStringLiteral("alertButton.0")));

        // Save Queue to Playlist, with a song in the queue, and its answer to
        // an empty name (in a window of its own).
        QVERIFY(ui.waitUntil([&] { return cardTitledIn(home, QStringLiteral("Test Song 1")); }));
        QVERIFY(ui.rightClick(cardTitledIn(home, QStringLiteral("Test Song 1")), QStringLiteral("song")));
        // The entry's object name keeps its English words while the app is in German, so it serves
        // in either language.
        QVERIFY(ui.click(QStringLiteral("itemMenu.entry.Add to Queue")));
        QVERIFY(ui.waitGone(QStringLiteral("itemMenu.entry.Add to Queue")));
        QVERIFY(ui.click(QStringLiteral("playerBar.queue")));
        QVERIFY(ui.click(QStringLiteral("queueView.editButton")));
        // The side panel's count for one song, in each language's singular,
        // at once on a switch while it is shown.
        const auto countReads = [&](const QString &text) {
            return ui.waitUntil([&] { return ui.text(QStringLiteral("queueView.songCount")) == text; });
        };
        // The forms differ only in their capital letter: "1 Song" in German, "1 song" in English.
        // The panel stays open through both changes, so the text has to renew itself in place.
        QVERIFY2(countReads(QStringLiteral("1 Song")), qPrintable(ui.text(QStringLiteral("queueView.songCount"))));
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::english);
        QVERIFY2(countReads(QStringLiteral("1 song")), qPrintable(ui.text(QStringLiteral("queueView.songCount"))));
        ui.idle(300);
        ui.grab(QStringLiteral("queue-one-song-en"));
        ui.app().settings().setContentLanguage(SettingsTypes::ContentLanguage::german);
        QVERIFY2(countReads(QStringLiteral("1 Song")), qPrintable(ui.text(QStringLiteral("queueView.songCount"))));
        ui.idle(300);
        ui.grab(QStringLiteral("queue-one-song-de"));
        QQuickItem *save = ui.find(QStringLiteral("queueView.saveToPlaylistButton"));
        QVERIFY(save);
        // The button may become enabled a little after the queue has its song, and a click on it
        // before then would have no effect.
        QVERIFY(ui.waitUntil([&] { return save->property("isEnabled").toBool(); }));
        QVERIFY(ui.click(save, QStringLiteral("save-queue")));
        QVERIFY(ui.find(QStringLiteral("alertField")));
        ui.idle(300);
        ui.grab(QStringLiteral("save-queue-de"));
        QCOMPARE(alertTexts(ui),
                 sorted({"Warteschlange als Playlist speichern",
                         "Eine private Playlist mit 1 Song aus deiner Warteschlange erstellen.", "Name der Playlist",
                         "Speichern", "Abbrechen"}));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        QVERIFY(ui.waitGone(QStringLiteral("alertField")));
        QQuickWindow *result = ui.findWindow(QStringLiteral("alertWindow"));
        QVERIFY(result);
        // The answer opens in its own window, so the driver has to turn to it before alertTexts()
        // can find the button there.
        ui.setTarget(result);
        QVERIFY(ui.find(QStringLiteral("alertButton.0")));
        ui.idle(300);
        ui.grab(QStringLiteral("save-failed-de"));
        // alertTexts() reads only the items inside the popup, so the window's title is compared
        // separately.
        QCOMPARE(result->title(), QStringLiteral("Speichern fehlgeschlagen"));
        QCOMPARE(alertTexts(ui), sorted({"Gib einen Namen für die Playlist ein.", "OK"}));
        QVERIFY(ui.click(QStringLiteral("alertButton.0")));
        ui.setTarget(nullptr);

        const QStringList keys = menuKeys(ui);
        // Asks for the German name and for the absence of the English one. An empty list, from a
        // menu that did not open, fails the first part, and the message lists the keys that were
        // found.
        QVERIFY2(keys.contains(QStringLiteral("Strg+Q")) && !keys.contains(QStringLiteral("Ctrl+Q")),
                 qPrintable(keys.join(u'|')));
    }

    // The video sidebar and Home, and the video search's filters.
    void videoViews()
    {
        UiDriver ui({{}, {}, QStringLiteral("language-video")});
        QVERIFY(ui.start());
        QVERIFY(accountArrived(ui));
        QQuickWindow *main = ui.window();
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QVERIFY(ui.find(QStringLiteral("youtubeContent")));
        QVERIFY(ui.find(QStringLiteral("youtubeSidebar")));
        follows(ui, main,
                {{"Home", "Startseite"}, {"Subscriptions", "Abos"}, {"Discover", "Entdecken"},
                 {"Collection", "Sammlung"}, {"Continue Watching", "Weiterschauen"}},
                QStringLiteral("video-home"));
        if (QTest::currentTestFailed())
            return;
        // A rail of the service's is called "Music" too: the segment alone.
        follows(ui, main, {{"Music", "Musik"}}, QStringLiteral("source-toggle"),
                ui.find(QStringLiteral("sidebar.sourceToggle")));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(ui.click(QStringLiteral("youtubeSidebar.Search")));
        // type() is given only the text and no item, so the field is clicked first to receive the
        // keys.
        QVERIFY(ui.click(QStringLiteral("youtubeContent.searchField")));
        ui.type(QStringLiteral("mock"));
        QTest::keyClick(main, Qt::Key_Return);
        // This row shows that the results have arrived; only then are the filters compared.
        QVERIFY(ui.find(QStringLiteral("youtubeSearch.row.UCmockchannel")));
        follows(ui, main, {{"Search", "Suche"}, {"All", "Alle"}, {"Channels", "Kanäle"}},
                QStringLiteral("video-search"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    // Qt requires this call before the application object is created.
    QtWebEngineQuick::initialize();
    // Declared before the application so that it outlives it: QGuiApplication keeps referring to
    // the argument count and array it was given.
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiLanguageTest test;
    // Qt Test gets the process's original arguments, so a test function named on the command line
    // is chosen here, apart from the arguments made for the application.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uilanguage.moc"
