pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "Extensions" tab: the installed extensions in a card, adding one from a
// folder, switching and removing, and the about text. Every change is kept
// for the next launch; the controller offers the restart.
ScrollView {
    id: root

    required property ExtensionsSettingsController controller

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2

        Rectangle {
            objectName: "extensionsCard"
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight
            radius: 14
            color: Theme.surface

            ColumnLayout {
                id: card

                width: parent.width
                spacing: 0

                PlainLabel {
                    text: qsTr("Installed Extensions")
                    font.pixelSize: Theme.headlineSize
                    font.bold: true
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 16
                    Layout.bottomMargin: 8
                }

                RowLayout {
                    objectName: "emptyState"
                    visible: root.controller.isEmpty
                    spacing: 10
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12

                    SymbolIcon {
                        name: "puzzlepiece.extension"
                        size: Theme.title2Size
                        color: Theme.textTertiary
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true

                        PlainLabel {
                            text: qsTr("No Extensions Added")
                            color: Theme.textSecondary
                            Layout.fillWidth: true
                        }
                        PlainLabel {
                            text: qsTr("Add an extension folder to get started.")
                            color: Theme.textTertiary
                            font.pixelSize: Theme.captionSize
                            Layout.fillWidth: true
                        }
                    }
                }

                Repeater {
                    id: extensionRows

                    model: root.controller.rows

                    delegate: ColumnLayout {
                        id: row

                        required property int index
                        required property string extensionId
                        required property string name
                        required property bool isEnabled
                        required property string statusText
                        required property bool hasOptions
                        required property string removeLabel

                        objectName: "extensionRow"
                        spacing: 0
                        Layout.fillWidth: true

                        RowLayout {
                            spacing: 12
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.topMargin: 12
                            Layout.bottomMargin: 12

                            SymbolIcon {
                                name: "puzzlepiece.extension.fill"
                                size: 18
                                color: row.isEnabled ? Theme.infoBlue : Theme.textSecondary
                                Layout.preferredWidth: 28
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                PlainLabel {
                                    objectName: "name"
                                    // The manifest's own text, shown as it is.
                                    text: row.name
                                    Layout.fillWidth: true
                                }
                                PlainLabel {
                                    objectName: "status"
                                    text: row.statusText
                                    color: row.isEnabled ? "#30d158" : Theme.textSecondary
                                    font.pixelSize: Theme.captionSize
                                    Layout.fillWidth: true
                                }
                            }
                            ToggleSwitch {
                                objectName: "enabledSwitch"
                                checked: row.isEnabled
                                Accessible.name: row.name
                                // The registry inverts what it stores; the
                                // switch's own value is not used.
                                onToggled: {
                                    root.controller.toggleExtension(row.index);
                                    // Shows the stored value again, also
                                    // when the change could not be saved.
                                    checked = Qt.binding(() => row.isEnabled);
                                }
                            }
                            Button {
                                objectName: "optionsButton"
                                visible: row.hasOptions
                                flat: true
                                text: qsTr("Options…")
                                palette.buttonText: Theme.infoBlue
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("Configure extension")
                                onClicked: root.controller.showOptions(row.index)
                            }
                            ToolButton {
                                objectName: "removeButton"
                                Accessible.name: row.removeLabel
                                ToolTip.visible: hovered
                                ToolTip.text: qsTr("Remove extension")
                                contentItem: SymbolIcon {
                                    name: "trash"
                                    size: 16
                                    color: Theme.errorRed
                                }
                                onClicked: root.controller.removeExtension(row.index)
                            }
                        }

                        Rectangle {
                            objectName: "divider"
                            visible: row.index < extensionRows.count - 1
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            implicitHeight: 1
                            color: Theme.separator
                            opacity: 0.3
                        }
                    }
                }

                Button {
                    objectName: "addButton"
                    flat: true
                    enabled: root.controller.canAddExtension
                    text: qsTr("Add Extension…")
                    icon.width: 0
                    palette.buttonText: Theme.infoBlue
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 12
                    Layout.bottomMargin: 12
                    onClicked: root.controller.addExtension()
                }
            }
        }

        ColumnLayout {
            objectName: "about"
            spacing: 6
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8

            PlainLabel {
                text: qsTr("About Extensions")
                font.pixelSize: Theme.headlineSize
                font.bold: true
                Layout.bottomMargin: 2
            }
            PlainLabel {
                text: qsTr("Extensions are loaded at launch; their content scripts and styles run in Tamro's web pages. Changes take effect after restarting Tamro.")
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 4
                Layout.fillWidth: true

                SymbolIcon {
                    name: "info.circle"
                    size: Theme.captionSize + 2
                    color: Theme.textSecondary
                }
                // Our own text with its one bold word; never outside text.
                Label {
                    text: qsTr("Only extensions with a valid **manifest.json** are supported.")
                    textFormat: Text.MarkdownText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    // The options sheet, made while it shows: its page view lives as long.
    LazyInstance {
        id: optionsSheet

        objectName: "optionsSheetLoader"
        active: root.controller.isShowingOptions
        source: Qt.resolvedUrl("ExtensionOptionsView.qml")
        properties: ({ controller: root.controller, transientParent: root.Window.window, visible: true })
    }
}
