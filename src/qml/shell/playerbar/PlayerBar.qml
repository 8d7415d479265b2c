import QtQuick
import Tamro
import Tamro.ViewModels

// The music mode's bottom bar: a floating capsule with the song info, the
// progress section with its button row, and the panel toggles; the fade
// behind it. Everything it shows and does is its model's. Compact at a panel
// width of 736 or less.
Item {
    id: root

    required property PlayerBarModel model
    // The sound server's outputs for the audio-output menu (optional).
    property QtObject audioOutputs: null
    // Whether this bar is the one on screen: its shortcut only fires then.
    property bool shown: visible
    property bool reduceMotion: DesktopPreferences.reduceMotion

    readonly property bool compact: panel.width <= 736

    objectName: "playerBar"
    implicitHeight: 52 + 8
    z: 1

    onShownChanged: model.setShown(shown)
    Component.onCompleted: model.setShown(shown)
    Component.onDestruction: if (model) model.setShown(false)

    // The fade behind the bar, reaching 8 below its padded area.
    Rectangle {
        objectName: "playerAreaFade"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -8
        height: 44
        enabled: false
        Accessible.ignored: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0) }
            GradientStop { position: 1; color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.22) }
        }
    }

    Item {
        id: panel
        objectName: "playerBarPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 8
        height: 52

        CompatGlass {
            anchors.fill: parent
            interactive: true
            takesInput: true
            radius: height / 2
        }

        Row {
            anchors.fill: parent
            spacing: 10

            PlayerBarSongInfo {
                id: songInfo
                objectName: "playerBar.songInfo"
                width: root.compact ? 116 : 234
                height: 52
                model: root.model
                compact: root.compact
                reduceMotion: root.reduceMotion
            }
            PlayerBarProgressSection {
                width: Math.max(0, panel.width - songInfo.width - toggles.width - 20)
                height: 52
                model: root.model
                audioOutputs: root.audioOutputs
            }
            PlayerBarToggles {
                id: toggles
                width: 142
                height: 52
                model: root.model
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+Shift+V"
        context: Qt.WindowShortcut
        enabled: root.shown && root.model.canShowCurrentTrackVideo
        onActivated: root.model.toggleVideo()
    }
}
