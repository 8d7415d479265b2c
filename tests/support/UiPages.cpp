/*
 * Opens named pages of the running app for a UI test and waits until the items or texts that mark
 * a loaded page are visible. A static table pairs each page name with an opener; openUiPage()
 * looks the name up and runs it against a driver whose app has started. Openers click and type
 * through the driver, or push a destination straight onto a navigation path, and stop with false
 * at the first step that fails or times out. The titles they wait for are mock data. Two further
 * waits, for the account and for drawing to stop, stand apart from the table.
 */
#include "UiPages.h"

#include "UiDriver.h"

#include "AppViewModel.h"
#include "MainWindowController.h"
#include "NavigationPath.h"
#include "app/TamroApp.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "video/YouTubeContentController.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <utility>

namespace tamro::test {

namespace {

// Whether a visible item of that name shows that text.
bool showsText(UiDriver &ui, const QString &objectName, const QString &text)
{
    // Many cards or rows can share one objectName, so one match among them is enough. findAll()
    // looks at this moment only; waiting is left to the caller.
    for (QQuickItem *item : ui.findAll(objectName)) {
        if (item->property("text").toString() == text)
            return true;
    }
    return false;
}

// Looks the items up afresh on every poll, so cards created or replaced while the page loads are
// seen and no item pointer is held while events run. Gives up after the driver's own timeout.
bool showsCard(UiDriver &ui, const QString &objectName, const QString &title)
{
    return ui.waitUntil([&] { return showsText(ui, objectName, title); });
}

// A music section by its sidebar row, once its first card shows.
bool musicSection(UiDriver &ui, const QString &row, const QString &view)
{
    // The view is awaited before the card because Home also has a "cardTitle" reading "Test Song
    // 1": the card alone would not tell that the section had opened.
    return ui.click(QStringLiteral("sidebar.") + row) && ui.find(view)
        && showsCard(ui, QStringLiteral("cardTitle"), QStringLiteral("Test Song 1"));
}

// A page pushed over Home, as a card's or a link's click pushes it.
bool pushOverHome(UiDriver &ui, const NavigationDestination &destination)
{
    // Home must be visible before the push, so a caller starts from the app's first page; nothing
    // is pushed otherwise.
    if (!ui.find(QStringLiteral("homeView.scrollView")))
        return false;
    ui.app().viewModel().mainWindow()->pushDestination(destination);
    // True says only that the destination was pushed. Callers wait for the page's own items.
    return true;
}

// Serves albums as well as playlists, since both open on the playlistDetail page. Only the id and
// title are filled in. The title is already in the pushed value, so the wait for the first track
// row is what shows that tracks have come.
bool playlistPage(UiDriver &ui, const QString &id, const QString &title)
{
    Playlist playlist;
    playlist.id = id;
    playlist.title = title;
    return pushOverHome(ui, playlist)
        && ui.waitUntil([&] { return ui.text(QStringLiteral("playlistDetail.title")) == title; })
        && ui.find(QStringLiteral("playlistTrackRow.0"));
}

// Waits for the video sidebar's Home row, because the rows that videoSection() clicks next belong
// to that sidebar.
bool videoMode(UiDriver &ui)
{
    return ui.click(QStringLiteral("sidebar.sourceToggle.video")) && ui.find(QStringLiteral("youtubeSidebar.Home"));
}

bool videoSection(UiDriver &ui, const QString &row, const QString &view)
{
    return videoMode(ui) && ui.click(QStringLiteral("youtubeSidebar.") + row) && ui.find(view);
}

// As with pushOverHome(), true means the route was pushed, not that its page is showing.
bool videoRoute(UiDriver &ui, const YouTubeRoute &route)
{
    if (!videoMode(ui))
        return false;
    ui.app().viewModel().mainWindow()->videoContent()->path()->push(route);
    return true;
}

// The video player, once it plays, paused as the bar's button pauses it.
bool pausedOnceItPlays(UiDriver &ui)
{
    YouTubePlayerService &player = ui.app().youtubePlayerService();
    // Both conditions are needed: a player that counts as playing may still be loading, and the
    // pause is meant for a video that really runs.
    if (!ui.waitUntil([&] { return player.isPlaying() && !player.isPlaybackLoading(); }))
        return false;
    player.performPause();
    return ui.waitUntil([&] { return !player.isPlaying(); });
}

using Opener = std::function<bool(UiDriver &)>;

// Built on the first call and shared by later ones. The openers capture nothing and get the driver
// as an argument, so the table can serve one driver after another. Its order is the order
// uiPageNames() returns.
const QList<std::pair<QString, Opener>> &pages()
{
    static const QList<std::pair<QString, Opener>> table{
        {QStringLiteral("home"),
         [](UiDriver &ui) {
             // No click leads here: this relies on the app opening on Home, and times out when
             // another page is showing.
             return ui.find(QStringLiteral("homeView.scrollView"))
                 && showsCard(ui, QStringLiteral("cardTitle"), QStringLiteral("Test Song 1"));
         }},
        {QStringLiteral("explore"),
         [](UiDriver &ui) { return musicSection(ui, QStringLiteral("explore"), QStringLiteral("exploreView.scrollView")); }},
        {QStringLiteral("charts"),
         [](UiDriver &ui) { return musicSection(ui, QStringLiteral("charts"), QStringLiteral("chartsView.scrollView")); }},
        {QStringLiteral("moodsAndGenres"),
         [](UiDriver &ui) {
             return musicSection(ui, QStringLiteral("moodsAndGenres"), QStringLiteral("moodsAndGenresView.scrollView"));
         }},
        {QStringLiteral("newReleases"),
         [](UiDriver &ui) {
             return musicSection(ui, QStringLiteral("newReleases"), QStringLiteral("newReleasesView.scrollView"));
         }},
        // Results for a query, the field still focused.
        {QStringLiteral("search"),
         [](UiDriver &ui) {
             // The field has to exist before type(), which sends its keys to whichever item has
             // the focus.
             if (!ui.click(QStringLiteral("sidebar.search")) || !ui.find(QStringLiteral("searchView.searchField")))
                 return false;
             ui.type(QStringLiteral("test"));
             QTest::keyClick(ui.window(), Qt::Key_Return);
             // The suggestions for the typed text must have gone too, so that the page is left
             // with its results alone.
             return ui.find(QStringLiteral("searchView.results")) && ui.waitGone(QStringLiteral("searchView.suggestions"))
                 && ui.find(QStringLiteral("resultTitle"));
         }},
        // A filtered search, whose results page further as the footer is seen.
        {QStringLiteral("searchSongs"),
         [](UiDriver &ui) {
             if (!ui.click(QStringLiteral("sidebar.search")) || !ui.find(QStringLiteral("searchView.searchField")))
                 return false;
             ui.type(QStringLiteral("test"));
             QTest::keyClick(ui.window(), Qt::Key_Return);
             // The wait for the loading item to go can pass before loading has begun, so the named
             // song is what proves that the filtered results arrived.
             return ui.waitGone(QStringLiteral("searchView.suggestions"))
                 && ui.click(QStringLiteral("searchView.filter.1")) && ui.waitGone(QStringLiteral("searchView.loading"))
                 && showsCard(ui, QStringLiteral("resultTitle"), QStringLiteral("Test Song 6"));
         }},
        {QStringLiteral("podcasts"),
         [](UiDriver &ui) {
             return ui.click(QStringLiteral("sidebar.podcasts")) && ui.find(QStringLiteral("podcastsView.scrollView"))
                 && showsCard(ui, QStringLiteral("podcastsView.cardTitle"), QStringLiteral("Test Show 1"));
         }},
        {QStringLiteral("library"),
         [](UiDriver &ui) {
             return ui.click(QStringLiteral("sidebar.library")) && ui.find(QStringLiteral("libraryView.grid"))
                 && showsCard(ui, QStringLiteral("libraryView.cardTitle"), QStringLiteral("My Playlist 1"));
         }},
        {QStringLiteral("likedMusic"),
         [](UiDriver &ui) {
             // Rows count from 0, so this waits for the tenth track.
             return ui.click(QStringLiteral("sidebar.likedMusic")) && ui.find(QStringLiteral("playlistDetail.list"))
                 && ui.find(QStringLiteral("playlistTrackRow.9"));
         }},
        {QStringLiteral("history"),
         [](UiDriver &ui) {
             // The whole text is compared, so a count still at, say, 3 songs keeps the wait going
             // until all 8 are in.
             return ui.click(QStringLiteral("sidebar.history"))
                 && ui.waitUntil([&] { return ui.text(QStringLiteral("historyView.count")) == "8 songs listened today"; })
                 && ui.find(QStringLiteral("historyView.songTitle"));
         }},
        // A library album, pushed as an album card pushes it.
        {QStringLiteral("album"),
         [](UiDriver &ui) { return playlistPage(ui, QStringLiteral("MPREbMockLibraryAlbum1"), QStringLiteral("Test Album 1")); }},
        {QStringLiteral("artist"),
         [](UiDriver &ui) {
             Artist artist;
             artist.id = QStringLiteral("UCmockArtist");
             artist.name = QStringLiteral("Test Artist");
             return pushOverHome(ui, artist)
                 && ui.waitUntil([&] { return ui.text(QStringLiteral("artistDetail.name")) == "Test Artist"; })
                 && ui.find(QStringLiteral("artistDetail.cardTitle"));
         }},
        {QStringLiteral("playlist"),
         [](UiDriver &ui) { return playlistPage(ui, QStringLiteral("playlist-0"), QStringLiteral("My Playlist 1")); }},
        {QStringLiteral("videoHome"),
         [](UiDriver &ui) {
             return videoSection(ui, QStringLiteral("Home"), QStringLiteral("youtubeContent.homeGrid"))
                 && showsCard(ui, QStringLiteral("videoCard.title"), QStringLiteral("Mock Video One"));
         }},
        {QStringLiteral("videoExplore"),
         [](UiDriver &ui) {
             return videoSection(ui, QStringLiteral("Explore"), QStringLiteral("youtubeContent.exploreCategory"))
                 && ui.find(QStringLiteral("videoGridRow"));
         }},
        {QStringLiteral("shorts"),
         [](UiDriver &ui) {
             return videoSection(ui, QStringLiteral("Shorts"), QStringLiteral("youtubeContent.shortsPager"))
                 && ui.waitUntil([&] { return ui.text(QStringLiteral("shortTitle")) == "Mock Short One"; });
         }},
        // The short in view stopped: its page shows the thumbnail, which the
        // mock's shorts lack.
        {QStringLiteral("shortsStopped"),
         [](UiDriver &ui) {
             if (!videoSection(ui, QStringLiteral("Shorts"), QStringLiteral("youtubeContent.shortsPager"))
                 || !ui.waitUntil([&] { return ui.text(QStringLiteral("shortTitle")) == "Mock Short One"; }))
                 return false;
             YouTubePlayerService &player = ui.app().youtubePlayerService();
             // The short has to become the current video before it is stopped. Stopping earlier
             // would let the next wait pass at once, and the short could still start afterwards.
             if (!ui.waitUntil([&] { return player.currentVideo().has_value(); }))
                 return false;
             player.stop();
             return ui.waitUntil([&] { return !player.currentVideo(); })
                 && ui.find(QStringLiteral("shortThumbnail"));
         }},
        {QStringLiteral("subscriptions"),
         [](UiDriver &ui) {
             return videoSection(ui, QStringLiteral("Subscriptions"), QStringLiteral("youtubeContent.subscriptionsRail"))
                 && ui.find(QStringLiteral("videoGridRow"));
         }},
        {QStringLiteral("channel"),
         [](UiDriver &ui) {
             return videoRoute(ui, YouTubeRoute::channel(QStringLiteral("UCmockchannel")))
                 && ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeChannel.name")) == "Mock Channel"; })
                 && showsCard(ui, QStringLiteral("videoCard.title"), QStringLiteral("Mock Video One"));
         }},
        // Played on its page (UI-test mode's stand-in watch page), then paused.
        {QStringLiteral("watchPaused"),
         [](UiDriver &ui) {
             YouTubeVideo video;
             video.videoId = QStringLiteral("mock-video-1");
             video.title = QStringLiteral("Mock Video One");
             // The title shows that the watch page is up; playback starts on its own schedule, so
             // the pause waits for it separately.
             return videoRoute(ui, YouTubeRoute::watch(video))
                 && ui.waitUntil([&] { return ui.text(QStringLiteral("youtubeContent.watchTitle")) == "Mock Video One"; })
                 && pausedOnceItPlays(ui);
         }},
    };
    return table;
}

} // namespace

QStringList uiPageNames()
{
    QStringList names;
    for (const auto &[name, open] : pages())
        names.append(name);
    return names;
}

// An unknown name gives false, just as a page that did not come up does; names are matched
// exactly, case included.
bool openUiPage(UiDriver &ui, const QString &name)
{
    for (const auto &[page, open] : pages()) {
        if (page == name)
            return open(ui);
    }
    return false;
}

// Waits up to 30 seconds whatever timeout the driver was given, until the sidebar's profile shows
// the mock account's name.
bool accountArrived(UiDriver &ui)
{
    return ui.waitUntil([&] { return ui.text(QStringLiteral("sidebarProfile.title")) == QLatin1String("Test User"); },
                        30000);
}

// Waits for a full second in which no frame was counted, trying at most maxSeconds times. With
// counts of 60, 12 and 0 it returns true after the third second; with a limit of 2 the same run
// returns false. A limit of 0 returns false without waiting.
bool settle(UiDriver &ui, FrameCounter &frames, int maxSeconds)
{
    for (int second = 0; second < maxSeconds; ++second) {
        // Drops the frames counted before this second, so that the check below sees only those
        // drawn during the idle time.
        frames.take();
        ui.idle(1000);
        if (frames.take() == 0)
            return true;
    }
    return false;
}

} // namespace tamro::test
