import QtQuick
import Tamro
import Tamro.ViewModels

// Back 30 seconds, play/pause, forward 30 seconds (no seeking for a live
// video) and the volume button with its overlay.
Row {
    id: root

    required property VideoPlayerBarModel model

    spacing: 6

    PlayerBarIconButton {
        objectName: "youtubePlayerBar.back30"
        visible: root.model.showsSeekButtons
        accessibilityLabel: qsTr("Back 30 seconds")
        enabled: root.model.canSeek
        onClicked: root.model.seekBackward()
        PlayerBarSymbol { anchors.centerIn: parent; name: "gobackward.30"; size: 16 }
    }
    PlayerBarIconButton {
        accessibilityID: AccessibilityID.youtubeContentWatchPlayPause
        accessibilityLabel: root.model.playPauseLabel
        enabled: root.model.hasVideo
        onClicked: root.model.playPause()
        PlayerBarSymbol { anchors.centerIn: parent; name: root.model.playPauseIcon; size: 20 }
    }
    PlayerBarIconButton {
        objectName: "youtubePlayerBar.forward30"
        visible: root.model.showsSeekButtons
        accessibilityLabel: qsTr("Forward 30 seconds")
        enabled: root.model.canSeek
        onClicked: root.model.seekForward()
        PlayerBarSymbol { anchors.centerIn: parent; name: "goforward.30"; size: 16 }
    }
    PlayerBarIconButton {
        id: volumeButton
        objectName: "youtubePlayerBar.volume"
        accessibilityLabel: qsTr("Volume")
        accessibilityValue: root.model.volumePercent
        onClicked: root.model.toggleVolumeOverlay()
        PlayerBarSymbol { anchors.centerIn: parent; name: root.model.volumeSymbol; size: 15 }
    }

    PlayerBarVolumeOverlay {
        anchorItem: volumeButton
        presented: root.model.showsVolumeOverlay
        onDismissRequested: root.model.showsVolumeOverlay = false

        Rectangle {
            objectName: "youtubeVolumeCapsule"
            anchors.centerIn: parent
            width: 46
            height: 168
            radius: width / 2
            color: ThemeMode.dark ? Qt.rgba(0, 0, 0, 0.22) : Qt.rgba(1, 1, 1, 0.72)
            border.width: Theme.hairlineWidth
            border.color: Theme.hairline
            CompatGlass {
                anchors.fill: parent
                z: -1
                interactive: true
                radius: width / 2
            }
        }
        Column {
            anchors.centerIn: parent
            spacing: 10
            PlayerBarSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: root.model.volumeSymbol
                size: 15
            }
            PlayerBarVerticalSlider {
                anchors.horizontalCenter: parent.horizontalCenter
                accessibilityLabel: qsTr("Volume")
                Binding on value {
                    value: root.model.volumeValue
                    when: !root.model.isAdjustingVolume
                    restoreMode: Binding.RestoreNone
                }
                onEditingChange: editing => root.model.volumeEditingChanged(editing)
                onValueEdit: (previous, value) => root.model.volumeSliderChanged(previous, value)
            }
        }
    }
}
