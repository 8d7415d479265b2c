import QtQuick
import Tamro

// The round icon of the mini player's hover buttons: the symbol in the
// accent colour on an accent-tinted circle when active, else near-white on a
// faint one, with a ring.
Item {
    id: root

    property string systemName
    property bool isActive: false
    property real size: 22
    property real fontSize: 14

    width: root.size
    height: root.size

    CompatGlass {
        anchors.fill: parent
        interactive: true
        radius: root.size / 2
    }
    Rectangle {
        objectName: "circle"
        anchors.fill: parent
        radius: root.size / 2
        color: root.isActive ? Qt.alpha(Theme.accent, 0.20) : Qt.rgba(1, 1, 1, 0.05)
        border.width: root.isActive ? 1.2 : 1.0
        border.color: root.isActive ? Qt.alpha(Theme.accent, 0.90) : Qt.rgba(1, 1, 1, 0.26)
        antialiasing: true
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: root.systemName
        size: root.fontSize
        font.bold: true
        color: root.isActive ? Theme.accent : Qt.rgba(1, 1, 1, 0.94)
    }
}
