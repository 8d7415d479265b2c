pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A video's 16:9 thumbnail with rounded corners, the red watched bar along
// its bottom (clipped with the image) and the live or length badge (not).
// `card` is the video's card map (what VideoPresentation makes).
Item {
    id: root

    required property var card
    property size targetSize: Qt.size(320, 180)

    implicitWidth: 320
    implicitHeight: root.width * 9 / 16

    RoundedThumbnail {
        anchors.fill: parent
        url: root.card.thumbnailURL
        targetSize: root.targetSize

        Item {
            objectName: "watchedBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            visible: root.card.hasProgress
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.card.progressLabel

            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(1, 1, 1, 0.3)
            }
            Rectangle {
                objectName: "watchedFill"
                width: parent.width * root.card.progressFraction
                height: parent.height
                color: "red"
            }
        }
    }

    ThumbnailBadge {
        objectName: "thumbnailBadge"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        visible: root.card.hasBadge
        text: root.card.badgeText
        isLive: root.card.badgeIsLive
    }
}
