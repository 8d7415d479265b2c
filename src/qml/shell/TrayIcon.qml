pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.platform as Platform
import Tamro.ViewModels

// The tray icon in place of a dock: activating it brings the main window
// back; its menu is the dock menu plus Quit, built anew as it opens.
Platform.SystemTrayIcon {
    id: root

    required property AppViewModel app
    signal reopenRequested

    visible: root.app.trayMenu !== null && root.available
    // The theme's icon where one is installed, else the one built in.
    icon.name: "com.tamro.Tamro"
    icon.source: "qrc:/icons/com.tamro.Tamro.svg"
    tooltip: "Tamro"
    onActivated: reason => {
        if (reason !== Platform.SystemTrayIcon.Context)
            root.reopenRequested();
    }

    menu: Platform.Menu {
        id: trayMenu

        onAboutToShow: root.app.trayMenu.rebuild()

        Instantiator {
            model: root.app.trayMenu
            delegate: Platform.MenuItem {
                required property int index
                required property var model

                text: model.title
                enabled: model.enabled
                separator: model.separator
                onTriggered: root.app.trayMenu.trigger(index)
            }
            onObjectAdded: (index, object) => trayMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => trayMenu.removeItem(object)
        }
    }
}
