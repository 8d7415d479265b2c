import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The middle of the bar: the error strip, the ad indicator or the lane (in
// that precedence), over the row of mode, transport and volume buttons.
Item {
    id: root

    required property PlayerBarModel model
    property QtObject audioOutputs: null

    // The playback error strip, in place of the lane even during an ad.
    // Its message and Retry take the lane's two ends, so the button row in
    // the middle stays readable and usable.
    Item {
        objectName: "playerBar.errorStrip"
        visible: root.model.isError
        anchors.fill: parent
        z: 2

        Row {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "exclamationmark.triangle.fill"
                color: Theme.warning
                size: 14
            }
            PlainLabel {
                objectName: "playerBar.errorMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, (root.width - actionRow.width) / 2 - 30))
                text: root.model.errorMessage
                color: Theme.textSecondary
                font.pixelSize: 12
                maximumLineCount: 1
            }
        }
        Button {
            objectName: "playerBar.retry"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            padding: 0
            leftPadding: 8
            rightPadding: 8
            topPadding: 4
            bottomPadding: 4
            font.pixelSize: 11
            font.weight: Font.Medium
            text: qsTr("Retry")
            palette.buttonText: Theme.textPrimary
            background: Rectangle {
                radius: height / 2
                color: Theme.quaternaryFill
            }
            onClicked: root.model.retry()
        }
    }

    PlayerBarAdIndicator {
        objectName: "playerBar.adIndicator"
        visible: !root.model.isError && root.model.isShowingAd
        anchors.top: parent.top
        anchors.topMargin: 18
        anchors.horizontalCenter: parent.horizontalCenter
    }

    PlayerBarProgressLane {
        id: lane
        objectName: "playerBar.progressLane"
        visible: !root.model.isError && !root.model.isShowingAd
        anchors.top: parent.top
        anchors.topMargin: 18
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
        fraction: root.model.displayFraction
        accent: Theme.accent
        elapsedText: root.model.elapsedText
        remainingText: root.model.remainingText
        segments: root.model.segments
        isLive: root.model.isLive
        canSeek: root.model.canSeek
        isLoading: root.model.isProgressLoading
        onScrub: fraction => root.model.scrub(fraction)
        onCommit: root.model.performSeek()
    }

    PlayerBarActionRow {
        id: actionRow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 1
        model: root.model
        audioOutputs: root.audioOutputs
    }
}
