pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The playback surface in one of three forms: the live inline video, the
// placeholder while the video plays in the floating window, or the
// thumbnail that starts it. Always 16:9 of its width.
Item {
    id: root

    required property WatchPageController controller
    // Where the video player bar's inline controls go while they are on the video.
    readonly property Item inlineControlsSlot: inlineControls

    implicitHeight: width * 9 / 16

    Item {
        objectName: "youtubeContent.watchSurface"
        anchors.fill: parent
        visible: root.controller.surfaceForm === WatchPageController.Live

        // The player bar's inline controls over the video, enabled while the
        // setting puts them there.
        YouTubeInlineVideoControls {
            id: inlineControls
            objectName: "youtubeContent.inlineControlsSlot"
            anchors.fill: parent
            isEnabled: root.controller.showsControlsOnVideo
            // Typing a comment is no activity over the video.
            textInputFocus: VideoPlayerBars.textInputFocus

            YouTubeWatchSurfaceView {
                anchors.fill: parent
                youtubePlayer: root.controller.player
            }
        }
    }

    Rectangle {
        objectName: "youtubeContent.watchSurface"
        anchors.fill: parent
        visible: root.controller.surfaceForm === WatchPageController.Floating
        radius: Theme.watchSurfaceRadius
        color: "black"

        Column {
            anchors.centerIn: parent
            spacing: 12

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "pip.exit"
                size: Theme.watchFloatingSymbolSize
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("This video is playing in the pop-out player.")
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: Theme.calloutSize
            }
            CompatGlassProminentButton {
                objectName: "youtubeContent.watchMoveHere"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Move Video Here")
                onClicked: root.controller.moveVideoHere()
            }
        }
    }

    Item {
        objectName: "youtubeContent.watchSurface"
        anchors.fill: parent
        visible: root.controller.surfaceForm === WatchPageController.Thumbnail
        Accessible.role: Accessible.Button
        Accessible.name: root.controller.playVideoLabel
        Accessible.onPressAction: root.controller.startOrAdoptPlayback()

        RoundedArtwork {
            anchors.fill: parent
            url: root.controller.thumbnailUrl
            targetSize: Qt.size(1280, 720)
            radius: Theme.watchSurfaceRadius
            placeholderColor: "black"
            placeholderSymbol: ""
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "play.circle.fill"
            size: Theme.watchSurfaceSymbolSize
            color: Qt.rgba(1, 1, 1, 0.9)
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.33)
        }
        TapHandler {
            objectName: "playVideo"
            onTapped: root.controller.startOrAdoptPlayback()
        }
    }
}
