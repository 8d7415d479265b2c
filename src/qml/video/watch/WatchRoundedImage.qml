pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// A remote image through the image cache, clipped to a rounded shape (a
// circle when the radius is half the side), over a placeholder fill.
Item {
    id: root

    property url url
    property size targetSize: Qt.size(width, height)
    property real radius: 0
    property color placeholderColor: Theme.quaternaryFill
    property string placeholderSymbol: ""
    property real placeholderSymbolSize: Theme.captionSize

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.placeholderColor

        SymbolIcon {
            anchors.centerIn: parent
            name: root.placeholderSymbol
            size: root.placeholderSymbolSize
            color: Theme.textSecondary
        }
    }
    CachedAsyncImage {
        id: image
        anchors.fill: parent
        url: root.url
        targetSize: root.targetSize
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: image.showsImage
        source: image
        maskSource: mask
    }
}
