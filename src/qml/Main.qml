pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro.ViewModels

// The main window: its content comes with the main-window view model; here
// the frame, the application menu and the settings window.
ApplicationWindow {
    id: root

    required property AppViewModel app

    objectName: "main"
    title: root.app.mainWindowTitle
    width: 1100
    height: 760
    minimumWidth: root.app.minimumWidth
    minimumHeight: root.app.minimumHeight
    visible: true
    color: Theme.background
    // What a popup's glass blurs: everything under the popups.
    readonly property Item glassBackdrop: root.contentItem
    Component.onCompleted: root.app.textInputFocus.startMonitoring()

    // Closing hides the window: playback goes on and the launcher brings
    // the same window back.
    onClosing: close => {
        if (!root.app.mainWindowShouldClose()) {
            close.accepted = false;
            root.hide();
        }
    }

    // The menu bar comes with the content, after the first frame: made up
    // front, it was the largest part of loading the frame itself.
    menuBar: menus.object as Item
    LazyInstance {
        id: menus

        active: root.app.windowOnScreen
        source: Qt.resolvedUrl("shell/AppMenuBar.qml")
        // An item made on no item is "not placed in the graphics scene"; the
        // window moves the bar to its own place when it takes it.
        parentItem: root.contentItem
        properties: ({ app: root.app })
    }

    // The reopen: the shell finds the main window among the windows and
    // brings it forward; without the shell, this window comes back.
    function reopen() {
        if (root.app.showMainWindow())
            return;
        root.show();
        root.raise();
        root.requestActivate();
    }

    // Tells the shell which window hosts the content, once.
    MainWindowRegistration {
        onWindowDidChange: window => root.app.registerMainWindow(window)
        onWindowDidDetach: window => root.app.unregisterMainWindow(window)
    }

    Connections {
        target: root.app.commands
        function onMainWindowRequested() {
            root.reopen();
        }
    }

    // Only with a tray host on the bus; its platform module loads only then.
    LazyInstance {
        id: tray

        active: root.app.hasTrayHost && root.app.trayMenu !== null
        source: Qt.resolvedUrl("shell/TrayIcon.qml")
        properties: ({ app: root.app })
    }
    Connections {
        target: tray.object
        ignoreUnknownSignals: true
        function onReopenRequested() { root.reopen(); }
    }

    // The content follows the window's first frame.
    LazyInstance {
        active: root.app.windowOnScreen
        source: Qt.resolvedUrl("mainwindow/WindowContent.qml")
        parentItem: root.contentItem
        properties: ({ app: root.app })
    }

    // Made while the main window hosts the player and destroyed otherwise,
    // never hidden: directly under the content item, above the content, at
    // the bottom-trailing corner.
    Instantiator {
        active: root.app.mainWindow.hostsPlayer
        delegate: PlayerHost {
            parent: root.contentItem
            x: root.contentItem.width - width
            y: root.contentItem.height - height
            z: 1
            videoId: root.app.mainWindow.playerHostVideoId
        }
    }

    // Made on first request, and only then is its type loaded with its
    // panes. Not a Loader: Qt 6.4 refuses a Loader's inline component in a
    // file with bound components.
    LazyInstance {
        id: settingsWindow

        active: false
        source: Qt.resolvedUrl("shell/SettingsWindow.qml")
        properties: ({ app: root.app })

        function present(): void {
            settingsWindow.active = true;
            const window = settingsWindow.object as Window;
            // Over the main window: placed centred on it, as every window
            // opened over another is.
            window.transientParent = root;
            window.show();
            window.raise();
            window.requestActivate();
        }
    }

    Connections {
        target: root.app

        function onSettingsRequested(): void {
            settingsWindow.present();
        }
    }
}
