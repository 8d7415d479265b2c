// Where a page or the floating window shows the video: the one watch web
// view moves in while this surface is in a window and, with an expected
// id, only while that video plays.
import QtQuick
import Tamro.ViewModels

Item {
    id: root

    required property QtObject youtubePlayer
    // Empty takes the web view whatever plays.
    property string expectedVideoId: ""

    YouTubeWatchContainerView {
        anchors.fill: parent
        player: root.youtubePlayer
        expectedVideoId: root.expectedVideoId
    }
}
