import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The item menu renderer: entries in the builders' order with separators
// collapsed, service text shown as plain text, and Copy Link's clipboard.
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

    AtRestTestCase {
        name: "ItemMenus"
        when: windowShown

        function cleanup() {
            menuFixture.reset();
        }

        function names(menu: var): var {
            const out = [];
            for (let i = 0; i < menu.count; ++i)
                out.push(menu.itemAt(i).objectName);
            return out;
        }

        function test_songMenuInOrder() {
            const shown = createTemporaryObject(menuComponent, root, { viewModel: menuFixture.songMenu() });
            tryVerify(() => shown.menu.opened);
            compare(names(shown.menu), [
                "itemMenu.entry.Play", "itemMenu.separator",
                "itemMenu.entry.Like", "itemMenu.entry.Dislike", "itemMenu.separator",
                "itemMenu.entry.Start Radio", "itemMenu.entry.Add to Library", "itemMenu.entry.Add to Playlist",
                "itemMenu.separator", "itemMenu.entry.Share", "itemMenu.separator",
                "itemMenu.entry.Play Next", "itemMenu.entry.Add to Queue", "itemMenu.separator",
                "itemMenu.entry.Go to Artist", "itemMenu.entry.Go to Album"
            ]);
            // The Add to Playlist entry opens a submenu; the others act.
            verify(shown.menu.itemAt(7).subMenu !== null);
            // Drawn while open: triggering closes it.
            waitForRendering(shown.menu.contentItem);
            const image = grabImage(root);
            image.save("itemmenu-song.png");
            shown.menu.itemAt(0).triggered();
            compare(menuFixture.log.filter(entry => entry === "play").length, 1);
        }

        // The labels that do not fit their row in the open menu.
        function cutLabels(menu: var): var {
            const cut = [];
            for (let i = 0; i < menu.count; ++i) {
                const row = menu.itemAt(i);
                const label = row ? findChild(row, "itemMenu.label") : null;
                if (label && label.visible && label.text !== ""
                        && label.mapToItem(row, label.implicitWidth, 0).x > row.width - row.rightPadding + 0.5)
                    cut.push(label.text);
            }
            return cut;
        }

        // In German the song menu is as wide as its widest label: none is cut.
        function test_germanRowsFit() {
            storedSettings.setInAppLanguage("de");
            const shown = createTemporaryObject(menuComponent, root, { viewModel: menuFixture.songMenu() });
            tryVerify(() => shown.menu.opened);
            waitForRendering(shown.menu.contentItem);
            const cut = cutLabels(shown.menu);
            const shownQueue = findChild(shown.menu.itemAt(12), "itemMenu.label").text;
            storedSettings.setInAppLanguage("");
            compare(shownQueue, "Zur Warteschlange hinzufügen");
            compare(cut, []);
        }

        function test_separatorsCollapse() {
            const shown = createTemporaryObject(menuComponent, root, { viewModel: menuFixture.separatorMenu() });
            tryVerify(() => shown.menu.opened);
            compare(names(shown.menu), ["itemMenu.entry.Play", "itemMenu.separator", "itemMenu.entry.Share"]);
        }

        function test_playlistTitlesArePlainText() {
            const shown = createTemporaryObject(menuComponent, root, { viewModel: menuFixture.songMenu() });
            tryVerify(() => shown.menu.opened);
            const submenu = shown.menu.itemAt(7).subMenu;
            submenu.open();
            tryVerify(() => submenu.opened);
            compare(submenu.itemAt(0).objectName, "itemMenu.entry.Loading Playlists\u2026");
            tryVerify(() => menuFixture.pendingLoads() === 1);
            menuFixture.answerPlaylists(["<b>x</b>", "Road Trip"]);
            tryCompare(submenu, "count", 2);
            const entry = submenu.itemAt(0);
            compare(entry.objectName, "itemMenu.entry.<b>x</b>");
            const label = findChild(entry, "itemMenu.label");
            compare(label.text, "<b>x</b>");
            compare(label.textFormat, Text.PlainText);
            // Drawn with its brackets: wider than the bare "x".
            verify(label.contentWidth > 30);
            const image = grabImage(root);
            image.save("itemmenu-addtoplaylist.png");
        }

        function test_copyLinkLeavesBothFormats() {
            const link = "https://music.youtube.com/watch?v=a%26b";
            verify(menuFixture.copyLink(link));
            const formats = menuFixture.clipboardFormats();
            verify(formats.indexOf("text/plain") >= 0, formats);
            verify(formats.indexOf("text/uri-list") >= 0, formats);
            compare(menuFixture.clipboardText(), link);
            compare(menuFixture.clipboardUriList(), link);
        }
    }
}
