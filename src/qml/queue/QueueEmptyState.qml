pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The empty queue: a list symbol, "No Queue" and the hint, centred.
Item {
    objectName: AccessibilityID.queueViewEmptyState

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 12
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "list.bullet"
            size: 40
            color: Theme.textTertiary
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("No Queue")
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
        PlainLabel {
            x: 24
            width: parent.width - 48
            text: qsTr("Play songs from a playlist or album to build your queue.")
            font.pixelSize: Theme.subheadlineSize
            color: Theme.textTertiary
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
