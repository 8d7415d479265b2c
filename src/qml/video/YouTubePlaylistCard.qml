pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A playlist's grid card: the thumbnail at the grid's width with the video
// count, then the title and the channel.
Column {
    id: root

    // What VideoPresentation makes of the playlist.
    required property var playlist

    width: 284
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: root.playlist.accessibilityText

    RoundedArtwork {
        id: thumbnail
        width: root.width
        height: root.width * 9 / 16
        url: root.playlist.thumbnailURL
        targetSize: Qt.size(320, 180)
        placeholderSymbol: "list.and.film"
        placeholderSymbolSize: 24
        placeholderSymbolColor: Theme.textTertiary

        ThumbnailBadge {
            objectName: "videoCountBadge"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            visible: root.playlist.hasVideoCount
            text: root.playlist.videoCountText
        }
    }

    Column {
        x: 2
        width: root.width - 4
        spacing: 3

        PlainLabel {
            objectName: "playlistCard.title"
            width: parent.width
            text: root.playlist.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "playlistCard.channel"
            width: parent.width
            visible: root.playlist.hasChannel
            text: root.playlist.channelName
            font.pixelSize: Theme.captionSize
            color: Theme.textSecondary
            Accessible.ignored: true
        }
    }
}
