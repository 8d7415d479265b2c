import QtQuick
import Tamro
import Tamro.ViewModels

// A playlist of the video site (also Liked Videos and Watch Later): its
// title and owner line over the grid of its videos, loaded each time the
// page comes into view. Not a bound-components file: the grid makes its
// header outside this file's context.
Item {
    id: root

    required property YouTubePlaylistViewModel viewModel
    readonly property string navigationTitle: (root.viewModel?.navigationTitle ?? "")
    readonly property int loadState: (root.viewModel?.loadingState ?? PageLoadState.Idle)

    objectName: "youtubePlaylistDetailView"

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
        objectName: "youtubePlaylist.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: (root.viewModel?.loadingText ?? "")
    }

    ErrorView {
        objectName: "youtubePlaylist.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: (root.viewModel?.errorTitle ?? "")
        message: (root.viewModel?.errorMessage ?? "")
        isRetryable: (root.viewModel?.errorRetryable ?? false)
        retryAction: () => root.viewModel?.retry()
    }

    YouTubeCardGrid {
        objectName: "youtubePlaylist.grid"
        anchors.fill: parent
        visible: (root.loadState === PageLoadState.Loaded || root.loadState === PageLoadState.LoadingMore)
                 && (root.viewModel?.hasDetail ?? false)
        cards: (root.viewModel?.videos ?? null)
        onActivated: index => root.viewModel?.activateVideo(index)

        headerItem: Column {
            spacing: 4

            PlainLabel {
                objectName: "youtubePlaylist.title"
                width: parent.width
                text: (root.viewModel?.title ?? "")
                font.pixelSize: Theme.title2Size
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            PlainLabel {
                objectName: "youtubePlaylist.subtitle"
                width: parent.width
                visible: (root.viewModel?.showsSubtitle ?? false)
                text: (root.viewModel?.subtitle ?? "")
                font.pixelSize: Theme.calloutSize
                color: Theme.textSecondary
            }
        }
        emptyItem: YouTubeUnavailableView {
            objectName: "youtubePlaylist.empty"
            height: 200
            symbol: (root.viewModel?.emptySymbol ?? "")
            title: (root.viewModel?.emptyText ?? "")
        }
    }
}
