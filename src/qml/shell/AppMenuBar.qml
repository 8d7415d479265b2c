pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The application menu. Its commands live in C++; these are the labels. The
// shortcuts are application-wide (AppShortcuts), so the items name them only.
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
    }

    Menu {
        id: tamroMenu
        title: qsTr("Tamro")
        property Component entries: tamroEntries
        onAboutToShow: root.fill(tamroMenu)
    }

    Menu {
        id: playbackMenu
        title: qsTr("Playback")
        enabled: root.commands !== null
        property Component entries: playbackEntries
        onAboutToShow: root.fill(playbackMenu)
    }

    Menu {
        id: viewMenu
        title: qsTr("View")
        enabled: root.commands !== null
        property Component entries: viewEntries
        onAboutToShow: root.fill(viewMenu)
    }

    Menu {
        id: windowMenu
        title: qsTr("Window")
        enabled: root.commands !== null
        property Component entries: windowEntries
        onAboutToShow: root.fill(windowMenu)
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
                text: qsTr("What's New in Tamro")
                onTriggered: root.commands.showWhatsNew()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Settings…")
                onTriggered: root.app.showSettings()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Quit")
                onTriggered: root.app.requestQuit()
            }
        }
    }

    Component {
        id: playbackEntries

        Entries {
            Action {
                text: root.commands ? root.commands.playPauseTitle : qsTr("Play")
                enabled: root.commands !== null && root.commands.playPauseEnabled
                onTriggered: root.commands.playPause()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Next")
                enabled: root.commands !== null && root.commands.trackNavigationEnabled
                onTriggered: root.commands.next()
            }

            Action {
                text: qsTr("Previous")
                enabled: root.commands !== null && root.commands.trackNavigationEnabled
                onTriggered: root.commands.previous()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Volume Up")
                onTriggered: root.commands.volumeUp()
            }

            Action {
                text: qsTr("Volume Down")
                onTriggered: root.commands.volumeDown()
            }

            Action {
                text: root.commands ? root.commands.muteTitle : ""
                onTriggered: root.commands.toggleMute()
            }

            MenuSeparator {}

            Action {
                text: root.commands ? root.commands.shuffleTitle : ""
                onTriggered: root.commands.toggleShuffle()
            }

            Action {
                text: root.commands ? root.commands.repeatTitle : ""
                onTriggered: root.commands.cycleRepeat()
            }

            MenuSeparator {}

            Action {
                text: root.commands ? root.commands.lyricsTitle : ""
                onTriggered: root.commands.toggleLyrics()
            }
        }
    }

    Component {
        id: viewEntries

        Entries {
            Action {
                text: qsTr("Refresh")
                enabled: root.commands !== null && root.commands.canRefreshHome
                onTriggered: root.commands.refreshHome()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Home")
                onTriggered: root.commands.selectSection(0)
            }

            Action {
                text: qsTr("Explore")
                onTriggered: root.commands.selectSection(1)
            }

            Action {
                text: qsTr("Library")
                onTriggered: root.commands.selectSection(2)
            }

            MenuSeparator {}

            Action {
                text: root.commands ? root.commands.switchSourceTitle : ""
                onTriggered: root.commands.switchSource()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Search")
                onTriggered: root.commands.search()
            }

            Action {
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
            Action {
                text: qsTr("Switch to Mini Player")
                onTriggered: root.commands.switchMiniPlayer()
            }

            MenuSeparator {}

            Action {
                text: qsTr("Tamro")
                onTriggered: root.commands.showMainWindow()
            }
        }
    }
}
