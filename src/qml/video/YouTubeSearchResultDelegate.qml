pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// One row of the video search results, by its kind: a section header, a
// result row, or the paging row, which tells the view model while it is
// built (the list builds rows only where they show).
Item {
    id: root

    required property YouTubeSearchViewModel viewModel
    required property int index
    required property int kind
    required property string itemId
    required property string title
    required property var card

    readonly property bool isHeader: root.kind === YouTubeSearchResultsModel.HeaderRow
    readonly property bool isPaging: root.kind === YouTubeSearchResultsModel.PagingRow

    objectName: root.isHeader ? "youtubeSearch.header." + root.title
                              : root.isPaging ? "youtubeSearch.pagingRow" : "youtubeSearch.item." + root.itemId
    height: root.isHeader ? header.implicitHeight : root.isPaging ? Math.max(32, paging.implicitHeight) : row.height

    Component.onCompleted: {
        // A result row's content never changes: taken once, so the row
        // reads nothing from a model that is going away.
        if (!root.isHeader && !root.isPaging)
            row.card = root.card;
        if (root.isPaging)
            root.viewModel.setPagingRowVisible(true);
    }
    Component.onDestruction: if (root.isPaging && root.viewModel) root.viewModel.setPagingRowVisible(false)

    PlainLabel {
        id: header
        visible: root.isHeader
        width: root.width
        topPadding: 8
        text: root.isHeader ? root.title : ""
        font.pixelSize: Theme.titleSize
        font.weight: Font.Bold
    }

    // The paging row: a spinner while the page loads (where seen), the
    // failed page with "Try Again".
    PagingStatus {
        id: paging
        anchors.fill: parent
        visible: root.isPaging
        loading: root.isPaging && root.viewModel.loadingState === PageLoadState.LoadingMore
        seen: root.ListView.view !== null && root.y + root.height > root.ListView.view.contentY
              && root.y < root.ListView.view.contentY + root.ListView.view.height
        failure: root.isPaging ? root.viewModel.nextPageFailure : null
    }

    YouTubeSearchResultRow {
        id: row
        visible: !root.isHeader && !root.isPaging
        width: root.width
        kind: root.kind
        itemId: root.itemId
        onClicked: root.viewModel?.activate(root.index)
    }
}
