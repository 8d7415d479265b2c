import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Listening History page: a header with the day's count and a Refresh
// button, each section's songs as rows, and a footer that loads older
// pages. F5 refreshes while it shows (Ctrl+R is Repeat). The view model
// hears of track changes itself; the page tells it when it shows.
// Not a bound-components file: the ListView makes its header, delegates and
// footer itself, outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property HistoryViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("Listening History")
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsContent: root.viewModel.isConnected
                                         && (root.loadState === PageLoadState.Loaded
                                             || root.loadState === PageLoadState.LoadingMore)

    objectName: "historyPage"

    function showing(): void {
        if (root.visible)
            root.viewModel.appeared();
        else
            root.viewModel.disappeared();
    }
    Component.onCompleted: root.showing()
    Component.onDestruction: root.viewModel.disappeared()
    onVisibleChanged: root.showing()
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
        objectName: "historyLoading"
        anchors.fill: parent
        visible: root.viewModel.isConnected
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: qsTr("Loading...")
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
        id: list
        objectName: AccessibilityID.historyViewScrollView
        anchors.fill: parent
        visible: root.showsContent
        clip: true
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        model: root.viewModel.rows
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        header: Item {
            width: list.width
            height: header.height + 16

            Row {
                id: header
                x: 24
                width: parent.width - 48
                spacing: 16

                Rectangle {
                    width: 80
                    height: 80
                    radius: 8
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#3478f6" }
                        GradientStop { position: 1; color: "#9b51e0" }
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "clock.arrow.circlepath"
                        size: 32
                        color: "white"
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.width - 80 - refresh.width - 2 * header.spacing
                    spacing: 4
                    PlainLabel {
                        text: qsTr("History")
                        font.pixelSize: 22
                        font.bold: true
                    }
                    PlainLabel {
                        objectName: "historyView.count"
                        text: root.viewModel.countText
                        color: Theme.textSecondary
                        font.pixelSize: 13
                    }
                }
                ToolButton {
                    id: refresh
                    objectName: "historyView.refresh"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !root.viewModel.isRefreshing
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Refresh")
                    Accessible.name: qsTr("Refresh")
                    onClicked: root.viewModel.requestRefresh()
                    contentItem: SymbolIcon {
                        name: "arrow.clockwise"
                        size: 20
                        RotationAnimator on rotation {
                            running: root.viewModel.isRefreshing
                            from: 0
                            to: 360
                            duration: 800
                            loops: Animation.Infinite
                            onRunningChanged: if (!running) parent.rotation = 0
                        }
                    }
                }
            }
        }

        delegate: Loader {
            id: row

            required property bool isHeader
            required property string title
            required property string artists
            required property string duration
            required property bool isExplicit
            required property string videoId
            required property string thumbnailUrl
            required property int section
            required property int songIndex
            required property bool showsDivider

            width: list.width
            sourceComponent: row.isHeader ? sectionTitle : songRow

            Component {
                id: sectionTitle
                Item {
                    implicitHeight: label.implicitHeight + 28
                    PlainLabel {
                        id: label
                        objectName: "historyView.sectionTitle"
                        x: 24
                        y: 20
                        width: parent.width - 48
                        text: row.title
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                }
            }

            Component {
                id: songRow
                Item {
                    id: songItem
                    implicitHeight: 64

                    HoverHandler { id: hover }
                    // Made for this row; QML owns it.
                    readonly property LikeButtonModel likeModel: root.viewModel.likeButton(row.section, row.songIndex)
                    Binding {
                        target: songItem.likeModel
                        property: "isRowHovered"
                        value: hover.hovered
                        when: songItem.likeModel !== null
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.textPrimary
                        opacity: hover.hovered ? 0.05 : 0
                    }
                    SongThumbnailView {
                        id: thumb
                        x: 24
                        anchors.verticalCenter: parent.verticalCenter
                        videoId: row.videoId
                        thumbnailUrl: row.thumbnailUrl
                        size: 48
                        cornerRadius: 6
                    }
                    Column {
                        anchors.left: thumb.right
                        anchors.leftMargin: 12
                        anchors.right: trailing.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Row {
                            width: parent.width
                            spacing: 6
                            PlainLabel {
                                objectName: "historyView.songTitle"
                                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                                text: row.title
                                font.pixelSize: 14
                                elide: Text.ElideRight
                            }
                            ExplicitBadge {
                                id: badge
                                visible: row.isExplicit
                            }
                        }
                        PlainLabel {
                            width: parent.width
                            text: row.artists
                            color: Theme.textSecondary
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        PlainLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.duration
                            color: Theme.textSecondary
                            font.pixelSize: 12
                        }
                        // The like control, shown while the row is hovered or
                        // the song liked.
                        PageSlot {
                            objectName: "historyView.likeSlot"
                            anchors.verticalCenter: parent.verticalCenter
                            width: page ? page.implicitWidth : 0
                            height: page ? page.implicitHeight : 0
                            registry: root.registry
                            kind: songItem.likeModel && root.registry ? PageKind.LikeButton : PageKind.None
                            viewModel: songItem.likeModel
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "play.circle"
                            size: 22
                            color: Theme.textSecondary
                        }
                    }
                    Rectangle {
                        x: 72
                        anchors.bottom: parent.bottom
                        width: parent.width - 72
                        height: 1
                        visible: row.showsDivider
                        color: Theme.textSecondary
                        opacity: 0.2
                    }
                    TapHandler {
                        onTapped: root.viewModel.play(row.section, row.songIndex)
                    }
                    // A secondary click opens the song's menu, when one is registered.
                    SecondaryTapHandler {
                        onTapped: root.openItemMenu(row.section, row.songIndex)
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: row.title
                    Accessible.onPressAction: root.viewModel.play(row.section, row.songIndex)
                }
            }
        }

        footer: LoadMoreFooter {
            objectName: "loadMoreFooter"
            width: list.width
            visible: root.viewModel.hasMoreSections || root.loadState === PageLoadState.LoadingMore
            height: visible ? implicitHeight : 0
            title: qsTr("Load More History")
            loadingTitle: qsTr("Loading more history...")
            controller: root.viewModel.loadMoreController
            failure: root.viewModel.nextPageFailure
            flickable: list
        }
    }

    // Pulling past the top refreshes, as F5 does.
    PullToRefreshModifier {
        objectName: "pullToRefresh"
        anchors.fill: list
        visible: list.visible
        flickable: list
        controller: root.viewModel.pullToRefresh
    }

    // A row's song menu, made for each secondary click.
    function openItemMenu(section: int, song: int): void {
        const menu = root.viewModel.itemMenu(section, song);
        itemMenuSlot.show(menu, null);
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "historyPage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "historyPage.playerBarSlot"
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
