import QtQuick
import Tamro
import Tamro.ViewModels

// One popup row: the whole row plays on a click; a secondary click opens
// the song menu (with Remove from Queue except on the current row).
Item {
    id: row

    required property QueueListController controller
    required property int index
    required property string entryId
    required property string songId
    required property string videoId
    required property string title
    required property string artists
    required property url thumbnailUrl
    required property string durationText
    required property bool isExplicit
    required property bool isSuggested
    required property bool isCurrent
    required property bool isPlaying
    required property string positionText
    signal menuRequested()

    objectName: AccessibilityID.queueViewRowPrefix + row.index
    width: ListView.view ? ListView.view.width : 280
    height: 56
    Accessible.role: Accessible.Button
    Accessible.name: row.title

    Rectangle {
        anchors.fill: parent
        color: row.isCurrent ? Qt.rgba(1, 0.23, 0.19, 0.1)
                             : hover.hovered ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.05)
                                             : "transparent"
    }
    HoverHandler { id: hover }
    PrimaryTapHandler {
        onTapped: (point) => {
            if (!likeSlot.contains(likeSlot.mapFromItem(row, point.position.x, point.position.y)))
                row.controller.playEntry(row.entryId);
        }
    }
    SecondaryTapHandler {
        onTapped: row.menuRequested()
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Item {
            width: 24
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                objectName: "waveformSymbol"
                anchors.centerIn: parent
                visible: row.isCurrent
                name: "waveform"
                size: 12
                font.weight: Font.Medium
                color: row.isPlaying ? Theme.nowPlayingRed : Theme.textTertiary
                SequentialAnimation on opacity {
                    running: row.isPlaying
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.4; duration: 500 }
                    NumberAnimation { from: 0.4; to: 1; duration: 500 }
                    onRunningChanged: if (!running) parent.opacity = 1
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                visible: !row.isCurrent && row.isSuggested
                name: "sparkles"
                size: 12
                font.weight: Font.DemiBold
                color: Theme.accent
                Accessible.ignored: false
                Accessible.name: qsTr("Suggested")
            }
            PlainLabel {
                anchors.centerIn: parent
                visible: !row.isCurrent && !row.isSuggested
                text: row.positionText
                font.pixelSize: 12
                color: Theme.textTertiary
            }
        }
        SongThumbnailView {
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            cornerRadius: 4
            videoId: row.videoId
            thumbnailUrl: row.thumbnailUrl
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - 40 - 22 - durationLabel.width - 4 * 12
            spacing: 2
            Row {
                width: parent.width
                spacing: 6
                PlainLabel {
                    width: Math.min(implicitWidth, parent.width - (row.isExplicit ? 18 : 0))
                    text: row.title
                    font.pixelSize: 13
                    font.weight: row.isCurrent ? Font.DemiBold : Font.Normal
                    color: row.isCurrent ? Theme.nowPlayingRed : Theme.textPrimary
                }
                ExplicitBadge {
                    visible: row.isExplicit
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PlainLabel {
                width: parent.width
                text: row.artists
                font.pixelSize: 11
                color: Theme.textSecondary
            }
        }
        Item {
            id: likeSlot
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            readonly property LikeButtonModel likeModel: row.controller.likeButton(row.entryId)
            Binding {
                target: likeSlot.likeModel
                property: "isRowHovered"
                value: hover.hovered
                when: likeSlot.likeModel !== null
            }
            Binding {
                target: likeSlot.likeModel
                property: "allowsActions"
                value: row.controller.allowsLikeActions
                when: likeSlot.likeModel !== null
            }
            Loader {
                anchors.fill: parent
                active: likeSlot.likeModel !== null
                sourceComponent: LikeButton { viewModel: likeSlot.likeModel }
            }
        }
        PlainLabel {
            id: durationLabel
            anchors.verticalCenter: parent.verticalCenter
            // Its width is its implicit one (none without a text): bound to
            // implicitWidth, an elided label's relayout re-entered the
            // binding while rows came in.
            visible: row.durationText.length > 0
            text: row.durationText
            font.pixelSize: 11
            color: Theme.textTertiary
        }
    }
}
