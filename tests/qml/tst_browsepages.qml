import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// Charts, Moods & Genres, a mood category and History on real view models
// over a scripted client: states, the footer, card clicks and history rows.
Item {
    id: root
    width: 900
    height: 700

    // The window's background, for the screenshots.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: chartsPage
        BrowseFeedPage { width: 900; height: 700; feedName: "charts"; loadingText: "Loading charts..." }
    }
    Component {
        id: moodsPage
        BrowseFeedPage {
            width: 900; height: 700
            feedName: "moodsAndGenres"; loadingText: "Loading moods & genres..."; showsEmptyState: true
        }
    }
    Component {
        id: categoryPage
        MoodCategoryPage { width: 900; height: 700 }
    }
    Component {
        id: podcastsPage
        PodcastsPage { width: 900; height: 700 }
    }
    Component {
        id: historyPage
        HistoryPage { width: 900; height: 700 }
    }
    Component {
        id: showPage
        PodcastShowPage { width: 900; height: 700 }
    }
    Component {
        id: allEpisodesPage
        AllEpisodesPage { width: 900; height: 700 }
    }

    AtRestTestCase {
        name: "BrowsePages"
        when: windowShown

        function init() {
            browseFixture.reset();
        }

        function loaded(component, make, call, shelves, more) {
            const page = createTemporaryObject(component, root, { viewModel: make() });
            browseFixture.settle();
            browseFixture.answer(call, shelves, more ?? false);
            return page;
        }

        function cardsOf(list, row) {
            list.positionViewAtIndex(row, ListView.Beginning);
            list.forceLayout();
            tryVerify(() => list.itemAtIndex(row) !== null);
            const cards = findChild(list.itemAtIndex(row), "shelfList");
            cards.forceLayout();
            return cards;
        }

        function test_chartsStatesAndOffline() {
            const page = createTemporaryObject(chartsPage, root, { viewModel: browseFixture.makeCharts() });
            browseFixture.settle();
            const loading = findChild(page, "chartsLoading");
            verify(loading.visible);
            compare(loading.message, "Loading charts...");
            compare(browseFixture.count("getCharts"), 1);
            browseFixture.answer("getCharts", 2);
            const feed = findChild(page, "chartsView.scrollView");
            tryVerify(() => feed.visible);
            // Chart shelves are numbered here.
            compare(cardsOf(feed, 1).itemAtIndex(2).rank, 3);
            // Offline beats loaded; reconnecting shows the same shelves and asks nothing.
            const offline = findChild(page, "offlineView");
            browseFixture.setConnected(false);
            verify(offline.visible);
            verify(!feed.visible);
            grabImage(page).save(storedSettings.artefactPath("browse-offline.png"));
            browseFixture.setConnected(true);
            verify(!offline.visible);
            verify(feed.visible);
            compare(browseFixture.count("getCharts"), 1);
            compare(page.viewModel.sectionCount, 2);
            // Shown again: no reload.
            page.viewModel.appeared();
            browseFixture.settle();
            compare(browseFixture.count("getCharts"), 1);
        }

        // The footer shows while a page loads, even once no more is announced.
        function test_footerWhileLoadingMore() {
            const page = loaded(chartsPage, browseFixture.makeCharts, "getCharts", 1, true);
            const feed = findChild(page, "chartsView.scrollView");
            tryVerify(() => feed.visible);
            feed.positionViewAtEnd();
            // The footer on screen loads the next page by itself.
            tryVerify(() => browseFixture.pending().indexOf("getChartsContinuation") >= 0);
            compare(page.viewModel.loadingState, PageLoadState.LoadingMore);
            const footer = feed.footerItem;
            verify(footer.visible);
            verify(footer.controller.showsLoadingIndicator);
            browseFixture.answerMore("getChartsContinuation", false);
            compare(page.viewModel.sectionCount, 2);
            tryVerify(() => !feed.footerItem.visible);
        }

        function test_albumAndCategoryCards() {
            const page = loaded(chartsPage, browseFixture.makeCharts, "getCharts", 3);
            const feed = findChild(page, "chartsView.scrollView");
            tryVerify(() => feed.visible);
            const cards = cardsOf(feed, 2);
            // The album opens as a playlist by its artists' names.
            mouseClick(cards.itemAtIndex(0));
            compare(browseFixture.pushedValue(),
                    "playlist:MPREb_1|Album|inline:album-artist:Band, Guest|Band, Guest|12");
            // A category card has no play button and opens its category.
            verify(cards.itemAtIndex(1).hasPlayAction);
            verify(!cards.itemAtIndex(2).hasPlayAction);
            mouseClick(cards.itemAtIndex(2));
            compare(browseFixture.pushed, 2);
            compare(browseFixture.pushedValue(), "playlist:PLnotacategory|Sleep|||-1");
        }

        function test_moodsEmptyAndUnnumbered() {
            const page = loaded(moodsPage, browseFixture.makeMoods, "getMoodsAndGenres", 0, true);
            const empty = findChild(page, "moodsAndGenresEmpty");
            tryVerify(() => empty.visible);
            // The announced page loads by itself under the panel.
            tryVerify(() => browseFixture.pending().indexOf("getMoodsAndGenresContinuation") >= 0);
            grabImage(page).save(storedSettings.artefactPath("browse-moods-empty.png"));
            browseFixture.answerMore("getMoodsAndGenresContinuation", false);
            const feed = findChild(page, "moodsAndGenresView.scrollView");
            tryVerify(() => feed.visible);
            verify(!empty.visible);
            page.viewModel.requestRefresh();
            browseFixture.settle();
            browseFixture.answer("getMoodsAndGenres", 2);
            tryVerify(() => feed.visible);
            compare(cardsOf(feed, 1).itemAtIndex(2).rank, 0);
        }

        function test_categoryPage() {
            const page = createTemporaryObject(categoryPage, root, { viewModel: browseFixture.makeCategory() });
            browseFixture.settle();
            compare(page.title, "Chill");
            compare(findChild(page, "moodCategoryLoading").message, "Loading Chill...");
            browseFixture.answer("getMoodCategory", 3);
            const shelves = findChild(page, "moodCategory.scrollView");
            tryVerify(() => shelves.visible);
            const cards = cardsOf(shelves, 2);
            for (let i = 0; i < 3; ++i)
                verify(!cards.itemAtIndex(i).hasPlayAction);
            // No numbers on a category page.
            compare(cardsOf(shelves, 1).itemAtIndex(0).rank, 0);
            shelves.positionViewAtBeginning();
            grabImage(page).save(storedSettings.artefactPath("browse-category.png"));
            const again = cardsOf(shelves, 2);
            mouseClick(again.itemAtIndex(2));
            compare(browseFixture.pushedValue(), "category:FEmusic_moods_and_genres_category|sleep|Sleep");
            // A refresh empties the page and loads again.
            page.viewModel.requestRefresh();
            browseFixture.settle();
            verify(findChild(page, "moodCategoryLoading").visible);
        }

        // Pulling a loaded page down past the top asks for it again.
        function test_pullRefreshes_data() {
            return [
                { tag: "charts", page: chartsPage, make: "makeCharts", call: "getCharts", list: "chartsView.scrollView" },
                { tag: "category", page: categoryPage, make: "makeCategory", call: "getMoodCategory", list: "moodCategory.scrollView" },
                { tag: "history", page: historyPage, make: "makeHistory", call: "getHistory", list: "historyView.scrollView" },
                { tag: "podcasts", page: podcastsPage, make: "makePodcasts", call: "getPodcasts", list: "podcastsView.scrollView" },
            ];
        }

        function test_pullRefreshes(data) {
            const page = createTemporaryObject(data.page, root, { viewModel: browseFixture[data.make]() });
            browseFixture.settle();
            if (data.call === "getPodcasts")
                browseFixture.answerPodcasts();
            else
                browseFixture.answer(data.call, 2);
            const list = findChild(page, data.list);
            tryVerify(() => list.visible);
            const pull = findChild(page, "pullToRefresh");
            verify(pull.visible);
            compare(pull.controller, page.viewModel.pullToRefresh);
            waitForRendering(list);
            compare(browseFixture.count(data.call), 1);
            waitAtRest(list);
            mousePress(list, 300, 20);
            for (let y = 30; y <= 240; y += 10)
                mouseMove(list, 300, y);
            mouseRelease(list, 300, 240);
            tryVerify(() => { browseFixture.settle(); return browseFixture.count(data.call) === 2; });
        }

        function test_historyRowsPlayTheirSection() {
            const page = loaded(historyPage, browseFixture.makeHistory, "getHistory", 2);
            const list = findChild(page, "historyView.scrollView");
            tryVerify(() => list.visible);
            compare(findChild(page, "historyView.count").text, "5 songs listened today");
            grabImage(page).save(storedSettings.artefactPath("browse-history.png"));
            // Rows: title, five songs, title, five songs.
            compare(list.count, 12);
            list.positionViewAtIndex(9, ListView.Center);
            list.forceLayout();
            tryVerify(() => list.itemAtIndex(9) !== null);
            mouseClick(list.itemAtIndex(9).item, 200, 30);
            compare(browseFixture.calls, ["queue:v1-0,v1-1,v1-2,v1-3,v1-4@2"]);
        }
    
        function test_podcastCards() {
            const page = createTemporaryObject(podcastsPage, root, { viewModel: browseFixture.makePodcasts() });
            browseFixture.settle();
            compare(findChild(page, "podcastsLoading").message, "Loading podcasts...");
            browseFixture.answerPodcasts();
            const feed = findChild(page, "podcastsView.scrollView");
            tryVerify(() => feed.visible);
            feed.forceLayout();
            tryVerify(() => feed.itemAtIndex(1) !== null);
            const episodes = feed.itemAtIndex(1).shelf.list;
            episodes.forceLayout();
            tryVerify(() => episodes.itemAtIndex(2) !== null);
            // Hours only from an hour on; the service's text without seconds.
            compare(findChild(episodes.itemAtIndex(0), "podcastsView.durationText").text, "59:59");
            compare(findChild(episodes.itemAtIndex(1), "podcastsView.durationText").text, "1:00:00");
            compare(findChild(episodes.itemAtIndex(2), "podcastsView.durationText").text, "12 min");
            compare(episodes.itemAtIndex(0).subtitle, "Test Show • Mar 3");
            compare(episodes.itemAtIndex(1).subtitle, "Test Show");
            grabImage(page).save(storedSettings.artefactPath("podcasts.png"));
            // An episode plays alone, its artist the show as "podcast".
            mouseClick(episodes.itemAtIndex(0));
            compare(browseFixture.calls, ["play:ep0|podcast|Test Show|untyped"]);
            // A show opens its page on this stack.
            const shows = feed.itemAtIndex(0).shelf.list;
            shows.forceLayout();
            tryVerify(() => shows.itemAtIndex(0) !== null);
            mouseClick(shows.itemAtIndex(0));
            compare(browseFixture.pushedValue(), "show:MPSPPshow1|Test Show");
        }

        function showRows(page) {
            const rows = [];
            const list = findChild(page, "podcastShow.episodes");
            for (let i = 0; i < list.children.length; ++i) {
                const row = findChild(list.children[i], "podcastShow.episodeRow");
                if (row)
                    rows.push(row);
            }
            return rows;
        }

        function test_showPage_data() {
            return [
                { tag: "five", count: 5, token: "", rows: 5, showAll: false },
                { tag: "six", count: 6, token: "", rows: 5, showAll: true },
                { tag: "none with token", count: 0, token: "t1", rows: 0, showAll: true },
            ];
        }

        function test_showPage(data) {
            const page = createTemporaryObject(showPage, root, { viewModel: browseFixture.makeShow(false) });
            browseFixture.settle();
            verify(findChild(page, "podcastShow.loading").visible);
            compare(findChild(page, "podcastShow.libraryToggle").text, "Add to Library");
            browseFixture.answerShow(data.count, data.token);
            verify(!findChild(page, "podcastShow.loading").visible);
            tryCompare(page.viewModel.episodes, "count", data.rows);
            compare(showRows(page).length, data.rows);
            compare(findChild(page, "podcastShow.showAll").visible, data.showAll);
            compare(findChild(page, "podcastShow.playLatest").visible, data.count > 0);
            compare(findChild(page, "podcastShow.title").text, "Test Show");
            if (data.tag === "six") {
                grabImage(page).save(storedSettings.artefactPath("podcast-show.png"));
                // The third row plays every loaded episode from it.
                mouseClick(showRows(page)[2]);
                compare(browseFixture.calls, ["queue:ep0,ep1,ep2,ep3,ep4,ep5@2"]);
            }
            mouseClick(findChild(page, "podcastShow.showAll"));
            compare(browseFixture.pushed, data.showAll ? 1 : 0);
            if (data.showAll)
                compare(browseFixture.pushedValue(), "all:" + data.count + "|" + (data.token || "-"));
        }

        function test_showPageGuestAndFailure() {
            const page = createTemporaryObject(showPage, root, { viewModel: browseFixture.makeShow(true) });
            browseFixture.settle();
            verify(!findChild(page, "podcastShow.libraryToggle").visible);
            browseFixture.failShow(true);
            const error = findChild(page, "podcastShow.error");
            verify(error.visible);
            compare(error.title, "Server Error");
            verify(error.showsRetry);
            verify(!findChild(page, "podcastShow.playLatest").visible);
            error.retryAction();
            browseFixture.settle();
            compare(browseFixture.count("getPodcastShow"), 2);
            verify(findChild(page, "podcastShow.loading").visible);
            browseFixture.answerShow(2, "");
            verify(!error.visible);
            compare(showRows(page).length, 2);
        }

        function test_allEpisodes() {
            const page = createTemporaryObject(allEpisodesPage, root,
                                               { viewModel: browseFixture.makeAllEpisodes(20, "t1") });
            const list = findChild(page, "allEpisodes.list");
            list.forceLayout();
            tryVerify(() => list.itemAtIndex(1) !== null);
            // Hours only from an hour on.
            compare(findChild(list.itemAtIndex(0), "episodeRow.duration").text, "59:59");
            compare(findChild(list.itemAtIndex(1), "episodeRow.duration").text, "1:00:00");
            verify(findChild(list.itemAtIndex(1), "episodeRow.played").visible);
            verify(!findChild(list.itemAtIndex(1), "episodeRow.progress").visible);
            verify(findChild(list.itemAtIndex(2), "episodeRow.progress").visible);
            grabImage(page).save(storedSettings.artefactPath("all-episodes.png"));
            // Nothing loads until the row at the end is on screen.
            browseFixture.settle();
            compare(browseFixture.count("getPodcastEpisodesContinuation"), 0);
            list.positionViewAtEnd();
            browseFixture.settle();
            tryVerify(() => browseFixture.pending().indexOf("getPodcastEpisodesContinuation") >= 0);
            browseFixture.answerEpisodes(18, 4, "");
            compare(list.count, 22);
            verify(!findChild(page, "allEpisodes.loadingRow").visible);
            compare(browseFixture.count("getPodcastEpisodesContinuation"), 1);
            list.positionViewAtIndex(21, ListView.End);
            list.forceLayout();
            tryVerify(() => list.itemAtIndex(21) !== null);
            mouseClick(findChild(list.itemAtIndex(21), "allEpisodes.row"));
            const calls = browseFixture.calls;
            compare(calls.length, 1);
            verify(calls[0].endsWith(",ep21@21"));
        }
    }
}
