import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The video mode's search page: the field and the kind filter, then the
// invitation to search, the loading view, the results by section with their
// paging row, the no-results notice or the error with its retry. Every
// action is a call on the view model. Not a bound-components file: the list
// makes its rows outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property YouTubeSearchViewModel viewModel
    //: YouTube search title
    readonly property string navigationTitle: qsTr("Search")
    readonly property int loadState: (root.viewModel?.loadingState ?? PageLoadState.Idle)
    readonly property bool showsResultsState: root.loadState === PageLoadState.Loaded
                                              || root.loadState === PageLoadState.LoadingMore

    objectName: "youtubeSearchView"

    // The field has the keys whenever the page comes up, as the music
    // search's has; only while the page is the one shown.
    function focusField(): void {
        if (root.visible && (root.parent?.isShownPage ?? true))
            field.forceActiveFocus();
    }

    // Later: the click that showed the page settles its own focus first.
    Component.onCompleted: Qt.callLater(root.focusField)
    onVisibleChanged: if (root.visible) Qt.callLater(root.focusField)

    Column {
        id: page
        anchors.fill: parent

        // MARK: the header
        Column {
            id: header
            x: 20
            width: parent.width - 40
            topPadding: 16
            bottomPadding: 12
            spacing: 10

            Rectangle {
                width: parent.width
                height: Math.max(field.implicitHeight, 20) + 16
                radius: height / 2
                color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                               Theme.quaternaryFill.a * 0.5)

                SymbolIcon {
                    id: glass
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: 14
                    color: Theme.textSecondary
                }
                TextField {
                    id: field
                    objectName: AccessibilityID.youtubeContentSearchField
                    anchors.left: glass.right
                    anchors.leftMargin: 8
                    anchors.right: clearButton.visible ? clearButton.left : parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    background: null
                    padding: 0
                    color: Theme.textPrimary
                    placeholderTextColor: Theme.textSecondary
                    font.pixelSize: Theme.bodySize
                    placeholderText: qsTr("Search YouTube")
                    // Programmatic changes come through the binding; only
                    // the user's edits write back.
                    text: (root.viewModel?.query ?? "")
                    onTextEdited: if (root.viewModel) root.viewModel.query = field.text
                    Keys.onReturnPressed: root.viewModel?.submit()
                    Keys.onEnterPressed: root.viewModel?.submit()
                }
                AbstractButton {
                    id: clearButton
                    objectName: "youtubeContent.searchClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    // Any character at all, spaces included.
                    visible: (root.viewModel?.query ?? "").length > 0
                    Accessible.name: qsTr("Clear search")
                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        size: 14
                        color: Theme.textSecondary
                    }
                    onClicked: if (root.viewModel) root.viewModel.query = ""
                }
            }

            YouTubeSearchFilterPicker {
                objectName: AccessibilityID.youtubeContentSearchFilter
                width: parent.width
                names: (root.viewModel?.filterNames ?? [])
                selectedIndex: (root.viewModel?.selectedFilter ?? 0)
                onSelected: index => {
                    if (root.viewModel)
                        root.viewModel.selectedFilter = index;
                }
            }
        }

        // MARK: the content by loading state
        Item {
            id: content
            width: parent.width
            height: page.height - header.height

            YouTubeUnavailableView {
                objectName: "youtubeSearch.idle"
                anchors.fill: parent
                visible: root.loadState === PageLoadState.Idle
                symbol: "magnifyingglass"
                title: qsTr("Search YouTube")
                //: YouTube search empty state
                description: qsTr("Find videos, channels, and playlists.")
            }

            // Also over results still held from an earlier search.
            LoadingView {
                objectName: "youtubeSearch.loading"
                anchors.fill: parent
                visible: root.loadState === PageLoadState.Loading
                message: qsTr("Loading...")
                showSkeleton: false
                skeletonSectionCount: 3
            }

            YouTubeUnavailableView {
                objectName: "youtubeSearch.noResults"
                anchors.fill: parent
                visible: root.showsResultsState && !(root.viewModel?.hasResults ?? false)
                symbol: "magnifyingglass"
                title: (root.viewModel?.emptyTitle ?? "")
                description: (root.viewModel?.emptyDescription ?? "")
            }

            ErrorView {
                objectName: "youtubeSearch.error"
                anchors.fill: parent
                visible: root.loadState === PageLoadState.Failed
                title: (root.viewModel?.errorTitle ?? "")
                message: (root.viewModel?.errorMessage ?? "")
                isRetryable: (root.viewModel?.errorRetryable ?? false)
                retryAction: () => root.viewModel?.submit()
            }

            ListView {
                id: results
                objectName: AccessibilityID.youtubeContentSearchResults
                anchors.fill: parent
                visible: root.showsResultsState && (root.viewModel?.hasResults ?? false)
                clip: true
                // Rows are built only where they show, so the paging row
                // asks for a page when it comes into view.
                cacheBuffer: 0
                spacing: 12
                leftMargin: 20
                rightMargin: 20
                bottomMargin: 20
                model: (root.viewModel?.rows ?? null)
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: YouTubeSearchResultDelegate {
                    width: results.width - 40
                    viewModel: root.viewModel
                }
            }
        }
    }
}
