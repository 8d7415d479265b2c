import QtQuick
import Tamro
import Tamro.ViewModels

// Shown in place of the progress lane while an advertisement plays: an "Ad"
// badge and a yellow bar across the rest of the width.
Item {
    id: root

    implicitHeight: 30
    objectName: AccessibilityID.playerBarAdIndicator
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Advertisement")

    Row {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 8

        Rectangle {
            id: badge
            width: label.implicitWidth + 12
            height: label.implicitHeight + 2
            radius: height / 2
            color: "#ffcc00"
            Text {
                id: label
                anchors.centerIn: parent
                //: Compact badge shown during an advertisement
                text: qsTr("Ad")
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: "black"
                Accessible.ignored: true
            }
        }
        Rectangle {
            anchors.verticalCenter: badge.verticalCenter
            width: Math.max(0, parent.width - badge.width - parent.spacing)
            height: 4
            radius: 2
            color: "#ffcc00"
        }
    }
}
