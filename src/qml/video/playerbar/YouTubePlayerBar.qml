import QtQuick
import Tamro
import Tamro.ViewModels

// The video mode's transport bar: a glass capsule 52 high with the video's
// details on the left (hidden on narrow bars), the progress lane under the
// transport row in the middle and the options on the right; a fade behind
// it. Its texts, widths and flags are its model's.
Item {
    id: root

    required property VideoPlayerBarModel model
    // True in the floating video window.
    property bool isDetachedWindow: root.model.isDetachedWindow
    property QtObject audioOutputs: VideoPlayerBars.audioOutputs
    property bool shown: visible
    property bool reduceMotion: DesktopPreferences.reduceMotion

    // Each opening and closing of the volume overlay.
    signal volumeOverlayChanged(bool presented)

    objectName: "youtubePlayerBar"
    implicitHeight: 52 + 8

    onShownChanged: root.model.setShown(root.shown)
    Component.onCompleted: root.model.setShown(root.shown)
    Component.onDestruction: if (root.model) root.model.setShown(false)

    Connections {
        target: root.model
        function onShowsVolumeOverlayChanged(shows: bool) {
            root.volumeOverlayChanged(shows)
        }
    }
    Binding {
        target: root.model
        property: "barWidth"
        value: panel.width
    }

    Rectangle {
        objectName: "youtubePlayerAreaFade"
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
        objectName: "youtubePlayerBar.panel"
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
            radius: height / 2
        }

        YouTubePlayerBarDetails {
            id: details
            objectName: "youtubePlayerBar.details"
            visible: !root.model.hidesDetails
            x: 0
            width: root.model.detailsWidth
            height: 52
            model: root.model
            reduceMotion: root.reduceMotion
        }
        YouTubePlayerBarProgress {
            objectName: "youtubePlayerBar.centre"
            x: details.visible ? details.width + 10 : 16
            width: Math.max(0, options.x - 10 - x)
            height: 52
            model: root.model
        }
        YouTubePlayerBarOptions {
            id: options
            objectName: "youtubePlayerBar.options"
            x: panel.width - width
            width: root.model.optionsWidth
            height: 52
            model: root.model
            audioOutputs: root.audioOutputs
        }
    }
}
