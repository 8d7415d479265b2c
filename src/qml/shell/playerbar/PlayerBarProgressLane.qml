import QtQuick
import Tamro
import Tamro.ViewModels

// Where playback stands: the two time texts over a thin track with fill and
// thumb, sub-track segments with their tooltip, chapter markers, or a live
// indicator. It owns no playback state: the owner passes the displayed
// fraction and texts on every change and turns scrub / commit into a seek.
Item {
    id: root

    property real fraction: 0
    property color accent: Theme.accent
    property string elapsedText
    property string remainingText
    // Maps with the fields of a marker and of a segment.
    property var markers: []
    property var segments: []
    property bool isLive: false
    property bool canSeek: true
    property bool isLoading: false
    property bool dark: ThemeMode.dark
    property bool reduceMotion: DesktopPreferences.reduceMotion

    signal scrub(real fraction)
    signal commit()
    // The marker now previewed (a map) or undefined.
    signal markerPreviewChange(var marker)

    readonly property alias lane: lane
    readonly property color baseColor: dark ? "white" : "black"
    readonly property color trackColor: Qt.rgba(baseColor.r, baseColor.g, baseColor.b,
                                                (!isLoading && (lane.isHovering || lane.isDragging)) ? 0.28 : 0.18)
    readonly property color fillColor: isLoading ? (dark ? Qt.rgba(1, 1, 1, 0.42) : Qt.rgba(0, 0, 0, 0.30)) : accent
    readonly property color thumbColor: isLoading ? (dark ? Qt.rgba(0.7, 0.7, 0.7, 1) : Qt.rgba(0.55, 0.55, 0.55, 1)) : accent

    implicitWidth: 300
    implicitHeight: 30

    PlayerBarLaneController {
        id: lane
        fraction: root.fraction
        trackWidth: bar.width
        segments: root.segments
        markers: root.markers
        canSeek: root.canSeek
        isLoading: root.isLoading
        isLive: root.isLive
        elapsedText: root.elapsedText
        remainingText: root.remainingText
        onScrubbed: fraction => root.scrub(fraction)
        onCommitted: root.commit()
        onMarkerPreviewChanged: marker => root.markerPreviewChange(marker)
    }

    // Live: a red dot and LIVE over an accent capsule.
    Column {
        objectName: "liveIndicator"
        visible: root.isLive
        width: root.width
        height: 30
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Live stream")

        Row {
            height: 12
            spacing: 4
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: "#ff3b30"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("LIVE")
                font.pixelSize: 11
                color: Theme.textPrimary
                Accessible.ignored: true
            }
        }
        Item {
            width: parent.width
            height: 12
            Rectangle {
                width: parent.width
                height: 4
                radius: 2
                color: root.accent
            }
        }
    }

    Column {
        id: timeline
        objectName: "timeline"
        visible: !root.isLive
        width: root.width
        height: 30
        spacing: 6

        Accessible.role: Accessible.Slider
        Accessible.name: qsTr("Playback position")
        Accessible.description: lane.accessibilityValue
        Accessible.onIncreaseAction: lane.adjust(1)
        Accessible.onDecreaseAction: lane.adjust(-1)

        Item {
            width: parent.width
            height: 12
            PlainLabel {
                objectName: "elapsedText"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.elapsedText
                font.pixelSize: 11
                color: Theme.textSecondary
                Accessible.ignored: true
            }
            PlainLabel {
                objectName: "remainingText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.remainingText
                font.pixelSize: 11
                color: Theme.textSecondary
                Accessible.ignored: true
            }
        }

        Item {
            id: bar
            objectName: "progressBar"
            width: parent.width
            height: 12

            // The plain track: a capsule, and the fill round only at its start.
            Item {
                visible: lane.segmentViews.length === 0
                width: bar.width
                height: 4
                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: root.trackColor
                    Behavior on color { ColorAnimation { duration: PlayerBarVisuals.trackDuration; easing: PlayerBarVisuals.trackCurve } }
                }
                Item {
                    objectName: "fill"
                    width: lane.fillWidth
                    height: 4
                    clip: true
                    Rectangle {
                        width: Math.max(bar.width, 4)
                        height: 4
                        radius: 2
                        color: root.fillColor
                    }
                }
            }

            Repeater {
                model: lane.segmentViews
                delegate: Item {
                    id: segmentItem
                    required property var modelData
                    objectName: "segment-" + modelData.id
                    x: modelData.x
                    width: modelData.width
                    height: 4
                    transform: Scale {
                        origin.y: 2
                        yScale: segmentItem.modelData.active ? 2 : 1
                        Behavior on yScale { NumberAnimation { duration: PlayerBarVisuals.thumbDuration; easing: PlayerBarVisuals.thumbCurve } }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 2
                        color: segmentItem.modelData.active
                               ? Qt.rgba(root.baseColor.r, root.baseColor.g, root.baseColor.b, root.dark ? 0.34 : 0.30)
                               : root.trackColor
                    }
                    Rectangle {
                        width: segmentItem.modelData.progress * segmentItem.width
                        height: 4
                        radius: 2
                        color: root.fillColor
                    }
                }
            }

            PlayerBarSliderLoadingShimmer {
                objectName: "shimmer"
                width: bar.width
                height: 4
                dark: root.dark
                reduceMotion: root.reduceMotion
                visible: opacity > 0
                opacity: root.isLoading ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
            }

            Repeater {
                model: lane.markerViews
                delegate: Rectangle {
                    id: markerItem
                    required property var modelData
                    readonly property bool highlighted: modelData.highlighted
                    objectName: "marker-" + modelData.id
                    x: modelData.x
                    y: -3
                    width: modelData.width
                    height: modelData.height
                    radius: width / 2
                    opacity: root.isLoading ? 0 : 1
                    color: highlighted ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.dark ? 0.5 : 0.34)
                                       : (root.dark ? Qt.rgba(1, 1, 1, 0.20) : Qt.rgba(0, 0, 0, 0.14))
                    border.width: Theme.hairlineWidth
                    border.color: highlighted ? Qt.rgba(1, 1, 1, root.dark ? 0.42 : 0.72)
                                              : Qt.rgba(1, 1, 1, root.dark ? 0.26 : 0.58)
                    Accessible.ignored: true
                    Behavior on width { NumberAnimation { duration: PlayerBarVisuals.thumbDuration; easing: PlayerBarVisuals.thumbCurve } }
                    Behavior on height { NumberAnimation { duration: PlayerBarVisuals.thumbDuration; easing: PlayerBarVisuals.thumbCurve } }
                }
            }

            Rectangle {
                id: thumb
                objectName: "thumb"
                width: lane.thumbDiameter
                height: width
                radius: width / 2
                x: lane.thumbX
                y: 2 - width / 2
                color: root.thumbColor
                opacity: root.canSeek ? 1 : 0
                Behavior on width { NumberAnimation { duration: PlayerBarVisuals.thumbDuration; easing: PlayerBarVisuals.thumbCurve } }
            }

            // Pointing and dragging reach 8 pt beyond the bar on every side.
            MouseArea {
                id: pointer
                objectName: "laneMouseArea"
                x: -8
                y: -8
                width: bar.width + 16
                height: bar.height + 16
                hoverEnabled: true
                property real lastX: 0
                onContainsMouseChanged: {
                    lane.hoverChanged(containsMouse)
                    if (containsMouse && !pressed)
                        lane.hoverMoved(mouseX)
                }
                onPressed: mouse => { lastX = mouse.x; lane.dragMoved(mouse.x) }
                onPositionChanged: mouse => {
                    lastX = mouse.x
                    if (pressed)
                        lane.dragMoved(mouse.x)
                    else
                        lane.hoverMoved(mouse.x)
                }
                onReleased: mouse => lane.dragEnded(mouse.x)
                onCanceled: lane.dragEnded(lastX)
            }

            // The hovered segment explained, 10 pt above the track.
            Rectangle {
                id: tooltip
                objectName: "segmentTooltip"
                readonly property var segment: lane.tooltipSegment
                visible: opacity > 0
                opacity: segment !== undefined ? 1 : 0
                width: tooltipColumn.width + 22
                height: tooltipColumn.height + 14
                x: lane.tooltipX(width)
                y: -(height + 10) + (segment !== undefined ? 0 : 4)
                radius: 9
                color: Theme.surfaceRaised
                border.width: Theme.hairlineWidth
                border.color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, root.dark ? 0.16 : 0.10)
                Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
                Behavior on y { NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }

                property var shown: ({})
                onSegmentChanged: if (segment !== undefined) shown = segment

                Column {
                    id: tooltipColumn
                    x: 11
                    y: 7
                    spacing: 2
                    width: Math.min(Math.max(titleLabel.implicitWidth, subtitleLabel.visible ? subtitleLabel.implicitWidth : 0,
                                             detailLabel.implicitWidth), lane.tooltipMaxWidth)
                    PlainLabel {
                        id: titleLabel
                        width: parent.width
                        text: tooltip.shown.title ?? ""
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    PlainLabel {
                        id: subtitleLabel
                        width: parent.width
                        visible: (tooltip.shown.subtitle ?? "") !== ""
                        text: tooltip.shown.subtitle ?? ""
                        font.pixelSize: 11
                        color: Theme.textSecondary
                    }
                    PlainLabel {
                        id: detailLabel
                        width: parent.width
                        text: tooltip.shown.detailText ?? ""
                        font.pixelSize: 10
                        color: Theme.textSecondary
                        opacity: 0.8
                    }
                }
            }
        }
    }
}
