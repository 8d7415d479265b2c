import QtQuick
import Tamro
import Tamro.ViewModels

// The video mode's watch history: a grid of the watched videos with their
// progress bars that pages further history in as its end comes into view.
// Not a bound-components file, like the grid it holds.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeHistoryViewModel model: root.viewModel as YouTubeHistoryViewModel
    readonly property string navigationTitle: root.model?.title ?? ""
    readonly property int loadState: root.model?.loadingState ?? 0
    readonly property bool loaded: root.loadState === 2 || root.loadState === 3

    objectName: "youtubeContent.history"

    Component.onCompleted: root.model?.load()
    onModelChanged: root.model?.load()

    LoadingView {
        objectName: "loadingView"
        anchors.fill: parent
        visible: root.loadState === 0 || root.loadState === 1
        message: root.model?.loadingText ?? ""
    }

    ErrorView {
        objectName: "errorView"
        anchors.fill: parent
        visible: root.loadState === 4
        title: root.model?.errorTitle ?? ""
        message: root.model?.errorMessage ?? ""
        isRetryable: root.model?.errorRetryable ?? false
        retryAction: () => root.model.refresh()
    }

    VideoEmptyState {
        objectName: "historyEmpty"
        anchors.fill: parent
        visible: root.loaded && (root.model?.videos.count ?? 0) === 0
        title: root.model?.emptyTitle ?? ""
        symbol: "clock.arrow.circlepath"
        description: root.model?.emptyDescription ?? ""
    }

    VideoGridList {
        objectName: "historyGrid"
        anchors.fill: parent
        visible: root.loaded && (root.model?.videos.count ?? 0) > 0
        videos: root.model?.videos ?? null
        showsPaging: root.loaded && (root.model?.hasContinuation ?? false)
        pagingKey: root.model?.paginationTrigger ?? 0
        pagingBusy: root.loadState === 3
        pagingFailure: root.model?.nextPageFailure ?? null
        onPagingShown: root.model.loadMore()
        onCardActivated: index => root.model.openVideo(index)
    }
}
