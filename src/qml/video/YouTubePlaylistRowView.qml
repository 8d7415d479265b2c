pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A list row for a playlist: its 160-point thumbnail with the video count,
// then the title, the channel and the kind label "Playlist".
Item {
    id: root

    // What VideoPresentation makes of the playlist.
    required property var playlist

    implicitWidth: 480
    implicitHeight: Math.max(thumbnail.height, texts.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.playlist.accessibilityText

    RoundedArtwork {
        id: thumbnail
        width: 160
        height: 90
        url: root.playlist.thumbnailURL
        targetSize: Qt.size(160, 90)
        placeholderSymbol: "list.and.film"
        placeholderSymbolSize: 16
        placeholderSymbolColor: Theme.textTertiary
    }
    ThumbnailBadge {
        objectName: "videoCountBadge"
        anchors.right: thumbnail.right
        anchors.bottom: thumbnail.bottom
        anchors.margins: 6
        visible: root.playlist.hasVideoCount
        text: root.playlist.videoCountText
    }

    Column {
        id: texts
        anchors.left: thumbnail.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        spacing: 3

        PlainLabel {
            objectName: "playlistRow.title"
            width: parent.width
            text: root.playlist.title
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "playlistRow.channel"
            width: parent.width
            visible: root.playlist.hasChannel
            text: root.playlist.channelName
            font.pixelSize: Theme.captionSize
            color: Theme.textSecondary
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "playlistRow.kind"
            width: parent.width
            text: root.playlist.kindLabel
            font.pixelSize: Theme.captionSize
            color: Theme.textTertiary
            elide: Text.ElideNone
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
