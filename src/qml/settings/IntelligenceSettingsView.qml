pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "Intelligence" tab: whether the local language model can be used and
// why not, its server's address, the user's switch for every AI feature, the
// command bar's shortcut and a fresh reading on request.
ScrollView {
    id: root

    // None: the tab has nothing to show.
    required property IntelligencePaneModel model

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2
        visible: root.model !== null

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing / 2

            SettingsSection {
                title: qsTr("Local Language Model")

                RowLayout {
                    objectName: "availabilityRow"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    spacing: Theme.spacing

                    SymbolIcon {
                        objectName: "availabilityIcon"
                        name: root.model?.availabilityIcon ?? ""
                        size: 24
                        color: root.model?.modelAvailable ? "#af52de" : Theme.warning
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        PlainLabel {
                            objectName: "availabilityTitle"
                            text: root.model?.availabilityTitle ?? ""
                            font.bold: true
                        }
                        PlainLabel {
                            objectName: "availabilityDescription"
                            text: root.model?.availabilityDescription ?? ""
                            color: Theme.textSecondary
                            font.pixelSize: Theme.captionSize
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.model?.hasServerField ?? false
                    spacing: 2

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacing

                        PlainLabel {
                            text: qsTr("Model server")
                        }
                        TextField {
                            id: serverField

                            objectName: "modelServerField"
                            Layout.fillWidth: true
                            text: root.model?.serverURL ?? ""
                            placeholderText: "http://127.0.0.1:8080"
                            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                            Accessible.name: qsTr("Model server")
                            onEditingFinished: root.model.setServerURL(serverField.text)
                        }
                    }
                    PlainLabel {
                        objectName: "modelServerError"
                        visible: text.length > 0
                        text: root.model?.serverURLError ?? ""
                        color: Theme.errorRed
                        font.pixelSize: Theme.captionSize
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    PlainLabel {
                        text: qsTr("A chat server on this computer (127.0.0.1, [::1] or localhost); nothing is sent elsewhere.")
                        color: Theme.textSecondary
                        font.pixelSize: Theme.captionSize
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            PlainLabel {
                text: qsTr("AI responses follow your system language settings.")
                color: Theme.textTertiary
                font.pixelSize: Theme.captionSize
                Layout.leftMargin: Theme.spacing
            }
        }

        SettingsSection {
            title: ""

            SettingsToggleRow {
                objectName: "enableAIToggle"
                label: qsTr("Enable AI Features")
                checked: root.model?.featuresEnabled ?? false
                // The switch is the user's only while the model is there;
                // disabled, it draws its own dimmed look and still shows
                // whether the features are on.
                enabled: root.model?.modelAvailable ?? false
                onToggled: checked => root.model.featuresEnabled = checked
            }
            PlainLabel {
                text: qsTr("When enabled, Tamro can add richer queue analysis, AI-powered playlist refinement, and lyrics explanations.")
                color: Theme.textSecondary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        SettingsSection {
            title: qsTr("Command Bar")

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                // The command bar's own symbol, as on the toolbar's button.
                SymbolIcon {
                    name: "sparkles"
                    color: Theme.textSecondary
                }
                PlainLabel {
                    text: qsTr("Command Bar")
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "shortcutBadge"
                    implicitWidth: shortcut.implicitWidth + 16
                    implicitHeight: shortcut.implicitHeight + 8
                    radius: 4
                    color: Theme.quaternaryFill

                    PlainLabel {
                        id: shortcut

                        anchors.centerIn: parent
                        text: qsTr("Ctrl+K")
                        color: Theme.textSecondary
                        font.pixelSize: Theme.captionSize
                    }
                }
            }
            PlainLabel {
                text: qsTr("Open the command bar to control music with natural language. Try saying \"play something chill\" or \"add jazz to queue\".")
                color: Theme.textSecondary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PlainLabel {
                text: qsTr("The command bar stays available even if the local language model is off, with AI enhancing only the richer interpretations and summaries.")
                color: Theme.textTertiary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        SettingsSection {
            title: ""

            Button {
                objectName: "refreshAIStatus"
                text: qsTr("Refresh AI Status")
                enabled: !(root.model?.refreshing ?? true)
                onClicked: root.model.refreshStatus()
            }
            PlainLabel {
                text: qsTr("Tamro creates fresh AI sessions per request. Refresh the status if the language model server starts or finishes loading while the app is open.")
                color: Theme.textSecondary
                font.pixelSize: Theme.captionSize
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
