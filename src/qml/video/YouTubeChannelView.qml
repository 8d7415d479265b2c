import QtQuick
import Tamro
import Tamro.ViewModels

// A channel of the video site: its avatar, name, handle and subscriber line
// and description over the grid of its videos. The page's task loads each
// time it comes into view and ends when it leaves. Not a bound-components
// file: the grid makes its header outside this file's context.
Item {
    id: root

    required property YouTubeChannelViewModel viewModel
    readonly property string navigationTitle: (root.viewModel?.navigationTitle ?? "")
    readonly property int loadState: (root.viewModel?.loadingState ?? PageLoadState.Idle)

    objectName: "youtubeChannelView"

    function updateAppearance(): void {
        if (root.visible)
            root.viewModel?.appeared();
        else
            root.viewModel?.disappeared();
    }
    Component.onCompleted: root.updateAppearance()
    onVisibleChanged: root.updateAppearance()
    Component.onDestruction: root.viewModel?.disappeared()

    LoadingView {
        objectName: "youtubeChannel.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: (root.viewModel?.loadingText ?? "")
    }

    ErrorView {
        objectName: "youtubeChannel.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: (root.viewModel?.errorTitle ?? "")
        message: (root.viewModel?.errorMessage ?? "")
        isRetryable: (root.viewModel?.errorRetryable ?? false)
        retryAction: () => root.viewModel?.retry()
    }

    YouTubeCardGrid {
        objectName: "youtubeChannel.grid"
        anchors.fill: parent
        visible: (root.loadState === PageLoadState.Loaded || root.loadState === PageLoadState.LoadingMore)
                 && (root.viewModel?.hasDetail ?? false)
        cards: (root.viewModel?.videos ?? null)
        headerSpacing: 20
        onActivated: index => root.viewModel?.activateVideo(index)

        headerItem: Row {
            spacing: 16

            RoundedArtwork {
                objectName: "youtubeChannel.avatar"
                anchors.verticalCenter: parent.verticalCenter
                width: 80
                height: 80
                radius: 40
                url: (root.viewModel?.thumbnailURL ?? "")
                placeholderSymbol: "person.fill"
                placeholderSymbolSize: 28
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 96
                spacing: 4

                PlainLabel {
                    objectName: "youtubeChannel.name"
                    width: parent.width
                    text: (root.viewModel?.name ?? "")
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.Bold
                    maximumLineCount: 1
                }
                PlainLabel {
                    objectName: "youtubeChannel.metadata"
                    width: parent.width
                    visible: (root.viewModel?.showsMetadataLine ?? false)
                    text: (root.viewModel?.metadataLine ?? "")
                    font.pixelSize: Theme.calloutSize
                    color: Theme.textSecondary
                }
                PlainLabel {
                    objectName: "youtubeChannel.description"
                    width: parent.width
                    visible: (root.viewModel?.descriptionSnippet ?? "").length > 0
                    text: (root.viewModel?.descriptionSnippet ?? "")
                    font.pixelSize: Theme.calloutSize
                    color: Theme.textTertiary
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
            }
        }
        emptyItem: YouTubeUnavailableView {
            objectName: "youtubeChannel.empty"
            height: 200
            symbol: (root.viewModel?.emptySymbol ?? "")
            title: (root.viewModel?.emptyText ?? "")
        }
    }
}
