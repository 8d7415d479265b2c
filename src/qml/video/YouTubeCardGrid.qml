import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The card grid of the channel and user-playlists pages: a list of
// rows of n cards, centred inside the pages' 24-point insets, so cards are
// built only near the visible area. An optional header scrolls with it and
// an empty grid shows `emptyItem` below the header. Not a bound-components
// file: the list makes its rows outside this file's context.
ListView {
    id: root

    // A grid model with `get(row)` (YouTubeVideoGridModel or
    // YouTubePlaylistGridModel).
    property QtObject cards: null
    property bool playlistCards: false
    property Component headerItem: null
    property Component emptyItem: null
    // Between the header and the cards (or the empty state).
    property real headerSpacing: 16

    readonly property real innerWidth: Math.max(0, root.width - 48)
    readonly property int columns: VideoGrid.columnCount(root.innerWidth)
    readonly property real cardWidth: VideoGrid.cardWidth(root.innerWidth)
    readonly property int cardCount: root.cards ? root.cards.count : 0
    // Bumped when the cards are replaced, so the rows are built again even
    // when their number stays.
    property int revision: 0

    signal activated(int index)

    clip: true
    spacing: 20
    topMargin: 20
    bottomMargin: 20
    model: {
        void root.revision;
        const rows = root.cardCount > 0 ? Math.ceil(root.cardCount / root.columns) : 0;
        return Array.from({length: rows}, (_, row) => row);
    }
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    header: Column {
        width: root.width
        bottomPadding: root.headerItem ? root.headerSpacing : 0

        Loader {
            x: 24
            width: root.width - 48
            sourceComponent: root.headerItem
        }
        Loader {
            width: root.width
            // A loader keeps its last item's size once unloaded.
            height: active && item ? item.height : 0
            active: root.cardCount === 0 && root.emptyItem !== null
            sourceComponent: root.emptyItem
        }
    }

    Connections {
        target: root.cards
        function onModelReset() {
            root.revision++;
        }
    }

    delegate: Item {
        id: row

        required property int index

        width: root.width
        height: cards.implicitHeight

        // The grid's full width is centred; a short last row starts at its
        // leading column.
        Row {
            id: cards
            x: (root.width - (root.columns * root.cardWidth + (root.columns - 1) * VideoGrid.spacing)) / 2
            spacing: VideoGrid.spacing

            Repeater {
                model: Math.min(root.columns, root.cardCount - row.index * root.columns)

                delegate: YouTubeGridCard {
                    required property int index
                    readonly property int cardIndex: row.index * root.columns + index

                    width: root.cardWidth
                    // Taken once: a card's content never changes in place.
                    item: root.cards ? root.cards.get(cardIndex) : ({})
                    isPlaylist: root.playlistCards
                    onClicked: root.activated(cardIndex)
                }
            }
        }
    }
}
