import QtQuick
import Tamro

// The music video window's content: black, with the player's web view
// filling it; the page letterboxes the video at 16:9.
Rectangle {
    id: root

    objectName: "videoPlayerWindow"
    anchors.fill: parent
    color: "black"

    PlayerViewHost {
        objectName: "videoWebViewContainer"
        anchors.fill: parent
    }
}
