pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "General" tab: account, appearance, launch, language, storage,
// updates and the version.
ScrollView {
    id: root

    required property GeneralSettingsController controller

    contentWidth: availableWidth
    // The cache is measured again each time the pane comes on screen: its
    // tab is chosen, or its window is shown again.
    readonly property bool onScreen: root.visible && root.Window.window !== null && root.Window.window.visible
    property bool completed: false
    onOnScreenChanged: {
        if (root.completed && root.onScreen)
            root.controller.paneShown();
    }
    Component.onCompleted: {
        root.completed = true;
        if (root.onScreen)
            root.controller.paneShown();
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2

        SettingsSection {
            title: qsTr("Account")

            SettingsDetailRow {
                objectName: "accountRow"
                title: qsTr("Account")
                titleBold: true
                detail: root.controller.accountStatusText
                buttonText: qsTr("Sign Out")
                buttonVisible: root.controller.isSignedIn
                onClicked: root.controller.signOut()
            }
        }

        SettingsSection {
            title: qsTr("Appearance")

            SettingsPickerRow {
                objectName: "appearancePicker"
                label: qsTr("App Appearance")
                help: qsTr("Choose light or dark mode for Tamro, or match the system setting")
                options: root.controller.appearanceOptions
                currentIndex: root.controller.appearanceIndex
                onActivated: index => root.controller.appearanceIndex = index
            }
        }

        SettingsSection {
            title: qsTr("Behavior")

            SettingsPickerRow {
                objectName: "launchPagePicker"
                label: qsTr("Default Page on Launch")
                options: root.controller.launchPageOptions
                currentIndex: root.controller.launchPageIndex
                onActivated: index => root.controller.launchPageIndex = index
            }
        }

        SettingsSection {
            title: qsTr("Language")

            SettingsPickerRow {
                objectName: "languagePicker"
                label: qsTr("Content Language")
                help: qsTr("Choose the language for content and search results from YouTube Music")
                options: root.controller.contentLanguageOptions
                currentIndex: root.controller.contentLanguageIndex
                onActivated: index => root.controller.contentLanguageIndex = index
            }
        }

        SettingsSection {
            visible: root.controller.hasImageCache
            title: qsTr("Storage")

            SettingsDetailRow {
                objectName: "cacheRow"
                title: qsTr("Image Cache")
                detail: root.controller.cacheSizeText
                buttonText: root.controller.isClearing ? qsTr("Clearing...") : qsTr("Clear Cache")
                buttonEnabled: !root.controller.isClearing
                onClicked: root.controller.clearCache()
            }
        }

        SettingsSection {
            title: qsTr("Updates")

            SettingsToggleRow {
                enabled: root.controller.hasUpdater
                label: qsTr("Automatically check for updates")
                checked: root.controller.automaticUpdateChecks
                onToggled: checked => root.controller.automaticUpdateChecks = checked
            }

            SettingsDetailRow {
                objectName: "updateRow"
                title: qsTr("Software Update")
                detail: root.controller.lastCheckText
                buttonText: qsTr("Check Now")
                buttonEnabled: root.controller.canCheckForUpdates
                onClicked: root.controller.checkForUpdates()
            }
        }

        SettingsSection {
            title: qsTr("About")

            RowLayout {
                Layout.fillWidth: true

                PlainLabel {
                    text: qsTr("Version")
                    Layout.fillWidth: true
                }
                PlainLabel {
                    objectName: "version"
                    text: root.controller.versionText
                    color: Theme.textSecondary
                }
            }

            RowLayout {
                visible: root.controller.repositoryUrl.toString().length > 0
                Layout.fillWidth: true

                PlainLabel {
                    text: "GitHub"
                    Layout.fillWidth: true
                }
                Button {
                    text: "↗"
                    flat: true
                    onClicked: Qt.openUrlExternally(root.controller.repositoryUrl)
                }
            }
        }
    }

    Dialog {
        id: signOutFailure

        objectName: "signOutFailure"
        anchors.centerIn: parent
        // A set width: sized by its wrapped text, the dialog's width would
        // feed back into that text's (a binding loop at each retranslation).
        width: 380
        modal: true
        visible: root.controller.signOutFailurePresented
        title: qsTr("Sign Out Incomplete")
        closePolicy: Popup.NoAutoClose

        PlainLabel {
            width: signOutFailure.availableWidth
            wrapMode: Text.WordWrap
            //: Sign-out durable storage failure message
            text: qsTr("Tamro could not remove saved sign-in data. Try signing out again before quitting.")
        }

        footer: DialogButtons {
            PillButton {
                objectName: "okButton"
                text: qsTr("OK")
                onClicked: root.controller.dismissSignOutFailure()
            }
            PillButton {
                objectName: "retryButton"
                text: qsTr("Retry")
                prominent: true
                onClicked: root.controller.retrySignOut()
            }
        }
    }
}
