import QtQuick
import Tamro
import Tamro.ViewModels

// The current track's square artwork through the image cache, or a note on
// a light placeholder without a track.
Item {
    id: root

    required property MiniPlayerModel model
    property real size: 42
    property real cornerRadius: 6
    property real noteSize: root.size * 0.42

    objectName: "miniPlayer.artwork"
    width: root.size
    height: root.size

    // Only the shown one is made.
    Loader {
        anchors.fill: parent
        sourceComponent: root.model.hasTrack ? thumbnail : placeholder
    }
    Component {
        id: thumbnail
        SongThumbnailView {
            videoId: root.model.videoId
            thumbnailUrl: root.model.thumbnailUrl
            size: root.size
            cornerRadius: root.cornerRadius
        }
    }
    Component {
        id: placeholder
        Rectangle {
            radius: root.cornerRadius
            color: Qt.rgba(1, 1, 1, 0.88)
            SymbolIcon {
                anchors.centerIn: parent
                name: "music.note"
                size: root.noteSize
                font.bold: true
                color: Qt.rgba(0, 0, 0, 0.32)
            }
        }
    }
}
