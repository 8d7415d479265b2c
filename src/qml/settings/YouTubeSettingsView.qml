pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "YouTube" tab: the ambient backdrop, the player controls and the
// floating video window. Texts and options come from the pane's model.
ScrollView {
    id: root

    required property YouTubeSettingsViewModel viewModel
    readonly property var texts: root.viewModel ? root.viewModel.texts : ({})

    contentWidth: availableWidth

    component Footer: PlainLabel {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacing
        Layout.rightMargin: Theme.spacing
        wrapMode: Text.WordWrap
        color: Theme.textSecondary
        font.pixelSize: Theme.captionSize
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing

        SettingsSection {
            title: root.texts.backdropHeader ?? ""

            SettingsToggleRow {
                objectName: "ambientBackdropToggle"
                label: root.texts.backdropLabel ?? ""
                help: root.texts.backdropHelp ?? ""
                checked: root.viewModel?.ambientBackdropEnabled ?? false
                onToggled: checked => root.viewModel.ambientBackdropEnabled = checked
            }
            SettingsPickerRow {
                objectName: "ambientStylePicker"
                visible: root.viewModel?.styleVisible ?? false
                label: root.texts.styleLabel ?? ""
                help: root.texts.styleHelp ?? ""
                options: root.viewModel?.styleOptions ?? []
                currentIndex: root.viewModel?.styleIndex ?? 0
                onActivated: index => root.viewModel.styleIndex = index
            }
        }
        Footer {
            objectName: "backdropFooter"
            text: root.texts.backdropFooter ?? ""
        }

        SettingsSection {
            title: root.texts.controlsHeader ?? ""

            SettingsToggleRow {
                objectName: "controlsOnVideoToggle"
                label: root.texts.controlsLabel ?? ""
                help: root.texts.controlsHelp ?? ""
                checked: root.viewModel?.showControlsOnVideo ?? false
                onToggled: checked => root.viewModel.showControlsOnVideo = checked
            }
        }
        Footer {
            text: root.texts.controlsFooter ?? ""
        }

        SettingsSection {
            title: root.texts.windowHeader ?? ""

            SettingsToggleRow {
                objectName: "floatOnTopToggle"
                label: root.texts.floatLabel ?? ""
                help: root.texts.floatHelp ?? ""
                checked: root.viewModel?.floatOnTop ?? false
                onToggled: checked => root.viewModel.floatOnTop = checked
            }
            SettingsToggleRow {
                objectName: "popOutToggle"
                label: root.texts.popOutLabel ?? ""
                help: root.texts.popOutHelp ?? ""
                checked: root.viewModel?.popOutOnNavigateAway ?? false
                onToggled: checked => root.viewModel.popOutOnNavigateAway = checked
            }
        }
        Footer {
            text: root.texts.windowFooter ?? ""
        }
    }
}
