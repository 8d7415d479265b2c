import QtQuick
import Tamro
import Tamro.ViewModels

// The bar's centre: the transport row near the top and the progress lane
// 18 below it (the ad badge in its place during an ad), with the chapters
// as marks and spans.
Item {
    id: root

    required property VideoPlayerBarModel model

    PlayerBarAdIndicator {
        objectName: "youtubePlayerBar.adIndicator"
        visible: root.model.isShowingAd
        anchors.top: parent.top
        anchors.topMargin: 18
        anchors.horizontalCenter: parent.horizontalCenter
    }

    PlayerBarProgressLane {
        objectName: "youtubePlayerBar.progressLane"
        visible: !root.model.isShowingAd
        anchors.top: parent.top
        anchors.topMargin: 18
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
        fraction: root.model.displayFraction
        accent: Theme.accent
        elapsedText: root.model.elapsedText
        remainingText: root.model.remainingText
        markers: root.model.markers
        segments: root.model.segments
        isLive: root.model.isLive
        canSeek: root.model.canSeek
        isLoading: root.model.isPlaybackLoading
        onScrub: fraction => root.model.scrub(fraction)
        onCommit: root.model.performSeek()
        onMarkerPreviewChange: marker => root.model.previewMarker(marker)
    }

    YouTubePlayerBarTransport {
        anchors.top: parent.top
        anchors.topMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        model: root.model
    }
}
