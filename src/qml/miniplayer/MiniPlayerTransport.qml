import QtQuick
import Tamro
import Tamro.ViewModels

// Shuffle, previous, play or pause, next and repeat.
Row {
    id: root

    required property MiniPlayerModel model
    property real playSize: 25
    property real sideSize: 16

    spacing: 30

    MiniPlayerTransportButton {
        objectName: AccessibilityID.miniPlayerShuffle
        anchors.verticalCenter: parent.verticalCenter
        systemName: "shuffle"
        symbolSize: root.sideSize
        isActive: root.model.isShuffleActive
        label: qsTr("Shuffle")
        onClicked: root.model.toggleShuffle()
    }
    MiniPlayerTransportButton {
        objectName: AccessibilityID.miniPlayerPrevious
        anchors.verticalCenter: parent.verticalCenter
        systemName: "backward.fill"
        symbolSize: root.sideSize + 2
        enabled: root.model.canSkip
        label: qsTr("Previous track")
        onClicked: root.model.previous()
    }
    MiniPlayerTransportButton {
        objectName: AccessibilityID.miniPlayerPlayPause
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.model.playPauseSymbol
        symbolSize: root.playSize
        label: root.model.playPauseLabel
        onClicked: root.model.playPause()
    }
    MiniPlayerTransportButton {
        objectName: AccessibilityID.miniPlayerNext
        anchors.verticalCenter: parent.verticalCenter
        systemName: "forward.fill"
        symbolSize: root.sideSize + 2
        enabled: root.model.canSkip
        label: qsTr("Next track")
        onClicked: root.model.next()
    }
    MiniPlayerTransportButton {
        objectName: AccessibilityID.miniPlayerRepeat
        anchors.verticalCenter: parent.verticalCenter
        systemName: root.model.repeatSymbol
        symbolSize: root.sideSize
        isActive: root.model.isRepeatActive
        label: qsTr("Repeat")
        onClicked: root.model.cycleRepeat()
    }
}
