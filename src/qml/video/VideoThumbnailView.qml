pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A video's 16:9 thumbnail with rounded corners, the red watched bar along
// its bottom (rounded with the image) and the live or length badge.
// `card` is the video's card map (what VideoPresentation makes).
Item {
    id: root

    required property var card
    property size targetSize: Qt.size(320, 180)

    implicitWidth: 320
    implicitHeight: root.width * 9 / 16

    RoundedArtwork {
        id: thumbnail
        anchors.fill: parent
        url: root.card.thumbnailURL
        targetSize: root.targetSize
        radius: 8
        placeholderSymbol: "play.rectangle"
        placeholderSymbolSize: 24
        placeholderSymbolColor: Theme.textTertiary

        // The bar's bottom corners follow the picture's: each part is the
        // bottom of a rounded rectangle the picture's width, cut to the
        // bar (a plain clip, which every scene graph draws).
        Item {
            objectName: "watchedBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            clip: true
            visible: root.card.hasProgress
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.card.progressLabel

            Rectangle {
                anchors.bottom: parent.bottom
                width: thumbnail.width
                height: Math.max(parent.height, 2 * thumbnail.radius)
                radius: thumbnail.radius
                color: Qt.rgba(1, 1, 1, 0.3)
                antialiasing: true
            }
            Item {
                objectName: "watchedFill"
                width: parent.width * root.card.progressFraction
                height: parent.height
                clip: true

                Rectangle {
                    anchors.bottom: parent.bottom
                    width: thumbnail.width
                    height: Math.max(parent.height, 2 * thumbnail.radius)
                    radius: thumbnail.radius
                    color: "red"
                    antialiasing: true
                }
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
