import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// Screenshots of the Library page on fakes under a virtual X server: 200
// items of every kind, the offline state over them, and a failed load.
// Review artefacts in the build folder; the checks make sure each state is
// the one drawn.
Item {
    id: root
    width: 1100
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: libraryPage
        LibraryPage { width: 1100; height: 760 }
    }

    AtRestTestCase {
        name: "LibraryShots"
        when: windowShown

        function init() {
            libraryFixture.reset();
        }

        function save(page, name) {
            wait(300);
            grabImage(page).save(storedSettings.artefactPath(name));
        }

        function test_twoHundredItems() {
            const model = libraryFixture.loadedPage(50, true);
            compare(model.items.count, 200);
            const page = createTemporaryObject(libraryPage, root, { viewModel: model });
            const grid = findChild(page, "libraryView.grid");
            tryVerify(() => grid.visible);
            verify(findChild(grid, "libraryView.card.uploads-LM_uploads"));
            save(page, "library-200-items.png");
            // Further down: albums, artists and shows.
            grid.positionViewAtIndex(98, GridView.Beginning);
            save(page, "library-200-items-scrolled.png");
            grid.positionViewAtEnd();
            save(page, "library-200-items-end.png");
        }

        // The empty states' own symbols: Uploads' tray, All's grid.
        function test_emptyStates() {
            const model = libraryFixture.loadedPage(2, false);
            const page = createTemporaryObject(libraryPage, root, { viewModel: model });
            tryVerify(() => findChild(page, "libraryView.grid").visible);
            model.selectedFilter = LibraryFilter.Uploads;
            compare(findChild(page, "libraryView.emptyTitle").text, "No uploaded songs yet");
            save(page, "library-empty-uploads.png");
            const empty = libraryFixture.loadedPage(0, false);
            const emptyPage = createTemporaryObject(libraryPage, root, { viewModel: empty });
            page.visible = false;
            tryVerify(() => findChild(emptyPage, "libraryView.grid").visible);
            compare(findChild(emptyPage, "libraryView.emptyTitle").text, "Your library is empty");
            save(emptyPage, "library-empty-all.png");
        }

        function test_offline() {
            const page = createTemporaryObject(libraryPage, root, { viewModel: libraryFixture.loadedPage(50, true) });
            libraryFixture.setConnected(false);
            verify(findChild(page, "offlineView").visible);
            save(page, "library-offline.png");
        }

        function test_error() {
            const page = createTemporaryObject(libraryPage, root, { viewModel: libraryFixture.failedPage(true) });
            verify(findChild(page, "errorView").visible);
            save(page, "library-error.png");
        }
    }
}
