pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A page's "nothing here" state: a large symbol, a title and, when given, a
// description under it, centred in the space it is given.
Item {
    id: root

    property string symbol
    property string title
    property string description

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 420)
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.symbol
            size: Theme.largeSymbolSize
            color: Theme.textTertiary
        }
        PlainLabel {
            objectName: "unavailableTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            font.pixelSize: Theme.titleSize
            font.weight: Font.DemiBold
        }
        PlainLabel {
            objectName: "unavailableDescription"
            width: parent.width
            visible: root.description.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            text: root.description
            color: Theme.textSecondary
        }
    }
}
