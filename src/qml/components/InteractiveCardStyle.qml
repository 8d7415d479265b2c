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
    // The press is this card's alone (a tap handler's passive grab would let
    // a card drawn beneath, a row gliding under a rail that fades in, open
    // its page as well); a drag still goes to the list around it. Beneath
    // the content, so controls inside a card keep their own clicks.
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: root.clicked()
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        enabled: root.showShadow || root.hoverScale !== 1.0
    }
}
