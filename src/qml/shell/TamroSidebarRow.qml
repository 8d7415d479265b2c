import QtQuick
import QtQuick.Controls
import Tamro

// One sidebar row: the symbol in the brand accent, then the title; a
// selected row carries a rounded highlight and a semibold title. The
// video-mode sidebar uses it too.
AbstractButton {
    id: root

    property string title
    property string systemImage
    property bool isSelected: false

    text: root.title
    implicitHeight: label.implicitHeight + 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 18
    rightPadding: 18
    topPadding: 6
    bottomPadding: 6

    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.selected: root.isSelected

    background: Rectangle {
        x: 8
        y: 2
        width: root.width - 16
        height: root.height - 4
        radius: Theme.radius
        color: root.isSelected ? Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.22)
                               : root.hovered ? Theme.quaternaryFill : "transparent"
        border.width: root.visualFocus ? 1 : 0
        border.color: Theme.accent
    }

    contentItem: Row {
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            name: root.systemImage
            size: 16
            color: Theme.accent
        }

        PlainLabel {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            width: root.availableWidth - 26
            text: root.title
            maximumLineCount: 1
            font.weight: root.isSelected ? Font.DemiBold : Font.Normal
        }
    }
}
