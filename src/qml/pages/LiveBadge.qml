import QtQuick
import Tamro

// The red "LIVE" capsule of a live episode.
Rectangle {
    id: root

    width: row.width + 16
    height: row.height + 8
    radius: height / 2
    color: Theme.nowPlayingRed

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: "white"
        }
        PlainLabel {
            //: Live badge on artist episode card
            text: qsTr("LIVE")
            color: "white"
            font.pixelSize: 10
            font.bold: true
            font.letterSpacing: 0.5
        }
    }
}
