pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// "Comments": the composer, the threads (added row by row as pages arrive)
// or "No comments yet.", and the spinner or "Show more comments".
ColumnLayout {
    id: root

    required property WatchPageController controller
    // The part of the page on screen, in this section's coordinates: blocks
    // of comments away from it draw nothing (they keep their size).
    property real visibleTop: -Infinity
    property real visibleBottom: Infinity

    objectName: "youtubeContent.commentsSection"
    spacing: 14

    PlainLabel {
        text: qsTr("Comments")
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        TextField {
            id: field
            objectName: "youtubeContent.commentField"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.watchComposerHeight
            leftPadding: 12
            rightPadding: 12
            enabled: root.controller.isCommentingOpen
            placeholderText: root.controller.composerPlaceholder
            placeholderTextColor: Theme.textSecondary
            text: root.controller.commentDraft
            color: Theme.textPrimary
            font.pixelSize: Theme.calloutSize
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.04)
            }
            onTextEdited: root.controller.commentDraft = text
            onAccepted: root.controller.submitComment()

            // The draft is the controller's; a successful post clears it there.
            Connections {
                target: root.controller
                function onComposerChanged(): void {
                    if (field.text !== root.controller.commentDraft)
                        field.text = root.controller.commentDraft;
                }
            }
        }
        Item {
            objectName: "youtubeContent.commentPostButton"
            Layout.preferredWidth: Theme.watchComposerHeight
            Layout.preferredHeight: Theme.watchComposerHeight
            enabled: root.controller.canPostComment
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Post comment")
            Accessible.onPressAction: root.controller.submitComment()

            CompatGlass {
                anchors.fill: parent
                interactive: true
                radius: width / 2
                hasTint: root.controller.tintsPostButton
                tint: Theme.accent
            }
            SymbolIcon {
                anchors.centerIn: parent
                visible: !root.controller.viewModel.isPostingComment
                name: "paperplane.fill"
                size: Theme.calloutSize
                color: root.controller.hasCommentDraft ? "white" : Theme.textSecondary
            }
            BusyIndicator {
                anchors.fill: parent
                visible: root.controller.viewModel.isPostingComment
                running: visible
            }
            TapHandler {
                onTapped: root.controller.submitComment()
            }
        }
    }
    // One positioned block per arrived page: a new page is placed without
    // the earlier threads being placed again.
    Column {
        id: threads
        Layout.fillWidth: true
        visible: root.controller.showsCommentList
        spacing: 16

        Repeater {
            model: root.controller.viewModel.commentPages
            delegate: Item {
                id: block
                required property WatchCommentListModel comments
                readonly property real blockTop: threads.y + block.y
                width: threads.width
                height: blockThreads.height

                Column {
                    id: blockThreads
                    width: parent.width
                    spacing: 16
                    visible: block.blockTop + block.height >= root.visibleTop && block.blockTop <= root.visibleBottom

                    Repeater {
                        model: block.comments
                        delegate: CommentThread {
                            width: blockThreads.width
                            controller: root.controller
                            allowsActions: root.controller.allowsAccountActions
                        }
                    }
                }
            }
        }
    }
    PlainLabel {
        objectName: "noComments"
        visible: !root.controller.showsCommentList
        text: qsTr("No comments yet.")
        color: Theme.textSecondary
        font.pixelSize: Theme.calloutSize
    }
    BusyIndicator {
        objectName: "loadingMoreComments"
        Layout.alignment: Qt.AlignHCenter
        visible: root.controller.commentsFooter === WatchPageController.Spinner
        running: visible
        implicitWidth: Theme.spinnerSize
        implicitHeight: Theme.spinnerSize
    }
    Item {
        objectName: "showMoreComments"
        visible: root.controller.commentsFooter === WatchPageController.ShowMore
        implicitWidth: moreText.implicitWidth + 28
        implicitHeight: moreText.implicitHeight + 12
        Accessible.role: Accessible.Button
        Accessible.name: moreText.text
        Accessible.onPressAction: root.controller.loadMoreComments()

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.accent
        }
        PlainLabel {
            id: moreText
            anchors.centerIn: parent
            text: qsTr("Show more comments")
            color: "white"
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
        }
        TapHandler {
            onTapped: root.controller.loadMoreComments()
        }
    }
}
