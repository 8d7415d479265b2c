pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The settings window: one tab per pane, a fixed 520 × 520 frame. A new
// in-app language retranslates it in place: the tab and the scroll stay.
Window {
    id: root

    required property AppViewModel app

    objectName: "settings"
    title: qsTr("Settings")
    width: Theme.settingsWindowSize
    height: Theme.settingsWindowSize
    minimumWidth: Theme.settingsWindowSize
    minimumHeight: Theme.settingsWindowSize
    maximumWidth: Theme.settingsWindowSize
    maximumHeight: Theme.settingsWindowSize
    color: Theme.background

    // Ctrl+W closes it as any window; Escape too, unless something open in
    // it (a picker's list, a dialog) takes the key first.
    Shortcut {
        sequences: [StandardKey.Close]
        context: Qt.WindowShortcut
        onActivated: root.close()
    }

    // Seven labels share 520 points: each tab as wide as its own.
    component FittedTab: TabButton {
        width: implicitWidth
        leftPadding: 7
        rightPadding: 7
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        focus: true
        Keys.onEscapePressed: root.close()

        TabBar {
            id: tabs

            objectName: "settingsTabs"
            Layout.fillWidth: true

            FittedTab {
                text: qsTr("General")
            }
            FittedTab {
                text: qsTr("Music")
            }
            FittedTab {
                text: qsTr("YouTube")
            }
            FittedTab {
                objectName: "settingsTab.equalizer"
                text: qsTr("Equalizer")
            }
            FittedTab {
                text: qsTr("Scrobbling")
            }
            FittedTab {
                objectName: "settingsTab.intelligence"
                text: qsTr("Intelligence")
            }
            FittedTab {
                objectName: "extensionsTab"
                text: qsTr("Extensions")
            }
        }

        // The chosen tab, underlined in the accent colour: the tabs' own
        // shades barely differ on the dark palette.
        Rectangle {
            objectName: "currentTabMark"
            Layout.leftMargin: tabs.currentItem ? tabs.currentItem.x : 0
            Layout.preferredWidth: tabs.currentItem ? tabs.currentItem.width : 0
            Layout.preferredHeight: 2
            color: Theme.accent
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.spacing * 2
            currentIndex: tabs.currentIndex

            GeneralSettingsPane {
                controller: root.app.generalSettings
            }
            MusicSettingsPane {
                viewModel: root.app.musicSettings
            }
            YouTubeSettingsView {
                viewModel: root.app.videoSettings
            }
            EqualizerSettingsView {
                model: root.app.equalizer
            }
            ScrobblingSettingsPane {
                services: root.app.scrobblingServices
            }
            IntelligenceSettingsView {
                model: root.app.intelligence
            }
            ExtensionsSettingsPane {
                controller: root.app.extensionsSettings
            }
        }
    }
}
