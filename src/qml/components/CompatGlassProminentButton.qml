pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls

// The prominent button of the glass layer: accent-filled, rounded.
Button {
    id: root

    font.pixelSize: Theme.bodySize
    font.weight: Font.DemiBold
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6

    contentItem: Text {
        text: root.text
        font: root.font
        color: "white"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 28
        radius: height / 2
        color: root.down ? Qt.darker(Theme.accent, 1.25) : root.hovered ? Qt.lighter(Theme.accent, 1.1) : Theme.accent
        opacity: root.enabled ? 1 : 0.5
    }
}
