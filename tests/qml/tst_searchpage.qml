import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The search page on a real view model over a scripted client: keys and the
// dropdown, chips, the states, clicks on every kind of result, the like
// control's slot and the load-more row.
Item {
    id: root
    width: 900
    height: 700

    // The window's background, for the grabs.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // Keys the field lets through end here.
    property int passedKeys: 0
    Keys.onPressed: root.passedKeys += 1

    // A registry with recording stand-ins for the neighbours' parts.
    QtObject {
        id: standIns
        property var likeButtons: []
        property Component likeButton: Component {
            Item {
                required property QtObject viewModel
                implicitWidth: 16
                implicitHeight: 16
                Component.onCompleted: standIns.likeButtons.push(this)
            }
        }
        property var menus: []
        property Component itemMenu: Component {
            Item {
                required property QtObject viewModel
                Component.onCompleted: standIns.menus.push(this)
            }
        }
        function component(kind: int): Component {
            if (kind === PageKind.LikeButton)
                return standIns.likeButton;
            return kind === PageKind.ItemMenu ? standIns.itemMenu : null;
        }
    }

    Component {
        id: searchPage
        SearchPage { width: 900; height: 700 }
    }

    AtRestTestCase {
        name: "SearchPage"
        when: windowShown

        function init() {
            searchFixture.reset();
            standIns.likeButtons = [];
            standIns.menus = [];
            root.passedKeys = 0;
        }

        function makePage(registry) {
            const page = createTemporaryObject(searchPage, root,
                                               { viewModel: searchFixture.makeSearch(), registry: registry ?? null });
            tryVerify(() => findChild(page, "searchView.searchField").activeFocus);
            return page;
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c);
        }

        // A page with the dropdown open on `count` suggestions for "te".
        function withSuggestions(count) {
            const page = makePage();
            typeText("te");
            searchFixture.wait(150);
            compare(page.viewModel.query, "te");
            compare(searchFixture.heldCalls(), ["getSearchSuggestions(te)"]);
            const texts = [];
            for (let i = 0; i < count; ++i)
                texts.push("te " + i);
            searchFixture.answerSuggestions(texts);
            verify(findChild(page, "searchView.suggestions").visible);
            return page;
        }

        // A page listing one result of every kind for "q".
        function withResults(registry) {
            const page = makePage(registry);
            page.viewModel.query = "q";
            page.viewModel.searchImmediately();
            searchFixture.settle();
            searchFixture.answerEveryKind("search");
            const list = findChild(page, "searchView.results");
            tryVerify(() => list.visible);
            list.forceLayout();
            return page;
        }

        function visibleDividers(page) {
            let n = 0;
            const column = findChild(page, "searchView.suggestions");
            for (let i = 0; i < 12; ++i) {
                const row = findChild(column, "searchView.suggestion." + i);
                if (row && row.parent.children[1].visible)
                    n += 1;
            }
            return n;
        }

        function test_dropdownRowsAndKeys() {
            const page = withSuggestions(12);
            verify(findChild(page, "searchView.suggestion.6"));
            verify(!findChild(page, "searchView.suggestion.7"));
            compare(visibleDividers(page), 6);
            grabImage(root).save(storedSettings.artefactPath("search-dropdown.png"));

            for (let i = 0; i < 9; ++i)
                keyClick(Qt.Key_Down);
            compare(page.selectedSuggestionIndex, 6);
            for (let i = 0; i < 9; ++i)
                keyClick(Qt.Key_Up);
            compare(page.selectedSuggestionIndex, -1);
            compare(root.passedKeys, 0);

            // Escape closes the list and keeps the text.
            keyClick(Qt.Key_Escape);
            verify(!findChild(page, "searchView.suggestions").visible);
            compare(page.viewModel.suggestions.length, 0);
            compare(findChild(page, "searchView.searchField").text, "te");
            // With the dropdown hidden the keys go on (the field itself
            // takes Up to move its cursor).
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Escape);
            compare(root.passedKeys, 2);
            keyClick(Qt.Key_Up);
            compare(page.selectedSuggestionIndex, -1);
        }

        function test_returnSelectsTheHighlightedRowElseSearches() {
            let page = withSuggestions(3);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Return);
            compare(page.viewModel.query, "te 1");
            compare(findChild(page, "searchView.searchField").text, "te 1");
            searchFixture.wait(300);
            compare(searchFixture.count("search"), 1);
            compare(searchFixture.argument("search"), "te 1");
            // No further suggestion request for the chosen text.
            searchFixture.wait(200);
            compare(searchFixture.count("getSearchSuggestions"), 1);

            searchFixture.reset();
            page = withSuggestions(3);
            keyClick(Qt.Key_Return);
            searchFixture.wait(300);
            compare(searchFixture.argument("search"), "te");
        }

        function test_clearButtonOnlyWithText() {
            const page = makePage();
            const clear = findChild(page, "searchView.clearButton");
            verify(!clear.visible);
            typeText("ab");
            verify(clear.visible);
            mouseClick(clear);
            compare(page.viewModel.query, "");
            verify(!clear.visible);
            compare(findChild(page, "searchView.searchField").text, "");
        }

        function test_startScreenTexts() {
            const page = makePage();
            const title = findChild(page, "searchView.emptyTitle");
            verify(findChild(page, "searchView.emptyState").visible);
            compare(title.text, "Search for your favorite music");
            grabImage(root).save(storedSettings.artefactPath("search-start.png"));
            typeText("a");
            compare(title.text, "Press Enter to search");
        }

        function test_chipsFollowTheModel() {
            const page = withResults();
            const chips = findChild(page, "searchView.filterChips");
            verify(chips.visible);
            verify(page.viewModel.shouldShowFilters);
            mouseClick(findChild(page, "searchView.filter.1"));
            searchFixture.settle();
            compare(searchFixture.count("searchSongsWithPagination"), 1);
            // Loading another filter keeps the chips; the list shows only songs once it answers.
            verify(chips.visible);
            searchFixture.answerSongs("searchSongsWithPagination", 2, "Song");
            compare(page.viewModel.filteredCount, 2);
            // Back to All hides them while it loads.
            mouseClick(findChild(page, "searchView.filter.0"));
            searchFixture.settle();
            verify(!chips.visible);
            typeText("x");
            verify(!chips.visible);
        }

        function test_offlineReplacesResultsAndRestoresThem() {
            const page = withResults();
            const requests = searchFixture.pending.length + searchFixture.count("search");
            searchFixture.setConnected(false);
            const offline = findChild(page, "searchView.offline");
            tryVerify(() => offline.visible);
            verify(!findChild(page, "searchView.results").visible);
            grabImage(root).save(storedSettings.artefactPath("search-offline.png"));
            searchFixture.setConnected(true);
            tryVerify(() => findChild(page, "searchView.results").visible);
            verify(!offline.visible);
            compare(searchFixture.pending.length + searchFixture.count("search"), requests);
        }

        function test_focusTrigger() {
            const page = makePage();
            const field = findChild(page, "searchView.searchField");
            root.forceActiveFocus();
            verify(!field.activeFocus);
            page.viewModel.focusTrigger = true;
            verify(field.activeFocus);
            compare(page.viewModel.focusTrigger, false);
        }

        function test_clickTable_data() {
            return [
                { tag: "song", row: 0, calls: ["intent", "radio:s1"], pushed: "" },
                { tag: "video", row: 1, calls: ["intent", "radio:v1"], pushed: "" },
                { tag: "album", row: 2, calls: [], pushed: "playlist:MPREb_album|inline:album-artist:Band" },
                { tag: "audiobook", row: 3, calls: [], pushed: "playlist:MPREb_book|inline:album-artist:unknown" },
                { tag: "artist", row: 4, calls: [], pushed: "artist:UCartist" },
                { tag: "profile", row: 5, calls: [], pushed: "artist:UCprofile" },
                { tag: "playlist", row: 6, calls: [], pushed: "playlist:PLlist|" },
                { tag: "show", row: 7, calls: [], pushed: "show:MPSPPshow" },
                { tag: "episode", row: 8, calls: ["play:ep1"], pushed: "" },
            ];
        }
        function test_clickTable(data) {
            const page = withResults();
            const list = findChild(page, "searchView.results");
            list.positionViewAtIndex(data.row, ListView.Contain);
            list.forceLayout();
            const row = findChild(page, "searchView.result." + data.row);
            verify(row);
            mouseClick(row);
            searchFixture.settle();
            compare(searchFixture.calls, data.calls);
            compare(searchFixture.pushed, data.pushed.length > 0 ? 1 : 0);
            compare(searchFixture.pushedValue(), data.pushed);
        }

        function test_rowLooks() {
            const page = withResults();
            const list = findChild(page, "searchView.results");
            grabImage(root).save(storedSettings.artefactPath("search-results.png"));
            const expectRound = [false, false, false, false, true, true, false, false, false];
            const expectBadge = [true, false, false, false, false, false, false, false, false];
            const expectPlay = [true, true, false, false, false, false, false, false, true];
            for (let i = 0; i < 9; ++i) {
                list.positionViewAtIndex(i, ListView.Contain);
                list.forceLayout();
                const row = findChild(page, "searchView.result." + i);
                compare(findChild(row, "resultArtwork").cornerRadius, expectRound[i] ? 24 : 6, "row " + i);
                compare(findChild(row, "resultExplicitBadge").visible, expectBadge[i], "row " + i);
                compare(findChild(row, "resultPlayIcon").visible, expectPlay[i], "row " + i);
            }
        }

        function test_likeControlFollowsTheAccount() {
            const page = withResults(standIns);
            // Songs and videos only.
            tryCompare(standIns.likeButtons, "length", 2);
            const models = standIns.likeButtons.map(b => b.viewModel);
            compare(models.map(m => m.videoId).sort(), ["s1", "v1"]);
            verify(models.every(m => m.allowsActions && m.isNestedInButton));
            // Hovering the row is what shows an unliked control.
            const model = models.find(m => m.videoId === "s1");
            verify(!model.isRowHovered);
            mouseMove(findChild(page, "searchView.result.0"), 40, 20);
            tryVerify(() => model.isRowHovered);
            searchFixture.setSignedIn(false);
            tryVerify(() => models.every(m => !m.allowsActions));
            compare(standIns.likeButtons.length, 2);
            standIns.likeButtons = [];
        }

        function test_secondaryClickOpensTheItemMenu() {
            const page = withResults(standIns);
            mouseClick(findChild(page, "searchView.result.2"), 20, 20, Qt.RightButton);
            tryCompare(standIns.menus, "length", 1);
            // The row's own menu: result 2 is an album.
            compare(standIns.menus[0].viewModel.entry(0).key, "View Album");
            // A secondary click plays and opens nothing by itself.
            compare(searchFixture.pushed, 0);
            compare(searchFixture.calls, []);
        }

        function test_loadMoreRow() {
            const page = makePage();
            page.viewModel.query = "q";
            page.viewModel.searchImmediately();
            searchFixture.settle();
            searchFixture.answerSongs("search", 3, "Song", "t0");
            // All never pages, token or not.
            const list = findChild(page, "searchView.results");
            tryVerify(() => list.visible);
            verify(!list.footerItem.visible);

            page.viewModel.selectedFilter = SearchViewModel.Songs;
            searchFixture.settle();
            searchFixture.answerSongs("searchSongsWithPagination", 3, "Song", "t1");
            tryVerify(() => list.footerItem.visible);
            // On screen at once: one automatic page load.
            tryCompare(searchFixture, "pending", ["getSearchContinuation"]);
            compare(searchFixture.argument("getSearchContinuation"), "t1");
            verify(findChild(list.footerItem, "loadingRow").visible);
            searchFixture.fail("getSearchContinuation");
            // The failed token is not tried again by itself; the footer says
            // what failed, with "Try Again" in place of the button.
            searchFixture.wait(1000);
            compare(searchFixture.count("getSearchContinuation"), 1);
            const line = findChild(list.footerItem, "nextPageError");
            tryVerify(() => line.visible);
            verify(!findChild(list.footerItem, "loadMoreButton").visible);
            compare(findChild(line, "nextPageError.title").text, "Couldn't load more");
            verify(findChild(line, "nextPageError.message").text.length > 0);
            mouseClick(findChild(line, "nextPageError.retry"));
            searchFixture.settle();
            compare(searchFixture.count("getSearchContinuation"), 2);
            compare(searchFixture.argument("getSearchContinuation"), "t1");
            searchFixture.answerSongs("getSearchContinuation", 2, "More");
            compare(page.viewModel.filteredCount, 5);
            verify(!page.viewModel.nextPageFailure.failed);
            // No token: no row.
            tryVerify(() => !list.footerItem.visible);
        }
    }
}
