pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A page with nothing to show: a large symbol, the label and, when given,
// the description, centred.
Item {
    id: root

    property string title
    property string symbol
    property string description

    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 10

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: Theme.largeSymbolSize
            color: Theme.textTertiary
        }
        PlainLabel {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
        PlainLabel {
            objectName: "emptyDescription"
            width: parent.width
            visible: root.description !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: root.description
            color: Theme.textTertiary
        }
    }
}
