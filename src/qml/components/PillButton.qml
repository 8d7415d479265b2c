pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro

// The pages' header pill: a symbol and a title (or the symbol alone, the
// title its accessible name), bordered, or accent-filled when prominent.
Button {
    id: root

    property string symbol
    property bool prominent: false
    property bool destructive: false
    property bool showsTitle: true

    readonly property color tint: root.prominent ? "white" : root.destructive ? Theme.errorRed : Theme.textPrimary

    Accessible.name: root.text
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6

    contentItem: Row {
        spacing: 6
        SymbolIcon {
            objectName: "pillButton.symbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol !== ""
            name: root.symbol
            size: 15
            color: root.tint
        }
        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.showsTitle
            text: root.text
            color: root.tint
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        objectName: "pillButton.background"
        implicitHeight: 32
        radius: height / 2
        opacity: root.enabled ? 1 : 0.5
        color: root.prominent ? (root.down ? Qt.darker(Theme.accent, 1.25) : Theme.accent)
                              : (root.hovered ? Theme.surfaceRaised : Theme.quaternaryFill)
        border.width: root.prominent ? 0 : 1
        border.color: Theme.hairline
    }
}
