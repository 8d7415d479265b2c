import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The top row: the mini player's own traffic lights, always shown, and the
// command pill, shown while the pointer is over the window or over the
// large artwork.
Item {
    id: root

    required property MiniPlayerModel model

    implicitHeight: 30

    // One round window button; its text is its accessible name.
    component TrafficLight: MiniPlayerButtonBase {
        id: light
        property color color
        width: 13
        height: 13
        Rectangle {
            anchors.fill: parent
            radius: 6.5
            color: light.color
            border.width: Theme.hairlineWidth
            border.color: Qt.rgba(0, 0, 0, 0.20)
            antialiasing: true
        }
    }

    Row {
        id: lights
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        TrafficLight {
            objectName: AccessibilityID.miniPlayerClose
            color: "#ff5f57"
            text: qsTr("Close")
            onClicked: root.model.requestClose()
        }
        TrafficLight {
            objectName: AccessibilityID.miniPlayerMinimize
            color: "#febc2e"
            text: qsTr("Minimize")
            onClicked: root.model.requestMinimize()
        }
        TrafficLight {
            objectName: AccessibilityID.miniPlayerExpand
            color: "#28c840"
            text: root.model.panelToggleLabel
            onClicked: root.model.togglePanel()
        }
    }

    Item {
        id: pillFrame
        objectName: "miniPlayer.commandPill"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: pill.width
        height: 30
        opacity: root.model.chromeVisible ? 1 : 0
        scale: root.model.chromeVisible ? 1 : 0.96
        transformOrigin: Item.TopRight
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack; easing.overshoot: 0.6 } }

        // The pill is made at the first hover and kept: most opens never
        // show it, and it is hidden until then.
        Loader {
            id: pill
            anchors.verticalCenter: parent.verticalCenter
            active: false
            Binding on active {
                when: root.model.chromeVisible
                value: true
                restoreMode: Binding.RestoreNone
            }
            sourceComponent: Item {
                implicitWidth: buttons.implicitWidth
                implicitHeight: 30

                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: Qt.rgba(0, 0, 0, 0.18)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.26)
                }
                CompatGlass {
                    anchors.fill: parent
                    interactive: true
                    takesInput: true
                    radius: 15
                    opacity: 0.6
                }

                Row {
                    id: buttons
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 10
                    rightPadding: 10
                    spacing: 11

                    MiniPlayerIconButton {
                        objectName: AccessibilityID.miniPlayerReturnToTamro
                        systemName: "macwindow"
                        label: qsTr("Return to Tamro")
                        onClicked: root.model.requestReturnToMainWindow()
                    }
                    MiniPlayerIconButton {
                        objectName: AccessibilityID.miniPlayerPanelToggle
                        systemName: root.model.panelToggleSymbol
                        label: root.model.panelToggleLabel
                        isActive: root.model.isExpanded
                        onClicked: root.model.togglePanel()
                    }
                    MiniPlayerIconButton {
                        objectName: AccessibilityID.miniPlayerLyrics
                        systemName: "quote.bubble"
                        label: qsTr("Lyrics")
                        isActive: root.model.isLyricsActive
                        enabled: root.model.hasTrack
                        onClicked: root.model.toggleLyrics()
                    }
                    MiniPlayerIconButton {
                        objectName: AccessibilityID.miniPlayerQueue
                        systemName: "list.bullet"
                        label: qsTr("Queue")
                        isActive: root.model.isQueueActive
                        enabled: root.model.hasTrack
                        onClicked: root.model.toggleQueue()
                    }
                    MiniPlayerIconButton {
                        id: outputButton
                        objectName: AccessibilityID.miniPlayerAirplay
                        systemName: "airplayaudio"
                        label: qsTr("Audio Output")
                        readonly property QtObject outputs: root.model.audioOutputs
                        enabled: root.model.hasTrack && outputButton.outputs !== null && outputButton.outputs.available
                        property Menu menu: null
                        onClicked: {
                            root.model.audioOutputPressed();
                            if (!outputButton.menu)
                                outputButton.menu = outputMenuComponent.createObject(outputButton) as Menu;
                            outputButton.menu.opened ? outputButton.menu.close()
                                                     : outputButton.menu.popup(outputButton, 0, outputButton.height);
                        }
                        // Made on first use, like the track menu.
                        Component {
                            id: outputMenuComponent
                            Menu {
                                id: outputMenu
                                objectName: "miniPlayer.audioOutputMenu"
                                AudioOutputItems {
                                    menu: outputMenu
                                    audioOutputs: outputButton.outputs
                                }
                            }
                        }
                    }
                    MiniPlayerIconButton {
                        objectName: AccessibilityID.miniPlayerVolumeButton
                        systemName: root.model.volumeSymbol
                        label: qsTr("Volume")
                        isActive: root.model.isMuted
                        onClicked: root.model.toggleMute()
                    }
                }
            }
        }
    }
}
