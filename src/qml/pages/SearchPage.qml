import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Search section's root page: the field with its suggestions dropdown
// and filter chips, then the start screen, the loading, results, no-results,
// error or offline state. Every search action goes through the view model.
// Not a bound-components file: the list makes its rows and footer outside
// this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property SearchViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: qsTr("Search")
    // The registry the player bar's, like controls' and menus' slots draw from.
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it. Not
    // the search bar: a live layer redraws a frame after any change inside
    // it, so the field's every cursor blink drew twice.
    readonly property Item glassBackdrop: content

    // The suggestion the arrow keys highlight; -1 for none.
    property int selectedSuggestionIndex: -1
    readonly property int shownSuggestionCount: Math.min(root.viewModel.suggestions.length, 7)
    readonly property int loadState: root.viewModel.loadingState
    readonly property bool showsResultsState: root.loadState === PageLoadState.Loaded
                                              || root.loadState === PageLoadState.LoadingMore

    objectName: "searchPage"

    // Only while the page is the one shown: never a hidden field's keys.
    function focusField(): void {
        if (root.visible && (root.parent?.isShownPage ?? true))
            field.forceActiveFocus();
    }

    // Later: the click that showed the page settles its own focus first.
    Component.onCompleted: {
        Qt.callLater(root.focusField);
        if (root.viewModel.focusTrigger)
            root.viewModel.focusTrigger = false;
    }
    onVisibleChanged: if (root.visible) Qt.callLater(root.focusField)

    Connections {
        target: root.viewModel
        function onFocusTriggerChanged() {
            if (!root.viewModel.focusTrigger)
                return;
            root.focusField();
            root.viewModel.focusTrigger = false;
        }
        function onQueryChanged() {
            root.selectedSuggestionIndex = -1;
            root.viewModel.fetchSuggestions();
        }
        function onSuggestionsChanged() {
            root.selectedSuggestionIndex = -1;
        }
    }

    Column {
        id: pageColumn
        anchors.fill: parent

        // MARK: the search bar
        Item {
            id: searchBar
            z: 1
            width: parent.width
            height: barColumn.implicitHeight + 32

            Column {
                id: barColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 16
                spacing: 12

                Item {
                    id: fieldRow
                    z: 1
                    width: parent.width
                    height: 40

                    CompatGlass {
                        anchors.fill: parent
                        radius: height / 2
                    }
                    SymbolIcon {
                        id: glass
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 16
                        color: Theme.textSecondary
                    }
                    TextField {
                        id: field
                        objectName: "searchView.searchField"
                        anchors.left: glass.right
                        anchors.leftMargin: 6
                        anchors.right: clearButton.visible ? clearButton.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        background: null
                        color: Theme.textPrimary
                        placeholderTextColor: Theme.textSecondary
                        font.pixelSize: Theme.bodySize
                        placeholderText: qsTr("Search songs, albums, artists...")
                        // Programmatic changes come through the binding;
                        // only the user's edits write back.
                        text: root.viewModel.query
                        onTextEdited: root.viewModel.query = field.text
                        Accessible.name: qsTr("Search")

                        Keys.onReturnPressed: root.viewModel.submit(root.selectedSuggestionIndex)
                        Keys.onEnterPressed: root.viewModel.submit(root.selectedSuggestionIndex)
                        Keys.onDownPressed: event => {
                            if (!root.viewModel.showSuggestions) {
                                event.accepted = false;
                                return;
                            }
                            root.selectedSuggestionIndex = Math.min(root.selectedSuggestionIndex + 1,
                                                                    root.shownSuggestionCount - 1);
                        }
                        Keys.onUpPressed: event => {
                            if (!root.viewModel.showSuggestions) {
                                event.accepted = false;
                                return;
                            }
                            root.selectedSuggestionIndex = Math.max(root.selectedSuggestionIndex - 1, -1);
                        }
                        // The innermost taker of Escape first: with suggestions
                        // up, the key comes here before a window shortcut
                        // (the queue's close) sees it.
                        Keys.onShortcutOverride: event => {
                            event.accepted = event.key === Qt.Key_Escape && root.viewModel.showSuggestions;
                        }
                        Keys.onEscapePressed: event => {
                            if (!root.viewModel.showSuggestions) {
                                event.accepted = false;
                                return;
                            }
                            root.viewModel.dismissSuggestions();
                        }
                    }
                    AbstractButton {
                        id: clearButton
                        objectName: "searchView.clearButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        visible: root.viewModel.query.length > 0
                        Accessible.name: qsTr("Clear search")
                        contentItem: SymbolIcon {
                            name: "xmark.circle.fill"
                            size: 16
                            color: Theme.textSecondary
                        }
                        onClicked: root.viewModel.clear()
                    }
                }

                Flickable {
                    id: chips
                    objectName: "searchView.filterChips"
                    width: parent.width
                    height: chipRow.implicitHeight
                    visible: root.viewModel.shouldShowFilters
                    contentWidth: chipRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    // A mouse wheel turns only vertically: either axis moves
                    // the chips along their row (a notch without pixel deltas
                    // 60 points), and the page takes the wheel while they fit.
                    MouseArea {
                        objectName: "searchView.filterChipsWheel"
                        z: 1
                        width: chips.contentWidth
                        height: chips.height
                        acceptedButtons: Qt.NoButton
                        onWheel: wheel => {
                            const overflow = chips.contentWidth - chips.width;
                            if (overflow <= 0) {
                                wheel.accepted = false;
                                return;
                            }
                            const pixels = wheel.pixelDelta;
                            const delta = pixels.x !== 0 || pixels.y !== 0
                                          ? (Math.abs(pixels.x) > Math.abs(pixels.y) ? pixels.x : pixels.y)
                                          : (Math.abs(wheel.angleDelta.x) > Math.abs(wheel.angleDelta.y)
                                             ? wheel.angleDelta.x : wheel.angleDelta.y) / 120 * 60;
                            chips.contentX = Math.max(0, Math.min(overflow, chips.contentX - delta));
                        }
                    }

                    Row {
                        id: chipRow
                        spacing: 8
                        Repeater {
                            model: root.viewModel.filterNames
                            delegate: ChipButtonStyle {
                                id: chip
                                required property int index
                                required property string modelData
                                objectName: "searchView.filter." + chip.index
                                isSelected: root.viewModel.selectedFilter === chip.index
                                Accessible.role: Accessible.Button
                                Accessible.name: chip.modelData
                                Accessible.checked: chip.isSelected
                                onClicked: root.viewModel.selectedFilter = chip.index

                                Rectangle {
                                    implicitWidth: chipLabel.implicitWidth + 24
                                    implicitHeight: chipLabel.implicitHeight + 12
                                    radius: height / 2
                                    color: chip.isSelected ? Theme.accent
                                                           : Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g,
                                                                     Theme.textSecondary.b, 0.2)
                                    PlainLabel {
                                        id: chipLabel
                                        anchors.centerIn: parent
                                        text: chip.modelData
                                        font.pixelSize: 12
                                        font.weight: Font.Medium
                                        color: chip.isSelected ? "white" : Theme.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // MARK: the suggestions, just below the capsule and as wide
            Item {
                id: dropdown
                objectName: "searchView.suggestions"
                z: 2
                x: barColumn.x
                y: barColumn.y + 44
                width: barColumn.width
                height: suggestionColumn.implicitHeight
                visible: root.viewModel.showSuggestions

                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 4
                    radius: 8
                    color: Theme.shadow
                }
                CompatGlass {
                    anchors.fill: parent
                    radius: 8
                    takesInput: true
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: Theme.surface
                    opacity: 0.9
                }
                Column {
                    id: suggestionColumn
                    width: parent.width
                    Repeater {
                        model: root.shownSuggestionCount
                        delegate: Column {
                            id: suggestion
                            required property int index
                            width: suggestionColumn.width

                            AbstractButton {
                                objectName: "searchView.suggestion." + suggestion.index
                                width: parent.width
                                height: 36
                                text: root.viewModel.suggestions[suggestion.index] ?? ""
                                Accessible.name: text
                                onClicked: root.viewModel.selectSuggestion(suggestion.index)
                                background: Rectangle {
                                    radius: 8
                                    color: suggestion.index === root.selectedSuggestionIndex
                                           ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                                           : "transparent"
                                }
                                contentItem: Item {
                                    SymbolIcon {
                                        id: suggestionGlass
                                        anchors.left: parent.left
                                        anchors.leftMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 16
                                        name: "magnifyingglass"
                                        size: 12
                                        color: Theme.textSecondary
                                    }
                                    PlainLabel {
                                        anchors.left: suggestionGlass.right
                                        anchors.leftMargin: 12
                                        anchors.right: arrow.left
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: root.viewModel.suggestions[suggestion.index] ?? ""
                                        font.pixelSize: 13
                                        maximumLineCount: 1
                                    }
                                    SymbolIcon {
                                        id: arrow
                                        anchors.right: parent.right
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "arrow.up.left"
                                        size: 10
                                        color: Theme.textTertiary
                                    }
                                }
                            }
                            // Between rows, not after the last one shown.
                            Rectangle {
                                objectName: "suggestionDivider"
                                visible: suggestion.index < root.shownSuggestionCount - 1
                                x: 40
                                width: parent.width - 40
                                height: 1
                                color: Theme.separator
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
        }

        // MARK: the content area
        Item {
            id: content
            width: parent.width
            height: pageColumn.height - searchBar.height - 1

            ErrorView {
                objectName: "searchView.offline"
                anchors.fill: parent
                visible: !root.viewModel.isConnected
                title: qsTr("No Connection")
                message: qsTr("Please check your internet connection and try again.")
                isRetryable: true
                retryAction: () => root.viewModel.search()
            }

            Column {
                objectName: "searchView.emptyState"
                anchors.centerIn: parent
                spacing: 16
                visible: root.viewModel.isConnected && root.loadState === PageLoadState.Idle
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 48
                    color: Theme.textTertiary
                }
                PlainLabel {
                    objectName: "searchView.emptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.viewModel.query.length === 0 ? qsTr("Search for your favorite music")
                                                            : qsTr("Press Enter to search")
                    font.pixelSize: Theme.titleSize
                    color: Theme.textSecondary
                }
                PlainLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Find songs, albums, artists, and playlists")
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.textTertiary
                }
            }

            LoadingView {
                objectName: "searchView.loading"
                anchors.fill: parent
                visible: root.viewModel.isConnected && root.loadState === PageLoadState.Loading
                message: qsTr("Searching...")
            }

            Column {
                objectName: "searchView.noResults"
                anchors.centerIn: parent
                spacing: 16
                visible: root.viewModel.isConnected && root.showsResultsState && root.viewModel.filteredCount === 0
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 48
                    color: Theme.textTertiary
                }
                PlainLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No results found")
                    font.pixelSize: Theme.titleSize
                    color: Theme.textSecondary
                }
                PlainLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Try searching for something else")
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.textTertiary
                }
            }

            ErrorView {
                objectName: "searchView.error"
                anchors.fill: parent
                visible: root.viewModel.isConnected && root.loadState === PageLoadState.Failed
                title: root.viewModel.errorTitle
                message: root.viewModel.errorMessage
                isRetryable: root.viewModel.errorRetryable
                retryAction: () => root.viewModel.search()
            }

            ListView {
                id: results
                objectName: "searchView.results"
                anchors.fill: parent
                visible: root.viewModel.isConnected && root.showsResultsState && root.viewModel.filteredCount > 0
                clip: true
                topMargin: 8
                bottomMargin: 8 + playerBarSlot.height
                model: root.viewModel.filteredItems
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: SearchResultRow {
                    width: results.width
                    viewModel: root.viewModel
                    registry: root.registry
                }

                footer: LoadMoreFooter {
                    objectName: "searchView.loadMore"
                    width: results.width
                    visible: root.viewModel.showsLoadMore
                    height: visible ? implicitHeight + 8 : 0
                    controller: root.viewModel.loadMoreController
                    failure: root.viewModel.nextPageFailure
                    flickable: results
                }
            }
        }
    }

    // The player bar at the bottom, over the list's end.
    PageSlot {
        id: playerBarSlot

        objectName: "searchPage.playerBarSlot"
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
