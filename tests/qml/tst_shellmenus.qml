import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The main window's menus and application-wide shortcuts over a player on a
// recording page that holds the queue [a, b] at a.
Item {
    id: root

    width: 1100
    height: 760

    Component {
        id: appWindow

        Main {
            app: shellApp

            TextField {
                objectName: "field"
                width: 200
            }
        }
    }

    Component {
        id: signedInWindow

        Main {
            app: keysApp
        }
    }

    Component {
        id: laterWindow

        Main {
            app: laterApp
        }
    }

    AtRestTestCase {
        name: "ShellMenus"
        when: windowShown

        function findChild(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.objectName === name)
                    return child;
                const found = findChild(child, name);
                if (found)
                    return found;
            }
            return null;
        }

        function test_window() {
            const window = createTemporaryObject(appWindow, null);
            verify(window);
            compare(window.title, "Tamro");
            compare(window.width, 1100);
            compare(window.height, 760);
            compare(window.minimumWidth, 980);
            compare(window.minimumHeight, 600);
            const titles = [];
            for (let i = 0; i < window.menuBar.count; ++i)
                titles.push(window.menuBar.menuAt(i).title);
            compare(titles, ["Tamro", "Playback", "View", "Window"]);
        }

        // The frame comes first, empty; its menus and content when the
        // shell says the frame is on screen.
        function test_contentFollowsTheFirstFrame() {
            // Made in its place: the bar is an item of the window's scene.
            failOnWarning(/not placed in the graphics scene/);
            const window = createTemporaryObject(laterWindow, null);
            verify(window);
            compare(window.menuBar, null);
            verify(!findChild(window.contentItem, "appNotice"));
            laterApp.setWindowOnScreen();
            tryVerify(() => findChild(window.contentItem, "appNotice") !== null);
            compare(window.menuBar.count, 4);
        }

        function activated(component) {
            const window = createTemporaryObject(component, null);
            window.requestActivate();
            tryVerify(() => window.active);
            return window;
        }

        // Ctrl+, and the Tamro menu's "Settings…" open the one settings window.
        function test_settingsOpens() {
            const window = activated(appWindow);
            compare(storedSettings.topLevelWindow("settings"), null);
            keyClick(Qt.Key_Comma, Qt.ControlModifier);
            const settings = storedSettings.topLevelWindow("settings");
            verify(settings);
            tryVerify(() => settings.visible);
            compare(findChild(settings.contentItem, "settingsTabs").count, 7);
            settings.close();
            tryVerify(() => !settings.visible);

            const menu = window.menuBar.menuAt(0);
            menu.open();
            let item = null;
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) && menu.itemAt(i).text === "Settings…")
                    item = menu.itemAt(i);
            }
            verify(item);
            tryVerify(() => menu.opened);
            mouseClick(item);
            tryVerify(() => settings.visible);
            compare(storedSettings.topLevelWindow("settings"), settings);
            settings.close();
        }

        // Ctrl+K has one owner: pressed, it opens the command bar.
        function test_ctrlKOpensTheCommandBar() {
            const window = activated(signedInWindow);
            const controller = window.app.mainWindow;
            verify(controller.supportsCommandBarUI);
            verify(!controller.commandBarPresented);
            keyClick(Qt.Key_K, Qt.ControlModifier);
            verify(controller.commandBarPresented);
            tryVerify(() => findChild(window.contentItem, "mainWindow.commandBarOverlay") !== null);
            controller.commandBarPresented = false;
        }

        // Each menu holds its entries when it opens, laid out before it shows.
        function test_menusHoldTheirEntriesWhenOpened_data() {
            return [
                { tag: "Tamro", index: 0, count: 7,
                  texts: ["Check for Updates...", "What's New in Tamro", "Settings…", "Quit"] },
                { tag: "Playback", index: 1, count: 13, texts: [] },
                { tag: "View", index: 2, count: 14, texts: [] },
                { tag: "Window", index: 3, count: 3, texts: ["Switch to Mini Player", "Tamro"] },
            ];
        }

        function test_menusHoldTheirEntriesWhenOpened(data) {
            const window = activated(appWindow);
            const menu = window.menuBar.menuAt(data.index);
            menu.open();
            compare(menu.count, data.count);
            let rows = 0;
            const texts = [];
            for (let i = 0; i < menu.count; ++i) {
                rows += menu.itemAt(i).height;
                if (menu.itemAt(i).text !== undefined)
                    texts.push(menu.itemAt(i).text);
            }
            // Sized for every row already, not one row high.
            verify(menu.height >= rows, `${menu.height} < ${rows}`);
            if (data.texts.length > 0)
                compare(texts, data.texts);
            tryVerify(() => menu.opened);
            menu.close();
            tryVerify(() => !menu.visible);
            menu.open();
            compare(menu.count, data.count);
            menu.close();
        }

        // Each row names its key after its text, as the shortcuts define it.
        function test_rowsNameTheirKeys_data() {
            return [
                { tag: "Settings", index: 0, text: "Settings…", keys: "Ctrl+," },
                { tag: "Next", index: 1, text: "Next", keys: "Ctrl+Right" },
                { tag: "Lyrics", index: 1, text: "Show Lyrics", keys: "Ctrl+L" },
                { tag: "Command Bar", index: 2, text: "Command Bar", keys: "Ctrl+K" },
                { tag: "Mini Player", index: 3, text: "Switch to Mini Player", keys: "Ctrl+Shift+M" },
            ];
        }
        function test_rowsNameTheirKeys(data) {
            const window = activated(appWindow);
            const menu = window.menuBar.menuAt(data.index);
            menu.open();
            let row = null;
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) && menu.itemAt(i).text === data.text)
                    row = menu.itemAt(i);
            }
            verify(row, data.text);
            const keys = findChild(row, "menuItemKeys");
            verify(keys);
            compare(keys.text, data.keys);
            tryVerify(() => menu.opened);
            // Drawn inside the row, clear of its text.
            verify(keys.visible && keys.width > 0);
            const label = row.contentItem;
            verify(keys.mapToItem(row, 0, 0).x >= label.mapToItem(row, 0, 0).x + label.implicitWidth,
                   "the key overlaps the text");
            verify(keys.mapToItem(row, keys.width, 0).x <= row.width);
            menu.close();
            tryVerify(() => !menu.visible);
        }

        // The bar's menus are the shared Menu: opening and closing reach MenuTracker.
        function test_menusReportToTheMenuTracker() {
            const window = activated(appWindow);
            const menu = window.menuBar.menuAt(1);
            verify(!MenuTracker.isTracking);
            menu.open();
            verify(MenuTracker.isTracking);
            tryVerify(() => menu.opened);
            menu.close();
            verify(!MenuTracker.isTracking);
            tryVerify(() => !menu.visible);
        }

        // The View menu's Appearance submenu lists every appearance.
        function test_appearanceSubmenu() {
            const window = activated(appWindow);
            const menu = window.menuBar.menuAt(2);
            menu.open();
            let appearance = null;
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === "Appearance")
                    appearance = menu.itemAt(i).subMenu;
            }
            verify(appearance);
            const options = [];
            for (let i = 0; i < appearance.count; ++i)
                options.push(appearance.itemAt(i).text);
            compare(options, Array.from(window.app.commands.appearanceOptions));
            menu.close();
        }

        // Filled in English, shown again in German: every row's text and key
        // still fit inside the menu.
        function test_germanRowsFitAMenuFilledInEnglish() {
            const window = activated(appWindow);
            const menu = window.menuBar.menuAt(1);
            menu.open();
            tryVerify(() => menu.opened);
            menu.close();
            tryVerify(() => !menu.visible);
            storedSettings.setInAppLanguage("de");
            menu.open();
            tryVerify(() => menu.opened);
            const cut = [];
            for (let i = 0; i < menu.count; ++i) {
                const row = menu.itemAt(i);
                const keys = findChild(row, "menuItemKeys");
                if (row.text && row.implicitWidth > row.width + 0.5)
                    cut.push(row.text + (keys ? " " + keys.text : ""));
            }
            const next = menu.itemAt(2).text;
            menu.close();
            storedSettings.setInAppLanguage("");
            compare(next, "Nächster Titel");
            compare(cut, []);
        }

        function test_germanRetranslatesTheMenus() {
            const window = createTemporaryObject(appWindow, null);
            storedSettings.setInAppLanguage("de");
            compare(window.menuBar.menuAt(1).title, "Wiedergabe");
            storedSettings.setInAppLanguage("");
            compare(window.menuBar.menuAt(1).title, "Playback");
        }

        // Space types into a focused field; Ctrl+Right without focus is Next.
        function test_transportKeysYieldToTextFields() {
            const window = createTemporaryObject(appWindow, null);
            window.requestActivate();
            tryVerify(() => window.active);
            const field = findChild(window.contentItem, "field");
            verify(field);
            field.forceActiveFocus();
            const generation = shellPlayer.musicPlaybackIntentGeneration;
            keyClick(Qt.Key_Space);
            compare(field.text, " ");
            compare(shellPlayer.musicPlaybackIntentGeneration, generation);
            keyClick(Qt.Key_Right, Qt.ControlModifier);
            compare(shellPlayer.currentIndex, 0);

            field.focus = false;
            window.contentItem.forceActiveFocus();
            keyClick(Qt.Key_Right, Qt.ControlModifier);
            tryCompare(shellPlayer, "currentIndex", 1);
        }
    }
}
