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

    TestCase {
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
            compare(findChild(settings.contentItem, "settingsTabs").count, 3);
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
            tryVerify(() => findChild(window.contentItem, "commandBarOverlay") !== null);
            controller.commandBarPresented = false;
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
