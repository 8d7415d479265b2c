import QtQuick
import Tamro
import Tamro.ViewModels

// The video mode's explore page: the destination control above one
// destination feed's grid, with its loading, empty and error states.
// Not a bound-components file, like the grid it holds.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeExploreViewModel model: root.viewModel as YouTubeExploreViewModel
    readonly property string navigationTitle: root.model?.title ?? ""
    readonly property int loadState: root.model?.loadingState ?? 0
    readonly property bool loaded: root.loadState === 2 || root.loadState === 3

    objectName: "youtubeContent.explore"

    // The page's task, keyed on the destination.
    Component.onCompleted: root.model?.load()
    onModelChanged: root.model?.load()
    Connections {
        target: root.model
        function onSelectedDestinationChanged() { root.model.load(); }
    }

    SegmentedPicker {
        id: picker
        objectName: "youtubeContent.exploreCategory"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(implicitWidth, root.width - 40)
        label: root.model?.categoryLabel ?? ""
        options: root.model?.destinations ?? []
        selected: root.model?.selectedDestination ?? ""
        onPicked: rawValue => root.model.selectedDestination = rawValue
    }

    Item {
        id: content
        anchors.top: picker.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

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
            objectName: "exploreEmpty"
            anchors.fill: parent
            visible: root.loaded && (root.model?.videos.count ?? 0) === 0
            title: root.model?.emptyTitle ?? ""
            symbol: "globe"
        }

        VideoGridList {
            objectName: "exploreGrid"
            anchors.fill: parent
            visible: root.loaded && (root.model?.videos.count ?? 0) > 0
            videos: root.model?.videos ?? null
            onCardActivated: index => root.model.openVideo(index)
        }
    }
}
