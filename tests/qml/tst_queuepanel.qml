pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The queue side panel and popup over real controllers on fake players.
Item {
    id: root

    width: 440
    height: 620

    Component {
        id: sidePanelComponent
        QueueSidePanel {
            width: 400
            height: 600
        }
    }
    Component {
        id: popupComponent
        QueuePopup {
            width: 280
            height: 600
        }
    }

    AtRestTestCase {
        name: "QueuePanel"
        when: windowShown

        function init() {
            queueFixture.reset();
            queueFixture.useImages(true);
        }
        function cleanup() {
            queueFixture.useImages(false);
        }
        function cleanupTestCase() {
            queueFixture.reset();
        }

        function sidePanel(songs: int, current: int, playing: bool, suggested: bool): Item {
            const panel = createTemporaryObject(sidePanelComponent, root,
                                                { viewModel: queueFixture.makePanel(songs, current, playing, suggested, false) });
            verify(panel);
            return panel;
        }
        function list(panel: Item): Item {
            const view = findChild(panel, "queueView.scrollView");
            verify(view);
            return view;
        }
        function row(panel: Item, index: int): Item {
            tryVerify(() => list(panel).itemAtIndex(index) !== null);
            const item = list(panel).itemAtIndex(index);
            verify(item, "row " + index);
            return item;
        }
        function part(panel: Item, index: int, name: string): Item {
            const item = findChild(row(panel, index), name);
            verify(item, name + " of row " + index);
            return item;
        }

        function test_rowsShowCurrentSuggestedAndNumbered() {
            const panel = sidePanel(6, 1, true, true);
            tryCompare(list(panel), "count", 6);
            waitForRendering(panel);
            compare(part(panel, 0, "positionLabel").text, "1");
            verify(part(panel, 0, "positionLabel").visible);
            compare(part(panel, 3, "positionLabel").text, "4");
            // The current row: waveform, red semibold title; suggested rows: sparkles.
            verify(part(panel, 1, "waveform").visible);
            verify(!part(panel, 1, "positionLabel").visible);
            compare(part(panel, 1, "titleLabel").font.weight, Font.DemiBold);
            compare(part(panel, 1, "titleLabel").color, Theme.nowPlayingRed);
            verify(part(panel, 2, "suggestedIndicator").visible);
            verify(!part(panel, 2, "positionLabel").visible);
            verify(part(panel, 5, "suggestedIndicator").visible);
            compare(part(panel, 2, "titleLabel").font.weight, Font.Normal);
            tryVerify(() => findChild(part(panel, 1, "waveform"), "waveformTimer").running);
            // The badge keeps its place: the text column is as wide with and without it.
            compare(part(panel, 1, "explicitBadge").opacity, 1);
            compare(part(panel, 2, "explicitBadge").opacity, 0);
            compare(part(panel, 1, "titleLabel").width, part(panel, 2, "titleLabel").width);
            compare(part(panel, 0, "artistLabel").text, "Unknown Artist");
            compare(part(panel, 3, "artistLabel").text, "Artist 3");
            compare(part(panel, 3, "durationLabel").text, "3:08");
            compare(row(panel, 2).objectName, "queueView.row.2");
            compare(findChild(panel, "queueView.songCount").text, "6 songs");
            wait(200);
            panel.grabToImage(result => result.saveToFile("queue-playing-suggested.png"));
            wait(100);
        }

        // English names one song in the singular, in the header and in the
        // save alerts, and a switch to German and back changes them at once.
        function test_oneSongInTheLanguage() {
            const panel = sidePanel(1, -1, false, false);
            const header = findChild(panel, "queueView.songCount");
            const shown = [];
            for (const code of ["en", "de", "en"]) {
                storedSettings.setInAppLanguage(code);
                shown.push([header.text].concat(queueFixture.saveAlertTexts(panel.viewModel, "Mix")));
            }
            storedSettings.setInAppLanguage("");
            const english = ["1 song", "Create a private playlist with 1 song from your queue.",
                             "\"Mix\" was created with 1 song."];
            compare(shown, [english,
                            ["1 Song", "Eine private Playlist mit 1 Song aus deiner Warteschlange erstellen.",
                             "„Mix“ wurde mit 1 Song erstellt."],
                            english]);
            queueFixture.append(panel.viewModel, "v7");
            compare(header.text, "2 songs");
        }

        function test_likeOpacityAndClicks() {
            const panel = sidePanel(3, -1, false, false);
            tryCompare(list(panel), "count", 3);
            queueFixture.setLiked(panel.viewModel, "v1", true);
            compare(part(panel, 1, "likeArea").opacity, 1);
            compare(part(panel, 2, "likeArea").opacity, 0.55);
            // The control draws the store's state, not the row's first one.
            tryCompare(part(panel, 1, "likeIcon"), "name", "hand.thumbsup.fill");
            compare(part(panel, 2, "likeIcon").name, "hand.thumbsup");
            // A like event rebuilds no delegate.
            const before = row(panel, 2);
            queueFixture.setLiked(panel.viewModel, "v2", true);
            compare(part(panel, 2, "likeArea").opacity, 1);
            tryCompare(part(panel, 2, "likeIcon"), "name", "hand.thumbsup.fill");
            verify(row(panel, 2) === before);
            queueFixture.setLiked(panel.viewModel, "v1", false);
            compare(part(panel, 1, "likeArea").opacity, 0.55);
            tryCompare(part(panel, 1, "likeIcon"), "name", "hand.thumbsup");
            // The controls' fades and tints settle before the picture.
            wait(300);
            waitForRendering(panel);
            panel.grabToImage(result => result.saveToFile("queue-likes.png"));
            wait(100);
            // A press on the like area never plays the row; one on the title does.
            const reserved = queueFixture.reservations(panel.viewModel);
            const like = part(panel, 1, "likeArea");
            mouseClick(like, like.width / 2, like.height / 2);
            compare(queueFixture.reservations(panel.viewModel), reserved);
            const title = part(panel, 1, "titleLabel");
            mouseClick(title, 5, title.height / 2);
            compare(queueFixture.reservations(panel.viewModel), reserved + 1);
            queueFixture.setSignedIn(panel.viewModel, false);
            compare(part(panel, 1, "likeArea").opacity, 0);
            compare(part(panel, 2, "likeArea").opacity, 0);
        }

        // Whether the middle of row 0's thumbnail shows `expected`.
        function thumbnailShows(panel: Item, expected: string): bool {
            const thumb = part(panel, 0, "thumbnail");
            const at = thumb.mapToItem(panel, thumb.width / 2, thumb.height / 2);
            return Qt.colorEqual(grabImage(panel).pixel(at.x, at.y), expected);
        }

        // A thumbnail load still out when the row turns to another song
        // never lands there: neither when the entry's song changes in place
        // nor when a new queue hands row 0 to another entry.
        function test_heldThumbnailNeverLandsOnAnotherSong() {
            const panel = sidePanel(2, -1, false, false);
            queueFixture.setThumbnail("v0", "red", true);
            queueFixture.setThumbnail("b", "blue", true);
            tryCompare(list(panel), "count", 2);
            const cell = row(panel, 0);
            const artwork = findChild(part(panel, 0, "thumbnail"), "artwork");
            tryVerify(() => queueFixture.heldLoads() >= 1);

            queueFixture.replaceSong(panel.viewModel, 0, "b");
            compare(part(panel, 0, "titleLabel").text, "Song b");
            verify(row(panel, 0) === cell, "the same delegate shows the new song");
            queueFixture.releaseThumbnail("v0");
            wait(150);
            verify(!artwork.showsImage, "song v0's image landed on song b's row");
            queueFixture.releaseThumbnail("b");
            tryVerify(() => artwork.showsImage);
            tryVerify(() => thumbnailShows(panel, "blue"));

            queueFixture.setThumbnail("c", "yellow", true);
            queueFixture.setThumbnail("d", "lime", true);
            queueFixture.replaceQueue(panel.viewModel, ["c", "v1"]);
            tryCompare(part(panel, 0, "titleLabel"), "text", "Song c");
            tryVerify(() => queueFixture.heldLoads() >= 1);
            queueFixture.replaceQueue(panel.viewModel, ["d", "v1"]);
            tryCompare(part(panel, 0, "titleLabel"), "text", "Song d");
            queueFixture.releaseThumbnail("c");
            wait(150);
            const shown = findChild(part(panel, 0, "thumbnail"), "artwork");
            verify(!shown.showsImage, "song c's image landed on song d's row");
            queueFixture.releaseThumbnail("d");
            tryVerify(() => shown.showsImage);
            tryVerify(() => thumbnailShows(panel, "lime"));
        }

        function test_emptyStateAndDuplicates() {
            const panel = sidePanel(0, -1, false, false);
            const empty = findChild(panel, "queueView.emptyState");
            verify(empty && empty.visible);
            verify(!list(panel).visible);
            compare(findChild(panel, "queueView.songCount").text, "0 songs");
            const duplicates = findChild(panel, "queueView.removeDuplicatesButton");
            compare(duplicates.opacity, 0.45);
            verify(!duplicates.enabled);
            queueFixture.append(panel.viewModel, "v7");
            queueFixture.append(panel.viewModel, "v7");
            verify(!empty.visible);
            compare(duplicates.opacity, 1);
            verify(duplicates.enabled);
            mouseClick(duplicates);
            compare(queueFixture.order(panel.viewModel), ["v7"]);
            compare(duplicates.opacity, 0.45);
        }

        function test_swipeRemovesAt100AndSpringsBackAt99() {
            const panel = sidePanel(4, -1, false, false);
            tryCompare(list(panel), "count", 4);
            const view = list(panel);
            row(panel, 3);
            const y = 2 * 56 + 28;
            queueFixture.wheel(view, 200, y, 1, 0, 0);
            queueFixture.wheel(view, 200, y, 2, 50, 0);
            queueFixture.wheel(view, 200, y, 2, 49, 0);
            compare(panel.viewModel.swipeRow, 2);
            compare(panel.viewModel.swipeOffset, 99);
            compare(part(panel, 2, "rowContent").x, 99);
            verify(queueFixture.wheel(view, 200, y, 3, 0, 0));
            tryCompare(part(panel, 2, "rowContent"), "x", 0);
            wait(250);
            compare(queueFixture.order(panel.viewModel), ["v0", "v1", "v2", "v3"]);

            queueFixture.advance(panel.viewModel, 1000);
            queueFixture.wheel(view, 200, y, 1, 0, 0);
            queueFixture.wheel(view, 200, y, 2, 50, 0);
            queueFixture.wheel(view, 200, y, 2, 30, 0);
            // Mid-way, for the record.
            panel.grabToImage(result => result.saveToFile("queue-swipe-midway.png"));
            wait(100);
            queueFixture.wheel(view, 200, y, 2, 20, 0);
            verify(queueFixture.wheel(view, 200, y, 3, 0, 0));
            tryVerify(() => JSON.stringify(queueFixture.order(panel.viewModel)) === JSON.stringify(["v0", "v1", "v3"]), 2000);
        }

        function test_dragRow3AboveRow1() {
            const panel = sidePanel(5, -1, false, false);
            tryCompare(list(panel), "count", 5);
            const source = part(panel, 3, "rowContent");
            waitAtRest(source);
            mousePress(source, 200, 28);
            for (let step = 1; step <= 12; ++step)
                mouseMove(source, 200, 28 - step * 10);
            // The gap opens where the row would land.
            tryCompare(list(panel), "gapRow", 1);
            // The rows below make room and the thumbnails land before the picture.
            wait(400);
            panel.grabToImage(result => result.saveToFile("queue-drag-gap.png"));
            wait(100);
            mouseRelease(source, 200, 28 - 120);
            tryCompare(list(panel), "gapRow", -1);
            compare(queueFixture.order(panel.viewModel), ["v0", "v3", "v1", "v2", "v4"]);
        }

        function test_popup() {
            const popup = createTemporaryObject(popupComponent, root,
                                                { viewModel: queueFixture.makePanel(1, 0, false, false, true) });
            verify(popup);
            const clear = findChild(popup, "queueView.clearButton");
            verify(!clear.visible);
            queueFixture.append(popup.viewModel, "v9");
            verify(clear.visible);
            // The current row's menu has neither Play nor Remove; the others have both.
            const keys = menu => menu.visibleRows().map(r => menu.entry(r).key);
            const current = popup.viewModel.popupRowMenu(0);
            verify(!keys(current).includes("Play"));
            verify(!keys(current).includes("Remove from Queue"));
            verify(keys(current).includes("Start Radio"));
            current.dispose();
            const other = popup.viewModel.popupRowMenu(1);
            verify(keys(other).includes("Play"));
            verify(keys(other).includes("Remove from Queue"));
            other.dispose();
            waitForRendering(popup);
            popup.grabToImage(result => result.saveToFile("queue-popup.png"));
            wait(100);
            mouseClick(findChild(popup, "queueView.editButton"));
            compare(queueFixture.displayMode(popup.viewModel), "sidepanel");
        }
    }
}
