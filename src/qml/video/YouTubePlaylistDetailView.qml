import QtQuick
import Tamro
import Tamro.ViewModels

// A playlist of the video site (also Liked Videos and Watch Later): its
// title and owner line over the grid of its videos, loaded each time the
// page comes into view; the grid pages further videos in as its end comes
// into view. Not a bound-components file: the grid makes its header outside
// this file's context.
Item {
    id: root

    required property YouTubePlaylistViewModel viewModel
    readonly property string navigationTitle: (root.viewModel?.navigationTitle ?? "")
    readonly property int loadState: (root.viewModel?.loadingState ?? PageLoadState.Idle)
    readonly property bool loaded: root.loadState === PageLoadState.Loaded || root.loadState === PageLoadState.LoadingMore
    readonly property bool hasVideos: (root.viewModel?.videos.count ?? 0) > 0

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

    // The header, then the cards or the empty state, then the paging row.
    VideoGridList {
        objectName: "youtubePlaylist.grid"
        anchors.fill: parent
        visible: root.loaded && (root.viewModel?.hasDetail ?? false)
        videos: (root.viewModel?.videos ?? null)
        showsFooter: true
        // Only once loaded: a heading there before the first videos would
        // leave their row gliding up into its place as the page appears.
        showsHeading: (root.viewModel?.hasDetail ?? false) && !root.hasVideos
        footerGap: 16
        headingGap: 0
        footerDelegate: header
        headingDelegate: emptyState
        showsPaging: root.loaded && root.hasVideos && (root.viewModel?.hasContinuation ?? false)
        pagingKey: (root.viewModel?.paginationTrigger ?? 0)
        pagingBusy: root.loadState === PageLoadState.LoadingMore
        pagingFailure: (root.viewModel?.nextPageFailure ?? null)
        onPagingShown: root.viewModel?.loadMore()
        onCardActivated: index => root.viewModel?.activateVideo(index)
    }

    Component {
        id: header

        Item {
            height: lines.height

            Column {
                id: lines
                x: 24
                width: Math.max(0, parent.width - 48)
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
        }
    }

    Component {
        id: emptyState

        YouTubeUnavailableView {
            objectName: "youtubePlaylist.empty"
            height: 200
            symbol: (root.viewModel?.emptySymbol ?? "")
            title: (root.viewModel?.emptyText ?? "")
        }
    }
}
