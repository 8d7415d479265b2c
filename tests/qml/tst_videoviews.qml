import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

// The floating video window, the video mode's root and the YouTube pane.
Item {
    id: root

    width: 800
    height: 600

    Component {
        id: contentView

        YouTubeContentView {
            width: root.width
            height: root.height
            registry: PageRegistry {}
        }
    }

    Component {
        id: pane

        YouTubeSettingsView {
            width: 520
            height: 520
        }
    }

    AtRestTestCase {
        name: "VideoWindow"
        when: windowShown

        function cleanup() {
            const window = videoFixture.windowObject();
            if (window)
                videoFixture.dock();
        }

        function test_firstShowAtTheTopRight() {
            const window = videoFixture.showWindow([]);
            verify(window);
            compare(window.width, 640);
            compare(window.height, 360);
            compare(window.x, 1920 - 640 - 40);
            compare(window.y, 40);
            compare(window.title, "Title clip");
        }

        function test_savedFrameBecomes16by9() {
            const window = videoFixture.showWindow([100, 120, 900, 400]);
            compare(window.width, 900);
            compare(window.height, 506);
            compare(window.x, 100);
        }

        function test_hoverShowsTheChrome() {
            const window = videoFixture.showWindow([]);
            const controller = videoFixture.windowController();
            const chrome = ["videoWindow.barSlot", "videoWindow.grabBar", "videoWindow.buttons"];
            const parts = chrome.map(name => findChild(window.contentItem, name));
            parts.forEach(part => verify(part, "missing part"));
            parts.forEach(part => tryCompare(part, "visible", false));
            controller.hovering = true;
            parts.forEach(part => tryCompare(part, "opacity", 1));
            parts.forEach(part => verify(part.visible));
            // The volume overlay keeps them while the pointer leaves.
            controller.volumeOverlayPresented = true;
            controller.hovering = false;
            wait(250);
            parts.forEach(part => verify(part.visible));
            controller.volumeOverlayPresented = false;
            parts.forEach(part => tryCompare(part, "visible", false));
        }

        function test_closeButtonStopsTheVideo() {
            const window = videoFixture.showWindow([]);
            videoFixture.windowController().hovering = true;
            const close = findChild(window.contentItem, "videoWindow.close");
            tryCompare(findChild(window.contentItem, "videoWindow.buttons"), "opacity", 1);
            mouseClick(close);
            tryVerify(() => videoFixture.windowObject() === null);
            compare(videoFixture.location(), "none");
            verify(!videoFixture.hasVideo());
        }

        function test_dockingClosesWithoutStopping() {
            videoFixture.showWindow([]);
            videoFixture.dock();
            tryVerify(() => videoFixture.windowObject() === null);
            compare(videoFixture.location(), "inline");
            verify(videoFixture.hasVideo());
        }
    }

    AtRestTestCase {
        name: "VideoContent"
        when: windowShown

        function test_noSelection() {
            const view = createTemporaryObject(contentView, root, { viewModel: videoFixture.content("", "signedOut") });
            const label = findChild(view, "youtubeContent.placeholder");
            verify(label.visible);
            compare(label.text, "Select an item from the sidebar");
            verify(!findChild(view, "youtubeContent.signInRequired"));
        }

        function test_signInGate_data() {
            return [
                { tag: "signed out", state: "signedOut", gated: true, button: "Sign In" },
                { tag: "guest", state: "guest", gated: true, button: "Exit Guest Mode" },
                { tag: "signed in", state: "signedIn", gated: false, button: "" },
            ];
        }
        function test_signInGate(data) {
            const view = createTemporaryObject(contentView, root, { viewModel: videoFixture.content("History", data.state) });
            const gate = findChild(view, "youtubeContent.signInRequired");
            compare(gate !== null && gate.visible, data.gated);
            if (!data.gated)
                return;
            compare(findChild(view, "signInRequired.title").text, "Sign in to use History");
            const button = findChild(view, "signInRequired.button");
            compare(button.text, data.button);
            if (data.state === "signedOut") {
                const before = videoFixture.loginsStarted();
                mouseClick(button);
                compare(videoFixture.loginsStarted(), before + 1);
            }
        }

        // The gate is the stack's root: a page pushed while it shows (the
        // bar's channel line, a pop-in) comes on screen above it, and going
        // back returns to the gate.
        function test_pushedPageShowsAboveTheGate_data() {
            return [
                { tag: "signed out", state: "signedOut" },
                { tag: "guest", state: "guest" },
            ];
        }
        function test_pushedPageShowsAboveTheGate(data) {
            const view = createTemporaryObject(contentView, root, { viewModel: videoFixture.content("History", data.state) });
            const stack = findChild(view, "youtubeContent.stack");
            videoFixture.pushChannel("UCsomeone");
            compare(videoFixture.pathDepth(), 1);
            tryVerify(() => stack.depth === 2 && !stack.busy);
            verify(stack.visible);
            const page = stack.currentItem.page;
            compare(page.objectName, "youtubeChannelView");
            verify(page.visible && page.width === view.width);
            view.controller.path.pop();
            tryVerify(() => stack.depth === 1 && !stack.busy);
            verify(findChild(view, "youtubeContent.signInRequired").visible);
        }
    }

    AtRestTestCase {
        name: "YouTubeSettings"
        when: windowShown

        function test_firstLaunchDefaults() {
            const model = videoFixture.settingsPane("");
            const view = createTemporaryObject(pane, root, { viewModel: model });
            verify(findChild(view, "ambientBackdropToggle").checked);
            compare(findChild(view, "ambientStylePicker").currentIndex, 0);
            compare(model.styleOptions[0], "Soft");
            verify(!findChild(view, "controlsOnVideoToggle").checked);
            verify(!findChild(view, "floatOnTopToggle").checked);
            verify(findChild(view, "popOutToggle").checked);
        }

        function test_styleHiddenWithTheBackdropAndKept() {
            const model = videoFixture.settingsPane("");
            const view = createTemporaryObject(pane, root, { viewModel: model });
            const picker = findChild(view, "ambientStylePicker");
            model.styleIndex = 1;
            model.ambientBackdropEnabled = false;
            verify(!picker.visible);
            model.ambientBackdropEnabled = true;
            verify(picker.visible);
            compare(picker.currentIndex, 1);
            compare(videoFixture.paneStored("settings.ambientBackdropStyle"), "glow");
        }

        function test_storedStyleShowsSoft_data() {
            return [{ tag: "off", style: "off" }, { tag: "bogus", style: "bogus" }];
        }
        function test_storedStyleShowsSoft(data) {
            const model = videoFixture.settingsPane(data.style);
            const view = createTemporaryObject(pane, root, { viewModel: model });
            compare(findChild(view, "ambientStylePicker").currentIndex, 0);
            // Shown as the default; the key is left as it was.
            compare(videoFixture.paneStored("settings.ambientBackdropStyle"), data.style);
            compare(model.styleOptions.length, 3);
            verify(model.styleOptions.indexOf("Off") < 0);
        }
    }
}
