import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The video feed pages over the real page models in a store, whose requests
// the scripted client holds until a test answers them; the video sidebar.
Item {
    id: root

    width: 1000
    height: 700

    // The window's colour under the pages, as in the app.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: homePage
        YouTubeHomeView { width: root.width; height: root.height }
    }
    Component {
        id: explorePage
        YouTubeExploreView { width: root.width; height: root.height }
    }
    Component {
        id: historyPage
        YouTubeHistoryView { width: root.width; height: root.height }
    }
    Component {
        id: subscriptionsPage
        YouTubeSubscriptionsView { width: root.width; height: root.height }
    }
    Component {
        id: shortsPage
        YouTubeShortsView { width: root.width; height: root.height }
    }
    Component {
        id: sidebarView
        YouTubeSidebar { width: 220; height: root.height }
    }

    // Runs `answer` once it finds its request held (tryVerify evaluates
    // its function once more after success).
    function whenHeld(answer) {
        let done = false;
        testUtil.tryVerify(() => done || (done = answer()));
    }

    AtRestTestCase {
        id: testUtil
    }

    // Whether a spinner under `item` turns: Fusion's rotation runs while
    // the indicator runs or is visible.
    function turning(item) {
        if (!item)
            return false;
        if (String(item).includes("BusyIndicator") && (item.running || item.visible))
            return true;
        for (let i = 0; i < item.children.length; ++i) {
            if (turning(item.children[i]))
                return true;
        }
        return false;
    }

    // Answers every held call of that name with an empty feed.
    function answerAllEmpty(name) {
        while (videoFeedsFixture.answerFeed(name, [], ""))
            ;
    }

    AtRestTestCase {
        name: "VideoHomePage"
        when: windowShown

        property var store

        function init() {
            store = videoFeedsFixture.newStore();
            videoFeedsFixture.clearPrefetches();
        }

        // The continue-watching rail's history comes back empty.
        function answerHistory() {
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHistory", [], ""));
        }

        function makePage() {
            const page = createTemporaryObject(homePage, root, { viewModel: store.home });
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getHomeBundle"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            return page;
        }

        function test_loadingShowsTwelveInertSkeletons() {
            const page = makePage();
            const skeleton = findChild(page, "homeSkeleton");
            verify(skeleton.visible);
            verify(!skeleton.enabled);
            const cards = findChild(skeleton, "skeletonGrid").children;
            let count = 0;
            for (let i = 0; i < cards.length; ++i)
                count += cards[i].objectName === "skeletonCard" ? 1 : 0;
            compare(count, 12);
            compare(page.objectName, "youtubeContent.homeGrid");
            grabImage(root).save(storedSettings.artefactPath("video-home-loading.png"));
        }

        function test_emptyHomeSaysSo() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome([], [], 0));
            // The guest rails of an empty home come back empty too.
            tryVerify(() => videoFeedsFixture.pending().length > 0 || page.loaded);
            for (let round = 0; round < 5 && !page.loaded; ++round) {
                root.answerAllEmpty("getDestinationFeed");
                root.answerAllEmpty("getHomeTopicFeed");
                root.answerAllEmpty("getHistory");
                wait(20);
            }
            tryVerify(() => page.loaded);
            const empty = findChild(page, "homeEmpty");
            verify(empty.visible);
            compare(findChild(empty, "emptyTitle").text, "No recommendations yet");
            compare(findChild(empty, "emptyDescription").text, "Watch some videos to build your feed.");
            verify(!findChild(page, "errorView").showsRetry);
            verify(!findChild(page, "homeFeed").visible);
            grabImage(root).save(storedSettings.artefactPath("video-home-empty.png"));
        }

        function test_gridOnlyFeedPagesAtOnce() {
            videoFeedsFixture.setMoreHomeFeed(true);
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(3, "g"), [], 0));
            answerHistory();
            tryVerify(() => page.showsFeed);
            verify(!findChild(page, "forYouHeading"));
            // The paging row is in view below three cards: the next page is asked for at once.
            tryVerify(() => videoFeedsFixture.callCount("getHomeFeedContinuation") === 1, 5000, "getHomeFeedContinuation");
            tryVerify(() => findChild(page, "pagingRow") !== null);
        }

        // The paging row turns while its page loads in view; five pages of
        // repeats with more said to come leave it built with nothing under
        // way, and still.
        function test_pagingRowTurnsOnlyWhileAPageLoads() {
            videoFeedsFixture.setMoreHomeFeed(true);
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(3, "g"), [], 0));
            answerHistory();
            tryVerify(() => page.showsFeed);
            tryVerify(() => videoFeedsFixture.callCount("getHomeFeedContinuation") === 1, 5000, "getHomeFeedContinuation");
            tryVerify(() => root.turning(findChild(page, "pagingRow")));
            for (let attempt = 1; attempt <= 5; ++attempt) {
                root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeFeedContinuation",
                                                                 videoFeedsFixture.madeVideos(3, "g"), ""));
            }
            tryVerify(() => page.loadState === 2);
            compare(videoFeedsFixture.callCount("getHomeFeedContinuation"), 5);
            const row = findChild(page, "pagingRow");
            verify(row);
            verify(!root.turning(row));
        }

        // Built within the list's cache buffer but out of view (four rows of
        // cards fill the view), the row stays still while its page loads; in
        // view, it turns.
        function test_pagingRowStillOutOfViewWhileItsPageLoads() {
            videoFeedsFixture.setMoreHomeFeed(true);
            const page = makePage();
            const feed = findChild(page, "homeFeed");
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(4 * feed.columns, "g"), [], 0));
            answerHistory();
            tryVerify(() => page.showsFeed);
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getHomeFeedContinuation"]),
                      5000, "the end's page is asked for");
            const row = findChild(page, "pagingRow");
            verify(row);
            const cell = row.parent.parent;
            verify(cell.y >= feed.contentY + feed.height, "the row is out of view");
            verify(!root.turning(row));
            feed.contentY = cell.y + cell.height - feed.height;
            tryVerify(() => root.turning(row));
            compare(videoFeedsFixture.pending(), ["getHomeFeedContinuation"]);
        }

        function test_forYouHeadingOnlyUnderRails_data() {
            return [
                { tag: "rails and videos", shelves: true, heading: true },
                { tag: "videos only", shelves: false, heading: false },
            ];
        }

        function test_forYouHeadingOnlyUnderRails(data) {
            const page = makePage();
            const shelves = data.shelves ? [{ id: "news", title: "Breaking news", videos: videoFeedsFixture.madeVideos(4, "n") }] : [];
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(5, "g"), shelves, 0));
            tryVerify(() => page.showsFeed);
            waitForRendering(page);
            const heading = findChild(page, "forYouHeading");
            compare(heading !== null, data.heading);
            if (data.heading) {
                compare(heading.text, "For you");
                const rail = findChild(page, "youtubeRail");
                compare(rail.title, "Breaking news");
                // The rail's cards show their videos.
                tryVerify(() => findChild(rail, "videoCard.n0") !== null);
                compare(findChild(findChild(rail, "videoCard.n0"), "videoCard.title").text, "Video n0");
                verify(rail.mapToItem(page, 0, 0).y < heading.mapToItem(page, 0, 0).y);
                grabImage(root).save(storedSettings.artefactPath("video-home-rails.png"));
            }
        }

        function test_topicFooterLoadsByItselfInItsLoadingForm() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(2, "g"), [], 6));
            answerHistory();
            // The first two chips stream in as rails.
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeTopicFeed", videoFeedsFixture.madeVideos(3, "a"), ""));
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeTopicFeed", videoFeedsFixture.madeVideos(3, "b"), ""));
            tryVerify(() => page.showsFeed && page.model.sections.count === 2);
            // The footer in view loads the next batch by itself, in its loading form.
            tryVerify(() => findChild(page, "topicFooter") !== null);
            tryVerify(() => videoFeedsFixture.callCount("getHomeTopicFeed") > 2, 5000, "the footer's batch");
            const footer = findChild(page, "topicFooter");
            tryVerify(() => findChild(footer, "loadingRow").visible);
            grabImage(root).save(storedSettings.artefactPath("video-home-topic-footer.png"));
        }

        // The delegate row of the grid list that holds `item`.
        function rowOf(item) {
            let row = item;
            while (row && row.kind === undefined)
                row = row.parent;
            return row;
        }

        function test_railsFadeInCardsDoNot() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(5, "g"), [], 2));
            answerHistory();
            tryVerify(() => page.showsFeed);
            waitForRendering(page);
            compare(rowOf(findChild(page, "videoCard.g0")).opacity, 1);
            // A rail streamed in after the grid fades in from transparent.
            let faintest = 1;
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeTopicFeed", videoFeedsFixture.madeVideos(3, "a"), ""));
            tryVerify(() => {
                const rail = findChild(page, "youtubeRail");
                if (!rail)
                    return false;
                faintest = Math.min(faintest, rowOf(rail).opacity);
                return rowOf(rail).opacity === 1;
            }, 5000, "the rail fades in");
            verify(faintest < 1);
            compare(rowOf(findChild(page, "videoCard.g0")).opacity, 1);
        }

        // Partly watched videos for the continue-watching rail.
        function watched(count) {
            const made = videoFeedsFixture.madeVideos(count, "h");
            made.forEach(video => video.watchedPercent = 40);
            return made;
        }

        // The grid list's rows as built now, in list order.
        function builtRows(page) {
            const feed = findChild(page, "homeFeed");
            const rows = [];
            const children = feed.contentItem.children;
            for (let i = 0; i < children.length; ++i) {
                const row = children[i];
                if (row.kind !== undefined && row.visible && row.index >= 0)
                    rows.push(row);
            }
            rows.sort((a, b) => a.index - b.index);
            return rows;
        }

        // Every built row fully shown, each right below the one before (the
        // gap is the row's own), and the rails with these titles in order.
        function railsSettled(page, titles) {
            const rows = builtRows(page);
            const shown = [];
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].opacity !== 1)
                    return false;
                if (i > 0 && (rows[i].index !== rows[i - 1].index + 1 || Math.abs(rows[i].y - (rows[i - 1].y + rows[i - 1].height)) > 0.5))
                    return false;
                const rail = findChild(rows[i], "youtubeRail");
                if (rail)
                    shown.push(rail.title);
            }
            return JSON.stringify(shown) === JSON.stringify(titles);
        }

        // The rails' gaps as drawn: from each rail's bottom to the next one's top.
        function railGaps(page) {
            const rows = builtRows(page);
            const gaps = [];
            let previous = null;
            for (let i = 0; i < rows.length; ++i) {
                const rail = findChild(rows[i], "youtubeRail");
                if (!rail)
                    continue;
                const top = rail.mapToItem(page, 0, 0).y;
                if (previous)
                    gaps.push(Math.round(top - (previous.mapToItem(page, 0, 0).y + previous.height)));
                previous = rail;
            }
            return gaps;
        }

        function test_oneClickDuringARailsArrivalOpensOnePage() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(8, "g"), [], 0));
            tryVerify(() => page.showsFeed);
            const card = findChild(page, "videoCard.g0");
            waitForRendering(card);
            // Continue watching arrives: its rail fades in over the cards
            // while they glide down.
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHistory", watched(3), ""));
            tryVerify(() => findChild(page, "videoCard.h0") !== null);
            const arriving = findChild(page, "videoCard.h0");
            verify(rowOf(arriving).opacity < 1, "the rail is still arriving");
            const a = arriving.mapToItem(root, 0, 0);
            const b = card.mapToItem(root, 0, 0);
            const left = Math.max(a.x, b.x), top = Math.max(a.y, b.y);
            const right = Math.min(a.x + arriving.width, b.x + card.width), bottom = Math.min(a.y + arriving.height, b.y + card.height);
            verify(right > left && bottom > top, "the two cards overlap");
            mouseClick(root, (left + right) / 2, (top + bottom) / 2);
            compare(videoFeedsFixture.pathDepth(), 1);
        }

        function test_railsEndShownAndEvenlySpaced_data() {
            return [
                { tag: "continue watching last", order: ["a", "b", "history"] },
                { tag: "continue watching first", order: ["history", "a", "b"] },
                { tag: "continue watching between", order: ["a", "history", "b"] },
                { tag: "hidden while arriving", order: ["a", "history", "b"], leave: "hide" },
                { tag: "rebuilt while arriving", order: ["a", "history", "b"], leave: "rebuild" },
            ];
        }

        function test_railsEndShownAndEvenlySpaced(data) {
            let page = makePage();
            const shelves = [{ id: "news", title: "Breaking news", videos: videoFeedsFixture.madeVideos(4, "n") }];
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(8, "g"), shelves, 2));
            tryVerify(() => page.showsFeed);
            waitForRendering(page);
            // Each arrival lands while the one before still moves the rows.
            for (const next of data.order) {
                if (next === "history")
                    root.whenHeld(() => videoFeedsFixture.answerFeed("getHistory", watched(3), ""));
                else
                    root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeTopicFeed", videoFeedsFixture.madeVideos(3, next), ""));
                wait(60);
                if (next === "history" && data.leave === "hide") {
                    page.visible = false;
                    wait(60);
                    page.visible = true;
                } else if (next === "history" && data.leave === "rebuild") {
                    page.destroy();
                    page = createTemporaryObject(homePage, root, { viewModel: store.home });
                }
            }
            const titles = ["Continue Watching", "Breaking news", "Topic 0", "Topic 1"];
            tryVerify(() => railsSettled(page, titles), 5000, "rails " + JSON.stringify(builtRows(page).map(row => [row.index, row.y, row.height, row.opacity])));
            compare(railGaps(page), [32, 32, 32]);
        }

        function test_cardPushesItsWatchRoute() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(3, "g"), [], 0));
            tryVerify(() => page.showsFeed);
            const card = findChild(page, "videoCard.g1");
            verify(card);
            waitForRendering(card);
            mouseClick(card);
            compare(videoFeedsFixture.pathDepth(), 1);
        }

        function test_prefetchOnlyWhenTheFirstTwelveChange() {
            videoFeedsFixture.setMoreHomeFeed(true);
            const page = makePage();
            verify(videoFeedsFixture.answerHome(videoFeedsFixture.madeVideos(14, "g"), [], 0));
            answerHistory();
            tryVerify(() => videoFeedsFixture.prefetches().length === 1);
            const first = videoFeedsFixture.prefetches()[0];
            compare(first.urls.length, 12);
            compare(first.urls[0], "https://i.example.test/vi/g0/hq.jpg");
            compare(first.width, 320);
            compare(first.height, 180);
            compare(first.maxConcurrent, 4);
            // A page appended below leaves the batch alone.
            videoFeedsFixture.setMoreHomeFeed(false);
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHomeFeedContinuation", videoFeedsFixture.madeVideos(20, "g", 14), ""));
            tryCompare(page.model.videos, "count", 34);
            wait(50);
            compare(videoFeedsFixture.prefetches().length, 1);
        }

        function test_noPrefetchWithoutURLs() {
            const page = makePage();
            verify(videoFeedsFixture.answerHome([{ videoId: "a", title: "A" }, { videoId: "b", title: "B", thumbnailURL: "" }], [], 0));
            tryVerify(() => page.showsFeed);
            wait(50);
            compare(videoFeedsFixture.prefetches().length, 0);
        }

        function test_failedLoadRetries() {
            const page = makePage();
            verify(videoFeedsFixture.failCall("getHomeBundle", "The service refused"));
            const error = findChild(page, "errorView");
            tryVerify(() => error.visible);
            verify(error.showsRetry);
            error.retryAction();
            tryVerify(() => videoFeedsFixture.callCount("getHomeBundle") === 2, 5000, "getHomeBundle");
            verify(findChild(page, "homeSkeleton").visible);
        }
    }

    AtRestTestCase {
        name: "VideoExploreAndHistory"
        when: windowShown

        property var store

        function init() {
            store = videoFeedsFixture.newStore();
        }

        function test_exploreAsksForGamingThenThePickedDestination() {
            const page = createTemporaryObject(explorePage, root, { viewModel: store.explore });
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getDestinationFeed"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            compare(videoFeedsFixture.callArguments("getDestinationFeed"), ["FEgaming_destination"]);
            verify(findChild(page, "loadingView").visible);
            verify(videoFeedsFixture.answerFeed("getDestinationFeed", videoFeedsFixture.madeVideos(6, "e"), ""));
            tryVerify(() => findChild(page, "exploreGrid").visible);
            grabImage(root).save(storedSettings.artefactPath("video-explore.png"));
            mouseClick(findChild(page, "segment.news"));
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getDestinationFeed"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            compare(videoFeedsFixture.callArguments("getDestinationFeed"), ["FEnews_destination"]);
            // The same destination again sends nothing.
            mouseClick(findChild(page, "segment.news"));
            wait(20);
            compare(videoFeedsFixture.callCount("getDestinationFeed"), 2);
            verify(videoFeedsFixture.answerFeed("getDestinationFeed", [], ""));
            const empty = findChild(page, "exploreEmpty");
            tryVerify(() => empty.visible);
            compare(findChild(empty, "emptyTitle").text, "Nothing here right now");
        }

        function test_historyPagesWhileItsEndIsInView() {
            const page = createTemporaryObject(historyPage, root, { viewModel: store.history });
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getHistory"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            const watched = [{ videoId: "a", title: "A", watchedPercent: 35 }, { videoId: "b", title: "B", watchedPercent: 80 },
                             { videoId: "c", title: "C", watchedPercent: 100 }];
            verify(videoFeedsFixture.answerFeed("getHistory", watched, "next"));
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getPrivateFeedContinuation"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            compare(videoFeedsFixture.callArguments("getPrivateFeedContinuation"), ["next"]);
            // A page of repeats still moves the key: the next page is asked for.
            verify(videoFeedsFixture.answerFeed("getPrivateFeedContinuation", [{ videoId: "a", title: "A" }], "after"));
            tryVerify(() => videoFeedsFixture.callCount("getPrivateFeedContinuation") === 2, 5000, "getPrivateFeedContinuation");
            // A failed page keeps its token: the grid's end says so, still, and
            // asks again on "Try Again"; the page that comes ends the line.
            verify(videoFeedsFixture.failCall("getPrivateFeedContinuation", "The service refused"));
            tryVerify(() => findChild(page, "nextPageError") !== null && findChild(page, "nextPageError").visible);
            const row = findChild(page, "pagingRow");
            compare(findChild(row, "nextPageError.title").text, "Couldn't load more");
            compare(findChild(row, "nextPageError.message").text, "The service refused");
            verify(!root.turning(row));
            compare(page.model.videos.count, 3);
            grabImage(root).save(storedSettings.artefactPath("video-history-failed-page.png"));
            mouseClick(findChild(row, "nextPageError.retry"));
            tryVerify(() => videoFeedsFixture.callCount("getPrivateFeedContinuation") === 3, 5000, "getPrivateFeedContinuation");
            compare(videoFeedsFixture.callArguments("getPrivateFeedContinuation"), ["after"]);
            verify(videoFeedsFixture.answerFeed("getPrivateFeedContinuation", [{ videoId: "d", title: "D" }], ""));
            tryVerify(() => findChild(page, "pagingRow") === null);
            compare(page.model.videos.count, 4);
            grabImage(root).save(storedSettings.artefactPath("video-history.png"));
        }

        function test_emptyHistory() {
            const page = createTemporaryObject(historyPage, root, { viewModel: store.history });
            root.whenHeld(() => videoFeedsFixture.answerFeed("getHistory", [], ""));
            const empty = findChild(page, "historyEmpty");
            tryVerify(() => empty.visible);
            compare(findChild(empty, "emptyTitle").text, "No history");
            verify(!findChild(page, "pagingRow"));
        }

        function test_subscriptionsRailAboveTheGrid() {
            const page = createTemporaryObject(subscriptionsPage, root, { viewModel: store.subscriptions });
            root.whenHeld(() => videoFeedsFixture.answerFeed("getSubscriptionsFeed", [], ""));
            // "Loading..." until the channels answer too.
            verify(findChild(page, "loadingView").visible);
            verify(videoFeedsFixture.answerChannels([{ channelId: "UC1", name: "First" }, { channelId: "UC2", name: "Second" }]));
            tryVerify(() => page.loaded);
            tryVerify(() => findChild(page, "youtubeContent.subscriptionsRail") !== null);
            const rail = findChild(page, "youtubeContent.subscriptionsRail");
            const empty = findChild(page, "subscriptionsEmpty");
            verify(empty);
            compare(findChild(empty, "emptyTitle").text, "No subscription videos");
            // The rows glide to their places as the rail comes in.
            tryVerify(() => rail.mapToItem(page, 0, 0).y < empty.mapToItem(page, 0, 0).y);
            grabImage(root).save(storedSettings.artefactPath("video-subscriptions-empty.png"));
            // Fully shown, it takes clicks.
            tryVerify(() => rail.enabled);
            mouseClick(findChild(rail, "subscriptionsRail.channel"));
            compare(videoFeedsFixture.pathDepth(), 1);
        }
    }

    AtRestTestCase {
        name: "VideoShortsPage"
        when: windowShown

        property var store

        function init() {
            store = videoFeedsFixture.newStore();
        }

        function shorts(count) {
            const made = videoFeedsFixture.madeVideos(count, "s");
            made.forEach(video => video.isShort = true);
            return made;
        }

        function makePage(size) {
            const page = createTemporaryObject(shortsPage, root, { viewModel: store.shorts, content: videoFeedsFixture.shortsContent() });
            if (size) {
                page.width = size.width;
                page.height = size.height;
            }
            tryVerify(() => JSON.stringify(videoFeedsFixture.pending()) === JSON.stringify(["getShorts"]), 5000, "pending " + JSON.stringify(videoFeedsFixture.pending()));
            return page;
        }

        function test_emptyPlaysNothing() {
            const page = makePage();
            verify(videoFeedsFixture.answerShorts([]));
            const empty = findChild(page, "shortsEmpty");
            tryVerify(() => empty.visible);
            compare(findChild(empty, "emptyTitle").text, "No Shorts right now");
            wait(20);
            compare(videoFeedsFixture.plays(), []);
        }

        function test_firstLoadPlaysTheFirstShortOnce() {
            const page = makePage();
            verify(videoFeedsFixture.answerShorts(shorts(3)));
            tryVerify(() => JSON.stringify(videoFeedsFixture.plays()) === JSON.stringify(["s0"]), 5000, "plays " + JSON.stringify(videoFeedsFixture.plays()));
            wait(50);
            compare(videoFeedsFixture.plays(), ["s0"]);
            compare(videoFeedsFixture.playerLocation(), "inline");
            const first = findChild(page, "shortPage.s0");
            tryVerify(() => first.isActive);
            verify(findChild(first, "shortSurface").active);
        }

        // The item's rectangle in the page's coordinates.
        function frameIn(page, item) {
            const at = item.mapToItem(page, 0, 0);
            return { x: at.x, y: at.y, width: item.width, height: item.height };
        }

        function compareFrames(actual, expected, what) {
            for (const key of ["x", "y", "width", "height"])
                verify(Math.abs(actual[key] - expected[key]) <= 1, what + " " + key + ": " + JSON.stringify(actual) + " vs " + JSON.stringify(expected));
        }

        function test_playingShortFillsItsBox_data() {
            return [
                { tag: "wide page", width: 1000, height: 700 },
                { tag: "narrow page", width: 300, height: 700 },
            ];
        }

        function test_playingShortFillsItsBox(data) {
            const page = makePage({ width: data.width, height: data.height });
            verify(videoFeedsFixture.answerShorts(shorts(2)));
            tryVerify(() => findChild(page, "shortPage.s0")?.isActive ?? false);
            const shortPage = findChild(page, "shortPage.s0");
            const surface = findChild(shortPage, "shortSurface");
            verify(surface.item);
            // 9:16, as large as fits with 8 points above and below, centred.
            const height = Math.min(data.height - 16, data.width * 16 / 9);
            const box = { x: (data.width - height * 9 / 16) / 2, y: (data.height - height) / 2, width: height * 9 / 16, height: height };
            compareFrames(frameIn(page, findChild(shortPage, "shortBox")), box, "box");
            compareFrames(frameIn(page, surface.item), box, "surface");
            const corners = findChild(shortPage, "shortCorners");
            compareFrames(frameIn(page, corners), box, "corners");
            compare(corners.radius, 12);
            // The overlay along the box's bottom edge, its title 14 points in.
            const info = frameIn(page, findChild(shortPage, "shortInfo"));
            compareFrames({ x: info.x, y: info.y + info.height, width: info.width, height: 0 },
                          { x: box.x, y: box.y + box.height, width: box.width, height: 0 }, "overlay");
            compareFrames(frameIn(page, findChild(shortPage, "shortTitle")),
                          { x: box.x + 14, y: info.y + 10, width: box.width - 28, height: findChild(shortPage, "shortTitle").height }, "title");
        }

        function test_oneGestureMovesOnePage() {
            const page = makePage();
            verify(videoFeedsFixture.answerShorts(shorts(4)));
            tryVerify(() => JSON.stringify(videoFeedsFixture.plays()) === JSON.stringify(["s0"]), 5000, "plays " + JSON.stringify(videoFeedsFixture.plays()));
            const pager = findChild(page, "youtubeContent.shortsPager");
            for (let i = 0; i < 8; ++i)
                mouseWheel(pager, 100, 100, 0, -120);
            tryCompare(pager, "currentIndex", 1);
            tryVerify(() => JSON.stringify(videoFeedsFixture.plays()) === JSON.stringify(["s0", "s1"]), 5000, "plays " + JSON.stringify(videoFeedsFixture.plays()));
            wait(300);
            mouseWheel(pager, 100, 100, 0, 120);
            tryCompare(pager, "currentIndex", 0);
            tryVerify(() => JSON.stringify(videoFeedsFixture.plays()) === JSON.stringify(["s0", "s1", "s0"]), 5000, "plays " + JSON.stringify(videoFeedsFixture.plays()));
        }

        function test_leavingStopsOnlyAnInlineShort_data() {
            return [
                { tag: "inline short", change: "", stops: true },
                { tag: "floating short", change: "popOut", stops: false },
                { tag: "another video", change: "other", stops: false },
            ];
        }

        function test_leavingStopsOnlyAnInlineShort(data) {
            const page = makePage();
            verify(videoFeedsFixture.answerShorts(shorts(2)));
            tryVerify(() => JSON.stringify(videoFeedsFixture.plays()) === JSON.stringify(["s0"]), 5000, "plays " + JSON.stringify(videoFeedsFixture.plays()));
            if (data.change === "popOut")
                videoFeedsFixture.popOut();
            else if (data.change === "other")
                videoFeedsFixture.playOtherVideo();
            const playing = videoFeedsFixture.playerVideoId();
            page.visible = false;
            compare(videoFeedsFixture.playerVideoId(), data.stops ? "" : playing);
        }
    }

    AtRestTestCase {
        name: "VideoSidebar"
        when: windowShown

        function rows(view) {
            const ids = [];
            const list = findChild(view, "youtubeSidebar.list");
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, 0);
                ids.push(list.itemAtIndex(i).children[1].objectName);
            }
            return ids;
        }

        function test_rowsFollowTheSignInState_data() {
            const publicRows = ["youtubeSidebar.Search", "youtubeSidebar.Home", "youtubeSidebar.Explore", "youtubeSidebar.Shorts"];
            return [
                { tag: "signed in", state: "loggedIn", guest: false,
                  rows: ["youtubeSidebar.Search", "youtubeSidebar.Home", "youtubeSidebar.Subscriptions", "youtubeSidebar.Explore",
                         "youtubeSidebar.Shorts", "youtubeSidebar.Liked Videos", "youtubeSidebar.Watch Later",
                         "youtubeSidebar.Playlists", "youtubeSidebar.History"] },
                { tag: "guest", state: "loggedIn", guest: true, rows: publicRows },
                { tag: "signed out", state: "loggedOut", guest: false, rows: publicRows },
                { tag: "initializing", state: "initializing", guest: false, rows: publicRows },
                { tag: "signing in", state: "loggingIn", guest: false, rows: publicRows },
            ];
        }

        function test_rowsFollowTheSignInState(data) {
            const view = createTemporaryObject(sidebarView, root, { viewModel: videoFeedsFixture.sidebar(data.state, data.guest) });
            waitForRendering(view);
            compare(rows(view), data.rows);
            const collection = findChild(view, "youtubeSidebar.section.Collection");
            compare(collection !== null && collection.visible, data.rows.length === 9);
            grabImage(root).save(storedSettings.artefactPath("video-sidebar-" + data.tag.replace(" ", "-") + ".png"));
        }

        function test_reselectKeepsTheSelection() {
            const model = videoFeedsFixture.sidebar("loggedIn", false);
            const view = createTemporaryObject(sidebarView, root, { viewModel: model });
            waitForRendering(view);
            const home = findChild(view, "youtubeSidebar.Home");
            verify(!home.isSelected);
            mouseClick(home);
            compare(model.selection, "Home");
            verify(home.isSelected);
            mouseClick(home);
            compare(model.selection, "Home");
            compare(videoFeedsFixture.reselected(), ["Home"]);
            mouseClick(findChild(view, "youtubeSidebar.Liked Videos"));
            compare(model.selection, "Liked Videos");
            verify(!home.isSelected);
        }
    }
}
