import QtQuick
import Tamro
import Tamro.ViewModels

// An artwork of the artist pages through the image cache, clipped to a
// rounded rectangle (or a circle), with a symbol on a quiet fill of the same
// shape until the image is there. The image rounds its own corners, so the
// shape holds on every scene graph, the software one (no shader effects)
// too.
Item {
    id: root

    property url url
    property real radius: 8
    // The symbol's name in the icon font.
    property string symbol: "music.note.list"
    property real symbolSize: 28

    CachedAsyncImage {
        id: image
        anchors.fill: parent
        url: root.url
        targetSize: Qt.size(Math.max(1, root.width), Math.max(1, root.height))
        cornerRadius: root.radius
        placeholder: Component {
            Rectangle {
                color: Theme.quaternaryFill
                radius: root.radius

                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.symbol
                    size: root.symbolSize
                    color: Theme.textSecondary
                }
            }
        }
    }
}
