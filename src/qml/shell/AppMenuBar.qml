pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The application menu. Its commands live in C++; these are the labels. The
// shortcuts are application-wide (AppShortcuts), so the items name them only.
MenuBar {
    id: root

    required property AppViewModel app
    readonly property MenuCommands commands: root.app.commands

    Menu {
        title: qsTr("Tamro")

        // No updater in this build: the item stays disabled.
        Action {
            text: qsTr("Check for Updates...")
            enabled: false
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

    Menu {
        title: qsTr("Playback")
        enabled: root.commands !== null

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

    Menu {
        title: qsTr("View")
        enabled: root.commands !== null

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

    Menu {
        title: qsTr("Window")
        enabled: root.commands !== null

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
