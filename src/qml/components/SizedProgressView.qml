pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The default placeholder of remote artwork: a spinner in exactly 20 x 20.
Item {
    id: root

    implicitWidth: 20
    implicitHeight: 20

    BusyIndicator {
        anchors.centerIn: parent
        width: 20
        height: 20
        running: root.visible
    }
}
