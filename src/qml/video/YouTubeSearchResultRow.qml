import QtQuick
import Tamro
import Tamro.ViewModels

// One result of the video search: the shared row view of its kind under
// the row highlight. The click is the page's: it opens the row's route.
// Not a bound-components file: the loader makes the row view outside this
// file's context.
InteractiveRowStyle {
    id: root

    property int kind
    property string itemId
    // VideoPresentation's map of the item.
    property var card: ({})

    objectName: "youtubeSearch.row." + root.itemId
    cornerRadius: 8
    hoverColor: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.06)
    height: (rowView.item ? rowView.item.implicitHeight : 0) + 12
    Accessible.role: Accessible.Button
    Accessible.name: root.card.accessibilityText ?? ""

    Loader {
        id: rowView
        active: root.card.accessibilityText !== undefined
        x: 6
        y: 6
        width: root.width - 12
        sourceComponent: root.kind === YouTubeSearchResultsModel.ChannelRow ? channelRow
                         : root.kind === YouTubeSearchResultsModel.PlaylistRow ? playlistRow : videoRow
    }

    Component {
        id: videoRow
        VideoRowView { card: root.card }
    }
    Component {
        id: channelRow
        ChannelRowView { channel: root.card }
    }
    Component {
        id: playlistRow
        YouTubePlaylistRowView { playlist: root.card }
    }
}
