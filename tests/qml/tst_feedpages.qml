import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The Home and Explore pages on real view models over a scripted client:
// states, clicks through the shelves and cards, arrows and accessibility.
Item {
    id: root
    width: 900
    height: 700

    Component {
        id: homePage
        HomePage { width: 900; height: 700 }
    }
    Component {
        id: explorePage
        ExplorePage { width: 900; height: 700 }
    }

    AtRestTestCase {
        name: "FeedPages"
        when: windowShown

        function init() {
            feedFixture.reset();
        }

        function loadedHome(shelves) {
            const page = createTemporaryObject(homePage, root, { viewModel: feedFixture.makeHome() });
            feedFixture.settle();
            feedFixture.answerFeed("getHome", shelves);
            tryVerify(() => findChild(page, "homeView.scrollView").visible);
            return page;
        }

        function shelfOf(page, row) {
            const feed = findChild(page, "homeView.scrollView") ?? findChild(page, "exploreView.scrollView");
            feed.positionViewAtIndex(row, ListView.Beginning);
            feed.forceLayout();
            tryVerify(() => feed.itemAtIndex(row) !== null);
            return feed.itemAtIndex(row);
        }

        function playing() {
            return feedFixture.calls.filter(call => !call.startsWith("prefetch"));
        }

        function cardsOf(page, row) {
            const list = findChild(shelfOf(page, row), "shelfList");
            list.forceLayout();
            return list;
        }

        function test_oneLoadAndTheStates() {
            const page = createTemporaryObject(homePage, root, { viewModel: feedFixture.makeHome() });
            feedFixture.settle();
            compare(feedFixture.count("getHome"), 1);
            verify(findChild(page, "homeSkeleton").visible);
            feedFixture.failFeed("getHome", false);
            const error = findChild(page, "errorView");
            verify(error.visible);
            verify(!error.showsRetry);
            grabImage(page).save(storedSettings.artefactPath("feed-error.png"));
            // Shown again: an error page does not load by itself.
            page.viewModel.appeared();
            feedFixture.settle();
            compare(feedFixture.count("getHome"), 1);
            page.viewModel.requestRefresh();
            feedFixture.settle();
            feedFixture.failFeed("getHome", true);
            verify(error.showsRetry);
        }

        function test_songPlaysWithRadioAlbumOpensAPlaylist() {
            const page = loadedHome(3);
            const songs = cardsOf(page, 0);
            mouseClick(songs.itemAtIndex(0));
            feedFixture.settle();
            compare(playing(), ["intent", "radio:v0-0"]);
            // A double click runs the action once.
            waitAtRest(songs.itemAtIndex(1));
            mouseDoubleClickSequence(songs.itemAtIndex(1));
            feedFixture.settle();
            compare(playing(), ["intent", "radio:v0-0", "intent", "radio:v0-1"]);
            const mixed = cardsOf(page, 2);
            mouseClick(mixed.itemAtIndex(0));
            compare(feedFixture.pushed, 1);
            compare(feedFixture.pushedKind(), "playlist:MPREb_1|inline:album-artist:Band");
        }

        function test_chartRanksAndPrefetch() {
            const page = loadedHome(2);
            const chart = cardsOf(page, 1);
            compare(chart.itemAtIndex(0).rank, 1);
            compare(chart.itemAtIndex(2).rank, 3);
            grabImage(page).save(storedSettings.artefactPath("feed-chart.png"));
            // Shelves on screen warmed their first six images, two at a time.
            tryVerify(() => feedFixture.calls.some(call => call.startsWith("prefetch")));
            const prefetches = feedFixture.calls.filter(call => call.startsWith("prefetch"));
            compare(prefetches[0], "prefetch:6@160x160/2");
        }

        function test_playActionsByName() {
            const page = loadedHome(3);
            const mixed = cardsOf(page, 2);
            const playlist = mixed.itemAtIndex(1);
            const mood = mixed.itemAtIndex(2);
            const actions = feedFixture.accessibleActions(playlist);
            verify(actions.indexOf("Play Mix") >= 0, actions);
            verify(feedFixture.accessibleActions(mood).every(name => !name.startsWith("Play ")));
            feedFixture.doAccessibleAction(playlist, "Play Mix");
            compare(feedFixture.calls.filter(call => call.startsWith("playlist")), ["playlist:PL1"]);
            // The mood still opens as a playlist.
            mouseClick(mood);
            compare(feedFixture.pushed, 1);
        }

        function test_likePressReleasedOnTheCardDoesNothing() {
            const page = loadedHome(1);
            const card = cardsOf(page, 0).itemAtIndex(0);
            mouseMove(card, 40, 40);
            tryVerify(() => card.showsLikeButton);
            const like = findChild(card, "likeButton");
            verify(like.visible);
            compare(feedFixture.accessibleActions(card), ["Press", "Like"]);
            // A click on the thumb likes the song, and does not play it.
            mouseClick(like, 11, 11);
            feedFixture.settle();
            compare(playing(), ["like:v0-0"]);
            // Pressed on the thumb, released on the card body: nothing runs.
            waitAtRest(like);
            mousePress(like, 11, 11);
            mouseMove(card, 80, 100);
            mouseMove(card, 40, 100);
            mouseRelease(card, 40, 100);
            feedFixture.settle();
            compare(playing(), ["like:v0-0"]);
        }

        function test_arrowCornerReachesTheCard() {
            const page = loadedHome(1);
            const shelf = shelfOf(page, 0);
            const arrow = findChild(shelf, "rightArrow");
            tryVerify(() => arrow.shown);
            const list = findChild(shelf, "shelfList");
            const before = list.contentX;
            // Pressed in the circle, dragged out and released: no page.
            waitAtRest(arrow);
            mousePress(arrow, 19, 19);
            mouseMove(arrow, 60, 19);
            mouseRelease(arrow, 60, 19);
            wait(400);
            compare(list.contentX, before);
            // The square's corner, outside the circle, reaches the card.
            mouseClick(arrow, 2, 2);
            feedFixture.settle();
            compare(playing().filter(call => call.startsWith("radio")).length, 1);
            compare(list.contentX, before);
            mouseClick(arrow, 19, 19);
            tryVerify(() => list.contentX > before);
        }

        // Offline hides even a loaded feed; back online it returns as it was,
        // while Retry reloads through a refresh.
        function test_offlineHidesThenRestoresTheFeed() {
            const page = loadedHome(2);
            const feed = findChild(page, "homeView.scrollView");
            const offline = findChild(page, "offlineView");
            feedFixture.setConnected(false);
            verify(offline.visible);
            verify(!feed.visible);
            feedFixture.setConnected(true);
            verify(!offline.visible);
            verify(feed.visible);
            compare(feedFixture.count("getHome"), 1);
            feedFixture.setConnected(false);
            offline.retryAction();
            feedFixture.settle();
            compare(feedFixture.pending, ["getHome"]);
            compare(page.viewModel.sectionCount, 0);
        }

        function test_exploreShowsItsMessageAndLoadsOnce() {
            const page = createTemporaryObject(explorePage, root, { viewModel: feedFixture.makeExplore() });
            feedFixture.settle();
            const loading = findChild(page, "exploreLoading");
            verify(loading.visible);
            compare(loading.message, "Loading explore content...");
            compare(feedFixture.count("getExplore"), 1);
            feedFixture.answerFeed("getExplore", 2);
            tryVerify(() => findChild(page, "exploreView.scrollView").visible);
            page.viewModel.appeared();
            feedFixture.settle();
            compare(feedFixture.count("getExplore"), 1);
        }
    }
}
