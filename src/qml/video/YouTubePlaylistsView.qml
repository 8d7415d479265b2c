import QtQuick
import Tamro
import Tamro.ViewModels

// The signed-in account's playlists: a grid of playlist cards, each opening
// its playlist page. The list lives in the store's view model, so a return
// to the page shows it without a fetch. Not a bound-components file: the
// grid makes its rows outside this file's context.
Item {
    id: root

    required property YouTubePlaylistsViewModel viewModel
    readonly property string navigationTitle: (root.viewModel?.navigationTitle ?? "")
    readonly property int loadState: (root.viewModel?.loadingState ?? PageLoadState.Idle)
    readonly property bool showsList: root.loadState === PageLoadState.Loaded
                                      || root.loadState === PageLoadState.LoadingMore

    objectName: "youtubePlaylistsView"

    Component.onCompleted: if (root.visible) root.viewModel?.appeared()
    onVisibleChanged: if (root.visible) root.viewModel?.appeared()
    // The store hands a new model after an account change: it loads too.
    onViewModelChanged: if (root.visible) root.viewModel?.appeared()

    LoadingView {
        objectName: "youtubePlaylists.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: (root.viewModel?.loadingText ?? "")
    }

    ErrorView {
        objectName: "youtubePlaylists.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: (root.viewModel?.errorTitle ?? "")
        message: (root.viewModel?.errorMessage ?? "")
        isRetryable: (root.viewModel?.errorRetryable ?? false)
        retryAction: () => root.viewModel?.retry()
    }

    // Outside the scroll view.
    YouTubeUnavailableView {
        objectName: "youtubePlaylists.empty"
        anchors.fill: parent
        visible: root.showsList && (root.viewModel?.playlists?.count ?? 0) === 0
        symbol: "list.and.film"
        title: (root.viewModel?.emptyTitle ?? "")
        description: (root.viewModel?.emptyDescription ?? "")
    }

    YouTubeCardGrid {
        objectName: "youtubePlaylists.grid"
        anchors.fill: parent
        visible: root.showsList && (root.viewModel?.playlists?.count ?? 0) > 0
        cards: (root.viewModel?.playlists ?? null)
        playlistCards: true
        onActivated: index => root.viewModel?.activate(index)
    }
}
