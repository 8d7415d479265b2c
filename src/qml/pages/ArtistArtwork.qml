import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// An artwork of the artist pages through the image cache, clipped to a
// rounded rectangle (or a circle), with a symbol on a quiet fill until the
// image is there.
Item {
    id: root

    property url url
    property real radius: 8
    // The symbol's name in the icon font.
    property string symbol: "music.note.list"
    property real symbolSize: 28
    // The software scene graph draws no shader effects: the artwork is shown
    // unmasked there.
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software

    CachedAsyncImage {
        id: image
        anchors.fill: parent
        url: root.url
        targetSize: Qt.size(Math.max(1, root.width), Math.max(1, root.height))
        visible: !root.masks
        placeholder: Component {
            Rectangle {
                color: Theme.quaternaryFill

                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.symbol
                    size: root.symbolSize
                    color: Theme.textSecondary
                }
            }
        }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }

    OpacityMask {
        anchors.fill: parent
        visible: root.masks
        source: image
        maskSource: mask
    }
}
