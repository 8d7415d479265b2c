import QtQuick
import QtTest
import Tamro
import Tamro.ViewModels

// The watch page on fakes: the sections it shows or leaves out, the Ask
// entry and what opening the panel does to the page, service text shown as
// text, and grabs of the recorded comments and chapters (review artefacts).
Item {
    id: root
    width: 1100
    height: 1700

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: pageComponent
        YouTubeWatchView { width: 1100; height: 900 }
    }

    AtRestTestCase {
        name: "WatchPage"
        when: windowShown

        function open(state, chapters, ask, markup) {
            const page = createTemporaryObject(pageComponent, root,
                                               { viewModel: watchFixture.page(state, chapters, ask, markup) });
            verify(page);
            watchFixture.settle();
            return page;
        }

        function find(page, name) {
            const item = findChild(page, name);
            verify(item, name);
            return item;
        }

        function test_chaptersAndTheirDivider_data() {
            return [{ tag: "none", chapters: false }, { tag: "two", chapters: true }];
        }
        function test_chaptersAndTheirDivider(data) {
            const page = open("signedIn", data.chapters, false, false);
            compare(find(page, "chaptersDivider").visible, data.chapters);
            compare(find(page, "youtubeContent.chaptersSection").visible, data.chapters);
            compare(find(page, "youtubeContent.commentsSection").visible, true);
        }

        function test_askButtonAndPanel() {
            let page = open("signedIn", false, false, false);
            compare(find(page, "youtubeContent.askButton").visible, false);

            page = open("signedIn", false, true, false);
            const button = find(page, "youtubeContent.askButton");
            compare(button.visible, true);
            const scroll = find(page, "youtubeContent.watchScroll");
            compare(scroll.enabled, true);
            mouseClick(button);
            tryCompare(scroll, "enabled", false);
            watchFixture.expandAsk(false);
            tryCompare(scroll, "enabled", true);
        }

        function test_signedOutComposerAndNoSubscribe() {
            const page = open("signedOut", false, false, false);
            const field = find(page, "youtubeContent.commentField");
            compare(field.placeholderText, "Sign in to comment");
            compare(field.enabled, false);
            compare(find(page, "youtubeContent.subscribeButton").visible, false);
            compare(find(page, "youtubeContent.commentPostButton").enabled, false);
            // Comments can still be read.
            compare(find(page, "commentBody").text, "Great video!");
        }

        function test_markupShowsAsText() {
            const before = watchFixture.serverRequests();
            const page = open("signedIn", true, false, true);
            wait(300);
            const title = find(page, "youtubeContent.watchTitle");
            verify(title.text.indexOf("<img src=http://127.0.0.1:") === 0, title.text);
            compare(title.textFormat, Text.PlainText);
            const body = find(page, "commentBody");
            compare(body.text, title.text);
            compare(body.textFormat, TextEdit.PlainText);
            compare(find(page, "commentAuthor").text, title.text);
            // Neither the markup nor the http images reach the loopback server.
            compare(watchFixture.serverRequests(), before);
        }

        // A page drawn whole: tall enough for the surface and the sections.
        function grab(viewModel, name) {
            const page = pageComponent.createObject(root, { viewModel: viewModel, height: 1700 });
            watchFixture.settle();
            return page;
        }

        function test_recordedCommentsAndChapters() {
            if (!watchFixture.hasRecordings())
                skip("recorded responses are not available");
            let page = grab(watchFixture.recordedPage(false));
            const toggle = findChild(page, "repliesToggle");
            verify(toggle && toggle.visible);
            mouseClick(toggle);
            watchFixture.settle();
            wait(300);
            grabImage(page).save(storedSettings.artefactPath("watch-recorded-comments.png"));
            page.destroy();
            wait(50);

            page = grab(watchFixture.recordedPage(true));
            compare(find(page, "youtubeContent.chaptersSection").visible, true);
            compare(page.viewModel.chapters.count, 7);
            wait(300);
            grabImage(page).save(storedSettings.artefactPath("watch-recorded-chapters.png"));
            page.destroy();
        }
    }
}
