import QtQuick
import QtQuick.Controls
import Tamro

// Shown while the window waits for the sign-in state or the start-up
// clean-up: the app's mark above a spinner.
Item {
    id: root

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing * 2

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.logoSize
            height: Theme.logoSize
            radius: Theme.logoSize / 4
            color: Theme.accent
        }

        BusyIndicator {
            objectName: "initializingSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.spinnerSize
            height: Theme.spinnerSize
            running: root.visible
        }
    }
}
