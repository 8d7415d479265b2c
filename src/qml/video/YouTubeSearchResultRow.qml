pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One result of the video search: the row of its kind under the shared row
// highlight. The click is the page's: it opens the row's route.
InteractiveRowStyle {
    id: root

    property int kind
    property string itemId
    property string title
    property url thumbnailURL
    property string channelName
    property string viewCountText
    property string publishedText
    property string lengthText
    property bool isLive
    property string handle
    property string subscriberCountText
    property string videoCountText

    readonly property bool isChannel: root.kind === YouTubeSearchResultsModel.ChannelRow

    objectName: "youtubeSearch.row." + root.itemId
    cornerRadius: 8
    hoverColor: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.06)
    height: 80
    Accessible.role: Accessible.Button
    Accessible.name: root.title

    ArtistArtwork {
        id: thumbnail
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: root.isChannel ? 64 : 120
        height: root.isChannel ? 64 : 68
        radius: root.isChannel ? 32 : 6
        url: root.thumbnailURL
        symbol: root.isChannel ? "person.fill" : "play.rectangle"
    }
    Column {
        anchors.left: thumbnail.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        PlainLabel {
            width: parent.width
            text: root.title
            font.weight: Font.DemiBold
            maximumLineCount: 2
            wrapMode: Text.WordWrap
        }
        PlainLabel {
            width: parent.width
            text: root.isChannel ? [root.handle, root.subscriberCountText].filter(s => s.length > 0).join(" · ")
                  : root.kind === YouTubeSearchResultsModel.PlaylistRow
                    ? [root.channelName, root.videoCountText].filter(s => s.length > 0).join(" · ")
                    : [root.channelName, root.viewCountText, root.publishedText].filter(s => s.length > 0).join(" · ")
            color: Theme.textSecondary
            font.pixelSize: Theme.calloutSize
        }
    }
}
