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
    Component.onCompleted: {
        Theme.applyPalette(root.palette);
        root.app.textInputFocus.startMonitoring();
    }
    // The appearance can change while the window is open.
    Connections {
        target: Theme
        function onDarkChanged() { Theme.applyPalette(root.palette); }
    }

    // Closing hides the window: playback goes on and the launcher brings
    // the same window back.
    onClosing: close => {
        if (!root.app.mainWindowShouldClose()) {
            close.accepted = false;
            root.hide();
        }
    }

    menuBar: AppMenuBar {
        app: root.app
    }

    AppShortcuts {
        app: root.app
        textInputFocused: root.app.textInputFocus.isFocused
    }
    // The reopen: the window comes back where it was.
    function reopen() {
        root.show();
        root.raise();
        root.requestActivate();
    }

    Connections {
        target: root.app.commands
        function onMainWindowRequested() {
            root.reopen();
        }
    }

    // Only with a tray host on the bus.
    Instantiator {
        active: root.app.hasTrayHost && root.app.trayMenu !== null
        delegate: TrayIcon {
            app: root.app
            onReopenRequested: root.reopen()
        }
    }

    PageRegistry {
        id: pages
    }

    MainWindow {
        anchors.fill: parent
        controller: root.app.mainWindow
        registry: pages
    }

    // Directly under the content item, above the content.
    PlayerHost {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.app.mainWindow.hostsPlayer
        videoId: root.app.mainWindow.playerHostVideoId
    }

    Loader {
        id: settingsLoader

        active: false
        sourceComponent: SettingsWindow {
            app: root.app
        }

        function present(): void {
            settingsLoader.active = true;
            const window = settingsLoader.item as SettingsWindow;
            window.show();
            window.raise();
            window.requestActivate();
        }
    }

    Connections {
        target: root.app

        function onSettingsRequested(): void {
            settingsLoader.present();
        }

        // A new language rebuilds the settings window in it.
        function onContentLanguageKeyChanged(): void {
            if (!settingsLoader.active)
                return;
            const wasVisible = settingsLoader.item.visible;
            settingsLoader.active = false;
            if (wasVisible)
                settingsLoader.present();
        }
    }
}
