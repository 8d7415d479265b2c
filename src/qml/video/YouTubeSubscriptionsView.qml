import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The video mode's subscriptions: the rail of subscribed channels above the
// grid of the subscriptions feed, which pages further videos in; "Loading..."
// until the feed and the channels have answered. A channel opens its page.
// Not a bound-components file: its rail is made by the grid.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeSubscriptionsViewModel model: root.viewModel as YouTubeSubscriptionsViewModel
    readonly property string navigationTitle: root.model?.title ?? ""
    readonly property int loadState: root.model?.loadingState ?? 0
    readonly property bool loaded: root.loadState === 2 || root.loadState === 3
    readonly property bool hasVideos: (root.model?.videos.count ?? 0) > 0

    objectName: "youtubeContent.subscriptions"

    Component.onCompleted: root.model?.load()
    onModelChanged: root.model?.load()

    LoadingView {
        objectName: "loadingView"
        anchors.fill: parent
        visible: root.loadState === 0 || root.loadState === 1
        message: root.model?.loadingText ?? ""
        skeletonSectionCount: 3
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

    // The rail, then the grid or the empty state below it.
    VideoGridList {
        id: grid

        objectName: "subscriptionsGrid"
        anchors.fill: parent
        visible: root.loaded
        videos: root.model?.videos ?? null
        showsFooter: (root.model?.channels.count ?? 0) > 0
        showsHeading: !root.hasVideos
        footerGap: 20
        headingGap: 0
        footerDelegate: channelRail
        headingDelegate: emptyState
        showsPaging: root.loaded && root.hasVideos && (root.model?.hasContinuation ?? false)
        pagingKey: root.model?.paginationTrigger ?? 0
        pagingBusy: root.loadState === 3
        pagingFailure: root.model?.nextPageFailure ?? null
        onPagingShown: root.model.loadMore()
        onCardActivated: index => root.model.openVideo(index)
    }

    Component {
        id: emptyState

        VideoEmptyState {
            objectName: "subscriptionsEmpty"
            height: Math.max(implicitHeight, grid.height * 0.6)
            title: root.model?.emptyTitle ?? ""
            symbol: "rectangle.stack.badge.play"
            description: root.model?.emptyDescription ?? ""
        }
    }

    Component {
        id: channelRail

        ListView {
            objectName: "youtubeContent.subscriptionsRail"
            height: 56 + 6 + 16 + 4
            orientation: ListView.Horizontal
            leftMargin: 24
            rightMargin: 24
            spacing: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.model?.channels ?? null

            delegate: AbstractButton {
                id: channel

                required property int index
                required property string name
                required property string thumbnailURL

                objectName: "subscriptionsRail.channel"
                width: 72
                height: 56 + 6 + 16
                y: 2
                Accessible.role: Accessible.Button
                Accessible.name: channel.name
                onClicked: root.model.openChannel(channel.index)

                contentItem: Column {
                    spacing: 6

                    RoundedArtwork {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 56
                        radius: 28
                        url: channel.thumbnailURL
                        targetSize: Qt.size(56, 56)
                        placeholderSymbol: "person.fill"
                        placeholderSymbolSize: 24
                        placeholderSymbolColor: Theme.textTertiary
                    }
                    PlainLabel {
                        width: 72
                        horizontalAlignment: Text.AlignHCenter
                        text: channel.name
                        font.pixelSize: Theme.captionSize
                        maximumLineCount: 1
                    }
                }
                background: null
            }
        }
    }
}
