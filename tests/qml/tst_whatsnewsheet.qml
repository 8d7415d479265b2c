import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 900
    height: 760

    Component {
        id: sheetComponent
        WhatsNewSheet {
            width: Theme.whatsNewWidth
            height: Theme.whatsNewMaxHeight
        }
    }

    Component {
        id: window
        MainWindow {
            anchors.fill: parent
            controller: mainWindowFixture.controller
            registry: PageRegistry {}
        }
    }

    AtRestTestCase {
        name: "WhatsNewSheet"
        when: windowShown

        function init() {
            whatsNewFixture.reset();
            mainWindowFixture.reset();
        }

        function sheet(notes, features, url, version) {
            const model = whatsNewFixture.make(notes, features, url ?? "", version ?? "2.0.0-beta.1");
            const view = createTemporaryObject(sheetComponent, root, { viewModel: model });
            verify(view);
            waitForRendering(view);
            return view;
        }

        function featureRows(view) {
            const rows = [];
            const column = findChild(view, "highlights");
            for (let i = 0; i < column.contentItem.children.length; ++i) {
                const c = column.contentItem.children[i];
                for (let j = 0; j < c.children.length; ++j) {
                    if (c.children[j].objectName === "featureRow")
                        rows.push(c.children[j]);
                }
            }
            return rows;
        }

        function test_releaseNotesReplaceHighlights() {
            const view = sheet("## Fixes\n- **Faster** start\n- Fewer `crashes`", 3, "");
            compare(findChild(view, "sectionTitle").text, "Release Notes");
            verify(findChild(view, "releaseNotesScroll").visible);
            verify(!findChild(view, "highlights").visible);
            compare(featureRows(view).length, 0);
            compare(findChild(view, "versionPill").text, "Version 2.0.0-beta.1");
            verify(findChild(view, "markdownBlock1") !== null);
            grabImage(view).save(storedSettings.artefactPath("whatsnew-notes.png"));
        }

        function test_emptyNotesGiveAnEmptyScrollArea() {
            const view = sheet("", 2, "");
            compare(findChild(view, "sectionTitle").text, "Release Notes");
            const scroll = findChild(view, "releaseNotesScroll");
            verify(scroll.visible);
            verify(scroll.height > 0);
            compare(findChild(view, "markdownBlock0"), null);
        }

        function test_highlightsWithoutNotes() {
            const view = sheet(null, 4, "https://example.invalid/releases", "1.0.0");
            compare(findChild(view, "sectionTitle").text, "Highlights");
            const highlights = findChild(view, "highlights");
            verify(highlights.visible);
            verify(highlights.height >= 280);
            const rows = featureRows(view);
            compare(rows.length, 4);
            compare(rows[0].title, "Background Playback");
            // All four are reachable: the list scrolls rather than cutting rows.
            verify(highlights.contentHeight >= rows[3].y + rows[3].height);
            grabImage(view).save(storedSettings.artefactPath("whatsnew-highlights.png"));
        }

        function test_emptyHighlightsKeepTheirHeight() {
            const view = sheet(undefined, 0, "");
            compare(findChild(view, "sectionTitle").text, "Highlights");
            verify(findChild(view, "highlights").height >= 280);
            compare(featureRows(view).length, 0);
        }

        function test_learnMoreOnlyWithAPageAndKeepsTheSheet() {
            const without = sheet(null, 1, "");
            verify(!findChild(without, "learnMoreButton").visible);
            const continueWithout = findChild(without, "continueButton");
            // Continue stays at the trailing edge.
            const right = continueWithout.mapToItem(without, continueWithout.width, 0).x;
            verify(Math.abs(right - (without.width - 28)) <= 1);

            const view = sheet(null, 1, "https://example.invalid/releases");
            const learnMore = findChild(view, "learnMoreButton");
            verify(learnMore.visible);
            mouseClick(learnMore);
            compare(whatsNewFixture.openedUrls, ["https://example.invalid/releases"]);
            compare(whatsNewFixture.dismissals, 0);
            verify(view.visible);
        }

        function test_nonWebPageShowsNoLearnMore() {
            const view = sheet(null, 1, "file:///etc/passwd");
            verify(!findChild(view, "learnMoreButton").visible);
        }

        function test_continueDismissesOnce() {
            const view = sheet(null, 1, "");
            view.forceActiveFocus();
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Return);
            mouseClick(findChild(view, "continueButton"));
            compare(whatsNewFixture.dismissals, 1);
        }

        function test_longNotesScrollInsideTheCard() {
            let notes = "";
            for (let i = 0; i < 80; ++i)
                notes += "Paragraph " + i + " with **bold** and *italic* words.\n\n";
            const view = sheet(notes, 0, "");
            compare(view.height, 620);
            const scroll = findChild(view, "releaseNotesScroll");
            const flick = scroll.contentItem;
            verify(flick.contentHeight > scroll.height);
            const card = findChild(view, "contentCard");
            verify(card.mapToItem(view, 0, card.height).y <= view.height);
            flick.contentY = flick.contentHeight - flick.height;
            compare(flick.contentY > 0, true);
        }

        function test_notesFetchNothing() {
            const base = whatsNewFixture.serverBase;
            const notes = "<img src=" + base + "/raw.png>\n\n![x](" + base + "/md.png)\n\n"
                + "[a](javascript:alert(1)) <" + base + "/auto>";
            const view = sheet(notes, 0, "");
            wait(300);
            compare(whatsNewFixture.serverRequests(), 0);
            // The raw tag shows as text; the image as its alt text.
            const first = findChild(findChild(view, "markdownBlock0"), "markdownText");
            verify(first.getText(0, first.length).indexOf("<img src=") === 0);
            const second = findChild(findChild(view, "markdownBlock1"), "markdownText");
            compare(second.getText(0, second.length), "x");
        }

        function test_inWindowOnlyContinueCloses() {
            const view = createTemporaryObject(window, root);
            // Built only once presented: most starts show none.
            compare(findChild(view, "whatsNewSheet"), null);
            mainWindowFixture.presentWhatsNew("");
            let popup = null;
            tryVerify(() => (popup = findChild(view, "whatsNewSheet")) && popup.opened);
            compare(popup.width, 640);
            verify(popup.height <= 620);
            keyClick(Qt.Key_Escape);
            mouseClick(root, 5, 5);
            wait(50);
            verify(popup.visible);
            verify(mainWindowFixture.controller.whatsNewPresented);
            keyClick(Qt.Key_Return);
            tryVerify(() => !mainWindowFixture.controller.whatsNewPresented);
            tryVerify(() => !popup.visible);
        }
    }
}
