import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The full list behind the episodes shelf's "See all". A row plays its
// episode.
Item {
    id: root

    required property ArtistEpisodesListPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list

    readonly property int loadState: root.viewModel.loadingState
    // The bar is left out while the error shows.
    readonly property bool showsPlayerBar: root.loadState !== PageLoadState.Failed
    readonly property bool loaded: root.loadState === PageLoadState.Loaded
                                   || root.loadState === PageLoadState.LoadingMore

    objectName: "episodesPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    // A popped page may outlive its view model by a turn.
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    LoadingView {
        objectName: "episodes.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: qsTr("Loading...")
    }

    ErrorView {
        objectName: "episodes.empty"
        anchors.fill: parent
        visible: root.loaded && root.viewModel.episodes.length === 0
        title: qsTr("Nothing to show")
        message: qsTr("This list is empty.")
        isRetryable: true
        retryAction: () => root.viewModel.retry()
    }

    ErrorView {
        objectName: "episodes.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.retry()
    }

    ListView {
        id: list
        objectName: "episodes.list"
        anchors.fill: parent
        visible: root.loaded && root.viewModel.episodes.length > 0
        clip: true
        topMargin: 16
        bottomMargin: 16 + playerBarSlot.height
        model: root.viewModel.episodes
        ScrollBar.vertical: ScrollBar {}

        header: Item {
            width: list.width
            height: 40
            PlainLabel {
                x: 24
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

            Item {
                width: parent.width
                height: rowLayout.implicitHeight + 24

                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.topMargin: 12
                    anchors.bottomMargin: 12
                    spacing: 12

                    RoundedArtwork {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 160
                        Layout.preferredHeight: 90
                        url: entry.modelData.imageUrl
                        radius: 6
                        placeholderSymbol: "play.rectangle"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 4

                        RowLayout {
                            spacing: 6
                            LiveBadge {
                                visible: entry.modelData.isLive === true
                            }
                            PlainLabel {
                                objectName: "episodes.title"
                                Layout.fillWidth: true
                                text: entry.modelData.title
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }
                        }
                        PlainLabel {
                            visible: text !== ""
                            text: entry.modelData.subtitle
                            color: Theme.textSecondary
                            font.pixelSize: 12
                        }
                        PlainLabel {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: entry.modelData.description
                            color: Theme.textSecondary
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.viewModel.playEpisode(entry.index)
                }
            }
            Rectangle {
                x: 24
                width: parent.width - 24
                height: 1
                color: Theme.separator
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

    PageSlot {
        id: playerBarSlot

        objectName: "episodes.playerBarSlot"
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
