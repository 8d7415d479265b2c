pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A song's square artwork: its own thumbnail, then the video's still once
// that fails; a note on a quiet fill while there is nothing to show, both
// rounded as every rounded picture is (RoundedArtwork).
Item {
    id: root

    required property string videoId
    property url thumbnailUrl
    property real size: 40
    property real cornerRadius: 4
    property bool reduceMotion: DesktopPreferences.reduceMotion

    width: size
    height: size

    SongThumbnailModel {
        id: source
        videoId: root.videoId
        thumbnailUrl: root.thumbnailUrl
    }

    RoundedArtwork {
        id: artwork
        objectName: "artwork"
        anchors.fill: parent
        url: source.activeUrl
        targetSize: Qt.size(Math.max(1, root.size), Math.max(1, root.size))
        radius: root.cornerRadius
        reduceMotion: root.reduceMotion
        onFailure: source.shownUrlFailed()
        placeholder: Component {
            Rectangle {
                color: Theme.surfaceRaised
                radius: root.cornerRadius

                Text {
                    anchors.centerIn: parent
                    text: "\u266A"
                    color: Theme.textSecondary
                    font.pixelSize: Math.max(8, root.size * 0.4)
                }
            }
        }
    }
}
