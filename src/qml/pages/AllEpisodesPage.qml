import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// Every episode of a show, seeded with what its show page held; the loading
// row at the end asks for the next page while it is on screen. A row plays
// all loaded episodes from it.
// Not a bound-components file: the ListView makes its delegates and footer
// itself, outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property AllEpisodesController viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("All Episodes")
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list

    objectName: "allEpisodesPage"

    function reportLoadingRow(): void {
        const row = list.footerItem;
        if (row && root.viewModel)
            root.viewModel.setLoadingRowShown(row.onScreen);
    }

    function openItemMenu(row: int): void {
        const menu = root.viewModel.itemMenu(row);
        itemMenuSlot.show(menu, null);
    }

    AccentBackground {
        anchors.fill: parent
        imageUrl: root.viewModel.artworkUrl
        dark: Theme.dark
    }

    ListView {
        id: list
        objectName: "allEpisodes.list"
        anchors.fill: parent
        clip: true
        topMargin: 24
        bottomMargin: 24 + playerBarSlot.height
        spacing: 12
        model: root.viewModel.episodes
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: 48
            PlainLabel {
                x: 24
                text: qsTr("All Episodes")
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
        }

        delegate: Column {
            id: entry

            required property int index
            required property string title
            required property string description
            required property string thumbnailUrl
            required property string duration
            required property string publishedDate
            required property bool isPlayed
            required property real progress
            required property bool showsProgress

            x: 24
            width: list.width - 48
            spacing: 12

            PodcastEpisodeRow {
                objectName: "allEpisodes.row"
                width: parent.width
                title: entry.title
                description: entry.description
                thumbnailUrl: entry.thumbnailUrl
                duration: entry.duration
                publishedDate: entry.publishedDate
                isPlayed: entry.isPlayed
                progress: entry.progress
                showsProgress: entry.showsProgress
                onClicked: root.viewModel.playEpisode(entry.index)
                onMenuRequested: root.openItemMenu(entry.index)
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }

        // The loading row: shown while a token is left, under the last
        // episode or alone; its spinner turns while a page loads, a failed
        // page says so with "Try Again".
        footer: Item {
            id: loadingRow

            readonly property bool onScreen: loadingRow.visible && root.visible
                                             && loadingRow.y + loadingRow.height > list.contentY
                                             && loadingRow.y < list.contentY + list.height

            objectName: "allEpisodes.loadingRow"
            width: list.width
            visible: root.viewModel.showsLoadingRow
            height: visible ? Math.max(56, status.implicitHeight) : 0

            onOnScreenChanged: root.viewModel?.setLoadingRowShown(loadingRow.onScreen)
            // Once the list has placed it.
            Component.onCompleted: Qt.callLater(root.reportLoadingRow)

            PagingStatus {
                id: status
                anchors.fill: parent
                loading: root.viewModel.isLoadingMore
                seen: loadingRow.onScreen
                failure: root.viewModel.nextPageFailure
                spinnerName: "allEpisodes.spinner"
            }
        }
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "allEpisodes.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "allEpisodes.playerBarSlot"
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
