import QtQuick
import Tamro
import Tamro.ViewModels

// The compact content, also the top of the lyrics panel: artwork, title and
// artist with the hover-only track actions, the seek section and transport.
Column {
    id: root

    required property MiniPlayerModel model

    // MiniPlayerTrackActions' width: two 23-point buttons 5 apart.
    readonly property real trackActionsWidth: 2 * 23 + 5

    spacing: 7

    Row {
        width: parent.width
        height: 42
        spacing: 10

        MiniPlayerArtwork {
            id: artwork
            model: root.model
            size: 42
            cornerRadius: 6
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - artwork.width - actions.width - 20
            spacing: 2
            PlainLabel {
                objectName: AccessibilityID.miniPlayerTrackTitle
                width: parent.width
                text: root.model.titleText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.96)
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.62)
            }
            PlainLabel {
                objectName: AccessibilityID.miniPlayerTrackArtist
                width: parent.width
                text: root.model.artistText
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.78)
                opacity: 0.8
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.58)
            }
        }
        // The actions are made at the first hover and kept; until then their
        // width is held free, so the title does not shift when they come.
        MiniPlayerHoverOnly {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            model: root.model
            width: !root.model.showsTrackActions ? 0
                 : trackActions.item ? trackActions.item.implicitWidth : root.trackActionsWidth
            height: trackActions.item ? trackActions.item.implicitHeight : 0
            Loader {
                id: trackActions
                active: false
                Binding on active {
                    when: root.model.isHovering && root.model.showsTrackActions
                    value: true
                    restoreMode: Binding.RestoreNone
                }
                sourceComponent: MiniPlayerTrackActions {
                    model: root.model
                }
            }
        }
    }
    MiniPlayerSeekSection {
        width: parent.width
        model: root.model
    }
    MiniPlayerTransport {
        anchors.horizontalCenter: parent.horizontalCenter
        model: root.model
        playSize: 25
        sideSize: 16
    }
}
