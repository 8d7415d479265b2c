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

    TestCase {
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

        function rowKinds(panel) {
            return panel.rows.map(r => r.kind);
        }

        function shoot(view, name) {
            // Past the panel's entry animation.
            wait(Theme.overlayDuration + 100);
            waitForRendering(view);
            grabImage(root).save(storedSettings.artefactPath("ask-" + name + ".png"));
        }

        function test_panelStates_data() {
            return [
                { tag: "chips", rows: ["disclosure", "message", "suggestions"], status: "", free: true },
                { tag: "afterChip", rows: ["disclosure", "message", "message", "message", "suggestions", "newChat"],
                  status: "", free: true },
                { tag: "afterQuestion", rows: ["disclosure", "message", "message", "message", "newChat"],
                  status: "", free: true },
                { tag: "preparing", rows: ["disclosure", "status"], status: "Preparing Ask Gemini\u2026", free: false },
                { tag: "authentication", rows: ["disclosure", "message", "message", "status", "newChat"],
                  status: "Sign in again to use Ask Gemini.", free: false },
                { tag: "rateLimited", rows: ["disclosure", "message", "message", "status", "newChat"],
                  status: "Ask Gemini is temporarily rate limited. Try again later.", free: false },
                { tag: "preparation", rows: ["disclosure", "status", "newChat"],
                  status: "Ask Gemini couldn\u2019t prepare this chat.", free: false },
                { tag: "restartRequired", rows: ["disclosure", "message", "message", "status", "newChat"],
                  status: "Start a new chat to continue.", free: false },
                { tag: "longAnswer", rows: ["disclosure", "message", "message", "message", "newChat"], status: "",
                  free: true },
            ];
        }

        function test_panelStates(data) {
            const view = overlay(data.tag);
            const panel = view.panel;
            verify(panel);
            compare(rowKinds(panel), data.rows);
            const status = panel.viewModel.presentationErrorKind >= 0 ? panel.viewModel.errorText
                                                                      : panel.viewModel.activityText;
            compare(status, data.status);
            compare(panel.input.enabled, data.free);
            // The chips are numbered by position.
            if (data.rows.indexOf("suggestions") >= 0)
                verify(findChild(panel, "youtubeContent.askSuggestion.0"));
            if (data.tag === "chips")
                tryCompare(panel.input, "activeFocus", true);
            shoot(view, data.tag);
            if (data.tag === "longAnswer") {
                panel.list.positionViewAtBeginning();
                shoot(view, "longAnswer-top");
            }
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

        function test_answerMarkupStaysText() {
            const base = askFixture.serverBase;
            const answer = "<b>x</b> <img src=" + base + "/a> [l](" + base + "/)";
            const view = createTemporaryObject(markdownComponent, root, { markdown: answer });
            waitForRendering(view);
            wait(200);
            compare(view.getText(0, view.length), "<b>x</b> <img src=" + base + "/a> l");
            compare(view.linkAt(view.positionToRectangle(view.length - 1).x + 1, 5), "");
            compare(askFixture.serverRequests(), 0);
            compare(view.plainText, "<b>x</b> <img src=" + base + "/a> l");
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
