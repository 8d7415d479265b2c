import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The Library page on real page view models over a fake library client:
// the grid's columns by width, F5, Try Again and the offline state.
Item {
    id: root
    width: 1100
    height: 800

    Component {
        id: libraryPage
        LibraryPage { height: 800 }
    }

    AtRestTestCase {
        name: "LibraryPage"
        when: windowShown

        function init() {
            libraryFixture.reset();
        }

        function shown(model, width) {
            const page = createTemporaryObject(libraryPage, root, { viewModel: model, width: width ?? 900 });
            const grid = findChild(page, "libraryView.grid");
            tryVerify(() => grid.visible);
            grid.forceLayout();
            return page;
        }

        // The page's content area is its width less the 24-point margins.
        function test_gridColumns_data() {
            return [
                { tag: "160", area: 160, columns: 1 },
                { tag: "337", area: 337, columns: 1 },
                { tag: "338", area: 338, columns: 2 },
                { tag: "1000", area: 1000, columns: 5 },
            ];
        }
        function test_gridColumns(data) {
            const page = shown(libraryFixture.loadedPage(3, false), data.area + 48);
            const grid = findChild(page, "libraryView.grid");
            compare(grid.columns, data.columns);
            const columnWidth = Math.min(200, (data.area - 18 * (data.columns - 1)) / data.columns);
            // Playlists come first: PL1 … PL3, then the albums.
            const ids = ["playlist-PL1", "playlist-PL2", "playlist-PL3", "album-MPREb_1", "album-MPREb_2",
                         "album-MPREb_3"];
            const first = findChild(grid, "libraryView.card." + ids[0]);
            verify(first);
            const top = first.mapToItem(grid.contentItem, 0, 0).y;
            for (let i = 0; i <= data.columns; ++i) {
                const card = findChild(grid, "libraryView.card." + ids[i]);
                verify(card, ids[i]);
                compare(card.width, 160);
                compare(card.height, 222);
                const at = card.mapToItem(grid.contentItem, 0, 0);
                const column = i % data.columns;
                const row = Math.floor(i / data.columns);
                // Each card centred in its column, rows 222 + 24 apart.
                fuzzyCompare(at.x + 80, column * (columnWidth + 18) + columnWidth / 2, 0.5);
                fuzzyCompare(at.y - top, row * 246, 0.5);
            }
        }

        // F5 refreshes; the grid stays while the reload runs.
        function test_f5RefreshesKeepingTheGrid() {
            const model = libraryFixture.loadedPage(2, true);
            const page = shown(model);
            const grid = findChild(page, "libraryView.grid");
            compare(libraryFixture.loads(), 1);
            page.forceActiveFocus();
            keyClick(Qt.Key_F5);
            tryVerify(() => libraryFixture.loads() === 2);
            compare(model.loadingState, PageLoadState.LoadingMore);
            verify(grid.visible);
            verify(!findChild(page, "libraryLoading").visible);
            libraryFixture.answer();
            compare(model.loadingState, PageLoadState.Loaded);
            verify(grid.visible);
        }

        function test_failedLoad_data() {
            return [
                { tag: "retryable", retryable: true, title: "Error" },
                { tag: "not retryable", retryable: false, title: "Data Error" },
            ];
        }
        function test_failedLoad(data) {
            const model = libraryFixture.failedPage(data.retryable);
            const page = createTemporaryObject(libraryPage, root, { viewModel: model, width: 900 });
            const error = findChild(page, "errorView");
            verify(error.visible);
            compare(error.title, data.title);
            verify(!findChild(page, "libraryView.grid").visible);
            const retry = findChild(error, "retryButton");
            compare(retry.visible, data.retryable);
            if (!data.retryable)
                return;
            compare(libraryFixture.loads(), 1);
            mouseClick(retry);
            tryVerify(() => libraryFixture.loads() === 2);
            verify(findChild(page, "libraryLoading").visible);
            libraryFixture.answer();
            tryVerify(() => findChild(page, "libraryView.grid").visible);
            verify(!error.visible);
        }

        // Offline hides loaded content behind "No Connection"; back online the
        // grid returns on the same filter. Its retry refreshes.
        function test_offlineOverLoadedContent() {
            const model = libraryFixture.loadedPage(2, false);
            const page = shown(model);
            const grid = findChild(page, "libraryView.grid");
            mouseClick(findChild(page, "libraryView.filter.Albums"));
            compare(model.selectedFilter, LibraryFilter.Albums);
            compare(grid.count, 2);

            libraryFixture.setConnected(false);
            const offline = findChild(page, "offlineView");
            verify(offline.visible);
            verify(!grid.visible);
            verify(!findChild(page, "libraryLoading").visible);
            compare(offline.title, "No Connection");
            mouseClick(findChild(offline, "retryButton"));
            tryVerify(() => libraryFixture.loads() === 2);
            libraryFixture.answer();
            verify(offline.visible);

            libraryFixture.setConnected(true);
            verify(!offline.visible);
            verify(grid.visible);
            compare(model.selectedFilter, LibraryFilter.Albums);
            compare(grid.count, 2);
            verify(findChild(grid, "libraryView.card.album-MPREb_1"));
        }
    }
}
