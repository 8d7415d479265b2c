pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One card of a page grid: a video's or a playlist's thumbnail and lines.
InteractiveCardStyle {
    id: root

    property var item: ({})
    property bool isPlaylist: false

    objectName: "youtubeGridCard." + (root.item.itemId ?? "")
    showShadow: true
    hoverScale: 1.02
    pressScale: 0.98
    height: column.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.item.title ?? ""

    Column {
        id: column
        width: root.width
        spacing: 6

        ArtistArtwork {
            width: parent.width
            height: parent.width * 9 / 16
            radius: 8
            url: root.item.thumbnailURL ?? ""
            symbol: root.isPlaylist ? "list.and.film" : "play.rectangle"
        }
        PlainLabel {
            width: parent.width
            text: root.item.title ?? ""
            font.weight: Font.DemiBold
            maximumLineCount: 2
            wrapMode: Text.WordWrap
        }
        PlainLabel {
            width: parent.width
            text: root.item.channelName ?? ""
            color: Theme.textSecondary
            font.pixelSize: Theme.calloutSize
        }
    }
}
