pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A list row for a video: a 160-point thumbnail, then the title, the
// channel and the views and age. No action of its own.
Item {
    id: root

    required property var card

    implicitWidth: 480
    implicitHeight: Math.max(thumbnail.height, texts.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.card.accessibilityText

    VideoThumbnailView {
        id: thumbnail
        width: 160
        card: root.card
        targetSize: Qt.size(160, 90)
        Accessible.ignored: true
    }

    Column {
        id: texts
        anchors.left: thumbnail.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        spacing: 3

        PlainLabel {
            objectName: "videoRow.title"
            width: parent.width
            text: root.card.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "videoRow.channel"
            width: parent.width
            visible: root.card.hasChannel
            text: root.card.channelName
            font.pixelSize: Theme.captionSize
            color: Theme.textSecondary
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "videoRow.meta"
            width: parent.width
            visible: root.card.hasMeta
            text: root.card.metaText
            font.pixelSize: Theme.captionSize
            color: Theme.textTertiary
            Accessible.ignored: true
        }
    }
}
