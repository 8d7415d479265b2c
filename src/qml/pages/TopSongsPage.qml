import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// All of an artist's songs: the songs the link carried at once, the full
// list once it comes. A row plays the whole list from itself.
Item {
    id: root

    required property TopSongsPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool hasRows: root.viewModel.rows.length > 0

    objectName: "topSongsPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    // A popped page may outlive its view model by a turn.
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    LoadingView {
        objectName: "topSongs.loading"
        anchors.fill: parent
        visible: !root.hasRows
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: qsTr("Loading songs...")
    }

    ListView {
        id: list
        objectName: "topSongs.list"
        anchors.fill: parent
        visible: root.hasRows || root.loadState === PageLoadState.Loaded
        clip: true
        topMargin: 16
        bottomMargin: 16 + playerBarSlot.height
        model: root.viewModel.rows
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: 48
            PlainLabel {
                objectName: "topSongs.title"
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                text: root.viewModel.title
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }

        delegate: Column {
            id: entry

            required property int index
            required property var modelData

            x: 24
            width: list.width - 48

            SongRow {
                id: songRow
                objectName: "topSongs.song." + entry.index
                width: parent.width
                song: entry.modelData
                artworkSize: 44
                verticalPadding: 10
                albumWidth: 180
                titleObjectName: "topSongs.songTitle"
                likeModel: root.viewModel.songLike(entry.index)
                onClicked: root.viewModel.playSong(entry.index)
                onMenuRequested: fromKeyboard => itemMenuSlot.show(root.viewModel.itemMenu(entry.index),
                                                                   fromKeyboard ? songRow : null)
            }
            Rectangle {
                x: 56
                width: parent.width - 56
                height: 1
                color: Theme.separator
                visible: entry.index < list.count - 1
            }
        }
    }

    TopFade {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 96
        visible: list.visible
    }

    // The small spinner over the list while the full list loads.
    BusyIndicator {
        objectName: "topSongs.spinner"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 8
        width: 20
        height: 20
        visible: root.hasRows && root.loadState === PageLoadState.Loading
        running: visible
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "topSongs.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "topSongs.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
