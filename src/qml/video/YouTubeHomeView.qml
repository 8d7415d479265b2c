import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The video mode's home: the rails (continue watching, the site's shelves,
// topic rails), the topic footer that pages rails in, and the "For you"
// grid that pages videos in, all rows of one list; the skeleton grid while
// loading, the error view and the empty state. A card opens its video.
// Not a bound-components file: its row components are made by the grid.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeHomeViewModel model: root.viewModel as YouTubeHomeViewModel
    readonly property string navigationTitle: root.model?.title ?? ""
    readonly property int loadState: root.model?.loadingState ?? 0
    readonly property bool loaded: root.loadState === 2 || root.loadState === 3
    readonly property bool showsFeed: root.loaded && (root.model?.hasContent ?? false)

    // Names the page in every state.
    objectName: "youtubeContent.homeGrid"

    // Shown over a model (again): it returns at once when loaded.
    Component.onCompleted: root.model?.load(false)
    onModelChanged: root.model?.load(false)

    VideoSkeletonGrid {
        objectName: "homeSkeleton"
        anchors.fill: parent
        visible: root.loadState === 0 || root.loadState === 1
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
        objectName: "homeEmpty"
        anchors.fill: parent
        visible: root.loaded && !root.showsFeed
        title: root.model?.emptyTitle ?? ""
        symbol: "play.rectangle"
        description: root.model?.emptyDescription ?? ""
    }

    VideoGridList {
        id: feed

        objectName: "homeFeed"
        anchors.fill: parent
        visible: root.showsFeed
        videos: root.model?.videos ?? null
        leadingRows: root.model?.sections ?? null
        showsFooter: (root.model?.hasMoreTopicRails ?? false) || (root.model?.isLoadingTopicRails ?? false)
        showsHeading: root.model?.showsForYouHeading ?? false
        // Built only once the feed shows: a page is asked for in the loaded state.
        showsPaging: root.showsFeed && (root.model?.hasMoreVideos ?? false)
        pagingKey: root.model?.videos.count ?? 0
        pagingBusy: root.loadState === 3
        pagingFailure: root.model?.nextPageFailure ?? null
        onPagingShown: root.model.loadMore()
        onCardActivated: index => root.model.openVideo(index)
        leadingDelegate: rail
        footerDelegate: topicFooter
        headingDelegate: heading
    }

    PullToRefreshModifier {
        anchors.fill: feed
        visible: root.showsFeed
        flickable: feed
        controller: PullToRefreshController {
            onRefreshRequested: root.model.refresh()
        }
    }

    // The "For you" block's task: the first twelve thumbnails, once per batch.
    ThumbnailPrefetch {
        active: root.showsFeed && ((root.model?.videos.count ?? 0) > 0 || (root.model?.hasMoreVideos ?? false))
        batchKey: root.model?.firstThumbnailBatchKey ?? ""
        urls: root.model?.firstThumbnailURLs ?? []
    }

    // One footer memory for the page: a batch that adds no rail leaves the
    // trigger, so the footer does not load again by itself.
    LoadMoreController {
        id: topicLoader
        isLoading: root.model?.isLoadingTopicRails ?? false
        autoLoad: true
        autoLoadTrigger: root.model?.sections.count ?? 0
        onLoadRequested: root.model.loadMoreTopicRails()
    }

    Component {
        id: rail

        CarouselShelfSection {
            id: section

            property var leading: ({})
            property int leadingIndex: -1

            objectName: "youtubeRail"
            title: section.leading.title ?? ""
            accessibilityLabel: section.title
            sectionSpacing: 12
            itemSpacing: 16
            pageFraction: 0.85
            showsControls: true
            controlVerticalAlignment: Qt.AlignVCenter
            contentInset: 24
            rowHeight: 284 * 9 / 16 + 8 + 56
            header: railTitle
            model: VideoCardListModel {
                source: section.leading.videos ?? null
            }
            delegate: InteractiveCardStyle {
                id: railCard

                required property var card
                required property int index

                objectName: "videoCard." + railCard.card.videoId
                width: 284
                height: railVideo.height
                showShadow: true
                hoverScale: 1.02
                pressScale: 0.98
                Accessible.role: Accessible.Button
                Accessible.name: railCard.card.accessibilityText
                onClicked: root.model.openSectionVideo(section.leadingIndex, railCard.index)

                VideoCard {
                    id: railVideo
                    width: 284
                    card: railCard.card
                }
            }

            Component {
                id: railTitle

                PlainLabel {
                    objectName: "railTitle"
                    text: section.title
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Component {
        id: topicFooter

        LoadMoreFooter {
            objectName: "topicFooter"
            controller: topicLoader
            flickable: feed
            title: root.model?.loadMoreTopicsTitle ?? ""
            loadingTitle: root.model?.loadingTopicsTitle ?? ""
        }
    }

    Component {
        id: heading

        Item {
            height: forYou.implicitHeight

            PlainLabel {
                id: forYou
                objectName: "forYouHeading"
                x: 24
                width: parent.width - 48
                text: root.model?.forYouTitle ?? ""
                font.pixelSize: Theme.title2Size
                font.weight: Font.DemiBold
            }
        }
    }
}
