pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A video's grid card: the thumbnail, then the title on up to two lines,
// the channel and the views and age. It has no action: the page wraps it.
Column {
    id: root

    required property var card

    width: 284
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: root.card.accessibilityText

    VideoThumbnailView {
        width: root.width
        card: root.card
        Accessible.ignored: true
    }

    Column {
        x: 2
        width: root.width - 4
        spacing: 3

        PlainLabel {
            objectName: "videoCard.title"
            width: parent.width
            text: root.card.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "videoCard.channel"
            width: parent.width
            visible: root.card.hasChannel
            text: root.card.channelName
            font.pixelSize: Theme.captionSize
            color: Theme.textSecondary
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "videoCard.meta"
            width: parent.width
            visible: root.card.hasMeta
            text: root.card.metaText
            font.pixelSize: Theme.captionSize
            color: Theme.textTertiary
            Accessible.ignored: true
        }
    }
}
