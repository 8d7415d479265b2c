pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// One comment or reply: avatar and author (links to the author's channel
// when known), date, the selectable body, and like and dislike.
RowLayout {
    id: root

    required property string author
    required property url avatarUrl
    required property string body
    required property string publishedText
    required property string likeCountText
    required property string authorChannelId
    required property bool hasLikeAction
    required property bool hasDislikeAction
    required property bool isLiked
    required property bool isDisliked
    property bool allowsActions: false

    signal like()
    signal dislike()
    signal authorActivated(string channelId)

    spacing: 10

    RoundedArtwork {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: Theme.watchCommentAvatarSize
        Layout.preferredHeight: Theme.watchCommentAvatarSize
        url: root.avatarUrl
        targetSize: Qt.size(Theme.watchCommentAvatarSize, Theme.watchCommentAvatarSize)
        radius: Theme.watchCommentAvatarSize / 2
        placeholderSymbol: "person.fill"
        placeholderSymbolSize: Theme.captionSize

        TapHandler {
            enabled: root.authorChannelId !== ""
            onTapped: root.authorActivated(root.authorChannelId)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3

        RowLayout {
            spacing: 6
            PlainLabel {
                objectName: "commentAuthor"
                Layout.maximumWidth: root.width - Theme.watchReplyIndent
                text: root.author
                font.pixelSize: Theme.calloutSize
                font.weight: Font.DemiBold
                maximumLineCount: 1

                TapHandler {
                    enabled: root.authorChannelId !== ""
                    onTapped: root.authorActivated(root.authorChannelId)
                }
            }
            PlainLabel {
                visible: root.publishedText !== ""
                text: root.publishedText
                color: Theme.textTertiary
                font.pixelSize: Theme.captionSize
            }
        }
        TextEdit {
            objectName: "commentBody"
            Layout.fillWidth: true
            text: root.body
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: Theme.textPrimary
            selectionColor: Theme.accent
            font.pixelSize: Theme.calloutSize
        }
        RowLayout {
            Layout.topMargin: 2
            spacing: 14

            Item {
                objectName: "likeButton"
                enabled: root.allowsActions && root.hasLikeAction
                implicitWidth: likeRow.implicitWidth
                implicitHeight: likeRow.implicitHeight
                opacity: enabled ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Like comment")
                Accessible.onPressAction: root.like()

                Row {
                    id: likeRow
                    spacing: 4
                    SymbolIcon {
                        name: root.isLiked ? "hand.thumbsup.fill" : "hand.thumbsup"
                        size: Theme.captionSize
                        color: root.isLiked ? Theme.nowPlayingRed : Theme.textTertiary
                    }
                    PlainLabel {
                        visible: root.likeCountText !== ""
                        text: root.likeCountText
                        color: root.isLiked ? Theme.nowPlayingRed : Theme.textTertiary
                        font.pixelSize: Theme.captionSize
                    }
                }
                TapHandler {
                    onTapped: root.like()
                }
            }
            Item {
                objectName: "dislikeButton"
                enabled: root.allowsActions && root.hasDislikeAction
                implicitWidth: dislikeIcon.implicitWidth
                implicitHeight: dislikeIcon.implicitHeight
                opacity: enabled ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Dislike comment")
                Accessible.onPressAction: root.dislike()

                SymbolIcon {
                    id: dislikeIcon
                    name: root.isDisliked ? "hand.thumbsdown.fill" : "hand.thumbsdown"
                    size: Theme.captionSize
                    color: root.isDisliked ? Theme.nowPlayingRed : Theme.textTertiary
                }
                TapHandler {
                    onTapped: root.dislike()
                }
            }
        }
    }
}
