pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// The settings window: one tab per pane, a fixed 520 × 520 frame.
Window {
    id: root

    objectName: "settings"
    title: qsTr("Settings")
    width: Theme.settingsWindowSize
    height: Theme.settingsWindowSize
    minimumWidth: Theme.settingsWindowSize
    minimumHeight: Theme.settingsWindowSize
    maximumWidth: Theme.settingsWindowSize
    maximumHeight: Theme.settingsWindowSize
    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: tabs

            Layout.fillWidth: true

            TabButton {
                text: qsTr("General")
            }
            TabButton {
                text: qsTr("Music")
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            Item {}
            Item {}
        }
    }
}
