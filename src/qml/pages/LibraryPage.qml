import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Library section's root page: the filter chips and the grid of
// library cards, or what the load's state or the connection shows instead.
// F5 refreshes while it shows (Ctrl+R is Repeat). A card opens its page on
// this section's stack; a secondary click opens its menu.
// Not a bound-components file: the grid makes its cards and header itself,
// outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property LibraryPageViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("Library")
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: grid

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsContent: root.viewModel.isConnected
                                         && (root.loadState === PageLoadState.Loaded
                                             || root.loadState === PageLoadState.LoadingMore)

    objectName: "libraryPage"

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
        objectName: "libraryLoading"
        anchors.fill: parent
        visible: root.viewModel.isConnected
                 && (root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading)
        message: qsTr("Loading your library...")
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

    GridView {
        id: grid

        // The width the columns share, inside the page's 24-point margins.
        readonly property real contentAreaWidth: Math.max(0, grid.width - 48)
        readonly property int columns: root.viewModel.columnsFor(grid.contentAreaWidth)
        readonly property real columnWidth: root.viewModel.columnWidthFor(grid.contentAreaWidth)

        objectName: "libraryView.grid"
        anchors.fill: parent
        visible: root.showsContent
        clip: true
        leftMargin: 24
        // The last column's trailing spacing reaches into the 24-point margin,
        // so n cells of column + 18 fit.
        rightMargin: 6
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        cellWidth: grid.columnWidth + 18
        cellHeight: 222 + 24
        cacheBuffer: 0
        model: root.viewModel.items
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: grid.contentAreaWidth
            spacing: 20
            bottomPadding: 20

            Row {
                objectName: "libraryView.filters"
                spacing: 8
                Repeater {
                    model: root.viewModel.filters
                    delegate: ChipButtonStyle {
                        id: chip
                        required property var modelData
                        objectName: "libraryView.filter." + chip.modelData.name
                        isSelected: root.viewModel.selectedFilter === chip.modelData.value
                        Accessible.role: Accessible.Button
                        Accessible.name: chip.modelData.name
                        Accessible.checked: chip.isSelected
                        onClicked: root.viewModel.selectedFilter = chip.modelData.value

                        Rectangle {
                            implicitWidth: chipLabel.implicitWidth + 32
                            implicitHeight: chipLabel.implicitHeight + 16
                            radius: height / 2
                            color: chip.isSelected ? Theme.accent
                                                   : Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g,
                                                             Theme.textSecondary.b, 0.15)
                            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                            PlainLabel {
                                id: chipLabel
                                anchors.centerIn: parent
                                text: chip.modelData.name
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: chip.isSelected ? "white" : Theme.textPrimary
                            }
                        }
                    }
                }
            }

            // The filter's empty state, in place of the cards.
            Column {
                objectName: "libraryView.emptyState"
                width: parent.width
                visible: root.viewModel.items.count === 0
                topPadding: 40
                bottomPadding: 40
                spacing: 12
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: root.viewModel.emptySymbol
                    size: 34
                    color: Theme.textSecondary
                }
                PlainLabel {
                    objectName: "libraryView.emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.viewModel.emptyTitle
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.textSecondary
                }
                PlainLabel {
                    objectName: "libraryView.emptyMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.viewModel.emptyMessage
                    font.pixelSize: 12
                    color: Theme.textTertiary
                }
            }
        }

        delegate: Item {
            id: cell
            required property int index
            required property string itemId
            required property string title
            required property string subtitle
            required property bool hasSubtitle
            required property int subtitleLines
            required property url artworkUrl
            required property string placeholderSymbol
            required property bool isRound
            required property bool hasMenu

            width: grid.cellWidth
            height: grid.cellHeight

            LibraryCard {
                // Centred in its column; the column is the cell less the spacing.
                x: (grid.columnWidth - width) / 2
                index: cell.index
                itemId: cell.itemId
                title: cell.title
                subtitle: cell.subtitle
                hasSubtitle: cell.hasSubtitle
                subtitleLines: cell.subtitleLines
                artworkUrl: cell.artworkUrl
                placeholderSymbol: cell.placeholderSymbol
                isRound: cell.isRound
                hasMenu: cell.hasMenu
                onClicked: root.viewModel.activate(cell.index)
                onMenuRequested: row => root.openItemMenu(row)
                Accessible.onPressAction: root.viewModel.activate(cell.index)
            }
        }
    }

    // A card's item menu, made for each secondary click.
    function openItemMenu(row: int): void {
        const menu = root.viewModel.itemMenu(row);
        itemMenuSlot.show(menu, null);
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "libraryPage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    PageSlot {
        id: playerBarSlot

        objectName: "libraryPage.playerBarSlot"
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
