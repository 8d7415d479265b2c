import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The plain playlist page of the legacy look: artwork, title, author, the
// count, Play and Shuffle, then a numbered row per song that plays the
// loaded songs from itself. It lays out and binds; the view model decides.
// Not a bound-components file: the list makes its rows outside this file's
// context.
Item {
    id: root

    required property SimplePlaylistDetailPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list
    readonly property string title: root.viewModel.title

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsContent: root.viewModel.hasDetail
                                         && (root.loadState === PageLoadState.Loaded
                                             || root.loadState === PageLoadState.LoadingMore)

    objectName: "simplePlaylistDetailPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    LoadingView {
        objectName: "simplePlaylist.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: qsTr("Loading playlist...")
        skeletonSectionCount: 3
    }

    ErrorView {
        objectName: "simplePlaylist.error"
        anchors.fill: parent
        visible: root.viewModel.showsError
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.retry()
    }

    ListView {
        id: list
        objectName: "simplePlaylist.list"
        anchors.fill: parent
        visible: root.showsContent
        clip: true
        topMargin: 20
        bottomMargin: 100 + playerBarSlot.height
        model: root.viewModel.tracks
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: header.implicitHeight + 16

            RowLayout {
                id: header
                x: 20
                width: parent.width - 40
                spacing: 20

                RoundedArtwork {
                    objectName: "simplePlaylist.artwork"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 220
                    Layout.preferredHeight: 220
                    url: root.viewModel.artworkUrl
                    radius: 8
                    placeholderSymbol: ""
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 8

                    PlainLabel {
                        objectName: "simplePlaylist.title"
                        Layout.fillWidth: true
                        text: root.viewModel.detailTitle
                        font.pixelSize: 30
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    PlainLabel {
                        objectName: "simplePlaylist.author"
                        visible: text !== ""
                        text: root.viewModel.authorName
                        color: Theme.textSecondary
                    }
                    PlainLabel {
                        objectName: "simplePlaylist.count"
                        text: root.viewModel.trackCountText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                    }
                    Row {
                        topPadding: 6
                        spacing: 10

                        CompatGlassProminentButton {
                            objectName: "simplePlaylist.play"
                            enabled: root.viewModel.canPlay
                            text: qsTr("Play")
                            onClicked: root.viewModel.play()
                        }
                        PillButton {
                            objectName: "simplePlaylist.shuffle"
                            enabled: root.viewModel.canPlay
                            text: qsTr("Shuffle")
                            symbol: "shuffle"
                            onClicked: root.viewModel.shuffle()
                        }
                    }
                }
            }
        }

        delegate: Column {
            id: entry

            required property int index
            required property string title
            required property int number
            required property string plainArtists
            required property string shortDuration
            required property url thumbnail
            required property bool isPlayable
            required property string videoId

            x: 20
            width: list.width - 40

            Component.onCompleted: root.viewModel.loadMoreIfNeeded(entry.index)

            AbstractButton {
                id: rowButton
                objectName: "simplePlaylist.row." + entry.index
                width: parent.width
                implicitHeight: rowContent.implicitHeight + 12
                enabled: entry.isPlayable
                opacity: entry.isPlayable ? 1.0 : 0.5
                Accessible.name: entry.title
                onClicked: root.viewModel.playRow(entry.index)

                RowLayout {
                    id: rowContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12

                    PlainLabel {
                        objectName: "simplePlaylist.number"
                        Layout.preferredWidth: 28
                        horizontalAlignment: Text.AlignRight
                        text: entry.number
                        color: Theme.textSecondary
                    }
                    RoundedArtwork {
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                        url: entry.thumbnail
                        radius: 4
                        placeholderSymbol: ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        PlainLabel {
                            objectName: "simplePlaylist.rowTitle"
                            Layout.fillWidth: true
                            text: entry.title
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            text: entry.plainArtists
                            color: Theme.textSecondary
                            font.pixelSize: Theme.captionSize
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                    PlainLabel {
                        visible: entry.shortDuration !== ""
                        text: entry.shortDuration
                        color: Theme.textSecondary
                        font.pixelSize: Theme.captionSize
                    }
                }

                SecondaryTapHandler {
                    onTapped: {
                        const menu = root.viewModel.rowMenu(entry.index);
                        menuSlot.show(menu, null);
                    }
                }
                ItemMenuSlot {
                    id: menuSlot
                    anchors.fill: parent
                    registry: root.registry
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.separator
                opacity: 0.2
            }
        }

        // The next page loading, or its failure with "Try Again".
        footer: PagingStatus {
            width: list.width
            height: implicitHeight
            loading: root.viewModel.isLoadingMore
            failure: root.viewModel.nextPageFailure
            spinnerName: "simplePlaylist.loadingMore"
        }
    }

    PullToRefreshModifier {
        anchors.fill: list
        visible: list.visible
        flickable: list
        controller: root.viewModel.pullToRefresh
    }

    PageSlot {
        id: playerBarSlot

        objectName: "simplePlaylist.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.showsPlayerBar && root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
