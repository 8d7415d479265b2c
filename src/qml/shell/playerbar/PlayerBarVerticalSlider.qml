import QtQuick
import Tamro
import Tamro.ViewModels

// The volume overlay's vertical slider, 28 x 122. The owner sets `value`
// and writes its model from valueEdit; every edit is framed by
// editingChange(true) and editingChange(false).
Item {
    id: root

    property real value: 0
    property color accent: Theme.accent
    property string accessibilityID
    property string accessibilityLabel: qsTr("Volume")
    property bool dark: ThemeMode.dark

    signal editingChange(bool editing)
    signal valueEdit(real previous, real value)

    readonly property alias controller: slider
    readonly property color baseColor: dark ? "white" : "black"

    width: 28
    height: 122
    objectName: accessibilityID

    Accessible.role: Accessible.Slider
    Accessible.name: accessibilityLabel
    Accessible.description: qsTr("%1%").arg(slider.percent)
    Accessible.onIncreaseAction: slider.adjust(1)
    Accessible.onDecreaseAction: slider.adjust(-1)

    PlayerBarVerticalSliderController {
        id: slider
        value: root.value
        trackHeight: root.height
        isHovering: hover.hovered
        onEditingChanged: editing => root.editingChange(editing)
        onValueEdited: (previous, next) => {
            root.value = next
            root.valueEdit(previous, next)
        }
    }

    Rectangle {
        objectName: "track"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 4
        height: parent.height
        radius: 2
        color: Qt.rgba(root.baseColor.r, root.baseColor.g, root.baseColor.b,
                       (slider.isHovering || slider.isDragging) ? 0.28 : 0.18)
        Behavior on color { ColorAnimation { duration: PlayerBarVisuals.trackDuration; easing: PlayerBarVisuals.trackCurve } }
    }
    // The fill: square at its top, round at the bottom.
    Item {
        objectName: "fill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 4
        height: slider.fillHeight
        clip: true
        Rectangle {
            anchors.bottom: parent.bottom
            width: 4
            height: root.height
            radius: 2
            color: root.accent
        }
    }
    Rectangle {
        objectName: "thumb"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: slider.thumbOffset
        width: slider.thumbDiameter
        height: width
        radius: width / 2
        color: root.accent
        Behavior on width { NumberAnimation { duration: PlayerBarVisuals.thumbDuration; easing: PlayerBarVisuals.thumbCurve } }
    }

    HoverHandler { id: hover }

    // Drags reach 8 pt beyond every edge; y counts from the enlarged top.
    MouseArea {
        objectName: "sliderMouseArea"
        x: -8
        y: -8
        width: root.width + 16
        height: root.height + 16
        onPressed: mouse => slider.dragMoved(mouse.y)
        onPositionChanged: mouse => { if (pressed) slider.dragMoved(mouse.y) }
        onReleased: slider.dragEnded()
        onCanceled: slider.dragEnded()
    }
}
