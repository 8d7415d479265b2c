pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A filter chip: 0.95 while pressed, 1.03 under the pointer. Selected and
// unselected chips draw alike; the content shows the selection.
Item {
    id: root

    property bool isSelected: false
    default property alias content: holder.data
    readonly property bool isHovering: hover.hovered
    readonly property bool pressed: tap.pressed

    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    scale: root.pressed ? 0.95 : root.isHovering ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: AppAnimation.springDuration; easing: AppAnimation.springCurve } }

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        id: tap
        onTapped: root.clicked()
    }
}
