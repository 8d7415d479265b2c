import QtQuick
import Tamro
import Tamro.ViewModels

// The bar's left end: the video's thumbnail with its glow, title and channel
// (left out when compact; a chapter preview takes the title's place), like
// and dislike for a signed-in user.
Item {
    id: root

    required property VideoPlayerBarModel model
    property bool reduceMotion: DesktopPreferences.reduceMotion

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        PlayerBarArtworkView {
            objectName: "youtubePlayerBar.thumbnail"
            width: 57
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            cornerRadius: 6
            glowSources: root.model.glowSources
            glowIdentity: root.model.hasVideo ? root.model.glowIdentity : null
            glowTargetSize: Qt.size(64, 36)
            showsHoverOverlay: false
            Accessible.ignored: !root.model.hasVideo

            RoundedArtwork {
                objectName: "youtubePlayerBar.thumbnailImage"
                anchors.fill: parent
                url: root.model.thumbnailUrl
                targetSize: Qt.size(64, 36)
                radius: 6
                reduceMotion: root.reduceMotion
                placeholder: Component {
                    Rectangle {
                        objectName: "thumbnailPlaceholder"
                        radius: 6
                        color: Theme.quaternaryFill
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "play.rectangle"
                            size: 16
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }

        Column {
            visible: !root.model.usesCompactDetails
            width: 129
            height: 29
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter

            PlayerBarMarqueeText {
                id: title
                objectName: "youtubePlayerBar.title"
                width: 129
                height: 13
                text: root.model.titleText
                font: Qt.font({ pixelSize: 13 })
                reduceMotion: root.reduceMotion
                Accessible.name: root.model.titleText
                // A new identity (another video, a chapter preview's start
                // or end) starts the scroll again, even under the same text.
                readonly property string identity: root.model.titleIdentity
                onIdentityChanged: title.restart()
            }
            Item {
                visible: root.model.isShowingChapterPreview
                width: 1
                height: 11
            }
            PlayerBarMetadataButton {
                visible: !root.model.isShowingChapterPreview
                objectName: "youtubePlayerBar.channel"
                width: 129
                text: root.model.channelText
                isEnabled: root.model.canOpenChannel
                onActivated: root.model.openChannel()
            }
        }

        Row {
            visible: root.model.showsRatingButtons
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter

            PlayerBarIconButton {
                accessibilityID: AccessibilityID.youtubeContentWatchLikeButton
                accessibilityLabel: qsTr("Like")
                isSelected: root.model.isLiked
                enabled: root.model.hasVideo
                onClicked: root.model.like()
                PlayerBarSymbol {
                    anchors.centerIn: parent
                    name: root.model.isLiked ? "hand.thumbsup.fill" : "hand.thumbsup"
                    size: 16
                    color: root.model.isLiked ? Theme.accent : Theme.textPrimary
                }
            }
            PlayerBarIconButton {
                accessibilityID: AccessibilityID.youtubeContentWatchDislikeButton
                accessibilityLabel: qsTr("Dislike")
                isSelected: root.model.isDisliked
                enabled: root.model.hasVideo
                onClicked: root.model.dislike()
                PlayerBarSymbol {
                    anchors.centerIn: parent
                    name: root.model.isDisliked ? "hand.thumbsdown.fill" : "hand.thumbsdown"
                    size: 16
                    color: root.model.isDisliked ? Theme.accent : Theme.textPrimary
                }
            }
        }
    }
}
