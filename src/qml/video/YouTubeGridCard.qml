import QtQuick
import Tamro
import Tamro.ViewModels

// One card of a page grid: the shared video or playlist card, grown on
// hover and pressed like every card. Not a bound-components file: the
// loader makes the card outside this file's context.
InteractiveCardStyle {
    id: root

    // VideoPresentation's map of the item, with its "itemId".
    property var item: ({})
    property bool isPlaylist: false

    objectName: "youtubeGridCard." + (root.item.itemId ?? "")
    showShadow: true
    hoverScale: 1.02
    pressScale: 0.98
    height: card.item ? card.item.implicitHeight : 0
    Accessible.role: Accessible.Button
    Accessible.name: root.item.accessibilityText ?? ""

    Loader {
        id: card
        active: root.item.accessibilityText !== undefined
        width: root.width
        sourceComponent: root.isPlaylist ? playlistCard : videoCard
    }

    Component {
        id: videoCard
        VideoCard {
            width: root.width
            card: root.item
        }
    }
    Component {
        id: playlistCard
        YouTubePlaylistCard {
            width: root.width
            playlist: root.item
        }
    }
}
