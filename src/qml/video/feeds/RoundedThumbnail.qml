pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// An image from the image cache clipped to rounded corners (or a circle),
// with a symbol on a quiet fill while it loads or when there is none.
// Children lie inside the clip. The software scene graph draws no shader
// effects: there the image is shown unclipped rather than not at all.
Item {
    id: root

    property url url
    property size targetSize: Qt.size(320, 180)
    property real radius: 8
    property string placeholderSymbol: "play.rectangle"
    property real placeholderSymbolSize: 24
    // Replaces the symbol placeholder when set.
    property Component placeholder: null
    default property alias overlay: clipped.data
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software

    Item {
        id: clipped

        anchors.fill: parent
        visible: !root.masks

        CachedAsyncImage {
            objectName: "thumbnailImage"
            anchors.fill: parent
            url: root.url
            targetSize: root.targetSize
            reduceMotion: DesktopPreferences.reduceMotion
            placeholder: root.placeholder ?? symbolPlaceholder
        }
    }

    Component {
        id: symbolPlaceholder

        Rectangle {
            color: Theme.quaternaryFill

            SymbolIcon {
                anchors.centerIn: parent
                name: root.placeholderSymbol
                size: root.placeholderSymbolSize
                color: Theme.textTertiary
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
        source: clipped
        maskSource: mask
    }
}
