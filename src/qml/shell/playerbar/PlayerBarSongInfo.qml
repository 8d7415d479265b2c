import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The bar's left end: artwork (a link to the album when it can open one),
// title and artist lines (the artist line a link), like and dislike. The
// text column is left out in the compact layout.
Item {
    id: root

    required property PlayerBarModel model
    property bool compact: false
    property bool reduceMotion: DesktopPreferences.reduceMotion
    // The current track's menu while it is shown.
    property Item itemMenu: null

    // A secondary click on the track opens its song menu.
    SecondaryTapHandler {
        onTapped: {
            root.itemMenu?.destroy();
            const menu = root.model.itemMenu();
            root.itemMenu = menu ? itemMenuComponent.createObject(root, { viewModel: menu }) : null;
        }
    }
    Component {
        id: itemMenuComponent
        ItemContextMenu {}
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        PlayerBarArtworkView {
            id: artwork
            objectName: "playerBar.thumbnail"
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            cornerRadius: 6
            glowSources: root.model.glowSources
            glowIdentity: root.model.hasTrack ? root.model.videoId : null
            glowTargetSize: root.model.hasTrack ? Qt.size(64, 64) : Qt.size(0, 0)
            showsHoverOverlay: root.model.showsAlbumHoverOverlay
            isLoading: root.model.isResolvingAlbum
            Accessible.name: root.model.canOpenCurrentAlbum ? qsTr("Go to Album") : ""

            Rectangle {
                objectName: "logoPlaceholder"
                visible: !root.model.hasTrack
                anchors.fill: parent
                radius: 6
                color: Theme.quaternaryFill
                VolletIcon {
                    anchors.centerIn: parent
                    size: 18
                    color: Theme.textSecondary
                }
            }
            SongThumbnailView {
                visible: root.model.hasTrack
                anchors.fill: parent
                videoId: root.model.videoId
                thumbnailUrl: root.model.thumbnailUrl
                size: 32
                cornerRadius: 6
                reduceMotion: root.reduceMotion
            }
            MouseArea {
                objectName: "albumLink"
                anchors.fill: parent
                enabled: root.model.canOpenCurrentAlbum
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.model.openCurrentAlbum()
            }
        }

        Column {
            visible: !root.compact
            width: 110
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter

            PlayerBarMarqueeText {
                objectName: "playerBar.trackTitle"
                width: 110
                height: 13
                text: root.model.titleText
                font: Qt.font({ pixelSize: 13 })
                reduceMotion: root.reduceMotion
                // "Not Playing" is no title to read: the idle bar is still
                // in every language.
                still: !root.model.hasTrack
                Accessible.name: root.model.titleText
            }
            PlayerBarMetadataButton {
                width: 110
                accessibilityID: "playerBar.trackArtist"
                text: root.model.artistText
                isEnabled: root.model.canOpenCurrentArtist
                isLoading: root.model.isResolvingArtist
                onActivated: root.model.openCurrentArtist()
            }
        }

        Row {
            visible: root.model.showsLikeButtons
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter

            PlayerBarIconButton {
                accessibilityID: "playerBar.like"
                accessibilityLabel: qsTr("Like")
                accessibilityValue: root.model.isLiked ? qsTr("Liked") : qsTr("Not liked")
                isSelected: root.model.isLiked
                enabled: root.model.hasTrack
                onClicked: root.model.likeCurrentTrack()
                PlayerBarSymbol {
                    anchors.centerIn: parent
                    name: root.model.isLiked ? "hand.thumbsup.fill" : "hand.thumbsup"
                    color: root.model.isLiked ? Theme.accent : Theme.textPrimary
                }
            }
            PlayerBarIconButton {
                accessibilityID: "playerBar.dislike"
                accessibilityLabel: qsTr("Dislike")
                accessibilityValue: root.model.isDisliked ? qsTr("Disliked") : qsTr("Not disliked")
                isSelected: root.model.isDisliked
                enabled: root.model.hasTrack
                onClicked: root.model.dislikeCurrentTrack()
                PlayerBarSymbol {
                    anchors.centerIn: parent
                    name: root.model.isDisliked ? "hand.thumbsdown.fill" : "hand.thumbsdown"
                    color: root.model.isDisliked ? Theme.accent : Theme.textPrimary
                }
            }
        }
    }
}
