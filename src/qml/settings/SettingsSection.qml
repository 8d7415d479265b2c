pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tamro

// A titled group of rows in a settings pane.
ColumnLayout {
    id: root

    required property string title
    default property alias rows: body.data

    Layout.fillWidth: true
    spacing: Theme.spacing / 2

    PlainLabel {
        visible: root.title.length > 0
        text: root.title
        color: Theme.textSecondary
        font.pixelSize: Theme.captionSize
        font.bold: true
        Layout.leftMargin: Theme.spacing
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + Theme.spacing * 2
        radius: Theme.radius
        color: Theme.surface

        ColumnLayout {
            id: body

            anchors.fill: parent
            anchors.margins: Theme.spacing
            spacing: Theme.spacing
        }
    }
}
