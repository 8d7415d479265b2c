import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The options sheet: one extension page in a window-modal window over the
// settings window, at least 600 × 450, "Done" in the confirmation place.
// Closing it does nothing but close it.
Window {
    id: root

    required property ExtensionsSettingsController controller

    objectName: "extensionOptionsSheet"
    title: root.controller.optionsExtensionName
    modality: Qt.WindowModal
    flags: Qt.Dialog
    width: 640
    height: 480
    minimumWidth: 600
    minimumHeight: 450
    color: Theme.background
    onClosing: close => {
        close.accepted = false;
        root.controller.closeOptions();
    }
    // Coming back to the sheet brings the page back when it was left.
    onActiveChanged: {
        if (root.active)
            optionsPage.update();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacing * 1.5
            spacing: Theme.spacing

            PlainLabel {
                objectName: "optionsTitle"
                text: root.controller.optionsExtensionName
                font.bold: true
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "doneButton"
                text: qsTr("Done")
                prominent: true
                onClicked: root.controller.closeOptions()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        ExtensionOptionsWebView {
            id: optionsPage

            objectName: "optionsPage"
            page: root.controller.optionsView
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
