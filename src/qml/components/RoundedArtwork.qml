import QtQuick
import Tamro
import Tamro.ViewModels

// Every rounded picture (rounded corners, or a circle when the radius is
// half the side): an image through the image cache that cuts its corners
// into the texture it makes, with a symbol on a quiet fill of the same
// shape until the image is there. No mask effect: the software scene graph
// draws no shader effects, so a masked photo showed nothing there, and GL
// is spared a shader and two offscreen passes per picture. Children lie
// over the image, unclipped.
CachedAsyncImage {
    id: root

    property real radius: 8
    // The symbol's name in the icon font; none for a bare fill.
    property string placeholderSymbol: "music.note.list"
    property real placeholderSymbolSize: 28
    property color placeholderColor: Theme.quaternaryFill
    property color placeholderSymbolColor: Theme.textSecondary

    cornerRadius: root.radius
    targetSize: Qt.size(Math.max(1, root.width), Math.max(1, root.height))
    reduceMotion: DesktopPreferences.reduceMotion
    placeholder: Component {
        Rectangle {
            color: root.placeholderColor
            radius: root.radius
            antialiasing: true

            SymbolIcon {
                anchors.centerIn: parent
                visible: root.placeholderSymbol !== ""
                name: root.placeholderSymbol
                size: root.placeholderSymbolSize
                color: root.placeholderSymbolColor
            }
        }
    }
}
