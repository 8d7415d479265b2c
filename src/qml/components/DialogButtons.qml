import QtQuick

// A dialog's footer: its buttons in a row at the trailing end, the first
// of them (the default) trailing.
Item {
    id: root

    default property alias buttons: row.data

    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 20

    Row {
        id: row
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        layoutDirection: Qt.RightToLeft
        spacing: 8
    }
}
