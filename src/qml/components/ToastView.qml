pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A small floating banner: an icon, a message of at most two lines and,
// when `dismissible`, a close button.
Item {
    id: root

    property string message
    property bool isError: false
    property bool dismissible: false
    // Longer for messages that name a file.
    property int maximumLineCount: 2

    signal dismissRequested()

    objectName: "toast.container"
    implicitWidth: Math.max(Theme.toastMinWidth, Math.min(Theme.toastMaxWidth, row.implicitWidth + 32))
    implicitHeight: row.implicitHeight + 24

    // The shadow: black at 15 %, 4 points down.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: Theme.toastRadius
        color: Theme.shadow
    }
    CompatGlassContainer {
        anchors.fill: parent
        spacing: 0
        CompatGlass {
            width: root.width
            height: root.height
            radius: Theme.toastRadius
            takesInput: true
        }
    }

    Row {
        id: row
        x: 16
        width: root.width - 32
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: root.isError ? "exclamationmark.triangle.fill" : "info.circle.fill"
            size: 16
            color: root.isError ? Theme.errorRed : Theme.infoBlue
        }
        PlainLabel {
            id: text
            objectName: "toastMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - icon.width - (closeButton.visible ? closeButton.width + row.spacing : 0) - row.spacing
            text: root.message
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: root.maximumLineCount
        }
        SymbolIcon {
            id: closeButton
            objectName: "toastClose"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.dismissible
            name: "xmark"
            size: 11
            font.weight: Font.Bold
            color: Theme.textSecondary
            Accessible.ignored: false
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Dismiss")
            Accessible.onPressAction: root.dismissRequested()
            TapHandler {
                onTapped: root.dismissRequested()
            }
        }
    }
}
