import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// Screenshots of the item menus on fakes under a virtual X server: the Add
// to Playlist submenu while it loads and after its load failed (with
// Retry), and the deletion confirmation alert. Review artefacts in the
// build folder; the checks make sure each state is the one drawn.
Item {
    id: root
    width: 800
    height: 600

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: menuComponent
        ItemContextMenu {}
    }

    // Where the menus open: near the top left, room for the submenu beside.
    Item {
        id: menuAnchor
        x: 40
        y: 20
        width: 1
        height: 1
    }

    AtRestTestCase {
        name: "ItemMenuShots"
        when: windowShown

        function cleanup() {
            menuFixture.reset();
        }

        // The song menu at the window's top left, its Add to Playlist opened
        // by a click on its entry, as the user does: Qt places the submenu
        // beside its opener and highlights that entry.
        function openAddToPlaylist(): var {
            const shown = createTemporaryObject(menuComponent, root,
                                                { viewModel: menuFixture.songMenu(), anchor: menuAnchor });
            tryVerify(() => shown.menu.opened);
            const opener = shown.menu.itemAt(7);
            compare(opener.objectName, "itemMenu.entry.Add to Playlist");
            waitForRendering(opener);
            mouseClick(opener);
            const submenu = opener.subMenu;
            tryVerify(() => submenu.opened);
            // Beside its opener, level with it.
            const openerPlace = opener.mapToItem(root, 0, 0);
            const place = submenu.contentItem.mapToItem(root, 0, 0);
            verify(place.x >= openerPlace.x + opener.width - 8, "submenu at " + place.x);
            verify(Math.abs(place.y - openerPlace.y) < 40, "submenu at " + place.y);
            verify(opener.highlighted);
            return submenu;
        }

        function test_loadingRow() {
            const submenu = openAddToPlaylist();
            tryVerify(() => menuFixture.pendingLoads() === 1);
            compare(submenu.count, 1);
            compare(submenu.itemAt(0).objectName, "itemMenu.entry.Loading Playlists\u2026");
            wait(300);
            verify(menuFixture.grabWindow("itemmenu-addtoplaylist-loading.png"));
        }

        function test_failureRowWithRetry() {
            const submenu = openAddToPlaylist();
            tryVerify(() => menuFixture.pendingLoads() === 1);
            menuFixture.failPlaylists();
            tryCompare(submenu, "count", 2);
            compare(submenu.itemAt(0).objectName, "itemMenu.entry.Unable to Load Playlists");
            verify(!submenu.itemAt(0).enabled);
            compare(submenu.itemAt(1).objectName, "itemMenu.entry.Retry Loading Playlists");
            wait(300);
            verify(menuFixture.grabWindow("itemmenu-addtoplaylist-failed.png"));
            // Retry asks again and shows the loading row.
            submenu.itemAt(1).triggered();
            tryVerify(() => menuFixture.pendingLoads() === 1);
            tryCompare(submenu, "count", 1);
        }

        function test_deletionAlert() {
            menuFixture.confirmDelete("Road Trip");
            tryVerify(() => menuFixture.currentDialog() !== null);
            const dialog = menuFixture.currentDialog();
            tryCompare(dialog, "opened", true);
            compare(dialog.title, "Delete \u201CRoad Trip\u201D?");
            compare(findChild(dialog.footer, "alertButton.0").text, "Delete Playlist");
            compare(findChild(dialog.footer, "alertButton.1").text, "Cancel");
            wait(300);
            verify(menuFixture.grabWindow("itemmenu-delete-alert.png"));
            // Cancel ends the flow with the alert.
            findChild(dialog.footer, "alertButton.1").clicked();
            tryVerify(() => menuFixture.currentDialog() === null);
        }
    }
}
