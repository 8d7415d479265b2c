import QtQuick
import Tamro.ViewModels

// The menus' shortcuts, application-wide so they also work from other
// windows. The five transport keys exist only while no text field has focus,
// so Space and the arrows reach the field.
Item {
    id: root

    required property AppViewModel app
    required property bool textInputFocused
    readonly property MenuCommands commands: root.app.commands
    readonly property bool transportKeys: root.commands !== null && !root.textInputFocused

    Shortcut {
        sequences: ["Ctrl+,"]
        context: Qt.ApplicationShortcut
        onActivated: root.app.showSettings()
    }
    Shortcut {
        sequences: [StandardKey.Quit]
        context: Qt.ApplicationShortcut
        onActivated: root.app.requestQuit()
    }
    Shortcut {
        sequences: ["Space"]
        context: Qt.ApplicationShortcut
        enabled: root.transportKeys && root.commands.playPauseEnabled
        onActivated: root.commands.playPause()
    }
    Shortcut {
        sequences: ["Ctrl+Right"]
        context: Qt.ApplicationShortcut
        enabled: root.transportKeys && root.commands.trackNavigationEnabled
        onActivated: root.commands.next()
    }
    Shortcut {
        sequences: ["Ctrl+Left"]
        context: Qt.ApplicationShortcut
        enabled: root.transportKeys && root.commands.trackNavigationEnabled
        onActivated: root.commands.previous()
    }
    Shortcut {
        sequences: ["Ctrl+Up"]
        context: Qt.ApplicationShortcut
        enabled: root.transportKeys
        onActivated: root.commands.volumeUp()
    }
    Shortcut {
        sequences: ["Ctrl+Down"]
        context: Qt.ApplicationShortcut
        enabled: root.transportKeys
        onActivated: root.commands.volumeDown()
    }
    Shortcut {
        sequences: ["Ctrl+S"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.toggleShuffle()
    }
    Shortcut {
        sequences: ["Ctrl+R"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.cycleRepeat()
    }
    Shortcut {
        sequences: ["Ctrl+L"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.toggleLyrics()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+M"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.switchMiniPlayer()
    }
    Shortcut {
        sequences: ["Ctrl+0"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.showMainWindow()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+R"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null && root.commands.canRefreshHome
        onActivated: root.commands.refreshHome()
    }
    Shortcut {
        sequences: ["Ctrl+1"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.selectSection(0)
    }
    Shortcut {
        sequences: ["Ctrl+2"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.selectSection(1)
    }
    Shortcut {
        sequences: ["Ctrl+3"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.selectSection(2)
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Y"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.switchSource()
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.search()
    }
    Shortcut {
        sequences: ["Ctrl+K"]
        context: Qt.ApplicationShortcut
        enabled: root.commands !== null
        onActivated: root.commands.openCommandBar()
    }
}
