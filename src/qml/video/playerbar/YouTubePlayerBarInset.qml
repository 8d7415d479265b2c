import QtQuick
import Tamro
import Tamro.ViewModels

// A video page with the player bar in a strip at its bottom: the content is
// laid out above the bar. Hidden, the strip holds nothing and takes no space.
Item {
    id: root

    property bool isHidden: false
    default property alias content: contentArea.data
    readonly property alias contentArea: contentArea
    readonly property Item bar: barLoader.item

    Item {
        id: contentArea
        objectName: "youtubePlayerBarInset.content"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: barLoader.active ? barLoader.top : parent.bottom
    }

    Loader {
        id: barLoader
        objectName: "youtubePlayerBarInset.strip"
        active: !root.isHidden && VideoPlayerBars.isReady
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: active ? 52 + 8 : 0
        sourceComponent: YouTubePlayerBar {
            id: bar
            model: VideoPlayerBars.make(bar, false)
        }
    }
}
