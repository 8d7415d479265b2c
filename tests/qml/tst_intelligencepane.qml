import QtQuick
import QtQuick.Controls
import QtTest
import Tamro
import Tamro.ViewModels

Item {
    id: root

    width: 520
    height: 560

    // The pane on the settings window's background and palette.
    Component {
        id: paneOn

        Rectangle {
            id: frame

            property IntelligencePaneModel model

            width: root.width
            height: root.height
            color: Theme.background

            IntelligenceSettingsView {
                anchors.fill: parent
                anchors.margins: Theme.spacing * 2
                model: frame.model
                Component.onCompleted: Theme.applyPalette(palette)
            }
        }
    }

    AtRestTestCase {
        name: "IntelligencePane"
        when: windowShown

        function pane(model) {
            const view = createTemporaryObject(paneOn, root, { model: model });
            verify(view);
            return view;
        }

        function toggleSwitch(view) {
            const row = findChild(view, "enableAIToggle");
            return row.children[1];
        }

        function shot(view, file) {
            // The switch's handle slides.
            wait(300);
            waitForRendering(view);
            grabImage(view).save(storedSettings.artefactPath(file));
        }

        // Unavailable: "Not Set Up" and a switch the user cannot move; a
        // refresh that finds the model turns the row to "Available" and
        // hands the switch back.
        function test_refreshFindsTheModel() {
            const model = intelligenceFixture.scriptedPane();
            const view = pane(model);
            compare(findChild(view, "availabilityTitle").text, "Not Set Up");
            compare(findChild(view, "availabilityIcon").name, "desktopcomputer.trianglebadge.exclamationmark");
            const control = toggleSwitch(view);
            verify(control.checked);
            verify(!findChild(view, "enableAIToggle").enabled);
            mouseClick(control);
            verify(!intelligenceFixture.disabledByUser());
            // No server field over a model without an address.
            verify(!findChild(view, "modelServerField").visible);
            shot(view, "intelligence-not-set-up.png");

            intelligenceFixture.modelComesUp();
            mouseClick(findChild(view, "refreshAIStatus"));
            tryCompare(findChild(view, "availabilityTitle"), "text", "Available");
            compare(intelligenceFixture.probeCount(), 1);
            compare(findChild(view, "availabilityIcon").name, "sparkles");
            compare(findChild(view, "availabilityDescription").text, "The local language model is ready to use");
            tryVerify(() => findChild(view, "enableAIToggle").enabled);
            mouseClick(control);
            tryVerify(() => !control.checked);
            verify(intelligenceFixture.disabledByUser());
            compare(intelligenceFixture.stored("intelligence.disabled"), true);
            // The row follows the model alone, not the user's switch.
            compare(findChild(view, "availabilityTitle").text, "Available");
            shot(view, "intelligence-available.png");
        }

        // A refused address says so and is not asked; a loopback address
        // nothing answers on turns the row to "Not Ready".
        function test_serverAddress() {
            const model = intelligenceFixture.serverPane();
            const view = pane(model);
            const field = findChild(view, "modelServerField");
            verify(field.visible);
            compare(findChild(view, "availabilityTitle").text, "Not Set Up");
            verify(!findChild(view, "modelServerError").visible);

            field.forceActiveFocus();
            field.text = "http://models.example.com:8080";
            field.editingFinished();
            const error = findChild(view, "modelServerError");
            verify(error.visible);
            verify(error.text.indexOf("loopback") >= 0, error.text);
            compare(findChild(view, "availabilityTitle").text, "Not Set Up");
            compare(intelligenceFixture.stored("intelligence.modelServerURL"), "http://models.example.com:8080");
            shot(view, "intelligence-refused-address.png");

            const address = intelligenceFixture.silentAddress();
            field.text = address;
            field.editingFinished();
            verify(!error.visible);
            tryCompare(findChild(view, "availabilityTitle"), "text", "Not Ready", 5000);
            tryVerify(() => findChild(view, "refreshAIStatus").enabled);
            compare(intelligenceFixture.stored("intelligence.modelServerURL"), address);
        }

        function test_inGerman() {
            storedSettings.setInAppLanguage("de");
            const view = pane(intelligenceFixture.scriptedPane());
            verify(findChild(view, "availabilityTitle").text !== "Not Set Up");
            compare(findChild(view, "refreshAIStatus").text, "KI-Status aktualisieren");
            storedSettings.setInAppLanguage("");
        }
    }
}
