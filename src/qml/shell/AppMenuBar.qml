pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The application menu. Its commands live in C++; these are the labels. The
// shortcuts are application-wide (AppShortcuts), so the items name them only:
// each row shows its key at the trailing edge. (An open menu has the focus, so
// the transport keys, which yield to a focused text field, exist then.)
// A menu's items are made as it first opens: made up front, they were the
// largest part of the main window's start-up.
MenuBar {
    id: root

    required property AppViewModel app
    readonly property MenuCommands commands: root.app.commands

    // A menu's entries, in order: actions, separators and submenus.
    component Entries: QtObject {
        default property list<QtObject> entries
    }

    // An item's key as the row names it; a real Action.shortcut would take
    // the key from AppShortcuts, which owns it.
    component KeyedAction: Action {
        property string keys
    }

    // A row that names its action's key after its text.
    component KeyedMenuItem: MenuItem {
        id: row

        readonly property string keys: row.action?.keys ?? ""

        // The key sits in the row's trailing padding, so the menu is as wide
        // as its widest text and key.
        rightPadding: row.horizontalPadding + (keysLabel.text !== "" ? keysLabel.implicitWidth + 24 : 0)

        Text {
            id: keysLabel
            objectName: "menuItemKeys"
            anchors.right: parent.right
            anchors.rightMargin: row.horizontalPadding
            anchors.verticalCenter: parent.verticalCenter
            // Named in the in-app language; reading the revision re-reads it
            // after a change.
            text: row.keys !== "" && root.commands && root.commands.keyNamesRevision >= 0
                  ? root.commands.keyText(row.keys) : row.keys
            color: row.palette.placeholderText
            font: row.font
        }
    }

    // A menu about to show: any title's closing is forgotten, its entries
    // are in place.
    function opening(menu: Menu): void {
        root.closingTitle = null;
        root.fill(menu);
    }

    // Moves the menu's entries into it, once. Qt 6.4 has no `instanceof` for
    // QML types: a submenu is told by addMenu, an item by mapToItem.
    function fill(menu: Menu): void {
        if (menu.count > 0)
            return;
        const made = (menu.entries as Component).createObject(menu);
        for (let i = 0; i < made.entries.length; ++i) {
            const entry = made.entries[i];
            if (typeof entry.addMenu === "function")
                menu.addMenu(entry);
            else if (typeof entry.mapToItem === "function")
                menu.addItem(entry);
            else
                menu.addAction(entry);
        }
        // Laid out now, before it shows, and twice: the first pass sizes the
        // list (and the menu with it), the second places the rows in that
        // size. Rows outside the one-row list of the first pass would take
        // no click until the next frame.
        menu.contentItem.forceLayout();
        menu.contentItem.forceLayout();
        // As wide as its widest row, text and key (a menu keeps its own
        // width otherwise), in every language: bound, not measured once.
        menu.width = Qt.binding(() => {
            let widest = 0;
            for (let i = 0; i < menu.count; ++i)
                widest = Math.max(widest, menu.itemAt(i)?.implicitWidth ?? 0);
            return Math.max(menu.implicitWidth, widest + menu.leftPadding + menu.rightPadding);
        });
    }

    // The title whose trigger closes its open menu: the bar itself closes
    // it then, and leaves its open-menus mode. The title's own handler runs
    // before the bar's, so it is known when the menu closes; any menu's
    // opening forgets it.
    property MenuBarItem closingTitle: null

    delegate: MenuBarItem {
        id: title
        onTriggered: root.closingTitle = title.menu?.visible ? title : null
    }

    // Escape on a menu opened under the pointer leaves Qt 6.4's bar in its
    // open-menus mode: the title stays lit after the pointer leaves, and the
    // next title hovered opens its menu. Triggering the title again, as a
    // second click would, ends that mode (the pointer leaving then clears
    // it); the focus goes back where it was. A menu its title's click (or
    // key) closed is left alone: the bar has left that mode already, and a
    // trigger would open the menu again.
    function settle(menu: Menu): void {
        for (let i = 0; i < root.count; ++i) {
            const title = root.itemAt(i) as MenuBarItem;
            if (!title || title.menu !== menu || !title.highlighted || menu.visible)
                continue;
            if (root.closingTitle === title) {
                root.closingTitle = null;
                continue;
            }
            const focused = root.Window.activeFocusItem;
            title.triggered();
            root.closingTitle = null;
            if (focused && focused !== title)
                focused.forceActiveFocus();
        }
    }

    Menu {
        id: tamroMenu
        delegate: KeyedMenuItem {}
        title: qsTr("Tamro")
        property Component entries: tamroEntries
        onAboutToShow: root.opening(tamroMenu)
        onClosed: root.settle(tamroMenu)
    }

    Menu {
        id: playbackMenu
        delegate: KeyedMenuItem {}
        title: qsTr("Playback")
        enabled: root.commands !== null
        property Component entries: playbackEntries
        onAboutToShow: root.opening(playbackMenu)
        onClosed: root.settle(playbackMenu)
    }

    Menu {
        id: viewMenu
        delegate: KeyedMenuItem {}
        title: qsTr("View")
        enabled: root.commands !== null
        property Component entries: viewEntries
        onAboutToShow: root.opening(viewMenu)
        onClosed: root.settle(viewMenu)
    }

    Menu {
        id: windowMenu
        delegate: KeyedMenuItem {}
        title: qsTr("Window")
        enabled: root.commands !== null
        property Component entries: windowEntries
        onAboutToShow: root.opening(windowMenu)
        onClosed: root.settle(windowMenu)
    }

    Component {
        id: tamroEntries

        Entries {
            // Disabled while no check can start (none running, a feed built in).
            Action {
                objectName: "checkForUpdatesAction"
                text: qsTr("Check for Updates...")
                enabled: root.commands.canCheckForUpdates
                onTriggered: root.commands.checkForUpdates()
            }

            MenuSeparator {}

            Action {
                objectName: "whatsNewAction"
                text: qsTr("What's New in Tamro")
                onTriggered: root.commands.showWhatsNew()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+,"
                text: qsTr("Settings…")
                onTriggered: root.app.showSettings()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+Q"
                text: qsTr("Quit")
                onTriggered: root.app.requestQuit()
            }
        }
    }

    Component {
        id: playbackEntries

        Entries {
            KeyedAction {
                keys: "Space"
                text: root.commands ? root.commands.playPauseTitle : qsTr("Play")
                enabled: root.commands !== null && root.commands.playPauseEnabled
                onTriggered: root.commands.playPause()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+Right"
                text: qsTr("Next")
                enabled: root.commands !== null && root.commands.trackNavigationEnabled
                onTriggered: root.commands.next()
            }

            KeyedAction {
                keys: "Ctrl+Left"
                text: qsTr("Previous")
                enabled: root.commands !== null && root.commands.trackNavigationEnabled
                onTriggered: root.commands.previous()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+Up"
                text: qsTr("Volume Up")
                onTriggered: root.commands.volumeUp()
            }

            KeyedAction {
                keys: "Ctrl+Down"
                text: qsTr("Volume Down")
                onTriggered: root.commands.volumeDown()
            }

            Action {
                text: root.commands ? root.commands.muteTitle : ""
                onTriggered: root.commands.toggleMute()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+S"
                text: root.commands ? root.commands.shuffleTitle : ""
                onTriggered: root.commands.toggleShuffle()
            }

            KeyedAction {
                keys: "Ctrl+R"
                text: root.commands ? root.commands.repeatTitle : ""
                onTriggered: root.commands.cycleRepeat()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+L"
                text: root.commands ? root.commands.lyricsTitle : ""
                onTriggered: root.commands.toggleLyrics()
            }
        }
    }

    Component {
        id: viewEntries

        Entries {
            KeyedAction {
                keys: "Ctrl+Shift+R"
                text: qsTr("Refresh")
                enabled: root.commands !== null && root.commands.canRefreshHome
                onTriggered: root.commands.refreshHome()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+1"
                text: qsTr("Home")
                onTriggered: root.commands.selectSection(0)
            }

            KeyedAction {
                keys: "Ctrl+2"
                text: qsTr("Explore")
                onTriggered: root.commands.selectSection(1)
            }

            KeyedAction {
                keys: "Ctrl+3"
                text: qsTr("Library")
                onTriggered: root.commands.selectSection(2)
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+Shift+Y"
                text: root.commands ? root.commands.switchSourceTitle : ""
                onTriggered: root.commands.switchSource()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+F"
                text: qsTr("Search")
                onTriggered: root.commands.search()
            }

            KeyedAction {
                keys: "Ctrl+K"
                text: qsTr("Command Bar")
                onTriggered: root.commands.openCommandBar()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Float on Top")
                checkable: true
                checked: root.commands !== null && root.commands.floatOnTop
                enabled: root.commands !== null && root.commands.floatOnTopEnabled
                onTriggered: root.commands.floatOnTop = checked
            }

            MenuSeparator {}

            Menu {
                title: qsTr("Appearance")

                Repeater {
                    model: root.commands ? root.commands.appearanceOptions : []

                    MenuItem {
                        required property int index
                        required property string modelData

                        text: modelData
                        checkable: true
                        checked: root.commands !== null && root.commands.appearance === index
                        onTriggered: root.commands.setAppearance(index)
                    }
                }
            }
        }
    }

    Component {
        id: windowEntries

        Entries {
            KeyedAction {
                keys: "Ctrl+Shift+M"
                text: qsTr("Switch to Mini Player")
                onTriggered: root.commands.switchMiniPlayer()
            }

            MenuSeparator {}

            KeyedAction {
                keys: "Ctrl+0"
                text: qsTr("Tamro")
                onTriggered: root.commands.showMainWindow()
            }
        }
    }
}
