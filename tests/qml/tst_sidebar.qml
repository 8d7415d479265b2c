import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The music sidebar over its view models on fakes: rows and identifiers,
// clicks, the pin menu, drag reordering, Create Playlist, the profile row
// and the source switch.
Item {
    id: top

    width: 260
    height: 720

    Component {
        id: sidebarComponent

        Rectangle {
            property alias viewModel: bar.viewModel
            width: 240
            height: 700
            color: Theme.surface

            Sidebar {
                id: bar
                anchors.fill: parent
                viewModel: null
            }
        }
    }

    AtRestTestCase {
        name: "Sidebar"
        when: windowShown

        property Item current: null

        function make(pins, guest, accounts) {
            // The previous sidebar goes before its view models do.
            if (current) {
                current.destroy();
                wait(0);
            }
            sidebarFixture.setUp(pins, guest ?? false, accounts ?? 2);
            const sidebar = createTemporaryObject(sidebarComponent, top, { viewModel: sidebarFixture.sidebar });
            verify(sidebar);
            current = sidebar;
            waitForRendering(sidebar);
            return sidebar;
        }

        function calls() {
            return sidebarFixture.calls;
        }

        function test_rowsAndIdentifiers() {
            const sidebar = make(2);
            for (const id of ["sidebar.search", "sidebar.home", "sidebar.explore", "sidebar.charts",
                              "sidebar.moodsAndGenres", "sidebar.newReleases", "sidebar.podcasts",
                              "sidebar.library", "sidebar.likedMusic", "sidebar.history",
                              "sidebar.pin.0", "sidebar.pin.1", "sidebar.sourceToggle",
                              "sidebar.sourceToggle.music", "sidebar.sourceToggle.video",
                              "sidebarProfile.profileButton"])
                verify(findChild(sidebar, id), id);
            compare(findChild(sidebar, "sidebar.search").y < findChild(sidebar, "sidebar.home").y, true);
            compare(findChild(sidebar, "sidebar.pin.1").title, "Pinned playlist 2");
            compare(findChild(sidebar, "sidebar.home").title, "Home");

            const guest = make(2, true);
            verify(!findChild(guest, "sidebar.library"));
            verify(!findChild(guest, "sidebar.pin.0"));
        }

        function test_clickAndReselect() {
            const sidebar = make(1);
            const explore = findChild(sidebar, "sidebar.explore");
            mouseClick(explore);
            compare(sidebarFixture.highlighted(), "Explore");
            tryCompare(explore, "isSelected", true);
            compare(sidebarFixture.reselectGeneration("Explore"), 0);
            mouseClick(explore);
            compare(sidebarFixture.reselectGeneration("Explore"), 1);
            compare(calls().filter(c => c === "haptic").length, 2);
            mouseClick(findChild(sidebar, "sidebar.pin.0"));
            compare(sidebarFixture.highlighted(), "pin:PL0");
            tryCompare(explore, "isSelected", false);
        }

        function test_pinMenuEntriesInOrder() {
            const sidebar = make(3);
            const pin = findChild(sidebar, "sidebar.pin.1");
            mouseClick(pin, 20, 10, Qt.RightButton);
            const menu = findChild(sidebar, "sidebar.pinMenu");
            tryCompare(menu, "opened", true);
            const names = [];
            for (let i = 0; i < menu.count; ++i)
                names.push(menu.itemAt(i).objectName);
            compare(names, ["sidebar.pinMenu.moveUp", "sidebar.pinMenu.moveDown", "sidebar.pinMenu.moveToTop",
                            "sidebar.pinMenu.moveToEnd", "sidebar.pinMenu.divider", "sidebar.pinMenu.remove"]);
            compare(menu.itemAt(0).text, "Move Up");
            compare(menu.itemAt(5).text, "Remove from Sidebar");
            grabImage(top).save(storedSettings.artefactPath("sidebar-pin-menu.png"));
            menu.itemAt(2).triggered();
            compare(calls()[calls().length - 1], "pins:PL1,PL0,PL2");
            menu.close();
        }

        function test_dragThirdPinAboveFirst() {
            const sidebar = make(3);
            const third = findChild(sidebar, "sidebar.pin.2");
            const first = findChild(sidebar, "sidebar.pin.0");
            const distance = third.mapToItem(first, 0, 0).y;
            verify(distance > 0);
            waitAtRest(third);
            mouseDrag(third, 30, third.height / 2, 0, -distance, Qt.LeftButton, Qt.NoModifier, 30);
            tryVerify(() => calls().includes("pins:PL2,PL0,PL1"));
        }

        function test_plusShowsOnHoverAndSpinsWhileCreating() {
            const sidebar = make(1);
            const header = findChild(sidebar, "sidebar.section.Playlists");
            verify(header);
            const plus = findChild(header, "sidebar.createPlaylist");
            verify(plus);
            compare(plus.opacity, 0);
            verify(plus.visible);
            mouseMove(plus, 5, 5);
            tryCompare(plus, "opacity", 1);
            mouseClick(plus);
            compare(calls().filter(c => c === "present").length, 1);
            verify(sidebarFixture.confirmPrompt());
            const spinner = findChild(header, "sidebar.creatingPlaylist");
            tryCompare(spinner, "visible", true);
            verify(!plus.visible);
            wait(300);
            grabImage(sidebar).save(storedSettings.artefactPath("sidebar-creating.png"));
            sidebarFixture.finishCreation("PLnew");
            tryCompare(spinner, "visible", false);
            compare(sidebarFixture.highlighted(), "pin:PLnew");
        }

        function playlistsHeaders(item) {
            let found = item.visible && item.objectName === "sidebar.section.Playlists" ? 1 : 0;
            for (let i = 0; i < item.children.length; ++i)
                found += playlistsHeaders(item.children[i]);
            return found;
        }

        // Signed in with no pins, the header and its "+" close the list; the
        // first pin then sits under the one header. A guest sees neither.
        function test_playlistsHeaderWithoutPins() {
            const sidebar = make(0);
            compare(playlistsHeaders(sidebar), 1);
            const header = findChild(sidebar, "sidebar.section.Playlists");
            const history = findChild(sidebar, "sidebar.history");
            verify(header.mapToItem(sidebar, 0, 0).y >= history.mapToItem(sidebar, 0, history.height).y);
            const plus = findChild(header, "sidebar.createPlaylist");
            verify(plus.visible && plus.enabled);
            mouseMove(plus, 5, 5);
            tryCompare(plus, "opacity", 1);
            mouseClick(plus);
            compare(calls().filter(c => c === "present").length, 1);
            verify(sidebarFixture.confirmPrompt());
            sidebarFixture.finishCreation("PLnew");
            tryVerify(() => findChild(sidebar, "sidebar.pin.0") !== null);
            compare(findChild(sidebar, "sidebar.pin.0").title, "New playlist");
            tryCompare(sidebarFixture.sidebar, "pinCount", 1);
            compare(playlistsHeaders(sidebar), 1);

            const guest = make(0, true);
            compare(playlistsHeaders(guest), 0);
        }

        function test_profileButtonPresentsAndClosesThePopover() {
            const sidebar = make(1);
            const button = findChild(sidebar, "sidebarProfile.profileButton");
            const profile = sidebarFixture.sidebar.profile;
            compare(button.Accessible.name, "Profile: Ann, @ann. Multiple accounts available.");
            mouseClick(button);
            tryCompare(profile, "showingAccountSwitcher", true);
            let popover = null;
            tryVerify(() => (popover = findChild(top.Window.contentItem, "accountSwitcher")) !== null);
            // Above the button.
            tryVerify(() => popover.height > 100
                      && popover.mapToItem(top, 0, 0).y + popover.height <= button.mapToItem(top, 0, 0).y);
            grabImage(top).save(storedSettings.artefactPath("sidebar-accountswitcher.png"));
            keyClick(Qt.Key_Escape);
            tryCompare(profile, "showingAccountSwitcher", false);
        }

        function test_sourceToggle() {
            const sidebar = make(0);
            const video = findChild(sidebar, "sidebar.sourceToggle.video");
            const music = findChild(sidebar, "sidebar.sourceToggle.music");
            verify(music.selected);
            mouseClick(music);
            verify(!calls().includes("prepareForSourceSwitch"));
            mouseClick(video);
            tryCompare(video, "selected", true);
            mouseClick(music);
            tryCompare(music, "selected", true);
            compare(calls().filter(c => c === "prepareForSourceSwitch").length, 1);
        }

        // A segment's tooltip offers the switch only while it is one to make:
        // after the click the chosen segment, still under the pointer, shows none.
        function test_sourceToggleToolTips_data() {
            return [
                { tag: "to video", from: "music", to: "video", help: "Switch to YouTube" },
                { tag: "to music", from: "video", to: "music", help: "Switch to YouTube Music" },
            ];
        }
        function test_sourceToggleToolTips(data) {
            const sidebar = make(0);
            const from = findChild(sidebar, "sidebar.sourceToggle." + data.from);
            const to = findChild(sidebar, "sidebar.sourceToggle." + data.to);
            if (!from.selected) {
                mouseClick(from);
                tryCompare(from, "selected", true);
            }
            mouseMove(to, to.width / 2, to.height / 2);
            tryVerify(() => to.ToolTip.toolTip.visible && to.ToolTip.toolTip.parent === to, 3000);
            compare(to.ToolTip.toolTip.text, data.help);
            mouseClick(to);
            tryCompare(to, "selected", true);
            wait(Theme.toolTipDelay + 200);
            verify(to.hovered);
            verify(!(to.ToolTip.toolTip.visible && to.ToolTip.toolTip.parent === to),
                   "the chosen segment still offers \"" + to.ToolTip.toolTip.text + "\"");
            mouseMove(from, from.width / 2, from.height / 2);
            tryVerify(() => from.ToolTip.toolTip.visible && from.ToolTip.toolTip.parent === from, 3000);
            verify(from.ToolTip.toolTip.text !== data.help);
            mouseMove(sidebar, 5, 5);
        }

        // Review artefacts.
        function test_screenshots() {
            let sidebar = make(3);
            sidebarFixture.selectPin(1);
            waitForRendering(sidebar);
            grabImage(sidebar).save(storedSettings.artefactPath("sidebar-pins-selected.png"));
            sidebar = make(2, true);
            grabImage(sidebar).save(storedSettings.artefactPath("sidebar-guest.png"));
            sidebar = make(1, false, 0);
            sidebarFixture.failAccounts();
            tryVerify(() => findChild(sidebar, "sidebarProfile.error") !== null);
            waitForRendering(sidebar);
            grabImage(sidebar).save(storedSettings.artefactPath("sidebar-profile-error.png"));
            sidebar = make(1);
            sidebarFixture.setVideoSource();
            tryCompare(findChild(sidebar, "sidebar.sourceToggle.video"), "selected", true);
            wait(300);
            grabImage(sidebar).save(storedSettings.artefactPath("sidebar-video-selected.png"));
        }
    }
}
