import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// One side-panel row, 56 high: position, sparkles or waveform; thumbnail;
// title over artists; the explicit badge and the like control (both keep
// their place when hidden, so the text column never widens); duration.
// A click plays the row except on the like area; a secondary click opens
// the row menu; a sideways swipe moves it (the controller decides), a drag
// carries its id.
Item {
    id: cell

    required property QueueListController controller
    required property int index
    required property string entryId
    required property string dragPayload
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
    required property bool isLiked
    required property string positionText
    // The song the thumbnail belongs to; cleared while the delegate is pooled.
    property string shownSongId: cell.songId
    property bool animating: false
    property real slideX: 0
    property real slideOpacity: 1
    readonly property alias content: content
    readonly property bool dragging: dragHandler.active
    signal menuRequested(real x, real y)

    objectName: AccessibilityID.queueViewRowPrefix + cell.index
    width: ListView.view ? ListView.view.width : 400
    height: 56

    ListView.onPooled: {
        cell.shownSongId = "";
        cell.animating = false;
    }
    ListView.onReused: cell.shownSongId = Qt.binding(() => cell.songId)

    Connections {
        target: cell.controller
        function onSwipeAnimationRequested(row: int, x: real, opacity: real, milliseconds: int): void {
            if (row !== cell.index)
                return;
            cell.slideX = content.x;
            cell.slideOpacity = content.opacity;
            cell.animating = true;
            slideXAnimation.to = x;
            slideOpacityAnimation.to = opacity;
            slideXAnimation.duration = milliseconds;
            slideOpacityAnimation.duration = milliseconds;
            slide.restart();
        }
        function onSwipeChanged(): void {
            if (cell.controller.swipeRow === -1 && !slide.running)
                cell.animating = false;
        }
    }
    ParallelAnimation {
        id: slide
        NumberAnimation { id: slideXAnimation; target: cell; property: "slideX"; easing.type: Easing.InOutQuad }
        NumberAnimation { id: slideOpacityAnimation; target: cell; property: "slideOpacity"; easing.type: Easing.InOutQuad }
        onFinished: {
            cell.animating = false;
            cell.controller.swipeAnimationFinished();
        }
    }

    Rectangle {
        id: content
        objectName: "rowContent"
        width: cell.width
        height: cell.height
        x: cell.animating ? cell.slideX
                          : (cell.controller.swipeRow === cell.index ? cell.controller.swipeOffset : 0)
        // While the row is dragged its ghost stands for it.
        opacity: cell.animating ? cell.slideOpacity : cell.dragging ? 0 : 1
        color: cell.isCurrent ? Qt.rgba(1, 0.23, 0.19, 0.1) : "transparent"

        Item {
            id: indicator
            x: 12
            width: 24
            height: 20
            anchors.verticalCenter: parent.verticalCenter

            PlainLabel {
                objectName: "positionLabel"
                anchors.centerIn: parent
                visible: !cell.isCurrent && !cell.isSuggested
                text: cell.positionText
                font.pixelSize: 12
                color: Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
            }
            SymbolIcon {
                objectName: "suggestedIndicator"
                anchors.centerIn: parent
                visible: !cell.isCurrent && cell.isSuggested
                name: "sparkles"
                size: 11
                font.weight: Font.DemiBold
                color: Theme.accent
                Accessible.ignored: false
                Accessible.name: qsTr("Suggested")
            }
            Loader {
                anchors.centerIn: parent
                active: cell.isCurrent
                sourceComponent: WaveformView {
                    objectName: "waveform"
                    width: 24
                    height: 16
                    controller: cell.controller
                    animating: cell.isPlaying
                    tint: cell.isPlaying ? Theme.nowPlayingRed : Theme.textTertiary
                }
            }
        }

        SongThumbnailView {
            id: thumbnail
            objectName: "thumbnail"
            x: indicator.x + indicator.width + 12
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            cornerRadius: 4
            videoId: cell.shownSongId === cell.songId ? cell.videoId : ""
            thumbnailUrl: cell.shownSongId === cell.songId ? cell.thumbnailUrl : ""
        }

        Column {
            id: texts
            anchors.left: thumbnail.right
            anchors.leftMargin: 12
            anchors.right: badge.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            PlainLabel {
                objectName: "titleLabel"
                width: parent.width
                text: cell.title
                font.pixelSize: 13
                font.weight: cell.isCurrent ? Font.DemiBold : Font.Normal
                color: cell.isCurrent ? Theme.nowPlayingRed : Theme.textPrimary
            }
            PlainLabel {
                objectName: "artistLabel"
                width: parent.width
                text: cell.artists
                font.pixelSize: 11
                color: Theme.textSecondary
            }
        }

        ExplicitBadge {
            id: badge
            objectName: "explicitBadge"
            anchors.right: likeArea.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            opacity: cell.isExplicit ? 1 : 0
        }

        // The like control: 1 when liked, 0.55 when not, 0 while likes are
        // not allowed; a press here never plays the row. Its model follows
        // the like store itself, so a like event touches no delegate.
        Item {
            id: likeArea
            objectName: "likeArea"
            anchors.right: duration.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            opacity: !cell.controller.allowsLikeActions ? 0 : cell.isLiked ? 1 : 0.55
            enabled: cell.controller.allowsLikeActions
            readonly property LikeButtonModel likeModel: cell.controller.likeButton(cell.entryId)
            Binding {
                target: likeArea.likeModel
                property: "isRowHovered"
                value: true
                when: likeArea.likeModel !== null
            }
            Binding {
                target: likeArea.likeModel
                property: "allowsActions"
                value: cell.controller.allowsLikeActions
                when: likeArea.likeModel !== null
            }
            Loader {
                anchors.fill: parent
                active: likeArea.likeModel !== null
                sourceComponent: LikeButton {
                    objectName: "likeButton"
                    viewModel: likeArea.likeModel
                }
            }
        }

        PlainLabel {
            id: duration
            objectName: "durationLabel"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            horizontalAlignment: Text.AlignRight
            text: cell.durationText
            font.pixelSize: 11
            color: Theme.textTertiary
        }

        PrimaryTapHandler {
            objectName: "rowTap"
            onTapped: (point) => {
                const inLike = likeArea.contains(likeArea.mapFromItem(content, point.position.x, point.position.y));
                if (!inLike)
                    cell.controller.playEntry(cell.entryId);
            }
        }
        SecondaryTapHandler {
            onTapped: (point) => cell.menuRequested(point.position.x, point.position.y)
        }
        DragHandler {
            id: dragHandler
            objectName: "rowDrag"
            enabled: !cell.isCurrent
            target: ghost
            xAxis.enabled: false
            onActiveChanged: {
                if (dragHandler.active) {
                    cell.controller.beginDrag(cell.entryId);
                } else {
                    ghost.Drag.drop();
                    ghost.y = 0;
                    cell.controller.endDrag();
                }
            }
        }
    }

    // What the drag carries and shows while it runs.
    Rectangle {
        id: ghost
        objectName: "dragGhost"
        readonly property string dragPayload: cell.dragPayload
        width: cell.width
        height: cell.height
        visible: dragHandler.active
        color: Theme.surfaceRaised
        opacity: 0.85
        z: 10
        Drag.active: dragHandler.active
        Drag.keys: ["com.tamro.queueitem"]
        Drag.mimeData: ({ "com.tamro.queueitem": cell.dragPayload })
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        PlainLabel {
            anchors.verticalCenter: parent.verticalCenter
            x: 76
            width: parent.width - 90
            text: cell.title
            font.pixelSize: 13
        }
    }
}
