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
        accountSwitcher: root.app.accountSwitcher
        accountErrorToast: root.app.accountErrorToast
        keptFileToast: root.app.keptFileToast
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
