pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// A song's square artwork: its own thumbnail, then the video's still once
// that fails; a note on a quiet fill while there is nothing to show.
Item {
    id: root

    required property string videoId
    property url thumbnailUrl
    property real size: 40
    property real cornerRadius: 4
    property bool reduceMotion: DesktopPreferences.reduceMotion
    // The software scene graph draws no shader effects: the artwork is shown
    // unmasked there rather than not at all. Before the view is in a window
    // the back end is not known yet, and nothing is masked.
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown

    width: size
    height: size

    SongThumbnailModel {
        id: source
        videoId: root.videoId
        thumbnailUrl: root.thumbnailUrl
    }

    CachedAsyncImage {
        id: artwork
        objectName: "artwork"
        anchors.fill: parent
        url: source.activeUrl
        targetSize: Qt.size(Math.max(1, root.size), Math.max(1, root.size))
        reduceMotion: root.reduceMotion
        visible: !root.masks
        onFailure: source.shownUrlFailed()
        placeholder: Component {
            Rectangle {
                color: Theme.surfaceRaised

                Text {
                    anchors.centerIn: parent
                    text: "\u266A"
                    color: Theme.textSecondary
                    font.pixelSize: Math.max(8, root.size * 0.4)
                }
            }
        }
    }

    // Made only where it is drawn: on the software scene graph it would be
    // built for nothing, and lists hold many of these. (An Instantiator: a
    // Loader cannot make this file's components.)
    Instantiator {
        active: root.masks
        delegate: Item {
            parent: root
            anchors.fill: parent

            Rectangle {
                id: mask
                anchors.fill: parent
                radius: root.cornerRadius
                visible: false
            }
            OpacityMask {
                anchors.fill: parent
                source: artwork
                maskSource: mask
            }
        }
    }
}
