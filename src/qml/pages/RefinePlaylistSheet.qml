pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The refine sheet: the request, then the model's answer while it streams,
// then its proposal. Everything shown is the page's refinement state; only
// the request being typed belongs to one presentation.
Rectangle {
    id: root

    required property RefinePlaylistSheetModel viewModel
    readonly property int view: root.viewModel.view
    property alias promptText: field.text

    objectName: "refineSheet"
    implicitWidth: 500
    implicitHeight: 400
    radius: 14
    color: Theme.surface
    border.width: 1
    border.color: Theme.hairline

    function startPresentation() {
        field.text = "";
        field.forceActiveFocus();
    }

    function refine() {
        if (root.view === RefinePlaylistSheetModel.Prompt && root.viewModel.canRefine(field.text))
            root.viewModel.refine(field.text);
    }

    Connections {
        target: root.viewModel
        function onPresentedChanged() {
            if (root.viewModel.isPresented)
                root.startPresentation();
        }
    }
    Component.onCompleted: {
        if (root.viewModel.isPresented)
            root.startPresentation();
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visible
        onActivated: {
            if (root.view === RefinePlaylistSheetModel.Result)
                root.viewModel.apply();
            else
                root.refine();
        }
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.visible && (root.view === RefinePlaylistSheetModel.Prompt
                                  || root.view === RefinePlaylistSheetModel.Result)
        onActivated: root.viewModel.dismiss()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            PlainLabel {
                text: qsTr("Refine Playlist")
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "refineSheet.close"
                Accessible.name: qsTr("Close")
                flat: true
                padding: 2
                contentItem: SymbolIcon {
                    name: "xmark.circle.fill"
                    size: 16
                    color: Theme.textSecondary
                }
                background: null
                onClicked: root.viewModel.dismiss()
            }
        }
        Divider {}

        // The request.
        ColumnLayout {
            objectName: "refineSheet.prompt"
            visible: root.view === RefinePlaylistSheetModel.Prompt
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            spacing: 16

            PlainLabel {
                text: qsTr("What would you like to change?")
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textSecondary
            }
            ScrollView {
                Layout.fillWidth: true
                // Three lines at first, growing to five.
                Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, field.lineHeight * 3 + 16),
                                                 field.lineHeight * 5 + 16)
                TextArea {
                    id: field
                    readonly property real lineHeight: field.font.pixelSize * 1.3
                    objectName: "refineSheet.field"
                    placeholderText: qsTr("e.g., Remove slow songs, reorder by energy...")
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: Theme.bodySize
                    color: Theme.textPrimary
                    placeholderTextColor: Theme.textTertiary
                    background: Rectangle {
                        radius: 6
                        color: Theme.background
                        border.width: 1
                        border.color: field.activeFocus ? Theme.accent : Theme.hairline
                    }
                }
            }
            PlainLabel {
                objectName: "refineSheet.error"
                visible: root.viewModel.hasError
                Layout.fillWidth: true
                text: root.viewModel.errorMessage
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: Theme.captionSize
                color: Theme.errorRed
            }
            Row {
                spacing: 12
                Repeater {
                    model: root.viewModel.suggestions
                    delegate: Button {
                        id: chip
                        required property string modelData
                        objectName: "refineSheet.chip"
                        flat: true
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 6
                        bottomPadding: 6
                        text: chip.modelData
                        contentItem: PlainLabel {
                            text: chip.text
                            font.pixelSize: Theme.captionSize
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: chip.hovered ? Theme.surfaceRaised : Theme.quaternaryFill
                        }
                        onClicked: field.text = chip.modelData
                    }
                }
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                PillButton {
                    objectName: "refineSheet.cancel"
                    text: qsTr("Cancel")
                    onClicked: root.viewModel.dismiss()
                }
                PillButton {
                    objectName: "refineSheet.refine"
                    prominent: true
                    text: qsTr("Refine")
                    enabled: root.viewModel.canRefine(field.text)
                    onClicked: root.refine()
                }
            }
        }

        // Waiting for the first part of the answer.
        Item {
            objectName: "refineSheet.loading"
            visible: root.view === RefinePlaylistSheetModel.Loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                anchors.centerIn: parent
                spacing: 16
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 20
                    height: 20
                    running: parent.visible
                }
                PlainLabel {
                    text: qsTr("Analyzing playlist...")
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.textSecondary
                }
            }
        }

        // The answer as it streams in.
        ColumnLayout {
            objectName: "refineSheet.streaming"
            visible: root.view === RefinePlaylistSheetModel.Streaming
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                spacing: 8
                BusyIndicator {
                    Layout.preferredWidth: 10
                    Layout.preferredHeight: 10
                    running: parent.visible
                }
                PlainLabel {
                    objectName: "refineSheet.streamingStatus"
                    Layout.fillWidth: true
                    readonly property bool hasReasoning: root.viewModel.streamingReasoning !== ""
                    text: hasReasoning ? root.viewModel.streamingReasoning : qsTr("Analyzing...")
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font.pixelSize: Theme.subheadlineSize
                    color: hasReasoning ? Theme.textSecondary : Theme.textTertiary
                }
            }
            Divider {}
            RemovalsList {
                rows: root.viewModel.removalRows
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Divider {}
            PlainLabel {
                Layout.alignment: Qt.AlignRight
                Layout.margins: 16
                Layout.topMargin: 0
                text: qsTr("Processing...")
                font.pixelSize: Theme.captionSize
                color: Theme.textTertiary
            }
        }

        // The finished proposal.
        ColumnLayout {
            objectName: "refineSheet.result"
            visible: root.view === RefinePlaylistSheetModel.Result
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            PlainLabel {
                objectName: "refineSheet.reasoning"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 16
                text: root.viewModel.reasoning
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textSecondary
            }
            Divider {}
            RemovalsList {
                rows: root.viewModel.removalRows
                Layout.fillWidth: true
                Layout.fillHeight: true
                PlainLabel {
                    objectName: "refineSheet.noChanges"
                    visible: root.viewModel.showsNoChanges
                    text: qsTr("No changes suggested. The playlist looks good!")
                    color: Theme.textSecondary
                }
            }
            Divider {}
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 0
                spacing: 8
                PillButton {
                    objectName: "refineSheet.tryAgain"
                    text: qsTr("Try Again")
                    onClicked: root.viewModel.tryAgain()
                }
                Item { Layout.fillWidth: true }
                PillButton {
                    text: qsTr("Cancel")
                    onClicked: root.viewModel.dismiss()
                }
                // Closes the sheet; the proposal is not carried out.
                PillButton {
                    objectName: "refineSheet.apply"
                    prominent: true
                    text: qsTr("Done")
                    enabled: root.viewModel.canApply
                    onClicked: root.viewModel.apply()
                }
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }

    // The suggested removals, each found among the sheet's tracks (an id
    // that matches none gives an empty row); extra children go below.
    component RemovalsList: Flickable {
        id: list
        required property var rows
        default property alias extra: extraItems.data
        clip: true
        contentHeight: removals.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: removals
            x: 16
            width: list.width - 32
            spacing: 8

            PlainLabel {
                visible: list.rows.length > 0
                text: qsTr("Suggested Removals")
                font.capitalization: Font.AllUppercase
                font.pixelSize: Theme.captionSize
                color: Theme.textTertiary
            }
            Repeater {
                model: list.rows
                delegate: Item {
                    id: removal
                    required property var modelData
                    objectName: "refineSheet.removal"
                    width: removals.width
                    height: removal.modelData.matched ? removalRow.implicitHeight + 8 : 0
                    visible: removal.modelData.matched
                    RowLayout {
                        id: removalRow
                        y: 4
                        width: parent.width
                        spacing: 8
                        SymbolIcon {
                            name: "minus.circle.fill"
                            size: 14
                            color: Theme.errorRed
                        }
                        PlainLabel {
                            objectName: "refineSheet.removalTitle"
                            Layout.fillWidth: true
                            text: removal.modelData.title
                        }
                        PlainLabel {
                            Layout.maximumWidth: removals.width / 3
                            text: removal.modelData.artists
                            font.pixelSize: Theme.captionSize
                            color: Theme.textSecondary
                        }
                    }
                }
            }
            Column {
                id: extraItems
                width: parent.width
            }
        }
    }
}
