import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The video search, channel, playlist and user-playlists pages over their
// real view models and the scripted video client (videoPagesFixture).
Rectangle {
    id: root

    width: 800
    height: 600
    // The window's background, so the grabs read as the app draws them.
    color: Theme.background

    Component {
        id: searchView
        YouTubeSearchView {
            width: root.width
            height: root.height
        }
    }
    Component {
        id: channelView
        YouTubeChannelView {
            width: root.width
            height: root.height
        }
    }
    Component {
        id: playlistView
        YouTubePlaylistDetailView {
            width: root.width
            height: root.height
        }
    }
    Component {
        id: playlistsView
        YouTubePlaylistsView {
            width: root.width
            height: root.height
        }
    }

    AtRestTestCase {
        id: test
        name: "VideoSearchPages"
        when: windowShown

        function init() {
            videoPagesFixture.reset();
        }

        function shown(page, name) {
            const item = findChild(page, name);
            return item !== null && item.visible;
        }

        function openSearch() {
            const model = videoPagesFixture.search();
            const page = createTemporaryObject(searchView, root, {viewModel: model});
            verify(page);
            return page;
        }

        function type(page, text) {
            const field = findChild(page, "youtubeContent.searchField");
            field.forceActiveFocus();
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i]);
            return field;
        }

        function submit(page, text) {
            type(page, text);
            keyClick(Qt.Key_Return);
        }

        function save(item, name) {
            const image = grabImage(root);
            image.save(storedSettings.artefactPath(name));
        }

        // MARK: - search page

        function test_identifiersAndIdleState() {
            const page = openSearch();
            verify(findChild(page, "youtubeContent.searchField"));
            verify(findChild(page, "youtubeContent.searchFilter"));
            verify(findChild(page, "youtubeContent.searchResults"));
            verify(shown(page, "youtubeSearch.idle"));
            verify(!shown(page, "youtubeContent.searchResults"));
            save(page, "vsearch-idle.png");
        }

        function test_sectionsUnderEachFilter_data() {
            // Each answer lists its kinds in another order than the page.
            return [
                {tag: "all", filter: 0, answer: {playlists: ["P one"], videos: ["V one"], channels: ["C one"]},
                 headers: ["Channels", "Videos", "Playlists"], rows: 6},
                {tag: "videos", filter: 1, answer: {videos: ["V one", "V two"]}, headers: [], rows: 2},
                {tag: "channels", filter: 2, answer: {channels: ["C one"]}, headers: ["Channels"], rows: 2},
                {tag: "playlists", filter: 3, answer: {playlists: ["P one"]}, headers: [], rows: 1},
            ];
        }
        function test_sectionsUnderEachFilter(data) {
            const page = openSearch();
            type(page, "cats");
            // A filter change searches at once; All is already selected.
            if (data.filter === 0)
                keyClick(Qt.Key_Return);
            else
                mouseClick(findChild(page, "searchFilter.segment." + data.filter));
            tryCompare(page.viewModel, "loadingState", PageLoadState.Loading);
            tryVerify(() => videoPagesFixture.pendingCount("search") === 1);
            compare(videoPagesFixture.lastArgs("search"), ["cats", data.tag]);
            verify(videoPagesFixture.answerSearch(data.answer));
            tryVerify(() => shown(page, "youtubeContent.searchResults"));
            const list = findChild(page, "youtubeContent.searchResults");
            waitForRendering(list);
            compare(list.count, data.rows);
            let lastY = -1;
            for (const title of ["Channels", "Videos", "Playlists"]) {
                const header = findChild(list, "youtubeSearch.header." + title);
                compare(header !== null, data.headers.indexOf(title) >= 0, title);
                if (header) {
                    verify(header.y > lastY, title + " comes after the one before");
                    lastY = header.y;
                }
            }
            if (data.filter === 0) {
                // Channel, video, playlist rows in that order.
                verify(list.itemAtIndex(1).title === "C one");
                verify(list.itemAtIndex(3).title === "V one");
                verify(list.itemAtIndex(5).title === "P one");
                save(page, "vsearch-all.png");
            }
        }

        function test_loadingReplacesHeldResults() {
            const page = openSearch();
            submit(page, "cats");
            verify(videoPagesFixture.answerSearch({videos: ["V one"]}));
            tryVerify(() => shown(page, "youtubeContent.searchResults"));
            keyClick(Qt.Key_Return);
            tryVerify(() => shown(page, "youtubeSearch.loading"));
            verify(!shown(page, "youtubeContent.searchResults"));
            save(page, "vsearch-loading.png");
        }

        function test_emptyResultsNameTheTypedText() {
            const page = openSearch();
            submit(page, " cats ");
            verify(videoPagesFixture.answerSearch({}));
            tryVerify(() => shown(page, "youtubeSearch.noResults"));
            const empty = findChild(page, "youtubeSearch.noResults");
            compare(findChild(empty, "unavailableTitle").text, "No Results for “ cats ”");
            compare(findChild(empty, "unavailableDescription").text, "Check the spelling or try a new search.");
            save(page, "vsearch-empty.png");
        }

        function test_retryRunsTheSameSearch() {
            const page = openSearch();
            type(page, "cats");
            page.viewModel.selectedFilter = 2;
            tryVerify(() => videoPagesFixture.pendingCount("search") === 1);
            verify(videoPagesFixture.fail("search", "The service refused"));
            tryVerify(() => shown(page, "youtubeSearch.error"));
            save(page, "vsearch-error.png");
            const retry = findChild(findChild(page, "youtubeSearch.error"), "retryButton");
            verify(retry && retry.visible);
            mouseClick(retry);
            tryVerify(() => videoPagesFixture.callCount("search") === 2);
            compare(videoPagesFixture.lastArgs("search"), ["cats", "channels"]);
            tryVerify(() => shown(page, "youtubeSearch.loading"));
        }

        function test_clearButtonForSpacesOnly() {
            const page = openSearch();
            const clear = findChild(page, "youtubeContent.searchClear");
            verify(!clear.visible);
            type(page, "   ");
            verify(clear.visible);
            mouseClick(clear);
            compare(page.viewModel.query, "");
            verify(!clear.visible);
            verify(shown(page, "youtubeSearch.idle"));
        }

        function test_blankReturnSendsNothing() {
            const page = openSearch();
            submit(page, "  ");
            wait(50);
            compare(videoPagesFixture.callCount("search"), 0);
            verify(shown(page, "youtubeSearch.idle"));
        }

        function test_pagingRowAsksOncePerToken() {
            const page = openSearch();
            submit(page, "cats");
            verify(videoPagesFixture.answerSearch({videos: ["V one"], continuation: "t1"}));
            tryVerify(() => findChild(page, "youtubeSearch.pagingRow") !== null);
            tryVerify(() => videoPagesFixture.pendingCount("getSearchContinuation") === 1);
            wait(100);
            compare(videoPagesFixture.callCount("getSearchContinuation"), 1);
            compare(videoPagesFixture.lastArgs("getSearchContinuation"), ["t1"]);
            verify(videoPagesFixture.answerContinuation({videos: ["V two"], continuation: "t2"}));
            tryVerify(() => videoPagesFixture.callCount("getSearchContinuation") === 2);
            compare(videoPagesFixture.lastArgs("getSearchContinuation"), ["t2"]);
            wait(100);
            compare(videoPagesFixture.callCount("getSearchContinuation"), 2);
        }

        function test_rowClickPushesItsRoute() {
            const page = openSearch();
            submit(page, "cats");
            verify(videoPagesFixture.answerSearch({channels: ["C one"]}));
            tryVerify(() => shown(page, "youtubeContent.searchResults"));
            const list = findChild(page, "youtubeContent.searchResults");
            waitForRendering(list);
            mouseClick(list.itemAtIndex(1));
            compare(videoPagesFixture.pushedCount(), 1);
        }

        function test_markupInATitleIsShownAsText() {
            const page = openSearch();
            submit(page, "cats");
            const markup = "<img src=" + videoPagesFixture.serverBase + "/x>";
            verify(videoPagesFixture.answerSearch({videos: [markup]}));
            tryVerify(() => shown(page, "youtubeContent.searchResults"));
            const list = findChild(page, "youtubeContent.searchResults");
            waitForRendering(list);
            const row = list.itemAtIndex(list.count - 1);
            let found = false;
            for (const label of findChildrenByType(row))
                found = found || label.text === markup;
            verify(found, "the title's markup is shown literally");
            wait(200);
            compare(videoPagesFixture.serverRequests(), 0);
        }

        function findChildrenByType(item) {
            let labels = [];
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (child.text !== undefined && child.textFormat !== undefined)
                    labels.push(child);
                labels = labels.concat(findChildrenByType(child));
            }
            return labels;
        }

        // MARK: - channel and playlist pages

        function test_channelHeaderLine_data() {
            return [
                {tag: "handle alone", reply: {handle: "@cats"}, shown: true, line: "@cats"},
                {tag: "both", reply: {handle: "@cats", subscribers: "10K subscribers"}, shown: true,
                 line: "@cats · 10K subscribers"},
                {tag: "neither", reply: {}, shown: false, line: ""},
                {tag: "an empty string counts", reply: {handle: ""}, shown: true, line: ""},
            ];
        }
        function test_channelHeaderLine(data) {
            const model = videoPagesFixture.channel("UC1");
            const page = createTemporaryObject(channelView, root, {viewModel: model});
            tryVerify(() => videoPagesFixture.pendingCount("getChannel") === 1);
            const reply = Object.assign({name: "Cats", videos: ["One"]}, data.reply);
            verify(videoPagesFixture.answerChannel(reply));
            tryVerify(() => shown(page, "youtubeChannel.grid"));
            const grid = findChild(page, "youtubeChannel.grid");
            waitForRendering(grid);
            const line = findChild(grid, "youtubeChannel.metadata");
            compare(line.visible, data.shown);
            compare(line.text, data.line);
            compare(findChild(grid, "youtubeChannel.name").text, "Cats");
            compare(page.navigationTitle, "Cats");
        }

        function test_noVideos_data() {
            return [
                {tag: "channel", component: channelView, symbol: "play.rectangle", prefix: "youtubeChannel"},
                {tag: "playlist", component: playlistView, symbol: "list.and.film", prefix: "youtubePlaylist"},
            ];
        }
        function test_noVideos(data) {
            const model = data.tag === "channel" ? videoPagesFixture.channel("UC1") : videoPagesFixture.playlist("PL1");
            const page = createTemporaryObject(data.component, root, {viewModel: model});
            tryVerify(() => videoPagesFixture.pendingCount(data.tag === "channel" ? "getChannel" : "getPlaylist") === 1);
            if (data.tag === "channel")
                verify(videoPagesFixture.answerChannel({name: "Cats", videos: []}));
            else
                verify(videoPagesFixture.answerPlaylist({title: "Cats", videos: []}));
            tryVerify(() => shown(page, data.prefix + ".grid"));
            const grid = findChild(page, data.prefix + ".grid");
            waitForRendering(grid);
            const empty = findChild(grid, data.prefix + ".empty");
            verify(empty && empty.visible);
            compare(empty.symbol, data.symbol);
            compare(findChild(empty, "unavailableTitle").text, "No videos");
        }

        function test_playlistTitleOnTwoLines() {
            const model = videoPagesFixture.playlist("PL1");
            const page = createTemporaryObject(playlistView, root, {viewModel: model});
            tryVerify(() => videoPagesFixture.pendingCount("getPlaylist") === 1);
            const longTitle = "A very long playlist title that goes on and on ".repeat(12);
            verify(videoPagesFixture.answerPlaylist({title: longTitle, owner: "Owner", videos: ["One", "Two"]}));
            tryVerify(() => shown(page, "youtubePlaylist.grid"));
            const title = findChild(page, "youtubePlaylist.title");
            compare(title.lineCount, 2);
            verify(title.truncated);
            compare(findChild(page, "youtubePlaylist.subtitle").text, "Owner");
        }

        function test_gridColumnsByPageWidth_data() {
            return [
                {tag: "483", width: 483, columns: 1},
                {tag: "484", width: 484, columns: 2},
                {tag: "710", width: 710, columns: 3},
            ];
        }
        function test_gridColumnsByPageWidth(data) {
            const model = videoPagesFixture.playlist("PL1");
            const page = createTemporaryObject(playlistView, root, {viewModel: model});
            page.width = data.width;
            tryVerify(() => videoPagesFixture.pendingCount("getPlaylist") === 1);
            verify(videoPagesFixture.answerPlaylist({title: "Cats", videos: ["1", "2", "3", "4", "5"]}));
            const grid = findChild(page, "youtubePlaylist.grid");
            tryVerify(() => grid.visible);
            compare(grid.columns, data.columns);
            // The header's row, then the cards' rows.
            compare(grid.count, 1 + Math.ceil(5 / data.columns));
        }

        // The grid's paging row leaving and made anew while its further page
        // loads (scrolled away past the rows the grid keeps, then back): the
        // page goes on, asked once, and the next token is asked once.
        function test_rebuiltGridAsksItsPageOnce() {
            const model = videoPagesFixture.playlist("PL1");
            const page = createTemporaryObject(playlistView, root, {viewModel: model});
            page.width = 710;
            tryVerify(() => videoPagesFixture.pendingCount("getPlaylist") === 1);
            const titles = [];
            for (let i = 0; i < 60; ++i)
                titles.push("Video " + i);
            verify(videoPagesFixture.answerPlaylist({title: "Cats", videos: titles, continuation: "p2"}));
            const grid = findChild(page, "youtubePlaylist.grid");
            tryVerify(() => grid.visible && grid.count > 10);
            // Scrolled to the end (the rows' heights settle as they are made).
            const atEnd = () => {
                grid.positionViewAtEnd();
                return findChild(grid, "pagingRow") !== null;
            };
            const atBeginning = () => {
                grid.positionViewAtBeginning();
                return findChild(grid, "pagingRow") === null;
            };
            for (let turn = 0; turn < 3; ++turn) {
                tryVerify(atEnd);
                tryVerify(() => videoPagesFixture.pendingCount("getPlaylistContinuation") === 1);
                tryVerify(atBeginning);
            }
            tryVerify(atEnd);
            wait(100);
            compare(videoPagesFixture.callCount("getPlaylistContinuation"), 1);
            verify(videoPagesFixture.answerPlaylistContinuation({videos: ["More"], continuation: "p3"}));
            tryVerify(() => grid.videos.count === 61);
            tryVerify(atEnd);
            tryVerify(() => videoPagesFixture.callCount("getPlaylistContinuation") === 2);
            compare(videoPagesFixture.lastArgs("getPlaylistContinuation"), ["p3"]);
            wait(100);
            compare(videoPagesFixture.callCount("getPlaylistContinuation"), 2);
        }

        // The cards follow the header (the empty state, loaded before the
        // answer, leaves no room behind), and a short row starts at the
        // grid's leading column.
        function test_cardsFollowTheHeader() {
            const model = videoPagesFixture.playlist("PL1");
            const page = createTemporaryObject(playlistView, root, {viewModel: model});
            page.width = 710;
            tryVerify(() => videoPagesFixture.pendingCount("getPlaylist") === 1);
            verify(videoPagesFixture.answerPlaylist({title: "Cats", owner: "Owner", videos: ["One"]}));
            const grid = findChild(page, "youtubePlaylist.grid");
            tryVerify(() => grid.visible && grid.itemAtIndex(1) !== null);
            waitForRendering(grid);
            const subtitle = findChild(grid, "youtubePlaylist.subtitle");
            const card = findChild(grid.itemAtIndex(1), "videoCard." + model.videos.get(0).videoId);
            verify(card);
            const subtitleBottom = subtitle.mapToItem(grid, 0, subtitle.height).y;
            const cardTop = card.mapToItem(grid, 0, 0).y;
            verify(cardTop - subtitleBottom <= 16 + 1, "gap " + (cardTop - subtitleBottom));
            verify(card.mapToItem(grid, 0, 0).x < grid.width / 3, "the card sits in the first column");
        }

        // MARK: - user playlists page

        function test_noPlaylistsOutsideTheScrollView() {
            const model = videoPagesFixture.playlists();
            const page = createTemporaryObject(playlistsView, root, {viewModel: model});
            verify(shown(page, "youtubePlaylists.loading"));
            tryVerify(() => videoPagesFixture.pendingCount("getUserPlaylists") === 1);
            verify(videoPagesFixture.answerPlaylists([]));
            tryVerify(() => shown(page, "youtubePlaylists.empty"));
            const empty = findChild(page, "youtubePlaylists.empty");
            verify(!shown(page, "youtubePlaylists.grid"));
            compare(empty.parent, page);
            compare(findChild(empty, "unavailableTitle").text, "No playlists");
            compare(findChild(empty, "unavailableDescription").text, "Playlists you create or save appear here.");
        }

        function test_playlistCardOpensItsPage() {
            const model = videoPagesFixture.playlists();
            const page = createTemporaryObject(playlistsView, root, {viewModel: model});
            tryVerify(() => videoPagesFixture.pendingCount("getUserPlaylists") === 1);
            verify(videoPagesFixture.answerPlaylists(["Mix", "Later"]));
            tryVerify(() => shown(page, "youtubePlaylists.grid"));
            const card = findChild(page, "youtubeGridCard.PL1");
            verify(card);
            waitForRendering(card);
            mouseClick(card);
            compare(videoPagesFixture.pushedCount(), 1);
        }
    }
}
