pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The small "E" beside explicit titles, cut out of a rounded square.
Rectangle {
    id: root

    implicitWidth: 12
    implicitHeight: 12
    radius: 2.5
    color: Theme.secondaryFill
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Explicit")

    Text {
        anchors.centerIn: parent
        text: qsTr("E")
        textFormat: Text.PlainText
        font.pixelSize: 8
        font.weight: Font.DemiBold
        color: Theme.background
    }
}
