pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// What an update check found: a newer release (its page, or later), that
// the app is up to date, or why the check failed. Shown while the menu
// commands hold a dialog; Escape is "Later".
Popup {
    id: root

    property UpdateDialogModel viewModel: null

    objectName: "updateDialog"
    anchors.centerIn: parent
    modal: true
    visible: root.viewModel !== null
    closePolicy: Popup.CloseOnEscape
    focus: true
    width: 380
    padding: 20

    // Closing by Escape closes the model too; the binding comes back with
    // the next dialog.
    onClosed: {
        root.viewModel?.close();
        root.visible = Qt.binding(() => root.viewModel !== null);
    }

    background: Rectangle {
        radius: 14
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            VolletIcon {
                size: 40
                color: Theme.accent
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                PlainLabel {
                    objectName: "updateTitle"
                    Layout.fillWidth: true
                    text: root.viewModel?.title ?? ""
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                }
                PlainLabel {
                    objectName: "updateMessage"
                    Layout.fillWidth: true
                    text: root.viewModel?.message ?? ""
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "laterButton"
                visible: root.viewModel?.form === UpdateDialogModel.Available
                text: qsTr("Later")
                onClicked: root.viewModel.close()
            }
            PillButton {
                objectName: "openReleasePageButton"
                prominent: true
                visible: root.viewModel?.form === UpdateDialogModel.Available
                enabled: root.viewModel?.hasReleasePage ?? false
                text: qsTr("Open Release Page")
                onClicked: root.viewModel.openReleasePage()
            }
            PillButton {
                objectName: "okButton"
                prominent: true
                visible: root.viewModel !== null && root.viewModel.form !== UpdateDialogModel.Available
                text: qsTr("OK")
                onClicked: root.viewModel.close()
            }
        }
    }
}
