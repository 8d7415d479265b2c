pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The small white label in a thumbnail's bottom trailing corner: "LIVE" on
// red, else a length or a video count on black. Place it with 6 points to
// the edges.
Rectangle {
    id: root

    property string text
    property bool isLive: false

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 4
    radius: 4
    color: root.isLive ? Qt.rgba(1, 0, 0, 0.9) : Qt.rgba(0, 0, 0, 0.75)

    PlainLabel {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: "white"
        font.pixelSize: Theme.caption2Size
        font.weight: root.isLive ? Font.Bold : Font.DemiBold
    }
}
