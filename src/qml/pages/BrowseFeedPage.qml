import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The root page of Charts, Moods & Genres or New Releases: the feed's
// shelves and the footer that pages in more; F5 reloads while it shows
// (Ctrl+R is Repeat). The registry sets which feed it is.
// Not a bound-components file: the ListView makes its footer itself,
// outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property FeedPageModel viewModel
    // The registry the player bar's slot draws from (set by the page's slot).
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: feed
    // "charts", "moodsAndGenres" or "newReleases": the objects' names.
    property string feedName
    property string loadingText
    // Shown in the window's toolbar while the page is on top.
    property string navigationTitle
    // Moods & Genres says so when the feed is empty; the others show an
    // empty list.
    property bool showsEmptyState: false

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsFeed: root.viewModel.isConnected
                                      && (root.loadState === PageLoadState.Loaded
                                          || root.loadState === PageLoadState.LoadingMore)
    readonly property bool isEmpty: root.showsEmptyState && root.viewModel.sectionCount === 0

    objectName: root.feedName + "Page"
    readonly property bool mirrored: Qt.application.layoutDirection === Qt.RightToLeft

    Component.onCompleted: {
        root.viewModel.setRightToLeft(root.mirrored);
        root.viewModel.appeared();
    }
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    onMirroredChanged: root.viewModel.setRightToLeft(root.mirrored)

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
        objectName: root.feedName + "Loading"
        anchors.fill: parent
        visible: root.viewModel.isConnected
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: root.loadingText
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

    // Moods & Genres with nothing to show: the panel, and the footer under
    // it while a further page is announced.
    Column {
        objectName: root.feedName + "Empty"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -playerBarSlot.height / 2
        width: Math.min(parent.width - 48, 420)
        visible: root.showsFeed && root.isEmpty
        spacing: 16

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "guitars"
            size: 44
            color: Theme.textSecondary
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No Moods & Genres Available")
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Content may not be available in your region.")
            color: Theme.textSecondary
        }
        Loader {
            width: parent.width
            active: root.isEmpty && (root.viewModel.hasMoreSections || root.loadState === PageLoadState.LoadingMore)
            sourceComponent: LoadMoreFooter {
                controller: root.viewModel.loadMoreController
                failure: root.viewModel.nextPageFailure
            }
        }
    }

    ListView {
        id: feed
        objectName: root.feedName + "View.scrollView"
        anchors.fill: parent
        visible: root.showsFeed && !root.isEmpty
        clip: true
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        spacing: 32
        // Shelves are made when they come on screen, never incubated ahead:
        // a refresh that empties the feed would cut their cards' creation.
        cacheBuffer: 0
        model: root.viewModel.shelves
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemShelf {
            id: section

            required property int index
            required title
            required shelf

            width: feed.width
            pageFlickable: feed
            onActivated: item => root.viewModel.activate(section.index, item)
            onPlayRequested: item => root.viewModel.playPlaylist(section.index, item)
            onLikeToggled: item => root.viewModel.toggleLike(section.index, item)
            onMenuRequested: item => root.openItemMenu(section.index, item)
        }

        footer: LoadMoreFooter {
            objectName: "loadMoreFooter"
            width: feed.width
            visible: !root.isEmpty && (root.viewModel.hasMoreSections || root.loadState === PageLoadState.LoadingMore)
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
        objectName: "browseFeedPage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    // The player bar at the bottom, over the feed's end.
    PageSlot {
        id: playerBarSlot

        objectName: root.feedName + "Page.playerBarSlot"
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
