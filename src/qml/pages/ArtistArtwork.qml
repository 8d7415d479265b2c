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
    property string symbol: "\u266B"
    property real symbolSize: 28

    CachedAsyncImage {
        id: image
        anchors.fill: parent
        url: root.url
        targetSize: Qt.size(Math.max(1, root.width), Math.max(1, root.height))
        visible: false
        placeholder: Component {
            Rectangle {
                color: Theme.quaternaryFill

                Text {
                    anchors.centerIn: parent
                    text: root.symbol
                    color: Theme.textSecondary
                    font.pixelSize: root.symbolSize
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
        source: image
        maskSource: mask
    }
}
