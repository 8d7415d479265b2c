pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A clickable card: grows on hover, shrinks on press, with an optional
// shadow under the pointer. Hover is tracked only when it changes anything.
Item {
    id: root

    property bool showShadow: false
    property real hoverScale: 1.0
    property real pressScale: 0.98
    default property alias content: holder.data
    readonly property bool isHovering: hover.enabled && hover.hovered
    readonly property bool pressed: tap.pressed

    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    scale: root.pressed ? root.pressScale : root.isHovering ? root.hoverScale : 1.0
    Behavior on scale { NumberAnimation { duration: AppAnimation.springDuration; easing: AppAnimation.springCurve } }

    Rectangle {
        objectName: "cardShadow"
        anchors.fill: parent
        anchors.topMargin: root.isHovering ? 4 : 0
        anchors.bottomMargin: -anchors.topMargin
        radius: Theme.radius
        color: root.showShadow && root.isHovering ? Theme.shadow : "transparent"
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        enabled: root.showShadow || root.hoverScale !== 1.0
    }
    TapHandler {
        id: tap
        onTapped: root.clicked()
    }
}
