import QtQuick
import Tamro
import Tamro.ViewModels

// One transport button: the bold symbol, accent when active, in a square
// frame never under 21 points.
MiniPlayerButtonBase {
    id: root

    property string systemName
    property real symbolSize: 16
    property bool isActive: false
    property string label
    readonly property real side: Math.max(root.symbolSize + 7, 21)

    implicitWidth: root.side
    implicitHeight: root.side
    opacity: root.enabled ? 1 : 0.4
    text: root.label

    SymbolIcon {
        anchors.fill: parent
        name: root.systemName
        size: root.symbolSize
        font.bold: true
        color: root.isActive ? Theme.accent : Qt.rgba(1, 1, 1, 0.90)
        style: Text.Raised
        styleColor: Qt.rgba(0, 0, 0, 0.62)
    }
}
