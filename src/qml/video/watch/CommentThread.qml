pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// A top-level comment with its replies toggle and, while open, its replies.
ColumnLayout {
    id: root

    required property WatchPageController controller
    required property string commentId
    required property string author
    required property url avatarUrl
    required property string body
    required property string publishedText
    required property string likeCountText
    required property string authorChannelId
    required property bool hasLikeAction
    required property bool hasDislikeAction
    required property bool hasReplies
    required property bool isLiked
    required property bool isDisliked
    property bool allowsActions: false
    property bool showsReplies: false
    readonly property WatchReplyThread thread: root.showsReplies ? root.controller.thread(root.commentId) : null

    spacing: 8

    CommentRow {
        Layout.fillWidth: true
        author: root.author
        avatarUrl: root.avatarUrl
        body: root.body
        publishedText: root.publishedText
        likeCountText: root.likeCountText
        authorChannelId: root.authorChannelId
        hasLikeAction: root.hasLikeAction
        hasDislikeAction: root.hasDislikeAction
        isLiked: root.isLiked
        isDisliked: root.isDisliked
        allowsActions: root.allowsActions
        onLike: root.controller.likeComment(root.commentId, "")
        onDislike: root.controller.dislikeComment(root.commentId, "")
        onAuthorActivated: channelId => root.controller.openAuthorChannel(channelId)
    }
    Row {
        objectName: "repliesToggle"
        Layout.leftMargin: Theme.watchReplyIndent
        visible: root.hasReplies
        spacing: 4
        PlainLabel {
            text: root.showsReplies ? qsTr("Hide replies") : qsTr("View replies")
            color: Theme.accent
            font.pixelSize: Theme.captionSize
            font.weight: Font.DemiBold
        }
        SymbolIcon {
            name: root.showsReplies ? "chevron.up" : "chevron.down"
            size: Theme.captionSize
            color: Theme.accent
        }
        TapHandler {
            onTapped: {
                root.showsReplies = !root.showsReplies;
                if (root.showsReplies)
                    root.controller.openReplies(root.commentId);
            }
        }
    }
    BusyIndicator {
        Layout.leftMargin: Theme.watchReplyIndent
        visible: root.thread !== null && root.thread.isLoading
        running: visible
        implicitWidth: Theme.spinnerSize
        implicitHeight: Theme.spinnerSize
    }
    ColumnLayout {
        Layout.leftMargin: Theme.watchReplyIndent
        Layout.fillWidth: true
        visible: root.thread !== null && !root.thread.isLoading && root.thread.hasReplies
        spacing: 12

        Repeater {
            model: root.thread ? root.thread.replies : null
            delegate: CommentRow {
                required property string commentId
                Layout.fillWidth: true
                allowsActions: root.allowsActions
                onLike: root.controller.likeComment(commentId, root.commentId)
                onDislike: root.controller.dislikeComment(commentId, root.commentId)
                onAuthorActivated: channelId => root.controller.openAuthorChannel(channelId)
            }
        }
    }
}
