pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Ask chat card: an input row on top and, below a faint divider, one
// lazy list of rows (disclosure, turns, status, chips, New Chat). Everything
// shown comes from the view model; the card only moves focus and the scroll
// position to what the state calls for, one event-loop turn after it changes.
Rectangle {
    id: root

    required property YouTubeAskViewModel viewModel
    // The most height the overlay allows; only the scroll area gives way.
    property real maximumHeight: 600
    property real playerOffsetMilliseconds: 0

    readonly property real scrollAreaCap: Math.max(0, Math.min(root.maximumHeight - 58, 520))
    readonly property alias input: input
    readonly property alias list: list

    objectName: "youtubeContent.askPanel"
    width: 500
    implicitHeight: column.implicitHeight
    height: implicitHeight
    radius: 20
    color: "transparent"
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: "youtubeContent.askPanel"

    // The rows of the scroll area, in order; `key` is what a scroll target names.
    readonly property var rows: {
        const vm = root.viewModel;
        const out = [{ kind: "disclosure", key: "disclosure" }];
        for (const message of vm.messages)
            out.push({ kind: "message", key: "message:" + message.messageId, message: message });
        if (vm.presentationErrorKind >= 0 || !vm.isIdle)
            out.push({ kind: "status", key: "status" });
        if (vm.showsSuggestions)
            out.push({ kind: "suggestions", key: "suggestions" });
        if (vm.showsNewChat)
            out.push({ kind: "newChat", key: "newChat" });
        return out;
    }

    function rowIndex(target: string): int {
        const key = target.startsWith("suggestion:") ? "suggestions" : target;
        for (let i = 0; i < root.rows.length; ++i) {
            if (root.rows[i].key === key)
                return i;
        }
        return -1;
    }

    function applyScrollTarget(): void {
        const index = root.rowIndex(root.viewModel.preferredScrollTarget);
        if (index >= 0)
            list.positionViewAtIndex(index, ListView.End);
    }

    function applyFocusTarget(): void {
        const target = root.viewModel.preferredFocusTarget;
        if (target === "input") {
            input.forceActiveFocus();
        } else if (target === "close") {
            closeButton.forceActiveFocus();
        } else if (target === "newChat" || target.startsWith("suggestion:")) {
            const index = root.rowIndex(target);
            list.positionViewAtIndex(index, ListView.End);
            const row = index >= 0 ? list.itemAtIndex(index) : null;
            if (row !== null)
                row.focusTarget(target);
        }
    }

    Connections {
        target: root.viewModel
        function onPreferredFocusTargetChanged(): void { Qt.callLater(root.applyFocusTarget); }
        function onPreferredScrollTargetChanged(): void { Qt.callLater(root.applyScrollTarget); }
    }
    Component.onCompleted: {
        Qt.callLater(root.applyFocusTarget);
        Qt.callLater(root.applyScrollTarget);
    }

    CompatGlass {
        anchors.fill: parent
        radius: root.radius
    }

    // Clicks on the card stay on the card; the overlay's backdrop closes on the rest.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Column {
        id: column
        width: parent.width

        Row {
            id: inputRow
            x: 16
            width: parent.width - 32
            height: Math.max(input.implicitHeight, 22) + 28
            spacing: 12

            SymbolIcon {
                name: "sparkles"
                size: 16
                color: Theme.accent
                anchors.verticalCenter: parent.verticalCenter
            }

            TextField {
                id: input
                objectName: "youtubeContent.askInput"
                anchors.verticalCenter: parent.verticalCenter
                width: inputRow.width - 16 - 11 - 1 - 20 - inputRow.spacing * 4
                background: null
                font.pixelSize: 16
                color: Theme.textPrimary
                placeholderText: root.viewModel.placeholderText
                placeholderTextColor: Theme.textSecondary
                enabled: root.viewModel.acceptsFreeTextInput
                text: root.viewModel.inputText
                onTextEdited: root.viewModel.inputText = text
                Accessible.name: root.viewModel.placeholderText
                Keys.onReturnPressed: {
                    if (root.viewModel.canSubmitInput)
                        root.viewModel.submitInput(root.playerOffsetMilliseconds);
                }
                Keys.onEnterPressed: {
                    if (root.viewModel.canSubmitInput)
                        root.viewModel.submitInput(root.playerOffsetMilliseconds);
                }
            }

            Item {
                width: 11
                height: 11
                anchors.verticalCenter: parent.verticalCenter

                BusyIndicator {
                    objectName: "youtubeContent.askBusy"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    scale: 0.7
                    palette.dark: Theme.textSecondary
                    running: visible
                    visible: !root.viewModel.isIdle
                }
                AbstractButton {
                    id: clearButton
                    objectName: "youtubeContent.askClear"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    visible: root.viewModel.isIdle
                             && root.viewModel.inputText.length > 0
                    Accessible.name: root.viewModel.clearInputText
                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        size: 14
                        color: Theme.textSecondary
                    }
                    onClicked: root.viewModel.inputText = ""
                }
            }

            Rectangle {
                width: 1
                height: 18
                color: Theme.separator
                opacity: 0.3
                anchors.verticalCenter: parent.verticalCenter
            }

            AbstractButton {
                id: closeButton
                objectName: "youtubeContent.askToggle"
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.name: root.viewModel.collapseText
                contentItem: SymbolIcon {
                    name: "xmark"
                    size: 11
                    font.weight: Font.DemiBold
                    color: closeButton.activeFocus ? Theme.accent : Theme.textSecondary
                }
                onClicked: root.viewModel.setExpanded(false)
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: 0.3
        }

        ListView {
            id: list
            objectName: "youtubeContent.askScroll"
            width: parent.width
            height: Math.min(list.contentHeight + list.topMargin + list.bottomMargin, root.scrollAreaCap)
            clip: true
            boundsBehavior: list.contentHeight > list.height ? Flickable.DragAndOvershootBounds
                                                             : Flickable.StopAtBounds
            model: root.rows
            spacing: 10
            topMargin: 16
            bottomMargin: 16
            ScrollBar.vertical: ScrollBar { }

            delegate: Item {
                id: row

                required property var modelData
                required property int index
                readonly property string kind: row.modelData.kind

                function focusTarget(target: string): void {
                    if (target === "newChat")
                        newChat.forceActiveFocus();
                    else
                        chips.focusChip(target.substring("suggestion:".length));
                }

                x: 16
                width: list.width - 32 - 4
                height: content.height

                Column {
                    id: content
                    width: parent.width

                    PlainLabel {
                        visible: row.kind === "disclosure"
                        width: parent.width
                        text: root.viewModel.disclosureText
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        font.pixelSize: Theme.captionSize
                        color: Theme.textSecondary
                    }

                    // A user's turn: verbatim, in a tinted bubble at the trailing edge.
                    Item {
                        visible: row.kind === "message" && row.modelData.message.isUser
                        width: parent.width
                        height: visible ? bubble.height : 0
                        Accessible.role: Accessible.StaticText
                        Accessible.name: visible ? row.modelData.message.accessibleText : ""

                        Rectangle {
                            id: bubble
                            anchors.right: parent.right
                            width: Math.min(userText.implicitWidth + 20, parent.width)
                            height: userText.implicitHeight + 16
                            radius: 10
                            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)

                            PlainLabel {
                                id: userText
                                x: 10
                                y: 8
                                width: Math.min(implicitWidth, bubble.parent.width - 20)
                                text: row.kind === "message" ? row.modelData.message.text : ""
                                wrapMode: Text.Wrap
                                elide: Text.ElideNone
                                font.pixelSize: Theme.calloutSize + 1
                                font.weight: Font.Medium
                                Accessible.ignored: true
                            }
                        }
                    }

                    // An answer: the whole Markdown text in one selectable document.
                    Column {
                        visible: row.kind === "message" && !row.modelData.message.isUser
                        width: parent.width
                        spacing: 2
                        Accessible.role: Accessible.StaticText
                        Accessible.name: visible ? row.modelData.message.accessibleText : ""

                        YouTubeAskMarkdownView {
                            width: parent.width
                            markdown: parent.visible ? row.modelData.message.text : ""
                            wasTruncated: parent.visible && row.modelData.message.wasTruncated
                            Accessible.ignored: true
                        }
                        PlainLabel {
                            visible: parent.visible && row.modelData.message.wasTruncated
                            text: "\u2026"
                            Accessible.ignored: true
                        }
                    }

                    // The status line: the error, else the activity.
                    Row {
                        objectName: "youtubeContent.askStatus"
                        visible: row.kind === "status"
                        spacing: 8
                        width: parent.width
                        Accessible.role: Accessible.StaticText
                        Accessible.name: root.viewModel.presentationErrorKind >= 0 ? root.viewModel.errorText
                                                                                  : root.viewModel.activityText

                        SymbolIcon {
                            visible: root.viewModel.presentationErrorKind >= 0
                            name: "exclamationmark.triangle"
                            size: 13
                            color: Theme.textSecondary
                        }
                        BusyIndicator {
                            visible: root.viewModel.presentationErrorKind < 0
                            running: visible && row.kind === "status"
                            palette.dark: Theme.textSecondary
                            width: 16
                            height: 16
                        }
                        PlainLabel {
                            width: parent.width - 24
                            text: root.viewModel.presentationErrorKind >= 0 ? root.viewModel.errorText
                                                                           : root.viewModel.activityText
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font.pixelSize: Theme.captionSize
                            color: Theme.textSecondary
                            Accessible.ignored: true
                        }
                    }

                    Column {
                        id: chips
                        visible: row.kind === "suggestions"
                        width: parent.width
                        spacing: 10

                        function focusChip(id: string): void {
                            for (let i = 0; i < chipRepeater.count; ++i) {
                                const chip = chipRepeater.itemAt(i);
                                if (chip !== null && chip.suggestionId === id)
                                    chip.forceActiveFocus();
                            }
                        }

                        PlainLabel {
                            text: root.viewModel.suggestionsHeading
                            font.pixelSize: Theme.captionSize
                            color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.4)
                        }

                        SuggestionFlow {
                            width: parent.width
                            height: implicitHeight
                            horizontalSpacing: 8
                            verticalSpacing: 8

                            Repeater {
                                id: chipRepeater
                                model: row.kind === "suggestions" ? root.viewModel.suggestions : []

                                delegate: AbstractButton {
                                    id: chip

                                    required property var modelData
                                    required property int index
                                    readonly property string suggestionId: chip.modelData.suggestionId

                                    objectName: "youtubeContent.askSuggestion." + chip.index
                                    leftPadding: 10
                                    rightPadding: 10
                                    topPadding: 7
                                    bottomPadding: 7
                                    enabled: root.viewModel.isIdle
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.name: chip.modelData.text
                                    onClicked: root.viewModel.selectSuggestion(chip.suggestionId)

                                    background: Rectangle {
                                        radius: height / 2
                                        color: Theme.quaternaryFill
                                        border.color: chip.activeFocus ? Theme.accent : "transparent"
                                    }
                                    contentItem: PlainLabel {
                                        id: chipLabel
                                        text: chip.modelData.text
                                        wrapMode: Text.Wrap
                                        elide: Text.ElideNone
                                        font.pixelSize: Theme.captionSize + 1
                                        font.weight: Font.Medium
                                        opacity: chip.enabled ? 1 : 0.5
                                    }
                                }
                            }
                        }
                    }

                    AbstractButton {
                        id: newChat
                        objectName: "youtubeContent.askNewChat"
                        visible: row.kind === "newChat"
                        width: parent.width
                        enabled: root.viewModel.isIdle
                        focusPolicy: Qt.StrongFocus
                        topPadding: 7
                        bottomPadding: 7
                        Accessible.role: Accessible.Button
                        Accessible.name: root.viewModel.newChatText
                        background: Rectangle {
                            radius: 6
                            color: newChat.down ? Theme.surfaceRaised : Theme.quaternaryFill
                            border.color: newChat.activeFocus ? Theme.accent : Theme.hairline
                            border.width: 1
                        }
                        contentItem: Row {
                            spacing: 6
                            opacity: newChat.enabled ? 1 : 0.5
                            Item {
                                width: Math.max(0, (newChat.availableWidth - newChatIcon.width - newChatLabel.implicitWidth - 6) / 2)
                                height: 1
                            }
                            SymbolIcon {
                                id: newChatIcon
                                name: "arrow.clockwise"
                                size: 12
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            PlainLabel {
                                id: newChatLabel
                                text: root.viewModel.newChatText
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        onClicked: root.viewModel.startNewChat()
                    }
                }
            }
        }
    }
}
