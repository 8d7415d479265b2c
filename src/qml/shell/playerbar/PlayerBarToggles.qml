import QtQuick
import Tamro
import Tamro.ViewModels

// The bar's trailing toggles: lyrics, queue, the video window and the mini
// player; each flips the player's flag.
Item {
    id: root

    required property PlayerBarModel model

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        PlayerBarIconButton {
            accessibilityID: "playerBar.lyrics"
            accessibilityLabel: qsTr("Lyrics")
            accessibilityValue: root.model.showLyrics ? qsTr("Showing") : qsTr("Hidden")
            isSelected: root.model.showLyrics
            onClicked: root.model.toggleLyrics()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.showLyrics ? "quote.bubble.fill" : "quote.bubble"
                color: root.model.showLyrics ? Theme.accent : Theme.textPrimary
            }
        }
        PlayerBarIconButton {
            accessibilityID: "playerBar.queue"
            accessibilityLabel: qsTr("Queue")
            accessibilityValue: root.model.showQueue ? qsTr("Showing") : qsTr("Hidden")
            isSelected: root.model.showQueue
            onClicked: root.model.toggleQueue()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: "list.bullet"
                color: root.model.showQueue ? Theme.accent : Theme.textPrimary
            }
        }
        PlayerBarIconButton {
            accessibilityID: "playerBar.video"
            accessibilityLabel: qsTr("Video")
            accessibilityValue: root.model.showVideo ? qsTr("Playing") : qsTr("Off")
            isSelected: root.model.showVideo
            enabled: root.model.canShowCurrentTrackVideo
            onClicked: root.model.toggleVideo()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.showVideo ? "pip.exit" : "pip.enter"
                size: 15
                color: root.model.showVideo ? Theme.accent : Theme.textPrimary
            }
        }
        PlayerBarIconButton {
            accessibilityID: "playerBar.miniPlayer"
            accessibilityLabel: root.model.miniPlayerLabel
            accessibilityValue: root.model.isMiniPlayerVisible ? qsTr("Showing") : qsTr("Hidden")
            isSelected: root.model.isMiniPlayerVisible
            onClicked: root.model.toggleMiniPlayer()
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: root.model.isMiniPlayerVisible ? "macwindow" : "rectangle.inset.bottomright.filled"
                size: 15
                color: root.model.isMiniPlayerVisible ? Theme.accent : Theme.textPrimary
            }
        }
    }
}
