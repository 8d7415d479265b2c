pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The application menu. Its commands live in C++; these are the labels.
MenuBar {
    id: root

    required property AppViewModel app

    Menu {
        title: qsTr("Tamro")

        Action {
            text: qsTr("Settings…")
            shortcut: "Ctrl+,"
            onTriggered: root.app.showSettings()
        }

        MenuSeparator {}

        Action {
            text: qsTr("Quit")
            shortcut: StandardKey.Quit
            onTriggered: root.app.requestQuit()
        }
    }
}
