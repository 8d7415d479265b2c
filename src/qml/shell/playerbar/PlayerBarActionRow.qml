import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The small controls under the lane: the mix tracks menu (only with
// segments), the audio-output menu, shuffle, previous / play-pause / next,
// repeat and the volume button with its overlay.
Row {
    id: root

    required property PlayerBarModel model
    property QtObject audioOutputs: null

    spacing: 6

    PlayerBarIconMenu {
        id: mixMenu
        visible: root.model.segments.length > 0
        accessibilityID: "playerBar.mixTracks"
        accessibilityLabel: qsTr("Mix tracks")
        iconContent: PlayerBarSymbol { anchors.centerIn: parent; name: "list.number"; size: 16 }

        // Wide enough for "Track 12/40, title, artist, 1:02:03 – 1:05:00".
        Binding {
            target: mixMenu.menu
            property: "width"
            value: 420
        }

        Instantiator {
            model: root.model.segments
            delegate: MenuItem {
                required property var modelData
                readonly property bool current: modelData.id === root.model.currentSegmentId
                objectName: "mixTrack." + modelData.index
                text: (current ? "\u2713 " : "") + root.segmentText(modelData)
                enabled: root.model.canSeek
                onTriggered: root.model.jumpToSegment(modelData.id)
            }
            onObjectAdded: (index, object) => mixMenu.menu.insertItem(index, object)
            onObjectRemoved: (index, object) => mixMenu.menu.removeItem(object)
        }
    }

    // In place of a route picker: the sound server's outputs.
    PlayerBarIconMenu {
        id: outputMenu
        accessibilityID: "playerBar.airplayButton"
        accessibilityLabel: qsTr("Audio Output")
        enabled: root.model.hasTrack && root.audioOutputs !== null && root.audioOutputs.available
        iconContent: PlayerBarSymbol { anchors.centerIn: parent; name: "airplayaudio"; size: 16 }

        AudioOutputItems {
            menu: outputMenu.menu
            audioOutputs: root.audioOutputs
        }
    }

    PlayerBarIconButton {
        accessibilityID: "playerBar.shuffle"
        accessibilityLabel: qsTr("Shuffle")
        accessibilityValue: root.model.shuffleValue
        isSelected: root.model.isShuffleOn
        enabled: root.model.hasTrack
        onClicked: root.model.cycleShuffle()
        Item {
            anchors.fill: parent
            opacity: root.model.isApplyingSmartShuffle ? 0.5 : 1
            PlayerBarSymbol {
                anchors.centerIn: parent
                name: "shuffle"
                color: root.model.isShuffleOn ? Theme.accent : Theme.textPrimary
            }
            SymbolIcon {
                objectName: "smartBadge"
                visible: root.model.isSmartShuffle
                x: parent.width / 2 + 5 - 1
                y: parent.height / 2 - 8 - 5
                name: "sparkles"
                size: 8
                font.bold: true
                color: Theme.accent
            }
        }
    }

    Row {
        spacing: 6
        PlayerBarIconButton {
            accessibilityID: "playerBar.previous"
            accessibilityLabel: qsTr("Previous track")
            enabled: root.model.canSkip
            onClicked: root.model.previousTrack()
            PlayerBarSymbol { anchors.centerIn: parent; name: "backward.fill"; size: 13 }
        }
        PlayerBarIconButton {
            accessibilityID: "playerBar.playPause"
            accessibilityLabel: root.model.playPauseLabel
            onClicked: root.model.playPause()
            PlayerBarSymbol { anchors.centerIn: parent; name: root.model.playPauseIcon; size: 20 }
        }
        PlayerBarIconButton {
            accessibilityID: "playerBar.next"
            accessibilityLabel: qsTr("Next track")
            enabled: root.model.canSkip
            onClicked: root.model.nextTrack()
            PlayerBarSymbol { anchors.centerIn: parent; name: "forward.fill"; size: 13 }
        }
    }

    PlayerBarIconButton {
        accessibilityID: "playerBar.repeat"
        accessibilityLabel: qsTr("Repeat")
        accessibilityValue: root.model.repeatValue
        isSelected: root.model.isRepeatOn
        enabled: root.model.hasTrack
        onClicked: root.model.cycleRepeat()
        PlayerBarSymbol {
            anchors.centerIn: parent
            name: root.model.repeatIcon
            color: root.model.isRepeatOn ? Theme.accent : Theme.textPrimary
        }
    }

    PlayerBarIconButton {
        id: volumeButton
        objectName: "playerBar.volume"
        accessibilityLabel: qsTr("Volume")
        accessibilityValue: root.model.volumePercent
        onClicked: root.model.toggleVolumeOverlay()
        PlayerBarSymbol { anchors.centerIn: parent; name: root.model.volumeSymbol; size: 15 }
    }

    PlayerBarVolumeOverlay {
        anchorItem: volumeButton
        presented: root.model.showsVolumeOverlay
        onDismissRequested: root.model.showsVolumeOverlay = false

        // The capsule behind the symbol and the slider, 46 x 168.
        Rectangle {
            objectName: "volumeCapsule"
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
                id: volumeSlider
                anchors.horizontalCenter: parent.horizontalCenter
                accessibilityID: "playerBar.volumeSlider"
                accessibilityLabel: qsTr("Volume")
                // The slider writes its own value while dragged; outside an
                // edit it follows the bar.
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

    function segmentText(segment) {
        var parts = [segment.itemLabel + " " + (segment.index + 1) + "/" + segment.count, segment.title]
        if (segment.subtitle)
            parts.push(segment.subtitle)
        if (segment.rangeText)
            parts.push(segment.rangeText)
        return parts.join(", ")
    }
}
