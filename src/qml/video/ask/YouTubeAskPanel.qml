// No bound components here: the list makes its header and footer outside
// this file's creation context, which Qt 6.4 refuses for bound ones.
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The Ask chat card: an input row on top and, below a faint divider, one
// lazy list: the disclosure, one row per turn, then status, chips and New
// Chat. Everything shown comes from the view model; the card only moves focus
// and the scroll position to what the state calls for, one event-loop turn
// after that target changes.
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
    Accessible.name: root.viewModel.panelTitle

    readonly property YouTubeAskTranscriptModel transcript: root.viewModel.transcript

    // Bottom-aligns a row of the list's footer, as positionViewAtIndex does for a turn.
    function revealFooterItem(item: Item): void {
        if (item === null || !item.visible)
            return;
        const bottom = item.mapToItem(list.contentItem, 0, item.height).y;
        const first = list.originY - list.topMargin;
        const last = Math.max(first, list.originY + list.contentHeight + list.bottomMargin - list.height);
        list.contentY = Math.max(first, Math.min(bottom + list.bottomMargin - list.height, last));
    }

    function applyScrollTarget(): void {
        const target = root.viewModel.preferredScrollTarget;
        if (target.startsWith("message:")) {
            const index = root.transcript.rowOf(target.substring("message:".length));
            if (index >= 0)
                list.positionViewAtIndex(index, ListView.End);
        } else if (target !== "" && list.footerItem !== null) {
            list.forceLayout();
            root.revealFooterItem(list.footerItem.itemFor(target));
        }
    }

    function applyFocusTarget(): void {
        const target = root.viewModel.preferredFocusTarget;
        if (target === "input") {
            input.forceActiveFocus();
        } else if (target === "close") {
            closeButton.forceActiveFocus();
        } else if ((target === "newChat" || target.startsWith("suggestion:")) && list.footerItem !== null) {
            const item = list.footerItem.itemFor(target);
            if (item !== null)
                item.forceActiveFocus();
        }
    }

    // Only when a target changes: typing moves neither focus nor the scroll position.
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

        // The scroll area: the disclosure as its header, one delegate per turn
        // (built lazily, kept while the conversation grows), then the status,
        // chips and New Chat as its footer.
        ListView {
            id: list
            objectName: "youtubeContent.askTranscript"
            width: parent.width
            height: Math.min(list.contentHeight + list.topMargin + list.bottomMargin, root.scrollAreaCap)
            clip: true
            boundsBehavior: list.contentHeight > list.height ? Flickable.DragAndOvershootBounds
                                                             : Flickable.StopAtBounds
            model: root.transcript
            spacing: 10
            topMargin: 16
            bottomMargin: 16
            ScrollBar.vertical: ScrollBar { }
            Accessible.role: Accessible.List

            header: Item {
                x: 16
                width: list.width - 32 - 4
                height: disclosure.height + 10

                PlainLabel {
                    id: disclosure
                    width: parent.width
                    text: root.viewModel.disclosureText
                    wrapMode: Text.Wrap
                    elide: Text.ElideNone
                    font.pixelSize: Theme.captionSize
                    color: Theme.textSecondary
                }
            }

            delegate: Item {
                id: turn

                required property string messageId
                required property bool isUser
                required property string text
                required property bool wasTruncated
                required property string accessibleText

                x: 16
                width: list.width - 32 - 4
                height: turn.isUser ? userTurn.height : answerTurn.height

                // A user's turn: verbatim, in a tinted bubble at the trailing edge.
                Item {
                    id: userTurn
                    visible: turn.isUser
                    width: parent.width
                    height: visible ? bubble.height : 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: visible ? turn.accessibleText : ""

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
                            width: Math.min(implicitWidth, userTurn.width - 20)
                            text: turn.isUser ? turn.text : ""
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                            font.pixelSize: Theme.calloutSize + 1
                            font.weight: Font.Medium
                            Accessible.ignored: true
                        }
                    }
                }

                // An answer: its Markdown, then the mark of a cut answer.
                Column {
                    id: answerTurn
                    visible: !turn.isUser
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: visible ? turn.accessibleText : ""

                    YouTubeAskMarkdownView {
                        objectName: "askAnswer"
                        width: parent.width
                        markdown: turn.isUser ? "" : turn.text
                        wasTruncated: turn.wasTruncated
                        Accessible.ignored: true
                    }
                    PlainLabel {
                        visible: turn.wasTruncated
                        text: "\u2026"
                        Accessible.ignored: true
                    }
                }
            }

            footer: Item {
                id: footer

                function itemFor(target: string): Item {
                    if (target === "status")
                        return status;
                    if (target === "newChat")
                        return newChat;
                    if (target.startsWith("suggestion:"))
                        return chips.chipFor(target.substring("suggestion:".length));
                    return null;
                }

                x: 16
                width: list.width - 32 - 4
                height: sections.implicitHeight

                Column {
                    id: sections
                    width: parent.width
                    spacing: 12
                    topPadding: list.count > 0 && (status.visible || chips.visible || newChat.visible) ? 12 : 0

                    // The status line: the error, else the activity.
                    Row {
                        id: status
                        objectName: "youtubeContent.askStatus"
                        visible: root.viewModel.presentationErrorKind >= 0 || !root.viewModel.isIdle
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
                            running: status.visible && root.viewModel.presentationErrorKind < 0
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
                        objectName: "youtubeContent.askSuggestions"
                        visible: root.viewModel.showsSuggestions
                        width: parent.width
                        spacing: 10

                        function chipFor(id: string): Item {
                            for (let i = 0; i < chipRepeater.count; ++i) {
                                const chip = chipRepeater.itemAt(i);
                                if (chip !== null && chip.suggestionId === id)
                                    return chip;
                            }
                            return null;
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
                                model: chips.visible ? root.viewModel.suggestions : []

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
                        visible: root.viewModel.showsNewChat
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
