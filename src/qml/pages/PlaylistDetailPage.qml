import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// A playlist, album, Liked Music or the uploads: the header (artwork, kind,
// title, artist links, counts and the action row), the numbered rows that
// page themselves in as they come into view, and the player bar below.
// It lays out and binds; every text, enabling and click is the view
// model's.
// Not a bound-components file: the list makes its rows outside this file's
// context.
Item {
    id: root

    required property PlaylistDetailPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    // The registry the slots (player bar, like controls, menus) draw from.
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: list
    readonly property string title: root.viewModel.title

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsContent: root.viewModel.hasDetail
                                         && (root.loadState === PageLoadState.Loaded
                                             || root.loadState === PageLoadState.LoadingMore)

    readonly property bool hidesToolbarBackground: true
    objectName: "playlistDetailPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    // A popped page may outlive its view model by a turn.
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    // Drawn up through the window's toolbar, whose background the page hides.
    AccentBackground {
        anchors.fill: parent
        anchors.topMargin: -Theme.toolbarHeight
        imageUrl: root.viewModel.artworkUrl
        dark: Theme.dark
    }

    LoadingView {
        objectName: "playlistDetail.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: qsTr("Loading playlist...")
    }

    ErrorView {
        objectName: "playlistDetail.error"
        anchors.fill: parent
        visible: root.viewModel.showsError
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.retry()
    }

    ListView {
        id: list
        objectName: "playlistDetail.list"
        anchors.fill: parent
        visible: root.showsContent
        clip: true
        topMargin: 24
        bottomMargin: 24 + playerBarSlot.height
        model: root.viewModel.tracks
        reuseItems: false
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: list.width

            RowLayout {
                id: header
                x: 24
                width: parent.width - 48
                spacing: 20

                RoundedArtwork {
                    objectName: "playlistDetail.artwork"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 180
                    Layout.preferredHeight: 180
                    url: root.viewModel.artworkUrl
                    radius: 8
                    placeholderSymbol: "music.note.list"
                    placeholderSymbolSize: 40
                }

                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.minimumHeight: 180
                    spacing: 8

                    PlainLabel {
                        objectName: "playlistDetail.kind"
                        text: root.viewModel.kindText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                    }
                    PlainLabel {
                        objectName: "playlistDetail.title"
                        Layout.fillWidth: true
                        text: root.viewModel.detailTitle
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                    }
                    Row {
                        objectName: "playlistDetail.author"
                        Layout.fillWidth: true
                        visible: root.viewModel.headerArtists.length > 0
                        clip: true

                        Repeater {
                            model: root.viewModel.headerArtists

                            delegate: Row {
                                id: artist

                                required property int index
                                required property var modelData

                                HoverUnderlineNavigationLink {
                                    objectName: "playlistDetail.authorLink"
                                    visible: artist.modelData.isLink
                                    text: artist.modelData.name
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    color: linkHover.hovered ? Theme.textPrimary : Theme.textSecondary
                                    font.underline: false
                                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }
                                    onOpenRequested: root.viewModel.openHeaderArtist(artist.index)
                                    HoverHandler { id: linkHover }
                                }
                                PlainLabel {
                                    objectName: "playlistDetail.authorName"
                                    visible: !artist.modelData.isLink
                                    text: artist.modelData.name
                                    color: Theme.textSecondary
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                }
                                PlainLabel {
                                    visible: artist.index < root.viewModel.headerArtists.length - 1
                                    text: ", "
                                    color: Theme.textSecondary
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                    PlainLabel {
                        objectName: "playlistDetail.metadata"
                        topPadding: 4
                        text: root.viewModel.metadataText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                    }
                    Item { Layout.fillHeight: true; Layout.minimumHeight: 24 }

                    // The titled row when it fits, else the icons alone.
                    Item {
                        id: actions
                        objectName: "playlistDetail.actions"
                        readonly property bool showsTitles: titled.implicitWidth <= actions.width
                        Layout.fillWidth: true
                        implicitHeight: Math.max(titled.implicitHeight, iconOnly.implicitHeight)

                        Row {
                            id: titled
                            objectName: "playlistDetail.titledActions"
                            spacing: 16
                            visible: actions.showsTitles
                            Repeater {
                                model: root.viewModel.headerButtons
                                delegate: Component {
                                    Loader {
                                        required property var modelData
                                        sourceComponent: headerButton
                                        onLoaded: {
                                            item.modelData = modelData;
                                            item.showsTitle = true;
                                        }
                                    }
                                }
                            }
                        }
                        Row {
                            id: iconOnly
                            objectName: "playlistDetail.iconActions"
                            spacing: 16
                            visible: !actions.showsTitles
                            Repeater {
                                model: root.viewModel.headerButtons
                                delegate: Component {
                                    Loader {
                                        required property var modelData
                                        sourceComponent: headerButton
                                        onLoaded: {
                                            item.modelData = modelData;
                                            item.showsTitle = false;
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 24 }
            Rectangle {
                x: 24
                width: parent.width - 48
                height: 1
                color: Theme.separator
            }
            Item { width: 1; height: 24 }
        }

        delegate: Column {
            id: entry

            required property int index
            required property string title
            required property int number
            required property string subtitle
            required property var artistLinks
            required property bool hasLinks
            required property string duration
            required property url thumbnail
            required property bool isPlayable
            required property bool isExplicit
            required property bool isCurrent
            required property string accessibleName
            required property string videoId

            x: 24
            width: list.width - 48

            // Its coming into view is what pages the list.
            Component.onCompleted: root.viewModel.loadMoreIfNeeded(entry.index)

            PlaylistTrackRow {
                width: parent.width
                index: entry.index
                title: entry.title
                number: entry.number
                subtitle: entry.subtitle
                artistLinks: entry.artistLinks
                hasLinks: entry.hasLinks
                duration: entry.duration
                thumbnail: entry.thumbnail
                isPlayable: entry.isPlayable
                isExplicit: entry.isExplicit
                isCurrent: entry.isCurrent
                accessibleName: entry.accessibleName
                videoId: entry.videoId
                viewModel: root.viewModel
                registry: root.registry
            }
            Rectangle {
                x: root.viewModel.isAlbum ? 40 : 96
                width: parent.width - x
                height: 1
                color: Theme.separator
                visible: entry.index < list.count - 1
            }
        }

        // The next page loading, or its failure with "Try Again".
        footer: PagingStatus {
            width: list.width
            height: implicitHeight
            loading: root.viewModel.isLoadingMore
            failure: root.viewModel.nextPageFailure
            spinnerName: "playlistDetail.loadingMore"
        }
    }

    // One header action: titled with its icon, or the icon alone with the
    // title as its accessible name.
    Component {
        id: headerButton

        PillButton {
            id: button

            property var modelData

            objectName: "playlistDetail.action." + (button.modelData ? button.modelData.key : "")
            enabled: button.modelData ? button.modelData.enabled : false
            text: button.modelData ? button.modelData.title : ""
            symbol: button.modelData ? button.modelData.icon : ""
            prominent: button.modelData ? button.modelData.prominent : false
            destructive: button.modelData ? button.modelData.destructive : false
            ToolTip.visible: hovered && button.modelData && button.modelData.tooltip !== ""
            ToolTip.text: button.modelData ? button.modelData.tooltip : ""
            onClicked: root.viewModel.triggerHeaderButton(button.modelData.key)
        }
    }

    PullToRefreshModifier {
        anchors.fill: list
        visible: list.visible
        flickable: list
        controller: root.viewModel.pullToRefresh
    }

    // The refine sheet, over the window while the page presents it.
    Popup {
        objectName: "playlistDetail.refinePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 0
        visible: root.viewModel.refineSheet.isPresented
        background: null
        contentItem: RefinePlaylistSheet {
            viewModel: root.viewModel.refineSheet
        }
    }

    // The player bar at the bottom; none while a failed load shows.
    PageSlot {
        id: playerBarSlot

        objectName: "playlistDetail.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.showsPlayerBar && root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
