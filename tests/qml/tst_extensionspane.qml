import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 520
    height: 520

    Component {
        id: pane

        ExtensionsSettingsPane {
            width: root.width
            height: root.height
            controller: extensionsFixture.controller
        }
    }

    AtRestTestCase {
        name: "ExtensionsPane"
        when: windowShown

        function init() {
            extensionsFixture.mendSaving();
            extensionsFixture.reset();
        }

        function rows(view) {
            const found = [];
            const children = findChild(view, "extensionsCard").children[0].children;
            for (let i = 0; i < children.length; ++i)
                if (children[i].objectName === "extensionRow")
                    found.push(children[i]);
            return found;
        }

        function visibleDividers(view) {
            return rows(view).filter(row => findChild(row, "divider").visible).length;
        }

        function test_emptyStateHasNoDividers() {
            const view = createTemporaryObject(pane, root);
            verify(findChild(view, "emptyState").visible);
            compare(rows(view).length, 0);
            extensionsFixture.install(extensionsFixture.makeSource("one", "One", false), false);
            verify(!findChild(view, "emptyState").visible);
            compare(visibleDividers(view), 0);
            extensionsFixture.install(extensionsFixture.makeSource("two", "Two", false), false);
            compare(rows(view).length, 2);
            compare(visibleDividers(view), 1);
        }

        function test_manifestNamesShowAsPlainText() {
            const view = createTemporaryObject(pane, root);
            extensionsFixture.install(extensionsFixture.makeSource("markup", "<b>x</b>", false), false);
            const name = findChild(rows(view)[0], "name");
            compare(name.text, "<b>x</b>");
            compare(name.textFormat, Text.PlainText);
            compare(findChild(rows(view)[0], "removeButton").Accessible.name, "Remove <b>x</b>");
        }

        function test_optionsOnlyForAnEnabledLoadedExtensionWithAPage_data() {
            return [
                { tag: "loaded with a page", loaded: true, page: true, switchOff: false, shown: true },
                { tag: "added at this launch", loaded: false, page: true, switchOff: false, shown: false },
                { tag: "switched off", loaded: true, page: true, switchOff: true, shown: false },
            ];
        }

        function test_optionsOnlyForAnEnabledLoadedExtensionWithAPage(data) {
            const view = createTemporaryObject(pane, root);
            extensionsFixture.install(extensionsFixture.makeSource("ext", "Ext", data.page), data.loaded);
            if (data.switchOff)
                findChild(rows(view)[0], "enabledSwitch").toggled();
            const options = findChild(rows(view)[0], "optionsButton");
            compare(options.visible, data.shown);
            if (!data.shown)
                return;
            mouseClick(options);
            verify(extensionsFixture.controller.isShowingOptions);
            compare(extensionsFixture.controller.optionsExtensionName, "Ext");
            const loader = findChild(view, "optionsSheetLoader");
            const sheet = loader.object;
            verify(sheet);
            tryVerify(() => sheet.visible);
            compare(sheet.title, "Ext");
            verify(sheet.width >= 600 && sheet.height >= 450);
            compare(findChild(sheet, "optionsPage").page, extensionsFixture.controller.optionsView);
            // "Done" only closes the sheet.
            const alerts = extensionsFixture.alerts.length;
            mouseClick(findChild(sheet, "doneButton"));
            verify(!extensionsFixture.controller.isShowingOptions);
            verify(!loader.object);
            compare(extensionsFixture.alerts.length, alerts);
            compare(extensionsFixture.restarts, 0);
            // It opens again on a page of its own.
            mouseClick(options);
            tryVerify(() => loader.object && loader.object.visible);
            extensionsFixture.controller.closeOptions();
            verify(!extensionsFixture.controller.isShowingOptions);
        }

        function test_eachChangePromptsWithItsSubject() {
            const view = createTemporaryObject(pane, root);
            extensionsFixture.nextFolder = extensionsFixture.makeSource("new", "Newcomer", false);
            mouseClick(findChild(view, "addButton"));
            tryCompare(extensionsFixture, "alerts",
                       ["Restart Required|The new extension will take effect after restarting Tamro."]);
            const row = () => rows(view)[0];
            findChild(row(), "enabledSwitch").toggled();
            tryVerify(() => extensionsFixture.alerts.length === 2);
            compare(extensionsFixture.alerts[1], "Restart Required|\"Newcomer\" will take effect after restarting Tamro.");
            compare(findChild(row(), "status").text, "Disabled");
            // "Restart Now" restarts; "Later" did not.
            compare(extensionsFixture.restarts, 0);
            extensionsFixture.answerButton = 0;
            mouseClick(findChild(row(), "removeButton"));
            tryVerify(() => extensionsFixture.alerts.length === 3);
            compare(extensionsFixture.alerts[2],
                    "Restart Required|Removing \"Newcomer\" will take effect after restarting Tamro.");
            tryCompare(extensionsFixture, "restarts", 1);
            verify(findChild(view, "emptyState").visible);
        }

        function test_aCancelledFolderChoiceDoesNothing() {
            const view = createTemporaryObject(pane, root);
            mouseClick(findChild(view, "addButton"));
            tryCompare(extensionsFixture, "chooserCalls", 1);
            wait(50);
            compare(extensionsFixture.alerts, []);
            verify(findChild(view, "emptyState").visible);
            verify(findChild(view, "addButton").enabled);
        }

        // A refusal naming a hostile entry is one log line, and the dialog
        // shows its controls as code points.
        function test_hostileNamesAreEscaped() {
            const view = createTemporaryObject(pane, root);
            extensionsFixture.nextFolder = extensionsFixture.makeHostileSource("hostile");
            extensionsFixture.startCapture();
            mouseClick(findChild(view, "addButton"));
            tryVerify(() => extensionsFixture.alerts.length === 1);
            const lines = extensionsFixture.stopCapture();
            compare(lines.length, 1);
            verify(lines[0].startsWith("Failed to add extension: The link \"a\\\\nwarning tamro.App: FORGED LINE"),
                   lines[0]);
            const shown = extensionsFixture.alerts[0];
            verify(shown.startsWith("Could Not Add Extension|The link \"a\\nwarning tamro.App: FORGED LINE"
                                    + "\\u202e\\u001b[2Jb\" leads outside the selected folder"), shown);
            for (const text of [lines[0], shown])
                verify(!/[\u0000-\u001f\u007f\u202a-\u202e\u2066-\u2069]/.test(text), text);
            verify(findChild(view, "emptyState").visible);
        }

        function test_failuresAreShown() {
            const view = createTemporaryObject(pane, root);
            extensionsFixture.nextFolder = extensionsFixture.makeSource("nomanifest", "x", false) + "/missing";
            mouseClick(findChild(view, "addButton"));
            tryCompare(extensionsFixture, "alerts",
                       ["Could Not Add Extension|manifest.json not found in the selected folder."]);
            extensionsFixture.install(extensionsFixture.makeSource("kept", "Kept", false), false);
            extensionsFixture.breakSaving();
            mouseClick(findChild(rows(view)[0], "enabledSwitch"));
            tryVerify(() => extensionsFixture.alerts.length === 2);
            verify(findChild(rows(view)[0], "enabledSwitch").checked);
            verify(extensionsFixture.alerts[1].startsWith("Failed to save extensions list: "));
            compare(extensionsFixture.alerts.length, 2);
            compare(findChild(rows(view)[0], "status").text, "Enabled");
            extensionsFixture.mendSaving();
        }
    }
}
