import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 520
    height: 520

    // The pane on the settings window's background and palette.
    Component {
        id: pane

        Rectangle {
            width: root.width
            height: root.height
            color: Theme.background

            ScrobblingSettingsPane {
                anchors.fill: parent
                anchors.margins: Theme.spacing * 2
                services: scrobblingServices
                Component.onCompleted: Theme.applyPalette(palette)
            }
        }
    }

    Component {
        id: emptyPane

        Rectangle {
            width: root.width
            height: root.height
            color: Theme.background

            ScrobblingSettingsPane {
                anchors.fill: parent
                anchors.margins: Theme.spacing * 2
                services: noScrobblingServices
                Component.onCompleted: Theme.applyPalette(palette)
            }
        }
    }

    Component {
        id: settingsWindow

        SettingsWindow {
            app: appViewModel
        }
    }

    AtRestTestCase {
        name: "ScrobblingPane"
        when: windowShown

        function init() {
            lastFM.holdAuthenticate = false;
            lastFM.failAuthenticate = false;
            lastFM.setState("disconnected");
        }

        function controls(view) {
            const row = findChild(view, "serviceRow");
            return {
                row: row,
                status: findChild(row, "status"),
                connect: findChild(row, "connectButton"),
                waiting: findChild(row, "waiting"),
                cancel: findChild(row, "cancelButton"),
                disconnect: findChild(row, "disconnectButton"),
                toggle: findChild(row, "enableToggle")
            };
        }

        function test_rowPerState_data() {
            return [
                { tag: "connected", kind: "connected", text: "alice", status: "Connected as alice", shown: "disconnect" },
                { tag: "waiting", kind: "authenticating", text: "", status: "Waiting for authorization…", shown: "waiting" },
                { tag: "error", kind: "error", text: "Authorization timed out. Please try again.", status: "Error: Authorization timed out. Please try again.", shown: "connect" },
                { tag: "not connected", kind: "disconnected", text: "", status: "Not connected", shown: "connect" },
            ];
        }

        function test_rowPerState(data) {
            const view = createTemporaryObject(pane, root);
            const c = controls(view);
            compare(c.row.title, "Last.fm");
            compare(c.toggle.label, "Enable Last.fm Scrobbling");
            lastFM.setState(data.kind, data.text);
            compare(c.status.text, data.status);
            compare(c.connect.visible, data.shown === "connect");
            compare(c.waiting.visible, data.shown === "waiting");
            compare(c.disconnect.visible, data.shown === "disconnect");
            verify(!findChild(view, "emptyPlaceholder").visible);
        }

        function test_connectIsDisabledWhileItRuns() {
            const view = createTemporaryObject(pane, root);
            const c = controls(view);
            lastFM.holdAuthenticate = true;
            lastFM.failAuthenticate = true;
            const calls = lastFM.authenticateCalls;
            mouseClick(c.connect);
            tryCompare(lastFM, "authenticateCalls", calls + 1);
            compare(c.status.text, "Error: Network error: offline");
            verify(c.connect.visible);
            verify(!c.connect.enabled);
            lastFM.release();
            tryVerify(() => c.connect.enabled);
        }

        function test_cancelReturnsToNotConnected() {
            const view = createTemporaryObject(pane, root);
            const c = controls(view);
            const calls = lastFM.disconnectCalls;
            mouseClick(c.connect);
            tryVerify(() => c.waiting.visible);
            tryVerify(() => c.connect.enabled);
            mouseClick(c.cancel);
            tryCompare(lastFM, "disconnectCalls", calls + 1);
            tryVerify(() => c.connect.visible);
            compare(c.status.text, "Not connected");
        }

        function test_toggleWritesTheServiceMap() {
            const view = createTemporaryObject(pane, root);
            // The row's switch follows its label.
            const control = controls(view).toggle.children[1];
            verify(!control.checked);
            mouseClick(control);
            tryVerify(() => control.checked);
            compare(storedSettings.stored("settings.enabledServices")["Last.fm"], true);
            mouseClick(control);
            tryVerify(() => !control.checked);
            compare(storedSettings.stored("settings.enabledServices")["Last.fm"], false);
        }

        function test_emptyPlaceholder() {
            const view = createTemporaryObject(emptyPane, root);
            verify(findChild(view, "emptyPlaceholder").visible);
            compare(findChild(view, "serviceRow"), null);
        }

        function test_scrobblingTabFollowsYouTube() {
            const window = createTemporaryObject(settingsWindow, root);
            window.show();
            const tabs = findChild(window, "settingsTabs");
            compare(tabs.count, 7);
            compare(tabs.itemAt(1).text, "Music");
            compare(tabs.itemAt(2).text, "YouTube");
            compare(tabs.itemAt(3).text, "Equalizer");
            compare(tabs.itemAt(4).text, "Scrobbling");
            compare(tabs.itemAt(5).text, "Intelligence");
            compare(tabs.itemAt(6).text, "Extensions");
            tabs.currentIndex = 4;
            lastFM.setState("connected", "alice");
            const row = findChild(window.contentItem, "serviceRow");
            verify(row.visible);
            compare(findChild(row, "status").text, "Connected as alice");
            waitForRendering(window.contentItem);
            grabImage(window.contentItem).save(storedSettings.artefactPath("settings-scrobbling-window.png"));
            window.close();
        }

        function test_screenshots_data() {
            return [
                { tag: "connected", kind: "connected", text: "alice", file: "scrobbling-connected.png" },
                { tag: "waiting", kind: "authenticating", text: "", file: "scrobbling-waiting.png" },
                { tag: "error", kind: "error", text: "Authorization timed out. Please try again.", file: "scrobbling-error.png" },
                { tag: "not connected", kind: "disconnected", text: "", file: "scrobbling-not-connected.png" },
            ];
        }

        function test_screenshots(data) {
            const view = createTemporaryObject(pane, root);
            lastFM.setState(data.kind, data.text);
            waitForRendering(view);
            grabImage(view).save(storedSettings.artefactPath(data.file));
        }

        function test_screenshotEmpty() {
            const view = createTemporaryObject(emptyPane, root);
            waitForRendering(view);
            grabImage(view).save(storedSettings.artefactPath("scrobbling-empty.png"));
        }
    }
}
