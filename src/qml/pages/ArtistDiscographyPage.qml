import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The full grid behind an albums or singles shelf's "See all". A card opens
// the album's page.
Item {
    id: root

    required property ArtistDiscographyPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: grid

    readonly property int loadState: root.viewModel.loadingState
    // The bar is left out while the error shows.
    readonly property bool showsPlayerBar: root.loadState !== PageLoadState.Failed
    readonly property bool hasAlbums: root.viewModel.albums.length > 0

    objectName: "discographyPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    // A popped page may outlive its view model by a turn.
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    LoadingView {
        objectName: "discography.loading"
        anchors.fill: parent
        visible: !root.hasAlbums
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: qsTr("Loading discography...")
    }

    ErrorView {
        objectName: "discography.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.retry()
    }

    GridView {
        id: grid
        objectName: "discography.grid"

        // Columns of at least 160 with 16 between them.
        readonly property int columns: root.viewModel.columnCount(grid.width)

        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        visible: root.loadState !== PageLoadState.Failed
                 && (root.hasAlbums || root.loadState === PageLoadState.Loaded)
        clip: true
        topMargin: 24
        bottomMargin: 24 + playerBarSlot.height
        cellWidth: Math.floor(grid.width / grid.columns)
        cellHeight: 160 + 64 + 20
        model: root.viewModel.albums
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: grid.width
            height: 40
            PlainLabel {
                objectName: "discography.title"
                text: root.viewModel.title
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }

        delegate: Item {
            id: cell

            required property int index
            required property var modelData

            width: grid.cellWidth
            height: grid.cellHeight

            ArtistCard {
                id: card
                objectName: "discography.card"
                // The columns share the width less the gaps between them;
                // each card sits at its column's start.
                width: (grid.width - (grid.columns - 1) * 16) / grid.columns
                x: (cell.index % grid.columns) * (width + 16 - grid.cellWidth)
                item: cell.modelData
                artworkWidth: width
                artworkHeight: 160
                titleSize: 13
                symbol: "square.stack"
                onClicked: root.viewModel.activate(cell.index)
                onMenuRequested: fromKeyboard => itemMenuSlot.show(root.viewModel.itemMenu(cell.index),
                                                                   fromKeyboard ? card : null)
            }
        }
    }

    TopFade {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 96
        visible: grid.visible
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "discography.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "discography.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar && root.showsPlayerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
