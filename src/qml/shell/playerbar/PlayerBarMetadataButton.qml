import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// One quiet metadata line under the title (the artist, the channel): small
// secondary text that brightens under the pointer and, when enabled, runs
// its action on a click anywhere across the stretched line or up to 6 pt
// above and below it and 14 pt past the text's end.
Item {
    id: root

    property string text
    property bool isEnabled: false
    property bool isLoading: false
    property string accessibilityID

    signal activated()

    readonly property bool hovering: pointer.containsMouse
    readonly property bool showsSpinner: isEnabled && isLoading

    implicitWidth: row.implicitWidth
    implicitHeight: 12
    width: isEnabled && parent ? parent.width : implicitWidth
    objectName: accessibilityID

    Accessible.role: isEnabled ? Accessible.Button : Accessible.StaticText
    Accessible.name: text
    Accessible.onPressAction: if (isEnabled) root.activated()

    Row {
        id: row
        height: 12
        spacing: 4
        PlainLabel {
            id: label
            objectName: "metadataText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, root.width - (root.showsSpinner ? 12 : 0)))
            text: root.text
            font.pixelSize: 12
            color: root.hovering ? Theme.textPrimary : Theme.textSecondary
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }
            Accessible.ignored: true
        }
        Item {
            objectName: "metadataSpinner"
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            visible: root.showsSpinner
            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                palette.dark: Theme.textPrimary
                scale: 0.42
                running: parent.visible
            }
        }
    }

    MouseArea {
        id: pointer
        objectName: "metadataMouseArea"
        y: -6
        width: Math.max(root.width, row.width + 14)
        height: 12 + 12
        hoverEnabled: true
        cursorShape: root.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.isEnabled) root.activated()
    }
}
