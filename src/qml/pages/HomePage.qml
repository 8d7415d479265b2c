import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Home section's root page: the feed as a column of shelves, a footer
// that pages in more, pull to refresh, and the offline, loading and error
// states. Every action goes through the view model.
// Not a bound-components file: the ListView makes its footer itself,
// outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property HomeViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("Home")
    // The registry the player bar's slot draws from (set by the page's slot).
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: feed

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsFeed: root.viewModel.isConnected
                                      && (root.loadState === PageLoadState.Loaded
                                          || root.loadState === PageLoadState.LoadingMore)

    objectName: "homePage"
    readonly property bool mirrored: Qt.application.layoutDirection === Qt.RightToLeft

    Component.onCompleted: {
        root.viewModel.setRightToLeft(root.mirrored);
        root.viewModel.appeared();
    }
    // The application's direction (-reverse, a right-to-left language).
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    onMirroredChanged: root.viewModel.setRightToLeft(root.mirrored)

    ErrorView {
        objectName: "offlineView"
        anchors.fill: parent
        visible: !root.viewModel.isConnected
        title: qsTr("No Connection")
        message: qsTr("Please check your internet connection and try again.")
        isRetryable: true
        retryAction: () => root.viewModel.requestRefresh()
    }

    HomeLoadingView {
        objectName: "homeSkeleton"
        anchors.fill: parent
        visible: root.viewModel.isConnected
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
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
        objectName: "homeView.scrollView"
        anchors.fill: parent
        visible: root.showsFeed
        clip: true
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        spacing: 32
        // Shelves are made when they come on screen, never incubated ahead:
        // a refresh that empties the feed would cut their cards' creation.
        cacheBuffer: 0
        model: root.viewModel.shelves
        ScrollBar.vertical: ScrollBar {}

        // The favorites shelf first, while there are favorites to show.
        header: PageSlot {
            objectName: "homePage.favoritesSlot"
            width: feed.width
            height: page ? page.implicitHeight + 32 : 0
            registry: root.registry
            kind: root.viewModel.showsFavorites && root.viewModel.favoritesShelf && root.registry
                  ? PageKind.FavoritesShelf : PageKind.None
            viewModel: root.viewModel.favoritesShelf
        }

        delegate: ItemShelf {
            id: section

            required property int index
            required title
            required shelf

            readonly property bool onScreen: feed.visible && section.y + section.height > feed.contentY
                                             && section.y < feed.contentY + feed.height

            width: feed.width
            pageFlickable: feed
            onActivated: item => root.viewModel.activate(section.index, item)
            onPlayRequested: item => root.viewModel.playPlaylist(section.index, item)
            onLikeToggled: item => root.viewModel.toggleLike(section.index, item)
            onMenuRequested: item => root.openItemMenu(section.index, item)
            // Artwork is warmed while the shelf is on screen.
            // A page torn down with its model (an account's boundary) tells no one.
            onOnScreenChanged: root.viewModel?.setShelfVisible(section.index, section.onScreen)
            Component.onCompleted: root.viewModel.setShelfVisible(section.index, section.onScreen)
            Component.onDestruction: root.viewModel?.setShelfVisible(section.index, false)
        }

        footer: LoadMoreFooter {
            width: feed.width
            visible: root.viewModel.hasMoreSections || root.loadState === PageLoadState.LoadingMore
            height: visible ? implicitHeight : 0
            controller: root.viewModel.loadMoreController
            failure: root.viewModel.nextPageFailure
            flickable: feed
        }
    }

    PullToRefreshModifier {
        anchors.fill: feed
        visible: root.showsFeed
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
        objectName: "homePage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    // The player bar at the bottom, over the feed's end.
    PageSlot {
        id: playerBarSlot

        objectName: "homePage.playerBarSlot"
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
