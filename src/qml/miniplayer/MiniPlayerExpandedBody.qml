import QtQuick
import Tamro
import Tamro.ViewModels

// The large-artwork panel: the artwork fills the window, darkened under the
// chrome; title, seek and transport fade in over a darker lower band while
// the pointer is over the window.
Item {
    id: root

    required property MiniPlayerModel model

    // Square and as wide as the window, its corners the window's own.
    MiniPlayerArtwork {
        anchors.centerIn: parent
        model: root.model
        size: Math.max(parent.width, parent.height)
        cornerRadius: root.model.cornerRadius
        noteSize: 96
    }
    Rectangle {
        width: parent.width
        height: 104
        radius: root.model.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.58) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.34) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    MiniPlayerHoverOnly {
        model: root.model
        anchors.bottom: parent.bottom
        width: parent.width
        height: 170
        Rectangle {
            anchors.fill: parent
            radius: root.model.cornerRadius
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.26; color: Qt.rgba(0, 0, 0, 0.40 * 0.65) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.86) }
            }
        }
    }

    Column {
        id: controls
        objectName: "miniPlayer.expandedControls"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 16
        width: parent.width - 32
        spacing: 8
        opacity: root.model.isHovering ? 1 : 0
        enabled: root.model.isHovering
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

        Item {
            width: parent.width
            height: Math.max(texts.implicitHeight, actions.implicitHeight)
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - actions.width - 12
                spacing: 2
                PlainLabel {
                    objectName: AccessibilityID.miniPlayerTrackTitle
                    width: parent.width
                    text: root.model.titleText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: Qt.rgba(1, 1, 1, 0.96)
                    style: Text.Raised
                    styleColor: Qt.rgba(0, 0, 0, 0.82)
                }
                PlainLabel {
                    objectName: AccessibilityID.miniPlayerTrackArtist
                    width: parent.width
                    text: root.model.artistText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.78)
                    opacity: 0.76
                }
            }
            MiniPlayerTrackActions {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                model: root.model
            }
        }
        MiniPlayerSeekSection {
            width: parent.width
            model: root.model
        }
        MiniPlayerTransport {
            anchors.horizontalCenter: parent.horizontalCenter
            model: root.model
            playSize: 27
            sideSize: 17
        }
    }
}
