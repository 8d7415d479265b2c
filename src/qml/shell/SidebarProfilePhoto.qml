import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// The account's photo, cut to a circle. Shown only once loaded.
Item {
    id: root

    property url url
    readonly property bool showsImage: image.showsImage

    CachedAsyncImage {
        id: image

        objectName: "sidebarProfile.avatar"
        anchors.fill: parent
        visible: false
        url: root.url
        targetSize: Qt.size(32, 32)
        reduceMotion: DesktopPreferences.reduceMotion
    }
    Rectangle {
        id: circle

        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: image.showsImage
        source: image
        maskSource: circle
    }
}
