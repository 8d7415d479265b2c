import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro

// The content fading out towards the top: at 28 % at the very top, full
// from `fadeHeight` down. Use as the layer effect of the page's content,
// enabled only when `GraphicsInfo.api` is not software: that back end has
// no shader effects, so there the mask drops out.
OpacityMask {
    id: root

    property real fadeHeight: 96

    maskSource: maskShape

    Item {
        id: maskShape
        width: root.width
        height: root.height
        visible: false
        layer.enabled: true

        Rectangle {
            width: parent.width
            height: Math.min(parent.height, root.fadeHeight)
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.28) }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            y: Math.min(parent.height, root.fadeHeight)
            width: parent.width
            height: parent.height - y
            color: "black"
        }
    }
}
