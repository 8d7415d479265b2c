import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The playlist page over the real client on a loopback server serving the
// recorded album and playlist, and its refine sheet on the scripted model.
// Not a bound-components file: the page's list makes its rows here.
Item {
    id: window

    width: 960
    height: 720

    Component {
        id: pageComponent

        PlaylistDetailPage {
            anchors.fill: parent
        }
    }

    AtRestTestCase {
        name: "PlaylistPage"
        when: windowShown

        function init() {
            if (!playlistFixture.hasRecordings())
                skip("the recorded responses are not installed");
            playlistFixture.setNextPageStatus(0);
        }

        function openPage(which, delayMs) {
            const model = playlistFixture.open(which, delayMs ?? 0);
            verify(model);
            const page = createTemporaryObject(pageComponent, window, { viewModel: model });
            verify(page);
            return page;
        }

        function loadedPage(which, delayMs) {
            const page = openPage(which, delayMs);
            tryCompare(page.viewModel, "loadingState", PageLoadState.Loaded, 20000);
            return page;
        }

        function visibleChild(parent, name) {
            const item = findChild(parent, name);
            verify(item, name);
            return item;
        }

        function test_recordedAlbum() {
            const page = loadedPage("album");
            compare(page.viewModel.isAlbum, true);
            compare(visibleChild(page, "playlistDetail.title").text, "Revival");
            compare(visibleChild(page, "playlistDetail.kind").text, "ALBUM");
            compare(visibleChild(page, "playlistDetail.metadata").text, "19 songs \u2022 1 hour, 17 minutes");
            const list = visibleChild(page, "playlistDetail.list");
            compare(list.count, 19);
            // Numbered rows, no thumbnails.
            const first = visibleChild(page, "playlistTrackRow.0");
            compare(findChild(first, "trackNumber").text, "1");
            compare(findChild(first, "trackThumbnail").visible, false);
            compare(findChild(first, "trackTitle").text, "Walk On Water (feat. Beyonc\u00e9)");
            // No Refine on an album, whatever the model.
            compare(findChild(page, "playlistDetail.action.refine"), null);
            wait(200);
            grabImage(page).save(storedSettings.artefactPath("playlist-album.png"));
        }

        // Titles in Japanese, Korean and Chinese with an emoji: every
        // character has a font among the row font's fallbacks (no boxes).
        function test_cjkTitlesDrawEveryGlyph() {
            const page = loadedPage("cjkAlbum");
            const title = findChild(visibleChild(page, "playlistTrackRow.0"), "trackTitle");
            verify(title);
            compare(title.text, playlistFixture.cjkRowTitle());
            compare(playlistFixture.missingGlyphs(title), []);
            for (const index of [1, 2]) {
                const other = findChild(visibleChild(page, "playlistTrackRow." + index), "trackTitle");
                compare(playlistFixture.missingGlyphs(other), [], other.text);
            }
            wait(200);
            grabImage(page).save(storedSettings.artefactPath("playlist-cjk-titles.png"));
        }

        function test_narrowHeaderShowsIcons() {
            const page = loadedPage("playlist");
            page.anchors.fill = undefined;
            page.width = 520;
            page.height = 640;
            const titled = visibleChild(page, "playlistDetail.titledActions");
            const icons = visibleChild(page, "playlistDetail.iconActions");
            tryCompare(icons, "visible", true);
            compare(titled.visible, false);
            // Each icon keeps its title as its accessible name.
            const refine = findChild(icons, "playlistDetail.action.refine");
            verify(refine);
            compare(refine.Accessible.name, "Refine");
            wait(200);
            grabImage(page).save(storedSettings.artefactPath("playlist-narrow-header.png"));
            page.width = 960;
            tryCompare(titled, "visible", true);
        }

        function test_failedLoadShowsErrorWithoutPlayerBar() {
            const page = openPage("failing");
            tryCompare(page.viewModel, "showsError", true, 20000);
            verify(visibleChild(page, "playlistDetail.error").visible);
            compare(visibleChild(page, "playlistDetail.list").visible, false);
            const bar = visibleChild(page, "playlistDetail.playerBarSlot");
            compare(bar.height, 0);
            compare(page.viewModel.showsPlayerBar, false);
            wait(200);
            grabImage(page).save(storedSettings.artefactPath("playlist-error.png"));
        }

        function test_endOfThePlaylistLoadsTheNextPageOnce() {
            const page = loadedPage("playlist", 2500);
            const list = visibleChild(page, "playlistDetail.list");
            compare(list.count, 100);
            compare(playlistFixture.continuationRequests(), 0);
            list.positionViewAtEnd();
            tryCompare(page.viewModel, "isLoadingMore", true, 5000);
            const spinner = visibleChild(page, "playlistDetail.loadingMore");
            verify(spinner.visible);
            list.positionViewAtEnd();
            wait(300);
            grabImage(page).save(storedSettings.artefactPath("playlist-loading-more.png"));
            tryCompare(list, "count", 102, 20000);
            compare(playlistFixture.continuationRequests(), 1);
            compare(page.viewModel.isLoadingMore, false);
        }

        // A further page that fails (404): the list's end says so, without
        // "Try Again" (a refused request comes back the same); the end made
        // anew asks nothing, and the page opened anew asks for the page
        // again, whose rows end the line.
        function test_failedNextPageSaysSoAndRetries() {
            playlistFixture.setNextPageStatus(404);
            const page = loadedPage("playlist");
            const list = visibleChild(page, "playlistDetail.list");
            compare(list.count, 100);
            list.positionViewAtEnd();
            const failure = page.viewModel.nextPageFailure;
            tryCompare(failure, "failed", true, 20000);
            tryCompare(page.viewModel, "isLoadingMore", false, 20000);
            const line = visibleChild(page, "nextPageError");
            list.positionViewAtEnd();
            tryVerify(() => line.visible, 5000);
            compare(findChild(line, "nextPageError.title").text, "Couldn't load more");
            verify(findChild(line, "nextPageError.message").text.length > 0);
            verify(!findChild(line, "nextPageError.retry").visible);
            compare(list.count, 100);
            wait(200);
            grabImage(page).save(storedSettings.artefactPath("playlist-next-page-failed.png"));
            const asked = playlistFixture.continuationRequests();
            playlistFixture.setNextPageStatus(0);
            list.positionViewAtBeginning();
            wait(100);
            list.positionViewAtEnd();
            // The end's rows are made again, and ask nothing.
            tryVerify(() => line.visible, 5000);
            compare(playlistFixture.continuationRequests(), asked);
            verify(failure.failed);

            // Opening the page counts its requests from none.
            const again = loadedPage("playlist");
            const rows = visibleChild(again, "playlistDetail.list");
            rows.positionViewAtEnd();
            tryVerify(() => playlistFixture.continuationRequests() === 1, 20000);
            tryCompare(rows, "count", 102, 20000);
            verify(!again.viewModel.nextPageFailure.failed);
            verify(!visibleChild(again, "nextPageError").visible);
        }

        // A list whose further pages bring a row or a few each, a new cursor
        // each, to a true end at the tenth: the rows in view are made as the
        // list resets or grows (before it knows it has more, or while it is
        // still busy), and the list still pages to its end, each page once.
        function test_everyPageToTheEnd_data() {
            return [
                { tag: "first page all in view, one new row a page", first: 3, rows: 1 },
                { tag: "first page all in view, a few new rows a page", first: 3, rows: 4 },
                { tag: "first page past the view, one new row a page", first: 20, rows: 1 },
            ];
        }
        function test_everyPageToTheEnd(data) {
            playlistFixture.setGrowing(data.first, data.rows);
            const page = loadedPage("growing");
            const list = visibleChild(page, "playlistDetail.list");
            const pages = playlistFixture.growingPages();
            const last = data.first + pages * data.rows;
            // Wheeled to its end as each page comes, as a user follows it,
            // until it stands at its end twice in a row with nothing loading,
            // each time read once the list is laid out: a page's rows are
            // made, and ask for the next page, in the list's next layout.
            for (let turn = 0, quiet = 0; turn < 400 && quiet < 2; ++turn) {
                waitAtRest(list);
                if (list.atYEnd && !page.viewModel.isLoadingMore) {
                    ++quiet;
                    wait(120);
                    continue;
                }
                quiet = 0;
                mouseWheel(list, list.width / 2, list.height / 2, 0, -360);
                wait(25);
            }
            compare(list.count, last, "the list pages to its end");
            verify(!page.viewModel.isLoadingMore);
            const asked = playlistFixture.continuationsAsked();
            const expected = [];
            for (let n = 1; n <= pages; ++n)
                expected.push("grow-" + n);
            compare(asked, expected);
        }

        // The sheet's four views and its error, each grabbed.
        function test_refineSheet() {
            const page = loadedPage("playlist");
            const refineButton = visibleChild(page, "playlistDetail.action.refine");
            tryVerify(() => refineButton.visible && refineButton.width > 0);
            waitForRendering(page);
            mouseClick(refineButton);
            const sheetModel = page.viewModel.refineSheet;
            tryCompare(sheetModel, "isPresented", true);
            const sheet = visibleChild(page, "refineSheet");
            tryCompare(sheet, "visible", true);
            const field = visibleChild(sheet, "refineSheet.field");
            const refine = visibleChild(sheet, "refineSheet.refine");
            tryCompare(field, "activeFocus", true);

            // Spaces and tabs leave Refine off; a line break turns it on.
            compare(refine.enabled, false);
            field.text = "  \t ";
            compare(refine.enabled, false);
            field.text = "\n";
            compare(refine.enabled, true);
            // A chip replaces the request and starts nothing.
            field.text = "something typed";
            const chips = findChildrenNamed(sheet, "refineSheet.chip");
            compare(chips.length, 3);
            mouseClick(chips[0]);
            compare(field.text, "Remove duplicates");
            compare(playlistFixture.modelRequests(), 0);
            wait(200);
            grabImage(window).save(storedSettings.artefactPath("refine-prompt.png"));

            mouseClick(refine);
            compare(sheetModel.view, RefinePlaylistSheetModel.Loading);
            verify(visibleChild(sheet, "refineSheet.loading").visible);
            compare(playlistFixture.modelRequests(), 1);
            wait(200);
            grabImage(window).save(storedSettings.artefactPath("refine-loading.png"));

            playlistFixture.stream('{"removals":["3_R4ulvg8OY","sFAkPXxbIlQ"');
            tryCompare(sheetModel, "view", RefinePlaylistSheetModel.Streaming);
            playlistFixture.stream('],"reasoning":"These two appear twice');
            tryCompare(visibleChild(sheet, "refineSheet.streamingStatus"), "text", "These two appear twice");
            wait(200);
            grabImage(window).save(storedSettings.artefactPath("refine-streaming.png"));

            playlistFixture.stream(' in the list."}');
            playlistFixture.finish();
            tryCompare(sheetModel, "view", RefinePlaylistSheetModel.Result);
            compare(visibleChild(sheet, "refineSheet.reasoning").text, "These two appear twice in the list.");
            const titles = findChildrenNamed(sheet, "refineSheet.removalTitle").filter(t => t.visible);
            compare(titles.length, 2);
            compare(titles[0].text, "I Hate Everything (feat. Action Bronson)");
            const done = visibleChild(sheet, "refineSheet.apply");
            compare(done.text, "Done");
            verify(done.enabled);
            wait(200);
            grabImage(window).save(storedSettings.artefactPath("refine-result.png"));

            // Try Again keeps the request; an error comes back under it.
            mouseClick(visibleChild(sheet, "refineSheet.tryAgain"));
            tryCompare(sheetModel, "view", RefinePlaylistSheetModel.Prompt);
            compare(field.text, "Remove duplicates");
            mouseClick(refine);
            playlistFixture.fail();
            tryCompare(sheetModel, "hasError", true);
            compare(sheetModel.view, RefinePlaylistSheetModel.Prompt);
            const error = visibleChild(sheet, "refineSheet.error");
            verify(error.visible);
            verify(error.text.length > 0);
            wait(200);
            grabImage(window).save(storedSettings.artefactPath("refine-error.png"));

            // Escape closes the sheet; the rows are as they were.
            keyClick(Qt.Key_Escape);
            tryCompare(sheetModel, "isPresented", false);
            compare(visibleChild(page, "playlistDetail.list").count, 100);
        }

        function test_noRefineWhileTheModelIsUnavailable() {
            const page = loadedPage("playlist");
            verify(findChild(page, "playlistDetail.action.refine"));
            playlistFixture.setModelAvailable(false);
            tryVerify(() => findChild(page, "playlistDetail.action.refine") === null);
            playlistFixture.setModelAvailable(true);
        }

        function findChildrenNamed(parent, name) {
            const found = [];
            const visit = item => {
                if (!item)
                    return;
                if (item.objectName === name)
                    found.push(item);
                const kids = item.children ?? [];
                for (let i = 0; i < kids.length; ++i)
                    visit(kids[i]);
            };
            visit(parent);
            return found;
        }
    }
}
