import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 760
    height: 820

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Component {
        id: overlayComponent
        YouTubeAskFloatingOverlay {
            anchors.fill: parent
            playerOffsetMilliseconds: 83000
        }
    }

    Component {
        id: buttonComponent
        YouTubeAskToolbarButton { }
    }

    Component {
        id: markdownComponent
        YouTubeAskMarkdownView {
            width: 460
        }
    }

    Component {
        id: announcementsComponent
        YouTubeAskAnnouncements { }
    }

    Component {
        id: escapeScene
        Item {
            id: scene
            property alias field: field
            property int shortcutHits: 0
            property int fieldEscapes: 0
            anchors.fill: parent
            TextField {
                id: field
                width: 200
                Keys.onEscapePressed: scene.fieldEscapes += 1
            }
            Shortcut {
                sequence: "Escape"
                onActivated: scene.shortcutHits += 1
            }
        }
    }

    AtRestTestCase {
        id: test
        name: "AskPanel"
        when: windowShown

        function overlay(state) {
            const model = askFixture.make(state);
            const view = createTemporaryObject(overlayComponent, root, { viewModel: model });
            verify(view);
            if (state !== "preparing" && state !== "collapsed" && state !== "unavailable") {
                tryVerify(() => model.isIdle, 3000);
                if (askFixture.hasTurn(model)) {
                    askFixture.takeTurn(model);
                    tryVerify(() => model.isIdle, 3000);
                }
            }
            waitForRendering(view);
            return view;
        }

        // What the scroll area shows: the turns' count, then the footer's sections.
        function sections(panel) {
            const shown = name => findChild(panel, name).visible;
            return { turns: panel.transcript.rowCount(), status: shown("youtubeContent.askStatus"),
                     chips: shown("youtubeContent.askSuggestions"), newChat: shown("youtubeContent.askNewChat") };
        }

        // A conversation of `questions` questions and answers after the opening.
        function conversation(questions) {
            const view = overlay("chips");
            const model = view.panel.viewModel;
            for (let i = 0; i < questions; ++i) {
                askFixture.ask(model, i);
                tryVerify(() => model.isIdle, 3000);
            }
            waitForRendering(view);
            return view;
        }

        function named(object, name) {
            let out = object.objectName === name ? [object] : [];
            const data = object.data ?? [];
            for (let i = 0; i < data.length; ++i)
                out = out.concat(named(data[i], name));
            return out;
        }

        function delegates(list) {
            const out = [];
            for (let i = 0; i < list.count; ++i)
                out.push(list.itemAtIndex(i));
            return out;
        }

        function shoot(view, name) {
            // Past the panel's entry animation.
            wait(Theme.overlayDuration + 100);
            waitForRendering(view);
            grabImage(root).save(storedSettings.artefactPath("ask-" + name + ".png"));
        }

        function test_panelStates_data() {
            return [
                { tag: "chips", turns: 1, status: "", chips: true, newChat: false, free: true },
                { tag: "afterChip", turns: 3, status: "", chips: true, newChat: true, free: true },
                { tag: "afterQuestion", turns: 3, status: "", chips: false, newChat: true, free: true },
                { tag: "preparing", turns: 0, status: "Preparing Ask Gemini\u2026", chips: false, newChat: false,
                  free: false },
                { tag: "authentication", turns: 2, status: "Sign in again to use Ask Gemini.", chips: false,
                  newChat: true, free: false },
                { tag: "rateLimited", turns: 2, status: "Ask Gemini is temporarily rate limited. Try again later.",
                  chips: false, newChat: true, free: false },
                { tag: "preparation", turns: 0, status: "Ask Gemini couldn\u2019t prepare this chat.", chips: false,
                  newChat: true, free: false },
                { tag: "restartRequired", turns: 2, status: "Start a new chat to continue.", chips: false,
                  newChat: true, free: false },
                { tag: "longAnswer", turns: 3, status: "", chips: false, newChat: true, free: true },
            ];
        }

        function test_panelStates(data) {
            const view = overlay(data.tag);
            const panel = view.panel;
            verify(panel);
            compare(sections(panel), { turns: data.turns, status: data.status !== "", chips: data.chips,
                                       newChat: data.newChat });
            const status = panel.viewModel.presentationErrorKind >= 0 ? panel.viewModel.errorText
                                                                      : panel.viewModel.activityText;
            compare(status, data.status);
            compare(panel.input.enabled, data.free);
            // The chips are numbered by position.
            if (data.chips)
                verify(findChild(panel, "youtubeContent.askSuggestion.0"));
            if (data.tag === "chips")
                tryCompare(panel.input, "activeFocus", true);
            shoot(view, data.tag);
            if (data.tag === "longAnswer") {
                panel.list.positionViewAtBeginning();
                shoot(view, "longAnswer-top");
            }
        }

        // The card reads its title; tests find it and its transcript by name.
        function test_accessibleNames() {
            const panel = overlay("chips").panel;
            compare(panel.Accessible.name, "Ask Gemini");
            compare(panel.objectName, "youtubeContent.askPanel");
            verify(findChild(panel, "youtubeContent.askTranscript") === panel.list);
        }

        // Typing far up a long transcript keeps the rows and the scroll
        // position, and the focus stays in the field.
        function test_typingKeepsTranscript() {
            const view = conversation(10);
            const panel = view.panel;
            const list = panel.list;
            // The opening and ten questions with their answers.
            verify(list.count >= 21);
            verify(list.contentHeight > list.height + 200);
            list.positionViewAtIndex(6, ListView.Beginning);
            waitForRendering(view);
            const contentY = list.contentY;
            const rows = delegates(list);
            verify(rows.filter(row => row !== null).length > 1);
            panel.input.forceActiveFocus();
            for (const key of [Qt.Key_W, Qt.Key_H, Qt.Key_Y])
                keyClick(key);
            compare(panel.viewModel.inputText, "why");
            // Past the turn in which focus and scroll tasks would run.
            wait(50);
            waitForRendering(view);
            compare(list.contentY, contentY);
            verify(delegates(list).every((row, i) => row === rows[i]));
            verify(panel.input.activeFocus);
        }

        // One turn adds its question's row and then its answer's, one row
        // each; the rows already there stay.
        function test_newTurnInsertsOneRow() {
            const view = conversation(0);
            const panel = view.panel;
            const before = delegates(panel.list);
            compare(before.length, 1);
            inserted.target = panel.transcript;
            inserted.clear();
            askFixture.ask(panel.viewModel, 1);
            tryVerify(() => panel.viewModel.isIdle, 3000);
            compare(inserted.count, 2);
            compare([inserted.signalArguments[0][1], inserted.signalArguments[0][2]], [1, 1]);
            compare([inserted.signalArguments[1][1], inserted.signalArguments[1][2]], [2, 2]);
            verify(panel.list.itemAtIndex(0) === before[0]);
            compare(panel.transcript.rowCount(), 3);
        }

        SignalSpy {
            id: inserted
            signalName: "rowsInserted"
        }

        // Closing lets the panel leave with its transition before it goes;
        // opening again, also while it leaves, brings it back in full, and
        // neither warns.
        function test_leavesWithTransition() {
            failOnWarning(/.*/);
            const view = overlay("chips");
            const model = view.panel.viewModel;
            const panel = view.panel;
            model.setExpanded(false);
            verify(view.panel === panel);
            verify(view.visible);
            tryCompare(view, "panel", null);
            compare(view.visible, false);

            model.setExpanded(true);
            verify(view.panel);
            const reopened = view.panel;
            model.setExpanded(false);
            model.setExpanded(true);
            verify(view.panel === reopened);
            tryVerify(() => reopened.opacity === 1 && reopened.scale === 1, 3000);
            verify(view.visible);
        }

        function test_collapsedShowsNothing() {
            for (const state of ["collapsed", "unavailable"]) {
                const view = overlay(state);
                compare(view.visible, false);
                compare(view.panel, null);
                if (state === "collapsed")
                    shoot(view, "collapsed");
            }
            // Unavailable stays closed even when written open.
            const model = askFixture.make("unavailable");
            const view = createTemporaryObject(overlayComponent, root, { viewModel: model });
            model.isExpanded = true;
            compare(view.visible, false);
        }

        function test_backdropClosesPanelDoesNot() {
            const view = overlay("chips");
            const model = view.panel.viewModel;
            mouseClick(view.panel, 250, 10 + view.panel.height - 20);
            compare(model.isExpanded, true);
            mouseClick(view, 20, view.height / 2);
            compare(model.isExpanded, false);
            tryCompare(view, "panel", null);
        }

        function test_shortOverlayLeavesNoScrollArea() {
            const model = askFixture.make("chips");
            const view = createTemporaryObject(overlayComponent, root, { viewModel: model, height: 60 });
            view.anchors.fill = undefined;
            view.width = root.width;
            view.height = 60;
            tryVerify(() => model.isIdle, 3000);
            verify(view.panel);
            compare(view.panel.maximumHeight, 0);
            compare(view.panel.list.height, 0);
            verify(view.panel.input.visible);
        }

        function test_escapeClosesAndGoesNowhereElse() {
            const scene = createTemporaryObject(escapeScene, root);
            const view = overlay("chips");
            scene.field.forceActiveFocus();
            const model = view.panel.viewModel;
            keyClick(Qt.Key_A);
            compare(model.isExpanded, true);
            keyClick(Qt.Key_Escape);
            compare(model.isExpanded, false);
            compare(scene.shortcutHits, 0);
            compare(scene.fieldEscapes, 0);
            // Closed: Escape reaches the window again.
            keyClick(Qt.Key_Escape);
            compare(scene.shortcutHits + scene.fieldEscapes, 1);
        }

        function test_toolbarButtonFollowsExpansion() {
            const model = askFixture.make("collapsed");
            const button = createTemporaryObject(buttonComponent, root, { viewModel: model });
            compare(button.Accessible.name, "Expand Ask Gemini");
            mouseClick(button);
            compare(model.isExpanded, true);
            compare(button.ToolTip.text, "Collapse Ask Gemini");
            model.setExpanded(false);
            compare(button.Accessible.name, "Expand Ask Gemini");
        }

        // The tooltip on screen follows the state: a click before the hover's
        // delay is over (the tooltip on its way) and one while it is shown.
        // Hover as the desktop gives it (offscreen has no hover effects).
        function test_shownToolTipFollowsExpansion_data() {
            return [
                { tag: "clicked before it shows", before: 100 },
                { tag: "clicked while shown", before: Theme.toolTipDelay + 300 },
            ];
        }
        function test_shownToolTipFollowsExpansion(data) {
            const model = askFixture.make("collapsed");
            const button = createTemporaryObject(buttonComponent, root, { viewModel: model, hoverEnabled: true,
                                                                          x: 300, y: 300 });
            const tip = button.ToolTip.toolTip;
            mouseMove(button, button.width / 2, button.height / 2);
            tryVerify(() => button.hovered);
            wait(data.before);
            mouseClick(button);
            compare(model.isExpanded, true);
            tryVerify(() => tip.visible && tip.parent === button, Theme.toolTipDelay + 2000);
            wait(100);
            compare(tip.text, "Collapse Ask Gemini");
            mouseClick(button);
            compare(model.isExpanded, false);
            wait(Theme.toolTipDelay + 300);
            compare(tip.text, "Expand Ask Gemini");
            mouseMove(root, 0, 0);
        }

        function test_answerMarkupStaysText() {
            const base = askFixture.serverBase;
            const answer = "<b>x</b> <img src=" + base + "/a> [l](" + base + "/)";
            const view = createTemporaryObject(markdownComponent, root, { markdown: answer });
            waitForRendering(view);
            wait(200);
            const text = findChild(view, "askAnswerText");
            compare(text.getText(0, text.length), "<b>x</b> <img src=" + base + "/a> l");
            compare(text.linkAt(text.positionToRectangle(text.length - 1).x + 1, 5), "");
            compare(askFixture.serverRequests(), 0);
            compare(view.plainText, "<b>x</b> <img src=" + base + "/a> l");
        }

        // A code line wider than the answer is not wrapped or cut: the block
        // scrolls sideways to its last character.
        function test_longCodeLineScrolls() {
            const line = "const total = " + Array.from({ length: 33 }, (_, i) => "term" + i).join(" + ") + ";";
            verify(line.length >= 180);
            const view = createTemporaryObject(markdownComponent, root,
                                               { markdown: "Before.\n\n```js\n" + line + "\n```\n\nAfter." });
            waitForRendering(view);
            const scroll = findChild(view, "askCodeScroll");
            const code = findChild(view, "askAnswerCode");
            verify(scroll);
            compare(code.text, line);
            compare(code.lineCount, 1);
            verify(scroll.contentWidth > scroll.width);
            // A sideways wheel (a touchpad's swipe); dragging selects the text.
            // Each wheel step starts a short flick; go on until the end is reached.
            for (let i = 0; i < 100 && !scroll.atXEnd; ++i) {
                mouseWheel(scroll, scroll.width / 2, 5, -480, 0);
                wait(20);
            }
            tryVerify(() => scroll.atXEnd && !scroll.moving, 3000);
            const last = code.positionToRectangle(code.length - 1);
            const end = code.mapToItem(scroll, last.x + last.width, 0).x;
            verify(end > 0 && end <= scroll.width + 0.5, "the line's end at " + end);
        }

        function test_rendersOncePerContentChange_data() {
            let text = "";
            for (let i = 0; text.length < 16000; ++i)
                text += "## Part " + i + "\n\nThe talk covers **pricing**, *retention* and `tests`.\n\n- One\n- Two\n\n";
            return [
                { tag: "long answer", markdown: text, documents: 1 },
                { tag: "code between text", markdown: "Intro.\n\n```\nx = 1\n```\n\nAfter.", documents: 2 },
                { tag: "in the panel", state: "longAnswer", documents: 2 },
            ];
        }

        // Each document of an answer is filled once when it is made and once
        // per change of its text, not once per property QML sets.
        function test_rendersOncePerContentChange(data) {
            let view;
            if (data.state) {
                const panel = overlay(data.state).panel;
                panel.list.positionViewAtIndex(2, ListView.Beginning);
                waitForRendering(panel);
                view = named(panel.list.itemAtIndex(2), "askAnswer")[0];
            } else {
                view = createTemporaryObject(markdownComponent, root, { markdown: data.markdown });
            }
            const counts = () => named(view, "askAnswerDocument").map(document => document.renderCount);
            compare(counts().length, data.documents);
            wait(0);
            compare(counts(), Array(data.documents).fill(1));
            view.markdown = view.markdown + "\n\nOne more line.";
            wait(0);
            compare(counts(), Array(data.documents).fill(1));
        }

        function test_announcementsOnChangesOnly() {
            const model = askFixture.make("chips");
            tryVerify(() => model.isIdle, 3000);
            const speaker = createTemporaryObject(announcementsComponent, root, { viewModel: model });
            compare(speaker.lastText, "");
            model.inputText = "A question";
            model.submitInput(0);
            tryVerify(() => model.isIdle, 3000);
            compare(speaker.lastText, "Start a new chat to continue.");
        }
    }
}
