pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The floating command bar: the input row, a divider, then the error line,
// the result line or two rows of suggestion chips. Each presentation brings
// its own view model; all work is the view model's.
Item {
    id: root

    required property CommandBarViewModel viewModel
    // Suggestion chips submit their English text as the command.

    implicitWidth: 500
    implicitHeight: panel.implicitHeight
    width: 500
    height: panel.implicitHeight

    Component.onCompleted: {
        root.viewModel.handleAppear();
        Qt.callLater(() => input.forceActiveFocus());
    }
    Component.onDestruction: root.viewModel?.handleDisappear()

    // Escape anywhere in the window while the bar is up, also while the
    // field is disabled and has lost focus.
    Shortcut {
        sequence: "Escape"
        onActivated: root.viewModel.dismiss()
    }

    // Clicks and wheel turns on the panel stay in the panel (the overlay
    // below closes the bar).
    CompatGlass {
        anchors.fill: panel
        interactive: true
        takesInput: true
        radius: 20
    }

    ColumnLayout {
        id: panel
        objectName: "commandBar.panel"
        width: 500
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 12

            SymbolIcon {
                name: "sparkles"
                size: 16
                color: Theme.accent
            }
            TextField {
                id: input
                objectName: AccessibilityID.mainWindowCommandBarInput
                Layout.fillWidth: true
                background: null
                color: Theme.textPrimary
                placeholderTextColor: Theme.textSecondary
                font.pixelSize: 16
                placeholderText: qsTr("Ask anything about music...")
                enabled: !root.viewModel.isInteractionDisabled
                text: root.viewModel.inputText
                onTextEdited: root.viewModel.inputText = input.text
                Keys.onReturnPressed: root.viewModel.submit()
                Keys.onEnterPressed: root.viewModel.submit()
            }
            Item {
                implicitWidth: 16
                implicitHeight: 16
                BusyIndicator {
                    objectName: "commandBar.progress"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    running: root.viewModel.isProcessing
                    visible: root.viewModel.isProcessing
                }
                AbstractButton {
                    objectName: "commandBar.clearButton"
                    anchors.fill: parent
                    visible: !root.viewModel.isProcessing && root.viewModel.inputText.length > 0
                    enabled: !root.viewModel.isInteractionDisabled
                    Accessible.name: qsTr("Clear input")
                    // The field keeps the keyboard: the next keys type anew
                    // (and Space does not reach the player).
                    focusPolicy: Qt.NoFocus
                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        size: 16
                        color: Theme.textSecondary
                    }
                    onClicked: {
                        root.viewModel.inputText = "";
                        input.forceActiveFocus();
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
            opacity: 0.3
        }

        // The message area: error over result over suggestions.
        RowLayout {
            objectName: "commandBar.error"
            visible: root.viewModel.hasErrorMessage
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            SymbolIcon {
                name: "exclamationmark.triangle.fill"
                size: 14
                color: Theme.warning
            }
            PlainLabel {
                Layout.fillWidth: true
                text: root.viewModel.errorMessage
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
            }
        }
        RowLayout {
            objectName: "commandBar.result"
            visible: !root.viewModel.hasErrorMessage && root.viewModel.hasResultMessage
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: "checkmark.circle.fill"
                size: 14
                color: "#34c759"
            }
            PlainLabel {
                objectName: "commandBar.resultText"
                Layout.fillWidth: true
                text: root.viewModel.resultMessage
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textPrimary
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
            }
        }
        ColumnLayout {
            objectName: "commandBar.suggestions"
            visible: !root.viewModel.hasErrorMessage && !root.viewModel.hasResultMessage
            enabled: !root.viewModel.isInteractionDisabled
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10

            PlainLabel {
                text: root.viewModel.suggestionsHeaderText
                font.pixelSize: Theme.captionSize
                color: Theme.textTertiary
            }
            Repeater {
                model: [root.viewModel.contextualSuggestions, root.viewModel.discoverySuggestions]
                delegate: Flow {
                    id: chipRow
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: chipRow.modelData.slice(0, 3)
                        delegate: AbstractButton {
                            id: chip
                            required property string modelData
                            required property int index
                            objectName: "commandBar.chip." + chipRow.index + "." + chip.index
                            text: chip.modelData
                            padding: 0
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 6
                            bottomPadding: 6
                            contentItem: PlainLabel {
                                text: chip.text
                                font.pixelSize: Theme.captionSize
                                color: chip.enabled ? Theme.textPrimary : Theme.textTertiary
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: chip.hovered ? Theme.surfaceRaised : Theme.quaternaryFill
                            }
                            onClicked: root.viewModel.submitSuggestion(chip.modelData)
                        }
                    }
                }
            }
        }
    }
}
