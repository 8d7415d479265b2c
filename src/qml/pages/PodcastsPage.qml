import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Podcasts section's root page: the feed's shelves of show and episode
// cards and the footer that pages in more; F5 reloads while it shows (Ctrl+R
// is Repeat). A show card opens its page on this stack; an episode plays.
// Not a bound-components file: the ListView makes its delegates and footer
// itself, outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property PodcastsViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("Podcasts")
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: feed

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsFeed: root.viewModel.isConnected
                                      && (root.loadState === PageLoadState.Loaded
                                          || root.loadState === PageLoadState.LoadingMore)

    objectName: "podcastsPage"

    Component.onCompleted: root.viewModel.appeared()
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    Shortcut {
        sequence: "F5"
        enabled: root.visible
        onActivated: root.viewModel.requestRefresh()
    }

    ErrorView {
        objectName: "offlineView"
        anchors.fill: parent
        visible: !root.viewModel.isConnected
        title: qsTr("No Connection")
        message: qsTr("Please check your internet connection and try again.")
        isRetryable: true
        retryAction: () => root.viewModel.requestRefresh()
    }

    LoadingView {
        objectName: "podcastsLoading"
        anchors.fill: parent
        visible: root.viewModel.isConnected
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: qsTr("Loading podcasts...")
    }

    ErrorView {
        objectName: "errorView"
        anchors.fill: parent
        visible: root.viewModel.isConnected && root.loadState === PageLoadState.Failed
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.requestRefresh()
    }

    ListView {
        id: feed
        objectName: "podcastsView.scrollView"
        anchors.fill: parent
        visible: root.showsFeed
        clip: true
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        spacing: 32
        cacheBuffer: 0
        model: root.viewModel.shelves
        ScrollBar.vertical: ScrollBar {}

        delegate: CarouselShelfSection {
            id: shelf

            required property int index
            required property string sectionId
            required title
            required property PodcastCardsModel cards

            objectName: "podcastsView.shelf"
            width: feed.width
            model: shelf.cards
            sectionSpacing: 12
            itemSpacing: 16
            contentInset: 24
            rowHeight: 112 + 96
            header: Component {
                PlainLabel {
                    text: shelf.title
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
            }
            delegate: Item {
                id: card

                required property int index
                required property string itemId
                required property bool isShow
                required property string title
                required property string subtitle
                required property string thumbnailUrl
                required property string durationBadge
                required property real progress
                required property bool isPlayed
                required property int cardWidth

                objectName: card.isShow ? "podcastsView.showCard" : "podcastsView.episodeCard"
                width: card.cardWidth
                height: column.height

                Column {
                    id: column
                    width: card.cardWidth
                    spacing: 8

                    RoundedArtwork {
                        width: card.cardWidth
                        height: card.isShow ? 160 : 112
                        url: card.thumbnailUrl
                        placeholderSymbol: card.isShow ? "mic.fill" : "play.rectangle"

                        Rectangle {
                            objectName: "podcastsView.durationBadge"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 6
                            visible: card.durationBadge !== ""
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: 4
                            color: Qt.rgba(0, 0, 0, 0.6)
                            PlainLabel {
                                id: badgeText
                                objectName: "podcastsView.durationText"
                                anchors.centerIn: parent
                                text: card.durationBadge
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.Medium
                            }
                        }
                    }
                    PlainLabel {
                        objectName: "podcastsView.cardTitle"
                        width: card.cardWidth
                        text: card.title
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    PlainLabel {
                        width: card.cardWidth
                        visible: card.subtitle !== ""
                        text: card.subtitle
                        color: Theme.textSecondary
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }
                    ProgressBar {
                        objectName: "podcastsView.progress"
                        width: card.cardWidth
                        height: 4
                        visible: card.progress > 0
                        value: card.progress
                        palette.highlight: card.isPlayed ? Theme.textSecondary : Theme.accent
                    }
                }
                TapHandler {
                    onTapped: root.viewModel.activate(shelf.index, card.index)
                }
                SecondaryTapHandler {
                    onTapped: root.openItemMenu(shelf.index, card.index)
                }
                Accessible.role: Accessible.Button
                Accessible.name: card.title
                Accessible.onPressAction: root.viewModel.activate(shelf.index, card.index)
            }
        }

        footer: LoadMoreFooter {
            objectName: "loadMoreFooter"
            width: feed.width
            visible: root.viewModel.hasMoreSections || root.loadState === PageLoadState.LoadingMore
            height: visible ? implicitHeight : 0
            controller: root.viewModel.loadMoreController
            failure: root.viewModel.nextPageFailure
            flickable: feed
        }
    }

    // Pulling past the top refreshes, as F5 does.
    PullToRefreshModifier {
        objectName: "pullToRefresh"
        anchors.fill: feed
        visible: feed.visible
        flickable: feed
        controller: root.viewModel.pullToRefresh
    }

    // A card's item menu, made for each secondary click.
    function openItemMenu(section: int, item: int): void {
        const menu = root.viewModel.itemMenu(section, item);
        itemMenuSlot.show(menu, null);
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "podcastsPage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "podcastsPage.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
