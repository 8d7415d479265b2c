import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 600
    height: 400

    Component {
        id: dialogComponent
        Item {
            property alias dialog: dialog
            anchors.fill: parent
            UpdateDialog {
                id: dialog
            }
        }
    }

    Component {
        id: appWindow
        Main {
            app: shellApp
        }
    }

    AtRestTestCase {
        name: "UpdateDialog"
        when: windowShown

        property var current: null

        function init() {
            whatsNewFixture.reset();
        }

        // Closed before it goes: Qt 6.4 leaks a modal popup destroyed open.
        function cleanup() {
            if (current) {
                current.viewModel = null;
                tryVerify(() => !current.visible);
                current = null;
            }
        }

        function shown(model) {
            // Escape reaches a popup only in the active window.
            root.Window.window.requestActivate();
            tryVerify(() => root.Window.window.active);
            const host = createTemporaryObject(dialogComponent, root);
            host.dialog.viewModel = model;
            tryVerify(() => host.dialog.opened);
            current = host.dialog;
            return host.dialog;
        }

        function test_forms_data() {
            return [
                { tag: "available", form: UpdateDialogModel.Available, title: "Tamro 1.3.0 is available",
                  message: "You have version 1.2.0.", buttons: ["laterButton", "openReleasePageButton"] },
                { tag: "up to date", form: UpdateDialogModel.UpToDate, title: "Tamro is up to date",
                  message: "You have version 1.2.0.", buttons: ["okButton"] },
                { tag: "failed", form: UpdateDialogModel.Failed, title: "Update check failed",
                  message: "Connection refused", buttons: ["okButton"] },
            ];
        }
        function test_forms(data) {
            const model = whatsNewFixture.makeUpdateDialog(data.form, "https://example.invalid/r/v1.3.0");
            const dialog = shown(model);
            compare(findChild(dialog.contentItem, "updateTitle").text, data.title);
            compare(findChild(dialog.contentItem, "updateMessage").text, data.message);
            for (const name of ["laterButton", "openReleasePageButton", "okButton"])
                compare(findChild(dialog.contentItem, name).visible, data.buttons.indexOf(name) >= 0, name);
            waitForRendering(dialog.contentItem);
            grabImage(root).save(storedSettings.artefactPath("updatedialog-" + data.tag.replace(/ /g, "") + ".png"));
        }

        function test_openReleasePageOpensOnlyThePage() {
            const model = whatsNewFixture.makeUpdateDialog(UpdateDialogModel.Available, "https://example.invalid/r");
            const dialog = shown(model);
            const closed = signalSpy.createObject(root, { target: model, signalName: "closed" });
            mouseClick(findChild(dialog.contentItem, "openReleasePageButton"));
            compare(whatsNewFixture.openedUrls, ["https://example.invalid/r"]);
            compare(closed.count, 1);
        }

        function test_withoutAPageTheButtonIsDisabled() {
            const model = whatsNewFixture.makeUpdateDialog(UpdateDialogModel.Available, "file:///etc/passwd");
            const dialog = shown(model);
            verify(!findChild(dialog.contentItem, "openReleasePageButton").enabled);
            mouseClick(findChild(dialog.contentItem, "laterButton"));
            compare(whatsNewFixture.openedUrls, []);
        }

        function test_escapeIsLater() {
            const model = whatsNewFixture.makeUpdateDialog(UpdateDialogModel.UpToDate);
            const dialog = shown(model);
            const closed = signalSpy.createObject(root, { target: model, signalName: "closed" });
            keyClick(Qt.Key_Escape);
            compare(closed.count, 1);
        }

        // No updater in this window's commands: the item stays disabled.
        function test_checkForUpdatesDisabledWithoutAnUpdater() {
            const window = createTemporaryObject(appWindow, null);
            const menu = window.menuBar.menuAt(0);
            menu.open();
            let item = null;
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === "Check for Updates...")
                    item = menu.itemAt(i);
            }
            verify(item);
            verify(!item.enabled);
            menu.close();
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
